#include "game/core/game_state.h"

GameState gameState;
PlayFlags playFlags;
GameResult gameResult;

void HideMenuBar() {
  playFlags.barHelpEnabled = playFlags.barPauseEnabled = playFlags.barQuitEnabled = 0;
  playFlags.barVisible = 0;
}
