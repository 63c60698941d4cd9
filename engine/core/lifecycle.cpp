/*
 * Carries the engine from start-up to exit: EngineMain starts it, loops until engineCore.running
 * is cleared, then releases what is left. The settingsActive flag set during start-up decides
 * whether EngineClose still has work, so a second close does nothing and a failed start-up saves
 * nothing. EngineConstruct has to come first, as it resets the state and starts the clock that
 * RunFrame reads.
 */
#include "engine/core/lifecycle.h"

#include "engine/core/clock.h"
#include "engine/core/game_hooks.h"
#include "engine/core/input.h"
#include "engine/core/memory.h"
#include "engine/core/platform_services.h"
#include "engine/core/random.h"
#include "engine/core/touch.h"
#include "engine/core/window.h"
#include "engine/graphics/display.h"
#include "engine/sound/playback.h"
#include "engine/storage/settings.h"
#include "engine/storage/streams.h"

void EngineConstruct() {
  engineCore = EngineCore();
  ResetPlatformState();
  ResetEngineSettings();
  ClearTouchRegions();
  ResetInput();
  StartClock();
  ResetGraphicsDefaults();
  SeedRandom(1);
  ResetSoundDefaults();
  ClearDataRoot();
}

// Turns a rate into a frame period in milliseconds: 60 gives 950 / 60 = 15, and a rate above 950
// gives 0, which means no wait. The two marker values pass through as they are, and 0 becomes a
// two-second period.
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

bool EngineStart() {
  if (!PreparePlatform()) return false;
  GameConfigure();
  WindowPlacement placement;
  if (LoadEngineSettings(placement)) ApplyWindowPlacement(placement);
  engineCore.settingsActive = 1;
  if (SoundWanted()) OpenSound();
  if (!StartGraphics()) {
    NoteStartFailure("cannot start the graphics");
    return false;
  }
  if (!GameInit()) {
    NoteStartFailure("the game's start-up failed");
    return false;
  }
  return true;
}

void EngineRun() {
  while (engineCore.running) {
    if (!PumpMessage()) RunFrame();
  }
  EngineClose();
}

void RunFrame() {
  if (!engineCore.running) return;
  uint32_t t0 = TicksSinceStart();
  GameFrame();
  ++engineCore.framesRun;
  if (engineCore.framePeriod == FramePeriodNoWait) return;
  if (engineCore.framePeriod == FramePeriodQuitMarker) {
    RequestClose();
    return;
  }
  // The time counts from before GameFrame, so the frame's own work is part of the period and a
  // frame that ran over it is followed by no wait.
  int32_t elapsed = static_cast<int32_t>(TicksSinceStart() - t0);
  while (engineCore.framePeriod > elapsed) {
    Platform().SleepFor(1);
    elapsed = static_cast<int32_t>(TicksSinceStart() - t0);
  }
}

void EngineClose() {
  if (!engineCore.settingsActive) return;
  StopGraphics();
  CloseSound();
  engineCore.settingsActive = 0;
  SaveEngineSettings(CurrentWindowPlacement());
}

void EngineShutdown() {
  StreamCloseAll();
  FreeUnkeptBlocks();
  engineCore.settingsActive = 0;
}

int32_t EngineMain() {
  engineCore.exitCode = 0;
  if (!EngineStart()) {
    // A failed start-up never writes the settings file.
    engineCore.settingsActive = 0;
    EngineShutdown();
    return 1;
  }
  EngineRun();
  EngineShutdown();
  return engineCore.exitCode;
}
