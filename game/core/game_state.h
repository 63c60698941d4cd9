// The game in progress (or the last one): its deal, its play position, its
// score and clocks, its selection, the values kept beside it and the menu
// bar's flags. One instance of each; the screens read them.
#pragma once

#include <cstdint>

#include "engine/core/random.h"
#include "game/rules/boards.h"
#include "game/rules/play_position.h"

// How a game ends, or that it goes on: what the rules report to the play
// controller, which then ends the game.
enum class GameEnd : uint8_t {
  None,          // the game goes on
  BoardCleared,  // the last pair is gone
  OutOfTime,     // the score, which is the clock, reached 0
  NoMoves,       // Help found no pair left
  Quit,          // the player gave up
};

// Entries of a board's deal history that hold no deal yet.
constexpr uint8_t DealHistoryEmpty = 250;
constexpr int DealHistoryLength = 20;

// The "?" flash of the free tiles: off, or its level running up, then down.
enum FlashMode : uint16_t {
  FlashOff = 0,
  FlashBrightening = 1,
  FlashDarkening = 2,
};

// Each field has one writer, the module its group names; the others read it
// or ask that module.
struct GameState {
  // The deal (game/core/dealing): the board and group the chooser picked, and
  // the deals each board played lately.
  uint16_t currentBoard = 0;   // 0 to 29, set by the board chooser
  uint16_t chooserPage = 1;    // difficulty group 1 to 3; also picks the play background
  uint8_t dealHistory[BoardCount][DealHistoryLength] = {};  // each board's last 20 deals, oldest first

  // The play position, which only the rules' moves change (ApplyMove,
  // UndoMove), called by the play controller (game/core/play_controller).
  PlayPosition position;  // the tiles on the board, faces given pictures, and the pairs taken

  // The score and the clock (game/core/scoring).
  int16_t score = 0;              // the game's score as shown; also the clock
  int16_t pendingPoints = 0;      // won or lost, not yet counted into score
  uint8_t slowCounting = 0;       // points count in at the slow rate until the first point is lost
  uint8_t clockRunning = 0;       // the first pair is gone: the time penalty may run
  uint32_t lastMatchTime = 0;     // when the last pair was removed; the penalty waits 8 s after it
  uint32_t lastTockTime = 0;      // when the last penalty point was taken
  uint32_t lastScoreStep = 0;     // when the shown score last moved a point
  uint32_t elapsedMs = 0;         // play time, pauses excluded
  uint32_t segmentStart = 0;      // start of the current unpaused stretch
  uint8_t timeEntryEligible = 0;  // the game may enter the time lists
  uint16_t tockVolume = 20;       // volume of the next time-penalty tick; kept from game to game

  // The play controller (game/core/play_controller): the selection, the
  // hint, Help, the flash and the pause.
  TilePlace sel1;               // first selected tile
  TilePlace sel2;               // a tapped partner, or the hint's second tile
  uint8_t sel1Set = 0;          // sel1 holds a selected tile
  uint8_t sel2Set = 0;          // sel2 holds the hint's second tile
  uint32_t blinkStart = 0;      // start of the selection's current blink period
  uint8_t hintShowing = 0;      // a Help pair is on show
  uint32_t hintStart = 0;       // when the hint on show was shown
  uint32_t hintEnd = 0;         // when the last hint ended; Help rests a second after it
  uint16_t helpsUsed = 0;       // this game's helps and undos; they lower the bonus
  uint8_t helpAvailable = 0;    // Help may be used (its region is registered)
  uint8_t helpNagging = 0;      // the player has been idle long enough for "Help" to flash
  uint32_t helpTimerStart = 0;  // Help becomes available 15 s after this
  uint32_t lastActionTime = 0;  // the player's last pair, Help or resume; nagging waits 30 s after it
  FlashMode flashMode = FlashOff;  // the "?" flash: off, brightening or darkening
  int16_t flashLevel = 0;          // 0 to 17, how far the flash has brightened the free tiles
  uint32_t flashStepTime = 0;      // when the flash last stepped
  uint16_t hudOpaque = 0;          // 1 while the stylus is at y >= 30
  uint8_t pauseEntry = 0;          // a pause has just begun
  uint32_t pauseStart = 0;         // when the game was last paused
  // When the last play frame ran: a game stopped between frames (the player
  // left the window, the program ends) stops as that frame left it.
  uint32_t frameTime = 0;
};

// The values of play kept beside the game state, and the menu bar's flags:
// the play controller's.
struct PlayFlags {
  uint8_t gameSetUp = 0;          // StartGame has run since the last reset
  uint8_t nothingLeftPlayed = 0;  // the no-pair warning has sounded this game
  uint8_t helpSoundPlayed = 0;    // the Help-available sound has sounded
  uint8_t selectionBlink = 0;     // the selection shows its highlight this frame
  uint8_t barHelpEnabled = 0;
  uint8_t barPauseEnabled = 0;
  uint8_t barQuitEnabled = 0;
  uint8_t savedBarHelpEnabled = 0;  // the three as they were when the game was paused
  uint8_t savedBarPauseEnabled = 0;
  uint8_t savedBarQuitEnabled = 0;
  uint8_t barVisible = 0;  // the bar is drawn at all
  // A continued game's random generator as it was kept, put back when its
  // pause ends: the pause screen's drifting tiles draw from the generator,
  // and the game goes on from where it stopped.
  uint8_t keptRandomPending = 0;
  RandomGenerator keptRandom;
};

extern GameState gameState;
extern PlayFlags playFlags;

// Both as at program start.
void ResetGameState();
void ResetPlayFlags();
