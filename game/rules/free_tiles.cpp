/*
 * Turns a deal's cells into stack heights and lists the free tiles of a board, putting both board
 * forms through the same TopTileFree rule by wrapping them in a view.
 */
#include "game/rules/free_tiles.h"

bool StackHeightsOf(const uint8_t* cells, uint8_t height[BoardStacks]) {
  bool gapless = true;
  for (int s = 0; s < BoardStacks; ++s) {
    int h = 0;
    while (h < BoardLayers && cells[DealCellIndex(s, h)] != 0) ++h;
    // Cell h is the empty one that ended the count, so the search starts above it: cells 5, 0, 7
    // give height 1 and a false return.
    for (int layer = h + 1; layer < BoardLayers; ++layer)
      if (cells[DealCellIndex(s, layer)] != 0) gapless = false;
    height[s] = static_cast<uint8_t>(h);
  }
  return gapless;
}

int ListFreeStacks(const uint8_t height[BoardStacks], uint8_t stacks[BoardStacks]) {
  const StackHeightsView view{height};
  int count = 0;
  for (int s = 0; s < BoardStacks; ++s)
    if (TopTileFree(view, s)) stacks[count++] = static_cast<uint8_t>(s);
  return count;
}

int ListFreeTilesOfRow(const TileGrid& grid, int y, TilePlace tiles[BoardColumns], int fromX, int toX) {
  // The deal lies in columns and rows 1 to 10; the border around it is
  // always empty, so every neighbour looked at lies inside the grid.
  const TileGridView view{grid};
  int count = 0;
  for (int x = fromX; x <= toX; ++x)
    if (const int top = FreeTopLayer(view, GridPosition{x, y}))
      tiles[count++] = {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(top)};
  return count;
}

int ListFreeTiles(const TileGrid& grid, TilePlace tiles[BoardStacks]) {
  int count = 0;
  // Each row writes behind the tiles already found, and rows add at most one tile per stack, so
  // BoardStacks places are enough.
  for (int y = 1; y <= BoardRows; ++y) count += ListFreeTilesOfRow(grid, y, tiles + count);
  return count;
}
