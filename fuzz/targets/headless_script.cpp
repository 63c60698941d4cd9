// The headless runner's scripts: a script that is refused names a line of
// it; one that parses, written back as commands, parses to the same steps.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/window.h"
#include "fuzz/fuzz_support.h"
#include "platform/headless/headless_platform.h"

namespace {

// A shot's or state's file name as a script writes it: in double quotes when
// it holds a space or a tab (a name never holds a quote or a "#").
std::string FileName(const std::string& name) {
  return name.find_first_of(" \t\r") == std::string::npos ? name : "\"" + name + "\"";
}

// The steps as script text, one command a line.
std::string Written(const std::vector<ScriptStep>& steps) {
  std::string text;
  for (size_t i = 0; i < steps.size(); ++i) {
    const ScriptStep& s = steps[i];
    switch (s.kind) {
      case ScriptStep::Wait: text += "wait " + std::to_string(s.milliseconds); break;
      case ScriptStep::Move: text += "move " + std::to_string(s.x) + " " + std::to_string(s.y); break;
      case ScriptStep::Down: text += "down"; break;
      case ScriptStep::Up: text += "up"; break;
      case ScriptStep::Shot: text += "shot " + FileName(s.file); break;
      case ScriptStep::State: text += "state " + FileName(s.file); break;
      case ScriptStep::Close: text += "close"; break;
      case ScriptStep::Post:
        if (s.message == MessageKeyDown) {
          // A key is its press and its release, both with its modifiers,
          // and the character of a named key that types between them.
          FUZZ_CHECK(i + 1 < steps.size());
          const bool types = steps[i + 1].message == MessageChar;
          const size_t up = i + (types ? 2 : 1);
          FUZZ_CHECK(up < steps.size() && steps[up].message == MessageKeyUp && steps[up].wParam == s.wParam &&
                     steps[up].modifiers == s.modifiers);
          const std::string key = ScriptKeyWord(s.wParam, types ? steps[i + 1].wParam : 0, s.modifiers);
          FUZZ_CHECK(!key.empty());
          text += "key " + key;
          i = up;
        } else if (s.message == MessageFocusLost) {
          text += "blur";
        } else if (s.message == MessageShowWindow) {
          text += s.wParam ? "show" : "hide";
        } else {
          FUZZ_CHECK(s.message == MessageChar && s.wParam <= 255);
          char code[16];
          std::snprintf(code, sizeof code, "char %03u", s.wParam);  // never one digit: that is a character
          text += code;
        }
        break;
    }
    text += "\n";
  }
  return text;
}

bool SameSteps(const std::vector<ScriptStep>& a, const std::vector<ScriptStep>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const ScriptStep &x = a[i], &y = b[i];
    if (x.kind != y.kind || x.message != y.message || x.wParam != y.wParam || x.modifiers != y.modifiers ||
        x.x != y.x || x.y != y.y || x.milliseconds != y.milliseconds || x.file != y.file)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptStep> steps;
  std::string error;
  if (!ParseScript(text, steps, error)) {
    int line = 0;
    FUZZ_CHECK(std::sscanf(error.c_str(), "line %d: ", &line) == 1);
    FUZZ_CHECK(line >= 1 && static_cast<size_t>(line) <= size);
    return 0;
  }
  for (const ScriptStep& s : steps) {
    FUZZ_CHECK(s.line >= 1);
    if (s.kind == ScriptStep::Wait) FUZZ_CHECK(s.milliseconds <= 86400000);
    if (s.kind == ScriptStep::Move) FUZZ_CHECK(s.x >= -32768 && s.x <= 32767 && s.y >= -32768 && s.y <= 32767);
  }
  std::vector<ScriptStep> again;
  FUZZ_CHECK(ParseScript(Written(steps), again, error));
  FUZZ_CHECK(SameSteps(steps, again));
  return 0;
}
