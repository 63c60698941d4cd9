#include "platform/sdl/sdl_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

TEST(SdlKeys, KeysBecomeVirtualKeyCodes) {
  struct Case {
    int32_t key;
    uint32_t code;
  } cases[] = {
      {SDLK_a, 65},         {SDLK_m, 77},         {SDLK_z, 90},          {SDLK_0, 48},
      {SDLK_9, 57},         {SDLK_LEFT, 37},      {SDLK_UP, 38},         {SDLK_RIGHT, 39},
      {SDLK_DOWN, 40},      {SDLK_BACKSPACE, 8},  {SDLK_TAB, 9},         {SDLK_ESCAPE, 27},
      {SDLK_LSHIFT, 16},    {SDLK_RSHIFT, 16},    {SDLK_RCTRL, 17},      {SDLK_LALT, 18},
      {SDLK_DELETE, 46},    {SDLK_HOME, 36},      {SDLK_PAGEDOWN, 34},   {SDLK_F1, 112},
      {SDLK_F12, 123},      {SDLK_KP_0, 96},      {SDLK_KP_9, 105},      {SDLK_KP_PLUS, 107},
      {SDLK_MINUS, 189},    {SDLK_EQUALS, 187},   {SDLK_COMMA, 188},     {SDLK_PERIOD, 190},
      {SDLK_SLASH, 191},    {SDLK_SEMICOLON, 186}, {SDLK_LEFTBRACKET, 219}, {SDLK_QUOTE, 222},
      // Return and Space are the device's hardware button.
      {SDLK_RETURN, HardwareButtonCode}, {SDLK_KP_ENTER, HardwareButtonCode},
      {SDLK_SPACE, HardwareButtonCode},
      // Keys the device has no code for.
      {SDLK_AUDIOPLAY, 0}, {SDLK_UNKNOWN, 0}, {SDLK_CARET, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyForSdlKey(c.key), c.code) << SDL_GetKeyName(c.key);
}

TEST(SdlKeys, ShiftAndCtrlOnEitherSideAreTheModifiersAKeyCarries) {
  struct Case {
    uint16_t mod;
    uint8_t modifiers;
  } cases[] = {
      {KMOD_NONE, 0},
      {KMOD_LCTRL, KeyModifierCtrl},
      {KMOD_RCTRL, KeyModifierCtrl},
      {KMOD_LSHIFT, KeyModifierShift},
      {KMOD_RSHIFT | KMOD_LCTRL, KeyModifierShift | KeyModifierCtrl},
      // Other modifiers and the locks are not the game's.
      {KMOD_LALT | KMOD_GUI | KMOD_CAPS | KMOD_NUM, 0},
      {KMOD_CAPS | KMOD_RCTRL, KeyModifierCtrl},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyModifiersForSdl(c.mod), c.modifiers) << std::hex << c.mod;
}

TEST(SdlKeys, OnlyEditingKeysSendACharacterOfTheirOwn) {
  EXPECT_EQ(CharacterForSdlKey(SDLK_BACKSPACE), 8u);
  EXPECT_EQ(CharacterForSdlKey(SDLK_TAB), 9u);
  EXPECT_EQ(CharacterForSdlKey(SDLK_ESCAPE), 27u);
  // Return and Enter send 13 besides the button's key, as the device's
  // Return does; Space and letters arrive as text input instead.
  EXPECT_EQ(CharacterForSdlKey(SDLK_RETURN), 13u);
  EXPECT_EQ(CharacterForSdlKey(SDLK_KP_ENTER), 13u);
  EXPECT_EQ(CharacterForSdlKey(SDLK_SPACE), 0u);
  EXPECT_EQ(CharacterForSdlKey(SDLK_a), 0u);
}

TEST(SdlKeys, TextDecodesToLatin1Codes) {
  struct Case {
    const char* text;
    std::vector<uint8_t> codes;
  } cases[] = {
      {"Ab1", {'A', 'b', '1'}},
      {"\xC3\xA9", {0xE9}},                    // e acute
      {"\xC2\xA0x", {0xA0, 'x'}},              // no-break space
      {"\xE2\x82\xAC", {}},                    // the euro sign is past 255
      {"\xF0\x9F\x98\x80z", {'z'}},            // four-byte character skipped, the rest kept
      {"\x80\xBFq", {'q'}},                    // stray continuation bytes
      {"\xC3", {}},                            // cut short at the end
      {"\xC3q", {'q'}},                        // cut short before another character
      {"\xC1\x81", {}},                        // overlong 'A'
      {"\xE0\x80\xAF", {}},                    // overlong '/'
  };
  for (const Case& c : cases) {
    uint8_t codes[32] = {};
    size_t n = CharacterCodes(c.text, codes, sizeof codes);
    EXPECT_EQ(std::vector<uint8_t>(codes, codes + n), c.codes) << c.text;
  }
}

TEST(SdlKeys, TextStopsAtTheCapacity) {
  uint8_t codes[3] = {};
  EXPECT_EQ(CharacterCodes("abcdef", codes, 2), 2u);
  EXPECT_EQ(codes[0], 'a');
  EXPECT_EQ(codes[1], 'b');
  EXPECT_EQ(codes[2], 0);
}
