// Games played through the headless program as a script would play them:
// straight into a board, a whole deal cleared in the solver's order, pause,
// Help, the flash and quitting, read back through the state command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "game/core/game_data.h"
#include "tests/support/installation.h"
#include "tools/common/deal_solver.h"

namespace fs = std::filesystem;

namespace {

struct FreeTile {
  int x, y, layer, face, tapX, tapY;
};

// The few parts of the state object the tests read.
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
};

class PlayRun : public testing::Test {
 protected:
  void SetUp() override { root = MakeInstallation(testing::UnitTest::GetInstance()->current_test_info()->name()); }
  void TearDown() override { fs::remove_all(root); }

  std::string Path(const std::string& name) const { return (root / name).string(); }

  ProgramRun Run(const std::string& script, const std::string& options) {
    WriteFileText(root / "script.txt", script);
    return RunCommand(VemraProgram() + " --headless --data '" + root.string() + "' --script '" + Path("script.txt") +
                      "' --audio-log '" + Path("audio.log") + "' " + options);
  }
  State Read(const std::string& name) const { return State{ReadFileText(root / name)}; }
  int Sounds(long slot) const {
    std::istringstream in(ReadFileText(root / "audio.log"));
    int n = 0;
    for (long t, s, v; in >> t >> s >> v;) n += s == slot;
    return n;
  }

  fs::path root;
};

std::string Tap(int x, int y) { return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

// Where the game draws a tile of the stored deal (its touch region's centre).
std::string TapDealTile(const DealTile& t) {
  return Tap(22 * (t.x + 1) - 10 - 2 * (t.layer + 1) + 11, 28 * (t.y + 1) - 14 - 2 * (t.layer + 1) + 14);
}

}  // namespace

TEST_F(PlayRun, BoardOptionStartsStraightIntoAGame) {
  struct Case {
    const char* options;
    long board, tiles, score, tileset;
  } cases[] = {{"--board 0", 0, 60, 180, 1}, {"--board 29", 29, 212, 636, 1}, {"--board 12 --tileset 2", 12, -1, -1, 2}};
  for (const Case& c : cases) {
    ProgramRun run = Run("wait 200\nstate " + Path("state.json") + "\n", c.options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    State state = Read("state.json");
    EXPECT_EQ(state.Text("screen"), "Playing") << c.options;
    EXPECT_EQ(state.Number("board"), c.board);
    EXPECT_EQ(state.Number("tileset"), c.tileset);
    if (c.tiles > 0) {
      EXPECT_EQ(state.Number("tilesLeft"), c.tiles);
      EXPECT_EQ(state.Number("score"), c.score);
    }
    EXPECT_GE(state.Number("deal"), 0);
    EXPECT_LE(state.Number("deal"), 49);
    EXPECT_EQ(state.Text("helpAvailable"), "false");
    EXPECT_EQ(state.Text("soundOn"), "true");
    EXPECT_EQ(state.SelectionSize(), 0);
    EXPECT_FALSE(state.Free().empty());
  }
  // Without the option the game waits at the title, with no deal yet.
  ASSERT_EQ(Run("wait 200\nstate " + Path("title.json") + "\n", "").exitCode, 0);
  EXPECT_EQ(Read("title.json").Text("screen"), "Title");
  EXPECT_EQ(Read("title.json").Text("deal"), "null");
}

TEST_F(PlayRun, AWholeDealTappedInTheSolversOrderClearsTheBoard) {
  const std::string start = "wait 200\nstate " + Path("start.json") + "\n";
  ASSERT_EQ(Run(start, "--board 0").exitCode, 0);
  const State first = Read("start.json");
  const long deal = first.Number("deal");
  ASSERT_GE(deal, 0);

  std::string data = ReadFileText(fs::path(VEMRA_SOURCE_DIR) / "data" / "data.bin");
  ASSERT_GE(data.size(), BoardBlockBytes);
  const uint8_t* cells = reinterpret_cast<const uint8_t*>(data.data()) + deal * DealBytes;
  SolveResult solved = SolveDeal(cells);
  ASSERT_EQ(solved.outcome, SolveSolved);
  ASSERT_EQ(solved.order.size(), 30u);

  // The first pair is free on the board the game dealt, where the state says.
  for (const DealTile& t : {solved.order[0].first, solved.order[0].second}) {
    bool listed = false;
    for (const FreeTile& f : first.Free())
      listed = listed || (f.x == t.x + 1 && f.y == t.y + 1 && f.layer == t.layer + 1 &&
                          TapDealTile(t) == Tap(f.tapX, f.tapY));
    EXPECT_TRUE(listed) << int(t.x) << "," << int(t.y) << "," << int(t.layer);
  }

  std::string script = start;
  for (const DealPair& pair : solved.order) script += TapDealTile(pair.first) + TapDealTile(pair.second);
  script += "state " + Path("end.json") + "\n";
  ProgramRun run = Run(script, "--board 0");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The same script deals the same game.
  EXPECT_EQ(Read("start.json").text, first.text);
  State end = Read("end.json");
  EXPECT_EQ(end.Text("screen"), "BoardCompleted");
  EXPECT_EQ(end.Number("tilesLeft"), 0);
  EXPECT_EQ(end.Number("score"), 630);  // 180 and 30 pairs of 15, no help, no penalty
  EXPECT_EQ(end.Number("pendingPoints"), 0);
  EXPECT_EQ(end.Number("helpsUsed"), 0);
  EXPECT_EQ(end.Number("deal"), deal);
  EXPECT_TRUE(end.Free().empty());
  EXPECT_EQ(Sounds(3), 1);  // "s-hooray.wav"
  EXPECT_EQ(Sounds(4), 30);  // a "s-matte.wav" a pair
}

TEST_F(PlayRun, PauseHelpFlashAndQuit) {
  const std::string script =
      "wait 300\n" + Tap(15, 310) + "shot " + Path("flash.png") + "\nwait 1500\nshot " + Path("after.png") + "\n" +
      Tap(40, 310) + "state " + Path("paused1.json") + "\nwait 5000\nshot " + Path("paused.png") + "\n" +
      Tap(120, 150) + "wait 1000\n" + Tap(40, 310) + "state " + Path("paused2.json") + "\n" + Tap(120, 150) +
      "wait 16000\nstate " + Path("help.json") + "\n" + Tap(180, 310) + "state " + Path("hint.json") + "\n" +
      "wait 1000\n" + Tap(110, 310) + "state " + Path("quit.json") + "\n" + Tap(120, 150) + "state " + Path("title.json") + "\n";
  ProgramRun run = Run(script, "--board 3");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // "?" tints the free tiles for a moment.
  EXPECT_NE(ReadFileText(root / "flash.png"), ReadFileText(root / "after.png"));
  // Paused: the board is hidden, tiles drift, the clock stands.
  const State paused1 = Read("paused1.json"), paused2 = Read("paused2.json");
  EXPECT_EQ(paused1.Text("screen"), "Paused");
  EXPECT_NE(ReadFileText(root / "paused.png"), ReadFileText(root / "after.png"));
  const long played = paused2.Number("elapsedMs") - paused1.Number("elapsedMs");
  EXPECT_GE(played, 1200);  // the second stretch of play, not the 5 s of pause
  EXPECT_LE(played, 1400);

  const State help = Read("help.json"), hint = Read("hint.json");
  EXPECT_EQ(help.Text("screen"), "Playing");
  EXPECT_EQ(help.Text("helpAvailable"), "true");
  EXPECT_EQ(hint.Number("helpsUsed"), 1);
  EXPECT_EQ(hint.SelectionSize(), 2);
  EXPECT_EQ(hint.Number("pendingPoints") + hint.Number("score"), help.Number("score") - help.Number("tilesLeft") / 4);
  EXPECT_EQ(Sounds(12), 1);  // "s-helpavailable.wav"
  EXPECT_EQ(Sounds(9), 1);   // "s-beamer.wav"

  EXPECT_EQ(Read("quit.json").Text("screen"), "GameAborted");
  EXPECT_EQ(Read("quit.json").Number("helpsUsed"), 1);
  EXPECT_EQ(Read("title.json").Text("screen"), "Title");
}
