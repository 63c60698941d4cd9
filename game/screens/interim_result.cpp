/*
 * Draws one screen for every way a game can end, choosing its line from the current screen state,
 * and on a tap returns to the title with the next game prepared.
 */
#include "game/screens/interim_result.h"

#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"
#include "game/screens/next_game.h"
#include "game/screens/shared_elements.h"

namespace {

const char* EndLine(ScreenState screen) {
  switch (screen) {
    case ScreenState::BoardCompleted:
      return "Congratulations - Board Completed!";
    case ScreenState::OutOfTime:
      return "Game Over - Your Out Of Time!";
    case ScreenState::NoMoves:
      return "Game Over - No Moves Available!";
    default:
      // Covers GameAborted and also every state not named above.
      return "Game Over - Game Aborted";
  }
}

// The reset between games: the next play frame starts a new one.
void LeaveEndedGame() {
  PlayEffect(SoundPop);
  frontEnd.screenState = ScreenState::Title;
  PrepareNextGame();
}

}  // namespace

void InterimResultFrame() {
  DrawTileWall();
  DrawTitleBanner();
  DrawCentredLine(100, EndLine(frontEnd.screenState));
  DrawCentredLine(300, "Click Screen To Continue");
  // Polled after the drawing, so the end line is chosen before a tap changes the state.
  if (PollTap()) LeaveEndedGame();
}
