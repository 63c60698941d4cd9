// The play screen frame by frame: selecting and removing tiles, Help and its
// hint, the flash, the blink, pause, quit, and taps that queue up.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/window.h"
#include "engine/graphics/pictures.h"
#include "game/core/dealing.h"
#include "game/core/game_resources.h"
#include "game/core/key_commands.h"
#include "game/core/play_controller.h"
#include "game/core/scoring.h"
#include "game/core/taps.h"
#include "game/core/tile_sets.h"
#include "game/screens/pause_screen.h"
#include "tests/game/play_fixture.h"

namespace {

class PlayController : public PlayTest {
 protected:
  // Two pairs side by side in separate rows, plus a lone tile of its own face.
  void LaySmallBoard(bool loneTile = true) {
    At(Now() + 1000);
    if (loneTile) {
      Lay({{2, 2, 1, 7}, {4, 2, 1, 7}, {2, 4, 1, 8}, {4, 4, 1, 8}, {7, 7, 1, 9}});
    } else {
      Lay({{2, 2, 1, 7}, {4, 2, 1, 7}, {2, 4, 1, 8}, {4, 4, 1, 8}});
    }
    TakeSounds();
  }
  // A tap and the two frames that take its press and release.
  void TapAndPlay(uint16_t x, uint16_t y, uint16_t layer = 1) {
    TapTile(x, y, layer);
    Frames(2);
  }
  void TapPointAndPlay(int16_t x, int16_t y) {
    Tap(x, y);
    Frames(2);
  }
  // A key pressed and let go with those modifier keys held, as a backend
  // sends it, and the frame that reads it.
  void Chord(uint32_t code, uint8_t modifiers) {
    WindowProcedure(WindowMessage{MessageKeyDown, code, modifiers});
    WindowProcedure(WindowMessage{MessageKeyUp, code, modifiers});
    Frames(1);
  }
  bool Selected(uint16_t x, uint16_t y) const {
    return gameState.sel1Set && gameState.sel1.x == x && gameState.sel1.y == y;
  }
};

}  // namespace

TEST_F(PlayController, SelectDeselectMismatchAndMatch) {
  LaySmallBoard();
  TapAndPlay(2, 2);
  EXPECT_TRUE(Selected(2, 2));
  EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundBlip});

  // Between tiles: a complaint, and the selection stays.
  TapPointAndPlay(70, 200);
  EXPECT_TRUE(Selected(2, 2));
  EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundBadSelect});

  TapAndPlay(2, 2);
  EXPECT_FALSE(gameState.sel1Set);
  EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundPop});
  TapAndPlay(2, 2);
  EXPECT_TRUE(Selected(2, 2));
  TakeSounds();

  // Another face keeps the first tile.
  TapAndPlay(2, 4);
  EXPECT_TRUE(Selected(2, 2));
  EXPECT_FALSE(gameState.sel2Set);
  EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundBadMove});
  EXPECT_FALSE(gameState.clockRunning);

  TapAndPlay(4, 2);
  EXPECT_FALSE(gameState.sel1Set);
  EXPECT_EQ(gameState.position.grid.cells[1][2][2], 0);
  EXPECT_EQ(gameState.position.grid.cells[1][2][4], 0);
  EXPECT_EQ(gameState.position.tilesLeft, 3);
  EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{SoundBlip, SoundMatte}));
  // The first pair starts the clock; its points are pending and count in.
  EXPECT_TRUE(gameState.clockRunning);
  EXPECT_EQ(gameState.score + gameState.pendingPoints, 15 + 15);
  EXPECT_EQ(gameState.position.free.count, 3);

  // Removing the last pair but the lone tile leaves no pair: a warning.
  TapAndPlay(2, 4);
  TapAndPlay(4, 4);
  EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{SoundBlip, SoundBlip, SoundMatte, SoundNothingLeft}));
}

TEST_F(PlayController, QuickTapsQueueUpAndAreTakenOneEventAFrame) {
  LaySmallBoard();
  TapTile(2, 2, 1);
  TapTile(2, 2, 1);
  Frames(1);
  EXPECT_FALSE(gameState.sel1Set);  // a press is no tap
  Frames(1);
  EXPECT_TRUE(Selected(2, 2));
  Frames(1);
  EXPECT_TRUE(Selected(2, 2));  // the second tap's release is still queued
  Frames(1);
  EXPECT_FALSE(gameState.sel1Set);
}

TEST_F(PlayController, AReleaseTakenAfterTheStylusMovedOnTapsWhereItWasLifted) {
  LaySmallBoard();
  Frames(1);  // the speaker icon's region is set
  TapTile(2, 2, 1);
  InputStylusMove(230, 310);  // onto the speaker icon, before the frames take the tap
  Frames(2);
  EXPECT_TRUE(Selected(2, 2));
  EXPECT_EQ(tapState.soundOn, 1);
}

TEST_F(PlayController, TheSpeakerSwitchesWhileHelpIsOffered) {
  // While Help is offered the regions are rebuilt every frame; the icon's
  // stays, so its tap is the switch's and no tile's or the board's.
  LaySmallBoard();
  gameState.hintEnd = Now() - 5000;
  Frames(500);
  ASSERT_TRUE(gameState.helpAvailable);
  TakeSounds();
  TapPointAndPlay(230, 310);
  EXPECT_EQ(tapState.soundOn, 0);
  EXPECT_TRUE(TakeSounds().empty());
  TapPointAndPlay(230, 310);
  EXPECT_EQ(tapState.soundOn, 1);
}

TEST_F(PlayController, HelpCostsAQuarterOfTheTilesLeft) {
  struct Case {
    uint16_t tilesLeft;
    int16_t cost;
  } cases[] = {{60, 15}, {6, 1}, {2, 0}};
  for (const Case& c : cases) {
    // A pair on row 2, and the rest of the tiles from row 4 on, each of a
    // face of its own.
    std::vector<Tile> tiles = {{2, 2, 1, 7}, {4, 2, 1, 7}};
    for (uint16_t k = 0; k + 2 < c.tilesLeft; ++k)
      tiles.push_back({static_cast<uint16_t>(1 + k % 10), static_cast<uint16_t>(4 + k / 10), 1,
                       static_cast<int16_t>(20 + k)});
    At(Now() + 1000);
    Lay(tiles);
    TakeSounds();
    gameState.hintEnd = Now() - 5000;
    Frames(500);  // Help becomes available after 15 seconds
    ASSERT_TRUE(gameState.helpAvailable);
    EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundHelpAvailable});
    gameState.pendingPoints = 0;
    TapPointAndPlay(180, 310);
    EXPECT_EQ(gameState.pendingPoints, -c.cost) << c.tilesLeft;
    EXPECT_EQ(gameState.helpsUsed, 1);
    EXPECT_TRUE(gameState.hintShowing);
    EXPECT_FALSE(gameState.helpAvailable);
    EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{SoundBeamer, SoundTicks}));
    // The pair on show is the board's first pair, lit from the next frame.
    EXPECT_TRUE(Selected(2, 2));
    EXPECT_EQ(gameState.sel2.x, 4);
    Frames(1);
    EXPECT_EQ(playFlags.selectionBlink, 1);
  }
}

TEST_F(PlayController, AHintEndsAfterSixSecondsOrAtAFirmPressAndHelpThenRests) {
  LaySmallBoard();
  gameState.hintEnd = Now() - 5000;
  Frames(500);
  TapPointAndPlay(180, 310);
  ASSERT_TRUE(gameState.hintShowing);
  TakeSounds();
  // A press within half a second of the hint is no dismissal; its release
  // on another tile does nothing while the hint is on show.
  TapAndPlay(2, 4);
  EXPECT_TRUE(gameState.hintShowing);
  EXPECT_TRUE(Selected(2, 2));
  Frames(20);
  TapPointAndPlay(70, 200);  // a firm press between tiles ends it
  EXPECT_FALSE(gameState.hintShowing);
  EXPECT_FALSE(gameState.sel1Set);
  EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{SoundPop, SoundBadSelect}));

  // Help waits its full 15 s again, then not within 1000 ms of the hint's end.
  Frames(480);
  EXPECT_FALSE(gameState.helpAvailable);
  Frames(20);
  ASSERT_TRUE(gameState.helpAvailable);
  gameState.hintEnd = Now() - 900;
  TapPointAndPlay(180, 310);
  EXPECT_EQ(gameState.helpsUsed, 1);
  gameState.hintEnd = Now() - 1000;
  TapPointAndPlay(180, 310);
  EXPECT_EQ(gameState.helpsUsed, 2);
  // Left alone, the hint goes by itself after six seconds.
  Frames(6000 / 31 - 3);
  EXPECT_TRUE(gameState.hintShowing);
  Frames(4);
  EXPECT_FALSE(gameState.hintShowing);
  EXPECT_TRUE(playFlags.barHelpEnabled);
}

TEST_F(PlayController, ATapOnANewHintActsTheSameQuickOrSlow) {
  for (bool quick : {true, false}) {
    LaySmallBoard();
    gameState.hintEnd = Now() - 5000;
    Frames(500);
    TapPointAndPlay(180, 310);
    ASSERT_TRUE(gameState.hintShowing);
    TakeSounds();
    // Within half a second of the hint the press ends nothing, and the tap
    // on the hint's first tile lets that tile go.
    if (quick) {
      TapAndPlay(2, 2);
    } else {
      InputStylusMove(static_cast<int16_t>(TileScreenX(2, 1) + TileWidth / 2),
                      static_cast<int16_t>(TileScreenY(2, 1) + TileHeight / 2));
      InputStylusDown(0);
      Frames(2);
      InputStylusUp(0);
      Frames(2);
    }
    EXPECT_FALSE(gameState.sel1Set) << quick;
    EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundPop}) << quick;
  }
}

TEST_F(PlayController, HelpIsNeverOfferedWhileATileIsSelected) {
  LaySmallBoard();
  TapAndPlay(7, 7);
  Frames(1000);
  EXPECT_FALSE(gameState.helpAvailable);
  TapAndPlay(7, 7);
  EXPECT_FALSE(gameState.helpAvailable);
  Frames(1);  // the frame after the deselection offers it
  EXPECT_TRUE(gameState.helpAvailable);
  // Idle long enough, "Help" starts to nag; a pair removed stops it.
  Frames(15000 / 31);
  EXPECT_TRUE(gameState.helpNagging);
  TapAndPlay(2, 2);
  TapAndPlay(4, 2);
  EXPECT_FALSE(gameState.helpNagging);
}

TEST_F(PlayController, HIsHelpWhenOfferedAndFOrQuestionMarkTheFlash) {
  LaySmallBoard();
  auto key = [&](uint32_t code) {
    InputKeyDown(code);
    InputKeyUp(code);
    Frames(1);
  };
  key('H');  // not offered yet
  EXPECT_EQ(gameState.helpsUsed, 0);
  gameState.hintEnd = Now() - 5000;
  Frames(500);
  ASSERT_TRUE(gameState.helpAvailable);
  key('H');
  EXPECT_EQ(gameState.helpsUsed, 1);
  EXPECT_TRUE(gameState.hintShowing);
  for (uint32_t code : {uint32_t{'F'}, uint32_t{191}}) {  // F, and the key of "/" and "?"
    gameState.flashMode = FlashOff;
    key(code);
    EXPECT_EQ(gameState.flashMode, FlashBrightening) << code;
  }
}

TEST_F(PlayController, WhileTheFreeTilesFlashALineSaysHowManyPairsAreOpen) {
  LaySmallBoard();
  TapPointAndPlay(15, 310);
  Frames(1);  // the flash's first frame
  EXPECT_NE(Shown("2 Pairs Open"), nullptr);
  Frames(40);  // the flash has run its course
  EXPECT_EQ(gameState.flashMode, FlashOff);
  EXPECT_EQ(Shown("2 Pairs Open"), nullptr);
  TapAndPlay(2, 2);
  TapAndPlay(4, 2);
  TapPointAndPlay(15, 310);
  Frames(1);
  EXPECT_NE(Shown("1 Pair Open"), nullptr);
}

namespace {

// The back buffer's pixels as the last frame left them.
std::vector<uint16_t> FramePixels() {
  const Picture* back = PictureRecord(BackBuffer);
  return std::vector<uint16_t>(back->pixels, back->pixels + back->byteSize / 2);
}

}  // namespace

TEST_F(PlayController, ARefusedTapShowsForAMomentAndLeavesTheBoardAsItWas) {
  struct Case {
    const char* what;
    int16_t x, y;  // where the refused tap lands
    bool selectFirst;
  } cases[] = {
      {"between tiles", 70, 200, false},
      {"a tile of another face", static_cast<int16_t>(TileScreenX(2, 1) + 11), static_cast<int16_t>(TileScreenY(4, 1) + 14),
       true},
  };
  for (const Case& c : cases) {
    LaySmallBoard(false);  // two pairs, which can be cleared: no notice comes up meanwhile
    if (c.selectFirst) TapAndPlay(2, 2);
    // The stylus waits where it will tap; the selection's blink shows plain
    // from here for 600 ms, as long as the whole sign and more.
    InputStylusMove(c.x, c.y);
    if (c.selectFirst) Frames(10);
    Frames(1);
    const std::vector<uint16_t> before = FramePixels();
    Tap(c.x, c.y);
    Frames(2);
    TakeSounds();
    Frames(1);
    EXPECT_NE(FramePixels(), before) << c.what << ": the sign shows";
    Frames(6);  // 217 ms since the tap
    EXPECT_EQ(refusedTapSign.showing, 0) << c.what;
    EXPECT_EQ(FramePixels(), before) << c.what << ": the board as it was";
    EXPECT_EQ(gameState.sel1Set, c.selectFirst ? 1 : 0) << c.what;
  }
}

TEST_F(PlayController, TheFlashRunsUpToSeventeenAndDownOnceAStep) {
  LaySmallBoard();
  TapPointAndPlay(15, 310);
  std::vector<int> levels;
  while (gameState.flashMode != FlashOff && levels.size() < 50) {
    levels.push_back(gameState.flashLevel);
    Frames(1);
  }
  std::vector<int> expected;
  for (int level = 1; level <= 17; ++level) expected.push_back(level);
  for (int level = 16; level >= 0; --level) expected.push_back(level);
  ASSERT_GE(levels.size(), 2u);
  // The tap's frame set level 0; each frame after it is one step.
  EXPECT_EQ(std::vector<int>(levels.begin() + 1, levels.end()), expected);
  EXPECT_EQ(gameState.flashLevel, 0);
}

TEST_F(PlayController, ASelectionShowsItsHighlightForThreeHundredMillisecondsOfNine) {
  LaySmallBoard();
  TapTile(2, 2, 1);
  GameFrame();
  At(Now() + 31);
  const uint32_t selected = Now();
  GameFrame();  // the release selects; the highlight shows at once
  std::vector<uint32_t> lit;
  for (uint32_t ms = 0; ms < 1800; ms += 10) {
    At(selected + ms);
    UpdatePlayTimers();
    if (playFlags.selectionBlink) lit.push_back(ms);
  }
  // Lit at once until the period ends at 300 ms, then plain for 600 ms and
  // lit for 300 in every period of 900.
  std::vector<uint32_t> expected;
  for (uint32_t ms = 10; ms < 300; ms += 10) expected.push_back(ms);
  for (uint32_t ms = 910; ms < 1200; ms += 10) expected.push_back(ms);
  EXPECT_EQ(lit, expected);
}

TEST_F(PlayController, PauseHidesTheBarAndTheClockUntilATapResumes) {
  LaySmallBoard();
  Frames(100);
  playFlags.barHelpEnabled = 0;  // as while a hint is on show
  TapPointAndPlay(40, 310);
  ASSERT_EQ(frontEnd.screenState, ScreenState::Paused);
  const uint32_t played = gameState.elapsedMs;
  EXPECT_NEAR(played, 100 * 31 + 31, 31);
  EXPECT_FALSE(playFlags.barVisible);
  Frames(1000);
  // The speaker icon does not resume.
  TapPointAndPlay(230, 310);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Paused);
  EXPECT_EQ(tapState.soundOn, 0);
  TapPointAndPlay(120, 150);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);
  EXPECT_TRUE(playFlags.barVisible);
  EXPECT_FALSE(playFlags.barHelpEnabled);
  EXPECT_TRUE(playFlags.barPauseEnabled && playFlags.barQuitEnabled);
  EXPECT_EQ(gameState.segmentStart, Now() - 31);
  EXPECT_EQ(gameState.elapsedMs, played);
}

TEST_F(PlayController, APauseIsNoIdleTime) {
  LaySmallBoard();
  TapAndPlay(2, 2);
  TapAndPlay(4, 2);  // the first pair starts the clock
  Frames(64);        // two seconds go by
  TapPointAndPlay(40, 310);
  ASSERT_EQ(frontEnd.screenState, ScreenState::Paused);
  Frames(645);  // twenty seconds paused
  TapPointAndPlay(120, 150);
  ASSERT_EQ(frontEnd.screenState, ScreenState::Playing);
  const uint32_t resumed = Now() - 31;
  TakeSounds();
  // The eight quiet seconds after the pair go on where they stopped: the
  // first tick comes six seconds after the resume, not on its frame; Help's
  // fifteen seconds too are not used up by the pause.
  EXPECT_FALSE(gameState.helpAvailable);
  uint32_t firstTock = 0;
  while (!firstTock && Now() - resumed < 10000) {
    Frames(1);
    for (uint32_t slot : TakeSounds())
      if (slot == SoundTock) firstTock = Now() - 31;
  }
  EXPECT_NEAR(static_cast<double>(firstTock - resumed), 6000, 100);
  EXPECT_FALSE(gameState.helpAvailable);
}

TEST_F(PlayController, QuitRestartAndNewDealAskAgainForThreeSeconds) {
  const uint16_t board = gameState.currentBoard;
  enum Outcome { GivenUp, SameDealFromItsStart, NewDealOfTheBoard };
  struct Case {
    const char* what;
    std::function<void()> ask;
    const char* question;
    Outcome outcome;
  } cases[] = {
      {"Quit", [&] { TapPointAndPlay(110, 310); }, "Tap Quit Again To End", GivenUp},
      {"Ctrl+R", [&] { Chord('R', KeyModifierCtrl); }, "Press Again To Start Over", SameDealFromItsStart},
      {"F5", [&] { Chord(F5KeyCode, 0); }, "Press Again To Start Over", SameDealFromItsStart},
      {"Ctrl+N", [&] { Chord('N', KeyModifierCtrl); }, "Press Again For A New Deal", NewDealOfTheBoard},
  };
  for (const Case& c : cases) {
    LaySmallBoard();
    const TileGrid dealt = gameState.position.grid;
    // Both pairs off and one put back: a pair waits to be taken again.
    TapAndPlay(2, 2);
    TapAndPlay(4, 2);
    TapAndPlay(2, 4);
    TapAndPlay(4, 4);
    TapPointAndPlay(152, 310);
    ASSERT_EQ(gameState.position.tilesLeft, 3);
    ASSERT_TRUE(RedoAvailable());
    TakeSounds();
    c.ask();
    Frames(1);  // the frame after the request shows its question
    EXPECT_EQ(frontEnd.screenState, ScreenState::Playing) << c.what;
    EXPECT_NE(Shown(c.question), nullptr) << c.what;
    EXPECT_EQ(gameState.position.tilesLeft, 3) << c.what;
    // Unanswered, the question goes after three seconds, and the next
    // request asks anew.
    Frames(97);
    EXPECT_EQ(Shown(c.question), nullptr) << c.what;
    c.ask();
    Frames(1);
    EXPECT_EQ(frontEnd.screenState, ScreenState::Playing) << c.what;
    EXPECT_NE(Shown(c.question), nullptr) << c.what;
    Frames(60);
    TakeSounds();
    c.ask();
    if (c.outcome == GivenUp) {
      // The game keeps its values for the result screen.
      EXPECT_EQ(frontEnd.screenState, ScreenState::GameAborted);
      EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundGameOver});
      EXPECT_FALSE(playFlags.barVisible);
      EXPECT_EQ(gameState.position.tilesLeft, 3);
      continue;
    }
    // A new game, for the score lists too, with nothing to take again.
    Frames(1);
    EXPECT_EQ(frontEnd.screenState, ScreenState::Playing) << c.what;
    EXPECT_EQ(Shown(c.question), nullptr) << c.what;
    EXPECT_EQ(gameState.position.history.removed, 0) << c.what;
    EXPECT_FALSE(RedoAvailable()) << c.what;
    EXPECT_EQ(gameState.helpsUsed, 0) << c.what;
    EXPECT_LE(gameState.elapsedMs, 31u) << c.what;
    EXPECT_FALSE(gameState.clockRunning) << c.what;
    EXPECT_EQ(gameState.score + gameState.pendingPoints, 3 * gameState.position.tilesLeft) << c.what;
    if (c.outcome == SameDealFromItsStart) {
      // Every tile back with its face, and no deal picked.
      EXPECT_EQ(std::memcmp(&gameState.position.grid, &dealt, sizeof dealt), 0) << c.what;
      EXPECT_EQ(gameState.dealHistory[board][0], DealHistoryEmpty) << c.what;
    } else {
      // A deal of the board, picked and recorded as for any new game.
      EXPECT_EQ(gameState.position.tilesLeft, boardInfo[board].tileCount);
      EXPECT_EQ(gameState.dealHistory[board][0], dealingState.dealPlayed);
    }
  }
}

TEST_F(PlayController, TheLastPairEndsTheGameOnTheNextFrame) {
  At(1000);
  Lay({{2, 2, 1, 7}, {4, 2, 1, 7}});
  TapAndPlay(2, 2);
  TapTile(4, 2, 1);
  Frames(2);
  EXPECT_EQ(gameState.position.tilesLeft, 0);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);
  Frames(1);
  EXPECT_EQ(frontEnd.screenState, ScreenState::BoardCompleted);
  EXPECT_EQ(gameState.score, 6 + 15);
  EXPECT_EQ(gameState.pendingPoints, 0);
}

TEST_F(PlayController, EveryEndHasItsSoundScreenAndHiddenBar) {
  struct Case {
    GameEnd end;
    ScreenState screen;
    uint32_t sound;
  } cases[] = {
      {GameEnd::Quit, ScreenState::GameAborted, SoundGameOver},
      {GameEnd::OutOfTime, ScreenState::OutOfTime, SoundGameOver},
      {GameEnd::BoardCleared, ScreenState::BoardCompleted, SoundHooray},
      {GameEnd::NoMoves, ScreenState::NoMoves, SoundGameOver},
  };
  for (const Case& c : cases) {
    LaySmallBoard();
    tileSetState.wallReloadPending = 0;
    const uint32_t before = Now();
    EndGame(c.end);
    EXPECT_EQ(frontEnd.screenState, c.screen);
    EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{c.sound});
    EXPECT_FALSE(playFlags.barVisible || playFlags.barHelpEnabled || playFlags.barPauseEnabled ||
                 playFlags.barQuitEnabled);
    EXPECT_EQ(tileSetState.wallReloadPending, 1);
    // Only the end without moves waits for its sound to be heard out.
    EXPECT_EQ(Now() - before > 100, c.end == GameEnd::NoMoves) << static_cast<int>(c.end);
  }
  LaySmallBoard();
  EndGame(GameEnd::None);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);
  EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(PlayController, WithNoPairLeftARemovalWarnsOnceAndHelpEndsTheGame) {
  // After the pair of 7s only a 5 on a buried 5 and a lone 9 are left.
  At(Now() + 1000);
  Lay({{2, 2, 1, 7}, {4, 2, 1, 7}, {6, 2, 1, 5}, {6, 2, 2, 5}, {8, 2, 1, 9}, {8, 6, 1, 9}, {8, 6, 2, 3}});
  TapAndPlay(2, 2);
  TakeSounds();
  TapAndPlay(4, 2);
  EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{SoundBlip, SoundMatte, SoundNothingLeft}));
  EXPECT_EQ(playFlags.nothingLeftPlayed, 1);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);

  gameState.hintEnd = Now() - 5000;
  gameState.helpTimerStart = Now() - 20000;
  Frames(1);
  ASSERT_TRUE(gameState.helpAvailable);
  TakeSounds();
  TapPointAndPlay(180, 310);
  EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{SoundBeamer, SoundTicks, SoundGameOver}));
  EXPECT_EQ(frontEnd.screenState, ScreenState::NoMoves);
  EXPECT_FALSE(gameState.hintShowing || gameState.sel1Set);
  EXPECT_EQ(gameState.helpsUsed, 1);
}

namespace {

constexpr int16_t UndoTapX = 152, BarTapY = 310;

class Undo : public PlayController {
 protected:
  void TapUndo() { TapPointAndPlay(UndoTapX, BarTapY); }
  void RemoveBothPairs() {
    TapAndPlay(2, 2);
    TapAndPlay(4, 2);
    TapAndPlay(2, 4);
    TapAndPlay(4, 4);
  }
};

}  // namespace

TEST_F(Undo, StepsBackPairByPairToTheDealWithFacesPlacesAndAHelpEach) {
  LaySmallBoard();
  EXPECT_FALSE(UndoAvailable());
  RemoveBothPairs();
  Frames(1);
  ASSERT_EQ(gameState.position.tilesLeft, 1);
  ASSERT_TRUE(UndoAvailable());
  // Stuck: the play screen says so at once.
  ASSERT_NE(Shown("No Moves Left - Undo, Or Help To End"), nullptr);
  EXPECT_EQ(OpenPairs(gameState.position), 0);
  const uint32_t matched = gameState.lastMatchTime;
  const uint16_t blockedFree = gameState.position.free.count;
  TakeSounds();

  At(Now() + 500);
  TapUndo();
  EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundUndo});
  EXPECT_EQ(gameState.position.grid.cells[1][4][2], 8);
  EXPECT_EQ(gameState.position.grid.cells[1][4][4], 8);
  EXPECT_EQ(gameState.position.grid.cells[1][2][2], 0);
  EXPECT_EQ(gameState.position.tilesLeft, 3);
  EXPECT_EQ(gameState.helpsUsed, 1);
  EXPECT_EQ(gameState.position.free.count, blockedFree + 2);
  EXPECT_EQ(OpenPairs(gameState.position), 1);
  // An Undo is an action; the last pair's time and the clock stay.
  EXPECT_EQ(gameState.lastActionTime, Now() - 31);
  EXPECT_EQ(gameState.lastMatchTime, matched);
  EXPECT_TRUE(gameState.clockRunning);
  Frames(1);
  EXPECT_EQ(Shown("No Moves Left - Undo, Or Help To End"), nullptr);

  // The pair put back can be taken again.
  TapAndPlay(2, 4);
  TapAndPlay(4, 4);
  EXPECT_EQ(gameState.position.tilesLeft, 1);

  TapUndo();
  TapUndo();
  EXPECT_EQ(gameState.position.grid.cells[1][2][2], 7);
  EXPECT_EQ(gameState.position.grid.cells[1][2][4], 7);
  EXPECT_EQ(gameState.position.tilesLeft, 5);
  EXPECT_EQ(gameState.helpsUsed, 3);
  EXPECT_FALSE(UndoAvailable());
  // Nothing left to undo: the tap does nothing, the key neither.
  TakeSounds();
  TapUndo();
  InputKeyDown(UndoKeyCode);
  InputKeyUp(UndoKeyCode);
  Frames(1);
  EXPECT_EQ(gameState.helpsUsed, 3);
  EXPECT_EQ(gameState.position.tilesLeft, 5);
  EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(Undo, ThePairsPointsComeOffThePendingFirstAndNeverTakeTheScoreBelowOne) {
  struct Case {
    int16_t score, pending;
    int16_t scoreAfter, pendingAfter;
  } cases[] = {
      {30, 15, 30, 0},   // all still pending
      {30, 5, 20, 0},    // 5 pending, 10 from the score
      {30, 0, 15, 0},    // all from the score
      {10, 0, 1, 0},     // held at 1
      {10, -3, 4, -3},   // a penalty still to be taken counts: it ends at 1
      {2, -5, 2, -5},    // what is owed already takes it below 1: nothing more
  };
  for (const Case& c : cases) {
    LaySmallBoard();
    TapAndPlay(2, 2);
    TapAndPlay(4, 2);
    gameState.score = c.score;
    gameState.pendingPoints = c.pending;
    gameState.lastScoreStep = Now();  // no counting in the undo's two frames
    TapUndo();
    EXPECT_EQ(gameState.score, c.scoreAfter) << c.score << " " << c.pending;
    EXPECT_EQ(gameState.pendingPoints, c.pendingAfter) << c.score << " " << c.pending;
  }
}

TEST_F(Undo, EndsAHintTheFlashAndTheSelection) {
  LaySmallBoard();
  TapAndPlay(2, 4);
  TapAndPlay(4, 4);
  gameState.hintEnd = Now() - 5000;
  Frames(500);
  TapPointAndPlay(180, BarTapY);  // Help: the remaining pair lights up
  ASSERT_TRUE(gameState.hintShowing);
  TapPointAndPlay(15, BarTapY);  // "?"
  ASSERT_NE(gameState.flashMode, FlashOff);
  // The Undo's press comes too soon to end the hint by itself; its release
  // is taken in the same frame.
  const uint32_t undone = Now();
  TapUndo();
  EXPECT_FALSE(gameState.hintShowing);
  EXPECT_FALSE(gameState.sel1Set || gameState.sel2Set);
  EXPECT_EQ(gameState.flashMode, FlashOff);
  EXPECT_EQ(gameState.hintEnd, undone);
  EXPECT_TRUE(playFlags.barHelpEnabled);
  EXPECT_FALSE(gameState.helpAvailable);
  EXPECT_EQ(gameState.helpsUsed, 2);  // the Help and the Undo
  EXPECT_EQ(gameState.position.grid.cells[1][4][2], 8);

  // A selection goes too.
  TapAndPlay(2, 2);
  TapAndPlay(4, 2);
  TapAndPlay(7, 7);
  ASSERT_TRUE(Selected(7, 7));
  TapUndo();
  EXPECT_FALSE(gameState.sel1Set);
}

TEST_F(Undo, TheKeysUAndCtrlZAsTheBackendsSendThem) {
  // The window's key messages, as the backends post them: the key's code,
  // and the modifier keys held with it.
  auto key = [](uint32_t message, uint32_t code, uint8_t modifiers) {
    WindowProcedure(WindowMessage{message, code, modifiers});
  };
  constexpr uint32_t CtrlKey = 17, ZKey = 'Z';
  LaySmallBoard();
  RemoveBothPairs();
  // A held key's repeats act once, at its release.
  key(MessageKeyDown, UndoKeyCode, 0);
  key(MessageKeyDown, UndoKeyCode, 0);
  Frames(1);
  EXPECT_EQ(gameState.position.tilesLeft, 1);
  key(MessageKeyUp, UndoKeyCode, 0);
  Frames(1);
  EXPECT_EQ(gameState.position.tilesLeft, 3);
  // Ctrl+Z, pressed and let go within one frame, Ctrl first: Z's release
  // has no Ctrl any more, but Z went down with it.
  key(MessageKeyDown, CtrlKey, KeyModifierCtrl);
  key(MessageKeyDown, ZKey, KeyModifierCtrl);
  key(MessageKeyUp, CtrlKey, 0);
  key(MessageKeyUp, ZKey, 0);
  Frames(1);
  EXPECT_EQ(gameState.position.tilesLeft, 5);
  EXPECT_EQ(gameState.helpsUsed, 2);
  Frames(1);
  EXPECT_EQ(gameState.helpsUsed, 2);  // nothing more to undo
  // Z alone does nothing, nor Z with Ctrl pressed only after it.
  TapAndPlay(2, 2);
  TapAndPlay(4, 2);
  key(MessageKeyDown, ZKey, 0);
  key(MessageKeyUp, ZKey, 0);
  key(MessageKeyDown, ZKey, 0);
  key(MessageKeyDown, CtrlKey, KeyModifierCtrl);
  key(MessageKeyUp, ZKey, KeyModifierCtrl);
  key(MessageKeyUp, CtrlKey, 0);
  Frames(3);
  EXPECT_EQ(gameState.position.tilesLeft, 3);
  // Keys go one a frame: U, and Ctrl+Z let go Z first, both sent before
  // the next frame, take back a pair each in two frames.
  TapAndPlay(2, 4);
  TapAndPlay(4, 4);
  ASSERT_EQ(gameState.position.tilesLeft, 1);
  key(MessageKeyDown, UndoKeyCode, 0);
  key(MessageKeyUp, UndoKeyCode, 0);
  key(MessageKeyDown, CtrlKey, KeyModifierCtrl);
  key(MessageKeyDown, ZKey, KeyModifierCtrl);
  key(MessageKeyUp, ZKey, KeyModifierCtrl);
  key(MessageKeyUp, CtrlKey, 0);
  Frames(1);
  EXPECT_EQ(gameState.position.tilesLeft, 3);
  Frames(1);
  EXPECT_EQ(gameState.position.tilesLeft, 5);
}

TEST_F(Undo, RedoTakesAgainWhatUndoTookBackOneByOneAsARemovalWithNoHelp) {
  LaySmallBoard();
  RemoveBothPairs();
  EXPECT_FALSE(RedoAvailable());
  TapUndo();
  TapUndo();
  ASSERT_EQ(gameState.position.tilesLeft, 5);
  ASSERT_EQ(gameState.helpsUsed, 2);
  TakeSounds();
  // The pairs come back off in the order they were first taken, each with
  // a removal's points and sounds; a Redo is no help.
  const int16_t points = gameState.score + gameState.pendingPoints;
  Chord('Z', KeyModifierShift | KeyModifierCtrl);
  EXPECT_EQ(gameState.position.grid.cells[1][2][2], 0);
  EXPECT_EQ(gameState.position.grid.cells[1][2][4], 0);
  EXPECT_EQ(gameState.position.tilesLeft, 3);
  EXPECT_EQ(gameState.score + gameState.pendingPoints, points + 15);
  EXPECT_EQ(gameState.helpsUsed, 2);
  EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{SoundBlip, SoundMatte}));
  EXPECT_TRUE(RedoAvailable());
  Chord('Y', KeyModifierCtrl);
  EXPECT_EQ(gameState.position.tilesLeft, 1);
  EXPECT_FALSE(RedoAvailable());
  Chord('Y', KeyModifierCtrl);  // nothing more to take again
  EXPECT_EQ(gameState.position.tilesLeft, 1);
  EXPECT_EQ(gameState.helpsUsed, 2);

  // After one Undo, a pair taken by hand that is not the one put back
  // forgets what could be taken again.
  TapUndo();
  TapUndo();
  TapUndo();
  Chord('Y', KeyModifierCtrl);
  ASSERT_EQ(gameState.position.tilesLeft, 3);
  ASSERT_TRUE(RedoAvailable());
  TapAndPlay(2, 2);  // the pair the first Redo took again, taken by hand
  TapAndPlay(4, 2);
  EXPECT_TRUE(RedoAvailable()) << "the next pair to take again is the one taken";
  TapUndo();
  TapAndPlay(2, 4);  // another pair than the one put back
  TapAndPlay(4, 4);
  EXPECT_EQ(gameState.position.tilesLeft, 3);
  EXPECT_FALSE(RedoAvailable());
}

TEST_F(Undo, ThePauseScreenOffersRedoRestartAndNewDealAndATapElsewhereResumes) {
  auto pause = [&] {
    TapPointAndPlay(40, 310);
    ASSERT_EQ(frontEnd.screenState, ScreenState::Paused);
    Frames(1);
  };
  LaySmallBoard();
  RemoveBothPairs();
  TapUndo();
  pause();
  // "Redo" goes on playing with the pair taken again.
  EXPECT_FALSE(Shown("Redo")->faint);
  TapPointAndPlay(120, PauseChoices[0].y + 6);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);
  EXPECT_EQ(gameState.position.tilesLeft, 1);
  EXPECT_TRUE(playFlags.barVisible);
  // With nothing to take again "Redo" is faint and its tap does nothing.
  pause();
  EXPECT_TRUE(Shown("Redo")->faint);
  TapPointAndPlay(120, PauseChoices[0].y + 6);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Paused);
  // "Restart" asks again; a tap elsewhere resumes and drops the question.
  TapPointAndPlay(120, PauseChoices[1].y + 6);
  Frames(1);
  EXPECT_NE(Shown("Tap Restart Again To Start Over"), nullptr);
  TapPointAndPlay(120, 100);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);
  EXPECT_EQ(gameState.position.tilesLeft, 1);
  pause();
  TapPointAndPlay(120, PauseChoices[1].y + 6);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Paused);
  TapPointAndPlay(120, PauseChoices[1].y + 6);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);
  EXPECT_EQ(gameState.position.tilesLeft, 5);
  EXPECT_TRUE(playFlags.barVisible);
  // "New Deal" the same way, and the board's deal follows.
  pause();
  TapPointAndPlay(120, PauseChoices[2].y + 6);
  Frames(1);
  EXPECT_NE(Shown("Tap New Deal Again For A New Deal"), nullptr);
  TapPointAndPlay(120, PauseChoices[2].y + 6);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);
  EXPECT_EQ(gameState.position.tilesLeft, boardInfo[gameState.currentBoard].tileCount);
}

TEST_F(Undo, NoneAfterTheBoardIsClearedOrTheGameEnded) {
  At(1000);
  Lay({{2, 2, 1, 7}, {4, 2, 1, 7}});
  TapAndPlay(2, 2);
  TapTile(4, 2, 1);
  Frames(2);
  ASSERT_EQ(gameState.position.tilesLeft, 0);
  EXPECT_FALSE(UndoAvailable());
  InputKeyDown(UndoKeyCode);
  InputKeyUp(UndoKeyCode);
  Frames(2);
  EXPECT_EQ(frontEnd.screenState, ScreenState::BoardCompleted);
  EXPECT_EQ(gameState.position.tilesLeft, 0);
  EXPECT_EQ(gameState.helpsUsed, 0);

  LaySmallBoard();
  TapAndPlay(2, 2);
  TapAndPlay(4, 2);
  TapPointAndPlay(110, BarTapY);  // Quit, which asks again
  TapPointAndPlay(110, BarTapY);
  ASSERT_EQ(frontEnd.screenState, ScreenState::GameAborted);
  EXPECT_FALSE(UndoAvailable());
}

TEST_F(Undo, HelpsAndUndosTogetherDecideTheTimeListsAndTheBonus) {
  struct Case {
    int undos;
    uint8_t eligible;
    int16_t bonus;
  } cases[] = {{3, 1, 250}, {4, 0, 200}};
  for (const Case& c : cases) {
    LaySmallBoard(false);  // no lone tile: the board can be cleared
    gameResult.resultsPending = 1;
    for (int i = 0; i < c.undos; ++i) {
      TapAndPlay(2, 2);
      TapAndPlay(4, 2);
      TapUndo();
    }
    RemoveBothPairs();
    Frames(1);
    ASSERT_EQ(frontEnd.screenState, ScreenState::BoardCompleted) << c.undos;
    Frames(1);
    EXPECT_EQ(gameState.helpsUsed, c.undos);
    EXPECT_EQ(gameResult.bonus, c.bonus) << c.undos;
    EXPECT_EQ(gameState.timeEntryEligible, c.eligible) << c.undos;
  }
}
