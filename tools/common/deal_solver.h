// Proves deals solvable: a depth-first search over pair removals under the
// game's free rule, remembering the positions already seen. It knows nothing
// of how a deal was made; it reads the 500 cells of a deal in file order
// (offset 100 * layer + 10 * y + x).
#pragma once

#include <cstdint>
#include <vector>

struct DealTile {
  uint8_t x = 0, y = 0, layer = 0;
};

struct DealPair {
  DealTile first, second;
};

// A deal part-way through play: the faces and the current stack heights.
// Stacks have no gaps, so the heights say everything that was removed.
struct DealPosition {
  const uint8_t* cells = nullptr;  // 500 cells of the full deal
  uint8_t height[100] = {};        // stack at (x, y) is height[10 * y + x]
  uint16_t tilesLeft = 0;
};

// Heights from the cells. False when a stack has a gap (a tile above an empty
// cell), which no play can ever reach.
bool StartPosition(const uint8_t* cells, DealPosition& position);

// The face on top of stack s (0 when empty).
inline uint8_t TopFace(const DealPosition& position, int s) {
  int h = position.height[s];
  return h == 0 ? 0 : position.cells[100 * (h - 1) + s];
}

// Stacks whose top tile is free: the cell to its left or right on its own
// layer is empty (the edge columns always are). Returns the count; the
// stack numbers go to stacks[] in order.
int ListFreeStacks(const DealPosition& position, uint8_t stacks[100]);

enum : uint8_t {
  SolveSolved = 0,
  SolveUnsolvable = 1,
  SolveGaveUp = 2,  // the position limit was reached first
};

struct SolveResult {
  uint8_t outcome = SolveUnsolvable;
  std::vector<DealPair> order;  // the removal order, first pair first, when solved
  uint64_t positions = 0;       // positions expanded by the search
};

// positionLimit 0 means no limit.
SolveResult SolveDeal(const uint8_t* cells, uint64_t positionLimit = 0);

// Replays an order on a padded grid the way the game lays a deal: true when
// every pair is two different free tiles of one face and the board ends
// empty. Written apart from the search so the two check each other.
bool CheckRemovalOrder(const uint8_t* cells, const std::vector<DealPair>& order);
