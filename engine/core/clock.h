// The engine's one clock: unsigned 32-bit milliseconds since the engine
// started, compared by subtraction so that wrapping does no harm.
#pragma once

#include <cstdint>

uint32_t TicksSinceStart();
// Sleeps only for 0 < milliseconds < 300000; anything else returns at once.
void SleepMs(int32_t milliseconds);
