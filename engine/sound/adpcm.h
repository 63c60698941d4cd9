// Microsoft ADPCM (WAVE format tag 2): 4-bit codes in blocks, each block
// starting from a header per channel, decoded to signed 16-bit samples,
// little-endian, channels interleaved.
#pragma once

#include <cstdint>

constexpr uint32_t AdpcmMaxCoefficients = 1000;

struct AdpcmFormat {
  uint16_t channels = 0;
  uint16_t blockAlign = 0;       // bytes per block
  uint16_t samplesPerBlock = 0;  // frames of a full block
  uint16_t coefficientCount = 0;
  int16_t coefficients[AdpcmMaxCoefficients][2] = {};
};

// Frames of a full block of this format: 2 × (blockAlign − 7 × channels) ÷
// channels + 2, or 0 when a block cannot hold its headers.
uint32_t AdpcmBlockFrames(const AdpcmFormat& format);
// True when the format can be decoded safely: 1 to AdpcmMaxCoefficients
// coefficient pairs, a block that holds every channel's header, and a
// samples-per-block value equal to a full block's frame count.
bool AdpcmFormatValid(const AdpcmFormat& format);
// Frames that length bytes of coded data decode to; the last block may be
// short, and a fragment too short for its headers counts nothing.
uint32_t AdpcmFrames(const AdpcmFormat& format, uint32_t length);
// Decodes length bytes into out (2 × channels bytes a frame), writing at most
// capacity frames; the frames written. The format must be valid.
uint32_t DecodeAdpcm(const AdpcmFormat& format, const uint8_t* data, uint32_t length, uint8_t* out,
                     uint32_t capacity);
