// Every fixed text of the screens, measured in the game's own font, stands
// on the 240-pixel screen with room to spare: a line that came out wider
// would start left of 0 and lose its first glyph.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/graphics/font.h"
#include "game/core/ask_again.h"
#include "game/core/board_renderer.h"
#include "game/core/tile_sets.h"
#include "game/screens/board_chooser.h"
#include "game/screens/info_panel.h"
#include "game/screens/name_entry.h"
#include "game/screens/pause_screen.h"
#include "game/screens/result_screens.h"
#include "game/screens/title_screen.h"
#include "tests/game/play_fixture.h"

namespace {

constexpr int ScreenWidth = 240;
constexpr int Margin = 4;  // the least room left on either side

constexpr uint32_t CentredShadow = StyleCentre | StyleShadow;

// A text as a screen draws it: from x, or centred on x.
struct FixedText {
  std::string where;
  std::string text;
  uint32_t style;
  int x = 120;
};

template <typename Line, size_t N>
void AddLines(std::vector<FixedText>& texts, const std::string& where, const Line (&lines)[N]) {
  for (const Line& line : lines) texts.push_back({where, line.text, CentredShadow});
}

std::vector<FixedText> FixedTexts() {
  std::vector<FixedText> texts;
  for (uint16_t page = 1; page <= InfoPageCount; ++page) {
    FillInfoPage(page);  // pages 2 and 3 hold the lists a new installation starts with
    for (const InfoLine& line : infoPanel.lines)
      if (line.text[0]) texts.push_back({"info page " + std::to_string(page), line.text, StyleCentre | StyleBlend});
  }

  AddLines(texts, "no moves", NoMovesLines);
  AddLines(texts, "out of time", OutOfTimeLines);
  AddLines(texts, "game aborted", GameAbortedLines);
  AddLines(texts, "board completed", BoardCompletedLines);
  for (const char* text : {TimeEligibleText, TimeNotEligibleText, ContinueText})
    texts.push_back({"result", text, CentredShadow});

  AddLines(texts, "name entry", NameEntryHeadings);
  AddLines(texts, "name entry", NameEntryHelpLines);
  texts.push_back({"name entry", EnterNameText, StyleCentre});

  for (const ChooserPage& page : ChooserPages) texts.push_back({"chooser heading", page.heading, CentredShadow});
  for (const char* text : {ChooserTitleText, ChooserHintText}) texts.push_back({"chooser", text, CentredShadow});
  for (const ChooserButton& button : {PreviousPageButton, NextPageButton, PlayBoardButton, ReturnButton})
    texts.push_back({"chooser button", button.text, StyleShadow, button.x});

  for (const char* text : {StartGameText, ExitGameText}) texts.push_back({"title", text, CentredShadow});

  // The play screen's notices (the widest count of pairs a board can have
  // open) and the questions that ask again, there and on the pause screen.
  for (const char* text : {NoMovesNotice, "72 Pairs Open", "Dead End - Undo 100"})
    texts.push_back({"play notice", text, CentredShadow});
  for (const AskQuestion& q : AskQuestions)
    for (const char* text : {q.tapped, q.keyed}) texts.push_back({"question", text, CentredShadow});
  for (const PauseChoice& choice : PauseChoices) texts.push_back({"pause", choice.text, CentredShadow});
  texts.push_back({"result", PlayAgainText, CentredShadow});
  for (const char* name : TileSetNames) {
    char line[64];
    std::snprintf(line, sizeof line, TileSetLineFormat, name);
    texts.push_back({"title", line, CentredShadow});
  }
  return texts;
}

class ScreenTexts : public PlayTest {};

}  // namespace

TEST_F(ScreenTexts, EveryFixedTextFitsTheScreenWithRoomOnBothSides) {
  // The drop shadow reaches this far right of the last glyph (its depth comes
  // from the letter e).
  const int shadowDepth = (StringWidth("e", 0) >> 3) + 1;
  const std::vector<FixedText> texts = FixedTexts();
  ASSERT_GT(texts.size(), 40u);
  for (const FixedText& t : texts) {
    const int width = StringWidth(t.text.c_str(), t.style);
    ASSERT_GT(width, 0) << t.text;
    const int left = (t.style & StyleCentre) ? t.x - width / 2 : t.x;
    const int right = left + width + ((t.style & StyleShadow) ? shadowDepth : 0);
    EXPECT_GE(left, Margin) << t.where << ": \"" << t.text << "\" is " << width << " px wide";
    EXPECT_LE(right, ScreenWidth - Margin) << t.where << ": \"" << t.text << "\" is " << width << " px wide";
  }
}
