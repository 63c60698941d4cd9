// A sound output opened the way the engine opens it at start-up, on the
// headless wave output and a clock the test moves.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/platform_services.h"
#include "engine/core/run_state.h"
#include "engine/sound/archive.h"
#include "engine/sound/playback.h"
#include "platform/desktop/desktop_services.h"
#include "platform/headless/headless_wave.h"

// The desktop's files (data paths below the data root) on a clock the test moves.
class TestClock : public DesktopPlatformServices {
 public:
  TestClock() : DesktopPlatformServices(RunOptions()) {}
  uint32_t now = 1000;
  uint32_t TickCount() override { return now; }
  void SleepFor(uint32_t milliseconds) override {
    now += milliseconds;
    slept += milliseconds;
  }
  // The largest request the memory manager made.
  void* MemAllocate(uint32_t size, uint32_t tag) override {
    if (size > largestAllocation) largestAllocation = size;
    return DesktopPlatformServices::MemAllocate(size, tag);
  }
  uint32_t slept = 0;
  uint32_t largestAllocation = 0;
};

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPlatformServices(&clock);
    engineCore = EngineCore();
    clockState.startTick = clock.now;  // engine time starts at 0
    InstallWaveOutput(&wave);
    ResetSoundDefaults();
    sampleBank = SampleBank();
  }
  void TearDown() override {
    CloseSound();
    InstallWaveOutput(nullptr);
    InstallPlatformServices(nullptr);
    ResetSoundDefaults();
  }
  // The game's format: mono, 8 bits, 22,050 samples per second.
  void Open(uint8_t channels = 1, uint8_t bits = 8, uint32_t rate = 22050) {
    SetSoundFormat(channels, bits, rate);
    OpenSound();
  }

  TestClock clock;
  HeadlessWaveOutput wave;
};
