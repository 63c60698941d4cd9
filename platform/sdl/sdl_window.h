// The engine's window on SDL: one window that shows the 240 x 320 frame at an
// integer scale, letterboxed when resized (sdl_present.h), and turns SDL's
// events into the window messages the engine's window procedure handles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/display_frame.h"
#include "platform/desktop/run_options.h"
#include "platform/sdl/sdl_present.h"

// The title the desktop shows on the window, its task bar entry and the
// window switcher. The engine's own window name stays the window's class
// (X11's WM_CLASS, Wayland's application id), which the desktop entry names.
constexpr const char* DesktopTitle = "Vemra";

struct SDL_Window;
union SDL_Event;
class SdlWaveOutput;

class SdlWindow : public FrameWindow {
 public:
  explicit SdlWindow(const RunOptions& options);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void SystemScreenSize(uint16_t& width, uint16_t& height) override;
  bool AnotherCopyRuns(const char* dataRoot) override;
  bool CreateWindow(uint16_t width, uint16_t height, const char* title) override;
  bool OpenDisplay() override;
  const char* DeviceInfo() override { return "SDL desktop window"; }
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
  // Of the draws, PresentedFrames counts those sent to the window: one equal
  // to the frame already there is not.
  // How often the window was painted: every frame sent, and the last frame
  // again whenever the window was uncovered, resized or changed mode.
  uint32_t PaintCount() const { return painted; }
  // The scale the window opened at: the one asked for, or the largest that
  // fits the desktop's usable area.
  int32_t Scale() const { return scale; }
  bool PointerIsTouch() const { return pointerIsTouch; }

 protected:
  bool ShowFrame(const uint16_t* pixels) override;

 private:
  // Shows the last frame again, bars and all.
  void Repaint();
  void NotePointer(bool touch);
  void WriteCapture();
  // A window position as frame coordinates in a window message's parameter.
  int32_t FramePoint(int32_t x, int32_t y) const;

  RunOptions options;
  SdlWaveOutput* waveOutput = nullptr;
  SDL_Window* window = nullptr;
  SdlPresenter presenter;
  bool fullscreen = false;
  bool closePosted = false;
  bool pointerIsTouch = false;
  uint32_t painted = 0;
  int32_t scale = 1;
  std::string capturePath;
};
