// The four result screens: their lines, the totals of a cleared board, and
// where the tap that leaves them leads.
#include "game/screens/result_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/graphics/pictures.h"
#include "game/core/game_resources.h"
#include "game/core/scoring.h"
#include "game/core/taps.h"
#include "game/screens/board_chooser.h"
#include "game/screens/info_panel.h"
#include "tests/game/play_fixture.h"

namespace {

class ResultScreens : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Frames(2);  // the start step and the title
    banner = PictureHeight(SlotTitleBanner);
  }
  // A game that ended on screen with these values.
  void End(ScreenState screen, int16_t score, uint32_t elapsedMs, uint16_t helps) {
    gameState.score = score;
    gameState.elapsedMs = elapsedMs;
    gameState.helpsUsed = helps;
    gameState.segmentStart = Now();  // the last stretch is already counted
    gameState.currentBoard = 3;
    frontEnd.screenState = screen;
    TakeSounds();
  }
  void TapAndRun(int16_t x, int16_t y) {
    Tap(x, y);
    Frames(2);
  }
  // The line drawn at banner + below, or "none".
  std::string LineAt(int below) const {
    const uint16_t middle = MiddleOfLine(banner + below);
    std::vector<std::string> texts = TextsBetween(middle, middle);
    return texts.size() == 1 ? texts[0] : "none";
  }

  // The deals the board's history holds.
  static int DealsPicked(uint16_t board) {
    int n = 0;
    for (uint8_t deal : gameState.dealHistory[board]) n += deal != DealHistoryEmpty;
    return n;
  }

  uint16_t banner = 0;
};

}  // namespace

TEST_F(ResultScreens, EachEndShowsItsLinesUnderTheBanner) {
  const struct {
    ScreenState screen;
    int below;
    const char* first;
    int lastBelow;
    const char* last;
  } cases[] = {
      {ScreenState::NoMoves, 20, "Game Over - No Moves Available!", 130, "The Board Impossible To Finish!"},
      {ScreenState::OutOfTime, 35, "Game Over - You're Out Of Time!", 100, "Get Into The High-Score Table!"},
      {ScreenState::GameAborted, 35, "Game Over - Game Aborted", 100, "See You Again Soon!"},
      {ScreenState::BoardCompleted, 25, "Congratulations - Board Completed!", 160, "Total Score - 1420"},
  };
  for (const auto& c : cases) {
    End(c.screen, 420, 90000, 0);
    Frames(3);
    EXPECT_EQ(LineAt(c.below), c.first);
    EXPECT_EQ(LineAt(c.lastBelow), c.last);
    EXPECT_NE(Shown("Click Screen To Continue"), nullptr);
    EXPECT_EQ(Shown("Click Screen To Continue")->y, MiddleOfLine(300));
    EXPECT_EQ(frontEnd.returnSoundPending, 1);
    EXPECT_EQ(frontEnd.screenState, c.screen);  // until a tap
  }
}

TEST_F(ResultScreens, AClearedBoardShowsItsTotalsOnce) {
  const struct {
    uint32_t elapsedMs;
    uint16_t helps;
    const char* time;
    int bonus;
    const char* eligibility;
  } cases[] = {
      {61005, 3, "Time To Complete - 61.005", 250, "Eligible For Time Score Entry"},
      {999, 4, "Time To Complete - 0.999", 200, "Not Eligible For Time Score Entry"},
      {83045, 0, "Time To Complete - 83.045", 1000, "Eligible For Time Score Entry"},
  };
  for (const auto& c : cases) {
    gameResult.resultsPending = 1;
    End(ScreenState::BoardCompleted, 500, c.elapsedMs, c.helps);
    Frames(1);
    EXPECT_EQ(LineAt(90), "Game Score - 500");
    EXPECT_EQ(LineAt(105), c.time);
    EXPECT_EQ(LineAt(120), "Helps Used - " + std::to_string(c.helps));
    EXPECT_EQ(LineAt(135), "Bonus Score - " + std::to_string(c.bonus));
    EXPECT_EQ(LineAt(160), "Total Score - " + std::to_string(500 + c.bonus));
    EXPECT_EQ(LineAt(195), c.eligibility);
    // Waiting for the tap changes nothing.
    Frames(100);
    EXPECT_EQ(LineAt(105), c.time);
    EXPECT_EQ(LineAt(160), "Total Score - " + std::to_string(500 + c.bonus));
    // The score and the total are two: the score stays the game's.
    EXPECT_EQ(gameResult.total, 500 + c.bonus);
    EXPECT_EQ(gameState.score, 500);
  }
}

TEST_F(ResultScreens, OnlyAClearedBoardThatBeatsAListGoesToTheNameEntry) {
  // The fresh lists end with 75 points in 350 seconds; a thousand helps
  // leave a bonus of 1 and no time list.
  const struct {
    ScreenState screen;
    int16_t score;
    uint32_t elapsedMs;
    uint16_t helps;
    ScreenState after;
  } cases[] = {
      {ScreenState::BoardCompleted, 74, 350000, 999, ScreenState::Title},      // ties the last entry
      {ScreenState::BoardCompleted, 74, 349999, 999, ScreenState::NameEntry},  // the same, sooner
      {ScreenState::BoardCompleted, 73, 1000, 3, ScreenState::NameEntry},      // a time list
      {ScreenState::BoardCompleted, 73, 1000, 999, ScreenState::Title},
      {ScreenState::OutOfTime, 5000, 1000, 0, ScreenState::Title},
      {ScreenState::NoMoves, 5000, 1000, 0, ScreenState::Title},
      {ScreenState::GameAborted, 5000, 1000, 0, ScreenState::Title},
  };
  for (const auto& c : cases) {
    gameResult.resultsPending = 1;
    End(c.screen, c.score, c.elapsedMs, c.helps);
    Frames(1);
    TapAndRun(120, 150);
    EXPECT_EQ(frontEnd.screenState, c.after) << c.score << " " << c.elapsedMs << " " << c.helps;
    EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundPop});
    EXPECT_EQ(gameResult.resultsPending, 1);
  }
}

TEST_F(ResultScreens, PlayAgainDealsTheSameBoardAgainThroughTheNameEntryWhereTheResultMakesAList) {
  const struct {
    ScreenState screen;
    int16_t score;
    bool byKey;  // Ctrl+N rather than a tap on "Play Again"
    bool named;  // the result makes a list
  } cases[] = {
      {ScreenState::GameAborted, 100, false, false},
      {ScreenState::OutOfTime, 0, true, false},
      {ScreenState::NoMoves, 100, false, false},
      {ScreenState::BoardCompleted, 74, false, false},
      {ScreenState::BoardCompleted, 900, true, true},
  };
  for (const auto& c : cases) {
    gameResult.resultsPending = 1;
    End(c.screen, c.score, 350000, 999);
    playFlags.gameSetUp = 1;
    Frames(1);
    ASSERT_NE(Shown("Play Again"), nullptr);
    if (c.byKey) {
      InputKeyDown(17, KeyModifierCtrl);
      InputKeyDown('N', KeyModifierCtrl);
      InputKeyUp('N');
      InputKeyUp(17);
      Frames(1);
    } else {
      TapAndRun(Shown("Play Again")->x, Shown("Play Again")->y);
    }
    EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundPop});
    if (c.named) {
      ASSERT_EQ(frontEnd.screenState, ScreenState::NameEntry);
      Frames(1);
      TapAndRun(Shown("Enter Name Into Score Table")->x, Shown("Enter Name Into Score Table")->y);
    }
    // The next frame deals a new game on the same board.
    ASSERT_EQ(frontEnd.screenState, ScreenState::Playing) << static_cast<int>(c.screen);
    EXPECT_EQ(playFlags.gameSetUp, 0);
    const int picked = DealsPicked(3);
    Frames(1);
    EXPECT_EQ(gameState.currentBoard, 3);
    EXPECT_EQ(gameState.position.tilesLeft, boardInfo[3].tileCount);
    EXPECT_EQ(DealsPicked(3), picked + 1);
  }
}

TEST_F(ResultScreens, LeavingPreparesTheNextGame) {
  End(ScreenState::GameAborted, 100, 1000, 0);
  playFlags.gameSetUp = 1;
  chooser.boardSelected = 1;
  infoPanel.infoPanelPage = 3;
  gameState.flashMode = FlashBrightening;
  gameState.flashLevel = 9;
  Frames(1);
  Tap(120, 150);
  Frames(1);
  InputStylusDown(0);  // a touch and a key waiting behind the release
  PushInputEvent(inputState.keyQueue, InputEvent{5, InputPressed});
  GameFrame();  // the release
  EXPECT_EQ(frontEnd.screenState, ScreenState::Title);
  EXPECT_EQ(playFlags.gameSetUp, 0);
  EXPECT_EQ(chooser.boardSelected, 0);
  EXPECT_EQ(infoPanel.infoPanelPage, 0);
  EXPECT_EQ(gameState.flashMode, FlashOff);
  EXPECT_EQ(gameState.flashLevel, 0);
  EXPECT_EQ(PopStylusEvent().type, InputEmpty);
  EXPECT_EQ(PopInputEvent(inputState.keyQueue).type, InputEmpty);
  // The title starts its panel again at page 1.
  At(Now() + 31);
  Frames(1);
  EXPECT_EQ(infoPanel.infoPanelPage, 1);
  EXPECT_EQ(std::string(infoPanel.lines[0].text), std::string("Version ") + VEMRA_VERSION);
}

TEST_F(ResultScreens, TheSpeakerIconSwitchesSoundWithoutLeaving) {
  End(ScreenState::NoMoves, 100, 1000, 0);
  Frames(1);
  TapAndRun(230, 310);
  EXPECT_EQ(frontEnd.screenState, ScreenState::NoMoves);
  EXPECT_EQ(tapState.soundOn, 0);
  EXPECT_TRUE(TakeSounds().empty());
}
