// The score file: it is taken exactly when its seal holds, and then read
// record by record; a record that fails its checks stops the reading and
// leaves every later entry as it was; and lists that were read whole write
// back to a file that reads to the same lists. Half the inputs are sealed
// here, so the fuzzer reaches the records as well as the seal.
#include <cstring>

#include "engine/core/memory.h"
#include "engine/storage/seal.h"
#include "fuzz/fuzz_support.h"
#include "game/rules/score_file.h"

namespace {

constexpr const char* Path = "data/hiscores.dat";
constexpr const char* Copy = "data/copy.dat";

bool SameEntry(const ScoreEntry& a, const ScoreEntry& b) {
  return std::strcmp(a.name, b.name) == 0 && std::strcmp(a.ownerTag, b.ownerTag) == 0 &&
         a.isPlayerEntry == b.isPlayerEntry && a.score == b.score && a.board == b.board &&
         a.helpsUsed == b.helpsUsed && a.timeMs == b.timeMs;
}

bool Terminated(const ScoreEntry& e) {
  return std::memchr(e.name, 0, ScoreTextCapacity) && std::memchr(e.ownerTag, 0, ScoreTextCapacity);
}

}  // namespace

// The input is the body; when its first byte is even it is sealed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPlatform platform;
  platform.files.files[Path] = Bytes(data, size);
  if (size > 0 && data[0] % 2 == 0) SealFile(Path);
  const bool sealed = VerifyFileSeal(Path);
  const uint32_t blocksBefore = blockTable.count;

  // The default lists, made once: the reading starts from them.
  static const ScoreTables before = [] {
    ScoreTables defaults;
    FillDefaultScores(defaults);
    return defaults;
  }();
  static ScoreTables tables, again;
  tables = before;
  const ScoreFileReading reading = ReadScoreFile(Path, tables);
  FUZZ_CHECK(reading.fault != ScoreFileFault::Missing && reading.fault != ScoreFileFault::Unreadable);
  FUZZ_CHECK((reading.fault == ScoreFileFault::BadSeal) == !sealed);
  uint32_t firstUntouched = 0;
  if (reading.fault == ScoreFileFault::BadRecord) {
    FUZZ_CHECK(reading.record < ScoreRecordCount);
    firstUntouched = reading.record + 1;
  } else if (reading.fault == ScoreFileFault::None) {
    firstUntouched = ScoreRecordCount;
  } else {
    FUZZ_CHECK(reading.fault == ScoreFileFault::BadSeal || reading.fault == ScoreFileFault::BadMagic);
  }
  for (uint32_t record = 0; record < ScoreRecordCount; ++record) {
    const ScorePlace place = PlaceOfRecord(record);
    FUZZ_CHECK(Terminated(EntryAt(tables, place)));
    if (record >= firstUntouched) FUZZ_CHECK(SameEntry(EntryAt(tables, place), EntryAt(before, place)));
  }

  if (reading.fault == ScoreFileFault::None) {
    FUZZ_CHECK(WriteScoreFile(Copy, tables));
    again = before;
    FUZZ_CHECK(ReadScoreFile(Copy, again).fault == ScoreFileFault::None);
    for (uint32_t record = 0; record < ScoreRecordCount; ++record) {
      const ScorePlace place = PlaceOfRecord(record);
      FUZZ_CHECK(SameEntry(EntryAt(tables, place), EntryAt(again, place)));
    }
  }
  FUZZ_CHECK(blockTable.count == blocksBefore);
  return 0;
}
