// The score, which is also the clock: pending points counted in one at a
// time, the penalty for idling once the first pair is gone, the play time,
// the two ends of a game the play frame notices, and the totals of a cleared
// board. The score's fields of the game state (score, pendingPoints,
// slowCounting, clockRunning, lastMatchTime, lastTockTime, lastScoreStep,
// elapsedMs, segmentStart, timeEntryEligible, tockVolume) and the totals are
// written here alone; the play controller tells this module what happened.
#pragma once

#include <cstdint>

#include "game/core/game_state.h"
#include "game/rules/kept_game.h"

constexpr int16_t PointsPerTile = 3;    // a game starts with this many a tile
constexpr int16_t PointsPerPair = 15;
constexpr uint32_t SlowStepMs = 250;    // one point per step until the first point is lost
constexpr uint32_t FastStepMs = 125;
constexpr uint32_t PenaltyGraceMs = 8000;   // no penalty this soon after a pair
constexpr uint32_t PenaltyRhythmMs = 2000;  // at least this between two penalty points
constexpr uint16_t TockVolumeQuiet = 20;
constexpr uint16_t TockVolumeStep = 10;
constexpr uint16_t TockVolumeLoudest = 100;
constexpr int16_t BonusBase = 1000;     // the bonus is this over helps + 1
constexpr uint16_t MostHelpsForTimeLists = 3;

// The totals of a cleared board, for the result screen.
struct GameResult {
  uint8_t resultsPending = 0;  // the next cleared board's totals are still to be computed
  uint8_t totalsMade = 0;      // the totals below are the last game's, which made them
  int16_t gameScore = 0;
  int16_t bonus = 0;
  int16_t total = 0;           // what the name entry and the score file take as the game's score
};

extern GameResult gameResult;

// As at program start: no totals.
void ResetGameResult();

// Help costs a quarter of the tiles still on the board.
inline int16_t HelpCost(uint16_t tilesLeft) { return static_cast<int16_t>(tilesLeft / 4); }

// A new game on a board of that many tiles: three points a tile counting in
// slowly, no clock yet, and the play time starting now.
void StartScore(uint16_t tiles, uint32_t now);
// A pair was removed now: its points are pending, and the first pair starts
// the clock.
void ScorePair(uint32_t now);
// Help was used with that many tiles on the board.
void ChargeHelp(uint16_t tilesLeft);
// Undo took a pair back: its points come off again, from the points still to
// be counted in first, then from the score, which never ends lower than 1
// with what is still to be taken from it, so an Undo never ends a game.
void TakeBackPair();
// The game pauses now: the play time so far is counted.
void PausePlayTime(uint32_t now);
// Play goes on now after a pause of `paused` ms: the score's waits go on
// where they stopped, and the play time runs again from now.
void ResumePlayTime(uint32_t now, uint32_t paused);
// The board was cleared: the points still pending count into the score at
// once, whatever their sign.
void CountInPendingPoints();
// Moves the shown score at most one point towards score + pendingPoints.
void StepScore();
// Takes a point every two seconds once more than eight have passed since the
// last pair, with a tick that grows louder.
void ApplyTimePenalty();
// Whether the time ran out (OutOfTime) or the board was cleared
// (BoardCleared) in this frame; None while the game goes on. It changes
// nothing: the play controller ends the game.
GameEnd CheckGameEnd();
// Once per cleared board: the last stretch of play time, bonus and total.
void ComputeTotals();
// The score and its clocks as they stand, to keep: the times as ages at
// stoppedAt, the moment the game stopped.
KeptScore KeepScore(uint32_t stoppedAt);
// A kept game goes on from now: its score and clocks as they were, each
// time as far before now as it was before the game stopped.
void ContinueScore(const KeptScore& kept, uint32_t now);
// The game's score as the screens show it: a cleared board's total once its
// totals are made, else the score.
int16_t ShownScore();
// The next cleared board's totals are still to be computed (ComputeTotals
// acts only after this).
void AwaitTotals();
