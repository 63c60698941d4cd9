// The score file "data/hiscores.dat": a sealed file whose body is the magic
// text, a warning text and one record for every entry of the four lists.
// Every number of a record is a big-endian 32-bit value; the lengths and sums
// stored beside the fields let the reader notice a record that was edited.
#pragma once

#include <cstdint>

#include "game/rules/score_records.h"

constexpr const char* ScoreFileName = "data/hiscores.dat";
constexpr const char* ScoreFileMagic = "VEMRA002B";
constexpr const char* ScoreFileWarning = "Please do not alter this file, otherwise it will be erased";
// bestScores, bestTimes, then boardScores and boardTimes board by board.
constexpr uint32_t ScoreRecordCount = 2 * ScoreListLength + 2 * BoardCount * ScoreListLength;
// The longest score file the reader can take: both texts, every record with
// a name and a tag of the longest kept, and the seal. A longer file cannot be
// one the game wrote and is not read at all.
constexpr uint32_t ScoreFileLargest = 10 + 59 + ScoreRecordCount * (14 * 4 + 2 * ScoreTextCapacity) + 32;

// Why a score file is not taken.
enum class ScoreFileFault : uint8_t {
  None,
  Missing,     // no file
  BadSeal,     // its seal does not hold
  Unreadable,  // sealed, but it cannot be opened
  BadMagic,    // not the magic text
  BadRecord,   // a record check failed
};

struct ScoreFileReading {
  ScoreFileFault fault = ScoreFileFault::None;
  uint32_t record = 0;  // BadRecord: the record, 0 to ScoreRecordCount - 1, in file order
  uint8_t field = 0;    // BadRecord: the field whose check failed (3, 5, 9, 11, 15 or 16)
  char magic[ScoreTextCapacity] = {};  // BadMagic: the text that stood there
};

// Where a record stands in the lists.
enum class ScoreList : uint8_t { BestScores, BestTimes, BoardScores, BoardTimes };
struct ScorePlace {
  ScoreList list = ScoreList::BestScores;
  uint16_t board = 0;  // the board lists' board
  uint32_t rank = 0;   // 0 is the best
};
ScorePlace PlaceOfRecord(uint32_t record);
ScoreEntry& EntryAt(ScoreTables& tables, const ScorePlace& place);
const ScoreEntry& EntryAt(const ScoreTables& tables, const ScorePlace& place);

// Reads the lists from a score file, checking its seal, its magic text and
// every record in file order; the reading stops at the first failure (the
// records before it are in tables, the rest as they were).
ScoreFileReading ReadScoreFile(const char* dataPath, ScoreTables& tables);
// Writes the lists as a sealed score file in place of the old one
// (ReplaceFile); false, and the old file left alone, when that fails.
bool WriteScoreFile(const char* dataPath, const ScoreTables& tables);
