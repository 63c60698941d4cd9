// The best-result lists: the ten best scores and the ten best times over all
// boards and of every board, the rules that enter a finished game into them,
// the sealed score file that keeps them (score_file.h) and the five-best view
// of the board chooser.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/core/boards.h"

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

extern ScoreTables scoreTables;

// The tag this installation stores in every entry it makes.
extern const char* const ScoreOwnerTag;

// Every list holds the default entries: Mr. Red with 300 points down to
// Mr. Chrome with 75, each in 350 seconds.
void ResetScoreTables();
// The lists from the score file; a missing or altered file is replaced by
// the defaults.
void LoadScoreTables();
// Writes the score file from the lists, sealed, in place of the old one. A
// failure is not reported: the old file stays as it was.
void SaveScoreTables();

// Whether the game that has just ended (gameState: its total score, play
// time, board and time-list eligibility) beats the last entry of a list it
// may enter.
bool QualifiesForLists();
// Enters the ended game under name into every list it beats, then saves.
void InsertResult(const char* name);

// The five best scores and times of the current board, over a darkened area.
void DrawBoardTopFive();

// A play time as shown: whole seconds, a point and three-digit milliseconds
// (12005 reads "12.005").
void FormatPlayTime(char* out, size_t capacity, uint32_t timeMs);
