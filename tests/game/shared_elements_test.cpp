// The tap reader, the speaker switch and the tile wall's scrolling.
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/core/touch.h"
#include "engine/graphics/screen_settings.h"
#include "game/screens/shared_elements.h"
#include "platform/headless/headless_platform.h"

namespace {

class SharedElements : public testing::Test {
 protected:
  void SetUp() override {
    InstallPlatformServices(&services);
    ResetInput();
    ClearTouchRegions();
    sharedScreen = SharedScreenState();
    screenSettings.width = screenSettings.windowWidth = 240;
    screenSettings.height = screenSettings.windowHeight = 320;
  }
  void TearDown() override { InstallPlatformServices(nullptr); }

  void Tap(int16_t x, int16_t y) {
    InputStylusDown(0);
    InputStylusMove(x, y);
    InputStylusUp(0);
  }

  HeadlessPlatformServices services{RunOptions()};
};

}  // namespace

TEST_F(SharedElements, ATapTakesTwoPolls) {
  EXPECT_FALSE(PollTap());  // empty queue
  Tap(40, 50);
  EXPECT_FALSE(PollTap());  // the press
  EXPECT_TRUE(PollTap());   // the release, where the stylus touched
  EXPECT_EQ(sharedScreen.lastTapX, 40);
  EXPECT_EQ(sharedScreen.lastTapY, 50);
  EXPECT_FALSE(PollTap());
}

TEST_F(SharedElements, SpeakerTapSwitchesSoundAndIsUsedUp) {
  SetTouchRegion(SpeakerRegion, 225, 302, 11, 17);
  SetTouchRegion(460, 200, 290, 39, 29);  // a screen region under the icon
  Tap(230, 310);
  PollTap();
  EXPECT_FALSE(PollTap());
  EXPECT_EQ(sharedScreen.soundOn, 0);
  Tap(230, 310);
  PollTap();
  EXPECT_FALSE(PollTap());
  EXPECT_EQ(sharedScreen.soundOn, 1);
}

TEST_F(SharedElements, WallStepsOnlyWhenMoreThanFiftyMillisecondsPassed) {
  services.virtualClock = 50;
  DrawTileWall();
  EXPECT_EQ(sharedScreen.wallOffsetY, 0);
  services.virtualClock = 51;
  DrawTileWall();
  DrawTileWall();  // at most one step for the same moment
  EXPECT_EQ(sharedScreen.wallOffsetY, -1);
  EXPECT_EQ(sharedScreen.wallStepTime, 51u);
}

TEST_F(SharedElements, WallTurnsAtItsEnds) {
  sharedScreen.wallOffsetY = -319;
  services.virtualClock = 100;
  DrawTileWall();
  EXPECT_EQ(sharedScreen.wallOffsetY, -320);
  EXPECT_EQ(sharedScreen.wallDirection, 1);
  services.virtualClock = 200;
  DrawTileWall();
  EXPECT_EQ(sharedScreen.wallOffsetY, -319);
  sharedScreen.wallOffsetY = -1;
  services.virtualClock = 300;
  DrawTileWall();
  EXPECT_EQ(sharedScreen.wallOffsetY, 0);
  EXPECT_EQ(sharedScreen.wallDirection, 0);
}
