/*
 * Finds which parts of a 16-bit frame changed since the last one taken, and keeps the frame that a
 * window draws into. TakeFrameChanges holds its own copy of the pixels and updates it as it
 * compares, so each call reports against the call before. FrameWindow needs SetFrame, then
 * OpenDisplay, before BeginDraw hands out the pixels; EndDraw passes them to ShowFrame.
 */
#include "engine/core/display_frame.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"

FrameChange TakeFrameChanges(FrameChanges& changes, const uint16_t* frame, int32_t width, int32_t height) {
  const size_t count = size_t(width) * height, rowBytes = size_t(width) * 2;
  changes.changed.clear();
  if (changes.shown.size() != count) {
    changes.shown.assign(frame, frame + count);
    changes.changed.push_back(ChangedRect{0, 0, width, height});
    return FrameChange::First;
  }
  // One pass: the changed pixels of a row, from its first to its last
  // change, take their place in shown.
  for (int32_t stripTop = 0; stripTop < height; stripTop += ChangeStripRows) {
    // An empty strip: a changed row makes right at least 1, so right == 0 means no change yet.
    ChangedRect strip{width, 0, 0, 0};
    for (int32_t y = stripTop; y < std::min(height, stripTop + ChangeStripRows); ++y) {
      uint16_t* row = changes.shown.data() + size_t(y) * width;
      const uint16_t* in = frame + size_t(y) * width;
      // Besides saving work, this leaves only rows with a differing pixel, without which the two
      // scans below would run past the row.
      if (SameBytes(row, in, rowBytes)) continue;
      int32_t left = 0, right = width;
      while (row[left] == in[left]) ++left;
      while (row[right - 1] == in[right - 1]) --right;
      std::memcpy(row + left, in + left, size_t(right - left) * 2);
      if (strip.right == 0) strip.top = y;
      strip.left = std::min(strip.left, left);
      strip.right = std::max(strip.right, right);
      strip.bottom = y + 1;
    }
    if (strip.right == 0) continue;
    ChangedRect* above = changes.changed.empty() ? nullptr : &changes.changed.back();
    // Strips join only when they touch and span the same columns, so joining adds no unchanged
    // columns.
    if (above && above->bottom == strip.top && above->left == strip.left && above->right == strip.right) {
      above->bottom = strip.bottom;
    } else {
      changes.changed.push_back(strip);
    }
  }
  return changes.changed.empty() ? FrameChange::Unchanged : FrameChange::Changed;
}

ChangedRect Around(const std::vector<ChangedRect>& rects) {
  if (rects.empty()) return ChangedRect();
  ChangedRect around = rects.front();
  for (const ChangedRect& r : rects) {
    around.left = std::min(around.left, r.left);
    around.top = std::min(around.top, r.top);
    around.right = std::max(around.right, r.right);
    around.bottom = std::max(around.bottom, r.bottom);
  }
  return around;
}

void FrameWindow::SetFrame(uint16_t width, uint16_t height, uint32_t flags) {
  frameWidth = width;
  frameHeight = height;
  formatFlags = flags;
}

bool FrameWindow::OpenDisplay() {
  if (frameWidth == 0 || frameHeight == 0) return false;
  // Opening again while open keeps the pixels; opening after a close starts from zeros.
  if (!displayOpen) frame.assign(size_t(frameWidth) * frameHeight, 0);
  displayOpen = true;
  return true;
}

bool FrameWindow::GetDisplayProperties(DisplayProperties& properties) {
  if (frameWidth == 0) return false;
  properties = PackedFrameProperties(frameWidth, frameHeight, formatFlags);
  return true;
}

uint8_t* FrameWindow::BeginDraw() {
  if (!displayOpen) return nullptr;
  drawing = true;
  return reinterpret_cast<uint8_t*>(frame.data());
}

void FrameWindow::EndDraw() {
  // Without a BeginDraw, or after CloseDisplay has cleared the flag, nothing is shown or counted.
  if (!drawing) return;
  drawing = false;
  if (ShowFrame(frame.data())) ++presented;
}

void FrameWindow::CloseDisplay() {
  drawing = false;
  displayOpen = false;
}
