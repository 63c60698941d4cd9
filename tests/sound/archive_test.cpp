// The sound archive and loading its images into the sample slots.
#include "engine/sound/archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/memory.h"
#include "engine/sound/playback.h"
#include "engine/storage/streams.h"
#include "tests/sound/sound_fixture.h"
#include "tests/sound/wave_images.h"

namespace {
namespace fs = std::filesystem;

// Archive bytes written field by field, so that broken ones can be made.
struct RawEntry {
  // Written with a closing zero byte and no length check, so a name longer than the loader takes
  // can be made.
  std::string name;
  // Both go out as given, with no check against the block. The offset counts from the start of the
  // data block, not of the file: the first image in the block has offset 0.
  uint32_t size, offset;
};

// Lays the file out as the count, then size, offset and zero-ended name for each entry, then the
// data block. The count is passed apart from the entries so that the two can disagree, as in the
// case that counts 3 and lists one.
std::vector<uint8_t> ArchiveBytes(const std::vector<RawEntry>& entries, const std::vector<uint8_t>& block,
                                  uint32_t count) {
  std::vector<uint8_t> out;
  // The archive's numbers are big-endian, unlike those inside the WAVE images it holds: 0x00000102
  // goes out as 00 00 01 02.
  auto put32 = [&out](uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(count);
  for (const RawEntry& e : entries) {
    put32(e.size);
    put32(e.offset);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
  }
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

// Each test gets a folder of its own and one archive object that every Load fills again, so the
// checks after a refusal also show that nothing of an earlier load stays behind.
class ArchiveTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    ClearDataRoot();
    // The test's name and the process id keep test processes running side by side out of each
    // other's folders.
    dir = fs::temp_directory_path() /
          ("vemra_archive_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The archive's block goes back before the base class takes the platform services away. After
    // a refused load the pointer is null and there is nothing to free.
    if (archive.data) FreeBlock(archive.data);
    fs::remove_all(dir);
    SoundFixture::TearDown();
  }
  // Writes over the same file each time, so a case never sees bytes of the one before.
  bool Load(const std::vector<uint8_t>& bytes) {
    std::string path = (dir / "sound.dar").string();
    WriteBytes(path, bytes);
    return LoadSoundArchive(archive, path.c_str(), &problem);
  }

  fs::path dir;
  SoundArchive archive;
  // Starts as a value that no test here expects, so a first load that failed to set it would show.
  FileProblem problem = FileProblemUnreadable;
};

TEST_F(ArchiveTest, ReadsEntriesAndRegistersByExactName) {
  std::vector<uint8_t> pop = MakeWave(PcmSpec(1, 8, 22050, Silence(2205)));
  std::vector<uint8_t> blip = MakeWave(PcmSpec(1, 8, 22050, Silence(441)));
  // The images are 44 header bytes plus one byte per sample: 2,249 for the pop and 485 for the
  // blip. The block is therefore 2,249 + 485 + 2,249 = 4,983 bytes long.
  std::vector<uint8_t> block = pop;
  block.insert(block.end(), blip.begin(), blip.end());
  block.insert(block.end(), pop.begin(), pop.end());  // the data block is the sum of all sizes
  uint32_t popSize = static_cast<uint32_t>(pop.size()), blipSize = static_cast<uint32_t>(blip.size());
  // Two entries share a name: the first in archive order wins.
  ASSERT_TRUE(Load(ArchiveBytes({{"s-pop.wav", popSize, 0}, {"s-blip.wav", blipSize, popSize},
                                 {"s-blip.wav", popSize, 0}},
                                block, 3)));
  EXPECT_EQ(archive.count, 3u);
  EXPECT_EQ(archive.length, 2 * popSize + blipSize);
  EXPECT_STREQ(archive.entries[1].name, "s-blip.wav");
  EXPECT_EQ(archive.entries[1].offset, popSize);

  // The output has to be open before sounds are registered: on a closed one a load leaves its slot
  // empty, and the checks for a prepared slot would fail.
  Open();
  // Letter case counts, and a name that isn't found leaves the slot untouched.
  EXPECT_FALSE(RegisterSound(archive, 6, "S-POP.WAV"));
  EXPECT_FALSE(sampleBank.slots[6].prepared);
  // The extension is part of the name and has to be given.
  EXPECT_FALSE(RegisterSound(archive, 6, "s-pop"));
  EXPECT_TRUE(RegisterSound(archive, 6, "s-pop.wav"));
  EXPECT_TRUE(sampleBank.slots[6].prepared);
  EXPECT_EQ(sampleBank.slots[6].wave.durationMs, 100u);
  EXPECT_TRUE(RegisterSound(archive, 1, "s-blip.wav"));
  // 441 samples at 22,050 Hz last 20 ms. The later entry of the same name points at the pop and
  // would have given 100.
  EXPECT_EQ(sampleBank.slots[1].wave.durationMs, 20u);
  // This name was just found, so it is the slot number that is refused.
  EXPECT_FALSE(RegisterSound(archive, 32, "s-blip.wav"));
  EXPECT_FALSE(RegisterSound(SoundArchive(), 1, "s-blip.wav"));
}

TEST_F(ArchiveTest, RefusesMalformedArchives) {
  std::vector<uint8_t> wave = MakeWave(PcmSpec(1, 8, 22050, Silence(50)));
  uint32_t size = static_cast<uint32_t>(wave.size());
  std::vector<RawEntry> fortyOne(41, RawEntry{"a.wav", 0, 0});
  std::vector<RawEntry> forty(40, RawEntry{"a.wav", 0, 0});
  // One entry carries the whole wave and the others are empty, so the sizes add up to the block in
  // both lists and only the number of entries sets them apart.
  fortyOne[0].size = forty[0].size = size;
  std::vector<uint8_t> truncated = ArchiveBytes({{"a.wav", size, 0}}, wave, 1);
  truncated.pop_back();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool accepted;
  };
  // A name of 63 characters fills 64 bytes with its closing zero. In the wrapping case 0xFFFFFFFB
  // + 10 is 5 in 32 bits, which would look like a place inside the block.
  const Case cases[] = {
      {"40 entries", ArchiveBytes(forty, wave, 40), true},
      {"41 entries", ArchiveBytes(fortyOne, wave, 41), false},
      {"a name of 63 characters", ArchiveBytes({{std::string(63, 'n'), size, 0}}, wave, 1), true},
      {"a name of 64 characters", ArchiveBytes({{std::string(64, 'n'), size, 0}}, wave, 1), false},
      {"an entry outside the data block",
       ArchiveBytes({{"a.wav", size, 0}, {"b.wav", 10, size - 5}}, wave, 2), false},
      {"an offset that wraps", ArchiveBytes({{"a.wav", size, 0}, {"b.wav", 10, 0xFFFFFFFBu}}, wave, 2), false},
      {"a data block shorter than the entries", truncated, false},
      {"fewer entries than counted", ArchiveBytes({{"a.wav", size, 0}}, wave, 3), false},
      {"no count", {0, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.bytes), c.accepted) << c.what;
    EXPECT_EQ(problem, c.accepted ? FileProblemNone : FileProblemDamaged) << c.what;
    // A refusal leaves the archive empty, with no entries and no block.
    if (!c.accepted) {
      EXPECT_EQ(archive.count, 0u) << c.what;
      EXPECT_EQ(archive.data, nullptr) << c.what;
    }
  }
  EXPECT_FALSE(LoadSoundArchive(archive, (dir / "missing.dar").string().c_str(), &problem));
  EXPECT_EQ(problem, FileProblemMissing);
  EXPECT_EQ(archive.count, 0u);
  // An archive larger than any the game reads is refused unread, whatever
  // its header says (this one's: no entries).
  fs::path huge = dir / "huge.dar";
  WriteBytes(huge.string(), {0, 0, 0, 0});
  // Growing the file pads it with zeros, so the header stays readable and the size is one byte
  // over the limit.
  fs::resize_file(huge, SoundArchiveLargest + 1);
  EXPECT_FALSE(LoadSoundArchive(archive, huge.string().c_str(), &problem));
  EXPECT_EQ(problem, FileProblemTooLarge);
}

}  // namespace
