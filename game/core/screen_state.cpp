/*
 * Holds the current screen and its sound flags in one global, and names screens for reports.
 */
#include "game/core/screen_state.h"

FrontEndState frontEnd;

void ResetFrontEnd() { frontEnd = FrontEndState(); }

void ChangeScreen(ScreenState next) { frontEnd.screenState = next; }

// Without a default case, compilers can warn about an unnamed state; values outside the enum reach
// the return at the end.
const char* ScreenStateName(ScreenState screen) {
  switch (screen) {
    case ScreenState::Start: return "Start";
    case ScreenState::Title: return "Title";
    case ScreenState::BoardChooser: return "BoardChooser";
    case ScreenState::BoardCompleted: return "BoardCompleted";
    case ScreenState::Playing: return "Playing";
    case ScreenState::Paused: return "Paused";
    case ScreenState::OutOfTime: return "OutOfTime";
    case ScreenState::NoMoves: return "NoMoves";
    case ScreenState::GameAborted: return "GameAborted";
    case ScreenState::NameEntry: return "NameEntry";
  }
  return "Unknown";
}
