// The headless run's record of the sounds it played: one line per sound
// started, "engine-time-ms slot volume-percent".
#pragma once

#include <cstdio>
#include <string>

struct AudioLog {
  std::FILE* file = nullptr;
};

extern AudioLog audioLog;

// Opens (truncates) the file and installs the sound start hook; false when
// the file cannot be written.
bool StartAudioLog(const std::string& path);
// Removes the hook and closes the file.
void StopAudioLog();
