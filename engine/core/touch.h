// The TouchRegionCount numbered tappable rectangles. Screens register
// rectangles under ids of their own choosing (the id is the entry's index)
// and turn a tap position into the id of the rectangle it falls in.
#pragma once

#include <cstdint>

constexpr int32_t TouchRegionCount = 500;

// Both edges are included: a region set with width w and height h covers
// w + 1 by h + 1 pixels.
struct TouchRegion {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  uint8_t active = 0;
};

struct TouchTable {
  TouchRegion regions[TouchRegionCount];
};

extern TouchTable touchTable;

// Replaces entry id with the rectangle and makes it active; an id outside
// 0 .. TouchRegionCount - 1 changes nothing.
void SetTouchRegion(int32_t id, int16_t x, int16_t y, uint16_t width, uint16_t height);
// Marks every entry inactive; the rectangles stay as they were.
void ClearTouchRegions();
// The id of an active region holding (x, y), or -1. The position is taken as
// unsigned 16-bit, so a negative one never falls in a small rectangle. With
// lastMatch false the lowest matching id wins, with lastMatch true the highest.
int32_t HitTest(uint16_t x, uint16_t y, bool lastMatch);
