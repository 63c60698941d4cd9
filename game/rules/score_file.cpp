/*
 * Turns the score tables into one sealed file and back. PlaceOfRecord maps a running record number
 * to a list, board and rank, and both the reader and the writer loop through it, so the file order
 * is defined in one place. Writing measures all records, fills a block of exactly that size, seals
 * it and then replaces the file; reading verifies the seal before it opens the stream. RecordSize,
 * PutRecord and ReadRecord describe the same layout and have to change together.
 */
#include "game/rules/score_file.h"

#include <cstring>

#include "engine/core/memory.h"
#include "engine/storage/file_image.h"
#include "engine/storage/seal.h"
#include "engine/storage/streams.h"

namespace {

// Has to equal the number of ImagePutU32 calls in PutRecord, since the block is sized from it.
constexpr uint32_t NumbersPerRecord = 14;

// A text's length, at most ScoreTextCapacity - 1.
uint32_t TextLength(const char* text) {
  // Stops at the limit even when no terminator turns up, so a text that fills its array is cut to
  // 79 characters.
  uint32_t length = 0;
  while (length < ScoreTextCapacity - 1 && text[length] != '\0') ++length;
  return length;
}

// The time check is compared only in the boards' lists.
bool ChecksTime(ScoreList list) { return list == ScoreList::BoardScores || list == ScoreList::BoardTimes; }

// The two added ones are the texts' terminators. For the name "Mr. Red" and the tag "Vemra" this
// gives 56 + 8 + 6 = 70 bytes.
uint32_t RecordSize(const ScoreEntry& entry) {
  return NumbersPerRecord * 4 + TextLength(entry.name) + 1 + TextLength(entry.ownerTag) + 1;
}

void PutRecord(FileImage& image, const ScoreEntry& entry) {
  uint32_t l = TextLength(entry.name);
  uint32_t t = TextLength(entry.ownerTag);
  // Going through int32_t extends the sign, so a negative score fills all 32 bits and the reader
  // gets it back by narrowing to 16.
  uint32_t score = static_cast<uint32_t>(static_cast<int32_t>(entry.score));
  // Each check is the value plus the name's length. With a name of 7 letters, a score of 300 gives
  // 307 and 350000 ms gives 350007; with a 5-letter tag, board 0 and no helps, the closing sum is
  // 5 + 7 + 7 + 307 + 350007 = 350333.
  uint32_t boardCheck = entry.board + l;
  uint32_t helpsCheck = entry.helpsUsed + l;
  uint32_t scoreCheck = score + l;
  uint32_t timeCheck = entry.timeMs + l;
  ImagePutU32(image, l);
  ImagePutText(image, entry.name, l);
  ImagePutU32(image, l);
  ImagePutU32(image, t);
  ImagePutText(image, entry.ownerTag, t);
  ImagePutU32(image, t);
  ImagePutU32(image, entry.isPlayerEntry);
  ImagePutU32(image, entry.board);
  ImagePutU32(image, boardCheck);
  ImagePutU32(image, entry.helpsUsed);
  ImagePutU32(image, helpsCheck);
  ImagePutU32(image, score);
  ImagePutU32(image, scoreCheck);
  ImagePutU32(image, entry.timeMs);
  ImagePutU32(image, timeCheck);
  ImagePutU32(image, t + boardCheck + helpsCheck + scoreCheck + timeCheck);
}

// Reads one record into entry; the number of the field whose check failed,
// or 0.
uint8_t ReadRecord(Stream stream, ScoreEntry& entry, bool checkTime) {
  StreamReadU32(stream);  // the name's length, not used
  StreamReadString(stream, entry.name, ScoreTextCapacity);
  uint32_t n = static_cast<uint32_t>(std::strlen(entry.name));
  // The numbers returned are the field's position in the record, counted from 1 with the texts
  // included: length, name, length again make this one the third.
  if (StreamReadU32(stream) != n) return 3;
  uint32_t tagLength = StreamReadU32(stream);
  StreamReadString(stream, entry.ownerTag, ScoreTextCapacity);
  if (std::strlen(entry.ownerTag) != tagLength) return 5;
  uint32_t t2 = StreamReadU32(stream);
  entry.isPlayerEntry = static_cast<uint8_t>(StreamReadU32(stream));
  entry.board = static_cast<uint8_t>(StreamReadU32(stream));
  uint32_t boardCheck = StreamReadU32(stream);
  // Compared after narrowing to 8 bits, so a stored board above 255 fails: 300 is kept as 44 while
  // the check still yields 300. The helps below follow the same rule.
  if (boardCheck - n != entry.board) return 9;
  entry.helpsUsed = static_cast<uint8_t>(StreamReadU32(stream));
  uint32_t helpsCheck = StreamReadU32(stream);
  if (helpsCheck - n != entry.helpsUsed) return 11;
  entry.score = static_cast<int16_t>(StreamReadU32(stream));
  uint32_t scoreCheck = StreamReadU32(stream);
  entry.timeMs = StreamReadU32(stream);
  uint32_t timeCheck = StreamReadU32(stream);
  if (checkTime && timeCheck - n != entry.timeMs) return 15;
  // The stored check values go into the sum, including the time check of those lists where it was
  // not compared by itself.
  if (StreamReadU32(stream) != t2 + boardCheck + helpsCheck + scoreCheck + timeCheck) return 16;
  return 0;
}

// One body serves both EntryAt overloads: the returned reference is const when the tables are. The
// board is ignored for the two overall lists.
template <typename Tables>
auto& EntryIn(Tables& tables, const ScorePlace& place) {
  switch (place.list) {
    case ScoreList::BestScores: return tables.bestScores[place.rank];
    case ScoreList::BestTimes: return tables.bestTimes[place.rank];
    case ScoreList::BoardScores: return tables.boardScores[place.board][place.rank];
    case ScoreList::BoardTimes: break;
  }
  return tables.boardTimes[place.board][place.rank];
}

}  // namespace

ScorePlace PlaceOfRecord(uint32_t record) {
  constexpr uint32_t BoardRecords = BoardCount * ScoreListLength;
  ScorePlace place;
  if (record < ScoreListLength) {
    place.list = ScoreList::BestScores;
  } else if (record < 2 * ScoreListLength) {
    place.list = ScoreList::BestTimes;
    record -= ScoreListLength;
  } else if (record < 2 * ScoreListLength + BoardRecords) {
    place.list = ScoreList::BoardScores;
    record -= 2 * ScoreListLength;
  } else {
    place.list = ScoreList::BoardTimes;
    record -= 2 * ScoreListLength + BoardRecords;
  }
  // By now record counts from the start of its list. Record 37 lost 20 and is 17, so board 1, rank
  // 7; in the overall lists it is below 10, which leaves board 0.
  place.board = static_cast<uint16_t>(record / ScoreListLength);
  place.rank = record % ScoreListLength;
  return place;
}

ScoreEntry& EntryAt(ScoreTables& tables, const ScorePlace& place) { return EntryIn(tables, place); }

const ScoreEntry& EntryAt(const ScoreTables& tables, const ScorePlace& place) { return EntryIn(tables, place); }

ScoreFileReading ReadScoreFile(const char* dataPath, ScoreTables& tables) {
  ScoreFileReading reading;
  // Asked first so that an absent file is reported as Missing and not as a broken seal.
  if (!FileExists(dataPath)) {
    reading.fault = ScoreFileFault::Missing;
    return reading;
  }
  if (!VerifyFileSeal(dataPath, ScoreFileLargest)) {
    reading.fault = ScoreFileFault::BadSeal;
    return reading;
  }
  Stream stream = StreamOpen(dataPath, OpenSettings);
  if (!stream) {
    reading.fault = ScoreFileFault::Unreadable;
    return reading;
  }
  char warning[ScoreTextCapacity];
  StreamReadString(stream, reading.magic, ScoreTextCapacity);
  StreamReadString(stream, warning, ScoreTextCapacity);  // not compared
  if (std::strcmp(reading.magic, ScoreFileMagic) != 0) {
    reading.fault = ScoreFileFault::BadMagic;
    StreamClose(stream);
    return reading;
  }
  for (uint32_t record = 0; record < ScoreRecordCount; ++record) {
    ScorePlace place = PlaceOfRecord(record);
    // Entries are read straight into the caller's tables, without a copy in between. A nonzero
    // field ends the loop by break, so the stream is still closed below.
    if (uint8_t field = ReadRecord(stream, EntryAt(tables, place), ChecksTime(place.list))) {
      reading.fault = ScoreFileFault::BadRecord;
      reading.record = record;
      reading.field = field;
      break;
    }
  }
  StreamClose(stream);
  return reading;
}

bool WriteScoreFile(const char* dataPath, const ScoreTables& tables) {
  uint32_t size = static_cast<uint32_t>(std::strlen(ScoreFileMagic) + 1 + std::strlen(ScoreFileWarning) + 1);
  for (uint32_t record = 0; record < ScoreRecordCount; ++record) {
    size += RecordSize(EntryAt(tables, PlaceOfRecord(record)));
  }
  // Room for the seal, which SealImage adds after the last record.
  size += SealTrailerSize;
  uint8_t* block = static_cast<uint8_t*>(AllocBlock(size, 0));
  // Nothing on disk has been touched yet, so running out of memory keeps the old file.
  if (!block) return false;
  FileImage image{block, size};
  ImagePutText(image, ScoreFileMagic, static_cast<uint32_t>(std::strlen(ScoreFileMagic)));
  ImagePutText(image, ScoreFileWarning, static_cast<uint32_t>(std::strlen(ScoreFileWarning)));
  for (uint32_t record = 0; record < ScoreRecordCount; ++record) {
    PutRecord(image, EntryAt(tables, PlaceOfRecord(record)));
  }
  // ReplaceFile runs only once sealing has succeeded; the block is freed either way.
  bool written = SealImage(image) && ReplaceFile(dataPath, image);
  FreeBlock(block);
  return written;
}
