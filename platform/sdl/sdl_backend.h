// The desktop backend: an SDL window and SDL audio behind the platform seam.
#pragma once

#include <string>

#include "platform/desktop/run_options.h"

class SdlWindow;
class SdlWaveOutput;

struct SdlBackend {
  SdlWindow* window = nullptr;
  SdlWaveOutput* waveOutput = nullptr;
};

extern SdlBackend sdlBackend;

// Starts SDL, makes the window and the wave output and installs them. False,
// with a one-line reason in error, when there is no display. No audio device
// is no failure: the game then runs silently. With VEMRA_SDL_CAPTURE=FILE in
// the environment the window writes the last frame it presented to FILE (a
// PNG) when it closes.
bool StartSdlBackend(const RunOptions& options, std::string& error);
// Answers the desktop and shows the last frame again while the engine waits
// (the desktop services' sleep hook).
void KeepSdlWindowAlive();
// Removes and destroys what StartSdlBackend installed, and stops SDL.
void StopSdlBackend();
