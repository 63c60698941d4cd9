// The title screen frame by frame: its three choices and their look under the
// stylus, the tile-set cycle, "Exit Game", the welcome sound on coming back,
// and a tap in the frame in which the information panel turns its page.
#include "game/screens/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/touch.h"
#include "engine/core/window.h"
#include "engine/graphics/pictures.h"
#include "engine/sound/playback.h"
#include "game/core/game_resources.h"
#include "game/core/kept_game_offer.h"
#include "game/core/taps.h"
#include "game/core/tile_sets.h"
#include "game/screens/info_panel.h"
#include "game/screens/name_entry.h"
#include "game/rules/score_file.h"
#include "game/screens/score_tables.h"
#include "tests/game/play_fixture.h"

namespace {

constexpr int16_t StartY = 260, TileSetY = 279, ExitY = 297;

class TitleScreen : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Frames(2);  // the start step and the title's first frame
    TakeSounds();
  }
  void TapAndRun(int16_t x, int16_t y) {
    Tap(x, y);
    Frames(2);
  }
  static bool ClosePosted() {
    for (uint32_t i = 0; i < platformState.queueCount; ++i)
      if (platformState.queue[(platformState.queueRead + i) % MessageQueueSize].message == MessageClose) return true;
    return false;
  }
  static std::string TileSetLine() {
    for (uint32_t i = 0; i < frameTexts.count; ++i)
      if (std::string(frameTexts.texts[i].text).rfind("Tileset: ", 0) == 0) return frameTexts.texts[i].text;
    return "none";
  }
};

}  // namespace

TEST_F(TitleScreen, TheTileSetLineCyclesThroughTheFourChoices) {
  EXPECT_EQ(TileSetLine(), "Tileset: Vemra Special!");
  const struct {
    uint16_t choice;
    const char* line;
  } cycle[] = {{2, "Tileset: Poker Cards"},
               {3, "Tileset: Random Tileset!"},
               {0, "Tileset: Classic Mahjongg"},
               {1, "Tileset: Vemra Special!"}};
  for (const auto& step : cycle) {
    TapAndRun(120, TileSetY);
    Frames(1);  // the new name shows in the next frame
    EXPECT_EQ(tileSetState.tilesetChoice, step.choice);
    EXPECT_EQ(TileSetLine(), step.line);
    EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundPop});
  }
  EXPECT_EQ(frontEnd.screenState, ScreenState::Title);
}

TEST_F(TitleScreen, ATapBesideTheChoicesOnlyClicksAndTheSpeakerOnlySwitches) {
  const struct {
    int16_t x, y;
    std::vector<uint32_t> sounds;
    uint8_t soundOn;
  } cases[] = {
      {120, 150, {SoundPop}, 1},  // the information panel
      {10, StartY, {SoundPop}, 1},  // left of "Start Game"
      {230, 310, {}, 0},           // the speaker icon
  };
  for (const auto& c : cases) {
    tapState.soundOn = 1;
    TapAndRun(c.x, c.y);
    EXPECT_EQ(TakeSounds(), c.sounds) << c.x << "," << c.y;
    EXPECT_EQ(tapState.soundOn, c.soundOn);
    EXPECT_EQ(frontEnd.screenState, ScreenState::Title);
    EXPECT_EQ(tileSetState.tilesetChoice, TileSetSpecial);
    EXPECT_FALSE(ClosePosted());
  }
}

TEST_F(TitleScreen, OnlyTheChoiceUnderTheStylusIsDrawnSolid) {
  const struct {
    int16_t x, y;
    bool start, tileSet, exit;  // drawn solid
  } cases[] = {
      {120, 150, false, false, false},
      {120, StartY, true, false, false},
      {120, TileSetY, false, true, false},
      {120, ExitY, false, false, true},
  };
  for (const auto& c : cases) {
    InputStylusMove(c.x, c.y);
    Frames(1);
    ASSERT_NE(Shown("Start Game"), nullptr);
    EXPECT_EQ(Shown("Start Game")->faint, !c.start) << c.y;
    EXPECT_EQ(Shown(TileSetLine())->faint, !c.tileSet) << c.y;
    EXPECT_EQ(Shown("Exit Game")->faint, !c.exit) << c.y;
  }
}

TEST_F(TitleScreen, AKeptGameAddsContinueGameAboveTheChoicesWhichMoveCloser) {
  keptGameOffer.waiting = 1;
  Frames(1);
  // Each line's centre, with the stylus on it: only that one is solid.
  const struct {
    const char* text;
    uint16_t y;
  } lines[] = {{"Continue Game", 261}, {"Start Game", 277}, {"Tileset: Vemra Special!", 293}, {"Exit Game", 309}};
  for (const auto& line : lines) {
    InputStylusMove(120, static_cast<int16_t>(line.y));
    Frames(1);
    for (const auto& other : lines) {
      const FrameText* shown = Shown(other.text);
      ASSERT_NE(shown, nullptr) << other.text;
      EXPECT_EQ(shown->y, other.y) << other.text;
      EXPECT_EQ(shown->faint, &other != &line) << other.text << " with the stylus on " << line.text;
    }
  }
  // Without a kept game the title is as it always was.
  keptGameOffer.waiting = 0;
  Frames(1);
  EXPECT_EQ(Shown("Continue Game"), nullptr);
  EXPECT_EQ(Shown("Start Game")->y, 262);
  EXPECT_EQ(Shown("Exit Game")->y, 298);
}

TEST_F(TitleScreen, WithAPointerThatCannotHoverEveryChoiceIsSolid) {
  // A touch says so to the window procedure, and a mouse takes it back.
  WindowProcedure(WindowMessage{MessagePointerKind, 1, 0});
  InputStylusMove(120, 150);
  Frames(1);
  for (const std::string& text : {std::string("Start Game"), TileSetLine(), std::string("Exit Game")}) {
    ASSERT_NE(Shown(text), nullptr) << text;
    EXPECT_FALSE(Shown(text)->faint) << text;
  }
  WindowProcedure(WindowMessage{MessagePointerKind, 0, 0});
  Frames(1);
  EXPECT_TRUE(Shown("Start Game")->faint);
}

TEST_F(TitleScreen, StartGameOpensTheChooserOnAClearedTable) {
  TapAndRun(120, StartY);
  EXPECT_EQ(frontEnd.screenState, ScreenState::BoardChooser);
  EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundPop});
  // Only the speaker icon, set after the screen, is left for the chooser.
  for (int32_t id : {TitleStartRegion, TitleTileSetRegion, TitleExitRegion})
    EXPECT_FALSE(touchTable.regions[id].active) << id;
  EXPECT_TRUE(touchTable.regions[SpeakerRegion].active);
}

TEST_F(TitleScreen, ExitGameWritesTheScoreFileHearsItsSoundOutAndCloses) {
  for (uint8_t soundOn : {0, 1}) {
    std::snprintf(scoreTables.bestScores[0].name, ScoreTextCapacity, "Leaving %u", soundOn);
    tapState.soundOn = soundOn;
    Tap(120, ExitY);
    Frames(1);  // the press
    const uint32_t before = Now();
    GameFrame();  // the release
    const uint32_t waited = Now() - before;

    ScoreTables read;
    ASSERT_EQ(ReadScoreFile(ScoreFileName, read).fault, ScoreFileFault::None);
    EXPECT_STREQ(read.bestScores[0].name, scoreTables.bestScores[0].name);
    EXPECT_TRUE(ClosePosted());
    if (soundOn) {
      // The click, cut off by the goodbye, which plays to its end.
      EXPECT_EQ(TakeSounds(), (std::vector<uint32_t>{SoundPop, SoundBye}));
      EXPECT_GT(waited, 0u);
      EXPECT_GE(Now(), sampleBank.slots[SoundBye].endTime);
    } else {
      EXPECT_TRUE(TakeSounds().empty());
      EXPECT_EQ(waited, 0u);
    }
    platformState.queueCount = 0;
  }
}

TEST_F(TitleScreen, TheWelcomeSoundGreetsTheReturnFromAResultScreenOnly) {
  // A quit game's result screen, then a cleared board's name entry.
  frontEnd.screenState = ScreenState::GameAborted;
  Frames(1);
  TapAndRun(120, 150);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Title);
  EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundPop});
  Frames(1);
  EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundWelcome});
  Frames(10);
  EXPECT_TRUE(TakeSounds().empty());

  // With the speaker off the return is silent, and the flag is used up.
  tapState.soundOn = 0;
  frontEnd.screenState = ScreenState::OutOfTime;
  Frames(1);
  TapAndRun(120, 150);
  Frames(1);
  EXPECT_EQ(frontEnd.returnSoundPending, 0);
  tapState.soundOn = 1;

  frontEnd.screenState = ScreenState::BoardCompleted;
  gameState.score = 5000;  // beats every list
  Frames(1);
  TapAndRun(120, 150);
  ASSERT_EQ(frontEnd.screenState, ScreenState::NameEntry);
  Frames(2);
  Tap(120, static_cast<int16_t>(PictureHeight(SlotTitleBanner) + 30 + 60 + 7));  // the enter button
  Frames(2);
  ASSERT_EQ(frontEnd.screenState, ScreenState::Title);
  TakeSounds();
  Frames(5);
  EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(TitleScreen, TheSpeakerSwitchesInTheTitlesFirstFrame) {
  // The title's first frame after a result builds the panel's first page
  // afresh; the speaker icon's region stays through it. The release that
  // reaches that frame is a second tap's, whose press the leaving cleared.
  frontEnd.screenState = ScreenState::GameAborted;
  Frames(1);
  InputStylusMove(120, 150);
  InputStylusDown(0);
  Frames(1);
  InputStylusUp(0);
  InputStylusMove(230, 310);
  InputStylusDown(0);
  Frames(1);  // the result screen is left
  ASSERT_EQ(frontEnd.screenState, ScreenState::Title);
  ASSERT_EQ(infoPanel.infoPanelPage, 0);
  TakeSounds();
  InputStylusUp(0);
  Frames(1);
  EXPECT_EQ(tapState.soundOn, 0);
  EXPECT_EQ(TakeSounds(), std::vector<uint32_t>{SoundWelcome});  // and no click of a title tap
}

TEST_F(TitleScreen, ATapInTheFrameThatTurnsThePanelsPageStillReachesItsChoice) {
  const struct {
    int16_t x, y;
    ScreenState screen;
    uint8_t soundOn;
  } cases[] = {{120, StartY, ScreenState::BoardChooser, 1}, {230, 310, ScreenState::Title, 0}};
  for (const auto& c : cases) {
    frontEnd.screenState = ScreenState::Title;
    tapState.soundOn = 1;
    const uint16_t page = infoPanel.infoPanelPage;
    // Each frame below is the last of its page: the panel turns in both.
    infoPanel.lines[0].phase = InfoFadingOut;
    infoPanel.lines[0].level = 99;
    InputStylusMove(c.x, c.y);
    InputStylusDown(0);
    Frames(1);  // the press
    ASSERT_EQ(infoPanel.infoPanelPage, page % 4 + 1);
    infoPanel.lines[0].phase = InfoFadingOut;
    infoPanel.lines[0].level = 99;
    InputStylusUp(0);
    Frames(1);  // the release
    EXPECT_EQ(infoPanel.infoPanelPage, (page + 1) % 4 + 1);
    EXPECT_EQ(frontEnd.screenState, c.screen) << c.x << "," << c.y;
    EXPECT_EQ(tapState.soundOn, c.soundOn);
  }
}
