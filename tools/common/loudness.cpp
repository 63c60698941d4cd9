#include "tools/common/loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/memory.h"
#include "engine/sound/wave.h"

#if VEMRA_WITH_EBUR128
#include <ebur128.h>

namespace {

// One meter from the start of a sound: frames go in in order, and the
// momentary loudness is that of the last 400 ms, with silence before the
// first frame.
class Meter {
 public:
  explicit Meter(unsigned long rate) : state(ebur128_init(1, rate, EBUR128_MODE_M)) {}
  ~Meter() { ebur128_destroy(&state); }
  Meter(const Meter&) = delete;
  Meter& operator=(const Meter&) = delete;
  bool Ready() const { return state != nullptr; }
  void Add(const double* frames, size_t count) { ebur128_add_frames_double(state, frames, count); }
  double Momentary() {
    double loudness = -std::numeric_limits<double>::infinity();
    ebur128_loudness_momentary(state, &loudness);
    return loudness;
  }

 private:
  ebur128_state* state;
};

}  // namespace

bool LoudnessMeterBuilt() { return true; }

double MaxMomentaryLoudness(const std::vector<double>& samples, double sampleRate) {
  const unsigned long rate = sampleRate > 0 && sampleRate < 1e7 ? static_cast<unsigned long>(std::lround(sampleRate)) : 0;
  Meter coarse(rate);
  if (!coarse.Ready()) return std::numeric_limits<double>::quiet_NaN();
  // The sound with a window of silence after it: the filters ring on, and the
  // last windows hold the sound's end and then silence.
  std::vector<double> padded(samples);
  padded.resize(samples.size() + static_cast<size_t>(std::lround(0.4 * double(rate))), 0.0);
  // Asking the meter after every sample costs a whole window's sum each
  // time, so it is asked every millisecond, and then sample by sample over
  // the two milliseconds around the loudest of those windows.
  const size_t step = std::max<size_t>(1, rate / 1000);
  double best = -std::numeric_limits<double>::infinity();
  size_t bestEnd = 0;
  for (size_t end = 0; end < padded.size();) {
    size_t next = std::min(end + step, padded.size());
    coarse.Add(padded.data() + end, next - end);
    end = next;
    double loudness = coarse.Momentary();
    if (loudness > best) best = loudness, bestEnd = end;
  }
  if (bestEnd == 0) return best;
  Meter fine(rate);
  size_t from = bestEnd > step ? bestEnd - step : 0, to = std::min(bestEnd + step, padded.size());
  if (from > 0) fine.Add(padded.data(), from);
  for (size_t end = from; end < to; ++end) {
    fine.Add(padded.data() + end, 1);
    best = std::max(best, fine.Momentary());
  }
  return best;
}

#else

bool LoudnessMeterBuilt() { return false; }

double MaxMomentaryLoudness(const std::vector<double>&, double) { return std::numeric_limits<double>::quiet_NaN(); }

#endif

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
