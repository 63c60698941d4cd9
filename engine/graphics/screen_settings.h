// The engine's screen settings: the configured screen, the window size from
// which stylus positions are scaled, and the screen offsets.
#pragma once

#include <cstdint>

#include "engine/core/platform_seam.h"

struct ScreenSettings {
  uint16_t width = 320;
  uint16_t height = 240;
  uint8_t depth = 8;
  uint8_t bytesPerPixel = 1;
  uint16_t windowWidth = 320;
  uint16_t windowHeight = 240;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  uint8_t orientation = 1;
  bool displayInitialised = false;
  bool presentEnabled = false;
  // The device frame as the platform described it at display initialisation;
  // either step may be negative (a frame turned or mirrored against ours).
  DisplayProperties display;
};

extern ScreenSettings screenSettings;
