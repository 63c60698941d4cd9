/*
 * Simulates sound output with a table of open handles and one play record timed by the platform
 * clock. A write computes how long its buffer lasts and starts the record. No timer ends it:
 * PostFinished must be called repeatedly to clear it and post any requested notice.
 */
#include "platform/headless/headless_wave.h"

#include "engine/core/platform_services.h"
#include "engine/core/window.h"

HeadlessWaveOutput::OpenRecord* HeadlessWaveOutput::Find(WaveHandle handle) {
  // Handle 0 marks a free record, so searching for it would return an unused slot.
  if (handle == 0) return nullptr;
  for (OpenRecord& r : handles) {
    if (r.handle == handle) return &r;
  }
  return nullptr;
}

uint32_t HeadlessWaveOutput::OpenHandles() const {
  uint32_t n = 0;
  for (const OpenRecord& r : handles) n += r.handle != 0;
  return n;
}

bool HeadlessWaveOutput::BackendOpen(WaveHandle handle, uint32_t device, const WaveFormat& format, bool notify) {
  uint32_t holders = 0;
  OpenRecord* free = nullptr;
  for (OpenRecord& r : handles) {
    if (r.handle != 0 && r.device == device) ++holders;
    if (r.handle == 0 && !free) free = &r;
  }
  if (holders >= opensPerDevice || !free) return false;
  *free = OpenRecord{handle, device, format.bytesPerSecond, notify};
  return true;
}

bool HeadlessWaveOutput::BackendSetVolume(WaveHandle, uint32_t newVolume) {
  volume = newVolume;
  return true;
}

bool HeadlessWaveOutput::BackendWrite(WaveHandle handle, WaveBuffer& buffer) {
  const OpenRecord* r = Find(handle);
  if (!r) return false;
  // Widened to 64 bits because length * 1000 overflows 32 bits above 4,294,967 bytes; 11025 bytes
  // at 22050 per second last 500 ms.
  uint64_t ms = static_cast<uint64_t>(buffer.length) * 1000 / r->bytesPerSecond;
  playing = PlayRecord{true, handle, buffer.data, buffer.length, Platform().TickCount(),
                       static_cast<uint32_t>(ms), r->notify};
  ++writes;
  return true;
}

void HeadlessWaveOutput::BackendReset(WaveHandle handle) {
  ++resets;
  // The play is dropped without a done message, and the handle stays open.
  if (playing.handle == handle) playing = PlayRecord();
}

void HeadlessWaveOutput::BackendClose(WaveHandle handle) {
  OpenRecord* r = Find(handle);
  if (!r) return;
  if (playing.handle == handle) playing = PlayRecord();
  *r = OpenRecord();
}

void HeadlessWaveOutput::PostFinished() {
  if (!playing.active) return;
  // Unsigned subtraction stays right when the tick count wraps: start 0xFFFFFFF0 and now 0x10 give
  // 32 ms.
  if (Platform().TickCount() - playing.start < playing.durationMs) return;
  bool notify = playing.notify;
  playing = PlayRecord();
  if (notify) PostWindowMessage(MessageWaveDone, 0, 0);
}
