#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/platform_seam.h"
#include "platform/sdl/sdl_wave.h"
#include "platform/sdl/sdl_window.h"

SdlBackend sdlBackend;

bool StartSdlBackend(const RunOptions& options, std::string& error) {
  if (sdlBackend.window) StopSdlBackend();
  // Video first: without a display there is no game to run.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a display: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
  sdlBackend.window = new SdlWindow(options);
  sdlBackend.waveOutput = new SdlWaveOutput();
  sdlBackend.waveOutput->Start();
  sdlBackend.window->SetWaveOutput(sdlBackend.waveOutput);
  if (const char* capture = std::getenv("VEMRA_SDL_CAPTURE"); capture && *capture)
    sdlBackend.window->SetCapturePath(capture);
  InstallPlatformWindow(sdlBackend.window);
  InstallWaveOutput(sdlBackend.waveOutput);
  return true;
}

void KeepSdlWindowAlive() {
  if (sdlBackend.window) sdlBackend.window->KeepAlive();
}

void StopSdlBackend() {
  if (InstalledWindow() == sdlBackend.window) InstallPlatformWindow(nullptr);
  if (InstalledWaveOutput() == sdlBackend.waveOutput) InstallWaveOutput(nullptr);
  delete sdlBackend.window;
  delete sdlBackend.waveOutput;
  sdlBackend = SdlBackend();
  SDL_Quit();
}
