/*
 * Translates SDL keycodes, modifier bits and UTF-8 text into the codes the engine's messages
 * carry. Key numbers come from range arithmetic where SDL's codes run in sequence and from a
 * switch elsewhere, while text goes through a small decoder that drops what does not fit one byte.
 * The functions keep no state between calls.
 */
#include "platform/sdl/sdl_keys.h"

#include <SDL.h>

uint32_t VirtualKeyForSdlKey(int32_t key) {
  // SDL names letter keys by their lower-case ASCII codes, while the result is the capital's:
  // SDLK_c gives 65 + 2 = 67.
  if (key >= SDLK_a && key <= SDLK_z) return 65 + static_cast<uint32_t>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return 48 + static_cast<uint32_t>(key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + static_cast<uint32_t>(key - SDLK_F1);
  // Keypad 0 follows 9 in SDL's numbering, so it falls outside this range and has its own case
  // below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + static_cast<uint32_t>(key - SDLK_KP_1);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      return HardwareButtonCode;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_CLEAR: return 12;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return 0;
  }
}

uint8_t KeyModifiersForSdl(uint16_t mod) {
  // Each KMOD mask covers the left and right key, so either one sets the flag.
  return static_cast<uint8_t>(((mod & KMOD_SHIFT) ? KeyModifierShift : 0) | ((mod & KMOD_CTRL) ? KeyModifierCtrl : 0));
}

// Space gives 0 here although it shares the button code with Return, since it does produce text
// input.
uint32_t CharacterForSdlKey(int32_t key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_ESCAPE: return 27;
    default: return 0;
  }
}

// The codes are stored without a terminating 0, so the caller must use the returned count.
size_t CharacterCodes(const char* utf8, uint8_t* codes, size_t capacity) {
  size_t count = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p && count < capacity) {
    uint32_t c = *p;
    size_t length = 1;
    if (c < 0x80) {
      // one byte
    } else if ((c & 0xE0) == 0xC0) {
      length = 2, c &= 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, c &= 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, c &= 0x07;
    } else {
      ++p;  // a stray continuation byte or an invalid lead byte
      continue;
    }
    // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 41 = 233. The
    // terminating 0 is no continuation byte, so a sequence cut off by the end of the text stops
    // there.
    size_t taken = 1;
    while (taken < length && (p[taken] & 0xC0) == 0x80) c = (c << 6) | (p[taken++] & 0x3F);
    p += taken;
    // p now stands on the byte that broke the sequence, which is decoded afresh: E2 41 still
    // yields 65.
    if (taken < length) continue;  // cut short: skip what was read
    // An overlong form (a short character spelled in more bytes) is malformed.
    static constexpr uint32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // C1 81 decodes to 65, below the two-byte minimum of 0x80, and is skipped.
    if (c < Smallest[length]) continue;
    if (c >= 1 && c <= 255) codes[count++] = static_cast<uint8_t>(c);
  }
  return count;
}
