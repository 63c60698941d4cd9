// Proves deals solvable: a depth-first search over pair removals under the
// game's free rule (game/rules/free_tiles.h), remembering the positions
// already seen. It knows nothing of how a deal was made; it reads the cells of
// a deal in file order (DealCellIndex).
#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/free_tiles.h"
#include "game/rules/play_position.h"

struct DealTile {
  uint8_t x = 0, y = 0, layer = 0;
};

struct DealPair {
  DealTile first, second;
};

// A deal part-way through play: the faces and the current stack heights.
// Stacks have no gaps, so the heights say everything that was removed.
struct DealPosition {
  const uint8_t* cells = nullptr;   // the full deal's cells
  uint8_t height[BoardStacks] = {};  // by stack number (StackIndex)
  uint16_t tilesLeft = 0;
};

// Heights from the cells. False when a stack has a gap (a tile above an empty
// cell), which no play can ever reach.
bool StartPosition(const uint8_t* cells, DealPosition& position);

// The face on top of stack s (0 when empty).
inline uint8_t TopFace(const DealPosition& position, int s) { return TopFace(position.cells, position.height, s); }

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

// The game's question during play: can the tiles left on the grid still be
// cleared?
//   grid           the TileGrid as the game holds it: faces at columns and
//                  rows 1 to 10 and layers 1 to 5, inside its empty border.
//   positionLimit  how many positions the search may expand before it
//                  answers "unknown"; 0 is no bound. A position costs about
//                  ten thousand instructions on a full board, fewer as it
//                  empties; every deal of the game data file proves within
//                  1,000 (GeneratorProofLimit), most within 100.
// The outcome:
//   SolveSolved      proved: an order of pairs clears the grid; it is in
//                    order, in the grid's coordinates (x and y 1 to 10, layer
//                    1 to 5), first pair first.
//   SolveUnsolvable  refuted: no order of pairs clears it (also a stack with
//                    a tile above an empty cell, which no play can reach).
//   SolveGaveUp      unknown: the bound was reached first, or the grid holds
//                    what no deal can (a cell below 0 or above 255, a tile
//                    in the border).
// It allocates (its table of positions grows with the positions expanded)
// and keeps nothing between calls.
SolveResult SolveGrid(const TileGrid& grid, uint64_t positionLimit);

// A deal's cells (in file order) laid into the game's grid at x + 1, y + 1,
// layer + 1, inside an empty border; and back: false, with cells unset, when
// the grid holds what no deal can (a face below 0 or above 255, a tile in the
// border).
TileGrid DealGrid(const uint8_t* cells);
bool DealCellsOfGrid(const TileGrid& grid, uint8_t* cells);
// A tile of a deal at its place in the grid, and back.
inline TilePlace GridPlaceOf(const DealTile& t) {
  return {static_cast<uint16_t>(t.x + 1), static_cast<uint16_t>(t.y + 1), static_cast<uint16_t>(t.layer + 1)};
}
inline DealTile DealTileOf(const TilePlace& t) {
  return {static_cast<uint8_t>(t.x - 1), static_cast<uint8_t>(t.y - 1), static_cast<uint8_t>(t.layer - 1)};
}

// Replays an order on the deal laid into the grid as the game lays it, with
// the game's own move: true when every pair is two different free tiles of
// one face and the board ends empty. Written apart from the search, so the
// two check each other.
bool CheckRemovalOrder(const uint8_t* cells, const std::vector<DealPair>& order);
// The same replay from a position part-way through play (on its copy).
bool OrderClears(PlayPosition position, const std::vector<DealPair>& order);
