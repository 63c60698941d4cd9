/*
 * Turns blocks of 4-bit codes into interleaved 16-bit samples. DecodeAdpcm loads a ChannelState
 * per channel from each block's header, writes the two samples stored there, then passes the codes
 * through DecodeCode, which predicts, corrects and adapts the step. State is reloaded at every
 * block, so no block depends on the one before. FramesOfBlock supplies the count for validation,
 * length calculation and decoding, so for a valid format a buffer sized with AdpcmFrames holds the
 * whole output.
 */
#include "engine/sound/adpcm.h"

namespace {
// Factors in 1/256, indexed by the unsigned code: 230 shrinks the step to about 0.9, 768 triples
// it.
constexpr int32_t AdaptationTable[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                         768, 614, 512, 409, 307, 230, 230, 230};
constexpr uint32_t MaxChannels = 8;  // a block header per channel is kept on the stack
constexpr int32_t MaxDelta = 0x7FFFFFFF / 768;  // the largest step whose next adaptation fits

int16_t ReadS16(const uint8_t* p) {
  // Built from single bytes, so neither alignment nor the host's byte order matters.
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

void WriteS16(uint8_t* p, int32_t value) {
  uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(value));
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

uint32_t FramesOfBlock(uint32_t bytes, uint32_t channels) {
  if (bytes < 7 * channels) return 0;
  // Each channel's header takes 7 bytes and every further byte holds two codes: 1024 bytes of
  // stereo give 2 * 1010 / 2 + 2 = 1012. The division drops codes that do not complete a frame.
  return 2 * (bytes - 7 * channels) / channels + 2;
}

// s1 is the newest sample and s2 the one before; c1 and c2 are their weights in 1/256.
struct ChannelState {
  int32_t c1 = 0, c2 = 0;
  int32_t delta = 0;
  int32_t s1 = 0, s2 = 0;
};

// With s1 100, s2 80, weights 512 and -256, and delta 20, the prediction is 120; code 14 means -2,
// so the sample is 80 and delta becomes 230 * 20 / 256, cut to 17.
int32_t DecodeCode(ChannelState& ch, uint32_t code) {
  // Two extreme products overflow 32 bits, so the prediction is summed in 64.
  int64_t prediction = (static_cast<int64_t>(ch.s1) * ch.c1 + static_cast<int64_t>(ch.s2) * ch.c2) >> 8;
  int32_t signedCode = code >= 8 ? static_cast<int32_t>(code) - 16 : static_cast<int32_t>(code);
  int64_t sample = static_cast<int64_t>(signedCode) * ch.delta + prediction;
  if (sample > 32767) sample = 32767;
  if (sample < -32768) sample = -32768;
  ch.delta = (AdaptationTable[code] * ch.delta) >> 8;
  // Without a floor the step could shrink to 0 and stay there, and codes would no longer change
  // the sound.
  if (ch.delta < 16) ch.delta = 16;
  // A long run of large codes would grow the step past 32 bits; it stops
  // where its next adaptation still fits. Real files never come near.
  if (ch.delta > MaxDelta) ch.delta = MaxDelta;
  ch.s2 = ch.s1;
  ch.s1 = static_cast<int32_t>(sample);
  return ch.s1;
}
}  // namespace

uint32_t AdpcmBlockFrames(const AdpcmFormat& format) {
  if (format.channels == 0) return 0;
  return FramesOfBlock(format.blockAlign, format.channels);
}

bool AdpcmFormatValid(const AdpcmFormat& format) {
  if (format.channels == 0 || format.channels > MaxChannels) return false;
  if (format.coefficientCount == 0 || format.coefficientCount > AdpcmMaxCoefficients) return false;
  if (format.blockAlign < 7 * format.channels) return false;
  // AdpcmFrames multiplies by samplesPerBlock while decoding counts from blockAlign; equality
  // keeps the two in agreement.
  return format.samplesPerBlock == AdpcmBlockFrames(format);
}

uint32_t AdpcmFrames(const AdpcmFormat& format, uint32_t length) {
  if (format.blockAlign == 0 || format.channels == 0) return 0;
  uint32_t frames = (length / format.blockAlign) * format.samplesPerBlock;
  uint32_t rest = length % format.blockAlign;
  if (rest >= 7u * format.channels) {
    uint32_t partial = FramesOfBlock(rest, format.channels);
    frames += partial < format.samplesPerBlock ? partial : format.samplesPerBlock;
  }
  return frames;
}

uint32_t DecodeAdpcm(const AdpcmFormat& format, const uint8_t* data, uint32_t length, uint8_t* out,
                     uint32_t capacity) {
  const uint32_t channels = format.channels;
  if (!AdpcmFormatValid(format)) return 0;
  uint32_t written = 0;
  ChannelState state[MaxChannels];
  for (uint32_t start = 0; start < length; start += format.blockAlign) {
    uint32_t bytes = length - start < format.blockAlign ? length - start : format.blockAlign;
    uint32_t frames = FramesOfBlock(bytes, channels);
    if (frames == 0) break;  // a fragment shorter than its headers
    // written never exceeds capacity, so the subtraction cannot wrap.
    if (frames > capacity - written) frames = capacity - written;
    if (frames == 0) break;
    const uint8_t* block = data + start;
    for (uint32_t c = 0; c < channels; ++c) {
      uint32_t predictor = block[c];
      if (predictor >= format.coefficientCount) predictor = 0;
      state[c].c1 = format.coefficients[predictor][0];
      state[c].c2 = format.coefficients[predictor][1];
      // Header fields are grouped by kind, not by channel: in stereo the predictors take bytes
      // 0-1, the steps 2-5, the newer samples 6-9, the older 10-13.
      state[c].delta = ReadS16(block + channels + 2 * c);
      state[c].s1 = ReadS16(block + 3 * channels + 2 * c);
      state[c].s2 = ReadS16(block + 5 * channels + 2 * c);
    }
    uint8_t* frame = out + static_cast<uint64_t>(written) * channels * 2;
    // The header's two samples are the block's first two frames, older first.
    for (uint32_t c = 0; c < channels; ++c) WriteS16(frame + 2 * c, state[c].s2);
    if (frames > 1) {
      for (uint32_t c = 0; c < channels; ++c) WriteS16(frame + 2 * (channels + c), state[c].s1);
    }
    // Codes follow, high nibble first, channels alternating code by code.
    const uint8_t* codes = block + 7 * channels;
    // Taken from the clipped frame count, so output ends exactly at capacity.
    uint32_t codeCount = (frames > 2 ? frames - 2 : 0) * channels;
    uint8_t* sample = frame + 4 * channels;
    for (uint32_t i = 0; i < codeCount; ++i) {
      uint32_t byte = codes[i / 2];
      uint32_t code = (i % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
      WriteS16(sample, DecodeCode(state[i % channels], code));
      sample += 2;
    }
    written += frames;
  }
  return written;
}
