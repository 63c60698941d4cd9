#include "game/screens/next_game.h"

#include "engine/core/input.h"
#include "game/core/game_state.h"
#include "game/screens/score_tables.h"

void PrepareNextGame() {
  LoadScoreTables();
  playFlags.gameSetUp = 0;
  gameResult.resultsPending = 1;
  gameState.flashMode = 0;
  gameState.flashLevel = 0;
  ClearStylusQueue();
  ClearKeyQueue();
}
