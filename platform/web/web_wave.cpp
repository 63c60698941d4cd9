#include "platform/web/web_wave.h"

#include <emscripten.h>

#include "engine/core/platform_services.h"
#include "engine/core/window.h"

namespace {

EM_JS(int, PageHasAudio, (), { return (window.AudioContext || window.webkitAudioContext) ? 1 : 0; });

// Plays length bytes of PCM (8-bit unsigned or 16-bit little-endian signed,
// channels interleaved) in place of whatever plays; nothing while the page
// may not make sound yet.
EM_JS(void, PageAudioPlay, (const uint8_t* data, uint32_t length, int channels, int bits, int rate, double gain), {
  var audio = Module.vemraAudio;
  audio.stop();
  if (!audio.context || audio.context.state !== 'running') return;
  var bytesPerFrame = channels * bits / 8;
  var frames = Math.floor(length / bytesPerFrame);
  if (frames === 0) return;
  var buffer = audio.context.createBuffer(channels, frames, rate);
  for (var c = 0; c < channels; ++c) {
    var out = buffer.getChannelData(c);
    for (var i = 0; i < frames; ++i) {
      var at = data + i * bytesPerFrame + c * bits / 8;
      out[i] = bits === 8 ? (HEAPU8[at] - 128) / 128 : ((HEAPU8[at] | (HEAPU8[at + 1] << 8)) << 16 >> 16) / 32768;
    }
  }
  audio.play(buffer, gain);
});

EM_JS(void, PageAudioStop, (), { Module.vemraAudio.stop(); });
EM_JS(void, PageAudioGain, (double gain), { Module.vemraAudio.setGain(gain); });

// The low word is the left channel's volume, or both channels' on an output
// without separate channel volumes, as this one is.
double GainOf(uint32_t volume) { return (volume & 0xFFFF) / 65535.0; }

}  // namespace

uint32_t WebWaveOutput::DeviceCount() { return PageHasAudio() ? 1 : 0; }

bool WebWaveOutput::BackendOpen(WaveHandle handle, uint32_t, const WaveFormat& wanted, bool notify) {
  // The end of every written sound is reported, whatever notify says: the
  // engine's window procedure decides what a wave-done message closes.
  (void)notify;
  // One stream: a second open is refused while a handle holds it.
  if (openHandle) return false;
  // The rates WebAudio buffers take.
  if (wanted.samplesPerSecond < 8000 || wanted.samplesPerSecond > 96000) return false;
  format = wanted;
  openHandle = handle;
  playing = false;
  return true;
}

bool WebWaveOutput::BackendSetVolume(WaveHandle, uint32_t newVolume) {
  volume = newVolume;
  PageAudioGain(GainOf(volume));
  return true;
}

bool WebWaveOutput::BackendWrite(WaveHandle, WaveBuffer& buffer) {
  PageAudioPlay(buffer.data, buffer.length, format.channels, format.bitsPerSample,
                static_cast<int>(format.samplesPerSecond), GainOf(volume));
  playing = true;
  playStart = Platform().TickCount();
  playMs = static_cast<uint32_t>(static_cast<uint64_t>(buffer.length) * 1000 / format.bytesPerSecond);
  return true;
}

void WebWaveOutput::BackendReset(WaveHandle) {
  PageAudioStop();
  playing = false;
}

void WebWaveOutput::BackendClose(WaveHandle handle) {
  BackendReset(handle);
  openHandle = 0;
}

void WebWaveOutput::PostFinished() {
  if (!playing || Platform().TickCount() - playStart < playMs) return;
  // A full queue keeps the notice for the next poll.
  if (PostWindowMessage(MessageWaveDone)) playing = false;
}
