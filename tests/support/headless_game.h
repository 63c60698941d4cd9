// The game started in this process on the headless backend, on an
// installation folder, with the clock in the caller's hands (services's
// virtualClock). Header-only, so benchmarks can use it without the test
// library.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/platform_seam.h"
#include "engine/host/host.h"
#include "game/screens/game_functions.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_wave.h"

struct HeadlessGame {
  explicit HeadlessGame(const std::string& dataDir) {
    options.headless = true;
    options.dataDir = dataDir;
  }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;
  ~HeadlessGame() {
    if (!started) return;
    EngineClose();
    EngineShutdown();
    InstallWaveOutput(nullptr);
    InstallPlatformWindow(nullptr);
    InstallPlatformServices(nullptr);
  }

  // The backend installed and the engine's start-up run with the game.
  bool Start() {
    services = std::make_unique<HeadlessPlatformServices>(options);
    window = std::make_unique<HeadlessWindow>(options, std::vector<ScriptStep>{});
    InstallPlatformServices(services.get());
    InstallPlatformWindow(window.get());
    InstallWaveOutput(&wave);
    EngineConstruct();
    started = true;
    return EngineStart(GameFunctions{GameConfigure, GameInit, GameFrame, GameAway, GameClose});
  }

  RunOptions options;
  std::unique_ptr<HeadlessPlatformServices> services;
  std::unique_ptr<HeadlessWindow> window;
  HeadlessWaveOutput wave;
  bool started = false;
};

// A fresh installation folder for a benchmark: the temporary folder's name,
// holding a copy of sourceData without the files the game writes.
inline std::filesystem::path CopiedInstallation(const std::filesystem::path& sourceData, const std::string& name) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / name;
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(sourceData, root / "data");
  for (const char* own : {"hiscores.dat", "vemra.prefs", "keptgame.dat", ".vemra.lock"}) fs::remove(root / "data" / own);
  return root;
}
