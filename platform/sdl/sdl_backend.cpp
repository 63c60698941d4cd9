#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/platform_seam.h"
#include "engine/core/window.h"
#include "platform/sdl/sdl_wave.h"
#include "platform/sdl/sdl_window.h"

SdlBackend sdlBackend;

bool StartSdlBackend(const RunOptions& options, std::string& error) {
  if (sdlBackend.window) StopSdlBackend();
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  bool driverChosen = chosen && *chosen;
  // Without a window system SDL would fall back to drawing off the screen,
  // and the game would run where no one sees it. Only the drivers that show
  // a window are tried, unless the user names one; Wayland only where a
  // compositor can be reached, so its library prints nothing of its own.
  if (!driverChosen) {
    bool wayland = std::getenv("WAYLAND_DISPLAY") && std::getenv("XDG_RUNTIME_DIR");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? "wayland,x11,KMSDRM" : "x11,KMSDRM");
  }
  // A signal to stop is the program's own (platform/desktop/stop_signals.h),
  // the same for every backend; SDL's handlers would turn it into its quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The name the desktop shows for the program (the sound server's list).
  SDL_SetHint(SDL_HINT_APP_NAME, DesktopTitle);
  // The engine's window name is the window's class (X11's WM_CLASS), which
  // the desktop entry names; SDL takes it from the environment as its video
  // starts. A class the user set stays.
  setenv("SDL_VIDEO_X11_WMCLASS", EngineWindowName, 0);
  // Video first: without a display there is no game to run.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a display: ") + SDL_GetError();
    if (!driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      error = "cannot open a display: no window system (DISPLAY and WAYLAND_DISPLAY are unset); "
              "--headless runs without one";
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
