#include "engine/host/host.h"

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/memory.h"
#include "engine/core/platform_services.h"
#include "engine/core/random.h"
#include "engine/core/run_state.h"
#include "engine/core/touch.h"
#include "engine/core/window.h"
#include "engine/graphics/display.h"
#include "engine/sound/playback.h"
#include "engine/storage/settings.h"
#include "engine/storage/streams.h"

EngineHost engineHost;

namespace {
// The player left the window; the game hears of it once it has started.
void EngineAway(bool hidden) {
  if (engineHost.gameStarted && engineHost.game.away) engineHost.game.away(hidden);
}
}  // namespace

void EngineConstruct() {
  engineCore = EngineCore();
  engineHost = EngineHost();
  ResetPlatformState();
  SetCloseHandler(EngineClose);
  SetAwayHandler(EngineAway);
  ResetEngineSettings();
  ClearTouchRegions();
  ResetInput();
  StartClock();
  ResetGraphicsDefaults();
  SeedRandom(1);
  ResetSoundDefaults();
  ClearDataRoot();
}

bool EngineStart(const GameFunctions& game) {
  engineHost.game = game;
  if (!PreparePlatform()) return false;
  if (!FindDataRoot()) {
    NoteStartFailure("no installation folder holds data/data.bin");
    return false;
  }
  if (game.configure) game.configure();
  WindowPlacement placement;
  if (LoadEngineSettings(placement)) ApplyWindowPlacement(placement);
  engineHost.saveSettingsOnClose = 1;
  if (SoundWanted()) {
    OpenSound();
    engineHost.soundStarted = 1;
  }
  if (!StartGraphics()) {
    NoteStartFailure("cannot start the graphics");
    return false;
  }
  engineHost.graphicsStarted = 1;
  if (game.init && !game.init()) {
    NoteStartFailure("the game's start-up failed");
    return false;
  }
  engineHost.gameStarted = 1;
  return true;
}

void EngineRun() {
  while (EngineLoopPass(true)) {
  }
}

bool EngineLoopPass(bool paced) {
  // Messages always go before frames: a frame runs only once none waits.
  while (PumpMessage()) {
  }
  if (paced) {
    RunFrame();
  } else {
    RunFrameUnpaced();
  }
  if (engineCore.running) return true;
  EngineClose();
  return false;
}

bool RunFrameUnpaced() {
  if (!engineCore.running) return false;
  // Nothing of a hidden window shows: no frame is drawn until it is back,
  // and the loop waits a period between its looks at the messages. (The
  // two markers run their frames whatever the window does.)
  const bool marker = engineCore.framePeriod == FramePeriodNoWait || engineCore.framePeriod == FramePeriodQuitMarker;
  if (platformState.windowHidden && !marker) return true;
  if (engineHost.game.frame) engineHost.game.frame();
  if (engineCore.framePeriod == FramePeriodNoWait) return false;
  if (engineCore.framePeriod == FramePeriodQuitMarker) {
    RequestClose();
    return false;
  }
  return true;
}

void RunFrame() {
  uint32_t t0 = TicksSinceStart();
  if (!RunFrameUnpaced()) return;
  // One sleep for the whole rest of the period, not a wake-up every
  // millisecond: the check after it only catches a sleep the system cut short.
  int32_t elapsed = static_cast<int32_t>(TicksSinceStart() - t0);
  while (engineCore.framePeriod > elapsed) {
    Platform().SleepFor(static_cast<uint32_t>(engineCore.framePeriod - elapsed));
    elapsed = static_cast<int32_t>(TicksSinceStart() - t0);
  }
}

void EngineClose() {
  // The game's own close work first, while everything it may use is open.
  if (engineHost.gameStarted) {
    engineHost.gameStarted = 0;
    if (engineHost.game.close) engineHost.game.close();
  }
  if (engineHost.graphicsStarted) StopGraphics();
  if (engineHost.soundStarted) CloseSound();
  engineHost.graphicsStarted = engineHost.soundStarted = 0;
  if (!engineHost.saveSettingsOnClose) return;
  engineHost.saveSettingsOnClose = 0;
  SaveEngineSettings(CurrentWindowPlacement());
}

void EngineShutdown() {
  StreamCloseAll();
  FreeUnkeptBlocks();
  engineHost.saveSettingsOnClose = 0;
}

bool EngineBegin(const GameFunctions& game) {
  engineHost.exitCode = 0;
  if (EngineStart(game)) return true;
  // A failed start-up never writes the settings file, but what it started
  // (the sound, the graphics) is stopped again.
  engineHost.saveSettingsOnClose = 0;
  EngineClose();
  EngineShutdown();
  return false;
}

int32_t EngineMain(const GameFunctions& game) {
  if (!EngineBegin(game)) return 1;
  EngineRun();
  EngineShutdown();
  return engineCore.runFailure[0] ? 1 : engineHost.exitCode;
}
