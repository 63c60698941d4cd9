// Start-up in a fixed order, the main loop that puts window messages before
// frames, frame pacing, and the two-stage shutdown.
#pragma once

#include <cstdint>

constexpr int32_t FramePeriodNoWait = 26214;    // 0x6666: frames back to back
constexpr int32_t FramePeriodQuitMarker = 30583;  // 0x7777: close after this frame

struct EngineCore {
  uint8_t running = 1;
  int32_t framePeriod = 15;
  uint8_t settingsActive = 0;
  int32_t exitCode = 0;
  uint32_t framesRun = 0;       // frames run since start-up (for the runners)
  char startFailure[256] = {};  // what ended a failed start-up, for the runner's message
};

extern EngineCore engineCore;

// Static construction of every module, in the engine's order; the runner calls
// it once the backend's services are installed (the clock starts here).
void EngineConstruct();

void SetFrameRate(uint32_t framesPerSecond);
bool EngineStart();
void EngineRun();
void RunFrame();
void EngineClose();
void EngineShutdown();

// The entry point: start-up, the loop, shutdown. A failed start-up returns 1
// (its cause in engineCore.startFailure); otherwise exitCode.
int32_t EngineMain();

// Records why start-up is failing; the first cause noted wins. Nothing is
// shown inside the program: the runner prints it.
void NoteStartFailure(const char* what, const char* detail = nullptr);
