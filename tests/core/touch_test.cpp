/*
 * Checks the table that maps screen positions to numbered rectangles. SetTouchRegion stores a
 * rectangle under its id, and HitTest looks a position up and gives the id of a region holding it,
 * or -1. Both work on the global touchTable, so the fixture puts a fresh table in place before and
 * after a test, and regions don't leak into the next one.
 */
#include "engine/core/touch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TouchTest : public testing::Test {
 protected:
  void SetUp() override { touchTable = TouchTable(); }
  void TearDown() override { touchTable = TouchTable(); }
};

TEST_F(TouchTest, BothEdgesOfARegionAreInside) {
  SetTouchRegion(7, 10, 20, 5, 5);
  struct Case {
    uint16_t x, y;
    int32_t id;
  };
  // Width 5 from x 10 reaches 15 inclusive, so 15 hits and 16 misses.
  const Case cases[] = {
      {10, 20, 7}, {15, 25, 7}, {12, 22, 7}, {16, 25, -1}, {15, 26, -1}, {9, 20, -1}, {10, 19, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitTest(c.x, c.y, false), c.id) << c.x << "," << c.y;
    EXPECT_EQ(HitTest(c.x, c.y, true), c.id) << c.x << "," << c.y;
  }
}

TEST_F(TouchTest, OverlapsGoToTheLowestIdOrWithLastMatchToTheHighest) {
  // Id 8 is set before id 3, so the answers follow the ids, not the order of the calls.
  SetTouchRegion(8, 0, 0, 100, 100);
  SetTouchRegion(3, 50, 50, 100, 100);
  SetTouchRegion(5, 200, 200, 10, 10);
  EXPECT_EQ(HitTest(60, 60, false), 3);
  EXPECT_EQ(HitTest(60, 60, true), 8);
  EXPECT_EQ(HitTest(10, 10, true), 8);
  EXPECT_EQ(HitTest(120, 120, false), 3);
}

TEST_F(TouchTest, IdsOutsideTheTableChangeNothing) {
  SetTouchRegion(499, 0, 0, 10, 10);
  EXPECT_EQ(HitTest(5, 5, false), 499);
  // Comparing the whole table's bytes also catches a stray write that HitTest wouldn't show.
  TouchTable before = touchTable;
  SetTouchRegion(500, 0, 0, 10, 10);
  SetTouchRegion(-1, 0, 0, 10, 10);
  SetTouchRegion(70000, 0, 0, 10, 10);
  EXPECT_EQ(std::memcmp(&before, &touchTable, sizeof before), 0);
}

TEST_F(TouchTest, SettingAnIdAgainReplacesItsRectangle) {
  SetTouchRegion(4, 0, 0, 10, 10);
  SetTouchRegion(4, 100, 100, 10, 10);
  EXPECT_EQ(HitTest(5, 5, false), -1);
  EXPECT_EQ(HitTest(105, 105, false), 4);
}

TEST_F(TouchTest, ClearedRegionsNeverMatchUntilSetAgain) {
  SetTouchRegion(0, 0, 0, 239, 319);
  SetTouchRegion(450, 200, 0, 40, 40);
  ClearTouchRegions();
  EXPECT_EQ(HitTest(0, 0, false), -1);
  EXPECT_EQ(HitTest(210, 10, true), -1);
  SetTouchRegion(450, 200, 0, 40, 40);
  EXPECT_EQ(HitTest(210, 10, false), 450);
  EXPECT_EQ(HitTest(0, 0, false), -1);
}

TEST_F(TouchTest, NegativeEdgesAndNegativePositions) {
  SetTouchRegion(1, -10, -10, 20, 20);  // reaches 10, 10
  EXPECT_EQ(HitTest(0, 0, false), 1);
  EXPECT_EQ(HitTest(10, 10, false), 1);
  EXPECT_EQ(HitTest(11, 0, false), -1);
  // A negative position is a large unsigned one: outside small rectangles.
  int16_t minusFive = -5;
  // -5 arrives as 65531.
  EXPECT_EQ(HitTest(static_cast<uint16_t>(minusFive), 0, false), -1);
  // The right edge is x + width in 32 bits, so the widest region reaches
  // past 32767 without wrapping.
  SetTouchRegion(2, 32000, 0, 65535, 10);
  // 32000 + 65535 is 97535, so 65531 lies inside.
  EXPECT_EQ(HitTest(static_cast<uint16_t>(minusFive), 5, false), 2);
}

}  // namespace
