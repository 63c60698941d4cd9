#include "game/rules/score_records.h"

#include <algorithm>
#include <cstdio>

const char* const ScoreOwnerTag = "Vemra";

namespace {

constexpr const char* DefaultNames[ScoreListLength] = {
    "Mr. Red",    "Mr. Blue",  "Mr. Green",  "Mr. Blonde", "Mr. Black",
    "Mr. White",  "Mr. Purple", "Mr. Orange", "Mr. Sheen",  "Mr. Chrome",
};
constexpr int16_t DefaultTopScore = 300;
constexpr int16_t DefaultScoreStep = 25;
// The score lists' entries break ties by time; theirs stays 350 seconds.
constexpr uint32_t DefaultScoreListTimeMs = 350000;
// A time list's entries allow a minute and ten seconds a pair, so that a
// player at a normal pace (a pair every 5 s, one in seven taking 15 to 30 s)
// clears the board inside them, the slow one too: on the smallest board
// (30 pairs) 360 s, on the largest (106 pairs) 1,120 s.
constexpr uint32_t DefaultListBaseMs = 60000;
constexpr uint32_t DefaultListMsPerPair = 10000;

uint32_t PairsOfBoard(uint16_t board) {
  uint32_t tiles = 0;
  for (uint32_t y = 0; y < BoardRows; ++y)
    for (uint32_t x = 0; x < BoardColumns; ++x) tiles += ShapeHeight(board, x, y);
  return tiles / 2;
}

void FillDefaults(ScoreEntry (&list)[ScoreListLength], uint16_t board, uint32_t timeMs) {
  for (uint32_t i = 0; i < ScoreListLength; ++i) {
    ScoreEntry& entry = list[i];
    entry = ScoreEntry();
    std::snprintf(entry.name, sizeof entry.name, "%s", DefaultNames[i]);
    std::snprintf(entry.ownerTag, sizeof entry.ownerTag, "%s", ScoreOwnerTag);
    entry.score = static_cast<int16_t>(DefaultTopScore - DefaultScoreStep * static_cast<int16_t>(i));
    entry.board = board;
    entry.timeMs = timeMs;
  }
}

}  // namespace

uint32_t DefaultTimeListMs(uint16_t board) {
  uint32_t pairs = 0;
  if (board < BoardCount) {
    pairs = PairsOfBoard(board);
  } else {
    for (uint16_t b = 0; b < BoardCount; ++b) pairs = std::max(pairs, PairsOfBoard(b));
  }
  return DefaultListBaseMs + DefaultListMsPerPair * pairs;
}

void FillDefaultScores(ScoreTables& tables) {
  FillDefaults(tables.bestScores, 0, DefaultScoreListTimeMs);
  FillDefaults(tables.bestTimes, 0, DefaultTimeListMs(BoardCount));
  for (uint16_t b = 0; b < BoardCount; ++b) {
    FillDefaults(tables.boardScores[b], b, DefaultScoreListTimeMs);
    FillDefaults(tables.boardTimes[b], b, DefaultTimeListMs(b));
  }
}

void FormatPlayTime(char* out, size_t capacity, uint32_t timeMs) {
  std::snprintf(out, capacity, "%u.%03u", static_cast<unsigned>(timeMs / 1000), static_cast<unsigned>(timeMs % 1000));
}
