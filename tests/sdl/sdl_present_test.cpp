#include "platform/sdl/sdl_present.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t FrameWidth = 240, FrameHeight = 320;

TEST(FrameLayoutTest, WholeScalesCentredBetweenBars) {
  struct Case {
    int32_t width, height;
    FrameLayout expected;
  };
  const Case cases[] = {
      {240, 320, {1, 0, 0}},
      {480, 640, {2, 0, 0}},
      {800, 700, {2, 160, 30}},     // 700 / 320 fits twice
      {1920, 1080, {3, 600, 60}},   // a fullscreen desktop: the height decides
      {479, 1000, {1, 119, 340}},   // one pixel short of twice the width
      {200, 300, {1, -20, -10}},    // smaller than the frame: never below one
  };
  for (const Case& c : cases) {
    FrameLayout layout = LayoutFrame(c.width, c.height, FrameWidth, FrameHeight);
    EXPECT_EQ(layout.scale, c.expected.scale) << c.width << "x" << c.height;
    EXPECT_EQ(layout.left, c.expected.left) << c.width << "x" << c.height;
    EXPECT_EQ(layout.top, c.expected.top) << c.width << "x" << c.height;
  }
}

TEST(FrameLayoutTest, WindowPositionsBecomeFramePixels) {
  const FrameLayout layout{2, 160, 30};
  struct Case {
    int32_t x, y, frameX, frameY;
  };
  const Case cases[] = {
      {160, 30, 0, 0},  {161, 31, 0, 0},      {162, 32, 1, 1},    {160 + 479, 30 + 639, 239, 319},
      {159, 29, -1, -1}, {100, 5, -30, -13},  {160 + 480, 30 + 640, 240, 320},
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    WindowToFrame(layout, c.x, c.y, x, y);
    EXPECT_EQ(x, c.frameX) << c.x << "," << c.y;
    EXPECT_EQ(y, c.frameY) << c.x << "," << c.y;
  }
}

// The dummy video driver keeps a real surface for a window, so what the
// presenter writes there can be read back.
class PresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("QuorinApp", 0, 0, 2 * FrameWidth, 2 * FrameHeight, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    frame.assign(size_t(FrameWidth) * FrameHeight, 0);
    for (int32_t y = 0; y < FrameHeight; ++y)
      for (int32_t x = 0; x < FrameWidth; ++x) frame[size_t(y) * FrameWidth + x] = uint16_t(x * 131 + y * 977);
  }
  void TearDown() override {
    StopPresenter(presenter);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  void Start(RendererChoice choice) {
    std::string error;
    ASSERT_TRUE(StartPresenter(presenter, window, choice, FrameWidth, FrameHeight, error)) << error;
  }

  // The window surface's pixel at (x, y) as 0xRRGGBB.
  uint32_t WindowPixel(int32_t x, int32_t y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    uint32_t pixel = 0;
    std::memcpy(&pixel, static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch + size_t(x) * 4, 4);
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  }

  SDL_Window* window = nullptr;
  SdlPresenter presenter;
  std::vector<uint16_t> frame;
};

TEST_F(PresenterTest, WithoutAGpuTheSurfaceShowsEachPixelAsASquare) {
  Start(RendererAuto);
  EXPECT_EQ(presenter.kind, PresentSurface);
  EXPECT_EQ(presenter.renderer, nullptr);
  // The channels widen by repeating their top bits: full ones give 255.
  frame[0] = 0xF800;
  frame[1] = 0x07E0;
  frame[2] = 0x001F;
  frame[3] = 0x8410;  // red 16 of 31, green 32 of 63, blue 16 of 31
  frame[FrameWidth * FrameHeight - 1] = 0xFFFF;
  ASSERT_TRUE(PresentToWindow(presenter, frame.data()));
  const uint32_t expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x848284};
  for (int32_t i = 0; i < 4; ++i)
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(WindowPixel(2 * i + k % 2, k / 2), expected[i]) << i << " " << k;
  EXPECT_EQ(WindowPixel(479, 639), 0xFFFFFFu);
}

TEST_F(PresenterTest, AnEqualFrameIsNotSentAgainButARepaintIs) {
  Start(RendererSoftware);
  frame[0] = 0x8410;  // the top-left pixel, not black
  EXPECT_TRUE(PresentToWindow(presenter, frame.data()));
  EXPECT_FALSE(PresentToWindow(presenter, frame.data()));
  frame[12345] ^= 1;
  EXPECT_TRUE(PresentToWindow(presenter, frame.data()));
  EXPECT_FALSE(PresentToWindow(presenter, frame.data()));

  // Resized: the frame is shown again at once, centred at twice its size
  // between black bars, though no new frame came.
  SDL_SetWindowSize(window, 800, 700);
  RepaintWindow(presenter);
  SDL_Surface* s = SDL_GetWindowSurface(window);
  ASSERT_EQ(s->w, 800);
  uint32_t topLeft = WindowPixel(160, 30);
  EXPECT_EQ(WindowPixel(161, 31), topLeft);
  EXPECT_EQ(topLeft, 0x848284u);
  EXPECT_EQ(WindowPixel(159, 30), 0u);
  EXPECT_EQ(WindowPixel(160, 29), 0u);
  EXPECT_EQ(WindowPixel(799, 699), 0u);
  EXPECT_NE(WindowPixel(160 + 479, 30 + 639), 0u);

  std::vector<uint32_t> area;
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(ReadPresentedArea(presenter, area, width, height));
  EXPECT_EQ(width, 480u);
  EXPECT_EQ(height, 640u);
  EXPECT_EQ(area[0] & 0xFFFFFF, topLeft);
}

// 0xRRGGBB of a 5-6-5 pixel, each channel widened by repeating its top bits.
uint32_t Widened(uint16_t v) {
  const uint32_t red = v >> 11, green = (v >> 5) & 63, blue = v & 31;
  return (red << 3 | red >> 2) << 16 | (green << 2 | green >> 4) << 8 | (blue << 3 | blue >> 2);
}

TEST_F(PresenterTest, OnlyChangedRectanglesAreWrittenAndTheSurfaceHoldsTheWholeFrame) {
  struct Case {
    int32_t width, height;
  };
  // Scales 1, 2 (one centred between bars) and 3.
  const Case cases[] = {{240, 320}, {480, 640}, {800, 700}, {720, 960}};
  for (const Case& c : cases) {
    SDL_SetWindowSize(window, c.width, c.height);
    Start(RendererSoftware);
    ASSERT_TRUE(PresentToWindow(presenter, frame.data()));
    const FrameLayout layout = LayoutFrame(c.width, c.height, FrameWidth, FrameHeight);
    // Marks on the surface in the last row above the changed rows, and left
    // of the last row's change: written again, they would be gone.
    SDL_Surface* s = SDL_GetWindowSurface(window);
    const int32_t markY = layout.top + 100 * layout.scale - 1, lastY = layout.top + 319 * layout.scale;
    const uint32_t mark = SDL_MapRGB(s->format, 1, 2, 3);
    for (int32_t y : {markY, lastY})
      std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch + size_t(layout.left) * 4, &mark, 4);
    // Rows 100 to 102 change, then pixels 20 to 40 of rows 103 to 140, and
    // the frame's last pixel.
    std::vector<uint16_t> next = frame;
    for (int32_t y = 100; y < 103; ++y)
      for (int32_t x = 0; x < FrameWidth; ++x) next[size_t(y) * FrameWidth + x] ^= uint16_t(0x5A5A + x);
    for (int32_t y = 103; y < 141; ++y)
      for (int32_t x = 20; x <= 40; ++x) next[size_t(y) * FrameWidth + x] ^= 0x0421;
    next[size_t(319) * FrameWidth + 239] ^= 0xFFFF;
    ASSERT_TRUE(PresentToWindow(presenter, next.data()));
    // Strips of 16 rows: 96 to 111 holds whole rows, 112 to 127 and 128 to
    // 143 the same columns, which join.
    const std::vector<ChangedRect> rects = {{0, 100, 240, 112}, {20, 112, 41, 141}, {239, 319, 240, 320}};
    EXPECT_EQ(presenter.changes.changed, rects) << c.width;
    for (int32_t y : {markY, lastY}) EXPECT_EQ(WindowPixel(layout.left, y), 0x010203u) << c.width << "x" << c.height;
    for (int32_t y = 0; y < FrameHeight * layout.scale; ++y)
      for (int32_t x = 0; x < FrameWidth * layout.scale; ++x) {
        if (x == 0 && (layout.top + y == markY || layout.top + y == lastY)) continue;
        const uint16_t v = next[size_t(y / layout.scale) * FrameWidth + x / layout.scale];
        ASSERT_EQ(WindowPixel(layout.left + x, layout.top + y), Widened(v))
            << c.width << "x" << c.height << " at " << x << "," << y;
      }
    if (layout.left > 0) {
      EXPECT_EQ(WindowPixel(layout.left - 1, layout.top), 0u);
    }
    StopPresenter(presenter);
  }
}

TEST_F(PresenterTest, AskedForTheGpuTheRendererServesEvenInSoftware) {
  // The dummy driver has no accelerated renderer: SDL's own software one.
  Start(RendererGpu);
  EXPECT_EQ(presenter.kind, PresentRenderer);
  ASSERT_NE(presenter.renderer, nullptr);
  std::vector<uint32_t> area;
  uint32_t width = 0, height = 0;
  EXPECT_FALSE(ReadPresentedArea(presenter, area, width, height));  // nothing shown yet
  EXPECT_TRUE(PresentToWindow(presenter, frame.data()));
  EXPECT_FALSE(PresentToWindow(presenter, frame.data()));
  ASSERT_TRUE(ReadPresentedArea(presenter, area, width, height));
  EXPECT_EQ(width, 480u);
  EXPECT_EQ(height, 640u);
  // Only a changed rectangle goes up to the texture, which keeps the rest.
  for (int32_t y = 150; y < 170; ++y)
    for (int32_t x = 30; x < 60; ++x) frame[size_t(y) * FrameWidth + x] ^= 0x1234;
  EXPECT_TRUE(PresentToWindow(presenter, frame.data()));
  ASSERT_TRUE(ReadPresentedArea(presenter, area, width, height));
  // The same as the whole frame sent anew.
  std::vector<uint32_t> whole;
  RepaintWindow(presenter);
  ASSERT_TRUE(ReadPresentedArea(presenter, whole, width, height));
  EXPECT_EQ(area, whole);
  EXPECT_NE(area[160 * 2 * width + 40 * 2], area[160 * 2 * width + 70 * 2]);
}

}  // namespace
