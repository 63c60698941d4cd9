// WAVE images, PCM and Microsoft ADPCM, loaded into a slot of the game's
// sound output from an engine block of exactly the image's size (so a read
// past the image is reported): a sound that loads has a rate in range, a
// bounded playing time and samples within the image or its ADPCM expansion,
// and no image makes the output hold more than the longest sound.
#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/sound/wave.h"
#include "fuzz/fuzz_sound.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  FuzzPlatform platform;
  const uint32_t blocksBefore = blockTable.count;
  const uint32_t length = static_cast<uint32_t>(size);
  // Two 4-bit codes a byte, and two samples more from each block's header.
  const uint64_t largestDecoded = 4 * uint64_t(length) + 4;
  {
    FuzzSound sound;
    auto* image = static_cast<uint8_t*>(AllocBlock(length, 0));
    std::memcpy(image, data, size);
    platform.files.largestAllocation = 0;
    const bool loaded = LoadSample(5, image, length, true);
    const WaveSound& wave = sampleBank.slots[5].wave;
    const WaveBuffer& header = soundState.headers[5];
    FUZZ_CHECK(loaded == sampleBank.slots[5].prepared);
    FUZZ_CHECK(wave.buffer == nullptr);  // the output side has the samples, or they are gone
    if (loaded) {
      FUZZ_CHECK(wave.sampleRate >= WaveMinSampleRate && wave.sampleRate <= WaveMaxSampleRate);
      FUZZ_CHECK(wave.durationMs <= WaveMaxPlayingMs);
      FUZZ_CHECK(wave.channels > 0 && wave.dataSize > 0);
      if (wave.formatTag == WaveFormatPcm) {
        FUZZ_CHECK(uint64_t(wave.dataOffset) + wave.dataSize <= length);
        // In the output's own layout the samples are handed over as they are.
        if (wave.channels == 1 && wave.bitsPerSample == 8 && wave.sampleRate == 22050)
          FUZZ_CHECK(std::memcmp(header.data, data + wave.dataOffset, wave.dataSize) == 0);
      } else {
        FUZZ_CHECK(wave.formatTag == WaveFormatAdpcm);
        FUZZ_CHECK(wave.bitsPerSample == 16 && wave.blockAlign == 2 * wave.channels);
        FUZZ_CHECK(wave.dataSize % wave.blockAlign == 0 && wave.dataSize <= largestDecoded);
      }
      FUZZ_CHECK(header.data != nullptr && BlockSize(header.data) == header.length);
      FUZZ_CHECK(header.length <= FuzzSound::LargestConverted || header.length == wave.dataSize);
      FUZZ_CHECK(PlaySample(5, 100));
    }
    FUZZ_CHECK(platform.files.largestAllocation <= std::max<uint64_t>(FuzzSound::LargestConverted, largestDecoded) + 8);
  }
  FUZZ_CHECK(blockTable.count == blocksBefore);
  return 0;
}
