// Sample conversion between PCM layouts: the converted length is the frame
// count scaled by the two rates, the conversion writes exactly that many
// bytes and reads only whole source frames (both buffers are engine blocks
// of their exact size), and a conversion to the same layout keeps the
// samples (to their top 16 bits).
#include <cstring>

#include "engine/core/memory.h"
#include "engine/sound/convert.h"
#include "fuzz/fuzz_support.h"

namespace {

// Channels (1 byte), bits per sample (1 byte), rate (4 bytes, big-endian).
WaveFormat FormatAt(const uint8_t* p) {
  WaveFormat f;
  f.channels = p[0];
  f.bitsPerSample = p[1];
  f.samplesPerSecond = ReadBE32(p + 2);
  f.blockAlign = static_cast<uint16_t>(f.channels * (f.bitsPerSample / 8));
  f.bytesPerSecond = f.blockAlign * f.samplesPerSecond;
  return f;
}

}  // namespace

// The input: the source format, the target format, then the samples.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12 || size > 65536) return 0;
  FuzzPlatform platform;
  const WaveFormat from = FormatAt(data), to = FormatAt(data + 6);
  const uint32_t length = static_cast<uint32_t>(size - 12);
  const uint32_t converted = ConvertedLength(from, length, to);
  const bool convertible = ConvertibleFormat(from.channels, from.bitsPerSample, from.samplesPerSecond) &&
                           ConvertibleFormat(to.channels, to.bitsPerSample, to.samplesPerSecond);
  if (!convertible) {
    FUZZ_CHECK(converted == 0);
    return 0;
  }
  const uint64_t framesIn = length / from.blockAlign;
  const uint64_t framesOut = framesIn * to.samplesPerSecond / from.samplesPerSecond;
  FUZZ_CHECK(converted == framesOut * to.blockAlign);
  FUZZ_CHECK(framesOut <= framesIn * 24 + 1);
  if (converted == 0) return 0;
  const uint32_t blocksBefore = blockTable.count;
  // Only whole frames are the source's: the block stops after the last one.
  const uint32_t whole = static_cast<uint32_t>(framesIn * from.blockAlign);
  auto* in = static_cast<uint8_t*>(AllocBlock(whole, 0));
  auto* out = static_cast<uint8_t*>(AllocBlock(converted, 0));
  FUZZ_CHECK(in && out);
  std::memcpy(in, data + 12, whole);
  ConvertSamples(from, in, whole, to, out);
  if (SameSampleLayout(from, to)) {
    // Samples pass through 16 bits: 24- and 32-bit ones lose their low bytes.
    const uint32_t bytes = from.bitsPerSample / 8;
    for (uint32_t i = 0; i < whole; ++i) {
      const bool low = bytes > 2 && i % bytes < bytes - 2;
      FUZZ_CHECK(out[i] == (low ? 0 : in[i]));
    }
  }
  FreeBlock(in);
  FreeBlock(out);
  FUZZ_CHECK(blockTable.count == blocksBefore);
  return 0;
}
