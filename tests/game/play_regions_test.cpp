// The play screen's touch regions: one for each free tile of the position,
// and the menu bar's items beside them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/touch.h"
#include "engine/graphics/font.h"
#include "game/core/game_resources.h"
#include "game/core/tile_sets.h"
#include "tests/game/play_fixture.h"

namespace {

using PlayRegions = PlayTest;

}  // namespace

TEST_F(PlayRegions, EveryFreeTileIsTheTouchRegionOfItsEntryWithTheBarsBeside) {
  Lay({{2, 3, 1, 1}, {7, 9, 1, 2}, {7, 9, 2, 3}});
  ASSERT_EQ(gameState.position.free.count, 2);
  const TouchRegion& first = touchTable.regions[10];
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
  EXPECT_EQ(HitTest(177, 310, false), -1);
  EXPECT_EQ(touchTable.regions[RegionPause].x2, 34 + StringWidth("Pause", StyleShadow));
  gameState.helpAvailable = 1;
  RebuildTouchRegions();
  EXPECT_EQ(HitTest(177, 310, false), RegionHelp);
}

TEST_F(PlayRegions, UndoTakesAFingersRegionInTheGapAndTheOtherItemsKeepTheirs) {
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
    for (int32_t x : {item.x, item.x + item.width / 2, item.x + item.width})
      for (int32_t y : {303, 310, 316}) EXPECT_EQ(HitTest(x, y, false), item.id) << item.label << " " << x << "," << y;
    EXPECT_NE(HitTest(item.x - 1, 310, false), item.id) << item.label;
    EXPECT_NE(HitTest(item.x + item.width + 1, 310, false), item.id) << item.label;
  }
  // "Undo": at least 20 by 16, lying clear of every other item.
  const TouchRegion& undo = touchTable.regions[RegionUndo];
  ASSERT_TRUE(undo.active);
  EXPECT_GE(undo.x2 - undo.x1, 20);
  EXPECT_GE(undo.y2 - undo.y1, 16);
  EXPECT_LE(undo.y2, 319);
  for (const Item& item : items) {
    const TouchRegion& other = touchTable.regions[item.id];
    EXPECT_TRUE(undo.x2 < other.x1 || undo.x1 > other.x2) << item.label;
  }
  EXPECT_EQ(HitTest(static_cast<uint16_t>((undo.x1 + undo.x2) / 2), 310, false), RegionUndo);
}
