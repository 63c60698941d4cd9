#include "platform/headless/headless_wave.h"

#include "engine/core/platform_services.h"
#include "engine/core/window.h"

namespace {
bool SameFormat(const WaveFormat& a, const WaveFormat& b) {
  return a.channels == b.channels && a.samplesPerSecond == b.samplesPerSecond &&
         a.bitsPerSample == b.bitsPerSample && a.blockAlign == b.blockAlign &&
         a.bytesPerSecond == b.bytesPerSecond;
}
}  // namespace

HeadlessWaveOutput::OpenRecord* HeadlessWaveOutput::Find(WaveHandle handle) {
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

bool HeadlessWaveOutput::Open(WaveHandle& handle, uint32_t device, const WaveFormat& format, bool notify) {
  if (device >= devices || format.channels == 0 || format.bytesPerSecond == 0) return false;
  uint32_t holders = 0;
  OpenRecord* free = nullptr;
  for (OpenRecord& r : handles) {
    if (r.handle != 0 && r.device == device) ++holders;
    if (r.handle == 0 && !free) free = &r;
  }
  if (holders >= opensPerDevice || !free) return false;
  *free = OpenRecord{nextHandle++, device, format, notify};
  handle = free->handle;
  return true;
}

bool HeadlessWaveOutput::SetVolume(WaveHandle handle, uint32_t newVolume) {
  if (!Find(handle)) return false;
  volume = newVolume;
  return true;
}

bool HeadlessWaveOutput::Prepare(WaveHandle handle, WaveBuffer& buffer) {
  OpenRecord* r = Find(handle);
  if (!r || !buffer.data || buffer.length == 0 || !SameFormat(buffer.format, r->format)) return false;
  buffer.prepared = handle;
  return true;
}

bool HeadlessWaveOutput::Write(WaveHandle handle, WaveBuffer& buffer) {
  OpenRecord* r = Find(handle);
  if (!r || buffer.prepared == 0 || !SameFormat(buffer.format, r->format)) return false;
  uint64_t ms = static_cast<uint64_t>(buffer.length) * 1000 / r->format.bytesPerSecond;
  playing = PlayRecord{true, handle, buffer.data, buffer.length, Platform().TickCount(),
                       static_cast<uint32_t>(ms), r->notify};
  ++writes;
  return true;
}

void HeadlessWaveOutput::Reset(WaveHandle handle) {
  if (!Find(handle)) return;
  ++resets;
  if (playing.handle == handle) playing = PlayRecord();
}

void HeadlessWaveOutput::Close(WaveHandle handle) {
  OpenRecord* r = Find(handle);
  if (!r) return;
  if (playing.handle == handle) playing = PlayRecord();
  *r = OpenRecord();
}

void HeadlessWaveOutput::PostFinished() {
  if (!playing.active) return;
  if (Platform().TickCount() - playing.start < playing.durationMs) return;
  bool notify = playing.notify;
  playing = PlayRecord();
  if (notify) PostWindowMessage(MessageWaveDone, 0, 0);
}
