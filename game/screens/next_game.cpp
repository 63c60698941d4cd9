/*
 * Resets the state one game leaves for the next; the score lists are reread from their file, so
 * entries not yet saved are lost.
 */
#include "game/screens/next_game.h"

#include "engine/core/input.h"
#include "game/core/game_state.h"
#include "game/core/play_controller.h"
#include "game/core/scoring.h"
#include "game/screens/board_chooser.h"
#include "game/screens/info_panel.h"
#include "game/screens/score_tables.h"

void PrepareNextGame() {
  infoPanel.infoPanelPage = 0;  // the title starts its panel again at page 1
  LoadScoreTables();
  AwaitNextGame();
  AwaitTotals();
  chooser.boardSelected = 0;
  ClearStylusQueue();
  ClearKeyQueue();
}
