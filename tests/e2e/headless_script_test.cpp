// The headless backend's script reader: what each line becomes, and the
// lines it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/window.h"
#include "platform/headless/headless_platform.h"

namespace {

TEST(Script, KeysByNameOrCode) {
  struct Case {
    const char* line;
    uint32_t code;
  } cases[] = {
      {"key Return", 193}, {"key Space", 193}, {"key Enter", 193}, {"key 193", 193}, {"key Left", 37},
      {"key Right", 39},   {"key Up", 38},     {"key Down", 40},   {"key Escape", 27}, {"key F1", 112},
      {"key F12", 123},    {"key 65", 65},     {"key U", 85},
  };
  for (const Case& c : cases) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseScript(c.line, steps, error)) << c.line << ": " << error;
    ASSERT_EQ(steps.size(), 2u) << c.line;
    EXPECT_EQ(steps[0].message, MessageKeyDown) << c.line;
    EXPECT_EQ(steps[1].message, MessageKeyUp) << c.line;
    EXPECT_EQ(steps[0].wParam, c.code) << c.line;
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
      {"shot a b.png", "line 1: shot takes a file name"},
      {"shot \"a b.png", "line 1: shot takes a file name"},
      {"shot \"\"", "line 1: shot takes a file name"},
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
