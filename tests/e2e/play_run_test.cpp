// Games played through the headless program as a script would play them:
// straight into a board, a whole deal cleared in the solver's order, pause,
// Help, the flash and quitting, read back through the state command.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/rules/game_data.h"
#include "tests/e2e/program_run.h"
#include "game/rules/deal_solver.h"

namespace fs = std::filesystem;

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
  // The result screen's total: 180 and 30 pairs of 15 (no help, no penalty)
  // and the bonus of 1000 for no help.
  EXPECT_EQ(end.Number("score"), 1630);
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
      "wait 1000\n" + Tap(110, 310) + "state " + Path("asked.json") + "\n" + Tap(110, 310) + "state " +
      Path("quit.json") + "\n" + Tap(120, 150) + "state " + Path("title.json") + "\n";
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

  // "Quit" asks again first, and the second tap gives the game up.
  EXPECT_EQ(Read("asked.json").Text("screen"), "Playing");
  EXPECT_TRUE(Read("asked.json").Shows("Tap Quit Again To End"));
  EXPECT_EQ(Read("quit.json").Text("screen"), "GameAborted");
  EXPECT_EQ(Read("quit.json").Number("helpsUsed"), 1);
  EXPECT_EQ(Read("title.json").Text("screen"), "Title");
}

TEST_F(PlayRun, AQuickTapAndTheKeysOfTheWindowPlayAsTheyDoThere) {
  ASSERT_EQ(Run("wait 200\nstate " + Path("start.json") + "\n", "--board 0").exitCode, 0);
  const std::vector<FreeTile> free = Read("start.json").Free();
  ASSERT_FALSE(free.empty());
  // The same script deals the same board on a fresh installation.
  FreshInstallation();
  const std::string quickTap = "move " + std::to_string(free[0].tapX) + " " + std::to_string(free[0].tapY) + "\ndown\nup\n";
  const std::string script = "wait 200\n" + quickTap + "wait 100\nstate " + Path("selected.json") +
                             "\nkey Escape\nwait 100\nstate " + Path("paused.json") + "\nkey P\nwait 100\nstate " +
                             Path("resumed.json") + "\n";
  ProgramRun run = Run(script, "--board 0");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Read("selected.json").SelectionSize(), 1);
  EXPECT_EQ(Read("paused.json").Text("screen"), "Paused");
  EXPECT_EQ(Read("resumed.json").Text("screen"), "Playing");
  EXPECT_EQ(Read("resumed.json").SelectionSize(), 1);
}
