// The kept game's file: what is written reads back to the same game and the
// same position, a file that is damaged or from another version is told
// apart, and a save stopped at any step leaves the old file or the new one.
#include "game/rules/kept_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/storage/file_image.h"
#include "engine/storage/seal.h"
#include "engine/storage/streams.h"
#include "tests/support/faulty_files.h"
#include "tests/support/installation.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Where the file's parts begin: the magic text, the board, group, deal and
// set, the deal's 500 cells, the face map, then the history's two counts and
// its pairs.
constexpr size_t BoardAt = 13, CellsAt = 20, HistoryAt = CellsAt + 500 + 2 * 54, PairsAt = HistoryAt + 4;

// A small deal of the test's own: row 2 holds faces 1 2 2 1 from column 1,
// row 4 a pair of 3s, and at (6, 6) a 4 on a 4. Its faces show tile faces 10
// more; the 1s were taken, then the 2s, and the 2s put back for a Redo. The
// dead-end check had walked one pair on from the 1s.
KeptGame SmallGame() {
  KeptGame game;
  game.board = 7;
  game.group = 1;
  game.deal = 31;
  game.tileSet = 2;
  const int row2[] = {1, 2, 2, 1};
  for (int i = 0; i < 4; ++i) game.cells.cells[0][2][1 + i] = static_cast<uint8_t>(row2[i]);
  game.cells.cells[0][4][3] = game.cells.cells[0][4][4] = 3;
  game.cells.cells[0][6][6] = game.cells.cells[1][6][6] = 4;
  for (uint16_t v = 1; v < KeptFaceMapSize; ++v) game.faceMap[v] = static_cast<uint16_t>(v + 10);
  // Grid places are the deal's plus one.
  game.history.pairs[0] = {{2, 3, 1}, {5, 3, 1}, 11};
  game.history.pairs[1] = {{3, 3, 1}, {4, 3, 1}, 12};
  game.history.removed = 1;
  game.history.recorded = 2;
  SeedRandom(4321);
  for (int i = 0; i < 5; ++i) RandomInt(0, 99);
  game.random = randomGenerator;
  game.score = {412, -7, 0, 1, 1, 40, 61005, 9000, 1200, 100, 70000};
  KeptPlay& p = game.play;
  p.sel1 = {7, 7, 2};
  p.sel1Set = 1;
  p.helpsUsed = 2;
  p.flashMode = 2;
  p.flashLevel = 9;
  p.blinkStartAge = 650;
  p.hintEndAge = 0xFFFFFF00u;  // a time before the run began wraps as the clock does
  p.helpTimerStartAge = 16000;
  p.paused = 1;
  p.pauseStartAge = 31;
  p.savedBarPauseEnabled = p.savedBarQuitEnabled = 1;
  p.helpFlashPhase = 7;
  KeptDeadEnd& d = game.deadEnd;
  d.verdict[0] = d.verdict[1] = 1;
  d.verdict[2] = 3;
  d.searches = 5;
  d.planFor = 1;
  d.plan = {{{2, 2, 0}, {3, 2, 0}}, {{3, 4, 0}, {4, 4, 0}}, {{6, 6, 1}, {6, 6, 0}}};
  d.walkFor = 1;
  d.walkSteps = 1;
  d.walkPairs = {{{2, 2, 0}, {3, 2, 0}}};
  return game;
}

std::vector<std::vector<int>> FreeOf(const PlayPosition& position) {
  std::vector<std::vector<int>> tiles;
  for (uint16_t k = 0; k < position.free.count; ++k)
    tiles.push_back({position.free.tiles[k].x, position.free.tiles[k].y, position.free.tiles[k].layer});
  return tiles;
}

class KeptGameFile : public testing::Test {
 protected:
  void SetUp() override {
    InstallPlatformServices(&files);
    root = MakeTempFolder("vemra_kept");
    ASSERT_FALSE(root.empty());
    fs::create_directories(root + "data");
    SetDataRoot(root.c_str());
  }
  void TearDown() override {
    EXPECT_EQ(streamTable.count, 0u);
    fs::remove_all(root);
    ClearDataRoot();
    InstallPlatformServices(nullptr);
  }

  std::string File() const { return root + KeptGameFileName; }
  void Put(const Bytes& bytes) {
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Get() const {
    std::ifstream in(File(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // A body with its seal made afresh.
  static Bytes Sealed(Bytes body) {
    uint8_t trailer[SealTrailerSize];
    MakeSealTrailer(body.data(), static_cast<uint32_t>(body.size()), trailer);
    body.insert(body.end(), trailer, trailer + SealTrailerSize);
    return body;
  }
  KeptGameFault Read(KeptGame& game) { return ReadKeptGame(KeptGameFileName, game); }

  FaultyFiles files;
  std::string root;
};

}  // namespace

TEST_F(KeptGameFile, WhatIsWrittenReadsBackToTheSameGameAndPosition) {
  const KeptGame written = SmallGame();
  ASSERT_TRUE(WriteKeptGame(KeptGameFileName, written));
  const Bytes file = Get();
  KeptGame read;
  ASSERT_EQ(Read(read), KeptGameFault::None);
  // Written again, the game read is the same file byte for byte.
  ASSERT_TRUE(WriteKeptGame(KeptGameFileName, read));
  EXPECT_EQ(Get(), file);

  EXPECT_EQ(read.board, 7);
  EXPECT_EQ(read.deal, 31);
  EXPECT_EQ(read.tileSet, 2);
  EXPECT_EQ(read.history.removed, 1);
  EXPECT_EQ(read.history.recorded, 2);
  EXPECT_EQ(read.score.pendingPoints, -7);
  EXPECT_EQ(read.score.elapsedMs, 61005u);
  EXPECT_EQ(read.play.hintEndAge, 0xFFFFFF00u);
  EXPECT_EQ(read.play.helpFlashPhase, 7);
  EXPECT_EQ(read.deadEnd.plan.size(), 3u);
  // The generator goes on with the same numbers.
  RandomGenerator kept = read.random;
  std::vector<int32_t> fromWritten, fromRead;
  RestoreRandom(written.random);
  for (int i = 0; i < 20; ++i) fromWritten.push_back(RandomInt(0, 1000000));
  RestoreRandom(kept);
  for (int i = 0; i < 20; ++i) fromRead.push_back(RandomInt(0, 1000000));
  EXPECT_EQ(fromRead, fromWritten);

  // The board: the 1s gone, the 2s back and free, with their redo kept.
  PlayPosition position;
  ASSERT_TRUE(KeptPosition(read, position));
  EXPECT_EQ(position.tilesLeft, 6);
  EXPECT_EQ(FaceAt(position, {3, 3, 1}), 12);
  EXPECT_EQ(FreeOf(position), (std::vector<std::vector<int>>{{3, 3, 1}, {4, 3, 1}, {4, 5, 1}, {5, 5, 1}, {7, 7, 2}}));
  EXPECT_EQ(ApplyMove(position, {4, 3, 1}, {3, 3, 1}), MoveOutcome::Done);
  EXPECT_EQ(position.history.recorded, 2) << "the redo's pair taken again";
  PlayPosition walk;
  ASSERT_TRUE(KeptWalk(read, walk));
  EXPECT_EQ(walk.tilesLeft, 4);
}

TEST_F(KeptGameFile, ADamagedFileOrAnotherVersionsIsToldApart) {
  ASSERT_TRUE(WriteKeptGame(KeptGameFileName, SmallGame()));
  const Bytes good = Get();
  const Bytes body(good.begin(), good.end() - SealTrailerSize);
  auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes changed = body;
    std::copy(bytes.begin(), bytes.end(), changed.begin() + static_cast<std::ptrdiff_t>(at));
    return Sealed(changed);
  };
  const size_t randomAt = PairsAt + 2 * 6;
  Bytes flipped = good, longer = body;
  flipped[BoardAt + 40] ^= 1;
  longer.push_back(0);
  const struct Case {
    const char* what;
    Bytes file;
    KeptGameFault fault;
  } cases[] = {
      {"a byte of the body changed", flipped, KeptGameFault::Damaged},
      {"cut short", Bytes(good.begin(), good.end() - 10), KeptGameFault::Damaged},
      {"empty", Bytes(), KeptGameFault::Damaged},
      {"larger than any kept game", Bytes(65536, 'V'), KeptGameFault::TooLarge},
      {"only a seal", Sealed(Bytes()), KeptGameFault::Damaged},
      {"another version's", with(0, {'V', 'E', 'M', 'R', 'A', '-', 'K', 'E', 'P', 'T', '-', '2'}),
       KeptGameFault::OtherVersion},
      {"a board past the last", with(BoardAt, {0, 30}), KeptGameFault::Damaged},
      {"a cell past the deal faces", with(CellsAt, {99}), KeptGameFault::Damaged},
      {"more pairs taken than recorded", with(HistoryAt, {0, 3}), KeptGameFault::Damaged},
      {"a pair that is not free", with(PairsAt, {3, 3, 1}), KeptGameFault::Damaged},
      {"a generator value of 1, past its range", with(randomAt, {0x3F, 0x80, 0, 0}), KeptGameFault::Damaged},
      {"a byte past its lists", Sealed(longer), KeptGameFault::Damaged},
  };
  for (const Case& c : cases) {
    Put(c.file);
    KeptGame game;
    EXPECT_EQ(Read(game), c.fault) << c.what;
  }
  Put(good);
  KeptGame game;
  EXPECT_EQ(Read(game), KeptGameFault::None);
  fs::remove(File());
  EXPECT_EQ(Read(game), KeptGameFault::Missing);
  fs::create_directory(File());
  EXPECT_EQ(Read(game), KeptGameFault::Unreadable) << "a folder in its place";
}

TEST_F(KeptGameFile, ASaveStoppedAtAnyStepLeavesTheOldGameOrTheNewOne) {
  KeptGame older = SmallGame(), newer = SmallGame();
  newer.score.score = 99;
  ASSERT_TRUE(WriteKeptGame(KeptGameFileName, newer));
  const Bytes newFile = Get();
  ASSERT_TRUE(WriteKeptGame(KeptGameFileName, older));
  const Bytes oldFile = Get();
  const uint32_t steps = files.changes / 2;  // the changes of one save
  ASSERT_GT(steps, 0u);
  for (bool crash : {true, false}) {
    for (uint32_t step = 1; step <= steps + 1; ++step) {
      Put(oldFile);
      files = FaultyFiles();
      files.failAt = step;
      files.crash = crash;
      const bool saved = WriteKeptGame(KeptGameFileName, newer);
      files = FaultyFiles();  // the next start
      const bool replaced = step > steps;
      EXPECT_EQ(saved, replaced) << step;
      EXPECT_EQ(Get(), replaced ? newFile : oldFile) << "step " << step << (crash ? ", killed" : ", failed");
      KeptGame read;
      EXPECT_EQ(Read(read), KeptGameFault::None) << step;
      EXPECT_EQ(read.score.score, replaced ? 99 : 412) << step;
    }
  }
}
