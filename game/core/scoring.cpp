/*
 * Keeps the score as a countdown: events add to or take from pendingPoints, and StepScore moves
 * those points into the score one by one. Removing a pair starts the idle penalty, which goes
 * through the same pending points. CheckGameEnd reads the outcome, and ComputeTotals turns the
 * final score into a total once AwaitTotals has armed it. Times are compared by unsigned
 * subtraction, which stays right when the tick counter wraps.
 */
#include "game/core/scoring.h"

#include "engine/core/clock.h"
#include "engine/sound/playback.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/taps.h"

GameResult gameResult;

void ResetGameResult() { gameResult = GameResult(); }

namespace {

void StepTowardsPending(uint32_t now, uint32_t stepMs) {
  // The step time moves only when a point does, so after a quiet spell the first new point counts
  // at once.
  if (now - gameState.lastScoreStep < stepMs) return;
  if (gameState.pendingPoints > 0) {
    ++gameState.score;
    --gameState.pendingPoints;
    gameState.lastScoreStep = now;
  } else if (gameState.pendingPoints < 0) {
    --gameState.score;
    ++gameState.pendingPoints;
    gameState.lastScoreStep = now;
  }
}

}  // namespace

// The times of the last pair and tock stay unset here; the penalty ignores them until ScorePair
// has started the clock.
void StartScore(uint16_t tiles, uint32_t now) {
  gameState.score = static_cast<int16_t>(PointsPerTile * tiles);
  gameState.pendingPoints = 0;
  gameState.slowCounting = 1;
  gameState.clockRunning = 0;
  gameState.elapsedMs = 0;
  gameState.segmentStart = now;
  gameState.timeEntryEligible = 0;
  gameResult.totalsMade = 0;
}

void ScorePair(uint32_t now) {
  gameState.lastMatchTime = now;
  gameState.pendingPoints = static_cast<int16_t>(gameState.pendingPoints + PointsPerPair);
  if (!gameState.clockRunning) {
    gameState.clockRunning = 1;
    gameState.lastTockTime = now;
  }
}

// The cost is rounded down and leaves the score point by point: 70 tiles cost 17.
void ChargeHelp(uint16_t tilesLeft) {
  gameState.pendingPoints = static_cast<int16_t>(gameState.pendingPoints - HelpCost(tilesLeft));
}

void TakeBackPair() {
  int32_t owed = PointsPerPair;
  if (gameState.pendingPoints > 0) {
    const int32_t fromPending = gameState.pendingPoints < owed ? gameState.pendingPoints : owed;
    gameState.pendingPoints = static_cast<int16_t>(gameState.pendingPoints - fromPending);
    owed -= fromPending;
  }
  // Points still to be taken count as gone already. With score 20 and -5 pending, willBe is 15 and
  // spare 14, so the score drops to 6 and later settles at 1.
  const int32_t willBe = gameState.score + (gameState.pendingPoints < 0 ? gameState.pendingPoints : 0);
  const int32_t spare = willBe > 1 ? willBe - 1 : 0;
  gameState.score = static_cast<int16_t>(gameState.score - (owed < spare ? owed : spare));
}

// segmentStart is not moved, so ResumePlayTime must run before time is counted again, or this
// stretch would count twice.
void PausePlayTime(uint32_t now) { gameState.elapsedMs += now - gameState.segmentStart; }

// Shifting the times keeps their ages: a pair removed 5 seconds before the pause still has 3
// seconds of grace after it.
void ResumePlayTime(uint32_t now, uint32_t paused) {
  gameState.lastMatchTime += paused;
  gameState.lastTockTime += paused;
  gameState.lastScoreStep += paused;
  gameState.segmentStart = now;
}

KeptScore KeepScore(uint32_t stoppedAt) {
  const GameState& g = gameState;
  KeptScore kept;
  kept.score = g.score;
  kept.pendingPoints = g.pendingPoints;
  kept.slowCounting = g.slowCounting;
  kept.clockRunning = g.clockRunning;
  kept.timeEntryEligible = g.timeEntryEligible;
  kept.tockVolume = g.tockVolume;
  kept.elapsedMs = g.elapsedMs;
  kept.lastMatchAge = stoppedAt - g.lastMatchTime;
  kept.lastTockAge = stoppedAt - g.lastTockTime;
  kept.lastScoreStepAge = stoppedAt - g.lastScoreStep;
  kept.segmentStartAge = stoppedAt - g.segmentStart;
  return kept;
}

void ContinueScore(const KeptScore& kept, uint32_t now) {
  GameState& g = gameState;
  g.score = kept.score;
  g.pendingPoints = kept.pendingPoints;
  g.slowCounting = kept.slowCounting;
  g.clockRunning = kept.clockRunning;
  g.timeEntryEligible = kept.timeEntryEligible;
  g.tockVolume = kept.tockVolume;
  g.elapsedMs = kept.elapsedMs;
  // An age larger than now wraps below zero, and later subtractions still give the right age.
  g.lastMatchTime = now - kept.lastMatchAge;
  g.lastTockTime = now - kept.lastTockAge;
  g.lastScoreStep = now - kept.lastScoreStepAge;
  g.segmentStart = now - kept.segmentStartAge;
  gameResult.totalsMade = 0;
}

void CountInPendingPoints() {
  gameState.score = static_cast<int16_t>(gameState.score + gameState.pendingPoints);
  gameState.pendingPoints = 0;
}

void StepScore() {
  const uint32_t now = TicksSinceStart();
  if (gameState.slowCounting) {
    StepTowardsPending(now, SlowStepMs);
    const int16_t pending = gameState.pendingPoints;
    // As the score is never negative in play, this ends slow counting as
    // soon as points are pending to be taken.
    if ((pending > 0 && pending + gameState.score <= 0) || (pending < 0 && pending - gameState.score <= 0))
      gameState.slowCounting = 0;
  }
  // A slow step just taken has set lastScoreStep to now, so this cannot move a second point in the
  // same call.
  if (!gameState.slowCounting) StepTowardsPending(now, FastStepMs);
}

void ApplyTimePenalty() {
  if (!gameState.clockRunning) return;
  const uint32_t now = TicksSinceStart();
  // The first penalty comes on the first call past 8 seconds, since the last tock is never later
  // than the last pair. Volume then climbs from 20 by 10 a tock, reaching 100 at the ninth.
  if (now - gameState.lastMatchTime <= PenaltyGraceMs) {
    gameState.tockVolume = TockVolumeQuiet;
  } else if (now - gameState.lastTockTime >= PenaltyRhythmMs) {
    --gameState.pendingPoints;
    gameState.lastTockTime = now;
    if (tapState.soundOn) PlaySample(SoundTock, gameState.tockVolume);
    if (gameState.tockVolume < TockVolumeLoudest) gameState.tockVolume += TockVolumeStep;
  }
}

GameEnd CheckGameEnd() {
  // Time is tested first: a score that reaches 0 just after the last pair
  // still loses the game.
  if (gameState.score == 0) return GameEnd::OutOfTime;
  if (gameState.position.tilesLeft == 0) return GameEnd::BoardCleared;
  return GameEnd::None;
}

void AwaitTotals() { gameResult.resultsPending = 1; }

int16_t ShownScore() { return gameResult.totalsMade ? gameResult.total : gameState.score; }

void ComputeTotals() {
  if (!gameResult.resultsPending) return;
  // Pending points are not read below, so they must be counted in beforehand to be part of the
  // total.
  gameState.elapsedMs += TicksSinceStart() - gameState.segmentStart;
  gameResult.gameScore = gameState.score;
  // No help gives 1000, three helps 250; from 1000 helps on the division gives 0, which is raised
  // to 1.
  int16_t bonus = static_cast<int16_t>(BonusBase / (gameState.helpsUsed + 1));
  if (bonus <= 0) bonus = 1;
  gameResult.bonus = bonus;
  gameResult.total = static_cast<int16_t>(gameResult.gameScore + bonus);
  gameResult.totalsMade = 1;
  gameResult.resultsPending = 0;
  gameState.timeEntryEligible = gameState.helpsUsed <= MostHelpsForTimeLists ? 1 : 0;
}
