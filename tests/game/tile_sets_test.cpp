// Tile sets: sheets of any size made here are cut into the tile pictures,
// plain or dimmed; the random set, the tile wall and the fallback for a
// "Vemra Special!" sheet too small for a game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/run_state.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/streams.h"
#include "game/core/tile_sets.h"
#include "platform/desktop/desktop_services.h"
#include "tools/common/qpf_writer.h"

namespace fs = std::filesystem;

namespace {

// Desktop paths with a clock the test sets.
class FakeClockServices : public DesktopPlatformServices {
 public:
  explicit FakeClockServices(const RunOptions& options) : DesktopPlatformServices(options) {}
  uint32_t TickCount() override { return ticks; }
  uint32_t ticks = 0;
};

// Face i of every sheet is one flat colour of its own.
void FaceColour(uint32_t i, uint8_t rgb[3]) {
  rgb[0] = static_cast<uint8_t>(8 * (i % 32));
  rgb[1] = static_cast<uint8_t>(4 * (i / 32) + 64);
  rgb[2] = 248;
}

class TileSetsTest : public testing::Test {
 protected:
  fs::path root;
  RunOptions options;
  std::unique_ptr<FakeClockServices> services;

  void SetUp() override {
    root = fs::path(testing::TempDir()) /
           ("vemra_tile_sets_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    services = std::make_unique<FakeClockServices>(options);
    InstallPlatformServices(services.get());
    clockState.startTick = 0;
    pictureTable = PictureTable();
    ASSERT_TRUE(CreatePictureTable(1200));
    SetPixelFormat(Rgb565);
    SetColourKey(MakeColour(KeyRed, KeyGreen, KeyBlue));
    SetDataRoot((root.string() + "/").c_str());
    tileSetState = TileSetState();
    SeedRandom(1);  // as the engine's start-up does
    // The usual sheets: 63, 60 and 54 faces.
    Sheet(TileSetClassic, 198, 196);
    Sheet(TileSetSpecial, 220, 168);
    Sheet(TileSetPoker, 198, 168);
  }
  void TearDown() override {
    ReleaseAllPictures();
    ClearDataRoot();
    InstallPlatformServices(nullptr);
    fs::remove_all(root);
  }

  // Writes set's sheet: whole faces of 22 x 28 from the top left, key colour
  // in any part-face strip at the right or bottom.
  void Sheet(uint16_t set, uint32_t width, uint32_t height) {
    RgbaImage image(width, height);
    uint32_t columns = width / TileFaceWidth;
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t* p = image.At(x, y);
        uint32_t c = x / TileFaceWidth, r = y / TileFaceHeight;
        p[3] = 255;
        if (c < columns && r < height / TileFaceHeight) {
          FaceColour(r * columns + c, p);
        } else {
          p[3] = 0;
        }
      }
    std::string error;
    ASSERT_TRUE(WriteQpf((root / TileSetSheets[set]).string(), image, false, error)) << error;
  }
  void NoSheet(uint16_t set) { fs::remove(root / TileSetSheets[set]); }

  static uint16_t Pixel(uint32_t slot, int x = 5, int y = 5) { return PicturePixels(slot)[PictureWidth(slot) * y + x]; }
  static uint16_t Expected(uint32_t face) {
    uint8_t rgb[3];
    FaceColour(face, rgb);
    return MakeColour(rgb[0], rgb[1], rgb[2]);
  }
};

TEST_F(TileSetsTest, FaceCountComesFromTheSheetSize) {
  const struct {
    uint32_t width, height;
    uint16_t faces;
  } cases[] = {
      {198, 196, 63}, {208, 196, 63},  // ten pixels wider: still nine columns
      {22, 28, 1},    {21, 28, 1},     {198, 27, 1},
      {220, 448, 150},  // 160 faces: only 150 fit the tile pictures
  };
  for (const auto& c : cases) {
    Sheet(TileSetClassic, c.width, c.height);
    ASSERT_TRUE(CreatePicture(FirstTileSlot + MaxTileFaces, 4, 4, 16));  // the slot after the tiles
    EXPECT_EQ(LoadTileSet(false, TileSetClassic), TileSetClassic);
    EXPECT_EQ(tileSetState.tileSetFaceCount, c.faces) << c.width << " x " << c.height;
    bool anyCut = c.width >= TileFaceWidth && c.height >= TileFaceHeight;
    EXPECT_EQ(PictureValid(FirstTileSlot), anyCut) << c.width << " x " << c.height;
    EXPECT_EQ(PictureValid(FirstTileSlot + c.faces - 1), anyCut);
    if (c.faces < MaxTileFaces) {
      EXPECT_FALSE(PictureValid(FirstTileSlot + c.faces));
    }
    EXPECT_EQ(PictureWidth(FirstTileSlot + MaxTileFaces), 4);  // left alone
    EXPECT_FALSE(PictureValid(TileSheetSlot));                  // the scratch sheet is released
  }
  NoSheet(TileSetClassic);
  EXPECT_EQ(LoadTileSet(false, TileSetClassic), TileSetClassic);
  EXPECT_EQ(tileSetState.tileSetFaceCount, 1);
  EXPECT_FALSE(PictureValid(FirstTileSlot));
}

TEST_F(TileSetsTest, FacesAreCutRowByRowAndDimmedOnRequest) {
  EXPECT_EQ(LoadTileSet(false, TileSetClassic), TileSetClassic);
  for (uint32_t face : {0u, 8u, 9u, 10u, 62u}) {
    ASSERT_TRUE(PictureValid(FirstTileSlot + face));
    EXPECT_EQ(PictureWidth(FirstTileSlot + face), TileFaceWidth);
    EXPECT_EQ(PictureHeight(FirstTileSlot + face), TileFaceHeight);
    EXPECT_EQ(Pixel(FirstTileSlot + face), Expected(face)) << face;
  }
  EXPECT_EQ(LoadTileSet(true, TileSetClassic), TileSetClassic);
  for (uint32_t face : {0u, 10u, 62u}) {
    uint16_t plain = Expected(face), dim = Pixel(FirstTileSlot + face, 21, 27);
    EXPECT_NEAR(BlueOf(dim), BlueOf(plain) / 2, 8) << face;
    EXPECT_NEAR(GreenOf(dim), GreenOf(plain) / 2, 8) << face;
    EXPECT_NEAR(RedOf(dim), RedOf(plain) / 2, 8) << face;
  }
}

TEST_F(TileSetsTest, OnlySetOneRefillsTheWall) {
  for (uint16_t& tile : tileSetState.wallTiles) tile = 7;
  LoadTileSet(false, TileSetClassic);
  LoadTileSet(true, TileSetPoker);
  for (uint16_t tile : tileSetState.wallTiles) ASSERT_EQ(tile, 7);
  EXPECT_EQ(LoadTileSet(true, TileSetSpecial), TileSetSpecial);
  std::set<uint16_t> seen;
  for (uint16_t tile : tileSetState.wallTiles) {
    EXPECT_GE(tile, FirstTileSlot);
    EXPECT_LT(tile, FirstTileSlot + 60);
    seen.insert(tile);
  }
  EXPECT_GT(seen.size(), 40u);  // 280 draws over 60 faces
}

TEST_F(TileSetsTest, RandomSetIsDrawnAtEveryLoad) {
  const uint16_t faces[3] = {63, 60, 54};
  std::set<uint16_t> drawn;
  for (uint32_t t = 0; t < 40; ++t) {
    services->ticks = 1000 + 37 * t;
    uint16_t set = LoadTileSet(false, TileSetRandom);
    ASSERT_LE(set, TileSetPoker);
    EXPECT_EQ(tileSetState.tileSetFaceCount, faces[set]);  // the sheet of the set returned
    drawn.insert(set);
  }
  EXPECT_EQ(drawn.size(), 3u);
  EXPECT_EQ(LoadTileSet(false, 9), TileSetSpecial);  // past the choices: the default set
}

TEST_F(TileSetsTest, SpecialSheetTooSmallForAGameFallsBack) {
  const struct {
    const char* name;
    bool special, poker, classic;  // which sheets are big enough (others hold 40 faces)
    uint16_t set, faces;
  } cases[] = {
      {"poker next", false, true, true, TileSetPoker, 54},
      {"then classic", false, false, true, TileSetClassic, 63},
      {"none big enough: classic, dealt with 63 faces", false, false, false, TileSetClassic, 40},
  };
  for (const auto& c : cases) {
    Sheet(TileSetSpecial, 220, c.special ? 168 : 112);  // 60 or 40 faces
    if (c.poker) Sheet(TileSetPoker, 198, 168);
    else Sheet(TileSetPoker, 220, 112);
    if (c.classic) Sheet(TileSetClassic, 198, 196);
    else Sheet(TileSetClassic, 220, 112);
    for (uint16_t& tile : tileSetState.wallTiles) tile = 7;
    EXPECT_EQ(LoadTileSet(false, TileSetSpecial), c.set) << c.name;
    EXPECT_EQ(tileSetState.tileSetFaceCount, c.faces) << c.name;
    EXPECT_EQ(tileSetState.wallTiles[0], 7) << c.name;  // set 1 was not what got loaded
    // The dimmed wall shows set 1 as it is.
    EXPECT_EQ(LoadTileSet(true, TileSetSpecial), TileSetSpecial) << c.name;
    EXPECT_EQ(tileSetState.tileSetFaceCount, 40) << c.name;
    EXPECT_LT(tileSetState.wallTiles[0], FirstTileSlot + 40);
  }
  // A missing sheet falls back the same way.
  Sheet(TileSetPoker, 198, 168);
  NoSheet(TileSetSpecial);
  EXPECT_EQ(LoadTileSet(false, TileSetSpecial), TileSetPoker);
  // A sheet big enough is kept.
  Sheet(TileSetSpecial, 220, 168);
  EXPECT_EQ(LoadTileSet(false, TileSetSpecial), TileSetSpecial);
  EXPECT_EQ(tileSetState.tileSetFaceCount, 60);
}

}  // namespace
