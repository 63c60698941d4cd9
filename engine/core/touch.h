// The 500 numbered tappable rectangles.
#pragma once

#include <cstdint>

// (The module's owner completes this header.)
void ClearTouchRegions();
