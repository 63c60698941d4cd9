// The entries of the best-result lists as the score file keeps them: the ten
// best scores and the ten best times over all boards and of every board.
// The lists the game shows and enters results into are the screens'
// (score_tables.h); the file that keeps them is score_file.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/rules/boards.h"

constexpr uint32_t ScoreListLength = 10;
constexpr uint32_t ScoreTextCapacity = 80;  // 79 characters and the terminator
// The file keeps helps and board numbers in 8 bits; more helps are kept as this.
constexpr uint16_t MaxStoredHelps = 255;

struct ScoreEntry {
  char name[ScoreTextCapacity] = {};
  char ownerTag[ScoreTextCapacity] = {};  // the installation's tag, never shown
  uint8_t isPlayerEntry = 0;              // 1: made by a player; 0: a default entry
  int16_t score = 0;
  uint16_t board = 0;
  uint16_t helpsUsed = 0;
  uint32_t timeMs = 0;  // play time, pauses excluded
};

// Entry 0 of every list is the best.
struct ScoreTables {
  ScoreEntry bestScores[ScoreListLength];
  ScoreEntry bestTimes[ScoreListLength];
  ScoreEntry boardScores[BoardCount][ScoreListLength];
  ScoreEntry boardTimes[BoardCount][ScoreListLength];
};

// The tag this installation stores in every entry it makes.
extern const char* const ScoreOwnerTag;

// Every list of tables holds the default entries: Mr. Red with 300 points
// down to Mr. Chrome with 75. In the score lists each took 350 seconds; in a
// board's time list each took DefaultTimeListMs of the board, and in the
// time list over all boards that of the largest board.
void FillDefaultScores(ScoreTables& tables);

// The time of every default entry in board's time list: a minute and ten
// seconds a pair of the board; for a board number past the last, that of the
// board with the most pairs (the list over all boards).
uint32_t DefaultTimeListMs(uint16_t board);

// A play time as shown: whole seconds, a point and three-digit milliseconds
// (12005 reads "12.005").
void FormatPlayTime(char* out, size_t capacity, uint32_t timeMs);
