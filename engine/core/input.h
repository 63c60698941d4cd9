// Stylus, key and character input: the current stylus position, the pressed
// states and three event queues that the game polls.
#pragma once

#include <cstdint>

// (The module's owner completes this header: InputEvent, the queues,
// InputState and the rest of the interface.)
void ResetInput();  // also records the engine's start tick
void InputKeyDown(uint32_t platformCode);
void InputKeyUp(uint32_t platformCode);
void InputChar(uint32_t characterCode);
void InputStylusDown(uint32_t button);
void InputStylusUp(uint32_t button);
void InputStylusMove(int16_t x, int16_t y);
uint32_t MapHardwareKey(uint32_t platformCode);
bool InputModeHas(uint8_t mask);
