// Turning PCM samples of one format into another: rate, bits per sample and
// channel count. Samples are whole frames; a trailing part frame is dropped.
#pragma once

#include <cstdint>

#include "engine/core/platform_seam.h"

// True for the PCM layouts the conversion reads and writes: 1 to 8 channels,
// 8, 16, 24 or 32 bits, a rate from WaveMinSampleRate to WaveMaxSampleRate
// (wave.h), so a conversion changes the rate at most 24-fold.
bool ConvertibleFormat(uint16_t channels, uint16_t bitsPerSample, uint32_t samplesPerSecond);
bool SameSampleLayout(const WaveFormat& a, const WaveFormat& b);
// Bytes that length bytes of from become in to; 0 when either format is not
// convertible or the result would not fit in 32 bits.
uint32_t ConvertedLength(const WaveFormat& from, uint32_t length, const WaveFormat& to);
// Converts length bytes of from into out, which holds ConvertedLength bytes.
// Channels: a mono source is copied to every channel, a mono target takes the
// mean of all channels, otherwise channel c takes source channel c (or the
// last one). Rate: linear interpolation between neighbouring frames.
void ConvertSamples(const WaveFormat& from, const uint8_t* data, uint32_t length, const WaveFormat& to,
                    uint8_t* out);
