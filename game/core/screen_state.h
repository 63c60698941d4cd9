// The screen state machine: which screen the frame runs, and the two sound
// flags that the frame keeps around the title screen.
#pragma once

#include <cstdint>

enum class ScreenState : uint32_t {
  Start = 0,
  Title = 2,
  BoardChooser = 3,
  BoardCompleted = 4,
  Playing = 5,
  Paused = 6,
  OutOfTime = 7,
  NoMoves = 8,
  GameAborted = 10,
  NameEntry = 13,
};

struct FrontEndState {
  ScreenState screenState = ScreenState::Start;
  uint8_t returnSoundPending = 0;  // the title plays its sound on its next frame
  uint8_t startJinglePending = 1;  // cleared on the first frame
};

extern FrontEndState frontEnd;

// As at program start: the start screen, its jingle still to play.
void ResetFrontEnd();

// The one way the screen changes: the new screen runs from the next frame on.
void ChangeScreen(ScreenState next);

// The state's name as the code spells it ("Playing"); "Unknown" for a value
// that names no screen.
const char* ScreenStateName(ScreenState screen);
