// SDL keys and text as the device's platform codes: Windows virtual-key
// numbers for the key messages and 8-bit character codes for the character
// message. Pure functions, so the tables can be checked without a window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/input.h"  // HardwareButtonCode

// The virtual-key code for an SDL keycode (SDL_Keycode), 0 when the key has
// none. Return and Space answer HardwareButtonCode, so they act as the
// device's buttons.
uint32_t VirtualKeyForSdlKey(int32_t sdlKey);

// The modifier keys (KeyModifierShift, KeyModifierCtrl) held in SDL's
// modifier state (SDL_Keymod), as a key message reports them; the game maps
// its chords from them.
uint8_t KeyModifiersForSdl(uint16_t sdlModifiers);

// The character message a key sends besides its key messages (return,
// backspace, tab and escape make no text input of their own), 0 for none.
// Return's 13 is what tells it from Space where both are the button.
uint32_t CharacterForSdlKey(int32_t sdlKey);

// Decodes UTF-8 text into character codes 1 to 255 (Latin-1). Characters
// beyond 255 and malformed bytes are skipped. Returns how many codes were
// stored; at most capacity are stored.
size_t CharacterCodes(const char* utf8, uint8_t* codes, size_t capacity);
