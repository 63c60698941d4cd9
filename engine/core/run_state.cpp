#include "engine/core/run_state.h"

#include <cstdio>

EngineCore engineCore;

void SetFrameRate(uint32_t framesPerSecond) {
  uint16_t fps = static_cast<uint16_t>(framesPerSecond);
  if (fps == FramePeriodNoWait || fps == FramePeriodQuitMarker) {
    engineCore.framePeriod = fps;
  } else if (fps == 0) {
    engineCore.framePeriod = 2000;
  } else {
    engineCore.framePeriod = 950 / fps;
  }
}

void NoteStartFailure(const char* what, const char* detail) {
  if (engineCore.startFailure[0] != '\0') return;
  if (detail) {
    std::snprintf(engineCore.startFailure, sizeof engineCore.startFailure, "%s %s", what, detail);
  } else {
    std::snprintf(engineCore.startFailure, sizeof engineCore.startFailure, "%s", what);
  }
}
