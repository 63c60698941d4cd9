// Stylus, key and character input: the current stylus position, the pressed
// states and three event queues that the game polls.
//
// The game reads the current stylus position directly as inputState.stylusX
// and inputState.stylusY (screen pixels, always inside the screen mode) and
// takes stylus events one at a time with PopStylusEvent. The key and
// character queues are filled by the window procedure; the game reads them
// for a desktop's keys and typing.
#pragma once

#include <cstdint>

constexpr int16_t InputQueueSize = 100;
constexpr uint32_t InputKeyCount = 127;
constexpr uint32_t InputButtonCount = 5;

// The platform key code that the hardware buttons are turned into in input
// mode InputModeHardwareStylus; it is engine key InputStylusKey.
constexpr uint32_t HardwareStylusCode = 15;
// The platform code the device's main hardware button sends (one of those
// MapHardwareKey turns into the stylus key); a desktop's Return and Space
// stand for it.
constexpr uint32_t HardwareButtonCode = 193;
constexpr int32_t InputStylusKey = 14;

enum : uint8_t {
  InputEmpty = 0,     // a free slot, or "no event" from a pop
  InputPressed = 1,
  InputReleased = 2,
};

// The modifier keys a backend reports with each key (the key messages'
// lParam). A key's press records those held then, and its release carries
// them too, whichever key is let go first: a chord is what was held as its
// key went down.
enum : uint8_t {
  KeyModifierShift = 1,
  KeyModifierCtrl = 2,
  KeyModifierMask = KeyModifierShift | KeyModifierCtrl,
};

enum : uint8_t {
  InputModeTrackMoves = 1,     // stylus moves without a pressed button are followed
  InputModeKeyIsStylus = 2,    // engine key InputStylusKey presses and releases stylus button 0
  InputModeHardwareStylus = 4, // as KeyIsStylus, the hardware buttons send that key, and
                               // ResetInputQueues also empties the key queue
};

struct InputEvent {
  uint32_t code = 0;  // stylus: the button; key: the engine key; character: the character
  uint8_t type = InputEmpty;
  int16_t x = 0;      // stylus events: the stylus position when the event was made
  int16_t y = 0;
  uint32_t held = 0;  // releases: milliseconds since the matching press
  uint8_t modifiers = 0;  // key events: the KeyModifier bits held at the key's press
};

// A ring of slots; a slot is free when its type is InputEmpty. Whether the
// ring is full is decided by the slot under the write index.
struct EventQueue {
  InputEvent slots[InputQueueSize];
  int16_t writeIndex = 0;
  int16_t readIndex = 0;
};

// The window size stylus positions arrive in and the screen they are scaled
// to. The display tells input whenever either changes.
struct StylusArea {
  uint16_t windowWidth = 320;
  uint16_t windowHeight = 240;
  uint16_t screenWidth = 320;
  uint16_t screenHeight = 240;
};

struct InputState {
  int16_t stylusX = 0;
  int16_t stylusY = 0;
  uint8_t buttonDown[InputButtonCount] = {};
  uint32_t buttonPressTime[InputButtonCount] = {};
  // A key's press time alone cannot say whether it is down: a press in the
  // millisecond the clock reads 0 would look like a key that is up.
  uint8_t keyDown[InputKeyCount] = {};
  uint32_t keyDownTime[InputKeyCount] = {};
  uint8_t keyModifiers[InputKeyCount] = {};  // held at the key's press
  uint8_t inputMode = InputModeTrackMoves;
  // The pointer the player uses can hover: a mouse shows what lies under
  // it before it presses. A finger cannot, and the backends say so when
  // the pointer is a touch (a touch screen, a page on a phone).
  uint8_t pointerHovers = 1;
  EventQueue stylusQueue;
  EventQueue keyQueue;
  EventQueue charQueue;
  StylusArea stylusArea;
};

extern InputState inputState;

// Platform key code by engine key number. A code that stands at several
// positions is the key of the last of them.
extern const uint32_t KeyTable[InputKeyCount];

// Resets the whole input system; the stylus area stays as the display set it.
void ResetInput();
void SetStylusArea(uint16_t windowWidth, uint16_t windowHeight, uint16_t screenWidth, uint16_t screenHeight);

// Called by the window procedure.
void InputKeyDown(uint32_t platformCode, uint8_t modifiers = 0);
void InputKeyUp(uint32_t platformCode);
void InputChar(uint32_t characterCode);
void InputStylusDown(uint32_t button);
void InputStylusUp(uint32_t button);
void InputStylusMove(int16_t x, int16_t y);
// The kind of pointer the stylus is: one that hovers (a mouse) or not (a touch).
void InputPointerKind(bool hovers);
// HardwareStylusCode for the hardware buttons' codes (134 and 192 to 196,
// compared on the low 8 bits), else 0.
uint32_t MapHardwareKey(uint32_t platformCode);

// The engine key number of a platform code, or -1 when the code has none.
int32_t EngineKeyOf(uint32_t platformCode);

// Queue operations shared by every producer. A push of an empty event is
// ignored and a push into a full queue is dropped; a pop of an empty queue
// returns an event of type InputEmpty and leaves the queue as it was.
void PushInputEvent(EventQueue& queue, const InputEvent& event);
InputEvent PopInputEvent(EventQueue& queue);
void ClearEventQueue(EventQueue& queue);

// Used by the game.
InputEvent PopStylusEvent();
// The oldest stylus event left where it is (type InputEmpty when there is none).
InputEvent PeekStylusEvent();
InputEvent PopCharEvent();  // a typed character: its code, type InputPressed
InputEvent PopKeyEvent();   // a key's press or release: its engine key number and modifiers
void ClearStylusQueue();
void ClearKeyQueue();
// Empties the character queue, and the key queue too in
// InputModeHardwareStylus.
void ResetInputQueues();
void SetInputMode(uint8_t mask);
bool InputModeHas(uint8_t mask);  // true when any bit of the mask is set
