// Undo and the warnings through the headless program: a board played into a
// corner says so and is undone out of it by the keys, and a board cleared with
// three undos counts them as helps.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "game/rules/game_data.h"
#include "tests/e2e/program_run.h"

namespace fs = std::filesystem;

namespace {

// The removal order `vemra-tool deals stuck` prints for a deal, which names
// tiles as the game's state does (from 1); the deal's own count from 0.
std::vector<DealPair> StuckOrderFromTool(long board, long deal) {
  const std::string tool = (fs::path(VEMRA_BINARY_DIR) / "vemra-tool").string();
  const ProgramRun run = RunCommand("'" + tool + "' deals stuck '" + VEMRA_SOURCE_DIR + "/data/data.bin' " +
                                    std::to_string(board) + " " + std::to_string(deal));
  std::vector<DealPair> order;
  if (run.exitCode != 0) return order;
  const std::regex line(R"(\((\d+), (\d+), (\d+)\) \((\d+), (\d+), (\d+)\))");
  for (std::sregex_iterator m(run.output.begin(), run.output.end(), line), end; m != end; ++m) {
    auto at = [&](int i) { return static_cast<uint8_t>(std::stoi((*m)[i].str()) - 1); };
    order.push_back({{at(1), at(2), at(3)}, {at(4), at(5), at(6)}});
  }
  return order;
}

}  // namespace

TEST_F(PlayRun, AStuckBoardSaysSoAndTheKeyUndoesOutOfTheDeadEnd) {
  const std::string start = "wait 200\nstate " + Path("start.json") + "\n";
  ASSERT_EQ(Run(start, "--board 15").exitCode, 0);
  const long deal = Read("start.json").Number("deal");
  ASSERT_GE(deal, 0);
  EXPECT_EQ(Read("start.json").Text("undoAvailable"), "false");
  EXPECT_EQ(Read("start.json").Text("deadEnd"), "null");
  EXPECT_GT(Read("start.json").Number("movesLeft"), 0);
  const std::vector<DealPair> stuck = StuckOrderFromTool(15, deal);
  ASSERT_FALSE(stuck.empty());

  std::string script = start;
  for (const DealPair& p : stuck) script += TapDealTile(p.first) + TapDealTile(p.second);
  script += "wait 300\nstate " + Path("stuck.json") + "\n";
  ASSERT_EQ(Run(script, "--board 15").exitCode, 0);
  const State corner = Read("stuck.json");
  ASSERT_EQ(corner.Number("tilesLeft"), 156 - 2 * static_cast<long>(stuck.size()));
  EXPECT_EQ(corner.Text("screen"), "Playing");
  EXPECT_EQ(corner.Number("movesLeft"), 0);
  EXPECT_EQ(corner.Text("undoAvailable"), "true");
  EXPECT_TRUE(corner.Shows("No Moves Left - Undo, Or Help To End"));
  const long back = corner.Number("deadEnd");
  ASSERT_GE(back, 1);
  // Found by then: the warning tells the same number of pairs back.
  EXPECT_TRUE(corner.Shows("Dead End - Undo " + std::to_string(back))) << back;

  // That many undos, the first by the chord Ctrl+Z and the rest by the key
  // U, one a frame, and the way is open again.
  for (long i = 0; i < back; ++i) script += i == 0 ? "key Ctrl+Z\nwait 100\n" : "key U\nwait 100\n";
  script += "wait 300\nstate " + Path("back.json") + "\n";
  FreshInstallation();
  ASSERT_EQ(Run(script, "--board 15").exitCode, 0);
  const State out = Read("back.json");
  EXPECT_EQ(out.Text("deadEnd"), "null");
  EXPECT_EQ(out.Number("tilesLeft"), corner.Number("tilesLeft") + 2 * back);
  EXPECT_EQ(out.Number("helpsUsed"), back);
  EXPECT_GT(out.Number("movesLeft"), 0);
  EXPECT_FALSE(out.Shows("No Moves Left - Undo, Or Help To End"));
  EXPECT_EQ(Sounds(18), back);  // "s-undo.wav"
}

TEST_F(PlayRun, ABoardClearedWithThreeUndosCountsThemAsHelpsAndARedoAsNone) {
  const std::string start = "wait 200\nstate " + Path("start.json") + "\n";
  ASSERT_EQ(Run(start, "--board 0").exitCode, 0);
  const long deal = Read("start.json").Number("deal");
  ASSERT_GE(deal, 0);
  const std::string data = ReadFileText(fs::path(VEMRA_SOURCE_DIR) / "data" / "data.bin");
  ASSERT_GE(data.size(), BoardBlockBytes);
  const SolveResult solved = SolveDeal(reinterpret_cast<const uint8_t*>(data.data()) + deal * DealBytes);
  ASSERT_EQ(solved.outcome, SolveSolved);

  // Pairs 5, 10 and 15 are taken and undone on the bar; the first two are
  // taken again by hand, the third by Redo's chord.
  std::string script = start;
  for (size_t i = 0; i < solved.order.size(); ++i) {
    const std::string pair = TapDealTile(solved.order[i].first) + TapDealTile(solved.order[i].second);
    script += pair;
    if (i == 4 || i == 9) script += Tap(152, 310) + pair;
    if (i == 14) script += Tap(152, 310) + "state " + Path("undone.json") + "\nkey Shift+Ctrl+Z\nwait 100\n";
  }
  script += "wait 500\nstate " + Path("end.json") + "\n";
  ASSERT_EQ(Run(script, "--board 0").exitCode, 0);
  EXPECT_EQ(Read("start.json").Text("redoAvailable"), "false");
  EXPECT_EQ(Read("undone.json").Text("redoAvailable"), "true");
  const State end = Read("end.json");
  EXPECT_EQ(end.Text("screen"), "BoardCompleted");
  EXPECT_EQ(end.Number("helpsUsed"), 3);
  // 180 and 30 pairs of 15, each undone pair's points taken off and won
  // again, and the bonus for three helps: 1000 / 4.
  EXPECT_TRUE(end.Shows("Helps Used - 3"));
  EXPECT_TRUE(end.Shows("Bonus Score - 250"));
  EXPECT_EQ(end.Number("score"), 630 + 250);
  // Three helps may still enter the time lists.
  EXPECT_TRUE(end.Shows("Eligible For Time Score Entry"));
}
