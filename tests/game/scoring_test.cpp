// The score as the clock: counting pending points in, the idle penalty with
// its growing tick, the two ends a play frame notices, and the totals.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_resources.h"
#include "game/core/play_controller.h"
#include "game/core/scoring.h"
#include "game/core/taps.h"
#include "tests/game/play_fixture.h"

namespace {

class Scoring : public PlayTest {
 protected:
  // The times, from start, at which the shown score moved while stepping
  // every 31 ms for span milliseconds.
  std::vector<uint32_t> StepTimes(uint32_t start, uint32_t span) {
    std::vector<uint32_t> moves;
    for (uint32_t ms = 0; ms <= span; ms += 31) {
      At(start + ms);
      const int16_t before = gameState.score;
      StepScore();
      if (gameState.score != before) moves.push_back(ms);
    }
    return moves;
  }
};

}  // namespace

TEST_F(Scoring, PendingPointsCountInSlowlyUntilThePointsFirstRunDown) {
  Lay({{2, 2, 1, 1}, {4, 2, 1, 1}});
  gameState.lastScoreStep = 1000;
  gameState.pendingPoints = 3;
  // A step on the first frame at which 250 ms have passed.
  EXPECT_EQ(StepTimes(1000, 900), (std::vector<uint32_t>{279, 558, 837}));
  EXPECT_EQ(gameState.score, 9);
  EXPECT_EQ(gameState.slowCounting, 1);

  // A point to be taken ends slow counting for the rest of the game.
  gameState.pendingPoints = -2;
  const std::vector<uint32_t> down = StepTimes(2000, 300);
  EXPECT_EQ(gameState.slowCounting, 0);
  EXPECT_EQ(down, (std::vector<uint32_t>{0, 155}));
  gameState.pendingPoints = 2;
  EXPECT_EQ(StepTimes(3000, 300), (std::vector<uint32_t>{0, 155}));
  EXPECT_EQ(gameState.score, 9);
}

TEST_F(Scoring, IdlingAfterTheFirstPairCostsAPointEveryTwoSecondsEachTickLouder) {
  Lay({{2, 2, 1, 1}, {4, 2, 1, 1}});
  // Before the first pair the clock does not run, however long one waits.
  for (uint32_t ms = 0; ms < 60000; ms += 500) {
    At(ms);
    ApplyTimePenalty();
  }
  EXPECT_EQ(gameState.pendingPoints, 0);

  gameState.clockRunning = 1;
  gameState.lastMatchTime = gameState.lastTockTime = 60000;
  std::vector<uint32_t> ticks, volumes;
  for (uint32_t ms = 60000; ms <= 60000 + 8000 + 2000 * 11; ms += 31) {
    At(ms);
    ApplyTimePenalty();
  }
  for (const Sound& s : Played()) {
    if (s.slot == SoundTock) volumes.push_back(s.volume);
  }
  // The first tick once eight seconds have passed, then one every two.
  EXPECT_EQ(gameState.pendingPoints, -11);
  EXPECT_EQ(volumes, (std::vector<uint32_t>{20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100}));

  // A pair brings the quiet tick back.
  gameState.lastMatchTime = Now();
  At(Now() + 100);
  ApplyTimePenalty();
  EXPECT_EQ(gameState.tockVolume, TockVolumeQuiet);
  // With the sound off the points still go, silently.
  tapState.soundOn = 0;
  Played().clear();
  At(Now() + 8100);
  ApplyTimePenalty();
  EXPECT_EQ(gameState.pendingPoints, -12);
  EXPECT_TRUE(Played().empty());
}

TEST_F(Scoring, AGameEndsOnTimeBeforeItEndsOnAClearedBoard) {
  struct Case {
    int16_t score, pending;
    uint16_t tilesLeft;
    GameEnd end;
    int16_t finalScore;  // once the game has ended
  } cases[] = {
      {0, 15, 0, GameEnd::OutOfTime, 0},
      {0, -3, 4, GameEnd::OutOfTime, 0},
      {100, 15, 0, GameEnd::BoardCleared, 115},  // pending points count at once
      {100, -7, 0, GameEnd::BoardCleared, 93},
      {1, -7, 2, GameEnd::None, 1},
  };
  for (const Case& c : cases) {
    // That many tiles, in pairs along row 2.
    std::vector<Tile> tiles;
    for (uint16_t k = 0; k < c.tilesLeft; ++k) tiles.push_back({static_cast<uint16_t>(2 + 2 * k), 2, 1, 1});
    Lay(tiles);
    TakeSounds();
    gameState.score = c.score;
    gameState.pendingPoints = c.pending;
    EXPECT_EQ(CheckGameEnd(), c.end) << c.score << " " << c.tilesLeft;
    // The check only reports: the play controller ends the game.
    EXPECT_EQ(gameState.score, c.score);
    EXPECT_EQ(gameState.pendingPoints, c.pending);
    EXPECT_EQ(frontEnd.screenState, ScreenState::Playing);
    EXPECT_TRUE(TakeSounds().empty());
    EndGame(c.end);
    EXPECT_EQ(gameState.score, c.finalScore) << c.score << " " << c.tilesLeft;
    if (c.end == GameEnd::BoardCleared) {
      EXPECT_EQ(gameState.pendingPoints, 0);
    }
  }
}

TEST_F(Scoring, TotalsAddTheBonusForFewHelpsOnce) {
  struct Case {
    uint16_t helps;
    int16_t bonus;
    uint8_t eligible;
  } cases[] = {{0, 1000, 1}, {1, 500, 1}, {2, 333, 1}, {3, 250, 1}, {4, 200, 0}, {1000, 1, 0}, {2000, 1, 0}};
  for (const Case& c : cases) {
    gameState.score = 630;
    gameState.helpsUsed = c.helps;
    gameState.elapsedMs = 5000;
    gameState.segmentStart = Now();
    At(Now() + 1234);
    gameResult.resultsPending = 1;
    ComputeTotals();
    EXPECT_EQ(gameResult.gameScore, 630);
    EXPECT_EQ(gameResult.bonus, c.bonus) << c.helps;
    EXPECT_EQ(gameResult.total, 630 + c.bonus);
    // The score stays the game's; the screens show the total from now on.
    EXPECT_EQ(gameState.score, 630);
    EXPECT_EQ(ShownScore(), 630 + c.bonus);
    EXPECT_EQ(gameState.timeEntryEligible, c.eligible) << c.helps;
    EXPECT_EQ(gameState.elapsedMs, 6234u);
    // Later frames of the result screen change nothing.
    At(Now() + 500);
    ComputeTotals();
    EXPECT_EQ(gameState.elapsedMs, 6234u);
    EXPECT_EQ(gameResult.total, 630 + c.bonus);
  }
  // A new game shows its own score again.
  StartScore(60, Now());
  EXPECT_EQ(ShownScore(), 180);
}
