// The best-result lists and the score file: the defaults, the file byte for
// byte, the checks that revert an altered file, the rules that enter a
// result, and a save that survives being stopped at any step.
#include "game/screens/score_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/seal.h"
#include "engine/storage/streams.h"
#include "game/core/game_state.h"
#include "game/core/scoring.h"
#include "game/rules/score_file.h"
#include "tests/support/faulty_files.h"
#include "tests/support/installation.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A record as the file holds it, built here without the game's writer: its
// sixteen fields in file order (the name's length, the name, its length
// again; the same three for the owner tag; the player flag; board, helps,
// score and time, each followed by its check, the value plus the name's
// length; and the sum of the tag's length and the four checks). Fields 1 to
// 15 may be replaced; field 16 is then the sum of what was written, unless it
// is replaced too.
struct Record {
  std::string name;
  uint32_t player = 0, board = 0, helps = 0, time = 350000;
  int32_t score = 0;
  std::optional<std::string> nameWritten = {};  // other characters than the lengths say
  std::map<int, uint32_t> fields = {};
};

void Be32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Text(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

Bytes RecordBytes(const Record& r) {
  const std::string tag = ScoreOwnerTag;
  uint32_t l = static_cast<uint32_t>(r.name.size()), t = static_cast<uint32_t>(tag.size());
  std::map<int, uint32_t> f = {{1, l},          {3, l},           {4, t},
                               {6, t},          {7, r.player},    {8, r.board},
                               {9, r.board + l}, {10, r.helps},    {11, r.helps + l},
                               {12, uint32_t(r.score)}, {13, uint32_t(r.score) + l}, {14, r.time},
                               {15, r.time + l}};
  for (auto [field, value] : r.fields) f[field] = value;
  f[16] = f[6] + f[9] + f[11] + f[13] + f[15];
  if (r.fields.count(16)) f[16] = r.fields.at(16);
  Bytes out;
  Be32(out, f[1]);
  Text(out, r.nameWritten.value_or(r.name));
  Be32(out, f[3]);
  Be32(out, f[4]);
  Text(out, tag);
  for (int field = 6; field <= 16; ++field) Be32(out, f[field]);
  return out;
}

const char* const Defaults[10] = {"Mr. Red",   "Mr. Blue",   "Mr. Green",  "Mr. Blonde", "Mr. Black",
                                  "Mr. White", "Mr. Purple", "Mr. Orange", "Mr. Sheen",  "Mr. Chrome"};

// The 620 default records in file order: the score lists' entries in 350
// seconds, the time lists' in their board's default time (the list over all
// boards in the largest board's), which the normal pace below checks. An
// earlier version wrote every entry in 350 seconds.
std::vector<Record> DefaultRecords(bool earlierVersion = false) {
  std::vector<Record> records;
  auto list = [&records](uint32_t board, uint32_t ms) {
    for (int i = 0; i < 10; ++i) records.push_back(Record{Defaults[i], 0, board, 0, ms, 300 - 25 * i});
  };
  auto times = [&](uint16_t board) { return earlierVersion ? 350000 : DefaultTimeListMs(board); };
  list(0, 350000);
  list(0, times(BoardCount));
  for (uint32_t b = 0; b < BoardCount; ++b) list(b, 350000);
  for (uint16_t b = 0; b < BoardCount; ++b) list(b, times(b));
  return records;
}

Bytes Seal(Bytes body) {
  char text[SealTrailerSize + 1];
  EXPECT_TRUE(SealDigestText(body.data(), static_cast<uint32_t>(body.size()), text));
  uint8_t trailer[SealTrailerSize];
  ScrambleSealText(text, trailer);
  body.insert(body.end(), trailer, trailer + SealTrailerSize);
  return body;
}

Bytes FileBytes(const std::vector<Record>& records, const std::string& magic = "VEMRA002B") {
  Bytes body;
  Text(body, magic);
  Text(body, "Please do not alter this file, otherwise it will be erased");
  for (const Record& r : records) {
    Bytes bytes = RecordBytes(r);
    body.insert(body.end(), bytes.begin(), bytes.end());
  }
  return Seal(body);
}

ScoreEntry Entry(const Record& r) {
  ScoreEntry e;
  std::snprintf(e.name, sizeof e.name, "%s", r.name.c_str());
  std::snprintf(e.ownerTag, sizeof e.ownerTag, "%s", ScoreOwnerTag);
  e.isPlayerEntry = static_cast<uint8_t>(r.player);
  e.score = static_cast<int16_t>(r.score);
  e.board = static_cast<uint16_t>(r.board);
  e.helpsUsed = static_cast<uint16_t>(r.helps);
  e.timeMs = r.time;
  return e;
}

bool Same(const ScoreEntry& a, const ScoreEntry& b) {
  return std::strcmp(a.name, b.name) == 0 && std::strcmp(a.ownerTag, b.ownerTag) == 0 &&
         a.isPlayerEntry == b.isPlayerEntry && a.score == b.score && a.board == b.board &&
         a.helpsUsed == b.helpsUsed && a.timeMs == b.timeMs;
}

bool SameTables(const ScoreTables& a, const ScoreTables& b) {
  for (uint32_t r = 0; r < ScoreRecordCount; ++r) {
    if (!Same(EntryAt(a, PlaceOfRecord(r)), EntryAt(b, PlaceOfRecord(r)))) return false;
  }
  return true;
}

ScoreTables DefaultTables() {
  ResetScoreTables();
  return scoreTables;
}

class ScoreTablesTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallPlatformServices(&files);
    root = MakeTempFolder("vemra_scores");
    ASSERT_FALSE(root.empty());
    fs::create_directories(root + "data");
    SetDataRoot(root.c_str());
    gameState = GameState();
    ResetScoreTables();
  }
  void TearDown() override {
    EXPECT_EQ(streamTable.count, 0u);
    fs::remove_all(root);
    ClearDataRoot();
    InstallPlatformServices(nullptr);
  }

  std::string File() const { return root + "data/hiscores.dat"; }
  void Put(const Bytes& bytes) {
    std::ofstream out(File(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Get() {
    std::ifstream in(File(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The cleared board that has just ended, with its total.
  void Ended(int16_t total, uint32_t timeMs, bool eligible, uint16_t board = 4, uint16_t helps = 1) {
    gameResult.total = total;
    gameState.elapsedMs = timeMs;
    gameState.timeEntryEligible = eligible ? 1 : 0;
    gameState.currentBoard = board;
    gameState.helpsUsed = helps;
  }

  FaultyFiles files;
  std::string root;
};

}  // namespace

TEST_F(ScoreTablesTest, AFreshInstallationGetsTheDefaultListsByteForByte) {
  LoadScoreTables();
  EXPECT_EQ(Get(), FileBytes(DefaultRecords()));
  // Every board's best is Mr. Red with 300; its time list holds ten equal
  // times, a minute and ten seconds a pair.
  for (uint16_t b = 0; b < BoardCount; ++b) {
    EXPECT_STREQ(scoreTables.boardScores[b][0].name, "Mr. Red") << b;
    EXPECT_EQ(scoreTables.boardScores[b][0].score, 300) << b;
    EXPECT_STREQ(scoreTables.boardScores[b][4].name, "Mr. Black") << b;
    EXPECT_EQ(scoreTables.boardScores[b][4].score, 200) << b;
    EXPECT_EQ(scoreTables.boardScores[b][9].timeMs, 350000u) << b;
    EXPECT_EQ(scoreTables.boardTimes[b][0].timeMs, scoreTables.boardTimes[b][9].timeMs) << b;
  }
  const struct {
    uint16_t board;
    uint32_t ms;
  } times[] = {{0, 360000}, {4, 560000}, {15, 840000}, {29, 1120000}, {BoardCount, 1120000}};
  for (const auto& t : times) EXPECT_EQ(DefaultTimeListMs(t.board), t.ms) << t.board;
  EXPECT_EQ(scoreTables.bestTimes[9].timeMs, 1120000u);
}

// The slow end of a normal pace on a board of the given pairs: a pair every
// 5 s, one in seven taking 15 to 30 s instead, played by 4,000 seeded players;
// the time one player in forty is slower than.
double NormalPaceSlowEndSeconds(uint32_t pairs) {
  uint64_t state = 0x9E3779B97F4A7C15ull ^ pairs;
  auto unit = [&state] {  // splitmix64, the same on every platform
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return double((z ^ (z >> 31)) >> 11) / double(1ull << 53);
  };
  std::vector<double> players(4000);
  for (double& total : players) {
    total = 0;
    for (uint32_t p = 0; p < pairs; ++p) total += unit() < 1.0 / 7 ? 15 + 15 * unit() : 5;
  }
  std::sort(players.begin(), players.end());
  return players[players.size() * 39 / 40];
}

TEST_F(ScoreTablesTest, TheDefaultTimeListsAreWithinReachOfANormalPace) {
  // Players at a normal pace were timed at up to 274 s on board 0, 683 s on
  // board 15 and 899 s on board 29; the model below covers them, and each
  // board's tenth default time leaves a tenth more than its slow end.
  const struct {
    uint16_t board;
    double measuredSlowEnd;
  } measured[] = {{0, 274}, {15, 683}, {29, 899}};
  uint32_t mostPairs = 0;
  for (uint16_t b = 0; b < BoardCount; ++b) {
    uint32_t tiles = 0;
    for (uint32_t y = 0; y < BoardRows; ++y)
      for (uint32_t x = 0; x < BoardColumns; ++x) tiles += BoardShape[b][y][x];
    double slowEnd = NormalPaceSlowEndSeconds(tiles / 2);
    for (const auto& m : measured) {
      if (m.board == b) {
        EXPECT_GE(slowEnd, m.measuredSlowEnd) << b;
      }
    }
    EXPECT_GE(scoreTables.boardTimes[b][9].timeMs, 1100 * slowEnd) << b << " of " << tiles / 2 << " pairs";
    mostPairs = std::max(mostPairs, tiles / 2);
  }
  EXPECT_GE(scoreTables.bestTimes[9].timeMs, 1100 * NormalPaceSlowEndSeconds(mostPairs));
}

TEST_F(ScoreTablesTest, AFileOfAnEarlierVersionKeepsItsTimes) {
  // Written when every default entry took 350 seconds: read as it stands.
  Bytes earlier = FileBytes(DefaultRecords(true));
  Put(earlier);
  LoadScoreTables();
  EXPECT_EQ(scoreTables.boardTimes[29][9].timeMs, 350000u);
  EXPECT_EQ(scoreTables.bestTimes[0].timeMs, 350000u);
  EXPECT_EQ(Get(), earlier);
}

TEST_F(ScoreTablesTest, PlayTimesReadAsSecondsAndThreeDigits) {
  struct Case {
    uint32_t ms;
    const char* shown;
  } cases[] = {{12005, "12.005"}, {350000, "350.000"}, {999, "0.999"}, {61005, "61.005"}, {0, "0.000"}};
  for (const Case& c : cases) {
    char text[16];
    FormatPlayTime(text, sizeof text, c.ms);
    EXPECT_STREQ(text, c.shown);
  }
}

TEST_F(ScoreTablesTest, PlayerEntriesAreWrittenAsTheRecordTableSaysAndReadBack) {
  std::vector<Record> records = DefaultRecords();
  records[0] = Record{"Ann", 1, 7, 3, 61005, -5};            // a negative score
  records[25] = Record{"Fifteen Letters", 1, 0, 255, 1, 32767};  // boardScores of board 0
  records[619] = Record{"", 1, 29, 0, 4000000000u, 1630};     // an empty name
  for (uint32_t r : {0u, 25u, 619u}) EntryAt(scoreTables, PlaceOfRecord(r)) = Entry(records[r]);
  ScoreTables written = scoreTables;
  SaveScoreTables();
  EXPECT_EQ(Get(), FileBytes(records));
  ResetScoreTables();
  LoadScoreTables();
  EXPECT_TRUE(SameTables(scoreTables, written));
  EXPECT_STREQ(scoreTables.boardTimes[29][9].name, "");
  EXPECT_EQ(Get(), FileBytes(records));  // taken as it was
}

TEST_F(ScoreTablesTest, AnAlteredFileRevertsToTheDefaultsAtItsFirstBadRecord) {
  struct Case {
    const char* what;
    uint32_t record;
    Record change;
    ScoreFileFault fault;
    uint8_t field;
  };
  const Record red = DefaultRecords()[0];
  auto with = [&red](std::map<int, uint32_t> fields) {
    Record r = red;
    r.fields = std::move(fields);
    return r;
  };
  Record renamed = red;
  renamed.nameWritten = "Mr. Redd";
  Record manyHelps = red;
  manyHelps.helps = 300;  // consistent fields, but only 8 bits are read back
  const Case cases[] = {
      {"a name changed without its lengths", 25, renamed, ScoreFileFault::BadRecord, 3},
      {"the tag's length", 0, with({{4, 9}}), ScoreFileFault::BadRecord, 5},
      {"a board changed without its check", 300, with({{8, 3}}), ScoreFileFault::BadRecord, 9},
      {"more than 255 helps", 5, manyHelps, ScoreFileFault::BadRecord, 11},
      {"a board list's time check", 400, with({{15, 1}}), ScoreFileFault::BadRecord, 15},
      {"the record check", 619, with({{16, 1}}), ScoreFileFault::BadRecord, 16},
      // The time check of the lists over all boards is only part of the sum.
      {"an all-boards list's time check", 3, with({{15, 1}}), ScoreFileFault::None, 0},
  };
  for (const Case& c : cases) {
    std::vector<Record> records = DefaultRecords();
    records[c.record] = c.change;
    Put(FileBytes(records));
    ScoreTables read = DefaultTables();
    ScoreFileReading reading = ReadScoreFile(ScoreFileName, read);
    EXPECT_EQ(reading.fault, c.fault) << c.what;
    EXPECT_EQ(reading.record, c.fault == ScoreFileFault::None ? 0 : c.record) << c.what;
    EXPECT_EQ(reading.field, c.field) << c.what;
    EntryAt(scoreTables, PlaceOfRecord(1)).score = 1;  // the lists before the load do not matter
    LoadScoreTables();
    EXPECT_TRUE(SameTables(scoreTables, DefaultTables())) << c.what;
    if (c.fault != ScoreFileFault::None) {
      EXPECT_EQ(Get(), FileBytes(DefaultRecords())) << c.what;
    }
  }
}

TEST_F(ScoreTablesTest, ABrokenSealOrMagicRevertsToTheDefaults) {
  Bytes good = FileBytes(DefaultRecords());
  Bytes flipped = good;
  flipped[100] ^= 1;
  struct Case {
    const char* what;
    Bytes file;
    ScoreFileFault fault;
  } cases[] = {
      {"a body byte", flipped, ScoreFileFault::BadSeal},
      {"the magic text", FileBytes(DefaultRecords(), "VEMRA002C"), ScoreFileFault::BadMagic},
      {"a sealed empty body", Seal(Bytes{0}), ScoreFileFault::BadMagic},
  };
  for (const Case& c : cases) {
    Put(c.file);
    ScoreTables read;
    EXPECT_EQ(ReadScoreFile(ScoreFileName, read).fault, c.fault) << c.what;
    LoadScoreTables();
    EXPECT_EQ(Get(), good) << c.what;
  }
}

TEST_F(ScoreTablesTest, ReadingStopsAtTheBadRecord) {
  std::vector<Record> records = DefaultRecords();
  records[24] = Record{"Before", 1, 0, 0, 1000, 900};
  records[25].fields = {{3, 99}};
  records[26] = Record{"After", 1, 0, 0, 1000, 800};
  Put(FileBytes(records));
  ScoreTables read = DefaultTables();
  ScoreFileReading reading = ReadScoreFile(ScoreFileName, read);
  EXPECT_EQ(reading.record, 25u);
  EXPECT_STREQ(read.boardScores[0][4].name, "Before");
  EXPECT_STREQ(read.boardScores[0][6].name, "Mr. Purple");
}

TEST_F(ScoreTablesTest, AGameQualifiesWhenItBeatsTheLastEntryOfAListItMayEnter) {
  // The score lists end with 75 points in 350 seconds; board 4's time list
  // with 560 seconds, the list over all boards with 1,120.
  struct Case {
    int16_t score;
    uint32_t time;
    bool eligible;
    bool qualifies;
  } cases[] = {
      {75, 350000, false, false},   // equal results never beat each other
      {75, 349999, false, true},    // the same score in a shorter time
      {74, 1120000, true, false},   // nor equal times
      {74, 1119999, true, true},    // the time lists only
      {74, 559999, false, false},   // which it may not enter
      {76, 1200000, false, true},
  };
  for (const Case& c : cases) {
    Ended(c.score, c.time, c.eligible);
    EXPECT_EQ(QualifiesForLists(), c.qualifies) << c.score << " " << c.time << " " << c.eligible;
  }
  // The board's own list counts on its own.
  scoreTables.bestScores[9].score = 2000;
  Ended(76, 400000, false);
  EXPECT_TRUE(QualifiesForLists());
  Ended(76, 400000, false, 5);
  scoreTables.boardScores[5][9].score = 2000;
  EXPECT_FALSE(QualifiesForLists());
}

TEST_F(ScoreTablesTest, AResultGoesInAtTheFirstEntryItBeats) {
  // Entry i of the lists: 1000 - 100 i points, (10 + i) seconds.
  for (uint32_t i = 0; i < ScoreListLength; ++i) {
    for (ScoreEntry* list : {scoreTables.bestScores, scoreTables.boardScores[4], scoreTables.bestTimes,
                             scoreTables.boardTimes[4]}) {
      list[i].score = static_cast<int16_t>(1000 - 100 * i);
      list[i].timeMs = 10000 + 1000 * i;
    }
  }
  const ScoreTables before = scoreTables;
  struct Case {
    const char* what;
    int16_t score;
    uint32_t time;
    bool eligible;
    int scorePos;  // -1: not entered
    int timePos;
  } cases[] = {
      {"same score and time as entry 3", 700, 13000, true, 4, 4},
      {"same score as entry 3, shorter time", 700, 12500, true, 3, 3},
      {"time equal to entry 9's", 50, 19000, true, -1, -1},
      {"fast, but not eligible for the time lists", 50, 1, false, -1, -1},
      {"best of all", 1100, 1, true, 0, 0},
  };
  for (const Case& c : cases) {
    scoreTables = before;
    Ended(c.score, c.time, c.eligible, 4, 300);
    InsertResult("Ann");
    auto check = [&](const ScoreEntry* now, const ScoreEntry* old, int pos, const char* list) {
      for (int i = 0; i < 10; ++i) {
        const ScoreEntry& expected = pos < 0 || i < pos ? old[i] : i == pos ? now[i] : old[i - 1];
        if (i == pos) {
          EXPECT_STREQ(now[i].name, "Ann") << c.what << " " << list;
          EXPECT_EQ(now[i].isPlayerEntry, 1) << c.what;
          EXPECT_EQ(now[i].score, c.score) << c.what;
          EXPECT_EQ(now[i].timeMs, c.time) << c.what;
          EXPECT_EQ(now[i].board, 4) << c.what;
          EXPECT_EQ(now[i].helpsUsed, MaxStoredHelps) << c.what;  // 300 helps
          EXPECT_STREQ(now[i].ownerTag, ScoreOwnerTag) << c.what;
        } else {
          EXPECT_TRUE(Same(now[i], expected)) << c.what << " " << list << " entry " << i;
        }
      }
    };
    check(scoreTables.bestScores, before.bestScores, c.scorePos, "best scores");
    check(scoreTables.boardScores[4], before.boardScores[4], c.scorePos, "board scores");
    check(scoreTables.bestTimes, before.bestTimes, c.timePos, "best times");
    check(scoreTables.boardTimes[4], before.boardTimes[4], c.timePos, "board times");
    EXPECT_TRUE(SameTables(scoreTables, before) == (c.scorePos < 0 && c.timePos < 0)) << c.what;
    // Saved at once, and readable again.
    ScoreTables inserted = scoreTables;
    LoadScoreTables();
    EXPECT_TRUE(SameTables(scoreTables, inserted)) << c.what;
  }
}

TEST_F(ScoreTablesTest, ASaveStoppedAtAnyStepLeavesTheOldListsOrTheNewOnes) {
  SaveScoreTables();
  const Bytes oldFile = Get();
  const ScoreTables oldLists = scoreTables;
  Ended(5000, 1000, true);
  InsertResult("New");
  const Bytes newFile = Get();
  const ScoreTables newLists = scoreTables;
  const uint32_t steps = files.changes / 2;  // the changes of one save
  ASSERT_GT(steps, 0u);
  for (bool crash : {true, false}) {
    for (uint32_t step = 1; step <= steps + 1; ++step) {
      Put(oldFile);
      scoreTables = oldLists;
      files = FaultyFiles();
      files.failAt = step;
      files.crash = crash;
      InsertResult("New");
      files = FaultyFiles();  // the next start
      Bytes onDisk = Get();
      bool replaced = step > steps;
      EXPECT_EQ(onDisk, replaced ? newFile : oldFile) << "step " << step << (crash ? ", killed" : ", failed");
      if (!crash) {
        EXPECT_FALSE(fs::exists(File() + ".tmp")) << step;
      }
      LoadScoreTables();
      EXPECT_TRUE(SameTables(scoreTables, replaced ? newLists : oldLists)) << step;
    }
  }
}
