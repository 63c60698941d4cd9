// The board catalogue: names, groups, and tile counts that come from the
// shape table.
#include <gtest/gtest.h>

#include <cstring>

#include "game/rules/boards.h"

namespace {

// Checks the board rules without a fixture: heights from the shape table, the catalogue filled
// from it, and the split into groups. The catalogue lives in the global boardInfo, which the
// second test wipes and fills again.
TEST(BoardsTest, ShapeHeightLooksUpAndGuardsItsRange) {
  const struct {
    // Coordinates run from 0 to 9, so board 5 has height 4 at (9, 4) but 0 at x = 10. Out of range
    // gives 0, also for -1 wrapped to 4294967295.
    uint32_t board, x, y;
    uint8_t height;
  } cases[] = {
      {0, 4, 4, 4},   {0, 5, 4, 4},  {29, 0, 0, 1},  {29, 9, 9, 1}, {29, 4, 4, 4}, {17, 0, 0, 2},
      {5, 9, 4, 4},   {5, 10, 0, 0}, {5, 0, 10, 0},  {30, 0, 0, 0}, {0, 4, 3, 3},  {3, 2, 2, 5},
      // Negative arguments arrive as large unsigned values.
      {static_cast<uint32_t>(-1), 0, 0, 0},          {29, static_cast<uint32_t>(-1), 0, 0},
      {29, 0, static_cast<uint32_t>(-3), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ShapeHeight(c.board, c.x, c.y), c.height) << c.board << " " << c.x << " " << c.y;
}

TEST(BoardsTest, CatalogueTileCountsComeFromTheShapes) {
  const uint16_t tiles[BoardCount] = {60,  84,  88,  96,  100, 116, 120, 132, 136, 136, 140, 148, 148, 152, 156,
                                      156, 156, 160, 160, 168, 176, 180, 180, 180, 188, 192, 196, 200, 208, 212};
  // Emptied first, so that the counts and names below can only come from the fill.
  for (BoardInfo& info : boardInfo) info = BoardInfo();
  FillBoardCatalogue();
  for (uint32_t b = 0; b < BoardCount; ++b) {
    EXPECT_EQ(boardInfo[b].tileCount, tiles[b]) << b;
    // Tiles leave in pairs, so a board with an odd count could never be cleared.
    EXPECT_EQ(boardInfo[b].tileCount % 2, 0) << b;
    for (uint32_t y = 0; y < BoardRows; ++y)
      for (uint32_t x = 0; x < BoardColumns; ++x) EXPECT_LE(ShapeHeight(b, x, y), BoardLayers);
  }
  EXPECT_STREQ(boardInfo[0].name, "Simple Looker!");
  EXPECT_STREQ(boardInfo[22].name, "Triple DoopleDanger");
  EXPECT_STREQ(boardInfo[29].name, "The Pyramid");
  for (const BoardInfo& info : boardInfo) EXPECT_LE(std::strlen(info.name), 25u);
}

TEST(BoardsTest, GroupsSplitTheBoardsNineNineTwelve) {
  for (uint32_t b = 0; b < BoardCount; ++b) EXPECT_EQ(BoardGroup(b), b < 9 ? GroupEasy : b < 18 ? GroupMedium : GroupHard);
  // 30 is the first number past the last board and belongs to no group.
  EXPECT_EQ(BoardGroup(30), 0);
}

}  // namespace
