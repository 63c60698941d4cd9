// Display set-up and presentation of the back buffer.
#pragma once

#include <cstdint>

#include "engine/graphics/screen_settings.h"

// (The module's owner completes this header.)
void ResetGraphicsDefaults();  // construction: screen defaults, no tables
bool SetScreenMode(uint16_t width, uint16_t height, uint8_t bits, uint8_t orientation);
bool StartGraphics();
bool InitDisplay();
void PresentFrame();
void StopGraphics();
