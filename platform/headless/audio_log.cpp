/*
 * Writes a line per sound start to one global file, and nothing while none is open.
 */
#include "platform/headless/audio_log.h"

#include <cstdio>

#include "engine/core/clock.h"

AudioLog audioLog;

void LogSoundStart(uint32_t slot, uint32_t volumePercent) {
  if (!audioLog.file) return;
  std::fprintf(audioLog.file, "%u %u %u\n", TicksSinceStart(), slot, volumePercent);
  // Flushed line by line, so a killed run keeps its log.
  std::fflush(audioLog.file);
}

bool StartAudioLog(const std::string& path) {
  StopAudioLog();
  audioLog.file = std::fopen(path.c_str(), "w");
  return audioLog.file != nullptr;
}

void StopAudioLog() {
  if (audioLog.file) std::fclose(audioLog.file);
  audioLog.file = nullptr;
}
