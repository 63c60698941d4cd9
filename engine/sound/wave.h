// WAVE images as plain data: the format fields, where the samples lie, and the
// samples made playable (PCM as it is, Microsoft ADPCM decoded to 16-bit)
// with their playing time. Nothing here knows the sound output or the slots.
#pragma once

#include <cstdint>

// The "data" chunk must start within the image's first bytes.
constexpr uint32_t WaveDataSearchLimit = 4096;

// Sounds are short effects. Converted to the output's rate a sound grows by
// the ratio of the two rates, so a rate far below any real recording (1 Hz)
// would make a small file cost hundreds of megabytes; rates outside this
// range, and sounds longer than WaveMaxPlayingMs, are refused.
constexpr uint32_t WaveMinSampleRate = 4000;
constexpr uint32_t WaveMaxSampleRate = 96000;
constexpr uint32_t WaveMaxPlayingMs = 60000;

enum : uint16_t {
  WaveFormatPcm = 1,
  WaveFormatAdpcm = 2,
};

struct WaveSound {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t bitsPerSample = 0;
  uint32_t dataSize = 0;    // bytes of playable samples in the buffer
  uint32_t dataOffset = 0;  // where the data chunk's samples start in the image
  uint32_t durationMs = 0;
  uint8_t* buffer = nullptr;  // the playable samples, a memory block, once decoded
};

// Reads the image's format and finds its "data" chunk: the fixed header
// fields and dataSize, dataOffset into wave. False for a format other than
// PCM or Microsoft ADPCM, no "data" chunk starting within WaveDataSearchLimit
// bytes, or
// chunks that run past the image.
bool ParseWave(const uint8_t* image, uint32_t size, WaveSound& wave);
// ParseWave, then the playable samples into a new wave.buffer (PCM copied,
// ADPCM decoded to 16-bit with the format updated to match) and the playing
// time, at most WaveMaxPlayingMs whatever the header claims. False, with no buffer, when the image is refused (a rate outside
// WaveMinSampleRate to WaveMaxSampleRate, samples for more than
// WaveMaxPlayingMs) or the buffer cannot be allocated.
bool DecodeWaveImage(const uint8_t* image, uint32_t size, WaveSound& wave);
