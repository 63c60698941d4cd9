// The game started in this process on a fresh copy of its data, with the
// headless backend: a test drives it with window messages and runs its frames
// on the virtual clock, as the main loop would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/window.h"
#include "engine/host/host.h"
#include "game/screens/game_functions.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_wave.h"
#include "tests/support/installation.h"

class RunningGame : public testing::Test {
 protected:
  void SetUp() override {
    root = MakeInstallation(testing::UnitTest::GetInstance()->current_test_info()->name());
    options.headless = true;
    options.dataDir = root.string();
  }
  void TearDown() override {
    Stop();
    std::filesystem::remove_all(root);
  }

  bool Start() {
    services = std::make_unique<HeadlessPlatformServices>(options);
    window = std::make_unique<HeadlessWindow>(options, std::vector<ScriptStep>{});
    InstallPlatformServices(services.get());
    InstallPlatformWindow(window.get());
    InstallWaveOutput(&wave);
    EngineConstruct();
    return EngineStart(GameFunctions{GameConfigure, GameInit, GameFrame});
  }
  // As the program's end: the close, the shutdown and the seams given back.
  void Stop() {
    EngineClose();
    EngineShutdown();
    InstallWaveOutput(nullptr);
    InstallPlatformWindow(nullptr);
    InstallPlatformServices(nullptr);
  }

  // A window message, handled as the main loop hands it to the window
  // procedure between frames. (The headless window runs no script here: the
  // test is the script.)
  void Send(uint32_t message, uint32_t wParam = 0, int32_t lParam = 0) {
    WindowProcedure(WindowMessage{message, wParam, lParam});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
  }
  // A touch at (x, y) held for three frames, then lifted for three.
  void Tap(int16_t x, int16_t y) {
    Send(MessageMouseMove, 0, PointParam(x, y));
    Send(MessageButtonDown, 1, PointParam(x, y));
    Frames(3);
    Send(MessageButtonUp, 0, PointParam(x, y));
    Frames(3);
  }

  std::filesystem::path root;
  RunOptions options;
  std::unique_ptr<HeadlessPlatformServices> services;
  std::unique_ptr<HeadlessWindow> window;
  HeadlessWaveOutput wave;
};
