// A desktop's keys through the screens they touch: Escape goes back, pauses
// and resumes, and continues from a result; P pauses and resumes; on the
// title and in the name entry they do nothing.
#include "game/core/key_commands.h"

#include <gtest/gtest.h>

#include "game/core/game_state.h"
#include "game/core/screen_state.h"
#include "game/screens/board_chooser.h"
#include "game/screens/name_entry.h"
#include "tests/game/running_game.h"

namespace {

constexpr uint32_t Escape = 27, P = 'P';

class KeyCommands : public RunningGame {
 protected:
  // Pressed (with the key repeat's further presses) and released, and the
  // frames that read it.
  void Key(uint32_t code, int presses = 1) {
    for (int i = 0; i < presses; ++i) Send(MessageKeyDown, code);
    Send(MessageKeyUp, code);
    Frames(2);
  }
  ScreenState Screen() const { return frontEnd.screenState; }
};

}  // namespace

TEST_F(KeyCommands, EscapeAndPThroughEveryScreen) {
  ASSERT_TRUE(Start());
  Frames(2);
  Key(Escape);
  EXPECT_EQ(Screen(), ScreenState::Title);

  // The board's detail view, the chooser, the title.
  Tap(120, 260);
  Tap(45, 82);
  ASSERT_EQ(chooser.boardSelected, 1);
  Key(Escape);
  EXPECT_EQ(Screen(), ScreenState::BoardChooser);
  EXPECT_EQ(chooser.boardSelected, 0);
  Key(P);  // no pause outside a game
  EXPECT_EQ(Screen(), ScreenState::BoardChooser);
  Key(Escape);
  EXPECT_EQ(Screen(), ScreenState::Title);

  // In play Escape and P pause and resume; a held key acts once.
  Tap(120, 260);
  Tap(45, 82);
  Tap(100, 256);
  ASSERT_EQ(Screen(), ScreenState::Playing);
  for (uint32_t code : {Escape, P}) {
    Key(code, 3);
    EXPECT_EQ(Screen(), ScreenState::Paused) << code;
    Key(code, 3);
    EXPECT_EQ(Screen(), ScreenState::Playing) << code;
  }

  // A result screen goes on with Escape as with a tap, not with P.
  Tap(110, 310);  // "Quit"
  ASSERT_EQ(Screen(), ScreenState::GameAborted);
  Key(P);
  EXPECT_EQ(Screen(), ScreenState::GameAborted);
  Key(Escape);
  EXPECT_EQ(Screen(), ScreenState::Title);

  // A cleared board that makes a list goes on to the name entry, which
  // Escape does not leave.
  gameState.currentBoard = 4;
  gameState.score = 1630;
  gameState.helpsUsed = 0;
  frontEnd.screenState = ScreenState::BoardCompleted;
  Frames(1);
  Key(Escape);
  ASSERT_EQ(Screen(), ScreenState::NameEntry);
  Key(Escape);
  EXPECT_EQ(Screen(), ScreenState::NameEntry);
}
