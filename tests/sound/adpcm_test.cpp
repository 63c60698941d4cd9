// Microsoft ADPCM decoding, checked against sox as an independent encoder and
// decoder, plus the frame counts and the refusal of malformed formats.
#include "engine/sound/adpcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/memory.h"
#include "engine/sound/wave.h"
#include "tests/sound/wave_images.h"

namespace {
namespace fs = std::filesystem;

// A 16-bit PCM test signal of our own: two tones and a little noise, a
// different mix per channel so that swapped channels show.
std::vector<uint8_t> Signal(uint16_t channels, uint32_t rate, uint32_t frames) {
  std::vector<uint8_t> data;
  uint32_t noise = 12345;
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint32_t c = 0; c < channels; ++c) {
      noise = noise * 1103515245u + 12345u;
      double t = static_cast<double>(i) / rate;
      double v = 9000 * std::sin(2 * M_PI * (330 + 200 * c) * t) + 6000 * std::sin(2 * M_PI * 1250 * t) +
                 static_cast<int32_t>((noise >> 16) % 2000) - 1000;
      PutLE(data, static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
    }
  }
  return data;
}

class AdpcmSoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vemra_adpcm_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  bool Sox(const std::string& args) { return std::system(("sox " + args + " 2>/dev/null").c_str()) == 0; }
  std::string Path(const char* name) { return (dir / name).string(); }

  fs::path dir;
};

struct SoxCase {
  const char* name;
  uint16_t channels;
  uint32_t rate;
  uint32_t frames;
  uint32_t cutBytes;  // bytes cut off the end of the coded data: a short last block
};

class AdpcmAgainstSox : public AdpcmSoxTest, public ::testing::WithParamInterface<SoxCase> {};

TEST_P(AdpcmAgainstSox, DecodesSampleForSample) {
  const SoxCase& c = GetParam();
  WriteBytes(Path("source.wav"), MakeWave(PcmSpec(c.channels, 16, c.rate, Signal(c.channels, c.rate, c.frames))));
  ASSERT_TRUE(Sox(Path("source.wav") + " -e ms-adpcm " + Path("coded.wav")));
  std::vector<uint8_t> image = ReadBytes(Path("coded.wav"));
  if (c.cutBytes) {
    size_t lengthAt = FindChunk(image, "data");
    ASSERT_NE(lengthAt, 0u);
    uint32_t length = image[lengthAt] | (image[lengthAt + 1] << 8) | (image[lengthAt + 2] << 16);
    ASSERT_EQ(lengthAt + 4 + length, image.size());
    image.resize(image.size() - c.cutBytes);
    SetLE32(image, lengthAt, length - c.cutBytes);
    SetLE32(image, 4, static_cast<uint32_t>(image.size() - 8));
    WriteBytes(Path("coded.wav"), image);
  }
  ASSERT_TRUE(Sox(Path("coded.wav") + " -t raw -e signed -b 16 -L " + Path("reference.raw")));
  std::vector<uint8_t> reference = ReadBytes(Path("reference.raw"));
  ASSERT_FALSE(reference.empty());

  WaveSound slot;
  ASSERT_TRUE(DecodeWaveImage(image.data(), static_cast<uint32_t>(image.size()), slot));
  EXPECT_EQ(slot.formatTag, WaveFormatAdpcm);
  EXPECT_EQ(slot.channels, c.channels);
  EXPECT_EQ(slot.bitsPerSample, 16);
  EXPECT_EQ(slot.blockAlign, 2 * c.channels);
  EXPECT_EQ(slot.bytesPerSecond, c.rate * 2 * c.channels);
  ASSERT_EQ(slot.dataSize, reference.size());
  uint32_t frames = static_cast<uint32_t>(reference.size() / (2 * c.channels));
  EXPECT_EQ(slot.durationMs, frames * 1000 / c.rate);
  std::vector<uint8_t> decoded(slot.buffer, slot.buffer + slot.dataSize);
  FreeBlock(slot.buffer);
  for (size_t i = 0; i < reference.size(); i += 2) {
    ASSERT_EQ(decoded[i], reference[i]) << "sample byte " << i;
    ASSERT_EQ(decoded[i + 1], reference[i + 1]) << "sample byte " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, AdpcmAgainstSox,
                         ::testing::Values(SoxCase{"MonoFullBlocks", 1, 22050, 3000, 0},
                                           SoxCase{"StereoShortLastBlock", 2, 11025, 2500, 301},
                                           SoxCase{"MonoShortLastBlock", 1, 22050, 1100, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

AdpcmFormat Format(uint16_t channels, uint16_t blockAlign, uint16_t samplesPerBlock, uint16_t pairs = 7) {
  AdpcmFormat f;
  f.channels = channels;
  f.blockAlign = blockAlign;
  f.samplesPerBlock = samplesPerBlock;
  f.coefficientCount = pairs;
  return f;
}

TEST(AdpcmFrames, CountsFullBlocksAndTheShortLastOne) {
  struct Case {
    uint16_t channels, blockAlign, samplesPerBlock;
    uint32_t length, frames;
  };
  const Case cases[] = {
      {1, 256, 500, 512, 1000},     // two full blocks
      {1, 256, 500, 256 + 7, 502},   // a last block of headers only: its two samples
      {1, 256, 500, 256 + 6, 500},   // a fragment shorter than its header counts nothing
      {1, 256, 500, 256 + 57, 602},  // 50 bytes of codes: 100 more
      {2, 512, 500, 512 + 20, 508},  // stereo: 6 bytes of codes give 6 frames
      {2, 512, 500, 13, 0},
  };
  for (const Case& c : cases) {
    AdpcmFormat f = Format(c.channels, c.blockAlign, c.samplesPerBlock);
    EXPECT_EQ(AdpcmFrames(f, c.length), c.frames) << c.channels << " channels, " << c.length << " bytes";
  }
}

TEST(AdpcmFormatValid, RefusesWhatCannotBeDecodedSafely) {
  EXPECT_TRUE(AdpcmFormatValid(Format(1, 256, 500)));
  EXPECT_TRUE(AdpcmFormatValid(Format(2, 512, 500, 1000)));
  EXPECT_FALSE(AdpcmFormatValid(Format(1, 256, 501)));  // samples per block disagrees with the block size
  EXPECT_FALSE(AdpcmFormatValid(Format(1, 256, 1000)));
  EXPECT_FALSE(AdpcmFormatValid(Format(2, 13, 2)));     // a block too small for the headers
  EXPECT_FALSE(AdpcmFormatValid(Format(1, 256, 500, 0)));
  EXPECT_FALSE(AdpcmFormatValid(Format(1, 256, 500, 1001)));
  EXPECT_FALSE(AdpcmFormatValid(Format(0, 256, 500)));
}

// Hostile blocks whose arithmetic leaves 32 bits: the samples still saturate.
TEST(DecodeAdpcm, ExtremeBlocksSaturateInsteadOfWrapping) {
  int16_t s16 = -32768;
  // Both coefficients and both header samples at -32768: the prediction
  // (2 × 2^30) >> 8 is far above the range, so every code-0 sample is 32767.
  AdpcmFormat extreme = Format(1, 32, 52, 1);
  extreme.coefficients[0][0] = extreme.coefficients[0][1] = s16;
  std::vector<uint8_t> block = {0, 16, 0, 0x00, 0x80, 0x00, 0x80};
  block.resize(32, 0x00);
  std::vector<uint8_t> out(52 * 2);
  ASSERT_EQ(DecodeAdpcm(extreme, block.data(), 32, out.data(), 52), 52u);
  EXPECT_EQ(out[4] | (out[5] << 8), 0x7FFF) << "the first coded sample";

  // No prediction and code 7 throughout: the step grows without end and the
  // samples climb to the top of the range and stay there.
  AdpcmFormat growing = Format(1, 32, 52, 1);
  block = {0, 16, 0, 0, 0, 0, 0};
  block.resize(32, 0x77);
  ASSERT_EQ(DecodeAdpcm(growing, block.data(), 32, out.data(), 52), 52u);
  int32_t previous = 0;
  for (uint32_t i = 2; i < 52; ++i) {
    int32_t sample = static_cast<int16_t>(static_cast<uint16_t>(out[2 * i] | (out[2 * i + 1] << 8)));
    ASSERT_GE(sample, previous) << "frame " << i;
    previous = sample;
  }
  EXPECT_EQ(previous, 32767);
}

// A hand-made ADPCM image: mono, blocks of 32 bytes (52 frames), coefficient
// pairs as given, one block of data.
std::vector<uint8_t> AdpcmImage(uint16_t pairs, uint16_t samplesPerBlock, uint32_t declaredPairs) {
  WaveSpec s;
  s.formatTag = 2;
  s.channels = 1;
  s.sampleRate = 8000;
  s.bytesPerSecond = 4000;
  s.blockAlign = 32;
  s.bitsPerSample = 4;
  PutLE(s.formatExtra, 4 + 4 * pairs, 2);
  PutLE(s.formatExtra, samplesPerBlock, 2);
  PutLE(s.formatExtra, declaredPairs, 2);
  for (uint16_t i = 0; i < pairs; ++i) {
    PutLE(s.formatExtra, 256, 2);
    PutLE(s.formatExtra, 0, 2);
  }
  s.data.assign(32, 0x11);
  s.data[0] = 0;  // predictor
  s.data[1] = 16, s.data[2] = 0;  // delta
  return MakeWave(s);
}

TEST(AdpcmImage, RefusesBadFormatFieldsAndAcceptsAGoodOne) {
  struct Case {
    const char* what;
    uint16_t pairs, samplesPerBlock;
    uint32_t declaredPairs;
    bool accepted;
  };
  const Case cases[] = {
      {"a good image", 7, 52, 7, true},
      {"samples per block that the block size does not give", 7, 60, 7, false},
      {"more than 1000 coefficient pairs", 1001, 52, 1001, false},
      {"more pairs declared than the format chunk holds", 7, 52, 20, false},
      {"no coefficient pairs", 0, 52, 0, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = AdpcmImage(c.pairs, c.samplesPerBlock, c.declaredPairs);
    WaveSound slot;
    bool ok = DecodeWaveImage(image.data(), static_cast<uint32_t>(image.size()), slot);
    EXPECT_EQ(ok, c.accepted) << c.what;
    if (ok) {
      EXPECT_EQ(slot.dataSize, 52u * 2);
      FreeBlock(slot.buffer);
    } else {
      EXPECT_EQ(slot.buffer, nullptr) << c.what;
    }
  }
}
}  // namespace
