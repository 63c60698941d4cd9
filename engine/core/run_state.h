// Whether the engine's loop runs, the frame period that paces it, and why a
// start-up failed. The start-up and the loop themselves are the host's
// (engine/host/host.h); the core only keeps this state and its setters.
#pragma once

#include <cstdint>

constexpr int32_t FramePeriodNoWait = 26214;      // 0x6666: frames back to back
constexpr int32_t FramePeriodQuitMarker = 30583;  // 0x7777: close after this frame

struct EngineCore {
  uint8_t running = 1;  // cleared once, by the close handling
  int32_t framePeriod = 15;
  char startFailure[256] = {};  // what ended a failed start-up, for the runner's message
  char runFailure[256] = {};    // why a run that started must end as a failure
};

extern EngineCore engineCore;

void SetFrameRate(uint32_t framesPerSecond);

// Records why start-up is failing; the first cause noted wins. Nothing is
// shown inside the program: the runner prints it.
void NoteStartFailure(const char* what, const char* detail = nullptr);

// Records that the run, though it started, ends as a failure: the close
// request still does its usual work, and the engine's exit code is then 1.
// The first cause noted wins; the runner prints it.
void NoteRunFailure(const char* what, const char* detail = nullptr);

// Tells the user of a problem the run goes on with (a file it does without):
// the platform shows the line where it has a place for one
// (PlatformServices::ReportProblem). Nothing else changes.
void TellProblem(const char* line);
