// A desktop's keys through the screens they touch: Escape goes back, pauses
// and resumes, and continues from a result; P pauses and resumes; on the
// title and in the name entry they do nothing. And the chords, read from
// the modifier keys held as a key goes down, whichever is let go first.
#include "game/core/key_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input.h"
#include "engine/core/window.h"
#include "game/core/game_state.h"
#include "game/core/screen_state.h"
#include "game/screens/board_chooser.h"
#include "game/screens/name_entry.h"
#include "tests/game/running_game.h"

namespace {

// These are key codes as a key-down message carries them, not characters: a letter key has the
// code of its capital whether or not Shift is held, so 'Z' stands for the key in Z and in Shift+Z
// alike.
constexpr uint32_t Escape = 27, P = 'P', Ctrl = 17, Shift = 16, Z = 'Z', U = 'U', Y = 'Y', N = 'N', R = 'R',
                   Q = 'Q';

// Drives a whole running game through its message handling, so a key passes through the same
// frames as a player's would. Nothing here calls the key command functions directly; only the
// resulting screen is looked at.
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

// One game is walked through the table from top to bottom, and each step starts on the screen the
// step before it left. A step added, removed or moved therefore changes what the later ones begin
// from.
TEST_F(KeyCommands, EscapeAndPThroughEveryScreen) {
  enum Action { PressKey, HoldKey, TapAt, ClearABoardThatMakesAList };
  // Rows are filled by position, so fields that an action does not use are given as 0 to reach the
  // expected screen behind them.
  struct Step {
    const char* what;
    Action action;
    uint32_t code;  // PressKey, HoldKey
    int16_t x, y;   // TapAt
    ScreenState screen;
    int16_t boardSelected = -1;  // the chooser's detail view, where it matters
  } tour[] = {
      {"Escape on the title does nothing", PressKey, Escape, 0, 0, ScreenState::Title},
      {"\"Start Game\"", TapAt, 0, 120, 260, ScreenState::BoardChooser},
      {"a board's detail view", TapAt, 0, 45, 82, ScreenState::BoardChooser, 1},
      {"Escape leaves the detail view", PressKey, Escape, 0, 0, ScreenState::BoardChooser, 0},
      {"no pause outside a game", PressKey, P, 0, 0, ScreenState::BoardChooser},
      {"Escape from the chooser", PressKey, Escape, 0, 0, ScreenState::Title},
      {"\"Start Game\" again", TapAt, 0, 120, 260, ScreenState::BoardChooser},
      {"the detail view again", TapAt, 0, 45, 82, ScreenState::BoardChooser, 1},
      {"\"Play This Board\"", TapAt, 0, 100, 256, ScreenState::Playing},
      // A held key acts once, at its release.
      {"Escape pauses", HoldKey, Escape, 0, 0, ScreenState::Paused},
      {"Escape resumes", HoldKey, Escape, 0, 0, ScreenState::Playing},
      {"P pauses", HoldKey, P, 0, 0, ScreenState::Paused},
      {"P resumes", HoldKey, P, 0, 0, ScreenState::Playing},
      {"\"Quit\" asks again", TapAt, 0, 110, 310, ScreenState::Playing},
      {"\"Quit\" again", TapAt, 0, 110, 310, ScreenState::GameAborted},
      {"P does not go on from a result", PressKey, P, 0, 0, ScreenState::GameAborted},
      {"Escape goes on from a result, as a tap does", PressKey, Escape, 0, 0, ScreenState::Title},
      {"a cleared board that makes a list", ClearABoardThatMakesAList, 0, 0, 0, ScreenState::BoardCompleted},
      {"Escape goes on to the name entry", PressKey, Escape, 0, 0, ScreenState::NameEntry},
      {"Escape does not leave the name entry", PressKey, Escape, 0, 0, ScreenState::NameEntry},
  };
  ASSERT_TRUE(Start());
  // The first frame is the start step and the second brings up the title, where the tour begins.
  Frames(2);
  for (const Step& step : tour) {
    switch (step.action) {
      case PressKey: Key(step.code); break;
      case HoldKey: Key(step.code, 3); break;
      case TapAt: Tap(step.x, step.y); break;
      // No board is played here: the result is put straight into the game's state and the screen
      // switched from the title. Board 4 with 1630 points and no helps is good enough for a list,
      // which is why the next Escape leads to the name entry. The one frame lets the result screen
      // run before that key arrives.
      case ClearABoardThatMakesAList:
        gameState.currentBoard = 4;
        gameState.score = 1630;
        gameState.helpsUsed = 0;
        frontEnd.screenState = ScreenState::BoardCompleted;
        Frames(1);
        break;
    }
    // A wrong screen ends the test at once, since every later step would start from the wrong
    // place.
    ASSERT_EQ(Screen(), step.screen) << step.what;
    // The default of -1 skips the check. 0 is a real expectation, the chooser with no detail view
    // open, so it has to be compared too.
    if (step.boardSelected >= 0) {
      EXPECT_EQ(chooser.boardSelected, step.boardSelected) << step.what;
    }
  }
}

// The key messages a backend posts: the key's code, and the modifier keys
// held with it.
struct KeyMessage {
  bool down;
  uint32_t code;
  // The state that goes with this very message: pressing Ctrl already carries its bit, and letting
  // it go no longer does.
  uint8_t modifiers;
};

// The messages go straight to the window procedure, with no game or frames. In "Ctrl+Z, Ctrl let
// go first" Z goes down with Ctrl's bit and comes up with 0, and the result is still Undo; in
// "Ctrl pressed only after Z" it goes down with 0 and up with the bit, and nothing results. Some
// rows hold no message for the modifier's own press, so the chord must come from the bits sent
// with the key.
TEST(KeyChords, AChordIsWhatWasHeldAsItsKeyWentDownWhicheverIsLetGoFirst) {
  constexpr uint8_t C = KeyModifierCtrl, S = KeyModifierShift;
  struct Case {
    const char* what;
    std::vector<KeyMessage> messages;
    KeyCommand command;
  } cases[] = {
      {"Ctrl+Z, Z let go first", {{true, Ctrl, C}, {true, Z, C}, {false, Z, C}, {false, Ctrl, 0}}, KeyCommand::Undo},
      {"Ctrl+Z, Ctrl let go first", {{true, Ctrl, C}, {true, Z, C}, {false, Ctrl, 0}, {false, Z, 0}},
       KeyCommand::Undo},
      {"Shift+Ctrl+Z is Redo", {{true, Shift, S}, {true, Ctrl, S | C}, {true, Z, S | C}, {false, Z, S | C}},
       KeyCommand::Redo},
      {"Shift+Ctrl+Z, Shift let go first", {{true, Z, S | C}, {false, Shift, C}, {false, Z, C}}, KeyCommand::Redo},
      {"Ctrl+Y", {{true, Y, C}, {false, Ctrl, 0}, {false, Y, 0}}, KeyCommand::Redo},
      {"Ctrl+N", {{true, N, C}, {false, N, C}}, KeyCommand::NewDeal},
      {"Ctrl+R", {{true, R, C}, {false, R, C}}, KeyCommand::Restart},
      {"F5", {{true, F5KeyCode, 0}, {false, F5KeyCode, 0}}, KeyCommand::Restart},
      {"Ctrl+Q", {{true, Q, C}, {false, Ctrl, 0}, {false, Q, 0}}, KeyCommand::Exit},
      {"N, R, Y and Q alone", {{true, N, 0}, {false, N, 0}, {true, R, 0}, {false, R, 0}, {true, Y, 0}, {false, Y, 0},
                               {true, Q, 0}, {false, Q, 0}}, KeyCommand::None},
      {"Ctrl+Z with Z held and repeating", {{true, Z, C}, {true, Z, C}, {true, Z, 0}, {false, Z, 0}},
       KeyCommand::Undo},
      {"Z alone", {{true, Z, 0}, {false, Z, 0}}, KeyCommand::None},
      {"Shift+Z", {{true, Shift, S}, {true, Z, S}, {false, Shift, 0}, {false, Z, 0}}, KeyCommand::None},
      {"Ctrl pressed only after Z", {{true, Z, 0}, {true, Ctrl, C}, {false, Z, C}, {false, Ctrl, 0}},
       KeyCommand::None},
      {"Ctrl let go before Z went down", {{true, Ctrl, C}, {false, Ctrl, 0}, {true, Z, 0}, {false, Z, 0}},
       KeyCommand::None},
      // A key alone acts whatever else is held.
      {"U with Ctrl", {{true, Ctrl, C}, {true, U, C}, {false, Ctrl, 0}, {false, U, 0}}, KeyCommand::Undo},
      {"P with Shift", {{true, P, S}, {false, P, S}}, KeyCommand::Pause},
      {"Escape with Ctrl and Shift", {{true, Escape, S | C}, {false, Escape, S | C}}, KeyCommand::Back},
  };
  for (const Case& c : cases) {
    // Some cases end with modifiers never released, such as "Shift+Ctrl+Z is Redo", so each case
    // begins from reset input.
    ResetInput();
    for (const KeyMessage& m : c.messages)
      WindowProcedure(WindowMessage{m.down ? MessageKeyDown : MessageKeyUp, m.code, m.modifiers});
    // The command is read once, after the case's last message, and has to be read before it can be
    // taken.
    ReadKeyCommand();
    EXPECT_EQ(TakeKeyCommand(), c.command) << c.what;
  }
  ResetInput();
}

// True means the page keeps the key for the game, false that the browser gets it. The answer
// depends on the key, the modifiers and, for F5, the current screen.
TEST(KeyChords, ThePageKeepsOnlyTheGamesChordsAndF5InAGameFromTheBrowser) {
  constexpr uint8_t C = KeyModifierCtrl, S = KeyModifierShift;
  ResetFrontEnd();
  EXPECT_TRUE(KeyKeptFromBrowser(Z, C));
  EXPECT_TRUE(KeyKeptFromBrowser(Z, S | C));
  EXPECT_TRUE(KeyKeptFromBrowser(R, C));
  EXPECT_FALSE(KeyKeptFromBrowser(Z, 0));
  EXPECT_FALSE(KeyKeptFromBrowser(Z, S));
  // The game itself still takes U with Ctrl held as Undo, as the chord cases show; this answer is
  // only about who keeps the key.
  EXPECT_FALSE(KeyKeptFromBrowser(U, C)) << "U acts alone: Ctrl+U stays the browser's";
  EXPECT_FALSE(KeyKeptFromBrowser(P, C));
  // F5 reloads the page, except in a game, where it starts the deal over.
  for (ScreenState screen : {ScreenState::Title, ScreenState::BoardChooser, ScreenState::GameAborted}) {
    frontEnd.screenState = screen;
    EXPECT_FALSE(KeyKeptFromBrowser(F5KeyCode, 0)) << ScreenStateName(screen);
  }
  // A paused game counts as being in a game, so F5 is kept there as well.
  for (ScreenState screen : {ScreenState::Playing, ScreenState::Paused}) {
    frontEnd.screenState = screen;
    EXPECT_TRUE(KeyKeptFromBrowser(F5KeyCode, 0)) << ScreenStateName(screen);
  }
  // The loop leaves the shared front end on the paused screen, which must not carry over into
  // other tests.
  ResetFrontEnd();
}

}  // namespace
