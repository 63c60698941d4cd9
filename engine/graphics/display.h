// Display set-up and presentation of the back buffer.
#pragma once

#include <cstdint>

#include "engine/graphics/screen_settings.h"
#include "engine/storage/settings.h"

// Orientation codes of SetScreenMode (the code plays no part in drawing).
enum : uint8_t {
  OrientationKeep = 0,
  OrientationToggle = 4,  // 2 becomes 1, anything else 2
};

void ResetGraphicsDefaults();  // construction: screen defaults, no tables
// Configures the screen. Before the display exists it only records the
// settings; once it exists, another size or depth is refused (false).
bool SetScreenMode(uint16_t width, uint16_t height, uint8_t bits, uint8_t orientation);
// The window size and offsets kept in the engine settings file: applied from
// what the file held, and taken for writing it back.
void ApplyWindowPlacement(const WindowPlacement& placement);
WindowPlacement CurrentWindowPlacement();
// The picture and font tables, the window, display and buttons, then InitDisplay.
bool StartGraphics();
// The pixel layout, the back buffer (cleared) and a first, black frame.
bool InitDisplay();
// Copies the back buffer to the device frame with the frame's x and y steps.
void PresentFrame();
void StopGraphics();
