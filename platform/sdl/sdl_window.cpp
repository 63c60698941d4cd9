#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/run_state.h"
#include "engine/core/window.h"
#include "platform/desktop/desktop_services.h"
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

bool SdlWindow::AnotherCopyRuns(const char* dataRoot) { return !AcquireInstallationLock(dataRoot); }

bool SdlWindow::CreateWindow(uint16_t width, uint16_t height, const char* title) {
  if (window) return true;
  if (width == 0 || height == 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    NoteStartFailure("cannot open the display:", SDL_GetError());
    return false;
  }
  int scale = std::clamp(options.scale, 1, 8);
  // Whole pixels: every frame pixel becomes a scale x scale square.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  uint32_t flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                            height * scale, flags);
  if (window) {
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    NoteStartFailure("cannot create the window:", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The frame stays whole: never smaller than one frame, and scaled by whole
  // numbers only, centred with black bars. The logical size also turns the
  // mouse positions SDL reports into frame coordinates.
  SDL_SetWindowMinimumSize(window, width, height);
  SDL_RenderSetLogicalSize(renderer, width, height);
  SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
  frameWidth = width;
  frameHeight = height;
  return true;
}

bool SdlWindow::OpenDisplay() {
  if (!renderer) return false;
  if (texture) return true;
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, frameWidth,
                              frameHeight);
  if (!texture) {
    NoteStartFailure("cannot open the display:", SDL_GetError());
    return false;
  }
  frame.assign(static_cast<size_t>(frameWidth) * frameHeight, 0);
  return true;
}

bool SdlWindow::GetDisplayProperties(DisplayProperties& properties) {
  if (frameWidth == 0) return false;
  properties.width = frameWidth;
  properties.height = frameHeight;
  properties.xStep = 2;
  properties.yStep = 2 * frameWidth;
  properties.bitsPerPixel = 16;
  properties.formatFlags = DisplayFormat565;
  return true;
}

uint8_t* SdlWindow::BeginDraw() {
  if (!texture) return nullptr;
  drawing = true;
  return reinterpret_cast<uint8_t*>(frame.data());
}

void SdlWindow::EndDraw() {
  // The engine also ends a draw it never began (a focus loss); only a begun
  // draw is shown.
  if (!drawing) return;
  drawing = false;
  if (!texture) return;
  SDL_UpdateTexture(texture, nullptr, frame.data(), frameWidth * 2);
  Present();
  ++presented;
}

void SdlWindow::Present() {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  if (!capturePath.empty()) Capture();
  SDL_RenderPresent(renderer);
}

void SdlWindow::KeepAlive() {
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PumpEvents();
  if (texture && presented > 0) Present();
}

void SdlWindow::Capture() {
  // The frame's area of the window, in window pixels (the frame times the
  // scale), read before the present while it is still defined.
  float scaleX = 1, scaleY = 1;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer, &viewport);
  auto width = static_cast<uint32_t>(viewport.w * scaleX + 0.5f);
  auto height = static_cast<uint32_t>(viewport.h * scaleY + 0.5f);
  if (width == 0 || height == 0) return;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                           static_cast<int>(width * 4)) != 0)
    return;
  captured.swap(pixels);
  captureWidth = width;
  captureHeight = height;
}

void SdlWindow::WriteCapture() {
  if (capturePath.empty() || captured.empty()) return;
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
  captured.clear();
}

void SdlWindow::CloseDisplay() {
  drawing = false;
  if (texture) SDL_DestroyTexture(texture);
  texture = nullptr;
}

void SdlWindow::DestroyWindow() {
  if (!window) return;
  CloseDisplay();
  WriteCapture();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  renderer = nullptr;
  window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::PollNativeEvents() {
  if (waveOutput) waveOutput->PostFinished();
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) TranslateEvent(event);
  }
  if (!closePosted && options.quitAfterMs >= 0 &&
      TicksSinceStart() >= static_cast<uint32_t>(options.quitAfterMs))
    closePosted = PostWindowMessage(MessageClose);
}

void SdlWindow::NotePointer(bool touch) {
  if (touch == pointerIsTouch) return;
  pointerIsTouch = touch;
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
        case SDL_WINDOWEVENT_ENTER:
          PostWindowMessage(MessageSetCursor);
          return;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Show the last frame again at once rather than wait for the next.
          if (texture && presented) Present();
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
      // Key repeat sends further key-down messages, as the device does.
      if (uint32_t code = VirtualKeyForSdlKey(key)) PostWindowMessage(MessageKeyDown, code, 0);
      if (uint32_t character = CharacterForSdlKey(key)) PostWindowMessage(MessageChar, character, 0);
      return;
    }
    case SDL_KEYUP: {
      int32_t key = event.key.keysym.sym;
      if (key == SDLK_F11) return;
      if (uint32_t code = VirtualKeyForSdlKey(key)) PostWindowMessage(MessageKeyUp, code, 0);
      return;
    }
    case SDL_TEXTINPUT: {
      uint8_t codes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
      size_t count = CharacterCodes(event.text.text, codes, sizeof codes);
      for (size_t i = 0; i < count; ++i) PostWindowMessage(MessageChar, codes[i], 0);
      return;
    }
    // Touch reaches here as SDL's mouse events made from it; the left button
    // and a touch are the stylus. The renderer's logical size has already
    // turned the positions into frame pixels (outside the frame they run past
    // its edges, and the engine clamps them).
    case SDL_MOUSEMOTION:
      NotePointer(event.motion.which == SDL_TOUCH_MOUSEID);
      PostWindowMessage(MessageMouseMove, (event.motion.state & SDL_BUTTON_LMASK) ? 1 : 0,
                        PointParam(event.motion.x, event.motion.y));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return;
      NotePointer(event.button.which == SDL_TOUCH_MOUSEID);
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      PostWindowMessage(down ? MessageButtonDown : MessageButtonUp, down ? 1 : 0,
                        PointParam(event.button.x, event.button.y));
      return;
    }
    default:
      return;
  }
}
