// The sound archive, WAVE parsing and the sample slots.
#include "engine/sound/archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/memory.h"
#include "engine/storage/streams.h"
#include "tests/sound/sound_fixture.h"
#include "tests/sound/wave_images.h"

namespace {
namespace fs = std::filesystem;

std::vector<uint8_t> Silence(uint32_t bytes) { return std::vector<uint8_t>(bytes, 128); }

TEST(ParseWave, WalksTheChunksToData) {
  struct Case {
    const char* what;
    WaveSpec spec;
    uint32_t dataOffset;
  };
  WaveSpec plain = PcmSpec(1, 8, 22050, Silence(100));
  WaveSpec withFact = plain;
  withFact.chunksBefore = {{"fact", {0x64, 0, 0, 0}}};
  WaveSpec withList = plain;
  withList.chunksBefore = {{"LIST", std::vector<uint8_t>(33, 'x')}, {"fact", {1, 2, 3, 4}}};
  WaveSpec extraSize = plain;
  extraSize.formatExtra = {0, 0};  // an 18-byte format chunk: the walk starts at byte 38
  const Case cases[] = {
      {"canonical", plain, 44},
      {"fact chunk", withFact, 44 + 12},
      {"odd-length LIST then fact, no padding byte", withList, 44 + 41 + 12},
      {"18-byte format chunk", extraSize, 46},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = MakeWave(c.spec);
    SoundSlot slot;
    ASSERT_TRUE(ParseWave(image.data(), static_cast<uint32_t>(image.size()), slot)) << c.what;
    EXPECT_EQ(slot.dataOffset, c.dataOffset) << c.what;
    EXPECT_EQ(slot.dataSize, 100u) << c.what;
    EXPECT_EQ(slot.formatTag, 1);
    EXPECT_EQ(slot.sampleRate, 22050u);
  }
}

TEST(ParseWave, RefusesMalformedImages) {
  WaveSpec farData = PcmSpec(1, 8, 22050, Silence(10));
  farData.chunksBefore = {{"LIST", std::vector<uint8_t>(4100, 0)}};  // "data" starts past 4096
  WaveSpec nearLimit = PcmSpec(1, 8, 22050, Silence(10));
  nearLimit.chunksBefore = {{"LIST", std::vector<uint8_t>(4040, 0)}};  // "data" at 4092: still found
  WaveSpec badTag = PcmSpec(1, 8, 22050, Silence(10));
  badTag.formatTag = 3;
  std::vector<uint8_t> good = MakeWave(PcmSpec(1, 8, 22050, Silence(10)));

  std::vector<uint8_t> dataPastEnd = good;
  dataPastEnd.resize(dataPastEnd.size() - 1);  // the data chunk promises one byte more
  std::vector<uint8_t> hugeChunk = MakeWave(farData);
  SetLE32(hugeChunk, FindChunk(hugeChunk, "LIST"), 0xFFFFFFF0u);  // a length that wraps a 32-bit position
  std::vector<uint8_t> formatPastEnd = good;
  SetLE32(formatPastEnd, 16, 5000);
  std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 30);

  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    bool accepted;
  };
  const Case cases[] = {
      {"data past byte 4096", MakeWave(farData), false},
      {"data at byte 4092", MakeWave(nearLimit), true},
      {"format tag 3", MakeWave(badTag), false},
      {"data chunk past the image", dataPastEnd, false},
      {"chunk length that wraps", hugeChunk, false},
      {"format chunk past the image", formatPastEnd, false},
      {"image shorter than the header", shortHeader, false},
  };
  for (const Case& c : cases) {
    SoundSlot slot;
    EXPECT_EQ(ParseWave(c.image.data(), static_cast<uint32_t>(c.image.size()), slot), c.accepted) << c.what;
  }
}

TEST(DecodeWaveImage, WorksOutThePlayingTime) {
  struct Case {
    const char* what;
    WaveSpec spec;
    uint32_t durationMs;
  };
  WaveSpec noRate = PcmSpec(2, 16, 11025, std::vector<uint8_t>(11025, 0));
  noRate.bytesPerSecond = 0;  // then from bits and rate: 11025 × 1000 ÷ 2 ÷ 11025
  const Case cases[] = {
      {"8-bit mono, 22,050 bytes", PcmSpec(1, 8, 22050, Silence(22050)), 1000},
      {"16-bit stereo, a quarter second", PcmSpec(2, 16, 44100, std::vector<uint8_t>(44100, 0)), 250},
      {"rounded down", PcmSpec(1, 8, 22050, Silence(22049)), 999},
      {"no bytes per second", noRate, 500},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = MakeWave(c.spec);
    SoundSlot slot;
    ASSERT_TRUE(DecodeWaveImage(image.data(), static_cast<uint32_t>(image.size()), slot)) << c.what;
    EXPECT_EQ(slot.durationMs, c.durationMs) << c.what;
    EXPECT_EQ(slot.dataSize, c.spec.data.size());
    EXPECT_TRUE(std::equal(c.spec.data.begin(), c.spec.data.end(), slot.buffer)) << c.what;
    FreeBlock(slot.buffer);
  }
}

TEST(DecodeWaveImage, RefusesFormatsWithoutAPlayingTime) {
  WaveSpec noChannels = PcmSpec(1, 8, 22050, Silence(10));
  noChannels.channels = 0;
  WaveSpec fourBits = PcmSpec(1, 8, 22050, Silence(10));
  fourBits.bitsPerSample = 4;
  fourBits.bytesPerSecond = 0;
  WaveSpec noRate = PcmSpec(1, 8, 22050, Silence(10));
  noRate.sampleRate = 0;
  for (const WaveSpec& spec : {noChannels, fourBits, noRate, PcmSpec(1, 8, 22050, {})}) {
    std::vector<uint8_t> image = MakeWave(spec);
    SoundSlot slot;
    EXPECT_FALSE(DecodeWaveImage(image.data(), static_cast<uint32_t>(image.size()), slot));
    EXPECT_EQ(slot.buffer, nullptr);
  }
}

// Archive bytes written field by field, so that broken ones can be made.
struct RawEntry {
  std::string name;
  uint32_t size, offset;
};

std::vector<uint8_t> ArchiveBytes(const std::vector<RawEntry>& entries, const std::vector<uint8_t>& block,
                                  uint32_t count) {
  std::vector<uint8_t> out;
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

class ArchiveTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    ClearDataRoot();
    dir = fs::temp_directory_path() /
          ("vemra_archive_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (archive.data) FreeBlock(archive.data);
    fs::remove_all(dir);
    SoundFixture::TearDown();
  }
  bool Load(const std::vector<uint8_t>& bytes) {
    std::string path = (dir / "sound.dar").string();
    WriteBytes(path, bytes);
    return LoadSoundArchive(archive, path.c_str());
  }

  fs::path dir;
  SoundArchive archive;
};

TEST_F(ArchiveTest, ReadsEntriesAndRegistersByExactName) {
  std::vector<uint8_t> pop = MakeWave(PcmSpec(1, 8, 22050, Silence(2205)));
  std::vector<uint8_t> blip = MakeWave(PcmSpec(1, 8, 22050, Silence(441)));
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

  Open();
  EXPECT_FALSE(RegisterSound(archive, 6, "S-POP.WAV"));
  EXPECT_FALSE(sampleBank.slots[6].prepared);
  EXPECT_FALSE(RegisterSound(archive, 6, "s-pop"));
  EXPECT_TRUE(RegisterSound(archive, 6, "s-pop.wav"));
  EXPECT_TRUE(sampleBank.slots[6].prepared);
  EXPECT_EQ(sampleBank.slots[6].durationMs, 100u);
  EXPECT_TRUE(RegisterSound(archive, 1, "s-blip.wav"));
  EXPECT_EQ(sampleBank.slots[1].durationMs, 20u);
  EXPECT_FALSE(RegisterSound(archive, 32, "s-blip.wav"));
  EXPECT_FALSE(RegisterSound(SoundArchive(), 1, "s-blip.wav"));
}

TEST_F(ArchiveTest, RefusesMalformedArchives) {
  std::vector<uint8_t> wave = MakeWave(PcmSpec(1, 8, 22050, Silence(50)));
  uint32_t size = static_cast<uint32_t>(wave.size());
  std::vector<RawEntry> fortyOne(41, RawEntry{"a.wav", 0, 0});
  std::vector<RawEntry> forty(40, RawEntry{"a.wav", 0, 0});
  fortyOne[0].size = forty[0].size = size;
  std::vector<uint8_t> truncated = ArchiveBytes({{"a.wav", size, 0}}, wave, 1);
  truncated.pop_back();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool accepted;
  };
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
    if (!c.accepted) {
      EXPECT_EQ(archive.count, 0u) << c.what;
      EXPECT_EQ(archive.data, nullptr) << c.what;
    }
  }
  EXPECT_FALSE(LoadSoundArchive(archive, (dir / "missing.dar").string().c_str()));
  EXPECT_EQ(archive.count, 0u);
}

TEST_F(ArchiveTest, LoadingWhileTheOutputIsClosedLeavesTheSlotEmpty) {
  std::vector<uint8_t> wave = MakeWave(PcmSpec(1, 8, 22050, Silence(100)));
  uint8_t* image = static_cast<uint8_t*>(AllocBlock(static_cast<uint32_t>(wave.size()), 0));
  std::copy(wave.begin(), wave.end(), image);
  uint32_t blocks = blockTable.count;
  EXPECT_TRUE(LoadSample(4, image, static_cast<uint32_t>(wave.size()), true));
  EXPECT_FALSE(sampleBank.slots[4].prepared);
  EXPECT_EQ(sampleBank.slots[4].buffer, nullptr);
  EXPECT_EQ(blockTable.count, blocks - 1);  // the image was released
}

TEST_F(ArchiveTest, LoadSampleReleasesTheImageWhateverTheOutcome) {
  Open();
  std::vector<uint8_t> good = MakeWave(PcmSpec(1, 8, 22050, Silence(100)));
  std::vector<uint8_t> bad = good;
  bad[20] = 7;  // format tag 7
  for (auto [image, slot, ok] : {std::tuple{good, 3u, true}, std::tuple{bad, 3u, false},
                                 std::tuple{good, 40u, false}}) {
    uint8_t* block = static_cast<uint8_t*>(AllocBlock(static_cast<uint32_t>(image.size()), 0));
    std::copy(image.begin(), image.end(), block);
    uint32_t before = blockTable.count;
    EXPECT_EQ(LoadSample(slot, block, static_cast<uint32_t>(image.size()), true), ok);
    // A successful load keeps one block: the slot's prepared samples.
    EXPECT_EQ(blockTable.count, before - 1 + (ok ? 1 : 0));
  }
  // The failed reload emptied slot 3.
  EXPECT_FALSE(sampleBank.slots[3].prepared);
}
}  // namespace
