// The tap reader, the speaker switch and the tile wall's scrolling.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input.h"
#include "engine/core/run_state.h"
#include "engine/core/touch.h"
#include "engine/graphics/blit.h"
#include "engine/graphics/display.h"
#include "engine/graphics/pictures.h"
#include "game/core/game_resources.h"
#include "game/core/tile_sets.h"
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
    tapState = TapState();
    ResetGraphicsDefaults();
    SetScreenMode(240, 320, 16, 1);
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

TEST_F(SharedElements, ATapTakesTwoPollsAndCarriesWhereTheStylusWasLifted) {
  EXPECT_FALSE(PollTap().tapped);  // empty queue
  Tap(40, 50);
  InputStylusMove(180, 200);  // the stylus goes on before the frame takes the tap
  EXPECT_FALSE(PollTap().tapped);  // the press
  const auto tap = PollTap();      // the release, where the stylus touched
  EXPECT_TRUE(tap.tapped);
  EXPECT_EQ(tap.x, 40);
  EXPECT_EQ(tap.y, 50);
  EXPECT_FALSE(PollTap().tapped);
}

TEST_F(SharedElements, SpeakerTapSwitchesSoundAndIsUsedUp) {
  SetTouchRegion(SpeakerRegion, 225, 302, 11, 17);
  SetTouchRegion(460, 200, 290, 39, 29);  // a screen region under the icon
  Tap(230, 310);
  PollTap();
  EXPECT_FALSE(PollTap().tapped);
  EXPECT_EQ(tapState.soundOn, 0);
  Tap(230, 310);
  PollTap();
  EXPECT_FALSE(PollTap().tapped);
  EXPECT_EQ(tapState.soundOn, 1);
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

TEST_F(SharedElements, WallCellsCountFromTheTopRowDrawnOrNot) {
  // Cell k shows a picture of the raw pixel value k + 1.
  pictureTable = PictureTable();
  ASSERT_TRUE(CreatePictureTable(400));
  SetPixelFormat(Rgb565);
  ASSERT_TRUE(CreatePicture(BackBuffer, 240, 320, 16));
  for (uint16_t k = 0; k < WallTileCount; ++k) {
    ASSERT_TRUE(CreatePicture(100 + k, 22, 28, 16));
    FillPicture(100 + k, static_cast<uint16_t>(k + 1), 0);
    tileSetState.wallTiles[k] = static_cast<uint16_t>(100 + k);
  }
  auto at = [](int x, int y) { return PicturePixels(BackBuffer)[240 * y + x]; };
  // Eleven cells a row, the last one cut at the right edge.
  DrawTileWall();
  EXPECT_EQ(at(5, 5), 1);
  EXPECT_EQ(at(225, 5), 11);
  EXPECT_EQ(at(5, 30), 12);
  EXPECT_EQ(at(239, 319), 132);  // row 11, at y = 308
  // At the far end the rows above the screen still count: row 11 is the
  // first one on it.
  sharedScreen.wallOffsetY = -320;
  sharedScreen.wallDirection = 1;
  DrawTileWall();
  EXPECT_EQ(at(5, 0), 122);
  EXPECT_EQ(at(27, 15), 123);
  EXPECT_EQ(at(239, 319), 253);  // row 22, cell 252
  ReleaseAllPictures();
}

TEST_F(SharedElements, AWallWithoutPicturesClearsTheScreenBehindIt) {
  pictureTable = PictureTable();
  ASSERT_TRUE(CreatePictureTable(400));
  SetPixelFormat(Rgb565);
  ASSERT_TRUE(CreatePicture(BackBuffer, 240, 320, 16));
  // What the start-up left: "Loading Game Data" in white.
  FillPicture(BackBuffer, 0xFFFF, 0);
  for (uint16_t& tile : tileSetState.wallTiles) tile = FirstTileSlot;  // a sheet that did not load
  DrawTileWall();
  uint32_t lit = 0;
  for (uint32_t i = 0; i < 240u * 320u; ++i) lit += PicturePixels(BackBuffer)[i] != 0;
  EXPECT_EQ(lit, 0u);
  // One face of the sheet is enough for the wall to cover the screen itself.
  FillPicture(BackBuffer, 0xFFFF, 0);
  ASSERT_TRUE(CreatePicture(FirstTileSlot + 5, 22, 28, 16));
  FillPicture(FirstTileSlot + 5, 7, 0);
  tileSetState.wallTiles[3] = FirstTileSlot + 5;
  DrawTileWall();
  EXPECT_EQ(PicturePixels(BackBuffer)[240 * 5 + 3 * 22 + 5], 7);
  EXPECT_EQ(PicturePixels(BackBuffer)[240 * 5 + 5], 0xFFFF);
  ReleaseAllPictures();
}

// The banner's shadow is shaded only where the banner does not cover it at
// once; the screen must come out as with the whole shadow drawn first. Here
// on banners with rounded corners, a hole that splits the solid columns, a
// shifted origin, and none solid at all.
TEST_F(SharedElements, TheBannerLooksAsOverItsWholeShadow) {
  pictureTable = PictureTable();
  ASSERT_TRUE(CreatePictureTable(900));
  SetPixelFormat(Rgb565);
  SetColourKey(MakeColour(132, 0, 173));
  gameColours.keyColour = GetColourKey();
  MakeGameColours();
  ASSERT_TRUE(CreatePicture(BackBuffer, 240, 320, 16));
  const uint16_t key = GetColourKey();
  struct Case {
    const char* what;
    int16_t originX, originY;
    bool (*keyed)(int x, int y);
    int16_t solidLeft, solidRight;
  };
  const Case cases[] = {
      {"rounded corners", 0, 0, [](int x, int y) { return (x < 3 || x > 36) && (y < 2 || y > 9); }, 3, 37},
      {"a hole", -2, 3, [](int x, int y) { return x >= 10 && x < 13 && y == 5; }, 13, 40},
      {"nothing solid", 0, 0, [](int x, int y) { return y == x % 12; }, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CreatePicture(SlotTitleBanner, 40, 12, 16));
    PictureRecord(SlotTitleBanner)->originX = c.originX;
    PictureRecord(SlotTitleBanner)->originY = c.originY;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 40; ++x)
        PicturePixels(SlotTitleBanner)[y * 40 + x] = c.keyed(x, y) ? key : uint16_t(0x8000 + 37 * x + 5 * y);
    bannerShape = BannerShapeOf(SlotTitleBanner);
    EXPECT_EQ(bannerShape.solidLeft, c.solidLeft) << c.what;
    EXPECT_EQ(bannerShape.solidRight, c.solidRight) << c.what;
    auto paint = [] {
      for (uint32_t i = 0; i < 240u * 320u; ++i) PicturePixels(BackBuffer)[i] = uint16_t(0x2965 * (i % 240) + 7 * i);
    };
    paint();
    DrawPicture(SlotTitleBanner, 9, 14, BlitShade, gameColours.shadow, 50);
    DrawPicture(SlotTitleBanner, 5, 10, BlitKeyed, ColourWhite, 50);
    DrawPicture(SlotBannerSubtitle, 20, 43, BlitKeyed, ColourWhite, 50);
    const std::vector<uint16_t> expected(PicturePixels(BackBuffer), PicturePixels(BackBuffer) + 240 * 320);
    paint();
    DrawTitleBanner();
    EXPECT_EQ(std::vector<uint16_t>(PicturePixels(BackBuffer), PicturePixels(BackBuffer) + 240 * 320), expected)
        << c.what;
  }
  bannerShape = BannerShape();
  ReleaseAllPictures();
}
