// Whole files written in one step: the image's byte order, and a file that is
// either replaced whole or left as it was, whichever step fails.
#include "engine/storage/file_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/storage/streams.h"
#include "tests/support/faulty_files.h"
#include "tests/support/installation.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The code under test reaches x.bin by its relative name, through file services that can be told
// to fail. Put, Get and TemporaryLeft use the full path and the standard library, so they neither
// count as steps nor fail with them.
class FileImageTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallPlatformServices(&files);
    root = MakeTempFolder("vemra_file_image");
    // Stops here if there is no folder, since the paths below would otherwise be taken from the
    // working directory.
    ASSERT_FALSE(root.empty());
    fs::create_directories(root + "data");
    SetDataRoot(root.c_str());
  }
  void TearDown() override {
    // Holds for every test, so a replacement that fails halfway must also close its stream.
    EXPECT_EQ(streamTable.count, 0u);
    fs::remove_all(root);
    ClearDataRoot();
    // The services object is a member of the fixture and is about to be destroyed, so its pointer
    // must not stay installed.
    InstallPlatformServices(nullptr);
  }

  void Put(const Bytes& bytes) {
    std::ofstream out(root + "data/x.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Get() {
    std::ifstream in(root + "data/x.bin", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  bool TemporaryLeft() { return fs::exists(root + "data/x.bin.tmp"); }

  FaultyFiles files;
  std::string root;
};

}  // namespace

TEST_F(FileImageTest, PutsAreBigEndianAndAnImageThatOverflowedIsNeverWritten) {
  uint8_t bytes[12];
  // The size is left out and starts at 0, so the puts fill the array from its beginning. The other
  // tests give it as a third value, for an image that is already full.
  FileImage image{bytes, sizeof bytes};
  // Each put keeps only the low bytes that fit: 0x1FF becomes FF, and 0xABCDEF becomes CD EF.
  ImagePutU8(image, 0x1FF);
  ImagePutU16(image, 0xABCDEF);
  ImagePutU32(image, 0x01020304);
  // The text is followed by a zero byte, which brings the size to 1 + 2 + 4 + 3 = 10.
  ImagePutText(image, "hi", 2);
  ASSERT_FALSE(image.overflowed);
  EXPECT_EQ(Bytes(bytes, bytes + image.size), (Bytes{0xFF, 0xCD, 0xEF, 1, 2, 3, 4, 'h', 'i', 0}));
  ImagePutU32(image, 5);  // two bytes of room left
  EXPECT_TRUE(image.overflowed);
  // A put that doesn't fit leaves the size alone; it doesn't write the half that would fit.
  EXPECT_EQ(image.size, 10u);
  Put({7});
  EXPECT_FALSE(ReplaceFile("data/x.bin", image));
  EXPECT_EQ(Get(), Bytes{7});
}

TEST_F(FileImageTest, TheNewFileTakesTheOldOnesPlaceThroughATemporaryFileBesideIt) {
  Put({1, 2, 3});
  uint8_t bytes[] = {9, 8};
  FileImage image{bytes, sizeof bytes, sizeof bytes};
  EXPECT_TRUE(ReplaceFile("data/x.bin", image));
  EXPECT_EQ(Get(), (Bytes{9, 8}));
  EXPECT_FALSE(TemporaryLeft());
  // Both names were resolved below the data root.
  ASSERT_EQ(files.renames.size(), 1u);
  EXPECT_EQ(files.renames[0], root + "data/x.bin.tmp -> " + root + "data/x.bin");
  EXPECT_EQ(files.changes, 4u);  // open, write, sync, rename
}

// Opening the link for writing would empty the file it points to, so the name has to be cleared
// before the temporary file is made.
TEST_F(FileImageTest, ALinkAtTheTemporaryNameIsRemovedNotWrittenThrough) {
  const std::string victim = root + "victim";
  { std::ofstream(victim) << "keep"; }
  fs::create_symlink(victim, root + "data/x.bin.tmp");
  uint8_t bytes[3] = {1, 2, 3};
  FileImage image{bytes, sizeof bytes, sizeof bytes};
  EXPECT_TRUE(ReplaceFile("data/x.bin", image));
  EXPECT_EQ(Get(), (Bytes{1, 2, 3}));
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  // Looks at the link itself, where a plain exists would follow it to its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root + "data/x.bin.tmp")));
}

// Fails each of the four steps in turn, open, write, sync and rename, once with an old file in
// place and once without. In the second case a failure must not leave a new file either.
TEST_F(FileImageTest, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
  uint8_t bytes[] = {9, 8, 7, 6};
  FileImage image{bytes, sizeof bytes, sizeof bytes};
  for (bool fileExisted : {true, false}) {
    for (uint32_t step = 1; step <= 4; ++step) {
      fs::remove(root + "data/x.bin");
      if (fileExisted) Put({1, 2, 3});
      // Starts the step count again for each round. Assigning to the same object keeps the
      // installed pointer valid, and it has to come before failAt is set, which it would reset.
      files = FaultyFiles();
      files.failAt = step;
      EXPECT_FALSE(ReplaceFile("data/x.bin", image)) << step;
      EXPECT_EQ(fs::exists(root + "data/x.bin"), fileExisted) << step;
      if (fileExisted) {
        EXPECT_EQ(Get(), (Bytes{1, 2, 3})) << step;
      }
      EXPECT_FALSE(TemporaryLeft()) << step;
    }
  }
}
