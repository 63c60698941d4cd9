// The headless backend's script reader: what each line becomes, and the
// lines it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/window.h"
#include "platform/headless/headless_platform.h"

namespace {

TEST(Script, KeysByNameOrCode) {
  // Named keys send the character message the window sends between the
  // key's press and release: Return and Space are both the device's button,
  // and their characters tell them apart. A chord's modifiers go with both
  // of its key's messages; with Ctrl no letter or space is typed, with Shift
  // a letter types its capital.
  constexpr uint8_t S = KeyModifierShift, C = KeyModifierCtrl;
  struct Case {
    const char* line;
    uint32_t code;
    uint32_t character;  // 0: none
    uint8_t modifiers = 0;
  } cases[] = {
      {"key Return", 193, 13}, {"key Enter", 193, 13}, {"key Space", 193, ' '}, {"key Button", 193, 0},
      {"key 193", 193, 0},     {"key Left", 37, 0},    {"key Right", 39, 0},    {"key Up", 38, 0},
      {"key Down", 40, 0},     {"key Escape", 27, 27}, {"key Backspace", 8, 8}, {"key F1", 112, 0},
      {"key F12", 123, 0},     {"key 65", 65, 0},      {"key P", 80, 'p'},      {"key F", 70, 'f'},
      {"key U", 85, 'u'},
      {"key Ctrl+Z", 90, 0, C},
      {"key Shift+Ctrl+Z", 90, 0, S | C},
      {"key Ctrl+Shift+Z", 90, 0, S | C},
      {"key Shift+A", 65, 'A', S},
      {"key Ctrl+Space", 193, 0, C},
      {"key Shift+Space", 193, ' ', S},
      {"key Ctrl+Return", 193, 13, C},
      {"key Ctrl+90", 90, 0, C},
      {"key Shift+F1", 112, 0, S},
  };
  for (const Case& c : cases) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseScript(c.line, steps, error)) << c.line << ": " << error;
    ASSERT_EQ(steps.size(), c.character ? 3u : 2u) << c.line;
    EXPECT_EQ(steps.front().message, MessageKeyDown) << c.line;
    EXPECT_EQ(steps.back().message, MessageKeyUp) << c.line;
    EXPECT_EQ(steps.front().wParam, c.code) << c.line;
    EXPECT_EQ(steps.back().wParam, c.code) << c.line;
    EXPECT_EQ(steps.front().modifiers, c.modifiers) << c.line;
    EXPECT_EQ(steps.back().modifiers, c.modifiers) << c.line;
    if (c.character) {
      EXPECT_EQ(steps[1].message, MessageChar) << c.line;
      EXPECT_EQ(steps[1].wParam, c.character) << c.line;
      EXPECT_EQ(steps[1].modifiers, 0) << c.line;
    }
    // The word a script would write for those messages reads back as them.
    const std::string word = ScriptKeyWord(c.code, c.character, c.modifiers);
    std::vector<ScriptStep> again;
    ASSERT_TRUE(ParseScript("key " + word, again, error)) << c.line << ": " << word;
    ASSERT_EQ(again.size(), steps.size()) << word;
    EXPECT_EQ(again.back().modifiers, c.modifiers) << word;
    EXPECT_EQ(again.back().wParam, c.code) << word;
  }
}

TEST(Script, ShotTakesAQuotedNameWithSpaces) {
  struct Case {
    const char* line;
    const char* file;
  } cases[] = {
      {"shot home.png", "home.png"},
      {"shot \"my shots/home screen.png\"", "my shots/home screen.png"},
      {"shot   \"a b.png\"  ", "a b.png"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseScript(c.line, steps, error)) << c.line << ": " << error;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Shot);
    EXPECT_EQ(steps[0].file, c.file);
  }
}

TEST(Script, BadLinesAreNamedWithoutTheirControlBytes) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"key Bogus", "line 1: key takes a key code or a key name"},
      {"key F13", "line 1: key takes a key code or a key name"},
      {"key F+1", "line 1: key takes a key code or a key name"},
      {"key Ctrl+Ctrl+Z", "line 1: key takes a key code or a key name"},
      {"key Ctrl+", "line 1: key takes a key code or a key name"},
      {"key ctrl+Z", "line 1: key takes a key code or a key name"},
      {"key Alt+Z", "line 1: key takes a key code or a key name"},
      {"key Ctrl-Z", "line 1: key takes a key code or a key name"},
      // Numbers are digits alone: no sign and no space.
      {"wait +4", "line 1: wait takes milliseconds"},
      {"key +65", "line 1: key takes a key code or a key name"},
      {"char +9", "line 1: char takes one character or a character code"},
      {"tap +4 10", "line 1: tap takes X Y"},
      {"move 4 --10", "line 1: move takes X Y"},
      {"shot a b.png", "line 1: shot takes a file name"},
      {"shot \"a b.png", "line 1: shot takes a file name"},
      {"shot \"\"", "line 1: shot takes a file name"},
      {"hide now", "line 1: hide takes no arguments"},
      {"wait 10\nclose\nwait 10\n", "line 3: nothing can follow close (line 2)"},
      {"jump\x1b[2J 3", "line 1: unknown command 'jump\\x1B[2J'"},
      {"\x07\xff", "line 1: unknown command '\\x07\\xFF'"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, steps, error)) << c.text;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    for (char byte : error) EXPECT_GE(static_cast<unsigned char>(byte), 0x20) << error;
  }
  // Comments and blank lines may follow close.
  std::vector<ScriptStep> steps;
  std::string error;
  EXPECT_TRUE(ParseScript("close\n\n# done\n", steps, error)) << error;
}

}  // namespace
