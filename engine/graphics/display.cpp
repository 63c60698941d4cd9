/*
 * Sets up the screen and copies a 16-bit back buffer to the device. SetScreenMode records size and
 * depth in the shared screenSettings, StartGraphics builds the tables and opens the window from
 * them, and InitDisplay creates the back buffer and shows it. From then on drawing goes to that
 * picture, and PresentFrame copies it to the device frame. The mode must therefore be set before
 * StartGraphics, because a different size or depth is refused once the display is initialised.
 */
#include "engine/graphics/display.h"

#include <cstring>

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/window.h"
#include "engine/graphics/font.h"
#include "engine/graphics/picture_file.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/streams.h"

ScreenSettings screenSettings;

namespace {
constexpr int32_t CloseDelayMs = 200;  // the display library needs a moment after presenting stops

void StoreOrientation(uint8_t orientation) {
  if (orientation == OrientationToggle) {
    screenSettings.orientation = screenSettings.orientation == 2 ? 1 : 2;
  } else if (orientation != OrientationKeep) {
    screenSettings.orientation = orientation;
  }
}

// Stylus positions are scaled from the window to the screen.
void TellInputTheWindow() {
  SetStylusArea(screenSettings.windowWidth, screenSettings.windowHeight, screenSettings.width,
                screenSettings.height);
}

}  // namespace

// The pictures are released before pictureTable is overwritten, since the fresh value no longer
// refers to them.
void ResetGraphicsDefaults() {
  DestroyFontTable();
  ReleaseAllPictures();
  ReleaseDecodeScratch();
  screenSettings = ScreenSettings();
  pictureTable = PictureTable();
  TellInputTheWindow();
}

// Apply this after SetScreenMode has configured the screen: that call sets the window size back to
// the screen size and may recentre the offsets.
void ApplyWindowPlacement(const WindowPlacement& placement) {
  screenSettings.windowWidth = placement.windowWidth;
  screenSettings.windowHeight = placement.windowHeight;
  screenSettings.offsetX = placement.offsetX;
  screenSettings.offsetY = placement.offsetY;
  TellInputTheWindow();
}

WindowPlacement CurrentWindowPlacement() {
  return WindowPlacement{screenSettings.windowWidth, screenSettings.windowHeight, screenSettings.offsetX,
                         screenSettings.offsetY};
}

bool SetScreenMode(uint16_t width, uint16_t height, uint8_t bits, uint8_t orientation) {
  if (screenSettings.displayInitialised) {
    // Re-initialising would draw into a display that was closed and never
    // reopened: another size or depth is refused and the running display
    // kept. The orientation code alone changes nothing on the screen.
    if (width != screenSettings.width || height != screenSettings.height || bits != screenSettings.depth) {
      return false;
    }
    StoreOrientation(orientation);
    return true;
  }
  StoreOrientation(orientation);
  screenSettings.width = width;
  screenSettings.height = height;
  screenSettings.depth = bits;
  screenSettings.bytesPerPixel = static_cast<uint8_t>(bits / 8);
  screenSettings.windowWidth = width;
  screenSettings.windowHeight = height;
  // Centres the screen on a larger system display: 1920 over a width of 640 gives an offset of
  // 640. Otherwise the earlier offset stays.
  if (platformState.systemWidth > width) {
    screenSettings.offsetX = static_cast<int16_t>((platformState.systemWidth - width) / 2);
  }
  if (platformState.systemHeight > height) {
    screenSettings.offsetY = static_cast<int16_t>((platformState.systemHeight - height) / 2);
  }
  TellInputTheWindow();
  return true;
}

bool StartGraphics() {
  // Without a table every picture operation does nothing; start-up goes on.
  CreatePictureTable(pictureTable.slotCount);
  // Comes after the picture table, whose slotCount decides how many fonts fit.
  CreateFontTable();
  // Replaces whatever orientation SetScreenMode stored earlier.
  screenSettings.orientation = 2;
  if (!OpenWindowAndDisplay(screenSettings.width, screenSettings.height, dataRoot)) return false;
  return InitDisplay();
}

bool InitDisplay() {
  if (!QueryDisplayFormat()) return false;
  screenSettings.displayInitialised = true;
  screenSettings.display = platformState.display;
  SetPixelFormat(platformState.greenBits == 5 ? Rgb555 : Rgb565);
  // Must be set before the PresentFrame below, which otherwise returns without drawing.
  screenSettings.presentEnabled = true;
  CreatePicture(BackBuffer, screenSettings.width, screenSettings.height, screenSettings.depth);
  pictureTable.drawTarget = BackBuffer;
  FillPicture(BackBuffer, 0, 0);
  PresentFrame();
  return true;
}

void PresentFrame() {
  if (!screenSettings.presentEnabled) return;
  uint8_t* frame = BeginDraw();
  const Picture* back = PictureRecord(BackBuffer);
  // With no frame or no back buffer the copy is skipped, but EndDraw still follows BeginDraw.
  if (frame && back && back->pixels) {
    // An odd step counts as the even value below it.
    const intptr_t xStep = intptr_t(screenSettings.display.xStep >> 1) * 2;
    const intptr_t yStep = intptr_t(screenSettings.display.yStep >> 1) * 2;
    const uint16_t* src = back->pixels;
    const size_t rowBytes = size_t(back->width) * 2;
    for (uint32_t y = 0; y < back->height; ++y, src += back->width) {
      // Each row starts from its own offset, so padding is skipped: with a yStep of 1024 and 320
      // pixels, 640 bytes are written and 384 left alone.
      uint8_t* out = frame + intptr_t(y) * yStep;
      // A step of 2 means adjacent pixels, so the row goes in one copy; any other step places them
      // singly.
      if (xStep == 2) {
        std::memcpy(out, src, rowBytes);
        continue;
      }
      for (uint32_t x = 0; x < back->width; ++x, out += xStep) std::memcpy(out, &src[x], 2);
    }
  }
  EndDraw();
}

void StopGraphics() {
  // Cleared first, so that a later PresentFrame returns before it touches the closing display.
  screenSettings.presentEnabled = false;
  SleepMs(CloseDelayMs);
  CloseDisplayAndInput();
  DestroyFontTable();
  ReleaseAllPictures();
  ReleaseDecodeScratch();
}
