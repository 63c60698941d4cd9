#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/graphics/pictures.h"
#include "game/core/boards.h"
#include "game/core/dealing.h"
#include "game/core/game_data.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"
#include "game/core/tile_sets.h"
#include "game/screens/game_functions.h"
#include "game/screens/shared_elements.h"

GameStartOption gameStartOption;

namespace {

// Straight into a game on the board asked for, as if it had been chosen.
void ApplyStartOption() {
  if (gameStartOption.board < 0 || gameStartOption.board >= BoardCount) return;
  gameState.currentBoard = static_cast<uint16_t>(gameStartOption.board);
  gameState.chooserPage = BoardGroup(gameState.currentBoard);
  if (gameStartOption.tileSet >= 0 && gameStartOption.tileSet < TileSetChoices)
    tileSetState.tilesetChoice = static_cast<uint16_t>(gameStartOption.tileSet);
  frontEnd.screenState = ScreenState::Playing;
}

}  // namespace

// The game's start-up, after window, display and sound are ready and before
// the first frame. A bad game data file asks the engine to close and start-up
// still succeeds: the program then ends before the first frame.
bool GameInit() {
  frontEnd = FrontEndState();
  sharedScreen = SharedScreenState();
  tapState = TapState();
  gameState = GameState();
  playFlags = PlayFlags();  // the bar hidden, its items off
  gameResult = GameResult();
  gameResult.resultsPending = 1;
  dealingState = DealingState();
  tileSetState.wallReloadPending = 1;
  if (!LoadGameResources()) return false;
  frontEnd.returnSoundPending = 1;
  SetDrawTarget(BackBuffer);
  SeedRandom(static_cast<int32_t>(TicksSinceStart()));
  MakeGameColours();
  MakeFlashRamp();
  FillBoardCatalogue();
  LoadGameData();
  ResetDealHistory();
  ApplyStartOption();
  return true;
}
