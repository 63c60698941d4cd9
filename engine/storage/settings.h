// The engine settings file: window size and screen offsets kept between runs.
// It is read once at start-up, after the game's configuration, and written
// once when the program closes normally; with no file name nothing is read
// or written.
#pragma once

#include <cstdint>

#include "engine/core/platform_services.h"

// The file: "QUOR", the 16-bit values 32 and 2, then eight big-endian 32-bit
// values (window width, window height, reserved, offset x, offset y and the
// three carried values): 40 bytes.
constexpr uint32_t SettingsFileSize = 40;

struct EngineSettings {
  int32_t windowWidth = 640;
  int32_t windowHeight = 480;
  int32_t displayWidth = 640;   // not used
  int32_t displayHeight = 480;  // not used
  int32_t carried1 = -1;        // read and written back, used by nothing else
  int32_t carried2 = -1;
  int32_t carried3 = 22050;
  int32_t offsetX = 100;
  int32_t offsetY = 100;
  int32_t reserved = 0;  // what the file held; always written as 0
  char fileName[MaxPathLength + 1] = {};  // data path; empty: no file
};

extern EngineSettings engineSettings;

// What the file keeps for the display: the window size that stylus positions
// are scaled from, and the screen offsets.
struct WindowPlacement {
  uint16_t windowWidth = 0;
  uint16_t windowHeight = 0;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
};

void ResetEngineSettings();  // the record's defaults, and no file name
// Accepted only when 1 to MaxPathLength characters long; otherwise the name stays.
void SetSettingsFileName(const char* dataPath);
// Reads the file into engineSettings and its window size and offsets into
// placement when the file exists and passes its checks (true); otherwise
// changes nothing and returns false. The display applies what was read.
bool LoadEngineSettings(WindowPlacement& placement);
// Writes the file with the display's current window size and offsets.
void SaveEngineSettings(const WindowPlacement& placement);
