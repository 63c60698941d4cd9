// The wave output's contract, kept once for every backend: which handles,
// formats and buffers reach the backend at all.
#include "engine/core/platform_seam.h"

bool WaveOutput::PlayableFormat(const WaveFormat& f) {
  if (f.channels < 1 || f.channels > 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.samplesPerSecond < WaveOutputLowestRate || f.samplesPerSecond > WaveOutputHighestRate) return false;
  const uint32_t block = f.channels * (f.bitsPerSample / 8u);
  return f.blockAlign == block && f.bytesPerSecond == block * f.samplesPerSecond;
}

const WaveOutput::OpenHandle* WaveOutput::Find(WaveHandle handle) const {
  if (handle == 0) return nullptr;
  for (const OpenHandle& open : openHandles)
    if (open.handle == handle) return &open;
  return nullptr;
}

// A buffer the handle can take: the handle is open, the buffer is in its
// format and, unless empty, holds samples.
bool WaveOutput::Takes(WaveHandle handle, const WaveBuffer& buffer) const {
  const OpenHandle* open = Find(handle);
  return open && buffer.format == open->format && (buffer.data || buffer.length == 0);
}

bool WaveOutput::Open(WaveHandle& handle, uint32_t device, const WaveFormat& format, bool notify) {
  if (!PlayableFormat(format) || device >= DeviceCount()) return false;
  OpenHandle* free = nullptr;
  for (OpenHandle& open : openHandles)
    if (open.handle == 0) {
      free = &open;
      break;
    }
  if (!free) return false;
  const WaveHandle opened = lastHandle + 1;
  if (!BackendOpen(opened, device, format, notify)) return false;
  lastHandle = opened;
  *free = OpenHandle{opened, format};
  handle = opened;
  return true;
}

bool WaveOutput::SetVolume(WaveHandle handle, uint32_t volume) {
  return Find(handle) && BackendSetVolume(handle, volume);
}

bool WaveOutput::Prepare(WaveHandle handle, WaveBuffer& buffer) {
  if (!Takes(handle, buffer)) return false;
  if (buffer.length != 0 && !BackendPrepare(handle, buffer)) return false;
  buffer.prepared = handle;
  return true;
}

void WaveOutput::Unprepare(WaveHandle handle, WaveBuffer& buffer) {
  if (buffer.prepared != 0 && buffer.prepared == handle && buffer.length != 0 && Find(handle))
    BackendUnprepare(handle, buffer);
  buffer.prepared = 0;
}

bool WaveOutput::Write(WaveHandle handle, WaveBuffer& buffer) {
  if (!Takes(handle, buffer) || buffer.prepared != handle) return false;
  // An empty buffer plays nothing, so it neither cuts off what plays nor
  // ends with a notice of its own.
  if (buffer.length == 0) return true;
  return BackendWrite(handle, buffer);
}

void WaveOutput::Reset(WaveHandle handle) {
  if (Find(handle)) BackendReset(handle);
}

void WaveOutput::Close(WaveHandle handle) {
  for (OpenHandle& open : openHandles)
    if (handle != 0 && open.handle == handle) {
      BackendClose(handle);
      open = OpenHandle();
      return;
    }
}
