// A kept game through the headless program: a scripted game stopped at
// random moments and continued from its kept file ends exactly as the same
// script run without the stop; a signal to stop keeps the game as the close
// does; and a kept file that cannot be read is dropped with one line.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/rules/game_data.h"
#include "tests/e2e/program_run.h"

namespace fs = std::filesystem;

namespace {

// Frames last 31 ms of engine time, and the script starts at time 0.
constexpr uint32_t FrameMs = 31;

// A line of a script and the engine time it takes (waits only, each a
// whole number of frames, so every step falls on a frame of its own).
// What a game is doing while a wait runs, for the moments to stop it at.
enum Moment : uint8_t { MomentPlay, MomentTileSelected, MomentHintShown, MomentScoreDraining, MomentKinds };

struct Line {
  std::string text;
  uint32_t ms = 0;
  bool pressed = false;  // the stylus is down from this line on until a line that lifts it
  bool lifted = false;
  Moment moment = MomentPlay;
};

uint32_t Frames(uint32_t ms) { return (ms + FrameMs - 1) / FrameMs * FrameMs; }

// When a continued run's key resumes the game: the frame after it is the
// stopped game's next.
constexpr uint32_t ContinuedResumeMs = 868;

// A tap, and what the game does in the frames after it.
std::vector<Line> Tap(int x, int y, Moment after = MomentPlay) {
  return {{"move " + std::to_string(x) + " " + std::to_string(y)},
          {"down", 0, true},
          {"wait 124", 124},
          {"up", 0, false, true},
          {"wait 124", 124, false, false, after}};
}

std::vector<Line> TapTile(const DealTile& t, Moment after = MomentPlay) {
  return Tap(22 * (t.x + 1) - 10 - 2 * (t.layer + 1) + 11, 28 * (t.y + 1) - 14 - 2 * (t.layer + 1) + 14, after);
}

Line Wait(uint32_t ms, Moment moment = MomentPlay) {
  return {"wait " + std::to_string(Frames(ms)), Frames(ms), false, false, moment};
}

std::string Text(const std::vector<Line>& lines) {
  std::string text;
  for (const Line& line : lines) text += line.text + "\n";
  return text;
}

class KeptGameRun : public PlayRun {
 protected:
  // The steps of a game on board 0 cleared along the solver's order, with
  // detours: Help used while waiting long enough for it, a pair undone and
  // taken again, the flash, and idle seconds that cost points.
  std::vector<Line> Game(const std::vector<DealPair>& order) {
    std::vector<Line> lines = {Wait(217)};
    auto add = [&lines](const std::vector<Line>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
    for (size_t i = 0; i < order.size(); ++i) {
      if (i == 3) add({Wait(16000), {"key H"}, Wait(6500, MomentHintShown)});  // a hint, which ends by itself
      if (i == 9) add({{"key F"}});                                            // the flash
      if (i == 12) add({Wait(11000, MomentScoreDraining)});                    // idle: the score drains
      add(TapTile(order[i].first, MomentTileSelected));
      add(TapTile(order[i].second));
      if (i == 6) {
        add({Wait(300), {"key U"}, Wait(300)});
        add(TapTile(order[i].first));
        add(TapTile(order[i].second));
      }
      add({Wait(i * 37 % 300)});
      if (i % 5 == 4) add({{"state " + Path("pair" + std::to_string(i + 1) + ".json")}});
    }
    add({Wait(620), {"state " + Path("end.json")}});
    return lines;
  }

  // The rest of the game after a stop at time `stop`, as a continued run
  // plays it: Continue Game on the title, a moment paused, the stylus where
  // it was when the game stopped and the key that resumes (a tap there
  // might meet one of the pause screen's choices), and then the lines the
  // first run had not reached, from the frame after the resume, which is
  // the stopped game's next frame.
  std::string Continuation(const std::vector<Line>& lines, uint32_t stop) {
    std::string text = "wait 310\n" + Text(Tap(120, 259)) + "wait 310\n";
    static_assert(310 + 248 + 310 == ContinuedResumeMs);
    uint32_t t = 0;
    std::string stylus = "move 0 0";
    size_t i = 0;
    // Every line due before the stop has run; a wait running at the stop
    // has the rest of it to go.
    for (; i < lines.size(); ++i) {
      const Line& line = lines[i];
      if (t >= stop) break;
      if (line.text.rfind("move ", 0) == 0) stylus = line.text;
      if (line.ms && t + line.ms > stop) break;
      t += line.ms;
    }
    const uint32_t rest = i < lines.size() && lines[i].ms && t < stop ? t + lines[i].ms - stop : 0;
    if (rest) ++i;
    text += stylus + "\nkey P\nwait " + std::to_string(FrameMs + rest) + "\n";
    for (; i < lines.size(); ++i) text += lines[i].text + "\n";
    return text;
  }

  // The moments a game may be stopped at, by what it is doing then: frames
  // with the stylus up, from the first pair on and before the last one
  // clears the board.
  static std::vector<std::vector<uint32_t>> Stops(const std::vector<Line>& lines) {
    std::vector<std::vector<uint32_t>> stops(MomentKinds);
    uint32_t t = 0, lastPress = 0;
    bool down = false;
    for (const Line& line : lines) {
      if (line.pressed) lastPress = t;
      down = (down || line.pressed) && !line.lifted;
      for (uint32_t f = t + FrameMs; f <= t + line.ms; f += FrameMs)
        if (!down && f > 300) stops[line.moment].push_back(f);
      t += line.ms;
    }
    for (auto& kind : stops) std::erase_if(kind, [lastPress](uint32_t f) { return f >= lastPress; });
    return stops;
  }

  // The sounds of an audio log from time `from` on, each (time after from,
  // slot, volume).
  static std::vector<std::vector<long>> SoundsFrom(const std::string& log, uint32_t from) {
    std::vector<std::vector<long>> sounds;
    std::istringstream in(log);
    for (long t, slot, volume; in >> t >> slot >> volume;)
      if (t >= static_cast<long>(from)) sounds.push_back({t - static_cast<long>(from), slot, volume});
    return sounds;
  }

  std::vector<DealPair> SolverOrder(long deal) {
    const std::string data = ReadFileText(fs::path(VEMRA_SOURCE_DIR) / "data" / "data.bin");
    if (data.size() < BoardBlockBytes) return {};
    const SolveResult solved = SolveDeal(reinterpret_cast<const uint8_t*>(data.data()) + deal * DealBytes);
    return solved.outcome == SolveSolved ? solved.order : std::vector<DealPair>{};
  }
};

}  // namespace

TEST_F(KeptGameRun, AGameStoppedAtRandomMomentsAndContinuedEndsAsItWouldHave) {
  ASSERT_EQ(Run("wait 200\nstate " + Path("start.json") + "\n", "--board 0").exitCode, 0);
  const long deal = Read("start.json").Number("deal");
  const std::vector<DealPair> order = SolverOrder(deal);
  ASSERT_EQ(order.size(), 30u);
  const std::vector<Line> lines = Game(order);

  FreshInstallation();
  ASSERT_EQ(Run(Text(lines), "--board 0").exitCode, 0);
  const State unstopped = Read("end.json");
  const std::string unstoppedSounds = ReadFileText(root / "audio.log");
  ASSERT_EQ(unstopped.Text("screen"), "BoardCompleted");
  ASSERT_TRUE(unstopped.Shows("Helps Used - 2")) << unstopped.text;  // the Help and the Undo

  // The states on the way, by the time they were taken.
  std::vector<std::pair<uint32_t, std::string>> states;
  uint32_t t = 0;
  for (const Line& line : lines) {
    if (line.text.rfind("state ", 0) == 0 && line.text.find("pair") != std::string::npos) {
      const std::string name = fs::path(line.text.substr(6)).filename().string();
      states.push_back({t, name});
    }
    t += line.ms;
  }
  ASSERT_EQ(states.size(), 6u);
  std::vector<std::string> unstoppedStates;
  for (const auto& [at, name] : states) unstoppedStates.push_back(Read(name).text);

  // A random moment of each kind: in plain play, with a tile selected,
  // with Help's hint on show, and while idle seconds drain the score.
  const std::vector<std::vector<uint32_t>> stops = Stops(lines);
  std::mt19937 pick(33);
  for (const std::vector<uint32_t>& kind : stops) {
    ASSERT_GT(kind.size(), 50u);
    const uint32_t stop = kind[pick() % kind.size()];
    FreshInstallation();
    ASSERT_EQ(Run(Text(lines), "--board 0 --quit-after " + std::to_string(stop)).exitCode, 0);
    ASSERT_TRUE(fs::exists(Path("data/keptgame.dat"))) << stop;
    const std::string rest = Continuation(lines, stop);
    ASSERT_EQ(Run(rest, "").exitCode, 0) << rest;
    // Every field of the state the same on the way after the stop, but the
    // play time, which a pause counts up (the unstopped game only counts it
    // at its end); and at the end the play time too: the time away was a
    // pause.
    const std::regex playTime("\"elapsedMs\":[0-9]+,");
    for (size_t k = 0; k < states.size(); ++k) {
      if (states[k].first < stop) continue;
      EXPECT_EQ(std::regex_replace(Read(states[k].second).text, playTime, ""),
                std::regex_replace(unstoppedStates[k], playTime, ""))
          << states[k].second << ", stopped at " << stop << " ms";
    }
    EXPECT_EQ(Read("end.json").text, unstopped.text) << "stopped at " << stop << " ms";
    // The same sounds from the game's next frame on, each as far from it.
    EXPECT_EQ(SoundsFrom(ReadFileText(root / "audio.log"), ContinuedResumeMs + FrameMs),
              SoundsFrom(unstoppedSounds, stop))
        << "stopped at " << stop << " ms";
    EXPECT_FALSE(fs::exists(Path("data/keptgame.dat"))) << "the finished game is kept no more";
  }
}

TEST_F(KeptGameRun, ASignalToStopKeepsTheGameAsTheCloseDoes) {
  WriteFileText(root / "script.txt", "wait 86400000\n");  // a day of engine time: the signal comes first
  const std::string command = VemraProgram() + " --headless --data '" + root.string() + "' --script '" +
                              Path("script.txt") + "' --board 3";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(fs::exists(Path("data/keptgame.dat")));
  ASSERT_EQ(Run("wait 300\nstate " + Path("title.json") + "\n", "").exitCode, 0);
  EXPECT_EQ(Read("title.json").Text("keptGame"), "true");
  EXPECT_TRUE(Read("title.json").Shows("Continue Game"));
}

TEST_F(KeptGameRun, AKeptGameThatCannotBeReadIsDroppedWithOneLineAndNothingElseLost) {
  ASSERT_EQ(Run("wait 300\n", "").exitCode, 0);  // the first start writes the score file
  const std::string scores = ReadFileText(root / "data/hiscores.dat");
  WriteFileText(root / "data/keptgame.dat", "VEMRA-KEPT-0 from long ago");
  const ProgramRun run = Run("wait 300\nstate " + Path("title.json") + "\n", "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "vemra: the game kept in data/keptgame.dat cannot be continued: it is damaged; it is dropped\n");
  EXPECT_FALSE(fs::exists(Path("data/keptgame.dat")));
  EXPECT_EQ(Read("title.json").Text("keptGame"), "false");
  EXPECT_EQ(ReadFileText(root / "data/hiscores.dat"), scores);
}
