// The game's start-up on the headless backend, in this process: everything
// up to the end of the first home-screen frame (the one that loads the tile
// wall's set), then the close. Instruction counts of the same, stable from
// run to run, come from bench/instruction_counts.sh; the home screen's steady
// frame is play_bench's BM_TitleFrame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "tests/support/headless_game.h"

namespace fs = std::filesystem;

namespace {

void BM_StartUpToTheHomeScreen(benchmark::State& state) {
  const fs::path root = CopiedInstallation(fs::path(VEMRA_SOURCE_DIR) / "data", "vemra_startup_bench");
  for (auto _ : state) {
    // Each start takes the installation's lock anew; the one before still
    // holds the old file, so it goes first.
    state.PauseTiming();
    fs::remove(root / "data" / ".vemra.lock");
    state.ResumeTiming();
    HeadlessGame game(root.string());
    if (!game.Start()) {
      state.SkipWithError("the game did not start");
      break;
    }
    GameFrame();  // the start-up state's frame
    game.services->virtualClock += 31;
    GameFrame();  // the first home-screen frame
  }
  fs::remove_all(root);
}
BENCHMARK(BM_StartUpToTheHomeScreen)->Unit(benchmark::kMillisecond);

}  // namespace
