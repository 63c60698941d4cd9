#include "tools/common/loudness.h"

#include <cmath>
#include <limits>

#include "engine/core/memory.h"
#include "engine/sound/wave.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// One second-order section, direct form I.
struct Section {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// The K-weighting's two stages, made for any rate from their analogue
// prototypes (the published 48 kHz coefficients are these at 48 kHz): a high
// shelf of about +4 dB above 1.7 kHz, the head's effect, then a high-pass at
// 38 Hz.
Section HighShelf(double rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(Pi * f0 / rate), vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Section HighPass(double rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  double k = std::tan(Pi * f0 / rate);
  double a0 = 1.0 + k / q + k * k;
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

}  // namespace

double MaxMomentaryLoudness(const std::vector<double>& samples, double sampleRate) {
  Section shelf = HighShelf(sampleRate), highPass = HighPass(sampleRate);
  const size_t window = size_t(std::lround(0.4 * sampleRate));
  // The sound with a window of silence after it: the filters ring on, and the
  // last windows hold the sound's end and then silence. The silence before it
  // adds nothing a window starting at the first sample does not hold.
  std::vector<double> squares(samples.size() + window);
  for (size_t i = 0; i < squares.size(); ++i) {
    double y = highPass.Run(shelf.Run(i < samples.size() ? samples[i] : 0.0));
    squares[i] = y * y;
  }
  // Windows ending at every sample; the sum is kept in long double and
  // restarted now and then so that rounding does not build up.
  long double sum = 0, best = 0;
  for (size_t i = 0; i < squares.size(); ++i) {
    sum += squares[i];
    if (i >= window) sum -= squares[i - window];
    if (i % 65536 == 65535) {
      sum = 0;
      for (size_t j = i + 1 > window ? i + 1 - window : 0; j <= i; ++j) sum += squares[j];
    }
    if (sum > best) best = sum;
  }
  if (best <= 0) return -std::numeric_limits<double>::infinity();
  return -0.691 + 10.0 * std::log10(double(best) / double(window));
}

bool WaveSamples(const uint8_t* image, uint32_t size, std::vector<double>& samples, double& sampleRate,
                 std::string& error) {
  WaveSound wave;
  if (!DecodeWaveImage(image, size, wave)) {
    error = "not a WAVE image the engine can load";
    return false;
  }
  samples.clear();
  bool ok = true;
  sampleRate = wave.sampleRate;
  uint32_t channels = wave.channels ? wave.channels : 1;
  if (wave.bitsPerSample == 8) {
    for (uint32_t i = 0; i < wave.dataSize; i += channels) samples.push_back((int(wave.buffer[i]) - 128) / 128.0);
  } else if (wave.bitsPerSample == 16) {
    for (uint32_t i = 0; i + 1 < wave.dataSize; i += 2 * channels)
      samples.push_back(int16_t(wave.buffer[i] | wave.buffer[i + 1] << 8) / 32768.0);
  } else {
    error = "samples of " + std::to_string(wave.bitsPerSample) + " bits are neither 8 nor 16";
    ok = false;
  }
  FreeBlock(wave.buffer);
  return ok;
}
