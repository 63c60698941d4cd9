/*
 * Brings up the installed backend's window and display, works out the pixel layout, and queues
 * window messages in a ring. PreparePlatform comes first because it fills in the title that
 * OpenWindowAndDisplay passes on; QueryDisplayFormat needs the display open. Everything is kept in
 * platformState, and a start-up step that fails notes its cause with NoteStartFailure and returns
 * false.
 */
#include "engine/core/window.h"

#include <cstring>

#include "engine/core/run_state.h"

PlatformState platformState;

namespace {
// One model reports the wrong layout; its panel is 5-6-5 whatever it says.
constexpr const char* Forced565Model = "Compaq iPAQ H38";
}  // namespace

// Packs y into the high half and x into the low half. Narrowing x to 16 unsigned bits keeps a
// negative x from overwriting y: (-1, 2) becomes 0x0002FFFF, from which ParamX gives -1 again and
// ParamY 2.
int32_t PointParam(int32_t x, int32_t y) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                              static_cast<uint16_t>(x));
}

int16_t ParamX(int32_t lParam) { return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFF); }

int16_t ParamY(int32_t lParam) { return static_cast<int16_t>(static_cast<uint32_t>(lParam) >> 16); }

// Drops the handlers and the queued messages along with the rest, so handlers have to be set after
// this call.
void ResetPlatformState() { platformState = PlatformState(); }

void SetCloseHandler(WindowHandler handler) { platformState.closeHandler = handler; }

void SetWaveDoneHandler(WindowHandler handler) { platformState.waveDoneHandler = handler; }

void SetAwayHandler(AwayHandler handler) { platformState.awayHandler = handler; }

bool PreparePlatform() {
  PlatformWindow* window = InstalledWindow();
  // A missing window is no failure yet; OpenWindowAndDisplay reports it.
  if (window) window->SystemScreenSize(platformState.systemWidth, platformState.systemHeight);
  std::strcpy(platformState.className, EngineWindowName);
  std::strcpy(platformState.windowTitle, EngineWindowName);
  return true;
}

bool OpenWindowAndDisplay(uint16_t width, uint16_t height, const char* dataRoot) {
  PlatformWindow* window = InstalledWindow();
  if (!window) {
    NoteStartFailure("no window system");
    return false;
  }
  // A second copy against the same installation folder ends its start-up
  // here: two copies would overwrite each other's score file. A backend
  // that knows which folder the other copy locked has noted it first.
  if (window->AnotherCopyRuns(dataRoot)) {
    NoteStartFailure("another copy of the game is running from this installation folder");
    return false;
  }
  if (!window->CreateWindow(width, height, platformState.windowTitle)) {
    NoteStartFailure("cannot create the window");
    return false;
  }
  // Set before the display is opened, so it stays true when a later step fails: the window exists
  // by then and is not destroyed here.
  platformState.windowOpen = true;
  if (!window->OpenDisplay()) {
    NoteStartFailure("cannot open the display");
    return false;
  }
  window->GetDisplayProperties(platformState.display);
  if (platformState.display.bitsPerPixel != 16) {
    // The display was opened just above, so this failure path closes it again before returning.
    window->CloseDisplay();
    NoteStartFailure("the display is not a 16-bit display");
    return false;
  }
  window->OpenButtons();
  return true;
}

bool QueryDisplayFormat() {
  PlatformWindow* window = InstalledWindow();
  if (!window) return false;
  bool forced565 = std::strstr(window->DeviceInfo(), Forced565Model) != nullptr;
  window->GetDisplayProperties(platformState.display);
  uint32_t flags = platformState.display.formatFlags;
  // 5-6-5 is tested as a bit, the other layouts by equality: flags 192 (128 + 64) count as 5-6-5,
  // while 320 (256 + 64) match nothing and are refused.
  if (forced565 || (flags & DisplayFormat565)) {
    platformState.redBits = 5, platformState.greenBits = 6, platformState.blueBits = 5;
  } else if (flags == DisplayFormat555) {
    platformState.redBits = 5, platformState.greenBits = 5, platformState.blueBits = 5;
  } else if (flags == DisplayFormat888) {
    platformState.redBits = 8, platformState.greenBits = 8, platformState.blueBits = 8;
  } else if (flags == DisplayFormat444) {
    platformState.redBits = 4, platformState.greenBits = 4, platformState.blueBits = 4;
  } else {
    NoteStartFailure("the display's pixel layout is not supported");
    return false;
  }
  // A trial draw, so that a display without a frame fails at start-up and not at the first real
  // frame. EndDraw follows BeginDraw on both paths, even after a null.
  if (!window->BeginDraw()) {
    window->EndDraw();
    NoteStartFailure("the display gives no frame to draw into");
    return false;
  }
  window->EndDraw();
  return true;
}

// Leaves the window itself standing and windowOpen unchanged; does nothing when no window is
// installed.
void CloseDisplayAndInput() {
  if (PlatformWindow* window = InstalledWindow()) {
    window->CloseDisplay();
    window->CloseButtons();
  }
}

bool PostWindowMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
  // A full queue refuses the new message and keeps the older ones; the caller learns it from the
  // false result.
  if (platformState.queueCount == MessageQueueSize) return false;
  // The free slot lies queueCount places after the oldest message, wrapping at the end: with
  // queueRead on the last slot and one message waiting, it is slot 0.
  uint32_t slot = (platformState.queueRead + platformState.queueCount) % MessageQueueSize;
  platformState.queue[slot] = WindowMessage{message, wParam, lParam};
  ++platformState.queueCount;
  return true;
}

// Only queues the message; nothing is closed during this call.
void RequestClose() { PostWindowMessage(MessageClose, 0, 0); }

void HideSystemCursor() { platformState.cursorHidden = true; }

// Null means either no installed window or no frame for this draw, so callers need just one test
// before writing pixels.
uint8_t* BeginDraw() {
  PlatformWindow* window = InstalledWindow();
  return window ? window->BeginDraw() : nullptr;
}

void EndDraw() {
  if (PlatformWindow* window = InstalledWindow()) window->EndDraw();
}

