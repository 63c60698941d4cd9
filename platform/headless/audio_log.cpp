#include "platform/headless/audio_log.h"

#include <cstdio>

#include "engine/core/clock.h"
#include "engine/sound/playback.h"

AudioLog audioLog;

namespace {
void LogSoundStart(uint32_t slot, uint32_t volumePercent) {
  if (!audioLog.file) return;
  std::fprintf(audioLog.file, "%u %u %u\n", TicksSinceStart(), slot, volumePercent);
  std::fflush(audioLog.file);
}
}  // namespace

bool StartAudioLog(const std::string& path) {
  StopAudioLog();
  audioLog.file = std::fopen(path.c_str(), "w");
  if (!audioLog.file) return false;
  SetSoundStartHook(LogSoundStart);
  return true;
}

void StopAudioLog() {
  SetSoundStartHook(nullptr);
  if (audioLog.file) std::fclose(audioLog.file);
  audioLog.file = nullptr;
}
