#include "engine/graphics/display.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/window.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"

namespace {

// A device frame in memory with chosen steps. The frame address is placed
// inside the buffer so that every step direction stays within it.
class FakeWindow : public PlatformWindow {
 public:
  FakeWindow(int32_t xStep, int32_t yStep, uint32_t flags, size_t origin)
      : memory(2 * 240 * 320 + 2048, 0xEE), origin(origin) {
    properties = DisplayProperties{320, 240, xStep, yStep, 16, flags};
  }
  void SystemScreenSize(uint16_t& w, uint16_t& h) override { w = 240, h = 320; }
  bool CreateWindow(uint16_t, uint16_t, const char*) override { return true; }
  bool OpenDisplay() override { return true; }
  bool GetDisplayProperties(DisplayProperties& p) override {
    p = properties;
    return true;
  }
  uint8_t* BeginDraw() override {
    ++begins;
    return giveFrame ? memory.data() + origin : nullptr;
  }
  void EndDraw() override { ++ends; }
  void CloseDisplay() override { ++closes; }
  void DestroyWindow() override {}
  void PollNativeEvents() override {}

  uint16_t PixelAt(ptrdiff_t byteOffset) const {
    const uint8_t* p = memory.data() + origin + byteOffset;
    return uint16_t(p[0] | p[1] << 8);
  }

  DisplayProperties properties;
  std::vector<uint8_t> memory;
  size_t origin;
  bool giveFrame = true;
  int begins = 0, ends = 0, closes = 0;
};

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformState();
    ResetGraphicsDefaults();
    SetPictureCapacity(600);
  }
  void TearDown() override {
    // The test's window is gone by now: shut down without it.
    InstallPlatformWindow(nullptr);
    StopGraphics();
    ResetGraphicsDefaults();
  }
  void Start(FakeWindow& window) {
    InstallPlatformWindow(&window);
    window.SystemScreenSize(platformState.systemWidth, platformState.systemHeight);
    ASSERT_TRUE(SetScreenMode(240, 320, 16, 1));
    ASSERT_TRUE(StartGraphics());
  }
  // Every pixel of the back buffer a different value.
  static void Pattern() {
    uint16_t* p = PicturePixels(BackBuffer);
    for (uint32_t i = 0; i < 240u * 320u; ++i) p[i] = uint16_t(i * 7 + 1);
  }
};

TEST_F(DisplayTest, StartUpGivesABlackBackBufferAndABlackScreen) {
  FakeWindow window(2, 480, 128, 0);
  Start(window);
  EXPECT_EQ(PictureWidth(BackBuffer), 240);
  EXPECT_EQ(PictureHeight(BackBuffer), 320);
  EXPECT_EQ(GetDrawTarget(), BackBuffer);
  EXPECT_EQ(pictureTable.slotCount, 600u);
  EXPECT_EQ(fontTable.fontCount, 1u);
  EXPECT_EQ(pictureTable.pixelFormat, Rgb565);
  EXPECT_EQ(ColourWhite, 0xFFFF);
  EXPECT_EQ(window.begins, 2);  // the format test draw, then the first frame
  EXPECT_EQ(window.PixelAt(0), 0);
  EXPECT_EQ(window.PixelAt(2 * 240 * 320 - 2), 0);
  EXPECT_TRUE(screenSettings.presentEnabled);
}

TEST_F(DisplayTest, FiveFiveFiveDisplay) {
  FakeWindow window(2, 480, 64, 0);
  Start(window);
  EXPECT_EQ(pictureTable.pixelFormat, Rgb555);
  EXPECT_EQ(ColourWhite, 0x7FFF);
  EXPECT_EQ(MakeColour(132, 0, 173), 0x4015);
}

TEST_F(DisplayTest, PresentationFollowsTheSteps) {
  struct Case {
    int32_t xStep, yStep;
    size_t origin;           // where the frame address lies in the buffer
    int32_t usedX, usedY;    // the steps after dropping an odd bit
  };
  const Case cases[] = {
      {2, 480, 0, 2, 480},
      {-640, 2, 239 * 640, -640, 2},  // a 320 x 240 frame turned against the back buffer
      {-641, 3, 239 * 642, -642, 2},  // odd steps count as the even value below
      {-2, -480, 2 * 240 * 320 - 2, -2, -480},
  };
  for (const Case& c : cases) {
    FakeWindow window(c.xStep, c.yStep, 128, c.origin);
    Start(window);
    Pattern();
    PresentFrame();
    const uint16_t* p = PicturePixels(BackBuffer);
    EXPECT_EQ(window.PixelAt(0), p[0]) << c.xStep << " origin " << c.origin;
    EXPECT_EQ(window.PixelAt(c.usedX), p[1]) << c.xStep;
    EXPECT_EQ(window.PixelAt(c.usedY), p[240]);
    int mismatches = 0;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 240; ++x) mismatches += window.PixelAt(ptrdiff_t(y) * c.usedY + ptrdiff_t(x) * c.usedX) != p[y * 240 + x];
    EXPECT_EQ(mismatches, 0) << c.xStep << " " << c.yStep;
    StopGraphics();
    ResetGraphicsDefaults();
  }
}

TEST_F(DisplayTest, PresentingNeedsARunningDisplay) {
  FakeWindow window(2, 480, 128, 0);
  InstallPlatformWindow(&window);
  PresentFrame();  // before start-up
  EXPECT_EQ(window.begins, 0);
  Start(window);
  window.giveFrame = false;  // a failed begin skips the frame but still ends the draw
  int ends = window.ends;
  PresentFrame();
  EXPECT_EQ(window.ends, ends + 1);
  window.giveFrame = true;
  StopGraphics();
  EXPECT_GE(window.closes, 1);
  EXPECT_FALSE(PictureValid(BackBuffer));
  int begins = window.begins;
  PresentFrame();  // after shutdown
  EXPECT_EQ(window.begins, begins);
}

TEST_F(DisplayTest, UnsupportedLayoutFailsStartUp) {
  FakeWindow window(2, 480, 96, 0);
  InstallPlatformWindow(&window);
  EXPECT_FALSE(StartGraphics());
  EXPECT_FALSE(screenSettings.presentEnabled);
}

TEST_F(DisplayTest, ScreenModeBeforeAndAfterStartUp) {
  platformState.systemWidth = 480, platformState.systemHeight = 640;
  ASSERT_TRUE(SetScreenMode(240, 320, 16, 1));
  EXPECT_EQ(screenSettings.offsetX, 120);
  EXPECT_EQ(screenSettings.offsetY, 160);
  EXPECT_EQ(screenSettings.windowWidth, 240);
  EXPECT_EQ(screenSettings.bytesPerPixel, 2);
  ASSERT_TRUE(SetScreenMode(240, 320, 16, OrientationToggle));
  EXPECT_EQ(screenSettings.orientation, 2);
  ASSERT_TRUE(SetScreenMode(240, 320, 16, OrientationToggle));
  EXPECT_EQ(screenSettings.orientation, 1);
  ResetGraphicsDefaults();
  platformState.systemWidth = 240, platformState.systemHeight = 320;
  ASSERT_TRUE(SetScreenMode(240, 320, 16, 1));
  EXPECT_EQ(screenSettings.offsetX, 0);
  EXPECT_EQ(screenSettings.offsetY, 0);

  FakeWindow window(2, 480, 128, 0);
  Start(window);
  EXPECT_EQ(screenSettings.orientation, 2);  // set when the window was made
  EXPECT_TRUE(SetScreenMode(240, 320, 16, 0));
  EXPECT_TRUE(SetScreenMode(240, 320, 16, OrientationToggle));
  EXPECT_EQ(screenSettings.orientation, 1);
  // Another mode on a running display is refused and changes nothing.
  EXPECT_FALSE(SetScreenMode(320, 240, 16, 0));
  EXPECT_EQ(screenSettings.width, 240);
  EXPECT_TRUE(screenSettings.presentEnabled);
  EXPECT_EQ(window.closes, 0);
}

}  // namespace
