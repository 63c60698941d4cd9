#include "engine/sound/archive.h"

#include <cstring>

#include "engine/core/memory.h"
#include "engine/sound/adpcm.h"
#include "engine/sound/playback.h"
#include "engine/storage/streams.h"

SampleBank sampleBank;

namespace {
constexpr uint32_t WaveHeaderSize = 36;  // RIFF header and the fixed format fields

uint16_t ReadU16LE(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t ReadU32LE(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsChunk(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

void Release(uint8_t* image, bool release) {
  if (release && image) FreeBlock(image);
}

// The ADPCM fields of the format chunk and the data chunk, found by walking
// the chunks from the start of the image up to the end of the RIFF.
bool ReadAdpcmLayout(const uint8_t* image, uint32_t size, AdpcmFormat& format, uint32_t& dataOffset,
                     uint32_t& dataLength) {
  uint64_t end = 8 + static_cast<uint64_t>(ReadU32LE(image + 4));
  if (end > size) end = size;
  const uint8_t* fmt = nullptr;
  uint32_t fmtLength = 0;
  bool haveData = false;
  for (uint64_t position = 12; position + 8 <= end && !(fmt && haveData);) {
    uint32_t length = ReadU32LE(image + position + 4);
    if (position + 8 + length > size) return false;  // the chunk runs past the image
    if (IsChunk(image + position, "fmt ") && !fmt) {
      fmt = image + position + 8;
      fmtLength = length;
    } else if (IsChunk(image + position, "data") && !haveData) {
      haveData = true;
      dataOffset = static_cast<uint32_t>(position + 8);
      dataLength = length;
    }
    position += 8 + static_cast<uint64_t>(length);
  }
  if (!fmt || !haveData || fmtLength < 22) return false;
  format.channels = ReadU16LE(fmt + 2);
  format.blockAlign = ReadU16LE(fmt + 12);
  format.samplesPerBlock = ReadU16LE(fmt + 18);
  uint16_t pairs = ReadU16LE(fmt + 20);
  if (pairs == 0 || pairs > AdpcmMaxCoefficients) return false;
  if (22 + 4 * static_cast<uint32_t>(pairs) > fmtLength) return false;
  format.coefficientCount = pairs;
  for (uint32_t i = 0; i < pairs; ++i) {
    format.coefficients[i][0] = static_cast<int16_t>(ReadU16LE(fmt + 22 + 4 * i));
    format.coefficients[i][1] = static_cast<int16_t>(ReadU16LE(fmt + 24 + 4 * i));
  }
  return AdpcmFormatValid(format);
}

// A zero-terminated name of at most 63 characters; a longer one is refused,
// not cut short (the rest of it would be read as the next entry).
bool ReadName(Stream stream, char* name) {
  for (uint32_t i = 0; i < SoundNameSize; ++i) {
    uint8_t byte = 0;
    if (StreamRead(stream, &byte, 1) != 1) return false;
    name[i] = static_cast<char>(byte);
    if (byte == 0) return true;
  }
  name[SoundNameSize - 1] = '\0';
  return false;
}

bool ReadArchive(SoundArchive& archive, Stream stream) {
  const uint64_t fileSize = StreamSize(stream);
  uint64_t consumed = 4;
  if (fileSize < consumed) return false;
  uint32_t count = StreamReadU32(stream);
  if (count > SoundArchiveCapacity) return false;
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    SoundArchiveEntry& e = archive.entries[i];
    consumed += 8;
    if (consumed > fileSize) return false;
    e.size = StreamReadU32(stream);
    e.offset = StreamReadU32(stream);
    if (!ReadName(stream, e.name)) return false;
    consumed += std::strlen(e.name) + 1;
    total += e.size;
  }
  if (total > 0xFFFFFFFFu || consumed + total > fileSize) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const SoundArchiveEntry& e = archive.entries[i];
    if (static_cast<uint64_t>(e.offset) + e.size > total) return false;
  }
  archive.length = static_cast<uint32_t>(total);
  archive.count = count;
  if (total == 0) return true;
  archive.data = static_cast<uint8_t*>(AllocBlock(archive.length, 0));
  if (!archive.data) return false;
  return StreamRead(stream, archive.data, static_cast<int32_t>(archive.length)) == archive.length;
}
}  // namespace

bool LoadSoundArchive(SoundArchive& archive, const char* path) {
  if (archive.data) FreeBlock(archive.data);
  archive = SoundArchive();
  Stream stream = StreamOpen(path, 0);
  if (!stream) return false;
  bool ok = ReadArchive(archive, stream);
  StreamClose(stream);
  if (!ok) {
    if (archive.data) FreeBlock(archive.data);
    archive = SoundArchive();
  }
  return ok;
}

bool RegisterSound(const SoundArchive& archive, uint32_t slot, const char* name) {
  if (archive.count == 0 || !name) return false;
  for (uint32_t i = 0; i < archive.count; ++i) {
    const SoundArchiveEntry& e = archive.entries[i];
    if (std::strcmp(e.name, name) == 0) return LoadSample(slot, archive.data + e.offset, e.size, false);
  }
  return false;
}

bool ParseWave(const uint8_t* image, uint32_t size, SoundSlot& slot) {
  if (!image || size < WaveHeaderSize) return false;
  uint32_t fmtLength = ReadU32LE(image + 16);
  slot.formatTag = ReadU16LE(image + 20);
  slot.channels = ReadU16LE(image + 22);
  slot.sampleRate = ReadU32LE(image + 24);
  slot.bytesPerSecond = ReadU32LE(image + 28);
  slot.blockAlign = ReadU16LE(image + 32);
  slot.bitsPerSample = ReadU16LE(image + 34);
  if (slot.formatTag != WaveFormatPcm && slot.formatTag != WaveFormatAdpcm) return false;
  if (fmtLength < 16) return false;
  uint64_t position = 20 + static_cast<uint64_t>(fmtLength);
  while (position < WaveDataSearchLimit) {
    if (position + 8 > size) return false;
    uint32_t length = ReadU32LE(image + position + 4);
    if (position + 8 + length > size) return false;  // the chunk runs past the image
    if (IsChunk(image + position, "data")) {
      slot.dataSize = length;
      slot.dataOffset = static_cast<uint32_t>(position + 8);
      return true;
    }
    position += 8 + static_cast<uint64_t>(length);
  }
  return false;
}

bool DecodeWaveImage(const uint8_t* image, uint32_t size, SoundSlot& slot) {
  if (!ParseWave(image, size, slot)) return false;
  // Formats whose playing time or conversion cannot be worked out are refused.
  if (slot.channels == 0 || slot.sampleRate == 0) return false;
  AdpcmFormat adpcm;
  uint32_t adpcmOffset = 0, adpcmLength = 0;
  uint64_t playable = slot.dataSize;
  if (slot.formatTag == WaveFormatPcm) {
    uint16_t bits = slot.bitsPerSample;
    if (bits == 0 || bits % 8 != 0 || bits > 32) return false;
  } else {
    if (!ReadAdpcmLayout(image, size, adpcm, adpcmOffset, adpcmLength)) return false;
    if (adpcm.channels != slot.channels) return false;
    playable = static_cast<uint64_t>(AdpcmFrames(adpcm, adpcmLength)) * slot.channels * 2;
  }
  if (playable == 0 || playable > 0xFFFFFFFFu) return false;
  uint8_t* buffer = static_cast<uint8_t*>(AllocBlock(static_cast<uint32_t>(playable), BlockKept));
  if (!buffer) return false;
  if (slot.formatTag == WaveFormatPcm) {
    CopyBytes(buffer, image + slot.dataOffset, slot.dataSize);
  } else {
    uint32_t frames = static_cast<uint32_t>(playable / (2u * slot.channels));
    DecodeAdpcm(adpcm, image + adpcmOffset, adpcmLength, buffer, frames);
    // As the decoder gives it: 16-bit frames of every channel. Counting one
    // channel only would make a stereo sound's playing time twice its length.
    slot.blockAlign = static_cast<uint16_t>(2 * slot.channels);
    slot.bytesPerSecond = slot.sampleRate * slot.blockAlign;
    slot.bitsPerSample = 16;
  }
  slot.buffer = buffer;
  slot.dataSize = static_cast<uint32_t>(playable);
  if (slot.bytesPerSecond != 0) {
    slot.durationMs = static_cast<uint32_t>(static_cast<uint64_t>(slot.dataSize) * 1000 / slot.bytesPerSecond);
  } else {
    slot.durationMs = static_cast<uint32_t>(static_cast<uint64_t>(slot.dataSize) * 1000 /
                                            (slot.bitsPerSample / 8) / slot.sampleRate);
  }
  return true;
}

bool LoadSample(uint32_t slot, uint8_t* image, uint32_t size, bool release) {
  if (slot >= SoundSlotCount) {
    Release(image, release);
    return false;
  }
  // While the output is closed nothing could play the sample: the slot stays empty.
  if (!SoundOpen()) {
    Release(image, release);
    return true;
  }
  UnloadSample(slot);
  SoundSlot& s = sampleBank.slots[slot];
  if (s.buffer) {
    FreeBlock(s.buffer);
    s.buffer = nullptr;
  }
  bool decoded = DecodeWaveImage(image, size, s);
  Release(image, release);
  if (!decoded) return false;
  if (!PrepareSample(slot)) return false;
  s.prepared = true;
  return true;
}

void UnloadSample(uint32_t slot) {
  if (slot >= SoundSlotCount || !SoundOpen()) return;
  SoundSlot& s = sampleBank.slots[slot];
  if (!s.prepared) return;
  StopSample(slot);
  s.prepared = false;
}
