/*
 * Keeps the loop's frame period and the first cause noted for each kind of failure.
 */
#include "engine/core/run_state.h"

#include <cstdio>

#include "engine/core/platform_services.h"

EngineCore engineCore;

// The two marker values are stored as they are; other rates become a period by integer division:
// 60 gives 950 / 60 = 15, and 0 gives 2000.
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

namespace {
void NoteFirst(char (&text)[256], const char* what, const char* detail, const char* between) {
  // An empty text means nothing is noted yet; longer causes are cut to 255 characters.
  if (text[0] != '\0') return;
  if (detail) {
    std::snprintf(text, sizeof text, "%s%s%s", what, between, detail);
  } else {
    std::snprintf(text, sizeof text, "%s", what);
  }
}
}  // namespace

void NoteStartFailure(const char* what, const char* detail) { NoteFirst(engineCore.startFailure, what, detail, " "); }

void NoteRunFailure(const char* what, const char* detail) { NoteFirst(engineCore.runFailure, what, detail, ": "); }

void TellProblem(const char* line) {
  if (line && *line) Platform().ReportProblem(line);
}
