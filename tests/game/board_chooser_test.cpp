// The board chooser frame by frame: its pages and their previews, the lines
// about the board under the stylus, and the detail view with its buttons.
#include "game/screens/board_chooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/touch.h"
#include "engine/graphics/pictures.h"
#include "game/rules/boards.h"
#include "game/core/game_resources.h"
#include "game/core/taps.h"
#include "tests/game/play_fixture.h"

namespace {

// Plays the board chooser through whole frames, tapping and hovering at screen positions and
// reading back the page, the selected board, the touch regions, the texts drawn and the sounds
// played. SetUp runs past the title, switches to the chooser and empties the sound list, so each
// test hears only its own sounds. Input shows its effect only once frames have run, so the tests
// step frames between acting and checking. TakeSounds also clears what it returns, which lets one
// test check several taps in turn.
class BoardChooser : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Frames(2);  // the start step and the title
    frontEnd.screenState = ScreenState::BoardChooser;
    Frames(1);
    TakeSounds();
  }
  void TapAndRun(int16_t x, int16_t y) {
    Tap(x, y);
    // Two frames, because a tap acts on its release and the second frame is the one that handles
    // it.
    Frames(2);
  }
  // The centre of board b's preview on its page.
  static void PreviewCentre(uint16_t b, int16_t& x, int16_t& y) {
    const uint16_t page = BoardGroup(b);
    const uint16_t first = page == 1 ? 0 : page == 2 ? 9 : 18;
    // Page 3 holds four rows instead of three, so it starts higher and packs them closer. Its last
    // preview ends at 32 + 3 * 64 + 60 = 284, just above the bottom lines at 290.
    const int16_t top = page == 3 ? 32 : 52, pitch = page == 3 ? 64 : 76;
    // Board 12 is fourth on page 2: 12 - 9 = 3 gives column 0, row 1, so its centre is (45, 158).
    x = static_cast<int16_t>(10 + 73 * ((b - first) % 3) + 35);
    y = static_cast<int16_t>(top + pitch * ((b - first) / 3) + 30);
  }
  void TapBoard(uint16_t b) {
    int16_t x, y;
    PreviewCentre(b, x, y);
    TapAndRun(x, y);
  }
  static std::vector<std::string> BottomLines() { return TextsBetween(290, 320); }
};

constexpr int16_t PageButtonY = 22, PreviousX = 48, NextX = 178;
constexpr int16_t PlayX = 100, PlayY = 256, ReturnX = 100, ReturnY = 269;

}  // namespace

TEST_F(BoardChooser, PageButtonsTurnThePagesRoundWithASplosh) {
  // Each step starts from the page the one before left, beginning on page 1, so the first step
  // already wraps backwards from 1 to 3.
  const struct {
    int16_t x;
    uint16_t page;
    const char* heading;
  } steps[] = {
      {PreviousX, 3, "Hard Boards"},   {NextX, 1, "Easy Boards"},   {NextX, 2, "Medium Boards"},
      {NextX, 3, "Hard Boards"},       {NextX, 1, "Easy Boards"},   {PreviousX, 3, "Hard Boards"},
      {PreviousX, 2, "Medium Boards"},
  };
  for (const auto& step : steps) {
    TapAndRun(step.x, PageButtonY);
    Frames(1);
    EXPECT_EQ(gameState.chooserPage, step.page);
    EXPECT_NE(Shown(step.heading), nullptr) << step.heading;
    // Comparing the whole list demands exactly one splosh for each tap, and taking it empties the
    // list for the next step.
    EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundSplosh});
  }
}

TEST_F(BoardChooser, EachPageLaysItsPreviewsOutAsTouchRegions) {
  const struct {
    uint16_t page, firstBoard, count;
    int16_t firstY, lastY;
  } pages[] = {{1, 0, 9, 52, 52 + 2 * 76}, {2, 9, 9, 52, 52 + 2 * 76}, {3, 18, 12, 32, 32 + 3 * 64}};
  for (const auto& p : pages) {
    gameState.chooserPage = p.page;
    // The page is set directly instead of by its button, so regions of the previous page are
    // cleared first; those active afterwards come from this frame.
    ClearTouchRegions();
    Frames(1);
    for (int32_t region = 1; region <= BoardCount; ++region) {
      // Regions are numbered one above their boards: page 2, with boards 9 to 17, owns regions 10
      // to 18.
      const bool onPage = region > p.firstBoard && region <= p.firstBoard + p.count;
      EXPECT_EQ(touchTable.regions[region].active, onPage) << p.page << ": " << region;
    }
    const TouchRegion& first = touchTable.regions[p.firstBoard + 1];
    const TouchRegion& last = touchTable.regions[p.firstBoard + p.count];
    EXPECT_EQ(first.x1, 10);
    EXPECT_EQ(first.y1, p.firstY);
    EXPECT_EQ(first.x2 - first.x1, 70);
    EXPECT_EQ(first.y2 - first.y1, 60);
    // Both page sizes, 9 and 12, are multiples of three, so the last preview always stands in the
    // third column.
    EXPECT_EQ(last.x1, 10 + 2 * 73);
    EXPECT_EQ(last.y1, p.lastY);
  }
}

TEST_F(BoardChooser, TheBottomLinesNameTheBoardUnderTheStylus) {
  TapAndRun(PreviousX, PageButtonY);  // the hard boards
  Frames(1);                          // which set their regions
  int16_t x, y;
  PreviewCentre(29, x, y);
  const std::string board29 = std::string(boardInfo[29].name) + " - " + std::to_string(boardInfo[29].tileCount) + " Tiles";
  const struct {
    int16_t x, y;
    std::vector<std::string> lines;
  } cases[] = {
      {x, y, {board29, "Hi-Score: Mr. Red - 300"}},
      {4, 150, {"Please Choose A Playing Board"}},      // beside every preview
      {NextX, PageButtonY, {"Please Choose A Playing Board"}},
      {230, 310, {}},                                   // the speaker icon
  };
  for (const auto& c : cases) {
    // The stylus only hovers here, so no board gets selected between cases.
    InputStylusMove(c.x, c.y);
    Frames(1);
    EXPECT_EQ(BottomLines(), c.lines) << c.x << "," << c.y;
  }
}

TEST_F(BoardChooser, TheDetailViewAnswersOnlyToItsButtons) {
  TapBoard(4);
  EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundPop});
  EXPECT_EQ(chooser.boardSelected, 1);
  EXPECT_EQ(gameState.currentBoard, 4);
  Frames(1);
  EXPECT_NE(Shown("'" + std::string(boardInfo[4].name) + "'"), nullptr);
  EXPECT_NE(Shown("Top 5 Scores"), nullptr);
  EXPECT_NE(Shown("300 -- Mr. Red"), nullptr);
  EXPECT_NE(Shown("560.000 -- Mr. Black"), nullptr);  // 50 pairs

  // Another preview, or the page buttons beneath the panel: nothing.
  TapBoard(0);
  TapAndRun(NextX, PageButtonY);
  EXPECT_EQ(chooser.boardSelected, 1);
  EXPECT_EQ(gameState.currentBoard, 4);
  EXPECT_EQ(gameState.chooserPage, 1);
  // Silence shows that the taps were ignored, not acted on and then undone.
  EXPECT_TRUE(TakeSounds().empty());

  InputStylusMove(ReturnX, ReturnY);
  Frames(1);
  // The button under the stylus is solid and the other faint.
  EXPECT_FALSE(Shown("Return To Choices")->faint);
  EXPECT_TRUE(Shown("Play This Board")->faint);
  // Where the pointer cannot hover, both are solid wherever it rests.
  InputPointerKind(false);
  Frames(1);
  EXPECT_FALSE(Shown("Return To Choices")->faint);
  EXPECT_FALSE(Shown("Play This Board")->faint);
  InputPointerKind(true);
  TapAndRun(ReturnX, ReturnY);
  EXPECT_EQ(chooser.boardSelected, 0);
  EXPECT_EQ(frontEnd.screenState, ScreenState::BoardChooser);
  EXPECT_TRUE(TakeSounds().empty());
  Frames(1);
  EXPECT_EQ(Shown("Top 5 Scores"), nullptr);
  EXPECT_NE(Shown("Easy Boards"), nullptr);
}

TEST_F(BoardChooser, PlayThisBoardStartsTheGameOnABlackScreen) {
  // Board 12 is on page 2. Without turning the page, the same tap at (45, 158) would pick board 3.
  TapAndRun(NextX, PageButtonY);
  TapBoard(12);
  // Drops the sounds made on the way here, so the check for silence below covers the Play button
  // alone.
  TakeSounds();
  Tap(PlayX, PlayY);
  Frames(1);
  GameFrame();  // the release, without the next frame
  EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);
  EXPECT_EQ(chooser.boardSelected, 0);
  // Row 160, column 120: the middle of the 240 x 320 screen, read before another frame can draw
  // over the black.
  EXPECT_EQ(PicturePixels(BackBuffer)[160 * 240 + 120], ColourBlack);
  EXPECT_TRUE(TakeSounds().empty());
  Frames(2);
  EXPECT_EQ(playFlags.gameSetUp, 1);
  EXPECT_EQ(gameState.currentBoard, 12);
  EXPECT_EQ(gameState.position.tilesLeft, boardInfo[12].tileCount);
  EXPECT_EQ(gameState.chooserPage, 2);  // the medium boards' wood
}
