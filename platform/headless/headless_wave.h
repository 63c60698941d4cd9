// The headless wave output: plays take engine time. A written buffer "plays"
// for its length at the output's rate on the platform clock (virtual in a
// headless run), and its end is reported as the wave-done message.
#pragma once

#include <cstdint>

#include "engine/core/platform_seam.h"

class HeadlessWaveOutput : public WaveOutput {
 public:
  explicit HeadlessWaveOutput(uint32_t devices = 1) : devices(devices) {}

  uint32_t DeviceCount() override { return devices; }

  // Posts the wave-done message once when the playing buffer's end time has
  // passed and its handle asked for the notice.
  void PostFinished();

  // What a test can look at.
  bool Playing() const { return playing.active; }
  const uint8_t* PlayingData() const { return playing.data; }
  uint32_t PlayingLength() const { return playing.length; }
  uint32_t PlayingMs() const { return playing.durationMs; }
  uint32_t Volume() const { return volume; }
  uint32_t OpenHandles() const;
  uint32_t writes = 0;
  uint32_t resets = 0;

  // Also a test's: how many opens a device accepts at once (a real device
  // holds one; a lenient one may take more).
  uint32_t opensPerDevice = 1;

 protected:
  bool BackendOpen(WaveHandle handle, uint32_t device, const WaveFormat& format, bool notify) override;
  bool BackendSetVolume(WaveHandle handle, uint32_t volume) override;
  bool BackendWrite(WaveHandle handle, WaveBuffer& buffer) override;
  void BackendReset(WaveHandle handle) override;
  void BackendClose(WaveHandle handle) override;

 private:
  static constexpr uint32_t MaxHandles = 8;
  struct OpenRecord {
    WaveHandle handle = 0;
    uint32_t device = 0;
    uint32_t bytesPerSecond = 0;
    bool notify = false;
  };
  struct PlayRecord {
    bool active = false;
    WaveHandle handle = 0;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t start = 0;
    uint32_t durationMs = 0;
    bool notify = false;
  };
  OpenRecord* Find(WaveHandle handle);

  uint32_t devices;
  OpenRecord handles[MaxHandles];
  uint32_t volume = 0;
  PlayRecord playing;
};
