// The sample bank of SoundSlotCount slots that the game's effects are loaded into, and
// playing one sound at a time through the platform's wave output.
//
// The output is opened once at start-up in the configured format and every
// sound plays through that handle: a new play cuts off the one before it.
// Samples are converted to the output's format when they are prepared, so a
// backend only ever receives buffers in the format it was opened with.
#pragma once

#include <cstdint>

#include "engine/core/platform_seam.h"
#include "engine/sound/archive.h"
#include "engine/sound/wave.h"

constexpr uint32_t SoundSlotCount = 32;

struct SoundSlot {
  bool prepared = false;
  uint32_t endTime = 0;  // when the current playing ends; 0 when not playing
  // The decoded sound; its buffer holds the samples until the output side
  // takes them.
  WaveSound wave;
};

struct SampleBank {
  SoundSlot slots[SoundSlotCount];
};

extern SampleBank sampleBank;

// Called when a sound has started, with its slot and volume.
using SoundStartHook = void (*)(uint32_t slot, uint32_t volumePercent);

struct SoundState {
  uint8_t channels = 2;  // 0 turns sound off
  uint8_t bitsPerSample = 8;
  uint32_t samplesPerSecond = 22050;
  bool wanted = false;
  bool open = false;  // the output was opened at start-up
  uint32_t device = 0;
  WaveHandle startHandle = 0;    // opened at start-up; held until CloseSound
  WaveHandle currentHandle = 0;  // the handle that plays and stops sounds
  WaveFormat outputFormat;       // the format the output was opened with
  WaveFormat playFormat;         // the record of the per-play open: the last prepared buffer's
  WaveBuffer headers[SoundSlotCount];  // from preparation on, each owns its slot's samples
  SoundStartHook startHook = nullptr;
};

extern SoundState soundState;

// Loads the first entry named exactly name (byte for byte) into slot; false
// when the archive is empty, has no such entry or the load fails.
bool RegisterSound(const SoundArchive& archive, uint32_t slot, const char* name);
// Fills slot from a WAVE image of size bytes. With release set the image is
// a memory block that is freed here, whatever the outcome. True on success,
// and also while the sound output is closed (the slot then stays empty).
bool LoadSample(uint32_t slot, uint8_t* image, uint32_t size, bool release);
// Stops the slot and marks it not prepared; its prepared buffer stays with
// the output side until the slot is prepared again.
void UnloadSample(uint32_t slot);

void ResetSoundDefaults();  // construction: not configured, output closed (the start hook stays)
void SetSoundFormat(uint8_t channels, uint8_t bitsPerSample, uint32_t samplesPerSecond);
bool SoundWanted();
bool SoundOpen();
// Opens the output at start-up when sound is wanted and empties every slot.
void OpenSound();
// Stops sound at shutdown and gives the device and the prepared buffers back.
void CloseSound();
// Hands a loaded slot's samples to the output, converted to its format; true
// on success, and the output side then owns them. On failure they are freed.
bool PrepareSample(uint32_t slot);
// Starts the slot's sound at volume percent (0..100); false only when the
// output refused to start it.
bool PlaySample(uint32_t slot, uint32_t volumePercent);
void StopSample(uint32_t slot);
void StopAllSamples();
// Sleeps until the slot's current playing would have ended.
void WaitSample(uint32_t slot);
bool SetSampleVolume(uint32_t slot, uint32_t volumePercent);
void SetSoundStartHook(SoundStartHook hook);
// The window procedure's answer to the wave-done message; OpenSound
// registers it with the window. It closes the
// current handle only when that is a per-play handle; the start-up handle
// stays open, since every later sound plays through it.
void WaveOutputDone();
