// The engine's host: start-up in a fixed order, the main loop that puts
// window messages before frames, frame pacing, and the two-stage shutdown.
// It is the one module that uses every other engine module; the game is
// handed to it by the program, and the engine calls the game only through
// what it was handed.
#pragma once

#include <cstdint>

// The functions a game supplies: the three every game has, and two a game
// may leave out. The last two run between frames, only after init succeeded.
struct GameFunctions {
  void (*configure)() = nullptr;  // only calls the engine's configuration setters
  bool (*init)() = nullptr;       // loads the game's data; false fails the start-up
  void (*frame)() = nullptr;      // one whole frame, presented at its end
  // The player left the window: it lost the focus, or (hidden set) it was
  // hidden or minimised, and no frame runs until it shows again.
  void (*away)(bool hidden) = nullptr;
  // The program ends (the close request, from whatever asked for it): once,
  // before the graphics and the sound close.
  void (*close)() = nullptr;
};

struct EngineHost {
  GameFunctions game;
  // Set once the settings file was read (or found absent); closing writes
  // the settings file only while it is set, and never after a failed start.
  uint8_t saveSettingsOnClose = 0;
  uint8_t soundStarted = 0;     // the sound output was opened; closing closes it
  uint8_t graphicsStarted = 0;  // picture table, window and display are up; closing stops them
  uint8_t gameStarted = 0;      // the game's init succeeded; closing tells the game, once
  int32_t exitCode = 0;
};

extern EngineHost engineHost;

// Static construction of every module, in the engine's order; the runner calls
// it once the backend's services are installed (the clock starts here).
void EngineConstruct();

bool EngineStart(const GameFunctions& game);
void EngineRun();
// One pass of the loop: every waiting message, then one frame. With paced
// set the frame waits out its period, as EngineRun's frames do; without, the
// caller schedules the next pass (a browser runs one pass per animation
// frame once the period has passed). Once the loop has ended the close work
// runs and the result is false.
bool EngineLoopPass(bool paced);
void RunFrame();
// The frame without the wait for its period. False when no wait follows:
// the engine does not run, or the frame period is one of the two markers.
// While the window is hidden no frame runs, and the wait still follows.
bool RunFrameUnpaced();
void EngineClose();
void EngineShutdown();

// Start-up for a program that runs the loop itself, pass by pass: after a
// failed start-up the shutdown has already run, the settings file untouched,
// and the result is false.
bool EngineBegin(const GameFunctions& game);

// The entry point: start-up, the loop, shutdown. A failed start-up returns 1
// (its cause in engineCore.startFailure), and so does a run noted as failed
// (engineCore.runFailure); otherwise exitCode.
int32_t EngineMain(const GameFunctions& game);
