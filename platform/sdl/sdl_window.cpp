#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/run_state.h"
#include "engine/core/window.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/stop_signals.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_wave.h"
#include "support/png/png_io.h"

namespace {
// The device the game is made for; the window stands in for its screen.
constexpr uint16_t DeviceScreenWidth = 240;
constexpr uint16_t DeviceScreenHeight = 320;
}  // namespace

SdlWindow::SdlWindow(const RunOptions& runOptions) : options(runOptions), fullscreen(runOptions.fullscreen) {}

SdlWindow::~SdlWindow() { DestroyWindow(); }

void SdlWindow::SystemScreenSize(uint16_t& width, uint16_t& height) {
  // The screen offsets are for a device screen larger than the frame; the
  // window is exactly the frame, whatever the desktop's size.
  width = DeviceScreenWidth;
  height = DeviceScreenHeight;
}

bool SdlWindow::AnotherCopyRuns(const char* dataRoot) { return InstallationLockRefused(dataRoot); }

// The engine's title, its window name, is the window's class (set as SDL's
// video starts); the desktop shows the game's name.
bool SdlWindow::CreateWindow(uint16_t width, uint16_t height, const char*) {
  if (window) return true;
  if (width == 0 || height == 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    NoteStartFailure("cannot open the display:", SDL_GetError());
    return false;
  }
  scale = std::clamp(options.scale, 1, 8);
  // A window larger than the desktop would open partly off the screen: the
  // largest whole scale that fits the usable area (without panels) is taken.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= width && usable.h >= height) {
    int fits = std::min(usable.w / width, usable.h / height);
    if (scale > fits) {
      std::fprintf(stderr, "vemra: --scale %d does not fit the screen's %d x %d; the window opens at scale %d\n",
                   scale, usable.w, usable.h, fits);
      scale = fits;
    }
  }
  uint32_t flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window = SDL_CreateWindow(DesktopTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                            height * scale, flags);
  std::string error = window ? std::string() : SDL_GetError();
  if (window && !StartPresenter(presenter, window, options.renderer, width, height, error)) {
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (!window) {
    NoteStartFailure("cannot create the window:", error.c_str());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The frame stays whole: never smaller than one frame, and scaled by whole
  // numbers only, centred with black bars.
  SDL_SetWindowMinimumSize(window, width, height);
  SetFrame(width, height, DisplayFormat565);
  return true;
}

bool SdlWindow::OpenDisplay() { return window && FrameWindow::OpenDisplay(); }

// A frame equal to the one on the window is not sent again.
bool SdlWindow::ShowFrame(const uint16_t* pixels) {
  if (!PresentToWindow(presenter, pixels)) return false;
  ++painted;
  return true;
}

void SdlWindow::Repaint() {
  if (presenter.changes.shown.empty()) return;
  RepaintWindow(presenter);
  ++painted;
}

void SdlWindow::KeepAlive() {
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PumpEvents();
  Repaint();
}

void SdlWindow::WriteCapture() {
  std::vector<uint32_t> captured;
  uint32_t captureWidth = 0, captureHeight = 0;
  if (capturePath.empty() || !ReadPresentedArea(presenter, captured, captureWidth, captureHeight)) return;
  RgbaImage image(captureWidth, captureHeight);
  for (uint32_t y = 0; y < captureHeight; ++y) {
    for (uint32_t x = 0; x < captureWidth; ++x) {
      uint32_t argb = captured[static_cast<size_t>(y) * captureWidth + x];
      uint8_t* p = image.At(x, y);
      p[0] = static_cast<uint8_t>(argb >> 16);
      p[1] = static_cast<uint8_t>(argb >> 8);
      p[2] = static_cast<uint8_t>(argb);
      p[3] = 255;
    }
  }
  std::string error;
  if (!WritePngRgb(capturePath, image, error)) SDL_Log("vemra: %s", error.c_str());
}

void SdlWindow::DestroyWindow() {
  if (!window) return;
  CloseDisplay();
  WriteCapture();
  StopPresenter(presenter);
  SDL_DestroyWindow(window);
  window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::PollNativeEvents() {
  if (waveOutput) waveOutput->PostFinished();
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) TranslateEvent(event);
  }
  // A signal to stop closes the program as the close button does.
  if (!closePosted && (StopSignalled() || (options.quitAfterMs >= 0 &&
                                           TicksSinceStart() >= static_cast<uint32_t>(options.quitAfterMs))))
    closePosted = PostWindowMessage(MessageClose);
}

int32_t SdlWindow::FramePoint(int32_t x, int32_t y) const {
  int32_t frameX = 0, frameY = 0;
  WindowToFrame(CurrentLayout(presenter), x, y, frameX, frameY);
  return PointParam(frameX, frameY);
}

void SdlWindow::NotePointer(bool touch) {
  if (touch == pointerIsTouch) return;
  pointerIsTouch = touch;
  // A touch cannot hover: the game then shows its choices whole.
  PostWindowMessage(MessagePointerKind, touch ? 1 : 0);
  // The engine answers the set-cursor message with ApplyCursor.
  PostWindowMessage(MessageSetCursor);
}

void SdlWindow::ApplyCursor(bool hidden) {
  if (!window) return;
  // The device has no pointer, so the game hides it; a desktop mouse has no
  // other mark on the screen, so only a touch hides it.
  SDL_ShowCursor(hidden && pointerIsTouch ? SDL_DISABLE : SDL_ENABLE);
}

void SdlWindow::ToggleFullscreen() {
  if (!window) return;
  fullscreen = !fullscreen;
  SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Without a window manager no exposure follows a mode change, and what the
  // old mode left on the screen would stay: the whole window is painted anew.
  Repaint();
}

void SdlWindow::TranslateEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      if (!closePosted) closePosted = PostWindowMessage(MessageClose);
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          if (!closePosted) closePosted = PostWindowMessage(MessageClose);
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          PostWindowMessage(MessageFocusLost);
          return;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          PostWindowMessage(MessageShowWindow, 0);
          return;
        case SDL_WINDOWEVENT_ENTER:
          PostWindowMessage(MessageSetCursor);
          return;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // A window that is uncovered, shown or has the focus shows: its
          // frames run again (whichever of these the desktop sends on the
          // way back from a minimised window).
          PostWindowMessage(MessageShowWindow, 1);
          // Show the last frame again at once rather than wait for the next,
          // which may equal it and so not be sent.
          Repaint();
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Repaint();
          return;
        default:
          return;
      }
    case SDL_KEYDOWN: {
      int32_t key = event.key.keysym.sym;
      if (key == SDLK_F11) {
        if (!event.key.repeat) ToggleFullscreen();
        return;
      }
      // Key repeat sends further key-down messages, as the device does. Each
      // says which modifier keys are held; the game makes its chords of them.
      const int32_t modifiers = KeyModifiersForSdl(event.key.keysym.mod);
      if (uint32_t code = VirtualKeyForSdlKey(key)) PostWindowMessage(MessageKeyDown, code, modifiers);
      if (uint32_t character = CharacterForSdlKey(key)) PostWindowMessage(MessageChar, character, 0);
      return;
    }
    case SDL_KEYUP: {
      int32_t key = event.key.keysym.sym;
      if (key == SDLK_F11) return;
      const int32_t modifiers = KeyModifiersForSdl(event.key.keysym.mod);
      if (uint32_t code = VirtualKeyForSdlKey(key)) PostWindowMessage(MessageKeyUp, code, modifiers);
      return;
    }
    case SDL_TEXTINPUT: {
      uint8_t codes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
      size_t count = CharacterCodes(event.text.text, codes, sizeof codes);
      for (size_t i = 0; i < count; ++i) PostWindowMessage(MessageChar, codes[i], 0);
      return;
    }
    // Touch reaches here as SDL's mouse events made from it; the left button
    // and a touch are the stylus. Window positions become frame pixels
    // through the frame's layout (outside the frame they run past its edges,
    // and the engine clamps them).
    case SDL_MOUSEMOTION:
      NotePointer(event.motion.which == SDL_TOUCH_MOUSEID);
      PostWindowMessage(MessageMouseMove, (event.motion.state & SDL_BUTTON_LMASK) ? 1 : 0,
                        FramePoint(event.motion.x, event.motion.y));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return;
      NotePointer(event.button.which == SDL_TOUCH_MOUSEID);
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      PostWindowMessage(down ? MessageButtonDown : MessageButtonUp, down ? 1 : 0,
                        FramePoint(event.button.x, event.button.y));
      return;
    }
    default:
      return;
  }
}
