// Makes the deals of the game data file. A deal is built by playing: from
// the board's full shape, two tiles that are free at that moment are taken
// away again and again until the board is empty, and each pair taken is given
// a face. The order taken is a way to clear the deal, so every deal made is
// solvable. The same seed always gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/deal_play.h"

constexpr uint64_t DefaultDealSeed = 20240611;

// Each deal is chosen among candidate removal orders by trial plays: random
// play-throughs, uniform among the open matching pairs. Where no face repeats
// (a board of at most 53 pairs) random play never gets stuck, and the
// candidate that leaves the most choice is kept.
constexpr uint32_t CandidatesPerDeal = 8;
constexpr uint32_t TrialPlaysPerCandidate = 8;

// Elsewhere every candidate is played under each policy, and the one nearest
// the deal's aims is kept. The aims are the group's, corrected by what the
// board's deals kept so far measured: a board whose deals came out easier
// than its group's aim under some policy looks for a harder one next, so
// each board as a whole meets its group's aims under every policy, though
// single candidates seldom land on them. Each kept deal is played afresh for that
// tally, so the trial plays' lucky draw that made it the nearest does not
// count. The groups' aims are far enough apart that every board of a harder
// group gets stuck well more often than every board of an easier one:
// easy boards as forgiving as the candidates allow, medium ones stuck in
// about two of five uniform games and one in six careful ones, hard ones in
// nearly two of three uniform games and one in three careful ones.
constexpr uint32_t SteeredCandidatesPerDeal[] = {0, 16, 8, 8};  // by group: -, easy, medium, hard
constexpr uint32_t SteeredTrialPlays = 16;  // under each policy, for each candidate
constexpr uint32_t TallyPlays = 16;         // under each policy, for each deal kept
// In thousandths of the plays, by group (-, easy, medium, hard) and policy.
constexpr uint32_t StuckAimPerMille[][PolicyCount] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {390, 180, 280, 150}, {640, 450, 500, 320}};
// The careful player's distance from its aim counts twice: the board shapes
// give fewest candidates that trap it.
constexpr uint32_t CarefulAimWeight = 2;

// The check proves every deal with its own solver, and the game runs the same
// solver during play, so a deal it needs long for would slow both: a
// candidate it cannot prove within this many positions (some ten million
// instructions) is passed over for the next best.
constexpr uint64_t GeneratorProofLimit = 1000;

struct GeneratorStats {
  uint32_t restarts = 0;      // removal orders abandoned with fewer than two free tiles
  uint32_t passedOver = 0;    // best candidates the solver could not prove within its limit
  uint32_t candidates = 0;    // candidate deals made, the kept ones among them
};

// The pairs of stacks (10 * y + x) in the order they were taken.
struct RemovalOrder {
  std::vector<uint8_t> first, second;
};

// One removal order for the board's full shape; restarts until one empties it.
RemovalOrder BuildRemovalOrder(uint32_t board, DealRandom& random, GeneratorStats& stats);

// Gives each pair a face so that the board uses as many of the 53 faces as it
// has pairs (at most 53) and no face goes to more pairs than another face
// plus one. Writes the 500 cells in file order.
void AssignFaces(uint32_t board, const RemovalOrder& order, DealRandom& random, uint8_t* cells);

// What a board's deals kept so far measured: how many, and the sum of their
// stuck shares in thousandths, by policy.
struct BoardTally {
  uint32_t deals = 0;
  uint64_t stuckPerMille[PolicyCount] = {};
};

// The next finished deal of the board, steered by the tally of the deals
// before it, which it joins.
void GenerateDeal(uint32_t board, DealRandom& random, uint8_t* cells, GeneratorStats& stats, BoardTally& tally);
// A board's first deal.
void GenerateDeal(uint32_t board, DealRandom& random, uint8_t* cells, GeneratorStats& stats);

// The whole body of the game data file (750,120 bytes): thirty board blocks
// of fifty deals and a little-endian board sum. The boards are made on up to
// `threads` threads, each from its own stream of numbers, so the bytes do not
// depend on the thread count.
std::vector<uint8_t> GenerateGameDataBody(uint64_t seed, GeneratorStats& stats, unsigned threads);
