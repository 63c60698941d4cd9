// The engine's side of the window, display and buttons: start-up of the
// platform, the message queue and pump, and the window procedure that turns
// window messages into input, the close request and the wave-done notice.
// Every backend feeds the same queue, so messages go before frames and a close
// behaves the same everywhere.
#pragma once

#include <cstdint>

#include "engine/core/platform_seam.h"

enum : uint32_t {
  MessageDestroy = 2,
  MessageFocusLost = 8,
  MessagePaint = 15,
  MessageClose = 16,
  MessageShowWindow = 24,  // wParam 0: the window was hidden or minimised; 1: it shows again
  MessageSetCursor = 32,
  MessageKeyDown = 256,
  MessageKeyUp = 257,
  MessageChar = 258,
  MessageMouseMove = 512,
  MessageButtonDown = 513,
  MessageButtonUp = 514,
  MessageWaveDone = 957,
  // The engine's own: the pointer the stylus is, wParam 1 for a touch (which
  // cannot hover) and 0 for a mouse. A backend sends it when the kind changes.
  MessagePointerKind = 1024,
};

struct WindowMessage {
  uint32_t message = 0;
  uint32_t wParam = 0;  // keys: the platform key code; characters: the character
  // Positions: x in the low 16 bits, y in the high 16 bits, both signed.
  // Keys: the modifier keys held (KeyModifierShift, KeyModifierCtrl).
  int32_t lParam = 0;
};

constexpr uint32_t MessageQueueSize = 4096;

// What the window procedure hands on to the modules above the core. They
// register here: the host the close work that runs before the window goes
// and what the game does when the player leaves the window, the sound the
// answer to the wave-done message. A handler not set is skipped.
using WindowHandler = void (*)();
// The player left the window: hidden is set when it was hidden or minimised
// (nothing of it shows), clear when it only lost the focus.
using AwayHandler = void (*)(bool hidden);

// The engine's name for its window: its class and its title on the device.
constexpr const char* EngineWindowName = "QuorinApp";

struct PlatformState {
  bool windowOpen = false;
  char className[16] = {};
  char windowTitle[16] = {};
  WindowMessage message;  // the last message taken by PumpMessage
  uint16_t systemWidth = 0;
  uint16_t systemHeight = 0;
  DisplayProperties display;
  uint8_t redBits = 0, greenBits = 0, blueBits = 0;
  bool cursorHidden = false;
  // The window is hidden or minimised: no frame runs until it shows again.
  bool windowHidden = false;
  // The window's message queue, a ring; a full queue drops new messages.
  WindowMessage queue[MessageQueueSize];
  uint32_t queueRead = 0;
  uint32_t queueCount = 0;
  WindowHandler closeHandler = nullptr;
  WindowHandler waveDoneHandler = nullptr;
  AwayHandler awayHandler = nullptr;
};

extern PlatformState platformState;

int32_t PointParam(int32_t x, int32_t y);
int16_t ParamX(int32_t lParam);
int16_t ParamY(int32_t lParam);

// The contract the other modules use.
// The system's screen size and the window's names; the installation folder
// is found by the storage after it.
bool PreparePlatform();
// The window of the screen's size, its display and the buttons; the data
// root names the installation folder that a second copy must not share.
bool OpenWindowAndDisplay(uint16_t width, uint16_t height, const char* dataRoot);
bool QueryDisplayFormat();
void CloseDisplayAndInput();
bool PumpMessage();
void RequestClose();
void HideSystemCursor();
uint8_t* BeginDraw();  // the frame address, or null
void EndDraw();

// Backends (and tests) post messages here; false when the queue is full.
bool PostWindowMessage(uint32_t message, uint32_t wParam = 0, int32_t lParam = 0);
int32_t WindowProcedure(const WindowMessage& message);
void ResetPlatformState();  // the handlers too
void SetCloseHandler(WindowHandler handler);
void SetWaveDoneHandler(WindowHandler handler);
void SetAwayHandler(AwayHandler handler);
