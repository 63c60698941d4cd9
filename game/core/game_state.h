// The game in progress (or the last one): its grid, counters, clocks and
// selection, the values kept beside it, the menu bar's flags, and the totals
// of a cleared board. One instance of each; the modules of play write them
// and the screens read them.
#pragma once

#include <cstdint>

#include "game/rules/boards.h"
#include "game/rules/free_tiles.h"

// A tile of the grid: column, row and layer in grid coordinates.
struct TilePlace {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t layer = 0;
};

// Entries of a board's deal history that hold no deal yet.
constexpr uint8_t DealHistoryEmpty = 250;
constexpr int DealHistoryLength = 20;

struct GameState {
  int16_t score = 0;          // the score as shown; also the clock
  int16_t pendingPoints = 0;  // won or lost, not yet counted into score
  uint8_t slowCounting = 0;
  uint8_t timeEntryEligible = 0;  // the game may enter the time lists
  uint16_t currentBoard = 0;      // 0 to 29, set by the board chooser
  uint16_t flashMode = 0;         // 0 off, 1 brightening, 2 darkening
  int16_t flashLevel = 0;         // 0 to 17
  uint32_t flashStepTime = 0;
  uint32_t elapsedMs = 0;     // play time, pauses excluded
  uint32_t segmentStart = 0;  // start of the current unpaused stretch
  TileGrid grid;
  TilePlace sel1;  // first selected tile
  TilePlace sel2;  // a tapped partner, or the hint's second tile
  uint32_t blinkStart = 0;
  uint32_t hintStart = 0;
  uint32_t hintEnd = 0;
  uint32_t lastMatchTime = 0;
  uint16_t chooserPage = 1;  // difficulty group 1 to 3; also picks the play background
  uint8_t sel1Set = 0;
  uint8_t sel2Set = 0;
  uint8_t hintShowing = 0;
  uint16_t helpsUsed = 0;
  uint8_t clockRunning = 0;  // the first pair is gone: the time penalty may run
  uint32_t lastTockTime = 0;
  uint32_t lastScoreStep = 0;
  uint16_t tilesLeft = 0;
  uint16_t hudOpaque = 0;  // 1 while the stylus is at y >= 30
  uint8_t pauseEntry = 0;  // a pause has just begun
  uint32_t pauseStart = 0;  // when the game was last paused
  uint8_t dealHistory[BoardCount][DealHistoryLength] = {};
  uint8_t helpAvailable = 0;
  uint8_t helpNagging = 0;
  uint8_t helpFlashPhase = 0;  // frames into the nagging "Help"'s cycle of colours
  uint32_t helpTimerStart = 0;
  uint32_t lastActionTime = 0;
};

// The values of play kept beside the game state, and the menu bar's flags.
struct PlayFlags {
  uint8_t gameSetUp = 0;          // StartGame has run since the last reset
  uint8_t nothingLeftPlayed = 0;  // the no-pair warning has sounded this game
  uint8_t helpSoundPlayed = 0;    // the Help-available sound has sounded
  uint8_t selectionBlink = 0;     // the selection shows its highlight this frame
  uint16_t tockVolume = 20;       // volume of the next time-penalty tick
  uint8_t barHelpEnabled = 0;
  uint8_t barPauseEnabled = 0;
  uint8_t barQuitEnabled = 0;
  uint8_t savedBarHelpEnabled = 0;  // the three as they were when the game was paused
  uint8_t savedBarPauseEnabled = 0;
  uint8_t savedBarQuitEnabled = 0;
  uint8_t barVisible = 0;  // the bar is drawn at all
};

// The totals of a cleared board, for the result screen.
struct GameResult {
  uint8_t resultsPending = 0;  // the next cleared board's totals are still to be computed
  int16_t gameScore = 0;
  int16_t bonus = 0;
  int16_t total = 0;
};

extern GameState gameState;
extern PlayFlags playFlags;
extern GameResult gameResult;

// Clears the bar's three item flags and hides it: when a game ends or pauses.
void HideMenuBar();
