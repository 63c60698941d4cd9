// The wave output on the page's WebAudio: one stream in the format the engine
// opens it with, one sound at a time, a new write replacing the sound before
// it. The browser lets a page make sound only after the player has touched
// it: until then every write plays silently, and the engine sees no
// difference, since the end of a sound is told by the engine's clock.
#pragma once

#include <cstdint>

#include "engine/core/platform_seam.h"

class WebWaveOutput : public WaveOutput {
 public:
  uint32_t DeviceCount() override;

  // Posts the wave-done message once when the written sound's playing time
  // has passed on the platform clock. A sound cut off by a reset or by the
  // next write posts nothing.
  void PostFinished();

 protected:
  bool BackendOpen(WaveHandle handle, uint32_t device, const WaveFormat& format, bool notify) override;
  bool BackendSetVolume(WaveHandle handle, uint32_t volume) override;
  // The samples are copied into the page, so the engine may free or reuse
  // its buffer while the sound plays.
  bool BackendWrite(WaveHandle handle, WaveBuffer& buffer) override;
  void BackendReset(WaveHandle handle) override;
  void BackendClose(WaveHandle handle) override;

 private:
  WaveHandle openHandle = 0;
  WaveFormat format;
  uint32_t volume = 0xFFFF;
  bool playing = false;
  uint32_t playStart = 0;
  uint32_t playMs = 0;
};
