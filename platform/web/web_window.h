// The engine's window in a browser page: the 240 x 320 frame drawn to the
// page's canvas, scaled to fit the page, and the page's touch, mouse and key
// events turned into the window messages the engine's window procedure
// handles. A scripted run plays its script instead and takes no input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/display_frame.h"
#include "platform/script/script_player.h"

class WebWaveOutput;

class WebWindow : public FrameWindow {
 public:
  // A scripted run plays steps and does not listen to the page's own input:
  // the run is the script's alone. Its shots keep the canvas's pixels in the
  // page (Module.vemraShots, by the shot's name), its states the program's
  // description of its state (Module.vemraStates). With quitAfterMs 0 or more
  // the window asks to close once that much engine time has passed.
  WebWindow(bool scripted, std::vector<ScriptStep> steps, int32_t quitAfterMs = -1);
  ~WebWindow() override;
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  void SystemScreenSize(uint16_t& width, uint16_t& height) override;
  bool CreateWindow(uint16_t width, uint16_t height, const char* title) override;
  bool OpenDisplay() override;
  const char* DeviceInfo() override { return "browser page"; }
  void DestroyWindow() override;
  void PollNativeEvents() override;

  // The output whose finished sounds each poll reports; may be null.
  void SetWaveOutput(WebWaveOutput* output) { waveOutput = output; }
  // What a script's "state NAME" keeps: the running program's description of
  // its state (the backend knows nothing of it).
  void SetStateHook(const char* (*hook)()) { stateHook = hook; }
  // Whether the running program takes a key with these modifier keys held
  // for itself (a chord of its own such as Ctrl+Z, or F5 in a game): the
  // page then keeps it from the browser. Without a hook every key keeps the
  // browser's default.
  void SetChordHook(bool (*hook)(uint32_t code, uint8_t modifiers)) { chordHook = hook; }
  bool TakesChord(uint32_t code, uint8_t modifiers) const { return chordHook && chordHook(code, modifiers); }
  // Told after the page was hidden or shows again (its message posted): the
  // program stops its frames while the page is hidden, and the game keeps
  // what it must at once, as the browser may end the page without a word.
  void SetVisibilityHook(void (*hook)(bool visible)) { visibilityHook = hook; }
  const ScriptPlayer* Script() const { return script.get(); }

  // The page's events, from the browser's callbacks.
  void FitToPage();
  void Pointer(uint32_t message, double clientX, double clientY, bool pressed);
  // The first touch alone is the stylus, until it ends.
  void TouchStarted(int32_t id, double clientX, double clientY);
  void TouchMoved(int32_t id, double clientX, double clientY);
  void TouchEnded(int32_t id, double clientX, double clientY);
  // The page was hidden (put away, its tab left, the browser's window
  // minimised, the page going) or shows again.
  void PageVisibility(bool visible);

 protected:
  // A frame equal to the one on the canvas does no canvas work at all; of
  // one that differs only the rectangle around the changes is converted and
  // put on the canvas.
  bool ShowFrame(const uint16_t* pixels) override;

 private:
  bool KeepFileStep(ScriptStep::Kind kind, const std::string& name, std::string& error);
  void ListenToPage(bool listen);

  std::unique_ptr<ScriptPlayer> script;
  WebWaveOutput* waveOutput = nullptr;
  const char* (*stateHook)() = nullptr;
  bool (*chordHook)(uint32_t code, uint8_t modifiers) = nullptr;
  void (*visibilityHook)(bool visible) = nullptr;
  std::vector<uint8_t> rgba;     // the frame as the canvas takes it
  FrameChanges changes;          // the frame on the canvas, and what changed in it
  bool windowOpen = false, listening = false;
  int32_t quitAfterMs = -1;
  bool closePosted = false;
  int32_t activeTouch = -1;      // the touch that is the stylus; -1: none
  int32_t pointerHasNoHover = 0; // as last told to the engine: the page's (hover: none)
};
