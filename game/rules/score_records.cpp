#include "game/rules/score_records.h"

#include <cstdio>

const char* const ScoreOwnerTag = "Vemra";

namespace {

constexpr const char* DefaultNames[ScoreListLength] = {
    "Mr. Red",    "Mr. Blue",  "Mr. Green",  "Mr. Blonde", "Mr. Black",
    "Mr. White",  "Mr. Purple", "Mr. Orange", "Mr. Sheen",  "Mr. Chrome",
};
constexpr int16_t DefaultTopScore = 300;
constexpr int16_t DefaultScoreStep = 25;
constexpr uint32_t DefaultTimeMs = 350000;

void FillDefaults(ScoreEntry (&list)[ScoreListLength], uint16_t board) {
  for (uint32_t i = 0; i < ScoreListLength; ++i) {
    ScoreEntry& entry = list[i];
    entry = ScoreEntry();
    std::snprintf(entry.name, sizeof entry.name, "%s", DefaultNames[i]);
    std::snprintf(entry.ownerTag, sizeof entry.ownerTag, "%s", ScoreOwnerTag);
    entry.score = static_cast<int16_t>(DefaultTopScore - DefaultScoreStep * static_cast<int16_t>(i));
    entry.board = board;
    entry.timeMs = DefaultTimeMs;
  }
}

}  // namespace

void FillDefaultScores(ScoreTables& tables) {
  FillDefaults(tables.bestScores, 0);
  FillDefaults(tables.bestTimes, 0);
  for (uint16_t b = 0; b < BoardCount; ++b) {
    FillDefaults(tables.boardScores[b], b);
    FillDefaults(tables.boardTimes[b], b);
  }
}

void FormatPlayTime(char* out, size_t capacity, uint32_t timeMs) {
  std::snprintf(out, capacity, "%u.%03u", static_cast<unsigned>(timeMs / 1000), static_cast<unsigned>(timeMs % 1000));
}
