// The game itself on the headless backend, in this process: its start-up to
// the first home-screen frame, and a steady home-screen frame. Instruction
// counts of the same, stable from run to run, come from
// bench/instruction_counts.sh.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/platform_seam.h"
#include "engine/host/host.h"
#include "game/screens/game_functions.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_wave.h"

namespace {

namespace fs = std::filesystem;

const GameFunctions Vemra{GameConfigure, GameInit, GameFrame};

// A copy of the shipped data, so the settings the game writes stay out of
// the checkout; made once for the whole run.
const std::string& Installation() {
  static const std::string root = [] {
    fs::path folder = fs::temp_directory_path() / ("vemra_title_bench_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(fs::path(VEMRA_SOURCE_DIR) / "data", folder / "data", fs::copy_options::recursive);
    for (const char* own : {"hiscores.dat", "vemra.prefs", ".vemra.lock"}) fs::remove(folder / "data" / own);
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("vemra_title_bench_" + std::to_string(getpid()))); });
    return folder.string();
  }();
  return root;
}

// The headless window, less the lock that keeps a second copy of the game
// off the same installation: every iteration here is such a copy.
class BenchWindow : public HeadlessWindow {
 public:
  explicit BenchWindow(const RunOptions& options) : HeadlessWindow(options, {}) {}
  bool AnotherCopyRuns(const char*) override { return false; }
};

// The engine on the headless backend, started through its first home-screen
// frame (the first frame is the start-up state's), and closed again.
RunOptions BenchOptions() {
  RunOptions options;
  options.headless = true;
  options.dataDir = Installation();
  return options;
}

struct HeadlessGame {
  RunOptions options = BenchOptions();
  HeadlessPlatformServices services{options};
  BenchWindow window{options};
  HeadlessWaveOutput wave;
  bool started = false;

  HeadlessGame() {
    InstallPlatformServices(&services);
    InstallPlatformWindow(&window);
    InstallWaveOutput(&wave);
    EngineConstruct();
    started = EngineStart(Vemra);
    if (started) {
      NextFrame();
      NextFrame();
    }
  }
  ~HeadlessGame() {
    EngineClose();
    EngineShutdown();
    InstallWaveOutput(nullptr);
    InstallPlatformWindow(nullptr);
    InstallPlatformServices(nullptr);
  }
  // One frame and the frame period after it, on the virtual clock.
  void NextFrame() {
    GameFrame();
    services.virtualClock += 31;
  }
};

void BM_StartUpToTheHomeScreen(benchmark::State& state) {
  Installation();
  for (auto _ : state) {
    HeadlessGame game;
    if (!game.started) {
      state.SkipWithError("the game did not start");
      break;
    }
  }
}
BENCHMARK(BM_StartUpToTheHomeScreen)->Unit(benchmark::kMillisecond);

void BM_HomeScreenFrame(benchmark::State& state) {
  HeadlessGame game;
  if (!game.started) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (auto _ : state) game.NextFrame();
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
