#include "platform/web/web_window.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/pixel_layout.h"
#include "engine/core/window.h"
#include "platform/web/web_input_map.h"
#include "platform/web/web_wave.h"

namespace {

// The device the game is made for; the canvas stands in for its screen.
constexpr uint16_t DeviceScreenWidth = 240;
constexpr uint16_t DeviceScreenHeight = 320;
constexpr const char* Canvas = "#canvas";

// Puts the rectangle (left, top, right, bottom) of the frame on the canvas;
// the rest of the canvas keeps what it shows.
EM_JS(void, ShowRgbaFrame, (const uint8_t* pixels, int width, int height, int left, int top, int right, int bottom), {
  var canvas = Module.canvas;
  var context = canvas.vemraContext || (canvas.vemraContext = canvas.getContext('2d'));
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  context.putImageData(new ImageData(bytes, width, height), 0, 0, left, top, right - left, bottom - top);
});

// Keeps the canvas's pixels as they are now under name, for a script's shot.
EM_JS(void, KeepCanvasShot, (const char* name), {
  var canvas = Module.canvas;
  var context = canvas.vemraContext || (canvas.vemraContext = canvas.getContext('2d'));
  Module.vemraShots.set(UTF8ToString(name), context.getImageData(0, 0, canvas.width, canvas.height).data);
});

EM_JS(void, KeepState, (const char* name, const char* state), {
  Module.vemraStates.set(UTF8ToString(name), UTF8ToString(state));
});

// Whether the page's device has no pointer that hovers (a phone's finger).
EM_JS(int, PageHasNoHover, (), {
  var query = Module.vemraNoHover || (Module.vemraNoHover = window.matchMedia && window.matchMedia('(hover: none)'));
  return query && query.matches ? 1 : 0;
});

EM_JS(double, PageWidth, (), { return window.innerWidth; });
EM_JS(double, PageHeight, (), { return window.innerHeight; });
EM_JS(void, CanvasBoxOnPage, (double* box), {
  var r = Module.canvas.getBoundingClientRect();
  HEAPF64[box >> 3] = r.left;
  HEAPF64[(box >> 3) + 1] = r.top;
  HEAPF64[(box >> 3) + 2] = r.width;
  HEAPF64[(box >> 3) + 3] = r.height;
});

WebWindow* Self(void* userData) { return static_cast<WebWindow*>(userData); }

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* userData) {
  Self(userData)->FitToPage();
  return EM_FALSE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* userData) {
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    Self(userData)->Pointer(MessageMouseMove, e->clientX, e->clientY, (e->buttons & 1) != 0);
    return EM_FALSE;
  }
  if (e->button != 0) return EM_FALSE;
  bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  Self(userData)->Pointer(down ? MessageButtonDown : MessageButtonUp, e->clientX, e->clientY, down);
  return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* userData) {
  WebWindow* window = Self(userData);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    auto id = static_cast<int32_t>(t.identifier);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      window->TouchStarted(id, t.clientX, t.clientY);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      window->TouchMoved(id, t.clientX, t.clientY);
    } else {
      window->TouchEnded(id, t.clientX, t.clientY);
    }
  }
  // Every touch on the canvas is the game's: no scrolling, no zoom and no
  // mouse events made from it.
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* userData) {
  if (type == EMSCRIPTEN_EVENT_KEYPRESS) {
    uint32_t character = CharacterForTypedCode(static_cast<uint32_t>(e->charCode));
    if (character) PostWindowMessage(MessageChar, character, 0);
    return character != 0;
  }
  uint32_t keyCode = static_cast<uint32_t>(e->keyCode);
  // The Escape that leaves fullscreen is the browser's alone. Its release
  // may come after, but a release without a press reaches nothing.
  EmscriptenFullscreenChangeEvent screen{};
  bool fullscreen = emscripten_get_fullscreen_status(&screen) == EMSCRIPTEN_RESULT_SUCCESS && screen.isFullscreen;
  if (BrowserKeepsKey(keyCode, fullscreen)) return EM_FALSE;
  // Each key says which modifier keys are held; the game makes its chords
  // of them.
  const uint8_t modifiers = (e->shiftKey ? KeyModifierShift : 0) | (e->ctrlKey ? KeyModifierCtrl : 0);
  uint32_t code = VirtualKeyForBrowserKey(keyCode);
  if (code) PostWindowMessage(type == EMSCRIPTEN_EVENT_KEYDOWN ? MessageKeyDown : MessageKeyUp, code, modifiers);
  uint32_t character = type == EMSCRIPTEN_EVENT_KEYDOWN ? CharacterForBrowserKey(keyCode) : 0;
  if (character) PostWindowMessage(MessageChar, character, 0);
  // The keys that type text keep their default, which sends the keypress
  // with the character; enter, backspace, tab and escape do their work here
  // only, and the game's chords (Ctrl+Z) and F5 in a game are the game's
  // rather than the page's.
  return character != 0 || (code && Self(userData)->TakesChord(code, modifiers));
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* userData) {
  Self(userData)->PageVisibility(!e->hidden);
  return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
  PostWindowMessage(MessageFocusLost);
  return EM_FALSE;
}

// The page about to go (a reload, a closed tab) is hidden for good; most
// browsers say so first with a change of visibility, not all of them.
WebWindow* pageHideListener = nullptr;
EM_JS(void, ListenForPageHide, (), {
  window.addEventListener('pagehide', function () { Module._VemraPageHidden(); });
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void VemraPageHidden() {
  if (pageHideListener) pageHideListener->PageVisibility(false);
}

WebWindow::WebWindow(bool scripted, std::vector<ScriptStep> steps, int32_t quitAfter) : quitAfterMs(quitAfter) {
  if (scripted)
    script = std::make_unique<ScriptPlayer>(
        std::move(steps), [this](ScriptStep::Kind kind, const std::string& name, std::string& error) {
          return KeepFileStep(kind, name, error);
        });
}

WebWindow::~WebWindow() { DestroyWindow(); }

void WebWindow::SystemScreenSize(uint16_t& width, uint16_t& height) {
  // The screen offsets are for a device screen larger than the frame; the
  // canvas is exactly the frame, whatever the page's size.
  width = DeviceScreenWidth;
  height = DeviceScreenHeight;
}

bool WebWindow::CreateWindow(uint16_t width, uint16_t height, const char*) {
  if (windowOpen) return true;
  if (width == 0 || height == 0) return false;
  if (emscripten_set_canvas_element_size(Canvas, width, height) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  SetFrame(width, height, DisplayFormat565);
  windowOpen = true;
  FitToPage();
  ListenToPage(true);
  return true;
}

void WebWindow::ListenToPage(bool listen) {
  if (listen == listening) return;
  listening = listen;
  void* self = listen ? this : nullptr;
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, false, listen ? OnResize : nullptr);
  if (script) return;
  emscripten_set_mousedown_callback(Canvas, self, false, listen ? OnMouse : nullptr);
  // Moves and the release count anywhere on the page, so a press that
  // leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, false, listen ? OnMouse : nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, false, listen ? OnMouse : nullptr);
  emscripten_set_touchstart_callback(Canvas, self, false, listen ? OnTouch : nullptr);
  emscripten_set_touchmove_callback(Canvas, self, false, listen ? OnTouch : nullptr);
  emscripten_set_touchend_callback(Canvas, self, false, listen ? OnTouch : nullptr);
  emscripten_set_touchcancel_callback(Canvas, self, false, listen ? OnTouch : nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, false, listen ? OnKey : nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, false, listen ? OnKey : nullptr);
  emscripten_set_keypress_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, false, listen ? OnKey : nullptr);
  emscripten_set_visibilitychange_callback(self, false, listen ? OnVisibility : nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, false, listen ? OnBlur : nullptr);
  static bool pageHideListened = false;
  if (listen && !pageHideListened) {
    ListenForPageHide();
    pageHideListened = true;
  }
  pageHideListener = listen ? this : nullptr;
}

void WebWindow::PageVisibility(bool visible) {
  PostWindowMessage(MessageShowWindow, visible ? 1 : 0);
  if (visibilityHook) visibilityHook(visible);
}

void WebWindow::FitToPage() {
  if (!windowOpen) return;
  CanvasSize size =
      FitCanvas(FrameWidth(), FrameHeight(), PageWidth(), PageHeight(), emscripten_get_device_pixel_ratio());
  emscripten_set_element_css_size(Canvas, size.width, size.height);
}

bool WebWindow::OpenDisplay() {
  if (!windowOpen || !FrameWindow::OpenDisplay()) return false;
  rgba.assign(size_t(FrameWidth()) * FrameHeight() * 4, 255);
  changes = FrameChanges();  // the canvas gets all of the next frame
  return true;
}

bool WebWindow::ShowFrame(const uint16_t* frame) {
  const int32_t width = FrameWidth(), height = FrameHeight();
  if (TakeFrameChanges(changes, frame, width, height) == FrameChange::Unchanged) return false;
  const ChangedRect area = Around(changes.changed);
  // Each channel exactly as the 5-6-5 display holds it, the low bits zero,
  // as the headless run's shots show it.
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x) {
      const size_t i = size_t(y) * width + x;
      uint8_t* out = &rgba[i * 4];
      out[0] = PixelRed(Rgb565, frame[i]);
      out[1] = PixelGreen(Rgb565, frame[i]);
      out[2] = PixelBlue(frame[i]);
    }
  ShowRgbaFrame(rgba.data(), width, height, area.left, area.top, area.right, area.bottom);
  return true;
}

void WebWindow::DestroyWindow() {
  if (!windowOpen) return;
  CloseDisplay();
  ListenToPage(false);
  windowOpen = false;
}

void WebWindow::PollNativeEvents() {
  // The page's events arrive through the callbacks, already as messages;
  // here only what the clock brings: finished sounds and the script's steps.
  if (waveOutput) waveOutput->PostFinished();
  if (closePosted) return;
  uint32_t now = TicksSinceStart();
  if (quitAfterMs >= 0 && now >= static_cast<uint32_t>(quitAfterMs)) {
    closePosted = PostWindowMessage(MessageClose);
    return;
  }
  if (!script) {
    // The engine takes the pointer to hover until told otherwise; a script
    // plays as the headless run does, with a pointer that hovers.
    const int32_t noHover = PageHasNoHover();
    if (noHover != pointerHasNoHover) {
      pointerHasNoHover = noHover;
      PostWindowMessage(MessagePointerKind, static_cast<uint32_t>(noHover));
    }
    return;
  }
  ScriptPlayer::Progress progress = script->Advance(now);
  // The end of the script closes the program.
  if (progress == ScriptPlayer::Finished) PostWindowMessage(MessageClose);
  closePosted = progress != ScriptPlayer::Playing;
}

void WebWindow::Pointer(uint32_t message, double clientX, double clientY, bool pressed) {
  double box[4];
  CanvasBoxOnPage(box);
  int32_t x = 0, y = 0;
  PagePointToFrame(clientX, clientY, CanvasBox{box[0], box[1], box[2], box[3]}, FrameWidth(), FrameHeight(), x, y);
  PostWindowMessage(message, pressed ? 1 : 0, PointParam(x, y));
}

void WebWindow::TouchStarted(int32_t id, double clientX, double clientY) {
  if (activeTouch >= 0) return;
  activeTouch = id;
  // A finger has no position before it touches: the stylus moves there
  // first, so the pressed event carries where it landed.
  Pointer(MessageMouseMove, clientX, clientY, false);
  Pointer(MessageButtonDown, clientX, clientY, true);
}

void WebWindow::TouchMoved(int32_t id, double clientX, double clientY) {
  if (id != activeTouch) return;
  Pointer(MessageMouseMove, clientX, clientY, true);
}

void WebWindow::TouchEnded(int32_t id, double clientX, double clientY) {
  if (id != activeTouch) return;
  activeTouch = -1;
  Pointer(MessageButtonUp, clientX, clientY, false);
}

bool WebWindow::KeepFileStep(ScriptStep::Kind kind, const std::string& name, std::string& error) {
  if (kind == ScriptStep::State) {
    if (!stateHook) {
      error = "this program describes no state";
      return false;
    }
    KeepState(name.c_str(), stateHook());
    return true;
  }
  if (PresentedFrames() == 0) {
    error = "no frame has been presented yet";
    return false;
  }
  KeepCanvasShot(name.c_str());
  return true;
}
