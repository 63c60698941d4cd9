// The committed tile-set sheets: the engine loads them, they hold whole
// grids of opaque faces that can all be told apart, and, where the generator
// is built, it writes exactly the committed bytes. Also the contact-sheet tool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "engine/graphics/picture_file.h"
#include "platform/desktop/desktop_services.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/streams.h"
#include "support/png/png_io.h"
#include "tools/common/face_distance.h"
#include "tools/common/qpf_writer.h"

namespace {
namespace fs = std::filesystem;

constexpr uint32_t FaceW = 22, FaceH = 28;

struct TileSet {
  const char* name;  // the test's name for the set
  const char* generator;
  const char* file;
  uint32_t columns, rows;
};

const TileSet Sets[] = {
    {"Classic", "mahjongg", "mahjongg.qpf", 9, 7},
    {"Poker", "playingcards", "playingcards.qpf", 9, 6},
    {"Special", "tileimages24", "tileimages24.qpf", 9, 7},
};

// A face as the game would hold it after loading: 16-bit pixels.
using Face = std::vector<uint16_t>;

class TileSetTest : public ::testing::TestWithParam<TileSet> {
 protected:
  void SetUp() override {
    // Data paths are resolved below the data root as on the desktop.
    InstallPlatformServices(&services);
    pictureTable = PictureTable();
    SetPixelFormat(Rgb565);
    SetColourKey(MakeColour(KeyRed, KeyGreen, KeyBlue));
    SetDataRoot(VEMRA_SOURCE_DIR "/");
    ASSERT_TRUE(CreatePictureTable(4));
  }
  void TearDown() override {
    ReleaseAllPictures();
    ReleaseDecodeScratch();
    ClearDataRoot();
    InstallPlatformServices(nullptr);
  }

  DesktopPlatformServices services{RunOptions()};
};

TEST_P(TileSetTest, LoadsAsWholeGridOfOpaqueDistinctFaces) {
  const TileSet& set = GetParam();
  std::string path = std::string("data/") + set.file;
  ASSERT_TRUE(LoadPicture(1, path.c_str())) << path;
  const Picture& sheet = *PictureRecord(1);
  // Exactly the grid: nothing left over that a future cut could turn into a stray face.
  EXPECT_EQ(sheet.width, set.columns * FaceW);
  EXPECT_EQ(sheet.height, set.rows * FaceH);
  uint32_t faceCount = (sheet.width / FaceW) * (sheet.height / FaceH);
  EXPECT_GE(faceCount, 54u);
  EXPECT_LE(faceCount, 150u);

  std::vector<Face> faces;
  const uint16_t key = GetColourKey();
  for (uint32_t i = 0; i < faceCount; ++i) {
    uint32_t x0 = (i % set.columns) * FaceW, y0 = (i / set.columns) * FaceH;
    Face face;
    int keyPixels = 0;
    for (uint32_t y = 0; y < FaceH; ++y) {
      for (uint32_t x = 0; x < FaceW; ++x) {
        uint16_t p = sheet.pixels[size_t(y0 + y) * sheet.width + x0 + x];
        keyPixels += p == key;
        face.push_back(p);
      }
    }
    // Faces are drawn opaque and cut trimmed: a key pixel would show through
    // or shrink the face.
    EXPECT_EQ(keyPixels, 0) << set.file << " face " << i;
    faces.push_back(face);
  }
  // Only equal faces match, so any two must be told apart at a glance, also
  // by the eyes that do not tell red from green or blue from green: seen
  // softened as at arm's length, two faces differ plainly in at least 60
  // pixels in every vision.
  for (Vision vision : AllVisions) {
    std::vector<SeenFace> seen;
    for (const Face& face : faces) {
      std::vector<uint8_t> rgb;
      for (uint16_t p : face) rgb.insert(rgb.end(), {uint8_t(RedOf(p)), uint8_t(GreenOf(p)), uint8_t(BlueOf(p))});
      seen.push_back(SeeFace(rgb.data(), FaceW, FaceH, vision));
    }
    for (size_t a = 0; a < seen.size(); ++a) {
      for (size_t b = a + 1; b < seen.size(); ++b) {
        int differing = DistinguishingPixels(seen[a], seen[b]);
        EXPECT_GE(differing, 60) << set.file << " faces " << a << " and " << b << " differ in " << differing
                                 << " pixels to " << VisionName(vision) << " vision";
      }
    }
  }
}

std::vector<char> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int RunCommand(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_P(TileSetTest, GeneratorReproducesCommittedFile) {
  const fs::path generator = fs::path(VEMRA_BINARY_DIR) / "vemra-generate";
  if (!fs::exists(generator)) GTEST_SKIP() << "vemra-generate is not built (FreeType missing)";
  const TileSet& set = GetParam();
  fs::path dir = fs::temp_directory_path() / (std::string("vemra_tiles_") + set.generator + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_EQ(RunCommand(generator.string() + " " + dir.string() + " " + set.generator), 0);
  std::vector<char> made = Bytes(dir / set.file);
  std::vector<char> committed = Bytes(fs::path(VEMRA_SOURCE_DIR) / "data" / set.file);
  ASSERT_FALSE(committed.empty());
  EXPECT_TRUE(made == committed) << set.file << " differs from what the generator writes now";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(TileSets, TileSetTest, ::testing::ValuesIn(Sets),
                         [](const ::testing::TestParamInfo<TileSet>& info) { return std::string(info.param.name); });

class SheetToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: ctest runs the tests side by side.
    dir = fs::temp_directory_path() /
          ("vemra_sheet_tool_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  int Tool(const std::string& args) {
    return RunCommand(std::string(VEMRA_BINARY_DIR) + "/vemra-tool sheet " + args + " 2>" + (dir / "err").string());
  }
  fs::path dir;
};

TEST_F(SheetToolTest, ScalesThreeTimesAndDrawsTheFaceGrid) {
  // A 2 x 1 sheet of faces plus a 5-pixel strip that is no whole face, with a
  // transparent pixel at its corner.
  RgbaImage picture(2 * FaceW + 5, FaceH);
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      uint8_t* p = picture.At(x, y);
      p[0] = 200, p[1] = 100, p[2] = 40, p[3] = 255;
    }
  }
  picture.At(picture.width - 1, 0)[3] = 0;
  std::string error;
  ASSERT_TRUE(WriteQpf((dir / "in.qpf").string(), picture, false, error)) << error;
  std::string in = (dir / "in.qpf").string();

  ASSERT_EQ(Tool(in + " " + (dir / "plain.png").string()), 0);
  ASSERT_EQ(Tool(in + " " + (dir / "grid.png").string() + " --faces"), 0);
  RgbaImage plain, grid;
  ASSERT_TRUE(ReadPng((dir / "plain.png").string(), plain, error)) << error;
  ASSERT_TRUE(ReadPng((dir / "grid.png").string(), grid, error)) << error;
  ASSERT_EQ(plain.width, picture.width * 3);
  ASSERT_EQ(plain.height, picture.height * 3);
  ASSERT_EQ(grid.width, plain.width);

  auto same = [](const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };
  // Without the grid every pixel of a face keeps the picture's colour (as
  // loaded: 5-6-5, so the low bits are gone but the tone is the same).
  const uint8_t* inside = plain.At(FaceW * 3, 10);
  EXPECT_NEAR(inside[0], 200, 8);
  EXPECT_NEAR(inside[1], 100, 4);
  EXPECT_NEAR(inside[2], 40, 8);
  EXPECT_TRUE(same(plain.At(0, 0), inside));
  // The transparent pixel shows the checker, not the key purple.
  const uint8_t* clear = plain.At(plain.width - 1, 0);
  EXPECT_EQ(clear[0], clear[1]);
  EXPECT_EQ(clear[1], clear[2]);
  // With the grid: lines on the face boundaries, not through a face, and
  // none over the strip that holds no whole face.
  EXPECT_FALSE(same(grid.At(0, 40), plain.At(0, 40)));
  EXPECT_FALSE(same(grid.At(FaceW * 3, 40), plain.At(FaceW * 3, 40)));
  EXPECT_FALSE(same(grid.At(30, 0), plain.At(30, 0)));
  EXPECT_TRUE(same(grid.At(30, 40), plain.At(30, 40)));
  EXPECT_TRUE(same(grid.At(2 * FaceW * 3 + 8, 0), plain.At(2 * FaceW * 3 + 8, 0)));
}

// faces: two equal faces are a pair a player confuses; a red and a green
// mark of one lightness are one only to the red-green visions.
TEST_F(SheetToolTest, FacesNamesThePairsThatLookAlike) {
  auto sheet = [&](const char* name, const uint8_t second[3]) {
    RgbaImage picture(2 * FaceW, FaceH);
    for (uint32_t y = 0; y < FaceH; ++y)
      for (uint32_t x = 0; x < 2 * FaceW; ++x) {
        bool mark = x % FaceW >= 5 && x % FaceW < 17 && y >= 8 && y < 20;
        const uint8_t ivory[3] = {246, 238, 220}, red[3] = {200, 60, 40};
        const uint8_t* c = !mark ? ivory : x < FaceW ? red : second;
        uint8_t* p = picture.At(x, y);
        p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
      }
    std::string error;
    EXPECT_TRUE(WriteQpf((dir / name).string(), picture, false, error)) << error;
    return (dir / name).string();
  };
  const uint8_t red[3] = {200, 60, 40}, green[3] = {90, 120, 40};
  std::string same = sheet("same.qpf", red), redGreen = sheet("redgreen.qpf", green);
  auto faces = [&](const std::string& args) {
    return RunCommand(std::string(VEMRA_BINARY_DIR) + "/vemra-tool faces " + args + " >" + (dir / "out").string());
  };
  auto out = [&] {
    std::vector<char> b = Bytes(dir / "out");
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ(faces(same), 1);
  EXPECT_NE(out().find("normal fewest 0 (faces 0 and 1), pairs under 60: 1"), std::string::npos) << out();
  EXPECT_EQ(faces(redGreen + " --pairs"), 1);
  EXPECT_NE(out().find("normal fewest"), std::string::npos);
  EXPECT_EQ(out().find("normal faces 0 and 1"), std::string::npos) << out();
  EXPECT_NE(out().find("deuteranopia faces 0 and 1"), std::string::npos) << out();
  EXPECT_EQ(faces(std::string(VEMRA_SOURCE_DIR) + "/data/playingcards.qpf"), 0);
  EXPECT_EQ(faces(""), 2);
  EXPECT_EQ(faces((dir / "missing.qpf").string()), 2);
}

TEST_F(SheetToolTest, RefusesBadArgumentsAndFilesThatDoNotLoad) {
  std::ofstream((dir / "junk.qpf").string()) << "not a picture";
  EXPECT_EQ(Tool(""), 2);
  EXPECT_EQ(Tool((dir / "only.png").string()), 2);
  EXPECT_EQ(Tool((dir / "missing.qpf").string() + " " + (dir / "o.png").string()), 1);
  EXPECT_EQ(Tool((dir / "junk.qpf").string() + " " + (dir / "o.png").string()), 1);
  EXPECT_FALSE(fs::exists(dir / "o.png"));
}

}  // namespace
