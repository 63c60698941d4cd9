// The engine's window on SDL: one window that shows the 240 x 320 frame at an
// integer scale, letterboxed when resized, and turns SDL's events into the
// window messages the engine's window procedure handles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/platform_seam.h"
#include "platform/desktop/run_options.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
class SdlWaveOutput;

class SdlWindow : public PlatformWindow {
 public:
  explicit SdlWindow(const RunOptions& options);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void SystemScreenSize(uint16_t& width, uint16_t& height) override;
  bool AnotherCopyRuns(const char* dataRoot) override;
  bool CreateWindow(uint16_t width, uint16_t height, const char* title) override;
  bool OpenDisplay() override;
  bool GetDisplayProperties(DisplayProperties& properties) override;
  const char* DeviceInfo() override { return "SDL desktop window"; }
  uint8_t* BeginDraw() override;
  void EndDraw() override;
  void CloseDisplay() override;
  void DestroyWindow() override;
  void PollNativeEvents() override;
  void ApplyCursor(bool hidden) override;

  // The output whose finished sounds each poll reports; may be null.
  void SetWaveOutput(SdlWaveOutput* output) { waveOutput = output; }
  // Turns one SDL event into window messages.
  void TranslateEvent(const SDL_Event& event);
  void ToggleFullscreen();
  // While the engine waits between frames: answers the desktop (its events
  // stay queued for the next poll) and shows the last frame again.
  void KeepAlive();

  // A PNG of the window's frame area as last presented is written here when
  // the window is destroyed (empty: none).
  void SetCapturePath(const std::string& path) { capturePath = path; }

  SDL_Window* Window() const { return window; }
  uint32_t PresentedFrames() const { return presented; }
  bool PointerIsTouch() const { return pointerIsTouch; }

 private:
  void Present();
  void Capture();
  void NotePointer(bool touch);
  void WriteCapture();

  RunOptions options;
  SdlWaveOutput* waveOutput = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  uint16_t frameWidth = 0, frameHeight = 0;
  std::vector<uint16_t> frame;  // RGB565, rows top to bottom
  bool drawing = false;
  bool fullscreen = false;
  bool closePosted = false;
  bool pointerIsTouch = false;
  uint32_t presented = 0;
  std::string capturePath;
  uint32_t captureWidth = 0, captureHeight = 0;
  std::vector<uint32_t> captured;  // ARGB8888
};
