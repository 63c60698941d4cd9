#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/streams.h"
#include "game/rules/boards.h"
#include "game/core/dealing.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"
#include "game/core/tile_sets.h"
#include "game/screens/board_chooser.h"
#include "game/screens/game_functions.h"
#include "game/screens/info_panel.h"
#include "game/screens/loading_screen.h"
#include "game/screens/name_entry.h"
#include "game/screens/next_game.h"
#include "game/rules/score_file.h"
#include "game/screens/score_tables.h"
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
// the first frame, in this order. A bad game data file asks the engine to
// close and start-up still succeeds: the program then ends before the first
// frame.
bool GameInit() {
  // Every screen's state as at program start, for a run that starts again
  // in the same process.
  frontEnd = FrontEndState();
  sharedScreen = SharedScreenState();
  nameEntry = NameEntryState();
  infoPanel = InfoPanelState();
  chooser = ChooserState();
  gameState = GameState();
  gameResult = GameResult();
  dealingState = DealingState();
  tileSetState = TileSetState();

  // A first run writes the default lists before anything is loaded.
  if (!FileExists(ScoreFileName)) {
    ResetScoreTables();
    SaveScoreTables();
  }
  tapState = TapState();  // the speaker on
  tileSetState.wallReloadPending = 1;
  playFlags = PlayFlags();  // the bar hidden, its items off
  if (!LoadGameResources()) return false;
  frontEnd.returnSoundPending = 1;
  SetDrawTarget(BackBuffer);
  infoPanel.infoPanelPage = 1;
  BuildInfoPage(1);
  SeedRandom(static_cast<int32_t>(TicksSinceStart()));
  MakeGameColours();
  gameState.chooserPage = 1;
  PrepareNextGame();  // reads the score file
  playFlags.barVisible = 0;
  MakeFlashRamp();
  FillBoardCatalogue();
  LoadGameData();
  ResetDealHistory();
  ApplyStartOption();
  return true;
}
