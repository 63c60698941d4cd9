// Runs the built vemra-tool's scores subcommand on score files written by the
// game's own writer, sound and damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/storage/streams.h"
#include "game/rules/score_file.h"
#include "game/screens/score_tables.h"
#include "tests/support/installation.h"

namespace {

class ScoresToolTest : public ToolFolderTest {
 protected:
  ScoresToolTest() : ToolFolderTest("vemra_scores_tool") {}
  void SetUp() override {
    ToolFolderTest::SetUp();
    ClearDataRoot();  // plain paths, as the tool opens them
    ResetScoreTables();
  }
  // The lists as the game would write them, with the first entry changed.
  std::string Written(const char* name, uint16_t helps) {
    std::string file = dir + "hiscores.dat";
    ScoreEntry& best = scoreTables.bestTimes[0];
    std::snprintf(best.name, sizeof best.name, "%s", name);
    best.helpsUsed = helps;
    best.timeMs = 61005;
    best.score = 1630;
    best.board = 7;
    EXPECT_TRUE(WriteScoreFile(file.c_str(), scoreTables));
    return file;
  }
  static size_t Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }
};

}  // namespace

TEST_F(ScoresToolTest, PrintsEveryListOfASoundFile) {
  std::string file = Written("Ann\x1b[2J", 2);  // a name a terminal must not obey
  ASSERT_EQ(Tool("scores '" + file + "'"), 0) << Output();
  std::string out = Output();
  EXPECT_EQ(Lines(out), ScoreRecordCount + 1);  // a heading and a line an entry
  const std::string ann = "best times          1  Ann?[2J           1630    61.005     2     7\n";
  EXPECT_NE(out.find(ann), std::string::npos) << out;
  EXPECT_NE(out.find("board 29 times     10  Mr. Chrome          75  1120.000     0    29\n"), std::string::npos);
  EXPECT_NE(out.find("board 29 scores    10  Mr. Chrome          75   350.000     0    29\n"), std::string::npos);
}

TEST_F(ScoresToolTest, SaysInOneLineWhyTheGameWouldResetAFile) {
  std::string file = Written("Ann", 300);  // more helps than 8 bits keep
  EXPECT_EQ(Tool("scores '" + file + "'"), 1);
  EXPECT_EQ(Lines(Output()), 1u) << Output();
  EXPECT_NE(Output().find("record 11 of 620 (best times, rank 1): the helps check (field 11) does not hold"),
            std::string::npos)
      << Output();

  std::ifstream in(Written("Ann", 2), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  bytes[20] ^= 1;
  std::ofstream(file, std::ios::binary) << bytes;
  EXPECT_EQ(Tool("scores '" + file + "'"), 1);
  EXPECT_NE(Output().find("the seal does not hold"), std::string::npos) << Output();
}

TEST_F(ScoresToolTest, UsageAndUnreadableFilesExitWithTwo) {
  for (const std::string& arguments : {std::string("scores"), "scores '" + dir + "missing.dat'",
                                       "scores '" + dir + "'", std::string("scores a b")}) {
    EXPECT_EQ(Tool(arguments), 2) << arguments;
    EXPECT_EQ(Lines(Output()), 1u) << Output();
  }
}
