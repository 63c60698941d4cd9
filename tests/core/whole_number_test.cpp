// The one strict number reader of the programs, the page, the tool and the
// scripts: decimal digits within bounds, and nothing else.
#include "support/text/whole_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(WholeNumber, DigitsWithinTheBoundsAndNothingElse) {
  struct Case {
    std::string text;
    uint64_t low, high;
    bool taken;
    uint64_t value;
  } cases[] = {
      {"0", 0, 9, true, 0},
      {"29", 0, 29, true, 29},
      {"007", 0, 29, true, 7},  // leading zeros are digits
      {"30", 0, 29, false, 0},
      {"0", 1, 8, false, 0},
      {"18446744073709551615", 0, UINT64_MAX, true, UINT64_MAX},
      {"18446744073709551616", 0, UINT64_MAX, false, 0},  // past 64 bits
      {"99999999999999999999999", 0, UINT64_MAX, false, 0},
      {"", 0, 9, false, 0},
      {"+4", 0, 9, false, 0},
      {"-4", 0, 9, false, 0},
      {"-0", 0, 9, false, 0},
      {" 4", 0, 9, false, 0},
      {"4 ", 0, 9, false, 0},
      {"4\n", 0, 9, false, 0},
      {"0x10", 0, 99, false, 0},
      {"1e3", 0, 9999, false, 0},
      {"2.5", 0, 9, false, 0},
      {"\xd9\xa3", 0, 9, false, 0},  // a digit of another script
  };
  // The bounds alone can't refuse 18446744073709551616: wrapped to 64 bits it would be 0, which is
  // within them. The reader has to notice the overflow while it takes in the digits.
  for (const Case& c : cases) {
    // No accepted row has the value 12345, so a refusal that wrote to the output would show.
    uint64_t value = 12345;
    EXPECT_EQ(ParseWholeNumber(c.text, c.low, c.high, value), c.taken) << '"' << c.text << '"';
    EXPECT_EQ(value, c.taken ? c.value : 12345u) << '"' << c.text << "\": a refusal leaves the value";
  }
}

TEST(WholeNumber, IntoTheCallersOwnType) {
  int32_t small = -1;
  EXPECT_TRUE(ParseWholeNumber("2000000000", 0, 2000000000, small));
  EXPECT_EQ(small, 2000000000);
  // One past the upper bound still fits an int32_t, so here it is the bound that refuses, not the
  // type.
  EXPECT_FALSE(ParseWholeNumber("2000000001", 0, 2000000000, small));
  // A number that would wrap the type is out of its bounds, not its remainder.
  EXPECT_FALSE(ParseWholeNumber("4294967297", 0, INT32_MAX, small));
  // Both refusals left the earlier result standing. Cut to 32 bits, 4294967297 would have been
  // stored as 1.
  EXPECT_EQ(small, 2000000000);
  uint8_t byte = 0;
  EXPECT_TRUE(ParseWholeNumber("255", 0, 255, byte));
  EXPECT_EQ(byte, 255);
}

TEST(WholeNumber, ASignedNumberTakesAMinusSignOnly) {
  struct Case {
    std::string text;
    bool taken;
    int64_t value;
  } cases[] = {
      {"-32768", true, -32768}, {"32767", true, 32767}, {"-0", true, 0},    {"-32769", false, 0},
      {"32768", false, 0},      {"+5", false, 0},       {"--5", false, 0}, {"-", false, 0},
      {"- 5", false, 0},        {"5-", false, 0},
  };
  for (const Case& c : cases) {
    // 99 is no row's expected result, so it marks an untouched output, also next to "-0", which is
    // accepted as 0.
    int64_t value = 99;
    EXPECT_EQ(ParseSignedNumber(c.text, -32768, 32767, value), c.taken) << '"' << c.text << '"';
    EXPECT_EQ(value, c.taken ? c.value : 99) << '"' << c.text << '"';
  }
  int64_t extreme = 0;
  // The digits of INT64_MIN are one more than INT64_MAX, so they can't be read as a positive
  // int64_t and negated afterwards.
  EXPECT_TRUE(ParseSignedNumber("-9223372036854775808", INT64_MIN, INT64_MAX, extreme));
  EXPECT_EQ(extreme, INT64_MIN);
  // The same digits without the sign are one too many.
  EXPECT_FALSE(ParseSignedNumber("9223372036854775808", INT64_MIN, INT64_MAX, extreme));
}

}  // namespace
