// The loudness meter against the figures broadcast metering is calibrated
// by: a full-scale 1 kHz sine reads -3.0, at any sample rate; a sound shorter
// than the 400 ms window is as loud as its energy spread over the window;
// the weighting cuts deep bass and lifts the treble.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/common/loudness.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

std::vector<double> Sine(double freq, double amplitude, double seconds, double rate) {
  std::vector<double> w(size_t(seconds * rate));
  for (size_t i = 0; i < w.size(); ++i) w[i] = amplitude * std::sin(2 * Pi * freq * double(i) / rate);
  return w;
}

TEST(Loudness, FullScaleSineReadsMinusThreeAtEveryRate) {
  for (double rate : {48000.0, 44100.0, 22050.0}) {
    EXPECT_NEAR(MaxMomentaryLoudness(Sine(1000, 1.0, 1.0, rate), rate), -3.01, 0.1) << rate;
    // Half the amplitude, a quarter of the power.
    EXPECT_NEAR(MaxMomentaryLoudness(Sine(1000, 0.5, 1.0, rate), rate), -3.01 - 6.02, 0.1) << rate;
  }
}

TEST(Loudness, ShortSoundsCountAsPaddedWithSilence) {
  const double rate = 22050;
  double whole = MaxMomentaryLoudness(Sine(1000, 0.5, 1.0, rate), rate);
  // 100 ms of the same tone fill a quarter of the window.
  EXPECT_NEAR(MaxMomentaryLoudness(Sine(1000, 0.5, 0.1, rate), rate), whole + 10 * std::log10(0.25), 0.15);
  // Only the loudest window counts: a tone after a long silence reads the same.
  std::vector<double> late(size_t(2 * rate), 0.0);
  std::vector<double> tone = Sine(1000, 0.5, 0.1, rate);
  late.insert(late.end(), tone.begin(), tone.end());
  EXPECT_NEAR(MaxMomentaryLoudness(late, rate), whole + 10 * std::log10(0.25), 0.15);
  EXPECT_TRUE(std::isinf(MaxMomentaryLoudness(std::vector<double>(1000, 0.0), rate)));
  EXPECT_TRUE(std::isinf(MaxMomentaryLoudness({}, rate)));
}

TEST(Loudness, WeightingCutsTheBassAndLiftsTheTreble) {
  const double rate = 22050;
  double mid = MaxMomentaryLoudness(Sine(1000, 0.5, 1.0, rate), rate);
  EXPECT_LT(MaxMomentaryLoudness(Sine(20, 0.5, 1.0, rate), rate), mid - 10);
  double treble = MaxMomentaryLoudness(Sine(5000, 0.5, 1.0, rate), rate) - mid;
  EXPECT_GT(treble, 2.5);
  EXPECT_LT(treble, 4.5);
}

}  // namespace
