#include "engine/sound/playback.h"

#include <cstring>

#include "engine/core/clock.h"
#include "engine/core/memory.h"
#include "engine/core/window.h"
#include "engine/sound/convert.h"

SampleBank sampleBank;
SoundState soundState;

namespace {
constexpr uint32_t FullVolume = 0xFFFFFFFFu;

bool Playable(uint32_t slot) {
  return soundState.open && slot < SoundSlotCount && sampleBank.slots[slot].prepared &&
         InstalledWaveOutput() != nullptr;
}

WaveFormat PcmFormat(uint16_t channels, uint16_t bits, uint32_t rate) {
  WaveFormat f;
  f.channels = channels;
  f.samplesPerSecond = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>((bits / 8) * channels);
  f.bytesPerSecond = f.blockAlign * rate;
  return f;
}

void Release(uint8_t* image, bool release) {
  if (release && image) FreeBlock(image);
}

void ReleaseHeader(WaveOutput* output, WaveBuffer& header) {
  if (header.prepared && output) output->Unprepare(soundState.currentHandle, header);
  if (header.data) FreeBlock(const_cast<uint8_t*>(header.data));
  header = WaveBuffer();
}
}  // namespace

bool RegisterSound(const SoundArchive& archive, uint32_t slot, const char* name) {
  if (archive.count == 0 || !name) return false;
  for (uint32_t i = 0; i < archive.count; ++i) {
    const SoundArchiveEntry& e = archive.entries[i];
    if (std::strcmp(e.name, name) == 0) return LoadSample(slot, archive.data + e.offset, e.size, false);
  }
  return false;
}

bool LoadSample(uint32_t slot, uint8_t* image, uint32_t size, bool release) {
  if (slot >= SoundSlotCount) {
    Release(image, release);
    return false;
  }
  // While the output is closed nothing could play the sample: the slot stays empty.
  if (!SoundOpen()) {
    Release(image, release);
    return true;
  }
  UnloadSample(slot);
  SoundSlot& s = sampleBank.slots[slot];
  if (s.wave.buffer) {
    FreeBlock(s.wave.buffer);
    s.wave.buffer = nullptr;
  }
  bool decoded = DecodeWaveImage(image, size, s.wave);
  Release(image, release);
  if (!decoded) return false;
  if (!PrepareSample(slot)) return false;
  s.prepared = true;
  return true;
}

void UnloadSample(uint32_t slot) {
  if (slot >= SoundSlotCount || !SoundOpen()) return;
  SoundSlot& s = sampleBank.slots[slot];
  if (!s.prepared) return;
  StopSample(slot);
  s.prepared = false;
}

void ResetSoundDefaults() {
  SoundStartHook hook = soundState.startHook;
  soundState = SoundState();
  soundState.startHook = hook;
}

void SetSoundFormat(uint8_t channels, uint8_t bitsPerSample, uint32_t samplesPerSecond) {
  if (channels == 0) {
    soundState.wanted = false;
    if (soundState.open) StopAllSamples();
  } else {
    soundState.wanted = true;
  }
  soundState.channels = channels;
  soundState.bitsPerSample = bitsPerSample;
  soundState.samplesPerSecond = samplesPerSecond;
}

bool SoundWanted() { return soundState.wanted; }

bool SoundOpen() { return soundState.open; }

void OpenSound() {
  if (!soundState.wanted) return;
  WaveOutput* output = InstalledWaveOutput();
  if (!output) return;
  SetWaveDoneHandler(WaveOutputDone);
  soundState.outputFormat =
      PcmFormat(soundState.channels, soundState.bitsPerSample, soundState.samplesPerSecond);
  uint32_t devices = output->DeviceCount();
  if (devices < 1) return;
  // The start-up handle asks for the done notice like any other, so every
  // backend reports the end of each sound; WaveOutputDone leaves it open.
  for (uint32_t device = 0; device < devices; ++device) {
    if (output->Open(soundState.currentHandle, device, soundState.outputFormat, true)) {
      soundState.device = device;
      break;
    }
  }
  soundState.startHandle = soundState.currentHandle;
  output->SetVolume(soundState.currentHandle, FullVolume);
  // Opening counts as done even when no device took the format: preparing
  // then fails, and every slot stays empty.
  soundState.open = true;
  for (uint32_t slot = 0; slot < SoundSlotCount; ++slot) UnloadSample(slot);
}

void CloseSound() {
  if (!soundState.open) return;
  StopAllSamples();
  // The device and the buffers are given back, so that a later start in the
  // same process finds the device free.
  WaveOutput* output = InstalledWaveOutput();
  for (uint32_t slot = 0; slot < SoundSlotCount; ++slot) {
    ReleaseHeader(output, soundState.headers[slot]);
    sampleBank.slots[slot].prepared = false;
  }
  if (output && soundState.currentHandle != 0) output->Close(soundState.currentHandle);
  soundState.currentHandle = 0;
  soundState.startHandle = 0;
  soundState.open = false;
}

bool PrepareSample(uint32_t slot) {
  if (slot >= SoundSlotCount) return false;
  WaveSound& s = sampleBank.slots[slot].wave;
  WaveOutput* output = InstalledWaveOutput();
  WaveBuffer& header = soundState.headers[slot];
  ReleaseHeader(output, header);
  if (!s.buffer) return false;

  WaveFormat own = PcmFormat(s.channels, s.bitsPerSample, s.sampleRate);
  const WaveFormat& target = soundState.outputFormat;
  uint8_t* samples = s.buffer;
  uint32_t length = s.dataSize;
  WaveFormat format = own;
  // The device plays in the format it was opened with; a sample in another
  // one would play as noise at the wrong speed, so it is converted here.
  // Its playing time stays the one worked out from its own format.
  if (!SameSampleLayout(own, target)) {
    uint32_t converted = ConvertedLength(own, length, target);
    if (converted == 0) {
      FreeBlock(s.buffer);
      s.buffer = nullptr;
      return false;
    }
    samples = static_cast<uint8_t*>(AllocBlock(converted, BlockKept));
    if (!samples) {
      FreeBlock(s.buffer);
      s.buffer = nullptr;
      return false;
    }
    ConvertSamples(own, s.buffer, length, target, samples);
    FreeBlock(s.buffer);
    length = converted;
    format = target;
  }
  s.buffer = nullptr;
  header.data = samples;
  header.length = length;
  header.format = format;
  soundState.playFormat = format;
  if (!output || !output->Prepare(soundState.currentHandle, header)) {
    FreeBlock(samples);
    header = WaveBuffer();
    return false;
  }
  return true;
}

bool PlaySample(uint32_t slot, uint32_t volumePercent) {
  if (!Playable(slot)) return true;
  WaveOutput* output = InstalledWaveOutput();
  if (volumePercent > 100) volumePercent = 100;
  StopSample(slot);
  SetSampleVolume(slot, volumePercent);
  // The per-play open is refused while the start-up handle holds the device.
  // A device that accepts it would leave the sound unwritten, so the new
  // handle is closed again and the sound plays through the start-up output.
  WaveHandle perPlay = soundState.currentHandle;
  if (output->Open(perPlay, soundState.device, soundState.playFormat, true)) output->Close(perPlay);
  if (!output->Write(soundState.currentHandle, soundState.headers[slot])) return false;
  sampleBank.slots[slot].endTime = TicksSinceStart() + sampleBank.slots[slot].wave.durationMs;
  if (soundState.startHook) soundState.startHook(slot, volumePercent);
  return true;
}

void StopSample(uint32_t slot) {
  if (!Playable(slot)) return;
  InstalledWaveOutput()->Reset(soundState.currentHandle);
  sampleBank.slots[slot].endTime = 0;
}

void StopAllSamples() {
  for (uint32_t slot = 0; slot < SoundSlotCount; ++slot) StopSample(slot);
}

void WaitSample(uint32_t slot) {
  if (!Playable(slot)) return;
  uint32_t end = sampleBank.slots[slot].endTime;
  if (end == 0) return;
  int32_t left = static_cast<int32_t>(end - TicksSinceStart());
  if (left > 0) SleepMs(left);
}

bool SetSampleVolume(uint32_t slot, uint32_t volumePercent) {
  if (!Playable(slot)) return false;
  if (volumePercent > 100) volumePercent = 100;
  // volume × 655.35, rounded down: the left (or both) channels in the low word.
  uint32_t word = volumePercent * 65535u / 100u;
  return InstalledWaveOutput()->SetVolume(soundState.currentHandle, word);
}

void SetSoundStartHook(SoundStartHook hook) { soundState.startHook = hook; }

void WaveOutputDone() {
  WaveHandle handle = soundState.currentHandle;
  if (handle == 0 || handle == soundState.startHandle) return;
  if (WaveOutput* output = InstalledWaveOutput()) output->Close(handle);
  soundState.currentHandle = soundState.startHandle;
}
