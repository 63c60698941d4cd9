// The free-tile list with its touch regions, and the search for a pair, on
// small boards laid into the grid.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/touch.h"
#include "engine/graphics/font.h"
#include "game/core/game_resources.h"
#include "game/core/tile_sets.h"
#include "tests/game/play_fixture.h"

namespace {

using TileRules = PlayTest;

// Gives the listed tiles as {x, y, layer} in list order. The entries start at FirstFreeTileEntry,
// so count is the index after the last entry and not the number of tiles: two free tiles give a
// count of 12.
std::vector<std::vector<int>> Listed() {
  std::vector<std::vector<int>> tiles;
  for (uint16_t k = FirstFreeTileEntry; k < freeTileList.count; ++k)
    tiles.push_back({freeTileList.x[k], freeTileList.y[k], freeTileList.layer[k]});
  return tiles;
}

}  // namespace

TEST_F(TileRules, OnlyTopTilesWithASideOpenAreListedRowByRow) {
  struct Case {
    const char* what;
    // Each tile is x, y, layer, face.
    std::vector<Tile> tiles;
    // Compared as a whole with what Listed returns, so the order, a missing tile and an extra one
    // all matter.
    std::vector<std::vector<int>> free;
  } cases[] = {
      {"a lone tile", {{5, 5, 1, 1}}, {{5, 5, 1}}},
      {"tiles on both sides block, whatever lies in the rows around",
       {{4, 5, 1, 1}, {5, 5, 1, 1}, {6, 5, 1, 1}, {5, 4, 1, 1}, {5, 4, 2, 1}, {5, 6, 1, 1}, {5, 6, 2, 1}},
       {{5, 4, 2}, {4, 5, 1}, {6, 5, 1}, {5, 6, 2}}},
      {"a top of three beside a stack of two is free though the stack on its other side is taller",
       {{4, 5, 1, 1}, {4, 5, 2, 1}, {5, 5, 1, 1}, {5, 5, 2, 1}, {5, 5, 3, 1},
        {6, 5, 1, 1}, {6, 5, 2, 1}, {6, 5, 3, 1}, {6, 5, 4, 1}},
       {{4, 5, 2}, {5, 5, 3}, {6, 5, 4}}},
      {"the lower tiles of a lone stack are never listed", {{3, 3, 1, 1}, {3, 3, 2, 2}, {3, 3, 3, 3}}, {{3, 3, 3}}},
      {"a full row: the edge columns count as open",
       {{1, 2, 1, 1}, {2, 2, 1, 1}, {3, 2, 1, 1}, {4, 2, 1, 1}, {5, 2, 1, 1},
        {6, 2, 1, 1}, {7, 2, 1, 1}, {8, 2, 1, 1}, {9, 2, 1, 1}, {10, 2, 1, 1}},
       {{1, 2, 1}, {10, 2, 1}}},
  };
  // A tile is free when it tops its stack and its left or right neighbour has nothing on the same
  // layer. In the stacks of 2, 3 and 4, the middle top on layer 3 is open to the left, where the
  // stack ends at layer 2, though layer 3 is filled on its right.
  for (const Case& c : cases) {
    // Each case writes only its own cells, so without a cleared grid the tiles of the case before
    // would still block or be listed.
    gameState.grid = TileGrid();
    for (const Tile& t : c.tiles) gameState.grid.cells[t.layer][t.y][t.x] = t.face;
    // The free-tile list is rebuilt together with the regions; writing to the grid alone does not
    // change it.
    RebuildTouchRegions();
    EXPECT_EQ(Listed(), c.free) << c.what;
  }
}

TEST_F(TileRules, EveryListedTileIsTheTouchRegionOfItsEntryWithTheBarsBeside) {
  Lay({{2, 3, 1, 1}, {7, 9, 1, 2}, {7, 9, 2, 3}});
  // Two of the three tiles are free, in entries 10 and 11; the tile under the stack at 7, 9 gets
  // no entry.
  ASSERT_EQ(freeTileList.count, 12);
  const TouchRegion& first = touchTable.regions[10];
  // Each layer moves the region 2 pixels left and up. This tile on layer 1 starts at 44 - 10 - 2 =
  // 32, the next one on layer 2 at 154 - 10 - 4 = 140.
  EXPECT_EQ(first.x1, 22 * 2 - 10 - 2);
  EXPECT_EQ(first.y1, 28 * 3 - 14 - 2);
  EXPECT_EQ(first.x2, first.x1 + 22);
  EXPECT_EQ(first.y2, first.y1 + 28);
  const TouchRegion& second = touchTable.regions[11];
  EXPECT_EQ(second.x1, 22 * 7 - 10 - 4);
  EXPECT_EQ(second.y1, 28 * 9 - 14 - 4);
  EXPECT_FALSE(touchTable.regions[12].active);

  // "?" always, Help only while it may be used.
  EXPECT_EQ(HitTest(15, 310, false), RegionFlash);
  EXPECT_EQ(HitTest(36, 310, false), RegionPause);
  EXPECT_EQ(HitTest(109, 310, false), RegionQuit);
  // -1 means that no region was hit.
  EXPECT_EQ(HitTest(177, 310, false), -1);
  EXPECT_EQ(touchTable.regions[RegionPause].x2, 34 + StringWidth("Pause", StyleShadow));
  gameState.helpAvailable = 1;
  // Setting helpAvailable does not make the Help region by itself; the regions must be rebuilt.
  RebuildTouchRegions();
  EXPECT_EQ(HitTest(177, 310, false), RegionHelp);
}

TEST_F(TileRules, UndoTakesAFingersRegionInTheGapAndTheOtherItemsKeepTheirs) {
  Lay({{2, 3, 1, 1}});
  gameState.helpAvailable = 1;
  RebuildTouchRegions();
  // Each item's region as it has always been: label left edge, y 303 to 316,
  // as wide as the label ("?" 8 pixels).
  struct Item {
    const char* label;
    int32_t id;
    int32_t x, width;
  } items[] = {{"?", RegionFlash, 13, 8},
               {"Pause", RegionPause, 34, StringWidth("Pause", StyleShadow)},
               {"Quit", RegionQuit, 107, StringWidth("Quit", StyleShadow)},
               {"Help", RegionHelp, 175, StringWidth("Help", StyleShadow)}};
  for (const Item& item : items) {
    // Both edges belong to a region: "?" starts at 13 and is 8 wide, so 13 and 21 hit it, while 12
    // and 22 do not.
    for (int32_t x : {item.x, item.x + item.width / 2, item.x + item.width})
      for (int32_t y : {303, 310, 316}) EXPECT_EQ(HitTest(x, y, false), item.id) << item.label << " " << x << "," << y;
    EXPECT_NE(HitTest(item.x - 1, 310, false), item.id) << item.label;
    EXPECT_NE(HitTest(item.x + item.width + 1, 310, false), item.id) << item.label;
  }
  // "Undo": at least 20 by 16, lying clear of every other item.
  const TouchRegion& undo = touchTable.regions[RegionUndo];
  // The sizes below mean something only for an active region, so the test stops here without one.
  ASSERT_TRUE(undo.active);
  EXPECT_GE(undo.x2 - undo.x1, 20);
  EXPECT_GE(undo.y2 - undo.y1, 16);
  EXPECT_LE(undo.y2, 319);
  for (const Item& item : items) {
    const TouchRegion& other = touchTable.regions[item.id];
    // The comparison is strict because edges are inclusive: regions with an equal x2 and x1 would
    // share a column of pixels.
    EXPECT_TRUE(undo.x2 < other.x1 || undo.x1 > other.x2) << item.label;
  }
  EXPECT_EQ(HitTest(static_cast<uint16_t>((undo.x1 + undo.x2) / 2), 310, false), RegionUndo);
}

TEST_F(TileRules, HelpLightsTheFirstListedTileWithAPartnerAndItsFirstPartner) {
  struct Case {
    const char* what;
    std::vector<Tile> tiles;
    TilePlace first, second;
  } cases[] = {
      {"A, B, C with only B and C alike", {{2, 2, 1, 7}, {4, 2, 1, 8}, {6, 2, 1, 8}}, {4, 2, 1}, {6, 2, 1}},
      {"A, B, C, D with A and D, B and C alike",
       {{2, 2, 1, 7}, {4, 2, 1, 8}, {6, 2, 1, 8}, {8, 2, 1, 7}},
       {2, 2, 1},
       {8, 2, 1}},
      {"a partner earlier in the list counts", {{2, 2, 1, 8}, {4, 2, 1, 7}, {6, 2, 1, 7}, {2, 4, 1, 8}}, {2, 2, 1}, {2, 4, 1}},
  };
  for (const Case& c : cases) {
    Lay({});
    gameState.grid = TileGrid();
    for (const Tile& t : c.tiles) gameState.grid.cells[t.layer][t.y][t.x] = t.face;
    RebuildTouchRegions();
    // The list order decides, not the distance. With faces 7, 8, 8, 7 the first tile is paired
    // with the last, although the two 8s stand next to each other in the list.
    const MoveSearch search = FindMove();
    EXPECT_TRUE(search.found) << c.what;
    EXPECT_EQ(search.end, GameEnd::None) << c.what;
    EXPECT_EQ(std::vector<int>({search.first.x, search.first.y, search.first.layer}),
              std::vector<int>({c.first.x, c.first.y, c.first.layer}))
        << c.what;
    EXPECT_EQ(std::vector<int>({search.second.x, search.second.y, search.second.layer}),
              std::vector<int>({c.second.x, c.second.y, c.second.layer}))
        << c.what;
  }
  // The search only reports: the play controller shows the hint.
  EXPECT_FALSE(gameState.sel1Set || gameState.sel2Set || gameState.hintShowing);
  EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(TileRules, WithNoPairLeftTheSearchReportsTheGamesEnd) {
  // A pair of one face, but one of its tiles is buried.
  Lay({{3, 3, 1, 5}, {3, 3, 2, 6}, {6, 3, 1, 5}, {8, 3, 1, 9}});
  // The free faces are 6, 5 and 9; the second 5 lies under the 6 and does not count towards a
  // pair.
  EXPECT_EQ(freeTileList.openPairs, 0);
  const MoveSearch help = FindMove();
  EXPECT_FALSE(help.found);
  EXPECT_EQ(help.end, GameEnd::NoMoves);
  // Reported, not acted on.
  EXPECT_TRUE(TakeSounds().empty());
  EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);
  EXPECT_TRUE(playFlags.barVisible);
}
