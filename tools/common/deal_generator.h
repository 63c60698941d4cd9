// Makes the deals of the game data file. A deal is built by playing: from
// the board's full shape, two tiles that are free at that moment are taken
// away again and again until the board is empty, and each pair taken is given
// a face. The order taken is a way to clear the deal, so every deal made is
// solvable. The same seed always gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/common/deal_play.h"

constexpr uint64_t DefaultDealSeed = 20240611;

// How many removal orders are tried for each deal; the one that leaves the
// player the most choice in random play is kept.
constexpr uint32_t CandidatesPerDeal = 8;
constexpr uint32_t TrialPlaysPerCandidate = 8;

struct GeneratorStats {
  uint32_t restarts = 0;  // removal orders abandoned with fewer than two free tiles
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
// of fifty deals and a little-endian board sum.
std::vector<uint8_t> GenerateGameDataBody(uint64_t seed, GeneratorStats& stats);
