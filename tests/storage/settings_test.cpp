/*
 * Checks how the settings file is read, applied and written back. A file is an 8-byte header of
 * magic, length and version, followed by eight big-endian 32-bit values. Loading puts the window
 * values into the caller's placement and others into the global engineSettings; saving takes the
 * window from placement again and the carried values from engineSettings. The fixture installs a
 * platform that joins paths to a temporary data root, then resets the settings before naming the
 * file, since a reset drops the name.
 */
#include "engine/storage/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/storage/streams.h"
#include "tests/support/faulty_files.h"
#include "tests/support/installation.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct JoiningPlatform : PlatformServices {
  bool ResolvePath(char* path, size_t capacity, const char* root) override {
    size_t r = std::strlen(root), p = std::strlen(path);
    // A joined path that is too long is refused whole, and the extra 1 leaves room for the
    // terminator.
    if (r + p > MaxPathLength || r + p + 1 > capacity) return false;
    // The path has to move before the root is copied over its start. The two ranges may overlap,
    // hence memmove, and p + 1 takes the terminator along.
    std::memmove(path + r, path, p + 1);
    std::memcpy(path, root, r);
    return true;
  }
};

// Highest byte first: 22050 is 0x5622 and becomes 00 00 56 22.
void Be32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A settings file with the given header and values, in file order.
Bytes SettingsBytes(const char* magic, uint16_t length, uint16_t version, std::vector<uint32_t> values) {
  // Header fields are written as given, even when they disagree with the values, so tests can
  // build files that must be refused.
  Bytes out(magic, magic + 4);
  out.push_back(static_cast<uint8_t>(length >> 8));
  out.push_back(static_cast<uint8_t>(length));
  out.push_back(static_cast<uint8_t>(version >> 8));
  out.push_back(static_cast<uint8_t>(version));
  for (uint32_t v : values) Be32(out, v);
  return out;
}

class SettingsTest : public testing::Test {
 protected:
  JoiningPlatform platform;
  std::string root;

  void SetUp() override {
    InstallPlatformServices(&platform);
    root = MakeTempFolder("vemra_settings");
    ASSERT_FALSE(root.empty());
    ASSERT_EQ(std::system(("mkdir -p '" + root + "data'").c_str()), 0);
    SetDataRoot(root.c_str());
    ResetEngineSettings();
    SetSettingsFileName("data/vemra.prefs");
    // As the game's configuration leaves the display: the window is the screen.
    placement = WindowPlacement{240, 320, 0, 0};
  }
  void TearDown() override {
    EXPECT_EQ(streamTable.count, 0u);
    std::system(("rm -rf '" + root + "'").c_str());
    ClearDataRoot();
    // The installed platform is a member of this fixture, so it must be replaced before the
    // fixture is destroyed.
    InstallPlatformServices(nullptr);
  }

  void Put(const Bytes& bytes) {
    std::ofstream out(root + "data/vemra.prefs", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Get() {
    std::ifstream in(root + "data/vemra.prefs", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  WindowPlacement placement;  // the display's values, read into and written from
};

TEST_F(SettingsTest, MissingFileChangesNothingAndCloseWritesAFreshFile) {
  EXPECT_FALSE(LoadEngineSettings(placement));
  EXPECT_EQ(placement.windowWidth, 240);
  EXPECT_EQ(placement.windowHeight, 320);
  // The engine's own default width of 640 stays apart from the placement, and the save below
  // writes the placement's 240.
  EXPECT_EQ(engineSettings.windowWidth, 640);
  SaveEngineSettings(placement);
  EXPECT_EQ(Get(), SettingsBytes("QUOR", 32, 2, {240, 320, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 22050}));
  // Eight header bytes and eight values of four bytes make 40.
  EXPECT_EQ(Get().size(), SettingsFileSize);
}

TEST_F(SettingsTest, ValuesRoundTripAndReservedIsWrittenAsZero) {
  // The order is width, height, reserved, offset x, offset y and then the carried values. The -5
  // is stored as 0xFFFFFFFB and must come back negative.
  Put(SettingsBytes("QUOR", 32, 2, {480, 640, 0x11223344, uint32_t(-5), 7, 1, 2, 3}));
  EXPECT_TRUE(LoadEngineSettings(placement));
  EXPECT_EQ(placement.windowWidth, 480);
  EXPECT_EQ(placement.windowHeight, 640);
  EXPECT_EQ(placement.offsetX, -5);
  EXPECT_EQ(placement.offsetY, 7);
  EXPECT_EQ(engineSettings.reserved, 0x11223344);
  EXPECT_EQ(engineSettings.carried3, 3);
  SaveEngineSettings(placement);
  EXPECT_EQ(Get(), SettingsBytes("QUOR", 32, 2, {480, 640, 0, uint32_t(-5), 7, 1, 2, 3}));
}

TEST_F(SettingsTest, SaveTakesTheCurrentScreenValues) {
  // Nothing is loaded first. The -32768 must be sign-extended to 32 bits, giving 0xFFFF8000.
  placement = WindowPlacement{320, 240, -32768, 12};
  SaveEngineSettings(placement);
  EXPECT_EQ(Get(), SettingsBytes("QUOR", 32, 2, {320, 240, 0, 0xFFFF8000, 12, 0xFFFFFFFF, 0xFFFFFFFF, 22050}));
}

TEST_F(SettingsTest, BadHeadersAreIgnoredAndReplacedAtClose) {
  // These differ from the values in use, so a load that applied anything before refusing the
  // header would show.
  const std::vector<uint32_t> values = {480, 640, 0, 9, 9, 1, 2, 3};
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes truncated = {'Q', 'U', 'O'};
  Case cases[] = {
      {"lower-case magic", SettingsBytes("quor", 32, 2, values)},
      {"one letter's case", SettingsBytes("QUOr", 32, 2, values)},
      {"length field", SettingsBytes("QUOR", 33, 2, values)},
      {"version field", SettingsBytes("QUOR", 32, 3, values)},
      {"cut inside the magic", truncated},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    Put(c.file);
    engineSettings.carried1 = -1;
    EXPECT_FALSE(LoadEngineSettings(placement)) << c.what;
    EXPECT_EQ(placement.windowWidth, 240) << c.what;
    EXPECT_EQ(placement.offsetX, 0) << c.what;
    EXPECT_EQ(engineSettings.carried1, -1) << c.what;
    SaveEngineSettings(placement);
    EXPECT_EQ(Get(), SettingsBytes("QUOR", 32, 2, {240, 320, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 22050})) << c.what;
  }
}

TEST_F(SettingsTest, ShortFileYieldsZerosForTheMissingValues) {
  // The file ends one byte into the second value, after 8 + 4 + 1 = 13 bytes. The header is
  // intact, so loading still succeeds, and the missing values become 0 instead of keeping 320 or
  // 22050.
  Bytes file = SettingsBytes("QUOR", 32, 2, {480});
  file.push_back(0x02);  // half of the height
  Put(file);
  EXPECT_TRUE(LoadEngineSettings(placement));
  EXPECT_EQ(placement.windowWidth, 480);
  EXPECT_EQ(placement.windowHeight, 0);
  EXPECT_EQ(placement.offsetX, 0);
  EXPECT_EQ(engineSettings.carried3, 0);
}

TEST_F(SettingsTest, ACloseThatCannotWriteKeepsTheOldFile) {
  const Bytes old = SettingsBytes("QUOR", 32, 2, {480, 640, 0, 9, 9, 1, 2, 3});
  Put(old);
  FaultyFiles full;
  // Calls are counted from the open, so 2 is the first write. The old file must survive whole,
  // which rules out emptying it before the new contents are written.
  full.failAt = 2;  // the first write finds the disk full
  InstallPlatformServices(&full);
  SaveEngineSettings(placement);
  // The faulty platform is a local object, so the fixture's own must be back before the test
  // returns.
  InstallPlatformServices(&platform);
  EXPECT_EQ(Get(), old);
}

TEST_F(SettingsTest, FileNameMustBeOneTo255Characters) {
  std::string tooLong(MaxPathLength + 1, 'x');
  // Each refused name leaves the one from SetUp in force.
  SetSettingsFileName("");
  SetSettingsFileName(tooLong.c_str());
  SetSettingsFileName(nullptr);
  EXPECT_STREQ(engineSettings.fileName, "data/vemra.prefs");
  // Five characters of folder and 250 more make exactly 255. The limit applies to the name alone
  // here, without the root.
  std::string longest = "data/" + std::string(MaxPathLength - 5, 'y');
  SetSettingsFileName(longest.c_str());
  EXPECT_EQ(std::string(engineSettings.fileName), longest);
}

TEST_F(SettingsTest, WithoutAFileNameNothingIsReadOrWritten) {
  Put(SettingsBytes("QUOR", 32, 2, {480, 640, 0, 0, 0, 0, 0, 0}));
  // Drops the file name given in SetUp, so the valid file on disk can no longer be found.
  ResetEngineSettings();
  EXPECT_FALSE(LoadEngineSettings(placement));
  EXPECT_EQ(placement.windowWidth, 240);
  // A width found nowhere in the file, so an unwanted save would change its bytes.
  placement.windowWidth = 100;
  SaveEngineSettings(placement);
  EXPECT_EQ(Get(), SettingsBytes("QUOR", 32, 2, {480, 640, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
