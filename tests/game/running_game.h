// The game started in this process on a fresh copy of its data, with the
// headless backend: a test drives it with window messages and runs its frames
// on the virtual clock, as the main loop would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/window.h"
#include "engine/host/host.h"
#include "tests/support/headless_game.h"
#include "tests/support/installation.h"

class RunningGame : public testing::Test {
 protected:
  void SetUp() override {
    root = MakeInstallation(testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    Stop();
    std::filesystem::remove_all(root);
  }

  bool Start() {
    game = std::make_unique<HeadlessGame>(root.string());
    return game->Start();
  }
  // As the program's end: the close, the shutdown and the seams given back.
  void Stop() { game.reset(); }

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
  std::unique_ptr<HeadlessGame> game;
};
