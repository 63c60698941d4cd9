#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/streams.h"
#include "game/core/boards.h"
#include "game/core/dealing.h"
#include "game/core/game_data.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"
#include "game/core/tile_sets.h"
#include "game/screens/game_functions.h"
#include "game/screens/name_entry.h"
#include "game/screens/next_game.h"
#include "game/screens/score_file.h"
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
  // A first run writes the default lists before anything is loaded.
  if (!FileExists(ScoreFileName)) {
    ResetScoreTables();
    SaveScoreTables();
  }
  frontEnd = FrontEndState();
  sharedScreen = SharedScreenState();
  tapState = TapState();
  nameEntry = NameEntryState();
  gameState = GameState();
  playFlags = PlayFlags();  // the bar hidden, its items off
  gameResult = GameResult();
  dealingState = DealingState();
  tileSetState.wallReloadPending = 1;
  if (!LoadGameResources()) return false;
  frontEnd.returnSoundPending = 1;
  SetDrawTarget(BackBuffer);
  SeedRandom(static_cast<int32_t>(TicksSinceStart()));
  MakeGameColours();
  PrepareNextGame();  // reads the score file
  MakeFlashRamp();
  FillBoardCatalogue();
  LoadGameData();
  ResetDealHistory();
  ApplyStartOption();
  return true;
}
