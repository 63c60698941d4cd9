// The score, which is also the clock: pending points counted in one at a
// time, the penalty for idling once the first pair is gone, the two ends of a
// game the play frame notices, and the totals of a cleared board.
#pragma once

#include <cstdint>

#include "game/core/game_state.h"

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

// Help costs a quarter of the tiles still on the board.
inline int16_t HelpCost(uint16_t tilesLeft) { return static_cast<int16_t>(tilesLeft / 4); }

// Moves the shown score at most one point towards score + pendingPoints.
void StepScore();
// Takes a point every two seconds once more than eight have passed since the
// last pair, with a tick that grows louder.
void ApplyTimePenalty();
// Whether the time ran out (OutOfTime) or the board was cleared
// (BoardCleared, its pending points then counted into the score at once) in
// this frame; None while the game goes on. The play controller ends the game.
GameEnd CheckGameEnd();
// Once per cleared board: the last stretch of play time, bonus and total.
void ComputeTotals();
// The next cleared board's totals are still to be computed (ComputeTotals
// acts only after this).
void AwaitTotals();
