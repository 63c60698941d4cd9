// The sound output opened as the game opens it (mono, 8 bits, 22,050 Hz) on
// the headless wave output, for the targets that load sounds into slots.
#pragma once

#include "engine/sound/playback.h"
#include "platform/headless/headless_wave.h"

struct FuzzSound {
  FuzzSound() {
    InstallWaveOutput(&wave);
    ResetSoundDefaults();
    sampleBank = SampleBank();
    SetSoundFormat(1, 8, 22050);
    OpenSound();
  }
  ~FuzzSound() {
    CloseSound();
    for (SoundSlot& slot : sampleBank.slots) FreeBlock(slot.wave.buffer);
    sampleBank = SampleBank();
    InstallWaveOutput(nullptr);
    ResetSoundDefaults();
  }
  // The most bytes the output can hold for one sound: the longest sound at
  // the output's rate, and a frame more for rounding.
  static constexpr uint32_t LargestConverted = WaveMaxPlayingMs / 1000 * 22050 + 1;
  HeadlessWaveOutput wave;
};
