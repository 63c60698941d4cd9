// The wave output on SDL audio: one stream, opened in the format the engine
// asks for, that plays one buffer at a time. The audio callback runs on SDL's
// audio thread; everything it shares with the engine's thread lives in
// SdlPlayback and is touched only under SDL's audio lock. SDL's thread wakes
// for every buffer of the device even while it plays silence, so once nothing
// has played for a while the device rests: it is closed, the engine's handle
// stays open, and the next write opens the device again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/platform_seam.h"

// What the engine's thread and the audio thread share.
struct SdlPlayback {
  std::vector<uint8_t> samples;  // the output's own copy of the buffer that plays
  size_t position = 0;           // bytes of samples already handed to the device
  bool playing = false;
  bool endReached = false;       // a written buffer played to its end; not yet reported
  uint32_t volume = 0xFFFF;      // 0 .. 0xFFFF, applied to every channel
};

class SdlWaveOutput : public WaveOutput {
 public:
  SdlWaveOutput() = default;
  ~SdlWaveOutput() override;
  SdlWaveOutput(const SdlWaveOutput&) = delete;
  SdlWaveOutput& operator=(const SdlWaveOutput&) = delete;

  // Starts SDL's audio. False when there is no sound device; the game then plays silently, and
  // one line on stderr says so (the sound library's own lines are held back).
  bool Start();
  void Stop();

  uint32_t DeviceCount() override;

  // On the engine's thread: posts the wave-done message once for a written
  // buffer that played to its end. A buffer cut off by a reset or by the next
  // write never reaches its end and posts nothing.
  void PostFinished();

  // Hands the next length bytes of output to stream, silence past the end of
  // the sound. The audio callback does this; tests call it with the device
  // paused to play the stream by hand.
  void Fill(uint8_t* stream, int32_t length);
  // Tests keep the device paused so that only Fill takes samples.
  void KeepPaused(bool paused) { keepPaused = paused; }

  // How long the device plays silence before it rests.
  static constexpr uint32_t DefaultRestAfterMs = 1500;
  void SetRestAfter(uint32_t milliseconds) { restAfterMs = milliseconds; }

  bool IsOpen() const { return openHandle != 0; }
  // The handle is open but the device closed until the next write.
  bool IsResting() const { return openHandle != 0 && device == 0; }
  const WaveFormat& OpenFormat() const { return format; }

 protected:
  bool BackendOpen(WaveHandle handle, uint32_t device, const WaveFormat& format, bool notify) override;
  bool BackendSetVolume(WaveHandle handle, uint32_t volume) override;
  // Writing copies the samples, so the engine may free or reuse its buffer
  // while the sound plays.
  bool BackendWrite(WaveHandle handle, WaveBuffer& buffer) override;
  void BackendReset(WaveHandle handle) override;
  void BackendClose(WaveHandle handle) override;

 private:
  static void AudioCallback(void* userData, uint8_t* stream, int length);
  void Mix(uint8_t* stream, int32_t length);
  void LockPlayback();
  void UnlockPlayback();
  bool OpenDevice();
  void CloseDevice();

  void ReportSilence();

  bool started = false;
  uint32_t restAfterMs = DefaultRestAfterMs;
  uint64_t silentSince = 0;  // SDL's ticks when the engine's thread first saw nothing playing; 0 while it plays
  bool keepPaused = false;
  bool silenceReported = false;  // the one line that says the game plays silently
  uint32_t device = 0;       // the SDL audio device id; 0 while closed
  WaveHandle openHandle = 0;
  WaveFormat format;
  uint8_t silence = 0x80;
  SdlPlayback playback;
};
