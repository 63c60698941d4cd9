#include "engine/sound/wave.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/sound/adpcm.h"

namespace {
constexpr uint32_t WaveHeaderSize = 36;  // RIFF header and the fixed format fields
constexpr uint32_t FirstChunk = 12;      // after "RIFF", its length and "WAVE"
constexpr uint32_t ChunkHeaderSize = 8;  // the id and the body's length

uint16_t ReadU16LE(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t ReadU32LE(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct WaveChunk {
  uint32_t offset = 0;  // of the body
  uint32_t length = 0;
};

// The one chunk walker: from the chunk at start, the first chunk named id
// whose header starts before startLimit and ends within headerEnd. False when
// there is none, or a chunk on the way runs past the image.
bool FindChunk(const uint8_t* image, uint32_t size, uint64_t start, uint64_t headerEnd, uint64_t startLimit,
               const char* id, WaveChunk& chunk) {
  for (uint64_t position = start; position < startLimit && position + ChunkHeaderSize <= headerEnd;) {
    uint32_t length = ReadU32LE(image + position + 4);
    if (position + ChunkHeaderSize + length > size) return false;
    if (std::memcmp(image + position, id, 4) == 0) {
      chunk.offset = static_cast<uint32_t>(position + ChunkHeaderSize);
      chunk.length = length;
      return true;
    }
    position += ChunkHeaderSize + static_cast<uint64_t>(length);
  }
  return false;
}

// The ADPCM fields of the format chunk, and the data chunk, searched for in
// the chunks up to the end of the RIFF.
bool ReadAdpcmLayout(const uint8_t* image, uint32_t size, AdpcmFormat& format, WaveChunk& data) {
  uint64_t end = 8 + static_cast<uint64_t>(ReadU32LE(image + 4));
  if (end > size) end = size;
  WaveChunk fmtChunk;
  if (!FindChunk(image, size, FirstChunk, end, UINT64_MAX, "fmt ", fmtChunk) ||
      !FindChunk(image, size, FirstChunk, end, UINT64_MAX, "data", data) || fmtChunk.length < 22) {
    return false;
  }
  const uint8_t* fmt = image + fmtChunk.offset;
  format.channels = ReadU16LE(fmt + 2);
  format.blockAlign = ReadU16LE(fmt + 12);
  format.samplesPerBlock = ReadU16LE(fmt + 18);
  uint16_t pairs = ReadU16LE(fmt + 20);
  if (pairs == 0 || pairs > AdpcmMaxCoefficients) return false;
  if (22 + 4 * static_cast<uint32_t>(pairs) > fmtChunk.length) return false;
  format.coefficientCount = pairs;
  for (uint32_t i = 0; i < pairs; ++i) {
    format.coefficients[i][0] = static_cast<int16_t>(ReadU16LE(fmt + 22 + 4 * i));
    format.coefficients[i][1] = static_cast<int16_t>(ReadU16LE(fmt + 24 + 4 * i));
  }
  return AdpcmFormatValid(format);
}

}  // namespace

bool ParseWave(const uint8_t* image, uint32_t size, WaveSound& wave) {
  if (!image || size < WaveHeaderSize) return false;
  uint32_t fmtLength = ReadU32LE(image + 16);
  wave.formatTag = ReadU16LE(image + 20);
  wave.channels = ReadU16LE(image + 22);
  wave.sampleRate = ReadU32LE(image + 24);
  wave.bytesPerSecond = ReadU32LE(image + 28);
  wave.blockAlign = ReadU16LE(image + 32);
  wave.bitsPerSample = ReadU16LE(image + 34);
  if (wave.formatTag != WaveFormatPcm && wave.formatTag != WaveFormatAdpcm) return false;
  if (fmtLength < 16) return false;
  // The format chunk is taken to be the first; the search starts after it.
  WaveChunk data;
  if (!FindChunk(image, size, 20 + static_cast<uint64_t>(fmtLength), size, WaveDataSearchLimit, "data", data)) {
    return false;
  }
  wave.dataSize = data.length;
  wave.dataOffset = data.offset;
  return true;
}

bool DecodeWaveImage(const uint8_t* image, uint32_t size, WaveSound& wave) {
  if (!ParseWave(image, size, wave)) return false;
  // Formats whose playing time or conversion cannot be worked out are refused.
  if (wave.channels == 0) return false;
  if (wave.sampleRate < WaveMinSampleRate || wave.sampleRate > WaveMaxSampleRate) return false;
  AdpcmFormat adpcm;
  WaveChunk adpcmData;
  uint64_t playable = wave.dataSize;
  uint64_t frames = 0;
  if (wave.formatTag == WaveFormatPcm) {
    uint16_t bits = wave.bitsPerSample;
    if (bits == 0 || bits % 8 != 0 || bits > 32) return false;
    frames = playable / (static_cast<uint64_t>(wave.channels) * (bits / 8));
  } else {
    if (!ReadAdpcmLayout(image, size, adpcm, adpcmData)) return false;
    if (adpcm.channels != wave.channels) return false;
    frames = AdpcmFrames(adpcm, adpcmData.length);
    playable = frames * wave.channels * 2;
  }
  if (playable == 0 || playable > 0xFFFFFFFFu) return false;
  // Checked before anything is allocated: the length in frames is what the
  // output's conversion makes of it.
  if (frames * 1000 > static_cast<uint64_t>(WaveMaxPlayingMs) * wave.sampleRate) return false;
  uint8_t* buffer = static_cast<uint8_t*>(AllocBlock(static_cast<uint32_t>(playable), BlockKept));
  if (!buffer) return false;
  if (wave.formatTag == WaveFormatPcm) {
    CopyBytes(buffer, image + wave.dataOffset, wave.dataSize);
  } else {
    DecodeAdpcm(adpcm, image + adpcmData.offset, adpcmData.length, buffer, static_cast<uint32_t>(frames));
    // As the decoder gives it: 16-bit frames of every channel. Counting one
    // channel only would make a stereo sound's playing time twice its length.
    wave.blockAlign = static_cast<uint16_t>(2 * wave.channels);
    wave.bytesPerSecond = wave.sampleRate * wave.blockAlign;
    wave.bitsPerSample = 16;
  }
  wave.buffer = buffer;
  wave.dataSize = static_cast<uint32_t>(playable);
  uint64_t durationMs = 0;
  if (wave.bytesPerSecond != 0) {
    durationMs = static_cast<uint64_t>(wave.dataSize) * 1000 / wave.bytesPerSecond;
  } else {
    durationMs = static_cast<uint64_t>(wave.dataSize) * 1000 / (wave.bitsPerSample / 8) / wave.sampleRate;
  }
  // The header's bytes per second is believed only up to the longest sound:
  // a claim of 1 would make waiting for the sound take days.
  wave.durationMs = static_cast<uint32_t>(std::min<uint64_t>(durationMs, WaveMaxPlayingMs));
  return true;
}
