/*
 * Keeps a table of rectangles indexed by id and finds which active one holds a point.
 */
#include "engine/core/touch.h"

TouchTable touchTable;

void SetTouchRegion(int32_t id, int16_t x, int16_t y, uint16_t width, uint16_t height) {
  if (id < 0 || id >= TouchRegionCount) return;
  TouchRegion& region = touchTable.regions[id];
  region.x1 = x;
  region.y1 = y;
  // Added in 32 bits, since 32767 + 65535 = 98302 would not fit the 16-bit inputs.
  region.x2 = static_cast<int32_t>(x) + width;
  region.y2 = static_cast<int32_t>(y) + height;
  region.active = 1;
}

void ClearTouchRegions() {
  for (TouchRegion& region : touchTable.regions) region.active = 0;
}

int32_t HitTest(uint16_t x, uint16_t y, bool lastMatch) {
  int32_t px = x;
  int32_t py = y;
  int32_t found = -1;
  for (int32_t id = 0; id < TouchRegionCount; ++id) {
    const TouchRegion& r = touchTable.regions[id];
    if (!r.active || px < r.x1 || px > r.x2 || py < r.y1 || py > r.y2) continue;
    if (!lastMatch) return id;
    // Ids are scanned upwards, so the last one stored is the highest match.
    found = id;
  }
  return found;
}
