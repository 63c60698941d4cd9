#include "platform/script/script_player.h"

#include <cstdio>
#include <sstream>

#include "engine/core/input.h"
#include "engine/core/window.h"
#include "support/text/whole_number.h"

namespace {

// Key names a script may use instead of codes: the desktop's keys as the
// device's platform codes, with the character message the window sends
// between a key's press and release. Return, Enter and Space are the device's
// hardware button, as they are in the window; their characters tell them
// apart, and Button is the button alone.
struct KeyName {
  const char* name;
  uint32_t code;
  uint32_t character;
};
constexpr KeyName KeyNames[] = {
    {"Return", HardwareButtonCode, 13}, {"Enter", HardwareButtonCode, 13}, {"Space", HardwareButtonCode, ' '},
    {"Button", HardwareButtonCode, 0},  {"Backspace", 8, 8},               {"Tab", 9, 9},
    {"Escape", 27, 27},                 {"PageUp", 33, 0},                 {"PageDown", 34, 0},
    {"End", 35, 0},                     {"Home", 36, 0},                   {"Left", 37, 0},
    {"Up", 38, 0},                      {"Right", 39, 0},                  {"Down", 40, 0},
    {"Delete", 46, 0},
};

bool ParseKeyName(const std::string& word, uint32_t& code, uint32_t& character) {
  character = 0;
  for (const KeyName& key : KeyNames) {
    if (word == key.name) {
      code = key.code;
      character = key.character;
      return true;
    }
  }
  // A letter, A to Z: its key, and the small letter it types.
  if (word.size() == 1 && word[0] >= 'A' && word[0] <= 'Z') {
    code = static_cast<uint32_t>(word[0]);
    character = static_cast<uint32_t>(word[0] - 'A' + 'a');
    return true;
  }
  // F1 to F12.
  uint32_t n = 0;
  if (word.size() >= 2 && word[0] == 'F' && word[1] != '0' && ParseWholeNumber(word.substr(1), 1, 12, n)) {
    code = 111 + n;
    return true;
  }
  return false;
}

// The modifier keys a chord names in front of its key, each once, in any
// order: "Ctrl+Z", "Shift+Ctrl+Z".
struct ModifierName {
  const char* prefix;
  uint8_t modifier;
};
constexpr ModifierName ModifierNames[] = {{"Shift+", KeyModifierShift}, {"Ctrl+", KeyModifierCtrl}};

// A key command's word: its modifiers, then a key code or a key name. The
// character is the one the window sends between the press and the release:
// with Ctrl held a letter or a space types nothing, with Shift alone a
// letter types its capital; the keys whose character the window sends
// itself (Return, Backspace, ...) send it whatever is held.
bool ParseKeyWord(std::string word, uint32_t& code, uint32_t& character, uint8_t& modifiers) {
  modifiers = 0;
  for (bool found = true; found;) {
    found = false;
    for (const ModifierName& m : ModifierNames) {
      const size_t length = std::char_traits<char>::length(m.prefix);
      if (!(modifiers & m.modifier) && word.compare(0, length, m.prefix) == 0) {
        modifiers |= m.modifier;
        word.erase(0, length);
        found = true;
      }
    }
  }
  if (ParseWholeNumber(word, 0, 0xFFFF, code)) {
    character = 0;
    return true;
  }
  if (!ParseKeyName(word, code, character)) return false;
  const bool typed = character == ' ' || (character >= 'a' && character <= 'z');
  if (typed && (modifiers & KeyModifierCtrl)) {
    character = 0;
  } else if (character >= 'a' && character <= 'z' && (modifiers & KeyModifierShift)) {
    character = character - 'a' + 'A';
  }
  return true;
}

std::string ModifierPrefix(uint8_t modifiers) {
  std::string prefix;
  for (const ModifierName& m : ModifierNames)
    if (modifiers & m.modifier) prefix += m.prefix;
  return prefix;
}

}  // namespace

std::string ScriptKeyWord(uint32_t code, uint32_t character, uint8_t modifiers) {
  const std::string prefix = ModifierPrefix(modifiers);
  std::vector<std::string> names;
  for (const KeyName& key : KeyNames) names.emplace_back(key.name);
  for (char letter = 'A'; letter <= 'Z'; ++letter) names.emplace_back(1, letter);
  for (const std::string& name : names) {
    uint32_t c = 0, typed = 0;
    uint8_t held = 0;
    if (ParseKeyWord(prefix + name, c, typed, held) && c == code && typed == character) return prefix + name;
  }
  return character == 0 && code <= 0xFFFF ? prefix + std::to_string(code) : "";
}

namespace {

// Text from a script as it may be shown: control bytes and bytes past ASCII
// as \xNN, so an error line never carries them to a terminal.
std::string Printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The file name of a shot: one word, or a name in double quotes that may
// hold spaces. False when neither.
bool ParseFileName(std::string rest, std::string& name) {
  size_t first = rest.find_first_not_of(" \t\r");
  size_t last = rest.find_last_not_of(" \t\r");
  if (first == std::string::npos) return false;
  rest = rest.substr(first, last - first + 1);
  if (rest[0] == '"') {
    if (rest.size() < 3 || rest.back() != '"' || rest.find('"', 1) != rest.size() - 1) return false;
    name = rest.substr(1, rest.size() - 2);
    return true;
  }
  if (rest.find_first_of(" \t\"") != std::string::npos) return false;
  name = rest;
  return true;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  int closeLine = 0;
  steps.clear();
  if (text.size() > ScriptLargest) {
    error = "the script is larger than " + std::to_string(ScriptLargest >> 20) + " MB";
    return false;
  }
  while (std::getline(lines, line)) {
    ++number;
    // A 0 byte would end a file name early: "shot a\0b.png" would write "a".
    if (line.size() > ScriptLineLongest || line.find('\0') != std::string::npos) {
      error = "line " + std::to_string(number) + ": " +
              (line.size() > ScriptLineLongest ? "longer than " + std::to_string(ScriptLineLongest) + " bytes"
                                               : std::string("holds a 0 byte"));
      return false;
    }
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) continue;
    std::string rest;
    std::getline(words, rest);
    std::vector<std::string> args;
    std::istringstream restWords(rest);
    for (std::string w; restWords >> w;) args.push_back(w);
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    // The program closes at close: a step after it would never run.
    if (closeLine) return fail("nothing can follow close (line " + std::to_string(closeLine) + ")");
    auto want = [&](size_t n) { return args.size() == n; };
    ScriptStep step;
    step.line = number;
    int64_t a = 0, b = 0;
    if (command == "wait") {
      if (!want(1) || !ParseWholeNumber(args[0], 0, 86400000, a)) return fail("wait takes milliseconds");
      step.kind = ScriptStep::Wait;
      step.milliseconds = static_cast<uint32_t>(a);
      steps.push_back(step);
    } else if (command == "move" || command == "tap") {
      if (!want(2) || !ParseSignedNumber(args[0], -32768, 32767, a) || !ParseSignedNumber(args[1], -32768, 32767, b))
        return fail(command + " takes X Y");
      step.kind = ScriptStep::Move;
      step.x = static_cast<int32_t>(a);
      step.y = static_cast<int32_t>(b);
      steps.push_back(step);
      if (command == "tap") {
        // A tap: the stylus touches, stays 100 ms, is lifted, and 100 ms pass.
        ScriptStep down, up, pause;
        down.kind = ScriptStep::Down;
        up.kind = ScriptStep::Up;
        pause.kind = ScriptStep::Wait;
        down.line = up.line = pause.line = number;
        pause.milliseconds = 100;
        steps.insert(steps.end(), {down, pause, up, pause});
      }
    } else if (command == "down" || command == "up") {
      if (!want(0)) return fail(command + " takes no arguments");
      step.kind = command == "down" ? ScriptStep::Down : ScriptStep::Up;
      steps.push_back(step);
    } else if (command == "key") {
      uint32_t code = 0, character = 0;
      uint8_t modifiers = 0;
      if (!want(1) || !ParseKeyWord(args[0], code, character, modifiers))
        return fail("key takes a key code or a key name (Return, Space, Left, Escape, P, F1, ...), "
                    "after Shift+ or Ctrl+ for a chord");
      step.message = MessageKeyDown;
      step.wParam = code;
      step.modifiers = modifiers;
      steps.push_back(step);
      if (character) {
        ScriptStep typed = step;
        typed.message = MessageChar;
        typed.wParam = character;
        typed.modifiers = 0;
        steps.push_back(typed);
      }
      step.message = MessageKeyUp;
      steps.push_back(step);
    } else if (command == "char") {
      if (!want(1)) return fail("char takes one character or a character code");
      if (args[0].size() == 1) {
        a = static_cast<unsigned char>(args[0][0]);
      } else if (!ParseWholeNumber(args[0], 0, 255, a)) {
        return fail("char takes one character or a character code 0 to 255");
      }
      step.message = MessageChar;
      step.wParam = static_cast<uint32_t>(a);
      steps.push_back(step);
    } else if (command == "shot" || command == "state") {
      if (!ParseFileName(rest, step.file))
        return fail(command + " takes a file name (in double quotes when it has spaces)");
      step.kind = command == "shot" ? ScriptStep::Shot : ScriptStep::State;
      steps.push_back(step);
    } else if (command == "blur" || command == "hide" || command == "show") {
      // The window loses the focus, is hidden (minimised, or the page put
      // away), or shows again.
      if (!want(0)) return fail(command + " takes no arguments");
      step.message = command == "blur" ? MessageFocusLost : MessageShowWindow;
      step.wParam = command == "show" ? 1 : 0;
      steps.push_back(step);
    } else if (command == "close") {
      if (!want(0)) return fail("close takes no arguments");
      step.kind = ScriptStep::Close;
      steps.push_back(step);
      closeLine = number;
    } else {
      return fail("unknown command '" + Printable(command) + "'");
    }
  }
  return true;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptStep> s, FileStep f) : steps(std::move(s)), fileStep(std::move(f)) {}

ScriptPlayer::Progress ScriptPlayer::Advance(uint32_t now) {
  if (closed) return ClosePosted;
  while (nextStep < steps.size()) {
    const ScriptStep& step = steps[nextStep];
    if (step.kind == ScriptStep::Wait) {
      if (!waiting) {
        waiting = true;
        waitUntil = now + step.milliseconds;
      }
      // Frames run while the wait lasts.
      if (static_cast<int32_t>(now - waitUntil) < 0) return Playing;
      waiting = false;
      ++nextStep;
      continue;
    }
    ++nextStep;
    switch (step.kind) {
      case ScriptStep::Post:
        PostWindowMessage(step.message, step.wParam, static_cast<int32_t>(step.modifiers));
        break;
      case ScriptStep::Move:
        stylusX = step.x;
        stylusY = step.y;
        PostWindowMessage(MessageMouseMove, 0, PointParam(stylusX, stylusY));
        break;
      // On the device the button messages carry the current stylus position.
      case ScriptStep::Down:
        PostWindowMessage(MessageButtonDown, 0, PointParam(stylusX, stylusY));
        break;
      case ScriptStep::Up:
        PostWindowMessage(MessageButtonUp, 0, PointParam(stylusX, stylusY));
        break;
      case ScriptStep::Shot:
      case ScriptStep::State: {
        std::string error;
        if (!fileStep) error = "this run writes no files";
        if (!error.empty() || !fileStep(step.kind, step.file, error))
          errors.push_back("line " + std::to_string(step.line) + ": " + Printable(error));
        break;
      }
      case ScriptStep::Close:
        PostWindowMessage(MessageClose);
        closed = true;
        return ClosePosted;
      case ScriptStep::Wait:
        break;
    }
  }
  return Finished;
}
