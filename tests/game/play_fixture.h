// The whole game started in this process on a copy of the game's data, on a
// clock the test sets, with every sound that starts and every text the last
// frame showed recorded. Tests lay small boards of their own into the grid or
// deal real ones, and tap as the stylus would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/run_state.h"
#include "engine/graphics/font.h"
#include "engine/sound/playback.h"
#include "game/core/dead_end.h"
#include "game/core/game_state.h"
#include "game/core/play_regions.h"
#include "game/core/screen_state.h"
#include "game/core/state_report.h"
#include "tests/support/headless_game.h"
#include "tests/support/installation.h"

// A tile of a test board: grid column, row and layer, and its face.
struct Tile {
  uint16_t x, y, layer;
  int16_t face;
};

class PlayTest : public testing::Test {
 protected:
  void SetUp() override {
    root = MakeInstallation(testing::UnitTest::GetInstance()->current_test_info()->name());
    game = std::make_unique<HeadlessGame>(root.string());
    ASSERT_TRUE(game->Start()) << engineCore.startFailure;
    Played().clear();
    SetSoundStartHook([](uint32_t slot, uint32_t volume) { Played().push_back({slot, volume}); });
    SetTextDrawHook(NoteFrameText);
  }
  void TearDown() override {
    SetSoundStartHook(nullptr);
    SetTextDrawHook(nullptr);
    game.reset();
    std::filesystem::remove_all(root);
  }

  struct Sound {
    uint32_t slot, volume;
  };
  static std::vector<Sound>& Played() {
    static std::vector<Sound> played;
    return played;
  }
  // The slots of the sounds started since the last call.
  static std::vector<uint32_t> TakeSounds() {
    std::vector<uint32_t> slots;
    for (const Sound& s : Played()) slots.push_back(s.slot);
    Played().clear();
    return slots;
  }

  // The last frame's line of that text, or null when it showed none.
  static const FrameText* Shown(const std::string& text) {
    for (uint32_t i = 0; i < frameTexts.count; ++i)
      if (text == frameTexts.texts[i].text) return &frameTexts.texts[i];
    return nullptr;
  }
  // The y the state gives a line drawn from top: its middle.
  static uint16_t MiddleOfLine(int top) {
    return static_cast<uint16_t>(top + fontTable.fonts[fontTable.currentFont].lineHeight / 2);
  }
  // The texts the last frame showed whose middle lies in [top, bottom].
  static std::vector<std::string> TextsBetween(uint16_t top, uint16_t bottom) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < frameTexts.count; ++i)
      if (frameTexts.texts[i].y >= top && frameTexts.texts[i].y <= bottom) texts.push_back(frameTexts.texts[i].text);
    return texts;
  }

  void At(uint32_t ms) { game->services->virtualClock = ms; }
  uint32_t Now() const { return game->services->virtualClock; }

  // A board of the test's own, as the play screen would hold it after a deal.
  void Lay(const std::vector<Tile>& tiles) {
    // A fresh game on the same board, with the board's history kept.
    GameState fresh;
    fresh.currentBoard = gameState.currentBoard;
    fresh.chooserPage = gameState.chooserPage;
    std::copy(&gameState.dealHistory[0][0], &gameState.dealHistory[0][0] + sizeof fresh.dealHistory,
              &fresh.dealHistory[0][0]);
    gameState = fresh;
    ResetPlayFlags();
    ResetDeadEndCheck();
    TileGrid grid;
    for (const Tile& t : tiles) grid.cells[t.layer][t.y][t.x] = t.face;
    gameState.position = PositionOf(grid);
    gameState.score = static_cast<int16_t>(3 * tiles.size());
    gameState.slowCounting = 1;
    playFlags.gameSetUp = 1;
    playFlags.barVisible = playFlags.barHelpEnabled = playFlags.barPauseEnabled = playFlags.barQuitEnabled = 1;
    gameState.helpTimerStart = gameState.lastActionTime = gameState.segmentStart = Now();
    frontEnd.screenState = ScreenState::Playing;
    RebuildTouchRegions();
  }

  // The stylus touches (x, y) and is lifted; the game sees it over two frames.
  void Tap(int16_t x, int16_t y) {
    InputStylusMove(x, y);
    InputStylusDown(0);
    InputStylusUp(0);
  }
  void TapTile(uint16_t x, uint16_t y, uint16_t layer) {
    Tap(static_cast<int16_t>(TileScreenX(x, layer) + TileWidth / 2),
        static_cast<int16_t>(TileScreenY(y, layer) + TileHeight / 2));
  }
  // Whole frames of the game, each 31 ms after the one before.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      GameFrame();
      At(Now() + 31);
    }
  }

  std::filesystem::path root;
  std::unique_ptr<HeadlessGame> game;
};
