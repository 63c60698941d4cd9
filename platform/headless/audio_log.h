// The headless run's record of the sounds it played: one line per sound
// started, "engine-time-ms slot volume-percent".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct AudioLog {
  std::FILE* file = nullptr;
};

extern AudioLog audioLog;

// Opens (truncates) the file; false when it cannot be written.
bool StartAudioLog(const std::string& path);
void StopAudioLog();
// Writes the line of a sound started while the file is open. The program
// installs it as the sound's start hook (SetSoundStartHook).
void LogSoundStart(uint32_t slot, uint32_t volumePercent);
