#include "platform/sdl/sdl_wave.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/window.h"

namespace {

// While SDL looks for a sound device, the system's sound library writes a
// line of its own to stderr for every step that fails (eight where there is
// no sound card); they go nowhere, and the program says it once itself.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved = dup(STDERR_FILENO);
    int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved >= 0) {
      dup2(saved, STDERR_FILENO);
      close(saved);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved = -1;
};

}  // namespace

SdlWaveOutput::~SdlWaveOutput() { Stop(); }

void SdlWaveOutput::ReportSilence() {
  if (silenceReported) return;
  silenceReported = true;
  std::fprintf(stderr, "vemra: no sound device (%s); the game plays silently\n", SDL_GetError());
}

bool SdlWaveOutput::Start() {
  if (started) return true;
  {
    QuietStderr quiet;
    started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (!started) ReportSilence();
  return started;
}

void SdlWaveOutput::Stop() {
  if (openHandle) Close(openHandle);
  if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  started = false;
}

uint32_t SdlWaveOutput::DeviceCount() { return started ? 1 : 0; }

bool SdlWaveOutput::BackendOpen(WaveHandle handle, uint32_t, const WaveFormat& wanted, bool notify) {
  // The end of every written buffer is reported, whatever notify says: the
  // engine's window procedure decides what a wave-done message closes.
  (void)notify;
  // One stream: a second open is refused while a handle holds it.
  if (!started || openHandle) return false;
  format = wanted;
  if (!OpenDevice()) return false;
  silence = wanted.bitsPerSample == 8 ? 0x80 : 0;
  playback = SdlPlayback();
  silentSince = 0;
  openHandle = handle;
  return true;
}

bool SdlWaveOutput::OpenDevice() {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(format.samplesPerSecond);
  want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<uint8_t>(format.channels);
  want.samples = 512;
  want.callback = &SdlWaveOutput::AudioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes, so the
  // callback always sees the format asked for.
  SDL_AudioDeviceID id = 0;
  {
    QuietStderr quiet;
    id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (id == 0) {
    ReportSilence();
    return false;
  }
  device = id;
  if (!keepPaused) SDL_PauseAudioDevice(device, 0);
  return true;
}

void SdlWaveOutput::CloseDevice() {
  if (!device) return;
  SDL_CloseAudioDevice(device);  // waits for the callback to return
  device = 0;
}

bool SdlWaveOutput::BackendSetVolume(WaveHandle, uint32_t volume) {
  // The low word sets the left channel, or both on an output without
  // separate channel volumes. This output is one of those: a high word of 0
  // from a caller that sets only the low word must not silence the right
  // channel of a stereo stream.
  LockPlayback();
  playback.volume = volume & 0xFFFF;
  UnlockPlayback();
  return true;
}

bool SdlWaveOutput::BackendWrite(WaveHandle, WaveBuffer& buffer) {
  // A resting device wakes for the sound; one that cannot be had plays nothing.
  if (!device && !OpenDevice()) return false;
  silentSince = 0;
  // Whole sample frames only: a trailing part frame would shift the channels.
  uint32_t length = buffer.length - buffer.length % format.blockAlign;
  std::vector<uint8_t> copy(buffer.data, buffer.data + length);
  LockPlayback();
  playback.samples.swap(copy);
  playback.position = 0;
  playback.playing = !playback.samples.empty();
  playback.endReached = playback.samples.empty();
  UnlockPlayback();
  return true;  // the old samples are freed here, outside the lock
}

void SdlWaveOutput::BackendReset(WaveHandle) {
  std::vector<uint8_t> old;
  LockPlayback();
  playback.samples.swap(old);
  playback.position = 0;
  playback.playing = false;
  playback.endReached = false;
  UnlockPlayback();
}

void SdlWaveOutput::BackendClose(WaveHandle handle) {
  BackendReset(handle);
  CloseDevice();
  openHandle = 0;
}

void SdlWaveOutput::PostFinished() {
  LockPlayback();
  bool ended = playback.endReached, playing = playback.playing;
  UnlockPlayback();
  // Silence for long enough, its end reported: the device rests.
  if (device && !playing && !ended) {
    const uint64_t now = SDL_GetTicks64();
    if (silentSince == 0) silentSince = now;
    if (now - silentSince >= restAfterMs) CloseDevice();
  }
  // Only the engine's thread writes and posts, so nothing can clear the flag
  // between here and the post; a full queue keeps it for the next poll.
  if (ended && PostWindowMessage(MessageWaveDone)) {
    LockPlayback();
    playback.endReached = false;
    UnlockPlayback();
  }
}

void SdlWaveOutput::Fill(uint8_t* stream, int32_t length) {
  LockPlayback();
  Mix(stream, length);
  UnlockPlayback();
}

void SdlWaveOutput::AudioCallback(void* userData, uint8_t* stream, int length) {
  // SDL holds the device's lock while it runs the callback.
  static_cast<SdlWaveOutput*>(userData)->Mix(stream, length);
}

void SdlWaveOutput::Mix(uint8_t* stream, int32_t length) {
  size_t wanted = length > 0 ? static_cast<size_t>(length) : 0;
  size_t taken = 0;
  if (playback.playing) {
    taken = std::min(wanted, playback.samples.size() - playback.position);
    const uint8_t* from = playback.samples.data() + playback.position;
    int32_t volume = static_cast<int32_t>(playback.volume);
    if (format.bitsPerSample == 8) {
      for (size_t i = 0; i < taken; ++i) {
        int32_t centred = static_cast<int32_t>(from[i]) - 128;
        stream[i] = static_cast<uint8_t>(128 + centred * volume / 0xFFFF);
      }
    } else {
      taken -= taken % 2;
      for (size_t i = 0; i < taken; i += 2) {
        auto sample = static_cast<int16_t>(static_cast<uint16_t>(from[i] | (from[i + 1] << 8)));
        auto scaled = static_cast<uint16_t>(static_cast<int16_t>(sample * volume / 0xFFFF));
        stream[i] = static_cast<uint8_t>(scaled & 0xFF);
        stream[i + 1] = static_cast<uint8_t>(scaled >> 8);
      }
    }
    playback.position += taken;
    if (playback.position >= playback.samples.size()) {
      playback.playing = false;
      playback.endReached = true;
    }
  }
  if (taken < wanted) std::memset(stream + taken, silence, wanted - taken);
}

void SdlWaveOutput::LockPlayback() {
  if (device) SDL_LockAudioDevice(device);
}

void SdlWaveOutput::UnlockPlayback() {
  if (device) SDL_UnlockAudioDevice(device);
}
