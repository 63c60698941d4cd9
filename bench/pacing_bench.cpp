// The frame pacing on the real clock: each frame of an empty game at the
// game's 31 ms period, paced by the engine's RunFrame on the desktop's
// clock and sleep. The counters say how far frame starts fall from their
// deadlines (the start of the frame before plus the period): the engine's
// clock counts whole milliseconds, so a start may come up to 1 ms before the
// deadline in real time, and should come no more than about 1 ms after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "engine/core/clock.h"
#include "engine/core/platform_seam.h"
#include "engine/core/run_state.h"
#include "engine/host/host.h"
#include "platform/desktop/desktop_services.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point lastStart;
bool started = false;
double worstLateUs = 0, worstEarlyUs = 0, sumLateUs = 0;
int64_t frames = 0, lateBeyond1ms = 0;

void NoteFrameStart() {
  Clock::time_point now = Clock::now();
  if (started) {
    double late = std::chrono::duration<double, std::micro>(now - lastStart).count() - 1000.0 * engineCore.framePeriod;
    worstLateUs = std::max(worstLateUs, late);
    worstEarlyUs = std::max(worstEarlyUs, -late);
    sumLateUs += late;
    ++frames;
    if (late > 1000.0) ++lateBeyond1ms;
  }
  started = true;
  lastStart = now;
}

void BM_PacedFrames(benchmark::State& state) {
  DesktopPlatformServices services{RunOptions()};
  InstallPlatformServices(&services);
  StartClock();
  engineCore = EngineCore();
  SetFrameRate(30);
  engineHost = EngineHost();
  engineHost.game.frame = NoteFrameStart;
  started = false;
  worstLateUs = worstEarlyUs = sumLateUs = 0;
  frames = lateBeyond1ms = 0;
  for (auto _ : state) RunFrame();
  InstallPlatformServices(nullptr);
  state.counters["late_mean_us"] = frames ? sumLateUs / frames : 0;
  state.counters["late_worst_us"] = worstLateUs;
  state.counters["early_worst_us"] = worstEarlyUs;
  state.counters["late_over_1ms"] = double(lateBeyond1ms);
}
BENCHMARK(BM_PacedFrames)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
