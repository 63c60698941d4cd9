// Whole frames of the game as the engine runs them, on the game's own data:
// the heaviest play frame (board 29 fully dealt, every shadow drawn anew as
// after a change of the board, the score line and the bar with a flashing
// "Help", presented), the same board unchanged (copied from the board's kept
// layer), the same with the free tiles flashing, the play frame of an empty
// board and the title's frame.
//
// Instruction counts per frame:
//   valgrind --tool=callgrind '--toggle-collect=*MeasuredFrame*' build/bench/play_bench
//            --benchmark_filter=BM_FullBoardPlayFrame --benchmark_min_time=0.05
// then divide the total by the calls of MeasuredFrame (the frames of set-up
// are not counted).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/core/board_renderer.h"
#include "game/core/dead_end.h"
#include "game/core/game_state.h"
#include "game/core/play_controller.h"
#include "game/core/screen_state.h"
#include "tests/support/headless_game.h"

namespace fs = std::filesystem;

namespace {

// The game started once, headless, on a copy of the data folder, straight
// into a game on board 29.
struct RunningGame {
  RunningGame() : game(CopiedInstallation(fs::path(VEMRA_SOURCE_DIR) / "data", "vemra_play_bench").string()) {
    gameStartOption.board = 29;
    started = game.Start();
    if (!started) return;
    GameFrame();  // deals the game
    // The dead-end check's first steps run on the first frames; the frames
    // measured are those of play alone (bench/dead_end_counts.sh adds the
    // check's worst step).
    for (int i = 0; i <= DeadEndWalkLength; ++i) GameFrame();
  }

  HeadlessGame game;
  bool started = false;
};

RunningGame& Game() {
  static RunningGame game;
  return game;
}

// One measured frame; apart so that callgrind can count it alone. Redrawn,
// the board's kept layer is forgotten first, as a change of the board does.
__attribute__((noinline)) void MeasuredFrame(bool redrawn) {
  if (redrawn) boardLayerCache.valid = 0;
  GameFrame();
}

void Frames(benchmark::State& state, bool redrawn = false) {
  for (auto _ : state) MeasuredFrame(redrawn);
}

// The clock stands still, so every frame does the same work: Help is
// available and nagging (its regions rebuilt each frame); with flash the free
// tiles are tinted at a middle level.
void FullBoard(benchmark::State& state, bool flash, bool redrawn = true) {
  if (!Game().started) return state.SkipWithError("the game did not start");
  frontEnd.screenState = ScreenState::Playing;
  const uint32_t now = Game().game.services->virtualClock;
  gameState.helpTimerStart = gameState.lastActionTime = now - 40000;
  gameState.flashMode = flash ? FlashBrightening : FlashOff;
  gameState.flashLevel = 9;
  gameState.flashStepTime = now;
  Frames(state, redrawn);
}

void BM_FullBoardPlayFrame(benchmark::State& state) { FullBoard(state, false); }
BENCHMARK(BM_FullBoardPlayFrame);

void BM_UnchangedBoardPlayFrame(benchmark::State& state) { FullBoard(state, false, false); }
BENCHMARK(BM_UnchangedBoardPlayFrame);

void BM_FullBoardFlashingFrame(benchmark::State& state) { FullBoard(state, true); }
BENCHMARK(BM_FullBoardFlashingFrame);

void BM_EmptyBoardPlayFrame(benchmark::State& state) {
  if (!Game().started) return state.SkipWithError("the game did not start");
  frontEnd.screenState = ScreenState::Playing;
  // Two tiles of different faces, far apart: all but empty, and not cleared.
  TileGrid grid;
  grid.cells[1][1][1] = 1;
  grid.cells[1][10][10] = 2;
  gameState.position = PositionOf(grid);
  gameState.flashMode = FlashOff;
  Frames(state);
}
BENCHMARK(BM_EmptyBoardPlayFrame);

void BM_TitleFrame(benchmark::State& state) {
  if (!Game().started) return state.SkipWithError("the game did not start");
  frontEnd.screenState = ScreenState::Title;
  playFlags.barVisible = 0;
  GameFrame();  // the wall loads its faces once
  Frames(state);
}
BENCHMARK(BM_TitleFrame);

}  // namespace
