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
// Elsewhere every candidate's trial plays measure how often it gets stuck
// under two players, one who picks at random and one who takes the pair that
// frees the most tiles (PolicyFreeingFirst), and the candidate nearest its
// group's aims under both is kept, so that the groups stay apart board by
// board for either: easy boards as forgiving as the candidates allow, medium
// boards stuck in a little over a third of random games and about one in six
// careful ones, hard ones in nearly two of three random games and two in five
// careful ones.
constexpr uint32_t SteeredCandidatesPerDeal = 16;
constexpr uint32_t SteeredTrialPlays = 32;
constexpr uint32_t StuckAimPerMille[] = {0, 0, 360, 640};          // random play, by group: -, easy, medium, hard
constexpr uint32_t FreeingStuckAimPerMille[] = {0, 0, 250, 450};   // freeing-first play, by group

// The check proves every deal with its own solver, and the game runs the same
// solver during play, so a deal it needs long for would slow both: a
// candidate it cannot prove within this many positions (some ten million
// instructions) is passed over for the next best.
constexpr uint64_t GeneratorProofLimit = 1000;

struct GeneratorStats {
  uint32_t restarts = 0;      // removal orders abandoned with fewer than two free tiles
  uint32_t passedOver = 0;    // best candidates the solver could not prove within its limit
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

// One finished deal of the board.
void GenerateDeal(uint32_t board, DealRandom& random, uint8_t* cells, GeneratorStats& stats);

// The whole body of the game data file (750,120 bytes): thirty board blocks
// of fifty deals and a little-endian board sum. The boards are made on up to
// `threads` threads, each from its own stream of numbers, so the bytes do not
// depend on the thread count.
std::vector<uint8_t> GenerateGameDataBody(uint64_t seed, GeneratorStats& stats, unsigned threads);
