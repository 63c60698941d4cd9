// WAVE images as data: the chunk walk to the samples, the refusals, and the
// playing time of the decoded sound.
#include "engine/sound/wave.h"

#include <gtest/gtest.h>

#include "engine/core/memory.h"
#include "tests/sound/wave_images.h"

namespace {

// Feeds built images to the WAVE reader in two stages. ParseWave walks the chunks and notes the
// format and where the samples lie. DecodeWaveImage also works out the playing time and hands back
// the samples in a block that the caller frees. Each case gets a fresh WaveSound, so no result can
// come from the case before.
TEST(ParseWave, WalksTheChunksToData) {
  struct Case {
    const char* what;
    WaveSpec spec;
    uint32_t dataOffset;
  };
  // Its samples start at 44: 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk
  // header.
  WaveSpec plain = PcmSpec(1, 8, 22050, Silence(100));
  WaveSpec withFact = plain;
  withFact.chunksBefore = {{"fact", {0x64, 0, 0, 0}}};
  WaveSpec withList = plain;
  // The 33-byte LIST starts at 36 and ends at 77, an odd position where "fact" follows at once. A
  // walk that rounded up to even would miss it; the samples start at 97.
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
    WaveSound slot;
    ASSERT_TRUE(ParseWave(image.data(), static_cast<uint32_t>(image.size()), slot)) << c.what;
    EXPECT_EQ(slot.dataOffset, c.dataOffset) << c.what;
    EXPECT_EQ(slot.dataSize, 100u) << c.what;
    EXPECT_EQ(slot.formatTag, 1);
    EXPECT_EQ(slot.sampleRate, 22050u);
  }
}

// Most cases spoil one thing in a small valid image. The one with data at byte 4092 is accepted,
// to show which side of the limit still works.
TEST(ParseWave, RefusesMalformedImages) {
  WaveSpec farData = PcmSpec(1, 8, 22050, Silence(10));
  // The LIST chunk starts at 36, so the data chunk's header comes at 36 + 8 + 4100 = 4144.
  farData.chunksBefore = {{"LIST", std::vector<uint8_t>(4100, 0)}};  // "data" starts past 4096
  WaveSpec nearLimit = PcmSpec(1, 8, 22050, Silence(10));
  // Here the data chunk's header is at 36 + 8 + 4040 = 4084 and its samples start at 4092.
  nearLimit.chunksBefore = {{"LIST", std::vector<uint8_t>(4040, 0)}};  // "data" at 4092: still found
  WaveSpec badTag = PcmSpec(1, 8, 22050, Silence(10));
  badTag.formatTag = 3;
  std::vector<uint8_t> good = MakeWave(PcmSpec(1, 8, 22050, Silence(10)));

  std::vector<uint8_t> dataPastEnd = good;
  dataPastEnd.resize(dataPastEnd.size() - 1);  // the data chunk promises one byte more
  std::vector<uint8_t> hugeChunk = MakeWave(farData);
  // The LIST body starts at 44, and 44 + 0xFFFFFFF0 is 28 in 32 bits: a wrapped position would
  // send the walk backwards into the format chunk.
  SetLE32(hugeChunk, FindChunk(hugeChunk, "LIST"), 0xFFFFFFF0u);  // a length that wraps a 32-bit position
  std::vector<uint8_t> formatPastEnd = good;
  // Byte 16 is the length field of the format chunk; the whole image has only 54 bytes.
  SetLE32(formatPastEnd, 16, 5000);
  // Cuts the image inside the format chunk's fields, which take bytes 20 to 35.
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
    WaveSound slot;
    EXPECT_EQ(ParseWave(c.image.data(), static_cast<uint32_t>(c.image.size()), slot), c.accepted) << c.what;
  }
}

// The time is the data size × 1000 ÷ bytes per second, rounded down: 22,049 bytes at 22,050 a
// second give 999 ms, not 1000.
TEST(DecodeWaveImage, WorksOutThePlayingTime) {
  struct Case {
    const char* what;
    WaveSpec spec;
    uint32_t durationMs;
  };
  WaveSpec noRate = PcmSpec(2, 16, 11025, std::vector<uint8_t>(11025, 0));
  // The channel count plays no part in this fallback: the sound is stereo, and dividing by 2
  // channels as well would give 250 instead of the expected 500.
  noRate.bytesPerSecond = 0;  // then from bits and rate: 11025 × 1000 ÷ 2 ÷ 11025
  WaveSpec slowClaim = PcmSpec(1, 8, 22050, Silence(22050));
  // The claim comes to 22,050,000 ms. It is cut to the limit and the sound is still accepted.
  slowClaim.bytesPerSecond = 1;  // a second of samples claimed to last 6 hours
  const Case cases[] = {
      {"8-bit mono, 22,050 bytes", PcmSpec(1, 8, 22050, Silence(22050)), 1000},
      {"16-bit stereo, a quarter second", PcmSpec(2, 16, 44100, std::vector<uint8_t>(44100, 0)), 250},
      {"rounded down", PcmSpec(1, 8, 22050, Silence(22049)), 999},
      {"no bytes per second", noRate, 500},
      {"a claim longer than the longest sound", slowClaim, WaveMaxPlayingMs},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = MakeWave(c.spec);
    WaveSound slot;
    ASSERT_TRUE(DecodeWaveImage(image.data(), static_cast<uint32_t>(image.size()), slot)) << c.what;
    EXPECT_EQ(slot.durationMs, c.durationMs) << c.what;
    EXPECT_EQ(slot.dataSize, c.spec.data.size());
    EXPECT_TRUE(std::equal(c.spec.data.begin(), c.spec.data.end(), slot.buffer)) << c.what;
    // The decoded samples are the caller's to free; without this each case would leave a block
    // behind.
    FreeBlock(slot.buffer);
  }
}

// Covers sounds that have no channels, no rate, no samples, or samples smaller than a byte.
TEST(DecodeWaveImage, RefusesFormatsWithoutAPlayingTime) {
  WaveSpec noChannels = PcmSpec(1, 8, 22050, Silence(10));
  noChannels.channels = 0;
  WaveSpec fourBits = PcmSpec(1, 8, 22050, Silence(10));
  fourBits.bitsPerSample = 4;
  // With no bytes per second the time has to come from the sample size, and 4 bits make no whole
  // byte to divide by.
  fourBits.bytesPerSecond = 0;
  WaveSpec noRate = PcmSpec(1, 8, 22050, Silence(10));
  // The bytes per second stay at 22,050, so a time could still be worked out; the missing rate
  // alone has to be enough for a refusal.
  noRate.sampleRate = 0;
  for (const WaveSpec& spec : {noChannels, fourBits, noRate, PcmSpec(1, 8, 22050, {})}) {
    std::vector<uint8_t> image = MakeWave(spec);
    WaveSound slot;
    EXPECT_FALSE(DecodeWaveImage(image.data(), static_cast<uint32_t>(image.size()), slot));
    // After a refusal there is no block for the caller to free.
    EXPECT_EQ(slot.buffer, nullptr);
  }
}

}  // namespace
