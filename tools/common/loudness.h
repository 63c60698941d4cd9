// Loudness of a mono sound as a listener hears it: the K-weighted mean
// square over 400 ms windows (the momentary loudness of broadcast metering),
// in dB relative to a full-scale square wave's mean square ("LUFS"), measured
// by libebur128. A sound shorter than a window counts as padded with
// silence, so a click is as quiet as its energy and not as loud as its peak.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether this build measures loudness: the tools link libebur128 where it
// was found when they were built (the test build requires it).
bool LoudnessMeterBuilt();

// The loudest 400 ms of samples (full scale is -1..1) at sampleRate, as the
// window slides sample by sample over the sound with silence either side.
// -inf dB for silence; NaN where nothing can be measured: a build without
// the meter, or a sample rate it does not take (below 16 Hz; every rate the
// engine plays is taken).
double MaxMomentaryLoudness(const std::vector<double>& samples, double sampleRate);

// The samples of a decoded WAVE image (8- or 16-bit PCM, mono or the first
// channel of several, Microsoft ADPCM decoded first) as -1..1; false with a
// reason when the image does not decode.
bool WaveSamples(const uint8_t* image, uint32_t size, std::vector<double>& samples, double& sampleRate,
                 std::string& error);
