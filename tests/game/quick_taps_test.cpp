// Taps whose press and release reach the game before the same frame (a quick
// click, a laptop's tap-to-click, a quick finger) act as slower ones on every
// screen they are made on.
#include <gtest/gtest.h>

#include "game/core/game_state.h"
#include "game/core/play_regions.h"
#include "game/core/screen_state.h"
#include "game/screens/board_chooser.h"
#include "tests/game/running_game.h"

namespace {

class QuickTaps : public RunningGame, public testing::WithParamInterface<bool> {
 protected:
  // Touched at (x, y) and lifted: at once, or three frames later.
  void Touch(bool quick, int16_t x, int16_t y) {
    Send(MessageMouseMove, 0, PointParam(x, y));
    Send(MessageButtonDown, 1, PointParam(x, y));
    if (!quick) Frames(3);
    Send(MessageButtonUp, 0, PointParam(x, y));
    Frames(3);
  }
};

}  // namespace

TEST_P(QuickTaps, ActOnMenusBoardsButtonsAndTilesAsSlowOnesDo) {
  const bool quick = GetParam();
  ASSERT_TRUE(Start());
  Frames(2);
  Touch(quick, 120, 260);  // "Start Game"
  EXPECT_EQ(frontEnd.screenState, ScreenState::BoardChooser);
  Touch(quick, 45, 82);  // the first board
  EXPECT_EQ(chooser.boardSelected, 1);
  EXPECT_EQ(gameState.currentBoard, 0);
  Touch(quick, 100, 256);  // "Play This Board"
  EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);
  ASSERT_GT(gameState.position.free.count, 0);
  const TilePlace tile = gameState.position.free.tiles[0];
  Touch(quick, static_cast<int16_t>(TileScreenX(tile.x, tile.layer) + TileWidth / 2),
        static_cast<int16_t>(TileScreenY(tile.y, tile.layer) + TileHeight / 2));
  EXPECT_TRUE(gameState.sel1Set && gameState.sel1.x == tile.x && gameState.sel1.y == tile.y);
}

INSTANTIATE_TEST_SUITE_P(QuickAndSlow, QuickTaps, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Quick" : "Slow"; });
