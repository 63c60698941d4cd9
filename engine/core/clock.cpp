#include "engine/core/clock.h"

#include "engine/core/lifecycle.h"
#include "engine/core/platform_services.h"

uint32_t TicksSinceStart() { return Platform().TickCount() - engineCore.startTick; }

void SleepMs(int32_t milliseconds) {
  if (milliseconds > 0 && milliseconds < 300000) Platform().SleepFor(static_cast<uint32_t>(milliseconds));
}
