#include "engine/core/input.h"

#include "engine/core/clock.h"

InputState inputState;

// The engine key of a platform code is its position here. Several codes stand
// at more than one position; the last of them is the key.
const uint32_t KeyTable[InputKeyCount] = {
    // 0-18: codes 1 to 19
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    // 19-22: 37 to 40
    37, 38, 39, 40,
    // 23-26: 24 to 27
    24, 25, 26, 27,
    // 27-36: 48 to 57
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
    // 37-62: 65 to 90
    65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88,
    89, 90,
    // 63-65: 28 to 30
    28, 29, 30,
    // 66-74: 3 at every position
    3, 3, 3, 3, 3, 3, 3, 3, 3,
    // 75-78: 4, 41, 42, 8
    4, 41, 42, 8,
    // 79-113: 43 to 77
    43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
    67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77,
    // 114-125: punctuation
    189, 187, 219, 221, 186, 192, 223, 188, 190, 191, 222, 220,
    // 126: F5, which a desktop player presses to start a game over
    116,
};

namespace {

InputEvent StylusEvent(uint32_t button, uint8_t type, uint32_t held) {
  InputEvent event;
  event.code = button;
  event.type = type;
  event.x = inputState.stylusX;
  event.y = inputState.stylusY;
  event.held = held;
  return event;
}

InputEvent PlainEvent(uint32_t code, uint8_t type, uint32_t held) {
  InputEvent event;
  event.code = code;
  event.type = type;
  event.held = held;
  return event;
}

bool KeyActsAsStylus(int32_t key) {
  return key == InputStylusKey && InputModeHas(InputModeKeyIsStylus | InputModeHardwareStylus);
}

// Scales a window coordinate to the screen when the window has another size,
// then clamps it into the screen. The ratio and the division are 32-bit
// floats; the result is truncated toward zero.
int16_t ScaleAndClamp(int16_t value, uint16_t windowSize, uint16_t screenSize) {
  if (screenSize == 0) return 0;
  float v = static_cast<float>(value);
  if (windowSize != screenSize) {
    float ratio = static_cast<float>(windowSize) / static_cast<float>(screenSize);
    if (ratio > 0.0f) v = v / ratio;
  }
  // Clamping before the conversion keeps a large quotient from overflowing;
  // truncation is monotonic, so the result is the same.
  int32_t highest = screenSize - 1;
  if (!(v > 0.0f)) return 0;
  if (v > static_cast<float>(highest)) return static_cast<int16_t>(highest);
  return static_cast<int16_t>(v);
}

}  // namespace

void ResetInput() {
  StylusArea area = inputState.stylusArea;
  inputState = InputState();
  inputState.stylusArea = area;
}

void SetStylusArea(uint16_t windowWidth, uint16_t windowHeight, uint16_t screenWidth, uint16_t screenHeight) {
  inputState.stylusArea = StylusArea{windowWidth, windowHeight, screenWidth, screenHeight};
}

int32_t EngineKeyOf(uint32_t platformCode) {
  for (int32_t key = static_cast<int32_t>(InputKeyCount) - 1; key >= 0; --key) {
    if (KeyTable[key] == platformCode) return key;
  }
  return -1;
}

uint32_t MapHardwareKey(uint32_t platformCode) {
  uint32_t low = platformCode & 0xFF;
  if (low == 134 || (low >= 192 && low <= 196)) return HardwareStylusCode;
  return 0;
}

void PushInputEvent(EventQueue& queue, const InputEvent& event) {
  if (event.type == InputEmpty) return;
  InputEvent& slot = queue.slots[queue.writeIndex];
  if (slot.type != InputEmpty) return;  // full: the unread events stay
  slot = event;
  queue.writeIndex = static_cast<int16_t>((queue.writeIndex + 1) % InputQueueSize);
}

InputEvent PopInputEvent(EventQueue& queue) {
  InputEvent& slot = queue.slots[queue.readIndex];
  InputEvent event = slot;
  if (event.type != InputEmpty) {
    slot = InputEvent();
    queue.readIndex = static_cast<int16_t>((queue.readIndex + 1) % InputQueueSize);
  }
  return event;
}

void ClearEventQueue(EventQueue& queue) { queue = EventQueue(); }

void InputKeyDown(uint32_t platformCode, uint8_t modifiers) {
  int32_t key = EngineKeyOf(platformCode);
  if (key < 0) return;
  // The platform's key repeat sends more presses; the press time and the
  // modifiers stay those of the first.
  if (!inputState.keyDown[key]) {
    inputState.keyDown[key] = 1;
    inputState.keyDownTime[key] = TicksSinceStart();
    inputState.keyModifiers[key] = modifiers & KeyModifierMask;
  }
  if (KeyActsAsStylus(key)) InputStylusDown(0);
  InputEvent event = PlainEvent(static_cast<uint32_t>(key), InputPressed, 0);
  event.modifiers = inputState.keyModifiers[key];
  PushInputEvent(inputState.keyQueue, event);
}

void InputKeyUp(uint32_t platformCode) {
  int32_t key = EngineKeyOf(platformCode);
  if (key < 0) return;
  if (inputState.keyDown[key]) {
    uint32_t held = TicksSinceStart() - inputState.keyDownTime[key];
    InputEvent event = PlainEvent(static_cast<uint32_t>(key), InputReleased, held);
    event.modifiers = inputState.keyModifiers[key];
    PushInputEvent(inputState.keyQueue, event);
    inputState.keyDown[key] = 0;
    inputState.keyDownTime[key] = 0;
    inputState.keyModifiers[key] = 0;
  }
  // The stylus button follows the key even when the key's own press was
  // missed; InputStylusUp ignores a button that is not down.
  if (KeyActsAsStylus(key)) InputStylusUp(0);
}

void InputChar(uint32_t characterCode) {
  PushInputEvent(inputState.charQueue, PlainEvent(characterCode & 0xFF, InputPressed, 0));
}

void InputStylusDown(uint32_t button) {
  if (button >= InputButtonCount) return;
  InputEvent event = StylusEvent(button, InputPressed, 0);
  if (!inputState.buttonDown[button]) {
    inputState.buttonDown[button] = 1;
    inputState.buttonPressTime[button] = TicksSinceStart();
  }
  PushInputEvent(inputState.stylusQueue, event);
}

void InputStylusUp(uint32_t button) {
  if (button >= InputButtonCount || !inputState.buttonDown[button]) return;
  inputState.buttonDown[button] = 0;
  uint32_t held = TicksSinceStart() - inputState.buttonPressTime[button];
  PushInputEvent(inputState.stylusQueue, StylusEvent(button, InputReleased, held));
}

void InputStylusMove(int16_t x, int16_t y) {
  const StylusArea& area = inputState.stylusArea;
  inputState.stylusX = ScaleAndClamp(x, area.windowWidth, area.screenWidth);
  inputState.stylusY = ScaleAndClamp(y, area.windowHeight, area.screenHeight);
}

void InputPointerKind(bool hovers) { inputState.pointerHovers = hovers ? 1 : 0; }

InputEvent PopStylusEvent() { return PopInputEvent(inputState.stylusQueue); }

InputEvent PeekStylusEvent() { return inputState.stylusQueue.slots[inputState.stylusQueue.readIndex]; }

InputEvent PopCharEvent() { return PopInputEvent(inputState.charQueue); }

InputEvent PopKeyEvent() { return PopInputEvent(inputState.keyQueue); }

void ClearStylusQueue() { ClearEventQueue(inputState.stylusQueue); }

void ClearKeyQueue() { ClearEventQueue(inputState.keyQueue); }

void ResetInputQueues() {
  ClearEventQueue(inputState.charQueue);
  if (InputModeHas(InputModeHardwareStylus)) ClearEventQueue(inputState.keyQueue);
}

void SetInputMode(uint8_t mask) { inputState.inputMode = mask; }

bool InputModeHas(uint8_t mask) { return (inputState.inputMode & mask) != 0; }
