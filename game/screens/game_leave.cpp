// What the game does when the player leaves: the window (it lost the focus,
// or it was hidden) or the program. A game in play waits for the player,
// paused, and is kept in its file when the program may end: the next start
// offers to continue it.
#include "game/core/kept_game_offer.h"
#include "game/core/play_controller.h"
#include "game/screens/game_functions.h"
#include "game/screens/menu_bar.h"

namespace {

void KeepGameInPlay() {
  KeptGame kept = KeepGame();
  kept.play.helpFlashPhase = menuBar.helpFlashPhase;
  StoreKeptGame(kept);
}

}  // namespace

void GameAway(bool hidden) {
  if (!GameInPlay()) return;
  PauseWhileAway();
  if (hidden) KeepGameInPlay();
}

void GameClose() {
  if (!GameInPlay()) return;
  PauseWhileAway();
  KeepGameInPlay();
}
