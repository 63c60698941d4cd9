#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/streams.h"
#include "game/core/ask_again.h"
#include "game/core/dealing.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/kept_game_offer.h"
#include "game/core/play_controller.h"
#include "game/core/scoring.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"
#include "game/core/tile_sets.h"
#include "game/rules/boards.h"
#include "game/rules/score_file.h"
#include "game/screens/board_chooser.h"
#include "game/screens/game_functions.h"
#include "game/screens/info_panel.h"
#include "game/screens/loading_screen.h"
#include "game/screens/menu_bar.h"
#include "game/screens/name_entry.h"
#include "game/screens/next_game.h"
#include "game/screens/score_tables.h"
#include "game/screens/shared_elements.h"

GameStartOption gameStartOption;

namespace {

// Straight into a game on the board asked for, as if it had been chosen.
void ApplyStartOption() {
  if (gameStartOption.board < 0 || gameStartOption.board >= BoardCount) return;
  ChooseBoard(static_cast<uint16_t>(gameStartOption.board));
  ChooseBoardGroup(BoardGroup(gameState.currentBoard));
  if (gameStartOption.tileSet >= 0 && gameStartOption.tileSet < TileSetChoices)
    tileSetState.tilesetChoice = static_cast<uint16_t>(gameStartOption.tileSet);
  ChangeScreen(ScreenState::Playing);
}

}  // namespace

// The game's start-up, after window, display and sound are ready and before
// the first frame, in this order. A bad game data file asks the engine to
// close and start-up still succeeds: the program then ends before the first
// frame.
bool GameInit() {
  // Every module's state as at program start, for a run that starts again
  // in the same process.
  ResetFrontEnd();
  ResetSharedScreen();
  ResetNameEntry();
  ResetInfoPanel();
  ResetChooser();
  ResetGameState();
  ResetMenuBar();
  ResetGameResult();
  ResetDealing();
  ResetTileSets();
  ResetKeptGameOffer();

  // A first run writes the default lists before anything is loaded.
  if (!FileExists(ScoreFileName)) {
    ResetScoreTables();
    SaveScoreTables();
  }
  ResetTaps();  // the speaker on
  tileSetState.wallReloadPending = 1;
  ResetPlayFlags();  // the bar hidden, its items off
  ResetAskAgain();
  ResetRefusedTapSign();
  if (!LoadGameResources()) return false;
  frontEnd.returnSoundPending = 1;
  SetDrawTarget(BackBuffer);
  infoPanel.infoPanelPage = 1;
  BuildInfoPage(1);
  SeedRandom(static_cast<int32_t>(TicksSinceStart()));
  MakeGameColours();
  ChooseBoardGroup(1);
  PrepareNextGame();  // reads the score file
  MakeFlashRamp();
  FillBoardCatalogue();
  LoadGameData();
  ResetDealHistory();
  // A game kept when the program last ended is offered on the title (a
  // game started straight away gives it up).
  LookForKeptGame();
  ApplyStartOption();
  return true;
}
