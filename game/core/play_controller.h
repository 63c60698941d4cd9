// The play screen's routine: starts the game on its first frame, runs the
// timers, draws the board and the score line, ends the game when time ran
// out or the board is clear, and handles at most one tap a frame.
#pragma once

#include <cstdint>

#include "game/core/game_state.h"
#include "game/rules/kept_game.h"

constexpr uint32_t FlashStepMs = 30;       // the flash steps when more than this has passed
constexpr int16_t FlashTopLevel = 17;
constexpr uint32_t BlinkPeriodMs = 900;
constexpr uint32_t BlinkPlainMs = 600;     // the highlight shows once more than this has passed
constexpr uint32_t HintShownMs = 6000;     // a hint ends by itself after this
constexpr uint32_t HintFirmMs = 500;       // a press ends a hint only after this
constexpr uint32_t HelpRestMs = 1000;      // Help waits this long after a hint ended
constexpr uint32_t HelpWaitMs = 15000;     // Help becomes available this long after its timer started
constexpr uint32_t NagIdleMs = 30000;      // and flashes once the player was idle this long
constexpr int16_t HudTopStrip = 30;        // the score line is solid while the stylus is below it

// The platform key code of U, which takes the last pair back.
constexpr uint32_t UndoKeyCode = 85;

// A tap the board refuses (a tile of another face, or the spot between
// tiles) sounds, and shows for a moment: a frame around the tile, a cross
// where the tap met none. It is drawn over the board, which stays as it
// was.
constexpr uint32_t RefusedTapSignMs = 200;

struct RefusedTapSign {
  uint8_t showing = 0;
  uint8_t onTile = 0;    // around tile; otherwise a cross at (x, y)
  TilePlace tile;
  int16_t x = 0, y = 0;  // where the tap was
  uint32_t shownAt = 0;  // it goes once RefusedTapSignMs have passed since
};

extern RefusedTapSign refusedTapSign;

// As at program start: no sign.
void ResetRefusedTapSign();

void PlayFrame();
// A new game on gameState.currentBoard, dealt by DealGame: the position, the
// score, the selection, Help's wait and the menu bar at their starting
// values. Run by the play screen's first frame after AwaitNextGame.
void StartGame();
// The game in play given up for the same deal from its start: the tiles and
// their faces as dealt, and everything else as a new game has it (for the
// score lists too).
void RestartGame();
// The game in play given up for a new deal of the same board, picked as
// for any new game.
void StartNewDeal();
// The one end of a game, whatever ended it: its sound (heard out first when
// no pair is left), the menu bar hidden, the result screen, and the tile wall
// loaded again before the menus show it. None does nothing.
void EndGame(GameEnd end);
// Back from the pause screen to play: the bar as it was, the touch regions
// rebuilt, the play time running again from now and the play rules' times
// moved on by the time spent paused.
void ResumeGame(uint32_t now);
// True once after a pause began, for the pause screen's first frame.
bool TakePauseEntry();
// The next game is dealt on the play screen's first frame, with no flash
// running.
void AwaitNextGame();
void UpdatePlayTimers();
// Whether a pair can be taken back now: in play, with tiles on the board
// and a pair removed since the deal.
bool UndoAvailable();
// Whether a pair Undo took back can be taken again: in a game, played or
// paused, until a pair other than the next of them is removed.
bool RedoAvailable();
// Takes again the last pair Undo took back, as a removal does (its points,
// its sounds), in play; no help is counted.
void RedoPair(uint32_t now);
// Lets a stylus press end the hint on show; takes only a press.
void DismissHint();

// Whether a game is in play: set up, and on the play screen or paused.
bool GameInPlay();
// The player left the window: a game on the play screen pauses, as its last
// frame left it (the pause screen shows when the player comes back).
void PauseWhileAway();
// The game in play as it stands, to keep: its times as ages at its last
// play frame. (The nagging "Help"'s colour is the menu bar's to add.)
KeptGame KeepGame();
// Goes on with a kept game, paused: every clock as far from now as it was
// from the moment it stopped, the pause screen showing. The random
// generator as it was kept comes back when the pause ends. False, with the
// game as it was, when the game cannot be continued (its tile set no longer
// gives it its faces).
bool ContinueGame(const KeptGame& kept);
