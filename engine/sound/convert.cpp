#include "engine/sound/convert.h"

#include "engine/sound/wave.h"

namespace {
constexpr uint32_t MaxChannels = 8;

// A sample as a signed value in the 16-bit range (8-bit PCM is unsigned).
int32_t ReadSample(const uint8_t* p, uint32_t bytes) {
  switch (bytes) {
    case 1: return (static_cast<int32_t>(p[0]) - 128) * 256;
    case 2: return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    case 3: return static_cast<int16_t>(static_cast<uint16_t>(p[1] | (p[2] << 8)));
    default: return static_cast<int16_t>(static_cast<uint16_t>(p[2] | (p[3] << 8)));
  }
}

void WriteSample(uint8_t* p, uint32_t bytes, int32_t value) {
  if (bytes == 1) {
    p[0] = static_cast<uint8_t>((value >> 8) + 128);
    return;
  }
  uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(value));
  for (uint32_t i = 0; i + 2 < bytes; ++i) p[i] = 0;  // low bytes of 24- and 32-bit samples
  p[bytes - 2] = static_cast<uint8_t>(v);
  p[bytes - 1] = static_cast<uint8_t>(v >> 8);
}

uint32_t FrameBytes(const WaveFormat& f) { return f.channels * (f.bitsPerSample / 8u); }

uint64_t FramesOut(uint64_t framesIn, const WaveFormat& from, const WaveFormat& to) {
  return framesIn * to.samplesPerSecond / from.samplesPerSecond;
}

// One frame of the source as the target's channels.
void MapChannels(const WaveFormat& from, const uint8_t* frame, const WaveFormat& to, int32_t* out) {
  const uint32_t bytes = from.bitsPerSample / 8u;
  if (to.channels == from.channels) {
    for (uint32_t c = 0; c < to.channels; ++c) out[c] = ReadSample(frame + c * bytes, bytes);
  } else if (to.channels == 1) {
    int32_t sum = 0;
    for (uint32_t c = 0; c < from.channels; ++c) sum += ReadSample(frame + c * bytes, bytes);
    out[0] = sum / static_cast<int32_t>(from.channels);
  } else {
    for (uint32_t c = 0; c < to.channels; ++c) {
      uint32_t source = c < from.channels ? c : from.channels - 1u;
      out[c] = ReadSample(frame + source * bytes, bytes);
    }
  }
}

// The same rate and channels: each sample on its own. The sample sizes are
// template arguments, so the loop decides them once, not once per sample.
template <uint32_t InBytes, uint32_t OutBytes>
void CopySamples(const uint8_t* in, uint64_t samples, uint8_t* out) {
  for (uint64_t i = 0; i < samples; ++i)
    WriteSample(out + i * OutBytes, OutBytes, ReadSample(in + i * InBytes, InBytes));
}

using SampleCopier = void (*)(const uint8_t*, uint64_t, uint8_t*);

template <uint32_t InBytes>
constexpr SampleCopier CopiersFrom[4] = {CopySamples<InBytes, 1>, CopySamples<InBytes, 2>, CopySamples<InBytes, 3>,
                                         CopySamples<InBytes, 4>};

// By input, then output sample size in bytes, less one.
constexpr const SampleCopier* SampleCopiers[4] = {CopiersFrom<1>, CopiersFrom<2>, CopiersFrom<3>, CopiersFrom<4>};
}  // namespace

bool ConvertibleFormat(uint16_t channels, uint16_t bitsPerSample, uint32_t samplesPerSecond) {
  bool bitsOk = bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
  bool rateOk = samplesPerSecond >= WaveMinSampleRate && samplesPerSecond <= WaveMaxSampleRate;
  return channels >= 1 && channels <= MaxChannels && bitsOk && rateOk;
}

bool SameSampleLayout(const WaveFormat& a, const WaveFormat& b) {
  return a.channels == b.channels && a.bitsPerSample == b.bitsPerSample &&
         a.samplesPerSecond == b.samplesPerSecond;
}

uint32_t ConvertedLength(const WaveFormat& from, uint32_t length, const WaveFormat& to) {
  if (!ConvertibleFormat(from.channels, from.bitsPerSample, from.samplesPerSecond) ||
      !ConvertibleFormat(to.channels, to.bitsPerSample, to.samplesPerSecond)) {
    return 0;
  }
  uint64_t bytes = FramesOut(length / FrameBytes(from), from, to) * FrameBytes(to);
  return bytes > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(bytes);
}

void ConvertSamples(const WaveFormat& from, const uint8_t* data, uint32_t length, const WaveFormat& to,
                    uint8_t* out) {
  const uint32_t inFrame = FrameBytes(from), outFrame = FrameBytes(to);
  const uint64_t framesIn = length / inFrame;
  const uint64_t framesOut = FramesOut(framesIn, from, to);
  const uint32_t inBytes = from.bitsPerSample / 8u, outBytes = to.bitsPerSample / 8u;
  int32_t a[MaxChannels], b[MaxChannels];
  const bool sameRate = from.samplesPerSecond == to.samplesPerSecond;
  if (sameRate && from.channels == to.channels && inBytes - 1 < 4 && outBytes - 1 < 4) {
    // Only the sample size changes, if anything: sample after sample.
    SampleCopiers[inBytes - 1][outBytes - 1](data, framesIn * from.channels, out);
    return;
  }
  if (sameRate) {
    // The same rate: every output frame is its source frame, with no
    // fraction to interpolate.
    for (uint64_t i = 0; i < framesOut; ++i) {
      MapChannels(from, data + i * inFrame, to, a);
      uint8_t* frame = out + i * outFrame;
      for (uint32_t c = 0; c < to.channels; ++c) WriteSample(frame + c * outBytes, outBytes, a[c]);
    }
    return;
  }
  for (uint64_t i = 0; i < framesOut; ++i) {
    // Source position i × from rate ÷ to rate, as a whole frame and a fraction.
    uint64_t scaled = i * from.samplesPerSecond;
    uint64_t index = scaled / to.samplesPerSecond;
    int64_t fraction = static_cast<int64_t>(scaled % to.samplesPerSecond);
    uint64_t next = index + 1 < framesIn ? index + 1 : index;
    MapChannels(from, data + index * inFrame, to, a);
    MapChannels(from, data + next * inFrame, to, b);
    uint8_t* frame = out + i * outFrame;
    for (uint32_t c = 0; c < to.channels; ++c) {
      int64_t value = a[c] + (static_cast<int64_t>(b[c] - a[c]) * fraction) / to.samplesPerSecond;
      WriteSample(frame + c * outBytes, outBytes, static_cast<int32_t>(value));
    }
  }
}
