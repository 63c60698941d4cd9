// Checks the body of a game data file deal by deal: the layout, the board
// sums, the properties the game relies on, and a proof by the solver that
// every deal can be cleared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/deal_play.h"

// Empty when the deal (500 cells in file order) is a well-formed deal of the
// board: its stacks are the board's shape without gaps, every cell is 0 or a
// face 1 to 53 (no rejection mark), every face occurs an even number of
// times, the board uses as many faces as it has pairs (at most 53) and no
// face has more than twice the pairs of another. Otherwise what is wrong.
std::string DealProblem(uint32_t board, const uint8_t* cells);

// The play-throughs of each deal under each policy behind the difficulty
// figures that the check shows when asked: ten thousand a board, enough for a
// board's share of stuck games to hold within about a point.
constexpr uint32_t StatsPlaysPerDeal = 200;

struct BoardReport {
  uint32_t board = 0;
  uint32_t proved = 0;     // deals well formed and proved solvable
  bool sumHolds = false;
  std::vector<std::string> problems;  // "deal 7: ...", at most one per deal
  Difficulty difficulty;   // over the proved deals, playsPerDeal each
  uint64_t positions = 0;  // positions the solver expanded for the board
};

// One board block (25,004 bytes). playsPerDeal random play-throughs of each
// proved deal make the difficulty figure; 0 leaves it out.
BoardReport CheckBoardBlock(uint32_t board, const uint8_t* block, uint32_t playsPerDeal, uint64_t playSeed = 0);

// The thirty board blocks of a game data file's body, their deals proved on
// up to `threads` threads. The reports are the same for any thread count.
// playSeed picks the play-throughs' numbers (DealDifficulty); 0 is the usual.
std::vector<BoardReport> CheckGameDataBody(const uint8_t* body, uint32_t playsPerDeal, unsigned threads,
                                           uint64_t playSeed = 0);
