// The player leaving: a game in play pauses when the window loses the focus
// or is hidden, with its clocks standing still until a tap resumes it; a
// hidden window draws nothing and keeps the game; a game kept as the program
// closes is offered on the next start's title and continues as it was; a
// new game, the end of this one or a kept game that cannot be read drops it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/window.h"
#include "engine/host/host.h"
#include "game/core/dealing.h"
#include "game/core/game_resources.h"
#include "game/core/kept_game_offer.h"
#include "game/core/play_controller.h"
#include "game/core/scoring.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"
#include "game/screens/game_functions.h"
#include "game/screens/title_screen.h"
#include "tests/game/play_fixture.h"

namespace fs = std::filesystem;

namespace {

// Where the title draws "Continue Game" while a game is kept.
constexpr int16_t ContinueY = 259;

class GameLeave : public PlayTest {
 protected:
  void Send(uint32_t message, uint32_t wParam = 0) { WindowProcedure(WindowMessage{message, wParam, 0}); }
  // A game on board 0 from one of its deals, its first frames run.
  void Deal() {
    ChooseBoard(0);
    ChangeScreen(ScreenState::Playing);
    Frames(2);
    TakeSounds();
  }
  // The first pair Help would show, tapped.
  void TakePair() {
    const PairSearch pair = FindMove(gameState.position);
    ASSERT_TRUE(pair.found);
    for (const TilePlace& t : {pair.first, pair.second}) {
      TapTile(t.x, t.y, t.layer);
      Frames(2);
    }
  }
  void TapAndRun(int16_t x, int16_t y) {
    Tap(x, y);
    Frames(2);
  }
  // Passes of the engine's loop with no messages: the frame, when the
  // window shows, and the wait of its period.
  void LoopPasses(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
  }
  // The program ends as the close does, and starts again with the files it
  // wrote. (On a copy of its folder: the lock of the copy that ran is this
  // process's until it ends.)
  void Restart() {
    game.reset();
    const fs::path written = root;
    root = MakeInstallation(testing::UnitTest::GetInstance()->current_test_info()->name() + std::string("_") +
                            std::to_string(++starts));
    for (const char* file : {"data/hiscores.dat", KeptGameFileName}) {
      if (fs::exists(written / file)) fs::copy_file(written / file, root / file, fs::copy_options::overwrite_existing);
    }
    fs::remove_all(written);
    game = std::make_unique<HeadlessGame>(root.string());
    ASSERT_TRUE(game->Start()) << engineCore.startFailure;
    Frames(2);  // the start step and the title's first frame
    TakeSounds();
  }
  fs::path KeptFile() const { return root / KeptGameFileName; }
  int starts = 0;

  // The player leaves (the focus lost, or the window hidden) two seconds
  // after the game's first pair and stays away twenty seconds.
  void LeaveAndComeBack(bool hidden) {
    Deal();
    TakePair();
    Frames(64);
    const uint32_t lastFrame = gameState.frameTime, segment = gameState.segmentStart;
    const int16_t score = gameState.score, pending = gameState.pendingPoints;
    Send(hidden ? MessageShowWindow : MessageFocusLost);
    // Paused at once, between frames, as its last frame left it.
    ASSERT_EQ(frontEnd.screenState, ScreenState::Paused);
    EXPECT_EQ(gameState.elapsedMs, lastFrame - segment);
    EXPECT_FALSE(playFlags.barVisible);
    if (hidden) {
      // Nothing is drawn while the window is hidden; the game was kept.
      const uint32_t presented = game->window->PresentedFrames();
      LoopPasses(645);
      EXPECT_EQ(game->window->PresentedFrames(), presented);
      EXPECT_TRUE(fs::exists(KeptFile()));
      Send(MessageShowWindow, 1);
      LoopPasses(2);
      EXPECT_EQ(game->window->PresentedFrames(), presented + 2);
    } else {
      Frames(645);
      EXPECT_FALSE(fs::exists(KeptFile())) << "a focus lost alone keeps nothing";
    }
    // Coming back shows the pause screen; the clocks stood still.
    EXPECT_EQ(frontEnd.screenState, ScreenState::Paused);
    EXPECT_TRUE(Shown("Game Paused"));
    EXPECT_EQ(gameState.score, score);
    EXPECT_EQ(gameState.pendingPoints, pending);
    TakeSounds();
    TapAndRun(120, 150);
    ASSERT_EQ(frontEnd.screenState, ScreenState::Playing);
    const uint32_t resumed = Now() - 31;
    // The eight quiet seconds after the pair went on where they stopped:
    // the first tick comes six seconds after the resume.
    uint32_t firstTock = 0;
    while (!firstTock && Now() - resumed < 10000) {
      Frames(1);
      for (uint32_t slot : TakeSounds())
        if (slot == SoundTock) firstTock = Now() - 31;
    }
    EXPECT_NEAR(static_cast<double>(firstTock - resumed), 6000, 100) << (hidden ? "hidden" : "focus lost");
  }
};

}  // namespace

TEST_F(GameLeave, TheFocusLostPausesTheGameAndItsClocksUntilATap) { LeaveAndComeBack(false); }

TEST_F(GameLeave, AHiddenWindowPausesTheGameDrawsNothingAndKeepsIt) { LeaveAndComeBack(true); }

TEST_F(GameLeave, OnlyAGameInPlayPausesOrIsKept) {
  Frames(2);
  Send(MessageShowWindow, 0);
  Send(MessageShowWindow, 1);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Title);
  GameClose();
  EXPECT_FALSE(fs::exists(KeptFile()));
}

TEST_F(GameLeave, AGameKeptAtTheCloseIsOfferedAndContinuesPausedAsItWas) {
  Deal();
  TakePair();
  TakePair();
  const PairSearch next = FindMove(gameState.position);
  ASSERT_TRUE(next.found);
  TapTile(next.first.x, next.first.y, next.first.layer);
  Frames(200);  // the pairs' points counted in, the tile still selected
  const GameState before = gameState;
  const int16_t deal = dealingState.dealPlayed, set = dealingState.tileSetLoaded;
  const uint32_t played = gameState.elapsedMs + (gameState.frameTime - gameState.segmentStart);

  Restart();
  ASSERT_TRUE(fs::exists(KeptFile()));
  EXPECT_EQ(keptGameOffer.waiting, 1);
  const FrameText* offered = Shown(ContinueGameText);
  ASSERT_NE(offered, nullptr);
  char state[StateReportCapacity];
  ASSERT_GT(DescribeGameState(state, sizeof state), 0u);
  EXPECT_NE(std::string(state).find("\"keptGame\":true"), std::string::npos);

  TapAndRun(120, ContinueY);
  ASSERT_EQ(frontEnd.screenState, ScreenState::Paused);
  EXPECT_EQ(keptGameOffer.waiting, 0);
  EXPECT_TRUE(fs::exists(KeptFile())) << "kept until it ends or is kept again";
  EXPECT_EQ(gameState.elapsedMs, played);
  Frames(30);
  TapAndRun(120, 150);
  ASSERT_EQ(frontEnd.screenState, ScreenState::Playing);
  EXPECT_EQ(dealingState.dealPlayed, deal);
  EXPECT_EQ(dealingState.tileSetLoaded, set);
  EXPECT_EQ(gameState.currentBoard, before.currentBoard);
  EXPECT_EQ(gameState.score, before.score);
  EXPECT_EQ(gameState.pendingPoints, before.pendingPoints);
  EXPECT_EQ(gameState.position.tilesLeft, before.position.tilesLeft);
  EXPECT_EQ(gameState.position.history.removed, 2);
  EXPECT_EQ(KeyOf(gameState.position), KeyOf(before.position));
  EXPECT_TRUE(gameState.sel1Set && SameTile(gameState.sel1, next.first));
  EXPECT_EQ(gameState.clockRunning, 1);
  EXPECT_TRUE(playFlags.barVisible);

  // Finishing it (here by Quit) drops it.
  EndGame(GameEnd::Quit);
  EXPECT_FALSE(fs::exists(KeptFile()));
}

TEST_F(GameLeave, ANewGameDropsTheKeptOne) {
  Deal();
  Restart();
  ASSERT_EQ(keptGameOffer.waiting, 1);
  ChangeScreen(ScreenState::Playing);  // as "Play This Board" leads there
  Frames(2);
  EXPECT_EQ(keptGameOffer.waiting, 0);
  EXPECT_FALSE(fs::exists(KeptFile()));
  Frames(2);
  ChangeScreen(ScreenState::Title);
  AwaitNextGame();
  Frames(2);
  EXPECT_FALSE(Shown(ContinueGameText));
}

TEST_F(GameLeave, AKeptGameThatCannotBeContinuedIsDroppedWithALine) {
  // Damaged on disk: dropped at the start, the scores left alone.
  std::ofstream(KeptFile()) << "not a kept game";
  const std::string scores = [&] {
    std::ifstream in(root / "data/hiscores.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  testing::internal::CaptureStderr();
  Restart();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "vemra: the game kept in data/keptgame.dat cannot be continued: it is damaged; it is dropped\n");
  EXPECT_EQ(keptGameOffer.waiting, 0);
  EXPECT_FALSE(fs::exists(KeptFile()));
  EXPECT_FALSE(Shown(ContinueGameText));
  std::ifstream in(root / "data/hiscores.dat", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), scores);

  // Readable, but its faces are past what its tile set holds now (a
  // player's own sheet changed): dropped when it is chosen, the title stays.
  Deal();
  Restart();
  ASSERT_EQ(keptGameOffer.waiting, 1);
  for (uint16_t& face : keptGameOffer.game.faceMap) face = 250;
  testing::internal::CaptureStderr();
  TapAndRun(120, ContinueY);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be continued: its tile set has changed"),
            std::string::npos);
  EXPECT_EQ(frontEnd.screenState, ScreenState::Title);
  EXPECT_FALSE(fs::exists(KeptFile()));
  Frames(2);
  EXPECT_FALSE(Shown(ContinueGameText));
}
