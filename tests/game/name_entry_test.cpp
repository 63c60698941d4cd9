// The name entry, driven as a player would: taps on the on-screen keyboard,
// characters typed on a physical keyboard, and the button that enters the
// name into the lists and the score file.
#include "game/screens/name_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/touch.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "engine/sound/playback.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/scoring.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"
#include "game/screens/score_tables.h"
#include "tests/game/running_game.h"

namespace {

std::vector<uint32_t> played;
void RecordSound(uint32_t slot, uint32_t) { played.push_back(slot); }

// The key caps' corners as the layout table gives them.
struct Cap {
  int16_t x, y;
};
Cap KeyCapAt(int k) {
  if (k <= 11) return {static_cast<int16_t>(7 + 19 * k), 240};
  if (k <= 21) return {static_cast<int16_t>(34 + 19 * (k - 12)), 259};
  if (k <= 30) return {static_cast<int16_t>(44 + 19 * (k - 22)), 278};
  if (k <= 37) return {static_cast<int16_t>(53 + 19 * (k - 31)), 297};
  return {static_cast<int16_t>(k == 38 ? 186 : 205), 297};
}

class NameEntryTest : public RunningGame {
 protected:
  void SetUp() override {
    RunningGame::SetUp();
    ASSERT_TRUE(Start());
    SetSoundStartHook(RecordSound);
    Frames(2);  // the start and the title
    // A cleared board 4 whose result beats every list.
    gameState.currentBoard = 4;
    gameResult.total = 1630;
    gameState.elapsedMs = 61005;
    gameState.helpsUsed = 0;
    gameState.timeEntryEligible = 1;
    ASSERT_TRUE(QualifiesForLists());
    StartNameEntry();
    Frames(1);
    played.clear();
  }
  void TearDown() override {
    SetSoundStartHook(nullptr);
    RunningGame::TearDown();
  }

  void TapKey(int k) {
    Cap cap = KeyCapAt(k);
    Tap(static_cast<int16_t>(cap.x + 9), static_cast<int16_t>(cap.y + 9));
  }
  void Type(uint8_t c) {
    Send(MessageChar, c);
    Frames(1);
  }
  // Touched and lifted before the same frame, as a quick click, a laptop's
  // tap-to-click or a quick finger makes it.
  void QuickTapKey(int k) {
    Cap cap = KeyCapAt(k);
    int32_t at = PointParam(cap.x + 9, cap.y + 9);
    Send(MessageMouseMove, 0, at);
    Send(MessageButtonDown, 1, at);
    Send(MessageButtonUp, 0, at);
    Frames(2);
  }
  // A key pressed and released on the physical keyboard, with the character
  // the window sends between (0: none), and the frames that read them.
  void PressKey(uint32_t code, uint8_t character) {
    Send(MessageKeyDown, code);
    if (character) Send(MessageChar, character);
    Send(MessageKeyUp, code);
    Frames(2);
  }
  void TapEnter() { Tap(120, static_cast<int16_t>(PictureHeight(SlotTitleBanner) + 30 + 60 + 7)); }
  std::string Name() const { return nameEntry.playerName; }
};

}  // namespace

TEST_F(NameEntryTest, KeysTypeTheirCharactersShiftedOrNot) {
  for (int k : {12, 39, 12, 1, 11, 39, 38, 2, 0}) TapKey(k);  // q, shift, Q, !, -, shift, space, 2, backspace
  EXPECT_EQ(Name(), "qQ!- ");
  // Every key typed or deleted with the same click; the shift key is silent.
  EXPECT_EQ(played, std::vector<uint32_t>(7, SoundMatte));
  EXPECT_EQ(frontEnd.screenState, ScreenState::NameEntry);
}

TEST_F(NameEntryTest, AQuickTapTypesItsKeyOnce) {
  for (int k : {12, 39, 12, 39, 38, 0, 22}) QuickTapKey(k);  // q, shift, Q, shift, space, backspace, a
  EXPECT_EQ(Name(), "qQa");
  EXPECT_EQ(played, std::vector<uint32_t>(5, SoundMatte));
  // Taps queued behind each other each type the key they were made on.
  for (int k : {23, 24}) {  // s, d
    Cap cap = KeyCapAt(k);
    int32_t at = PointParam(cap.x + 9, cap.y + 9);
    Send(MessageMouseMove, 0, at);
    Send(MessageButtonDown, 1, at);
    Send(MessageButtonUp, 0, at);
  }
  Frames(4);
  EXPECT_EQ(Name(), "qQasd");
}

TEST_F(NameEntryTest, TheSixteenthCharacterIsRefusedAndAnEmptyNameDeletesNothing) {
  for (bool onScreen : {true, false}) {
    const char* how = onScreen ? "on screen" : "on the keyboard";
    for (int i = 0; i < 16; ++i) onScreen ? TapKey(22) : Type('a');  // key 22 is "a"
    EXPECT_EQ(Name(), std::string(15, 'a')) << how;
    ASSERT_EQ(played.size(), 16u) << how;
    EXPECT_EQ(played.back(), SoundBadSelect) << how;
    played.clear();
    for (int i = 0; i < 16; ++i) onScreen ? TapKey(0) : Type(8);  // 8: Backspace
    EXPECT_EQ(Name(), "") << how;
    EXPECT_EQ(played, std::vector<uint32_t>(15, SoundMatte)) << how;
    played.clear();
  }
}

TEST_F(NameEntryTest, TheKeyboardTypesWhatTheFontCanShow) {
  // Escape (27) does nothing here: there is no way out but entering.
  for (uint8_t c : std::vector<uint8_t>{'M', 'r', '.', ' ', '~', '\t', 27, 200, 'X', 8}) Type(c);
  EXPECT_EQ(Name(), "Mr. ~");
  EXPECT_EQ(played, (std::vector<uint32_t>{SoundMatte, SoundMatte, SoundMatte, SoundMatte, SoundMatte, SoundBadSelect,
                                           SoundBadSelect, SoundMatte, SoundMatte}));
  EXPECT_EQ(frontEnd.screenState, ScreenState::NameEntry);
}

TEST_F(NameEntryTest, SpaceAndReturnTypeAndEnterWhereverTheStylusRests) {
  const int16_t buttonY = static_cast<int16_t>(PictureHeight(SlotTitleBanner) + 30 + 60 + 7);
  struct Case {
    const char* where;
    int16_t x, y;
  } cases[] = {{"on the u key", 7 + 19 * 7 + 9, 240 + 9}, {"on the button", 120, buttonY}, {"off both", 120, 100}};
  int16_t score = 1630;
  for (const Case& c : cases) {
    gameResult.total = score += 10;  // each result heads the board's list
    StartNameEntry();
    nameEntry.playerName[0] = '\0';
    Send(MessageMouseMove, 0, PointParam(c.x, c.y));
    Frames(1);
    played.clear();
    Type('a');
    Type('b');
    PressKey(HardwareButtonCode, ' ');  // Space: the device's button, and a space
    Type('c');
    PressKey(HardwareButtonCode, 0);  // the button alone clicks nothing here
    PressKey(27, 27);                 // nor does Escape
    EXPECT_EQ(Name(), "ab c") << c.where;
    EXPECT_EQ(frontEnd.screenState, ScreenState::NameEntry) << c.where;
    PressKey(HardwareButtonCode, 13);  // Return
    EXPECT_EQ(frontEnd.screenState, ScreenState::Title) << c.where;
    EXPECT_STREQ(scoreTables.boardScores[4][0].name, "ab c") << c.where;
    EXPECT_EQ(scoreTables.boardScores[4][0].score, score) << c.where;
    EXPECT_EQ(played, (std::vector<uint32_t>{SoundMatte, SoundMatte, SoundMatte, SoundMatte, SoundSaveScore}))
        << c.where;
  }
  // Back on the title the button taps where the stylus is again.
  Send(MessageMouseMove, 0, PointParam(120, 260));  // "Start Game"
  PressKey(HardwareButtonCode, 0);
  EXPECT_EQ(frontEnd.screenState, ScreenState::BoardChooser);
}

TEST_F(NameEntryTest, ShiftChangesTheLabelsOfDigitsAndLettersOnly) {
  auto keyPixels = [](int k) {
    Cap cap = KeyCapAt(k);
    std::vector<uint16_t> pixels;
    for (int y = cap.y; y < cap.y + 18; ++y) {
      for (int x = cap.x; x < cap.x + 18; ++x) pixels.push_back(PicturePixels(BackBuffer)[240 * y + x]);
    }
    return pixels;
  };
  std::vector<std::vector<uint16_t>> plain, shifted;
  DrawKeyboard(-1);
  for (int k = 0; k < 40; ++k) plain.push_back(keyPixels(k));
  nameEntry.keyboardShift = 1;
  DrawKeyboard(-1);
  for (int k = 0; k < 40; ++k) shifted.push_back(keyPixels(k));
  for (int k = 0; k < 40; ++k) {
    bool same = k == 0 || k == 11 || k >= 38;  // "<", "-", "Sp", "Sh"
    EXPECT_EQ(plain[k] == shifted[k], same) << "key " << k;
  }
}

TEST_F(NameEntryTest, TapsBesideTheKeysAndTheButtonTypeNothing) {
  Tap(120, 100);  // the title texts
  Tap(3, 250);    // left of the keyboard
  Tap(120, 232);  // between the instructions and the keys
  Tap(230, 310);  // the speaker icon switches sound only
  EXPECT_EQ(Name(), "");
  EXPECT_EQ(tapState.soundOn, 0);
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(frontEnd.screenState, ScreenState::NameEntry);
}

TEST_F(NameEntryTest, ThePlayScreensMenuBarDoesNotCoverTheLastRowOfKeys) {
  // The regions a cleared board leaves: "?", "Pause" and "Quit".
  SetTouchRegion(6, 13, 303, 8, 13);
  SetTouchRegion(3, 34, 303, StringWidth("Pause", 4), 13);
  SetTouchRegion(4, 107, 303, StringWidth("Quit", 4), 13);
  StartNameEntry();
  Frames(1);
  Tap(62, 312);   // the lower half of "z"
  Tap(119, 312);  // and of "v"
  EXPECT_EQ(Name(), "zv");
}

TEST_F(NameEntryTest, EnteringKeepsTheNameInTheListsAndTheFile) {
  TapEnter();  // an empty name is a name
  EXPECT_EQ(frontEnd.screenState, ScreenState::Title);
  EXPECT_EQ(frontEnd.returnSoundPending, 0);
  EXPECT_EQ(played, std::vector<uint32_t>{SoundSaveScore});
  EXPECT_STREQ(scoreTables.boardScores[4][0].name, "");
  EXPECT_EQ(scoreTables.boardScores[4][0].isPlayerEntry, 1);
  EXPECT_EQ(scoreTables.bestTimes[0].timeMs, 61005u);
  Frames(1);  // the title after a name entry is quiet
  EXPECT_EQ(played, std::vector<uint32_t>{SoundSaveScore});

  // The next entry offers the last name again; what was typed on the title
  // does not reach it.
  Type('x');
  gameResult.total = 2000;
  StartNameEntry();
  Frames(1);
  for (uint8_t c : {'B', 'o'}) Type(c);
  TapEnter();
  StartNameEntry();
  EXPECT_EQ(Name(), "Bo");
  // What the next start reads.
  ResetScoreTables();
  LoadScoreTables();
  EXPECT_STREQ(scoreTables.boardScores[4][0].name, "Bo");
  EXPECT_STREQ(scoreTables.boardScores[4][1].name, "");
  EXPECT_STREQ(scoreTables.bestScores[0].name, "Bo");
  EXPECT_STREQ(scoreTables.boardScores[5][0].name, "Mr. Red");
}
