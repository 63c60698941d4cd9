#include "engine/core/random.h"

#include <cmath>

RandomGenerator randomGenerator;

void RestoreRandom(const RandomGenerator& kept) { randomGenerator = kept; }

int32_t WrapRandomSeed(int32_t seed) {
  // Unsigned arithmetic: for the most negative seeds the correction does not
  // fit a signed 32-bit value, but the wrapped sum is still right.
  uint32_t s = static_cast<uint32_t>(seed);
  if (seed < 0) s += (static_cast<uint32_t>(-1 - seed) / 32000u + 1u) * 32000u;
  if (s > 32000u) s -= ((s - 32001u) / 32000u + 1u) * 32000u;
  return static_cast<int32_t>(s);
}

void SeedRandomPair(int32_t a, int32_t b) {
  RandomGenerator& g = randomGenerator;
  int32_t i = (a / 177) % 177 + 2;
  int32_t j = (a % 177) + 2;
  int32_t k = (b / 169) % 178 + 1;
  int32_t l = b % 169;
  for (float& entry : g.u) {
    float s = 0.0f;
    float t = 0.5f;
    for (int32_t bit = 0; bit < 24; ++bit) {
      int32_t m = (((i * j) % 179) * k) % 179;
      i = j;
      j = k;
      k = m;
      l = (53 * l + 1) % 169;
      if ((l * m) % 64 >= 32) s = s + t;
      t = t * 0.5f;
    }
    entry = s;
  }
  g.c = 362436.0f / 16777216.0f;
  g.cd = 7654321.0f / 16777216.0f;
  g.cm = 16777213.0f / 16777216.0f;
  g.i97 = 96;
  g.j97 = 32;
}

void SeedRandom(int32_t seed) {
  int32_t a = WrapRandomSeed(seed);
  SeedRandomPair(a, 32000 - a);
}

float RandomUniform() {
  RandomGenerator& g = randomGenerator;
  float x = g.u[g.i97] - g.u[g.j97];
  if (x < 0.0f) x = x + 1.0f;
  g.u[g.i97] = x;
  if (--g.i97 < 0) g.i97 = 96;
  if (--g.j97 < 0) g.j97 = 96;
  g.c = g.c - g.cd;
  if (g.c < 0.0f) g.c = g.c + g.cm;
  x = x - g.c;
  if (x < 0.0f) x = x + 1.0f;
  return x;
}

int32_t RandomInt(int32_t low, int32_t high) {
  float r = RandomUniform();
  if (low > high) return high;
  // The span is taken in 64 bits so that the widest ranges do not overflow.
  float span = static_cast<float>(static_cast<int64_t>(high) - low) + 1.0f;
  // The product is stored on its own so that it is rounded to a float before
  // the sum: a fused multiply-add would give other values.
  volatile float product = r * span;
  float v = product + static_cast<float>(low);
  if (v > static_cast<float>(high)) return high;
  // Rounding down, not toward zero: truncation would fold the values just
  // below zero onto 0, so that low would almost never come and 0 twice as
  // often. For ranges that start at 0 or above the two are the same.
  int64_t n = static_cast<int64_t>(std::floor(v));
  if (n < low) return low;
  if (n > high) return high;
  return static_cast<int32_t>(n);
}
