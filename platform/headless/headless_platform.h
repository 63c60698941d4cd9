// The headless backend: the desktop's files on a virtual clock, a window whose
// display is a frame in memory, and scripted input. A run is deterministic
// and takes no wall time: the clock moves only when the engine sleeps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/platform_seam.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/run_options.h"

class HeadlessPlatformServices : public DesktopPlatformServices {
 public:
  explicit HeadlessPlatformServices(const RunOptions& options) : DesktopPlatformServices(options) {}
  uint32_t TickCount() override { return virtualClock; }
  void SleepFor(uint32_t milliseconds) override { virtualClock += milliseconds; }

  uint32_t virtualClock = 0;
};

// One step of a script, as parsed.
struct ScriptStep {
  enum Kind { Post, Wait, Shot, Close, Move, Down, Up, State };
  Kind kind = Post;
  uint32_t message = 0;
  uint32_t wParam = 0;
  int32_t x = 0, y = 0;  // Move
  uint32_t milliseconds = 0;
  std::string file;      // Shot, State
  int line = 0;
};

// Parses script text. False with "line N: reason" in error at the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

class HeadlessWindow : public PlatformWindow {
 public:
  HeadlessWindow(const RunOptions& options, std::vector<ScriptStep> steps);

  void SystemScreenSize(uint16_t& width, uint16_t& height) override;
  bool AnotherCopyRuns(const char* dataRoot) override;
  bool CreateWindow(uint16_t width, uint16_t height, const char* title) override;
  bool OpenDisplay() override;
  bool GetDisplayProperties(DisplayProperties& properties) override;
  uint8_t* BeginDraw() override;
  void EndDraw() override;
  void CloseDisplay() override { displayOpen = false; }
  void DestroyWindow() override { windowOpen = false; }
  void PollNativeEvents() override;

  // Called at every poll before the script advances (the wave output reports
  // the sounds that ended on the virtual clock there).
  void SetPollHook(std::function<void()> hook) { pollHook = std::move(hook); }
  // What the script's "state FILE" writes: the running program's description
  // of its state (the backend knows nothing of it).
  void SetStateHook(std::function<std::string()> hook) { stateHook = std::move(hook); }

  // The frame as last presented, and how many frames were presented.
  const std::vector<uint16_t>& Frame() const { return frame; }
  uint32_t PresentedFrames() const { return presented; }
  // Errors met while running the script (a shot that could not be written).
  const std::vector<std::string>& Errors() const { return errors; }

  static constexpr uint16_t Width = 240;
  static constexpr uint16_t Height = 320;

 private:
  bool WriteShot(const std::string& path, std::string& error) const;
  bool WriteState(const std::string& path, std::string& error) const;

  RunOptions options;
  std::vector<ScriptStep> steps;
  size_t nextStep = 0;
  bool waiting = false;
  uint32_t waitUntil = 0;
  bool closePosted = false;
  int32_t stylusX = 0, stylusY = 0;
  bool windowOpen = false, displayOpen = false, drawing = false;
  std::vector<uint16_t> frame;
  uint32_t presented = 0;
  std::vector<std::string> errors;
  std::function<void()> pollHook;
  std::function<std::string()> stateHook;
};
