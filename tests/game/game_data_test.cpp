// Reading the game data file: the seal, the board sums, the layout of the
// cells, and the close request with the loading text when the file is bad.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/window.h"
#include "engine/graphics/font.h"
#include "engine/graphics/picture_file.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/seal.h"
#include "engine/storage/streams.h"
#include "game/rules/game_data.h"
#include "game/screens/loading_screen.h"
#include "platform/desktop/desktop_services.h"

namespace fs = std::filesystem;

namespace {

using Body = std::vector<uint8_t>;

// A body of empty deals with correct sums.
Body EmptyBody() { return Body(GameDataBodyBytes, 0); }

// Stores the sum as four bytes, lowest first, right behind the board's deals.
void SetSum(Body& body, uint32_t board, uint32_t sum) {
  for (int i = 0; i < 4; ++i) body[board * BoardBlockBytes + BoardDealBytes + i] = static_cast<uint8_t>(sum >> (8 * i));
}

// Adds up the deal bytes alone and stops short of the stored sum, so a test can change a body
// first and give it a matching sum afterwards.
uint32_t SumOf(const Body& body, uint32_t board) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < BoardDealBytes; ++i) sum += body[board * BoardBlockBytes + i];
  return sum;
}

// Gives each test a folder named after it, with the data subfolder that the loader's path needs.
// The data root is cleared before and after, so full paths are used as they stand and no root
// carries over into the next test.
class GameDataTest : public testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::path(testing::TempDir()) /
          ("vemra_game_data_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that ended before its TearDown may have left files here, and the missing-file cases
    // count on an empty folder.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    ClearDataRoot();
  }
  void TearDown() override {
    ClearDataRoot();
    fs::remove_all(dir);
  }
  // Writes the body and, when asked, seals it; gives the plain path.
  std::string Write(const Body& body, bool seal = true) {
    std::string path = (dir / "data" / "data.bin").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before SealFile works on it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(body.data()), body.size());
    // The plain path is sealed with no data root in front of it.
    std::string root = dataRoot;
    ClearDataRoot();
    if (seal) SealFile(path.c_str());
    // A data root that was set comes back, because LoadGameDataTest calls LoadGameData right after
    // Write and needs it to find the file.
    if (!root.empty()) SetDataRoot(root.c_str());
    return path;
  }
};

TEST_F(GameDataTest, ReadsEveryCellIntoItsPlace) {
  Body body = EmptyBody();
  // Board 7, deal 31: face 12 at (x 3, y 8, layer 2); board 29, deal 49: face 53 at the last cell.
  body[7 * BoardBlockBytes + 31 * DealBytes + 100 * 2 + 10 * 8 + 3] = 12;
  // Byte 499 is 100 * 4 + 10 * 9 + 9, the last of a deal's 500 cells.
  body[29 * BoardBlockBytes + 49 * DealBytes + 499] = 53;
  // The sum covers all deals of a board, so with a single filled cell it equals that cell's value.
  SetSum(body, 7, 12);
  SetSum(body, 29, 53);
  dealStore.deals[0][0].cells[0][0][0] = 5;  // stale content is cleared
  ASSERT_TRUE(ReadGameData(Write(body).c_str()));
  EXPECT_EQ(dealStore.deals[7][31].cells[2][8][3], 12);
  EXPECT_EQ(dealStore.deals[29][49].cells[4][9][9], 53);
  EXPECT_EQ(dealStore.deals[0][0].cells[0][0][0], 0);
  // Each deal is compared with the first one, which should be empty, so a cell that also landed in
  // a wrong deal would raise the count above two.
  uint32_t total = 0;
  for (const auto& board : dealStore.deals)
    for (const Deal& deal : board) total += std::memcmp(&deal, &dealStore.deals[0][0], sizeof deal) != 0;
  EXPECT_EQ(total, 2u);
  EXPECT_EQ(streamTable.count, 0u);  // the stream is closed
}

TEST_F(GameDataTest, TheCommittedFileLoads) {
  std::string path = std::string(VEMRA_SOURCE_DIR) + "/data/data.bin";
  ASSERT_TRUE(ReadGameData(path.c_str()));
  std::ifstream in(path, std::ios::binary);
  Body body((std::istreambuf_iterator<char>(in)), {});
  // The body starts at the file's first byte and a deal has the same bytes in memory as in the
  // file, so whole deals can be compared. ASSERT stops at the first of the 1500 that differs.
  for (uint32_t b = 0; b < BoardCount; ++b)
    for (uint32_t d = 0; d < DealsPerBoard; ++d)
      ASSERT_EQ(std::memcmp(&dealStore.deals[b][d], &body[b * BoardBlockBytes + d * DealBytes], DealBytes), 0)
          << b << " " << d;
}

TEST_F(GameDataTest, DamagedFilesFail) {
  struct Case {
    const char* name;
    bool loads;
    void (*make)(Body& body);
    bool seal;
  };
  const Case cases[] = {
      {"empty deals, sums 0", true, [](Body&) {}, true},
      {"sum of 256 stored as 00 01 00 00", true,
       [](Body& b) {
         // 200 + 56 is 256, whose lowest byte is 0, so this loads only if the higher bytes of the
         // stored sum count too.
         b[5 * BoardBlockBytes + 10] = 200;
         b[5 * BoardBlockBytes + 20] = 56;
         SetSum(b, 5, 256);
       },
       true},
      {"sum of 256 stored as 0", false,
       [](Body& b) {
         // The same two cells with the sum left at 0: a comparison of the lowest bytes alone would
         // accept this body.
         b[5 * BoardBlockBytes + 10] = 200;
         b[5 * BoardBlockBytes + 20] = 56;
       },
       true},
      {"board sum one off", false, [](Body& b) { SetSum(b, 12, 1); }, true},
      {"last board's sum one off", false, [](Body& b) { SetSum(b, 29, 1); }, true},
      {"not sealed", false, [](Body&) {}, false},
      {"one deal rejected", true,
       [](Body& b) {
         // The mark counts towards the sum like any other cell value. The board's other 49 deals
         // stay playable, so the file still loads.
         b[3 * BoardBlockBytes + 7 * DealBytes + 499] = DealRejectMark;
         SetSum(b, 3, DealRejectMark);
       },
       true},
      {"every deal of a board rejected", false,
       [](Body& b) {
         // One mark in each deal, at layer 2, row 5, column 0. The sum is made right, 50 * 99 =
         // 4950, so only the lack of a playable deal can fail the load.
         for (uint32_t d = 0; d < DealsPerBoard; ++d) b[3 * BoardBlockBytes + d * DealBytes + 250] = DealRejectMark;
         SetSum(b, 3, SumOf(b, 3));
       },
       true},
      {"body one byte short", false, [](Body& b) { b.pop_back(); }, true},
  };
  for (const Case& c : cases) {
    Body body = EmptyBody();
    // The damage comes before the sealing, so where a case is sealed the seal holds and another
    // check has to find the fault. The short body loses only a zero byte of the last sum, which
    // leaves its length as the fault.
    c.make(body);
    EXPECT_EQ(ReadGameData(Write(body, c.seal).c_str()), c.loads) << c.name;
    // The stream must be closed on the failing paths as well.
    EXPECT_EQ(streamTable.count, 0u) << c.name;
  }
  // Any byte of a sealed body changed: the seal fails.
  Body body = EmptyBody();
  std::string path = Write(body);
  // Opening for both reading and writing keeps the content; writing alone would empty the file.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  // 400000 is 15 * 25004 + 24940, a cell in the last deal of board 15.
  file.seekp(400000);
  file.put(1);
  file.close();
  EXPECT_FALSE(ReadGameData(path.c_str()));
  EXPECT_FALSE(ReadGameData((dir / "missing.bin").string().c_str()));
}

TEST_F(GameDataTest, ProblemSaysWhatFailed) {
  struct Case {
    const char* name;
    void (*make)(Body& body);
    bool seal;
    const char* problem;
  };
  // The 750120 bytes are 30 boards of 50 * 500 cells plus a 4-byte sum, 25004 each; the seal adds
  // 32.
  const Case cases[] = {
      {"intact", [](Body&) {}, true, ""},
      {"board sum off", [](Body& b) { SetSum(b, 12, 1); }, true, "board 12's sum does not match its deals"},
      {"not sealed", [](Body&) {}, false, "the seal does not hold; 750120 bytes long, a sealed game data file has 750152"},
      {"every deal of a board rejected",
       [](Body& b) {
         for (uint32_t d = 0; d < DealsPerBoard; ++d) b[7 * BoardBlockBytes + d * DealBytes] = DealRejectMark;
         SetSum(b, 7, SumOf(b, 7));
       },
       true, "board 7 has no deal without the rejection mark"},
  };
  for (const Case& c : cases) {
    Body body = EmptyBody();
    c.make(body);
    // Old text in the buffer must be gone after the call, even when nothing is wrong, as the
    // intact case shows.
    char problem[200] = "left over";
    ReadGameData(Write(body, c.seal).c_str(), problem, sizeof problem);
    EXPECT_STREQ(problem, c.problem) << c.name;
  }
  char problem[200];
  EXPECT_FALSE(ReadGameData((dir / "missing.bin").string().c_str(), problem, sizeof problem));
  EXPECT_STREQ(problem, "cannot be read");
}

TEST(ReadBoardBlockTest, ShortBlockReadsAsZerosAndLeavesTheOtherBoards) {
  // With 7 in every cell, cells the call set to zero can be told from cells it never touched.
  std::memset(&dealStore, 7, sizeof dealStore);
  // Ten bytes of board 4: its remaining cells and its sum read as zeros.
  const uint8_t start[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Unlike ReadGameData, ReadBoardBlock keeps the text it is given and adds its own behind a
  // semicolon.
  char problem[200] = "earlier";
  // The ten bytes add up to 55, but the sum that is not there reads as 0.
  EXPECT_FALSE(ReadBoardBlock(4, start, sizeof start, problem, sizeof problem));
  EXPECT_STREQ(problem, "earlier; board 4's sum does not match its deals");
  EXPECT_EQ(dealStore.deals[4][0].cells[0][0][9], 10);
  EXPECT_EQ(dealStore.deals[4][0].cells[0][1][0], 0);
  EXPECT_EQ(dealStore.deals[4][49].cells[4][9][9], 0);
  EXPECT_EQ(dealStore.deals[3][49].cells[4][9][9], 7);
  EXPECT_EQ(dealStore.deals[5][0].cells[0][0][0], 7);

  // A whole block with more of the file behind it: only the block is read.
  Body body = EmptyBody();
  body[5 * BoardBlockBytes + 3] = 200;
  SetSum(body, 5, 200);
  // Board 6 is filled with marks so that reading past board 5's block would show up in the store,
  // where board 6 must still hold 7.
  std::memset(&body[6 * BoardBlockBytes], DealRejectMark, BoardBlockBytes);
  problem[0] = '\0';
  EXPECT_TRUE(ReadBoardBlock(5, &body[5 * BoardBlockBytes], 2 * BoardBlockBytes, problem, sizeof problem));
  EXPECT_STREQ(problem, "");
  EXPECT_EQ(dealStore.deals[5][0].cells[0][0][3], 200);
  EXPECT_EQ(dealStore.deals[6][0].cells[0][0][0], 7);
  // The sum bytes are marks too and do not match 25000 * 99, so both problems are found and
  // reported in one text.
  EXPECT_FALSE(ReadBoardBlock(6, &body[6 * BoardBlockBytes], BoardBlockBytes, problem, sizeof problem));
  EXPECT_STREQ(problem, "board 6's sum does not match its deals; board 6 has no deal without the rejection mark");
}

TEST(DealPlayableTest, AnyRejectionMarkRejects) {
  Deal deal{};
  EXPECT_TRUE(DealPlayable(deal));
  // The first and the last layer, each at the last row and column, so a scan that ends early would
  // miss the mark.
  for (int layer : {0, 4}) {
    deal = Deal{};
    deal.cells[layer][9][9] = DealRejectMark;
    EXPECT_FALSE(DealPlayable(deal)) << layer;
  }
}

// LoadGameData in a small engine: the picture table, a back buffer and the
// game's font, with data paths below a data root as on the desktop.
class LoadGameDataTest : public GameDataTest {
 protected:
  RunOptions options;
  std::unique_ptr<DesktopPlatformServices> services;
  void SetUp() override {
    GameDataTest::SetUp();
    services = std::make_unique<DesktopPlatformServices>(options);
    InstallPlatformServices(services.get());
    ResetPlatformState();
    pictureTable = PictureTable();
    ASSERT_TRUE(CreatePictureTable(1200));
    SetPixelFormat(Rgb565);
    ASSERT_TRUE(CreatePicture(BackBuffer, 240, 320, 16));
    CreateFontTable();
    // The loader lower-cases data paths, not the root: the checkout's folder
    // may hold capitals.
    SetDataRoot(VEMRA_SOURCE_DIR "/");
    // Slot 2 holds the font's sheet only until BuildFont has cut the glyphs from it.
    ASSERT_TRUE(LoadPicture(2, "data/font24.qpf"));
    BuildFont(2, 1, 1, 12, 15, 16, 33, 126);
    ReleasePicture(2);
    // From here on data paths lead to the test's own folder, where Write puts the file.
    SetDataRoot((dir.string() + "/").c_str());
  }
  void TearDown() override {
    DestroyFontTable();
    ReleaseAllPictures();
    ResetPlatformState();
    // The services are uninstalled before the fixture's member destroys them, so no pointer to
    // them is left behind.
    InstallPlatformServices(nullptr);
    GameDataTest::TearDown();
  }
  bool ClosePosted() {
    // Walks the ring of waiting messages from the read position, wrapping at its end, and removes
    // none.
    for (uint32_t i = 0; i < platformState.queueCount; ++i)
      if (platformState.queue[(platformState.queueRead + i) % MessageQueueSize].message == MessageClose) return true;
    return false;
  }
  // White pixels in the rows of y0 to y1.
  int WhiteIn(int y0, int y1) {
    int n = 0;
    // Row y1 itself is not counted, so neighbouring bands do not overlap.
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 240; ++x) n += PicturePixels(BackBuffer)[240 * y + x] == ColourWhite;
    return n;
  }
};

TEST_F(LoadGameDataTest, GoodFileLoadsBehindTheLoadingText) {
  // Starting from a white screen shows that the loader itself blackens it.
  FillPicture(BackBuffer, ColourWhite, 0);
  Write(EmptyBody());
  LoadGameData();
  EXPECT_FALSE(ClosePosted());
  EXPECT_EQ(WhiteIn(0, 135), 0);  // the rest of the screen is black
  EXPECT_GT(WhiteIn(140, 155), 20);
  EXPECT_GT(WhiteIn(155, 172), 20);
  EXPECT_EQ(WhiteIn(175, 320), 0);
}

TEST_F(LoadGameDataTest, BadOrMissingFileRequestsTheClose) {
  LoadGameData();  // no file at all
  EXPECT_TRUE(ClosePosted());
  EXPECT_GT(WhiteIn(140, 172), 40);

  // Drops the close posted above, which would otherwise satisfy the second check as well.
  ResetPlatformState();
  Body body = EmptyBody();
  // The file is sealed and complete; only board 0's sum, 1 for empty deals, is wrong.
  SetSum(body, 0, 1);
  Write(body);
  LoadGameData();
  EXPECT_TRUE(ClosePosted());
}

}  // namespace
