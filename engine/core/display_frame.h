// What the backends share about their display: a 16-bit frame kept in
// memory, which the engine draws into between BeginDraw and EndDraw and the
// backend shows when a begun draw ends (FrameWindow), and the one scan that
// finds the rectangles in which a frame differs from the one a window shows
// (TakeFrameChanges), so that only those are converted and sent.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/platform_seam.h"

// A rectangle of frame pixels, [left, right) by [top, bottom).
struct ChangedRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ChangedRect&) const = default;
};

// A frame is compared in strips of this many rows; each strip that changed
// gives the rectangle around its changes, and strips whose rectangles meet
// one above the other with the same columns become one.
constexpr int32_t ChangeStripRows = 16;

// The frame a window shows, and what the last scan found changed in it.
struct FrameChanges {
  std::vector<uint16_t> shown;       // rows top to bottom; empty before the first frame
  std::vector<ChangedRect> changed;  // top to bottom
};

enum class FrameChange : uint8_t {
  Unchanged,  // the frame equals the one shown: nothing to send
  Changed,    // changed lists the rectangles that differ
  First,      // nothing was shown yet (or of another size): all of it is new
};

// Brings shown up to frame (width x height pixels, rows top to bottom) and
// lists in changed the rectangles that differ; after First, changed holds
// the whole frame.
FrameChange TakeFrameChanges(FrameChanges& changes, const uint16_t* frame, int32_t width, int32_t height);

// The one rectangle around all of rects (empty for none).
ChangedRect Around(const std::vector<ChangedRect>& rects);

// A window whose display is a frame of 16-bit pixels in whole rows, kept
// here: the display's life cycle is the same on every backend of ours, and a
// backend only says how big the frame is and shows it.
class FrameWindow : public PlatformWindow {
 public:
  bool OpenDisplay() override;
  bool GetDisplayProperties(DisplayProperties& properties) override;
  uint8_t* BeginDraw() override;
  // The engine also ends a draw it never began (a focus loss); only a begun
  // draw is shown.
  void EndDraw() override;
  void CloseDisplay() override;

  // The frame as drawn last (zero pixels before the first draw).
  const std::vector<uint16_t>& Frame() const { return frame; }
  // Draws the backend showed (ShowFrame true).
  uint32_t PresentedFrames() const { return presented; }

 protected:
  // The frame's size and pixel layout (DisplayFormat565 or DisplayFormat555);
  // the display opens only once the size is known.
  void SetFrame(uint16_t width, uint16_t height, uint32_t formatFlags);
  uint16_t FrameWidth() const { return frameWidth; }
  uint16_t FrameHeight() const { return frameHeight; }
  bool DisplayOpen() const { return displayOpen; }
  // Shows the frame of a draw that ended; true when it was shown (a frame
  // equal to the one on the window may be left unsent).
  virtual bool ShowFrame(const uint16_t* pixels) = 0;

 private:
  uint16_t frameWidth = 0, frameHeight = 0;
  uint32_t formatFlags = DisplayFormat565;
  std::vector<uint16_t> frame;
  bool displayOpen = false;
  bool drawing = false;
  uint32_t presented = 0;
};
