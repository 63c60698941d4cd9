// The engine's one clock: unsigned 32-bit milliseconds since the engine
// started, compared by subtraction so that wrapping does no harm.
#pragma once

#include <cstdint>

struct ClockState {
  uint32_t startTick = 0;  // the platform's tick count when the engine started
};

extern ClockState clockState;

// Starts the clock at the platform's current tick count.
void StartClock();
uint32_t TicksSinceStart();
// Sleeps only for 0 < milliseconds < 300000; anything else returns at once.
void SleepMs(int32_t milliseconds);
