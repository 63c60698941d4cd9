// The engine's one source of randomness: the universal generator of Marsaglia
// and Zaman (a lagged Fibonacci sequence with lags 97 and 33 combined with an
// arithmetic sequence). Everything is done in 32-bit floats and every value
// held is a multiple of 2^-24 in [0, 1), so a seed gives the same sequence on
// every machine.
#pragma once

#include <cstdint>

constexpr int32_t RandomLagCount = 97;

struct RandomGenerator {
  float u[RandomLagCount] = {};
  float c = 0.0f;
  float cd = 0.0f;   // the arithmetic sequence's decrement
  float cm = 0.0f;   // its modulus
  int32_t i97 = 0;   // the two lag positions, counting down
  int32_t j97 = 0;
};

extern RandomGenerator randomGenerator;

// Re-initialises the generator from one seed: the seed wrapped into 0..32000
// and 32000 minus it become the generator's two seeds.
void SeedRandom(int32_t seed);
// The wrapped seed SeedRandom uses as the first generator seed.
int32_t WrapRandomSeed(int32_t seed);
// Re-initialises the generator from its two seeds directly.
void SeedRandomPair(int32_t a, int32_t b);
// Puts the generator back as it was at another moment (a copy of
// randomGenerator then): the sequence goes on from there.
void RestoreRandom(const RandomGenerator& kept);

// The next value, in [0, 1).
float RandomUniform();
// A value in [low, high], for low <= high, from exactly one step of the
// generator. With low > high the result is high.
int32_t RandomInt(int32_t low, int32_t high);
