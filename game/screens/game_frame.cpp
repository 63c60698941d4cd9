#include "engine/graphics/display.h"
#include "engine/sound/playback.h"
#include "game/core/game_resources.h"
#include "game/core/key_commands.h"
#include "game/core/play_controller.h"
#include "game/core/screen_state.h"
#include "game/core/state_report.h"
#include "game/screens/game_functions.h"
#include "game/screens/board_chooser.h"
#include "game/screens/menu_bar.h"
#include "game/screens/name_entry.h"
#include "game/screens/pause_screen.h"
#include "game/screens/result_screens.h"
#include "game/screens/shared_elements.h"
#include "game/screens/title_screen.h"

// One frame: the screen of the current state draws the whole back buffer,
// then the pieces that lie on top of every screen, then the presentation.
// A screen that changes the state still finishes its own frame; the new
// screen runs from the next frame on.
void GameFrame() {
  StartFrameTexts();
  ReadKeyCommand();
  // Ctrl+Q ends the program from any screen, as "Exit Game" does.
  if (keyCommands.pending == KeyCommand::Exit) {
    TakeKeyCommand();
    ExitGame();
  }
  switch (frontEnd.screenState) {
    case ScreenState::Start:
      // The start-up sound plays whatever the speaker switch says.
      if (frontEnd.startJinglePending) {
        PlaySample(SoundWelcome, 100);
        frontEnd.startJinglePending = 0;
      }
      ChangeScreen(ScreenState::Title);
      break;
    case ScreenState::Title:
      TitleFrame();
      if (frontEnd.returnSoundPending) {
        PlayEffect(SoundWelcome);
        frontEnd.returnSoundPending = 0;
      }
      TitleHandleTap();
      break;
    case ScreenState::BoardChooser:
      ChooserFrame();
      break;
    case ScreenState::NameEntry:
      NameEntryFrame();
      // No welcome sound after a name entry.
      frontEnd.returnSoundPending = 0;
      break;
    case ScreenState::Playing:
      DrawPlayBackground();
      PlayFrame();
      break;
    case ScreenState::Paused:
      PauseFrame();
      break;
    case ScreenState::BoardCompleted:
    case ScreenState::OutOfTime:
    case ScreenState::NoMoves:
    case ScreenState::GameAborted:
      ResultFrame();
      // The title greets the player back after a result screen.
      frontEnd.returnSoundPending = 1;
      break;
    default:
      break;
  }
  DrawMenuBar();
  DrawSpeakerIcon();
  PresentFrame();
}
