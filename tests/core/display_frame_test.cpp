// What the backends share about their display: the scan for what changed
// since the frame a window shows, and the display's life cycle.
#include "engine/core/display_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The sides differ, so a mix-up of width and height would show in the expected rectangles.
constexpr int32_t Width = 24, Height = 40;

// With no earlier frame to compare, the whole area counts as changed and is copied to shown; the
// second call compares against that copy and must empty the list.
TEST(FrameChanges, TheFirstFrameIsWholeAnEqualOneIsNothing) {
  FrameChanges changes;
  std::vector<uint16_t> frame(Width * Height, 7);
  EXPECT_EQ(TakeFrameChanges(changes, frame.data(), Width, Height), FrameChange::First);
  // Right and bottom lie one past the last pixel, so the whole frame is 0, 0, 24, 40.
  EXPECT_EQ(changes.changed, (std::vector<ChangedRect>{{0, 0, Width, Height}}));
  EXPECT_EQ(changes.shown, frame);
  EXPECT_EQ(TakeFrameChanges(changes, frame.data(), Width, Height), FrameChange::Unchanged);
  EXPECT_TRUE(changes.changed.empty());
  // A frame of another size starts again.
  EXPECT_EQ(TakeFrameChanges(changes, frame.data(), Width, Height / 2), FrameChange::First);
}

// Changes within one strip merge into their bounding rectangle: column 1 and columns 9 to 10 give
// 1 to 11. Neighbouring strips join only if left and right agree, as the column from row 10 to 40
// does.
TEST(FrameChanges, ChangesAreRectanglesOfStripsThatJoinWhenTheirColumnsAgree) {
  struct Case {
    const char* what;
    std::vector<ChangedRect> drawn;  // rectangles whose pixels change
    std::vector<ChangedRect> found;
  } cases[] = {
      {"one pixel", {{5, 3, 6, 4}}, {{5, 3, 6, 4}}},
      {"the last pixel", {{Width - 1, Height - 1, Width, Height}}, {{Width - 1, Height - 1, Width, Height}}},
      {"a column over three strips", {{2, 10, 4, 40}}, {{2, 10, 4, 40}}},
      {"two changes in one strip", {{1, 1, 2, 2}, {9, 5, 11, 6}}, {{1, 1, 11, 6}}},
      {"strips that differ stay apart", {{0, 0, 24, 3}, {20, 16, 21, 20}}, {{0, 0, 24, 3}, {20, 16, 21, 20}}},
  };
  for (const Case& c : cases) {
    FrameChanges changes;
    std::vector<uint16_t> frame(Width * Height, 7);
    // Makes the plain frame the shown one, so the next call reports just the pixels set to 9.
    TakeFrameChanges(changes, frame.data(), Width, Height);
    for (const ChangedRect& r : c.drawn)
      for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) frame[y * Width + x] = 9;
    EXPECT_EQ(TakeFrameChanges(changes, frame.data(), Width, Height), FrameChange::Changed) << c.what;
    EXPECT_EQ(changes.changed, c.found) << c.what;
    EXPECT_EQ(changes.shown, frame) << c.what << ": the shown frame is brought up to date";
  }
  // The smallest rectangle holding all three: least left 0 and top 8, greatest right 6 and bottom
  // 32.
  EXPECT_EQ(Around({{1, 8, 3, 9}, {0, 20, 2, 30}, {5, 31, 6, 32}}), (ChangedRect{0, 8, 6, 32}));
  EXPECT_EQ(Around({}), ChangedRect());
}

// A backend that only counts what it is asked to show.
class CountingWindow : public FrameWindow {
 public:
  // Called by the test itself, so that it can first try the window while no size is known.
  void Size() { SetFrame(Width, Height, DisplayFormat555); }
  void SystemScreenSize(uint16_t& w, uint16_t& h) override { w = Width, h = Height; }
  bool CreateWindow(uint16_t, uint16_t, const char*) override { return true; }
  void DestroyWindow() override {}
  void PollNativeEvents() override {}
  // The last pixel tells whether the drawn frame arrived; answer plays a backend that did or did
  // not send it.
  bool ShowFrame(const uint16_t* pixels) override {
    ++shows;
    lastPixel = pixels[Width * Height - 1];
    return answer;
  }
  int shows = 0;
  uint16_t lastPixel = 0;
  bool answer = true;
};

// Walks the life cycle in order: size, open, begin, end. EndDraw reaches ShowFrame only when a
// draw was begun on an open display.
TEST(FrameWindow, OnlyABegunDrawIsShownAndOnlyAShownOneCounts) {
  CountingWindow window;
  DisplayProperties properties;
  EXPECT_FALSE(window.OpenDisplay()) << "no frame before its size is known";
  EXPECT_FALSE(window.GetDisplayProperties(properties));
  window.Size();
  ASSERT_TRUE(window.GetDisplayProperties(properties));
  // The step is in bytes: 24 pixels of 2 bytes make 48.
  EXPECT_EQ(properties.yStep, 2 * Width);
  EXPECT_EQ(properties.formatFlags, uint32_t{DisplayFormat555});
  EXPECT_EQ(window.BeginDraw(), nullptr) << "the display is not open yet";
  ASSERT_TRUE(window.OpenDisplay());
  uint8_t* frame = window.BeginDraw();
  ASSERT_NE(frame, nullptr);
  // BeginDraw gives bytes, not pixels: pixel 959 starts at byte 1918. Only its low byte is set, so
  // 0x34 is read back on a little-endian machine.
  frame[(Width * Height - 1) * 2] = 0x34;
  window.EndDraw();
  EXPECT_EQ(window.shows, 1);
  EXPECT_EQ(window.lastPixel, 0x34);
  EXPECT_EQ(window.PresentedFrames(), 1u);
  window.EndDraw();  // as on a focus loss, with no draw begun
  EXPECT_EQ(window.shows, 1);
  // A frame the backend left unsent is not counted.
  window.answer = false;
  window.BeginDraw();
  window.EndDraw();
  // The backend was asked a second time, but its false answer keeps the presented count at 1.
  EXPECT_EQ(window.shows, 2);
  EXPECT_EQ(window.PresentedFrames(), 1u);
  // A draw cut off by the display's close is not shown.
  window.BeginDraw();
  // Closing drops the begun draw, so the EndDraw after it has nothing to show.
  window.CloseDisplay();
  window.EndDraw();
  EXPECT_EQ(window.shows, 2);
  EXPECT_EQ(window.BeginDraw(), nullptr);
  EXPECT_EQ(window.Frame().back(), 0x34) << "the frame stays for a last shot";
}

}  // namespace
