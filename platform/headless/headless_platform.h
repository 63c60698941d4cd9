// The headless backend: the desktop's files on a virtual clock, a window whose
// display is a frame in memory, and scripted input. A run is deterministic
// and takes no wall time: the clock moves only when the engine sleeps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/display_frame.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/run_options.h"
#include "platform/script/script_player.h"

class HeadlessPlatformServices : public DesktopPlatformServices {
 public:
  explicit HeadlessPlatformServices(const RunOptions& options) : DesktopPlatformServices(options) {}
  uint32_t TickCount() override { return virtualClock; }
  void SleepFor(uint32_t milliseconds) override { virtualClock += milliseconds; }

  uint32_t virtualClock = 0;
};

class HeadlessWindow : public FrameWindow {
 public:
  HeadlessWindow(const RunOptions& options, std::vector<ScriptStep> steps);

  void SystemScreenSize(uint16_t& width, uint16_t& height) override;
  bool AnotherCopyRuns(const char* dataRoot) override;
  bool CreateWindow(uint16_t width, uint16_t height, const char* title) override;
  void DestroyWindow() override { windowOpen = false; }
  void PollNativeEvents() override;

  // Called at every poll before the script advances (the wave output reports
  // the sounds that ended on the virtual clock there).
  void SetPollHook(std::function<void()> hook) { pollHook = std::move(hook); }
  // What the script's "state FILE" writes: the running program's description
  // of its state (the backend knows nothing of it).
  void SetStateHook(std::function<std::string()> hook) { stateHook = std::move(hook); }

  // Errors met while running the script (a shot that could not be written).
  const std::vector<std::string>& Errors() const { return script.Errors(); }

  static constexpr uint16_t Width = 240;
  static constexpr uint16_t Height = 320;

 protected:
  // Every frame drawn counts as presented: the frame is the display.
  bool ShowFrame(const uint16_t*) override { return true; }

 private:
  bool WriteShot(const std::string& path, std::string& error) const;
  bool WriteState(const std::string& path, std::string& error) const;

  RunOptions options;
  ScriptPlayer script;
  bool closePosted = false;
  bool windowOpen = false;
  std::function<void()> pollHook;
  std::function<std::string()> stateHook;
};
