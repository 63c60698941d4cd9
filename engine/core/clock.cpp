/*
 * Counts time from the tick StartClock takes, so it must run before TicksSinceStart can mean time
 * since start.
 */
#include "engine/core/clock.h"

#include "engine/core/platform_services.h"

ClockState clockState;

void StartClock() { clockState.startTick = Platform().TickCount(); }

uint32_t TicksSinceStart() { return Platform().TickCount() - clockState.startTick; }

void SleepMs(int32_t milliseconds) {
  if (milliseconds > 0 && milliseconds < 300000) Platform().SleepFor(static_cast<uint32_t>(milliseconds));
}
