// Small WAVE images built byte by byte, for the sound tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Builds RIFF images in memory, writing numbers with the lowest byte first. A WaveSpec holds the
// header fields and samples, PcmSpec fills one in consistently, and MakeWave turns it into bytes
// through PutChunk. The fields are written unchecked, so a test can change one between those two
// calls to get a malformed image. FindChunk and SetLE32 damage an image that is already built.
inline void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  // Bytes of the value above the count are dropped: 0x4000 in 2 bytes is 00 40.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Samples of 8-bit silence.
inline std::vector<uint8_t> Silence(uint32_t bytes) { return std::vector<uint8_t>(bytes, 128); }

// The id must have four characters. An odd-sized body gets no padding byte, so a 33-byte body
// makes a 41-byte chunk.
inline void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
  out.insert(out.end(), id, id + 4);
  PutLE(out, static_cast<uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
}

struct WaveSpec {
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t sampleRate = 22050;
  // Independent of the rate and sample size, so it can be 0 or a false claim.
  uint32_t bytesPerSecond = 22050;
  uint16_t blockAlign = 1;
  uint16_t bitsPerSample = 8;
  std::vector<uint8_t> formatExtra;  // bytes after the 16 fixed ones of the format chunk
  std::vector<std::pair<std::string, std::vector<uint8_t>>> chunksBefore;  // between "fmt " and "data"
  std::vector<uint8_t> data;
};

inline WaveSpec PcmSpec(uint16_t channels, uint16_t bits, uint32_t rate, std::vector<uint8_t> data) {
  WaveSpec s;
  s.channels = channels;
  s.bitsPerSample = bits;
  s.sampleRate = rate;
  // For 16-bit stereo at 44,100 Hz this is 2 × 16 ÷ 8 = 4 bytes a frame, which makes 176,400 bytes
  // a second.
  s.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  s.bytesPerSecond = s.blockAlign * rate;
  s.data = std::move(data);
  return s;
}

inline std::vector<uint8_t> MakeWave(const WaveSpec& s) {
  std::vector<uint8_t> fmt;
  PutLE(fmt, s.formatTag, 2);
  PutLE(fmt, s.channels, 2);
  PutLE(fmt, s.sampleRate, 4);
  PutLE(fmt, s.bytesPerSecond, 4);
  PutLE(fmt, s.blockAlign, 2);
  PutLE(fmt, s.bitsPerSample, 2);
  fmt.insert(fmt.end(), s.formatExtra.begin(), s.formatExtra.end());
  // The form type belongs to the body because the RIFF length counts it: with 100 data bytes the
  // length is 4 + 24 + 108 = 136, in an image of 144.
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  PutChunk(body, "fmt ", fmt);
  for (const auto& [id, bytes] : s.chunksBefore) PutChunk(body, id.c_str(), bytes);
  PutChunk(body, "data", s.data);
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  PutLE(out, static_cast<uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A file that can't be opened gives an empty vector.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Offset of a chunk's length field in a RIFF image, or 0 when it is missing.
inline size_t FindChunk(const std::vector<uint8_t>& image, const char* id) {
  // Starts after "RIFF", the length and "WAVE". The first length field is at 16, so 0 can't be
  // mistaken for a find.
  for (size_t p = 12; p + 8 <= image.size();) {
    uint32_t length = image[p + 4] | (image[p + 5] << 8) | (image[p + 6] << 16) |
                      (static_cast<uint32_t>(image[p + 7]) << 24);
    if (std::equal(id, id + 4, image.begin() + static_cast<long>(p))) return p + 4;
    // Steps over the 8 header bytes and the body without padding, to match PutChunk: a 16-byte
    // format chunk at 12 leads to 36.
    p += 8 + length;
  }
  return 0;
}

// The image must already hold four bytes from this offset on.
inline void SetLE32(std::vector<uint8_t>& image, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
