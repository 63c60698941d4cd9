// The free-tile rule, read through both views of a board: the tools' stack
// heights and the game's tile grid with its border. Every case must give the
// same free tiles in both.
#include "game/rules/free_tiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows of stack heights, one digit per column from x = 0 ('.' is none); rows
// and columns not given are empty.
struct Layout {
  const char* what;
  std::vector<std::string> rows;
  std::vector<int> freeStacks;  // StackIndex of every free top tile, in stack order
};

void FillHeights(const Layout& layout, uint8_t height[BoardStacks]) {
  for (int s = 0; s < BoardStacks; ++s) height[s] = 0;
  for (size_t y = 0; y < layout.rows.size(); ++y)
    for (size_t x = 0; x < layout.rows[y].size(); ++x) {
      char c = layout.rows[y][x];
      height[StackIndex(static_cast<int>(x), static_cast<int>(y))] = static_cast<uint8_t>(c == '.' ? 0 : c - '0');
    }
}

// The deal laid into the grid as the game lays it: (x + 1, y + 1, layer + 1).
TileGrid GridOf(const uint8_t height[BoardStacks]) {
  TileGrid grid;
  for (int s = 0; s < BoardStacks; ++s)
    for (int layer = 1; layer <= height[s]; ++layer) grid.cells[layer][StackRow(s) + 1][StackColumn(s) + 1] = 7;
  return grid;
}

TEST(FreeTiles, BothViewsFreeTheSameTopTiles) {
  const Layout cases[] = {
      {"a single tile with no neighbours", {"", "", "....1"}, {StackIndex(4, 2)}},
      {"tiles on both sides block, whatever lies in the rows around",
       {"..555", "..111", "..555"},
       {StackIndex(2, 0), StackIndex(4, 0), StackIndex(2, 1), StackIndex(4, 1), StackIndex(2, 2), StackIndex(4, 2)}},
      {"a top of three beside a lower stack is free though its other neighbour is taller",
       {"5235"},
       {StackIndex(0, 0), StackIndex(2, 0), StackIndex(3, 0)}},
      {"the edge columns count as empty", {"1111111111"}, {StackIndex(0, 0), StackIndex(9, 0)}},
      {"only the top of a stack, never the tiles below it", {"5"}, {StackIndex(0, 0)}},
      {"equal neighbours on both sides block", {".333."}, {StackIndex(1, 0), StackIndex(3, 0)}},
      {"an empty board", {}, {}},
  };
  for (const Layout& c : cases) {
    uint8_t height[BoardStacks];
    FillHeights(c, height);
    uint8_t listed[BoardStacks];
    int count = ListFreeStacks(height, listed);
    EXPECT_EQ(std::vector<int>(listed, listed + count), c.freeStacks) << c.what;

    TileGrid grid = GridOf(height);
    const TileGridView view{grid};
    // Over the positions the play screen visits, the border's first row and
    // column included.
    std::vector<int> gridFree;
    for (int y = 0; y < GridRows - 1; ++y)
      for (int x = 0; x < GridColumns - 1; ++x) {
        if (!TopTileFree(view, GridPosition{x, y})) continue;
        EXPECT_EQ(view.TopLayer(GridPosition{x, y}), height[StackIndex(x - 1, y - 1)]) << c.what;
        gridFree.push_back(StackIndex(x - 1, y - 1));
      }
    EXPECT_EQ(gridFree, c.freeStacks) << c.what;
  }
}

TEST(FreeTiles, HeightsAndTopFacesOfADeal) {
  uint8_t cells[BoardLayers * BoardStacks] = {};
  const int s = StackIndex(3, 2);
  cells[DealCellIndex(s, 0)] = 4;
  cells[DealCellIndex(s, 1)] = 9;
  uint8_t height[BoardStacks];
  EXPECT_TRUE(StackHeightsOf(cells, height));
  EXPECT_EQ(height[s], 2);
  EXPECT_EQ(TopFace(cells, height, s), 9);
  EXPECT_EQ(TopFace(cells, height, StackIndex(0, 0)), 0);
  cells[DealCellIndex(s, 3)] = 5;  // above an empty cell: a gap
  EXPECT_FALSE(StackHeightsOf(cells, height));
  EXPECT_EQ(height[s], 2);
}

}  // namespace
