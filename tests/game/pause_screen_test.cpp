// The pause screen's drifting tiles.
#include <gtest/gtest.h>

#include "game/screens/pause_screen.h"
#include "tests/game/play_fixture.h"

namespace {

using PauseScreen = PlayTest;

int Active() {
  int n = 0;
  for (const DriftingTile& tile : pauseScreen.tiles) n += tile.active;
  return n;
}

}  // namespace

TEST_F(PauseScreen, OneTileJoinsAFrameFromJustOffItsEdgeUntilAllSlotsAreTaken) {
  Lay({{2, 2, 1, 1}, {4, 2, 1, 1}});
  frontEnd.screenState = ScreenState::Paused;
  gameState.pauseEntry = 1;
  PauseFrame();
  EXPECT_EQ(gameState.pauseEntry, 0);
  ASSERT_EQ(Active(), 1);
  // Where each direction starts, before its first move.
  const DriftingTile& t = pauseScreen.tiles[0];
  switch (t.direction) {
    case DriftUp: EXPECT_EQ(t.y, 320 + 28 - t.speed); break;
    case DriftDown: EXPECT_EQ(t.y, -28 + t.speed); break;
    case DriftLeft: EXPECT_EQ(t.x, 240 + 22 - t.speed); break;
    default: EXPECT_EQ(t.x, -22 + t.speed); break;
  }
  EXPECT_GE(t.speed, 1);
  EXPECT_LE(t.speed, 8);
  PauseFrame();
  EXPECT_EQ(Active(), 2);

  // With every slot taken nobody joins; a tile is let go only once past the
  // far edge.
  for (DriftingTile& tile : pauseScreen.tiles) tile = DriftingTile{0, DriftUp, 5, 1, 100, 200};
  pauseScreen.tiles[7].y = -23;  // -28 after its move: still on
  pauseScreen.tiles[8].y = -24;  // -29: gone
  PauseFrame();
  EXPECT_EQ(Active(), 99);
  EXPECT_EQ(pauseScreen.tiles[7].active, 1);
  EXPECT_EQ(pauseScreen.tiles[8].active, 0);
  PauseFrame();
  EXPECT_EQ(pauseScreen.tiles[8].active, 1);  // the free slot is taken again
  EXPECT_EQ(frontEnd.screenState, ScreenState::Paused);
}
