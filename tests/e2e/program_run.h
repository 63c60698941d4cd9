// The headless program run on a fresh copy of the game's data with a script,
// and what its state command wrote, read back: the screen, the game's values,
// the free tiles and the texts the last frame showed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/installation.h"
#include "game/rules/deal_solver.h"

struct FreeTile {
  int x, y, layer, face, tapX, tapY;
};

struct ShownText {
  int x, y;
  bool faint;
  std::string text;
};

// The parts of the state object the tests read.
struct State {
  std::string text;
  std::string Text(const std::string& key) const {
    std::smatch m;
    std::regex pattern("\"" + key + "\":(\"[^\"]*\"|[-0-9a-z]+)");
    if (!std::regex_search(text, m, pattern)) return "missing";
    std::string v = m[1];
    return v[0] == '"' ? v.substr(1, v.size() - 2) : v;
  }
  long Number(const std::string& key) const {
    std::string v = Text(key);
    return v == "missing" || v == "null" ? -1 : std::stol(v);
  }
  std::vector<FreeTile> Free() const {
    std::vector<FreeTile> tiles;
    std::regex tile(R"(\{"x":(\d+),"y":(\d+),"layer":(\d+),"face":(\d+),"tapX":(-?\d+),"tapY":(-?\d+)\})");
    for (std::sregex_iterator it(text.begin(), text.end(), tile), end; it != end; ++it) {
      const std::smatch& m = *it;
      tiles.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]),
                       std::stoi(m[6])});
    }
    return tiles;
  }
  int SelectionSize() const {
    std::smatch m;
    std::regex pattern("\"selection\":\\[([^\\]]*)\\]");
    if (!std::regex_search(text, m, pattern)) return -1;
    std::string inside = m[1];
    return static_cast<int>(std::count(inside.begin(), inside.end(), '{'));
  }
  std::vector<ShownText> Texts() const {
    std::vector<ShownText> texts;
    std::regex line(R"re(\{"x":(\d+),"y":(\d+),"faint":(true|false),"text":"((?:[^"\\]|\\.)*)"\})re");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
      const std::smatch& m = *it;
      texts.push_back({std::stoi(m[1]), std::stoi(m[2]), m[3] == "true",
                       std::regex_replace(m[4].str(), std::regex(R"(\\(.))"), "$1")});
    }
    return texts;
  }
  // The line showing that text, or y -1 when none does.
  ShownText Shown(const std::string& wanted) const {
    for (const ShownText& t : Texts())
      if (t.text == wanted) return t;
    return {0, -1, false, ""};
  }
  bool Shows(const std::string& wanted) const { return Shown(wanted).y >= 0; }
};

// A test with its own installation folder, running the program there.
class PlayRun : public testing::Test {
 protected:
  void SetUp() override { FreshInstallation(); }
  void TearDown() override { std::filesystem::remove_all(root); }

  // The test's folder made afresh: a copy of the game's data, nothing written.
  void FreshInstallation() { root = MakeInstallation(testing::UnitTest::GetInstance()->current_test_info()->name()); }

  std::string Path(const std::string& name) const { return (root / name).string(); }

  ProgramRun Run(const std::string& script, const std::string& options) {
    WriteFileText(root / "script.txt", script);
    return RunCommand(VemraProgram() + " --headless --data '" + root.string() + "' --script '" + Path("script.txt") +
                      "' --audio-log '" + Path("audio.log") + "' " + options);
  }
  State Read(const std::string& name) const { return State{ReadFileText(root / name)}; }
  // The last run's sounds, as (time, slot) pairs.
  std::vector<std::pair<long, long>> SoundLog() const {
    std::vector<std::pair<long, long>> log;
    std::istringstream in(ReadFileText(root / "audio.log"));
    for (long t, s, v; in >> t >> s >> v;) log.push_back({t, s});
    return log;
  }
  int Sounds(long slot) const {
    int n = 0;
    for (const auto& [time, s] : SoundLog()) n += s == slot;
    return n;
  }

  std::filesystem::path root;
};

inline std::string Tap(int x, int y) { return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

// Where the game draws a tile of the stored deal (its touch region's centre).
inline std::string TapDealTile(const DealTile& t) {
  return Tap(22 * (t.x + 1) - 10 - 2 * (t.layer + 1) + 11, 28 * (t.y + 1) - 14 - 2 * (t.layer + 1) + 14);
}
