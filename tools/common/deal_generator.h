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
// Elsewhere every candidate's trial plays measure how often it gets stuck, and
// the one nearest its group's aim is kept, so that the groups stay apart
// board by board: easy boards as forgiving as the candidates allow, medium
// boards stuck in a little over a third of random games, hard ones in nearly
// two of three.
constexpr uint32_t SteeredCandidatesPerDeal = 16;
constexpr uint32_t SteeredTrialPlays = 32;
constexpr uint32_t StuckAimPerMille[] = {0, 0, 360, 640};  // by group: -, easy, medium, hard

// The check proves every deal with its own solver, so a deal the solver needs
// long for would slow every check: a candidate it cannot prove within this
// many positions is passed over for the next best.
constexpr uint64_t GeneratorProofLimit = 20000;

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
