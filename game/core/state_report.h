// The game's state as one JSON object, for scripts that drive the program:
// the screen, the game's board, deal and tile set, its score and clock, the
// selection and every free tile with the centre of its touch region.
#pragma once

#include <cstdint>

// Writes the object, zero-terminated, into out; returns its length, or 0 when
// capacity is too small for it.
uint32_t DescribeGameState(char* out, uint32_t capacity);

// Enough for the largest report (a hundred free tiles).
constexpr uint32_t StateReportCapacity = 16384;
