// The title's information panel: its four pages in turn, the fade and the
// hold, and how the best-result lists read on it.
#include "game/screens/info_panel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/graphics/font.h"
#include "game/screens/score_tables.h"
#include "tests/game/play_fixture.h"

namespace {

class InfoPanel : public PlayTest {
 protected:
  static std::string Line(uint32_t i) { return infoPanel.lines[i].text; }
};

}  // namespace

TEST_F(InfoPanel, APageFadesInInAboutASecondHoldsFiveSecondsAndFadesOut) {
  At(1000);
  BuildInfoPage(1);
  for (const InfoLine& line : infoPanel.lines) EXPECT_EQ(line.level, 100);
  for (int frame = 1; frame < 34; ++frame) ASSERT_EQ(StepInfoPanel(), InfoFadingIn) << frame;
  EXPECT_EQ(infoPanel.lines[0].level, 1);  // nearly solid
  EXPECT_EQ(StepInfoPanel(), InfoHolding);
  for (const InfoLine& line : infoPanel.lines) EXPECT_EQ(line.level, 0);

  At(6000);
  EXPECT_EQ(StepInfoPanel(), InfoHolding);  // exactly five seconds still holds
  At(6001);
  EXPECT_EQ(StepInfoPanel(), InfoFadingOut);
  for (const InfoLine& line : infoPanel.lines) EXPECT_EQ(line.phase, InfoFadingOut);
  for (int frame = 1; frame < 34; ++frame) ASSERT_EQ(StepInfoPanel(), InfoFadingOut) << frame;
  EXPECT_EQ(StepInfoPanel(), InfoPageEnded);
  EXPECT_EQ(infoPanel.lines[0].level, 100);
}

TEST_F(InfoPanel, TheTitleShowsTheFourPagesInTurn) {
  Frames(1);  // the start step
  std::vector<std::string> firstLines;
  uint16_t page = 0;
  for (int frame = 0; frame < 5 * 240 && firstLines.size() < 5; ++frame) {
    Frames(1);
    if (infoPanel.infoPanelPage == page) continue;
    page = infoPanel.infoPanelPage;
    firstLines.push_back(Line(0));
    // Each page's lines stand 15 pixels apart from y = 75.
    EXPECT_EQ(infoPanel.lines[11].y, 75 + 15 * 11);
  }
  EXPECT_EQ(firstLines, (std::vector<std::string>{std::string("Version ") + VEMRA_VERSION, "Best Saved Scores",
                                                  "Best Saved Times", "For The Latest Updates And Support",
                                                  std::string("Version ") + VEMRA_VERSION}));
}

TEST_F(InfoPanel, BestResultsReadAsNameAndScoreOrSeconds) {
  const struct {
    const char* name;
    int16_t score;
    uint32_t timeMs;
    const char* scoreLine;
    const char* timeLine;
  } cases[] = {
      {"Ann", 1630, 950, "Ann - 1630", "Ann - 0.950 Secs"},
      {"Bo", 75, 12005, "Bo - 75", "Bo - 12.005 Secs"},
      {"", 300, 61005, " - 300", " - 61.005 Secs"},  // an empty name keeps its dash
  };
  for (uint32_t i = 0; i < 3; ++i) {
    for (ScoreEntry* list : {scoreTables.bestScores, scoreTables.bestTimes}) {
      std::snprintf(list[i].name, ScoreTextCapacity, "%s", cases[i].name);
      list[i].score = cases[i].score;
      list[i].timeMs = cases[i].timeMs;
    }
  }
  FillInfoPage(2);
  EXPECT_EQ(Line(0), "Best Saved Scores");
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Line(2 + i), cases[i].scoreLine);
  EXPECT_EQ(Line(11), "Mr. Chrome - 75");
  FillInfoPage(3);
  EXPECT_EQ(Line(0), "Best Saved Times");
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Line(2 + i), cases[i].timeLine);
  EXPECT_EQ(Line(11), "Mr. Chrome - 1120.000 Secs");  // the largest board's default
  for (uint32_t i = 12; i < InfoLineCount; ++i) EXPECT_EQ(Line(i), "");
}

TEST_F(InfoPanel, TheGamesOwnLinesFitTheScreen) {
  // The credit, where to look and the keys are ours to word; the fixed
  // lines are as they are.
  const struct {
    uint16_t page;
    std::vector<uint32_t> lines;
  } ours[] = {{1, {3, 9, 10}}, {4, {2, 3, 5, 6, 7, 8, 9, 10, 11}}};
  for (const auto& page : ours) {
    FillInfoPage(page.page);
    for (uint32_t i : page.lines) {
      ASSERT_FALSE(Line(i).empty()) << page.page << ":" << i;
      EXPECT_LE(StringWidth(infoPanel.lines[i].text, StyleCentre), 230) << Line(i);
    }
  }
}
