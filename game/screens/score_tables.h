// The best-result lists of the game: the ten best scores and the ten best
// times over all boards and of every board, the rules that enter a finished
// game into them, their keeping in the sealed score file
// (game/rules/score_file.h) and the five-best view of the board chooser.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/rules/score_records.h"

extern ScoreTables scoreTables;

// Every list holds the default entries: Mr. Red with 300 points down to
// Mr. Chrome with 75 (their times as FillDefaultScores gives them).
void ResetScoreTables();
// The lists from the score file; a missing or altered file is replaced by
// the defaults.
void LoadScoreTables();
// Writes the score file from the lists, sealed, in place of the old one. A
// failure is not reported: the old file stays as it was.
void SaveScoreTables();

// Whether the cleared board that has just ended (its total, play time, board
// and time-list eligibility) beats the last entry of a list it may enter.
bool QualifiesForLists();
// Enters the ended game under name into every list it beats, then saves.
void InsertResult(const char* name);

// The five best scores and times of the current board, over a darkened area.
void DrawBoardTopFive();
