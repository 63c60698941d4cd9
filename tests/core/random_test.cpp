#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr float Scale = 16777216.0f;  // 2^24

TEST(RandomTest, SeedsAreWrappedInto0To32000) {
  struct Case {
    int32_t seed;
    int32_t wrapped;
  };
  const Case cases[] = {
      {0, 0},         {1, 1},        {32000, 32000}, {32001, 1},       {64000, 32000},
      {64001, 1},     {100000, 4000}, {-1, 31999},   {-32000, 0},      {-32001, 31999},
      {INT32_MAX, 27647}, {INT32_MIN, 4352},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    EXPECT_EQ(WrapRandomSeed(c.seed), c.wrapped);
    // The second generator seed is 32000 minus the wrapped one.
    SeedRandomPair(c.wrapped, 32000 - c.wrapped);
    RandomGenerator direct = randomGenerator;
    SeedRandom(c.seed);
    EXPECT_EQ(std::memcmp(&direct, &randomGenerator, sizeof direct), 0);
  }
}

TEST(RandomTest, ReferenceSequenceOfThePublishedSeeds) {
  SeedRandomPair(1802, 9373);
  for (int n = 0; n < 20000; ++n) RandomUniform();
  const float expected[] = {6533892, 14220222, 7275067, 6172232, 8354498, 10633180};
  for (float e : expected) EXPECT_EQ(RandomUniform() * Scale, e);
}

TEST(RandomTest, SeedOneGivesTheEnginesFirstValues) {
  SeedRandom(1);
  EXPECT_EQ(std::bit_cast<uint32_t>(randomGenerator.c), 0x3CB0F880u);
  EXPECT_EQ(std::bit_cast<uint32_t>(randomGenerator.cd), 0x3EE99762u);
  EXPECT_EQ(std::bit_cast<uint32_t>(randomGenerator.cm), 0x3F7FFFFDu);
  const float expected[] = {13774397, 4834134, 790995, 1785298, 13033918};
  for (float e : expected) EXPECT_EQ(RandomUniform() * Scale, e);

  SeedRandom(1);
  const int32_t picks[] = {41, 14, 2, 5, 38, 28, 28, 22, 28, 9};
  for (int32_t p : picks) EXPECT_EQ(RandomInt(0, 49), p);
}

TEST(RandomTest, EveryValueIsAMultipleOfTwoToTheMinus24InTheUnitInterval) {
  SeedRandom(12345);
  for (int n = 0; n < 100000; ++n) {
    float x = RandomUniform() * Scale;
    ASSERT_GE(x, 0.0f);
    ASSERT_LT(x, Scale);
    ASSERT_EQ(x, std::floor(x));
  }
}

TEST(RandomTest, RandomIntConsumesExactlyOneStep) {
  SeedRandom(77);
  RandomUniform();
  float second = RandomUniform();
  SeedRandom(77);
  EXPECT_EQ(RandomInt(9, 9), 9);
  EXPECT_EQ(RandomUniform(), second);
  SeedRandom(77);
  EXPECT_EQ(RandomInt(5, 2), 2);  // an empty range gives its high end
  EXPECT_EQ(RandomUniform(), second);
}

// Every value of a range that starts below zero comes about equally often:
// the low end is not starved and 0 is not doubled.
TEST(RandomTest, RangesBelowZeroAreUniform) {
  SeedRandom(4242);
  int counts[7] = {};
  const int draws = 70000;
  for (int n = 0; n < draws; ++n) {
    int32_t v = RandomInt(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    ++counts[v + 3];
  }
  for (int c : counts) {
    EXPECT_GT(c, draws / 7 * 9 / 10);
    EXPECT_LT(c, draws / 7 * 11 / 10);
  }
}

// The span of the widest range does not fit 32 bits; it must not wrap into a
// range of one value.
TEST(RandomTest, TheWidestRangeReachesBothSigns) {
  SeedRandom(9);
  int negative = 0;
  int positive = 0;
  for (int n = 0; n < 1000; ++n) {
    int32_t v = RandomInt(INT32_MIN, INT32_MAX);
    negative += v < 0;
    positive += v > 0;
  }
  EXPECT_GT(negative, 400);
  EXPECT_GT(positive, 400);
}

}  // namespace
