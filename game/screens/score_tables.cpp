/*
 * Keeps the best-result lists in memory and in step with the score file. A finished game passes
 * through QualifiesForLists and, once it has a name, InsertResult, which enters it and saves. Both
 * rely on each list being sorted best first: the last entry is then the one to beat, and Enter
 * keeps that order. Loading starts from the defaults, so the lists are filled even when there is
 * no file to read.
 */
#include "game/screens/score_tables.h"

#include <cstdio>
#include <cstring>

#include "engine/graphics/blit.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/scoring.h"
#include "game/rules/score_file.h"

ScoreTables scoreTables;

namespace {

// Must not exceed ScoreListLength, since the drawing loops index the lists up to it.
constexpr uint32_t TopFive = 5;

// Cuts a long text to ScoreTextCapacity - 1 characters and ends it with a zero; a null pointer
// gives an empty text.
void CopyText(char (&to)[ScoreTextCapacity], const char* from) {
  std::snprintf(to, sizeof to, "%s", from ? from : "");
}

// A better score, or the same score in a strictly shorter time; equal
// results never beat each other.
bool BeatsScore(const ScoreEntry& entry, int16_t score, uint32_t timeMs) {
  // Against 300 points in 90000 ms, 300 in 89999 ms wins, while 300 in 90000 ms does not.
  return score > entry.score || (score == entry.score && timeMs < entry.timeMs);
}

// An equal time does not beat the entry, so the earlier result keeps its place.
bool BeatsTime(const ScoreEntry& entry, uint32_t timeMs) { return timeMs < entry.timeMs; }

// Puts the result in at the first entry it beats; the entries below move
// down one place and the last falls off.
void Enter(ScoreEntry (&list)[ScoreListLength], const ScoreEntry& result, bool byTime) {
  // A result that beats no entry leaves the list as it was.
  for (uint32_t pos = 0; pos < ScoreListLength; ++pos) {
    bool beats = byTime ? BeatsTime(list[pos], result.timeMs) : BeatsScore(list[pos], result.score, result.timeMs);
    if (!beats) continue;
    // Runs from the bottom up so that no entry is overwritten before it is copied: with ten
    // entries and pos 7, entry 8 goes to 9, then 7 to 8. The other direction would repeat entry 7
    // downwards.
    for (uint32_t i = ScoreListLength - 1; i > pos; --i) list[i] = list[i - 1];
    list[pos] = result;
    return;
  }
}

}  // namespace

void ResetScoreTables() { FillDefaultScores(scoreTables); }

void LoadScoreTables() {
  ResetScoreTables();
  ScoreFileReading reading = ReadScoreFile(ScoreFileName, scoreTables);
  switch (reading.fault) {
    case ScoreFileFault::None:
      return;
    case ScoreFileFault::Unreadable:
      return;  // the defaults for this reading; the file is left alone
    case ScoreFileFault::Missing:
    case ScoreFileFault::BadSeal:
    case ScoreFileFault::BadMagic:
    case ScoreFileFault::BadRecord:
      // A missing or altered file is replaced by the defaults, as the
      // file's own warning text says.
      ResetScoreTables();
      // Follows the second reset, so the file receives the defaults and nothing that a failed
      // reading may have left in the lists.
      SaveScoreTables();
      return;
  }
}

void SaveScoreTables() { WriteScoreFile(ScoreFileName, scoreTables); }

bool QualifiesForLists() {
  const GameState& g = gameState;
  const int16_t total = gameResult.total;
  const uint32_t last = ScoreListLength - 1;
  if (BeatsScore(scoreTables.bestScores[last], total, g.elapsedMs)) return true;
  if (BeatsScore(scoreTables.boardScores[g.currentBoard][last], total, g.elapsedMs)) return true;
  // The same condition guards the time lists in InsertResult; if the two differed, a name could be
  // asked for and entered nowhere.
  if (!g.timeEntryEligible) return false;
  return BeatsTime(scoreTables.bestTimes[last], g.elapsedMs) ||
         BeatsTime(scoreTables.boardTimes[g.currentBoard][last], g.elapsedMs);
}

// Call it while gameState and gameResult still describe the ended game; everything but the name
// and the owner tag comes from them.
void InsertResult(const char* name) {
  const GameState& g = gameState;
  uint16_t b = g.currentBoard;
  ScoreEntry result;
  CopyText(result.name, name);
  CopyText(result.ownerTag, ScoreOwnerTag);
  result.isPlayerEntry = 1;
  result.score = gameResult.total;
  result.board = b;
  // Kept readable: the file holds the helps in 8 bits.
  result.helpsUsed = g.helpsUsed < MaxStoredHelps ? g.helpsUsed : MaxStoredHelps;
  result.timeMs = g.elapsedMs;
  // Each list is judged separately, so a result may enter the board's list without reaching the
  // one over all boards.
  Enter(scoreTables.boardScores[b], result, false);
  Enter(scoreTables.bestScores, result, false);
  if (g.timeEntryEligible) {
    Enter(scoreTables.boardTimes[b], result, true);
    Enter(scoreTables.bestTimes, result, true);
  }
  // Saved at once, because the next LoadScoreTables replaces the lists in memory with the file's.
  SaveScoreTables();
}

void DrawBoardTopFive() {
  uint16_t b = gameState.currentBoard;
  char line[2 * ScoreTextCapacity];
  FillRect(10, 10, 230, 280, gameColours.darkGrey, FillHalf);
  std::snprintf(line, sizeof line, "'%s'", boardInfo[b].name);
  DrawString(120, 20, line, StyleCentre | StyleShadow, ColourWhite, 50);
  DrawString(120, 45, "Top 5 Scores", StyleCentre | StyleShadow | StyleTint, ColourRed, 100);
  for (uint32_t i = 0; i < TopFive; ++i) {
    const ScoreEntry& entry = scoreTables.boardScores[b][i];
    std::snprintf(line, sizeof line, "%d -- %s", entry.score, entry.name);
    // The rows run from y = 70 to 70 + 14 * 4 = 126, clear of the next heading at 150.
    DrawString(120, static_cast<uint16_t>(70 + 14 * i), line, StyleCentre | StyleShadow, ColourWhite, 50);
  }
  DrawString(120, 150, "Top 5 Times (In Seconds)", StyleCentre | StyleShadow | StyleTint, ColourRed, 100);
  for (uint32_t i = 0; i < TopFive; ++i) {
    const ScoreEntry& entry = scoreTables.boardTimes[b][i];
    char seconds[16];
    // The lists hold milliseconds; the text is made here for display only.
    FormatPlayTime(seconds, sizeof seconds, entry.timeMs);
    std::snprintf(line, sizeof line, "%s -- %s", seconds, entry.name);
    DrawString(120, static_cast<uint16_t>(175 + 14 * i), line, StyleCentre | StyleShadow, ColourWhite, 50);
  }
}
