// The sound archive (one file of named WAVE images) and the 32 sound slots
// that the game's effects are loaded into.
#pragma once

#include <cstdint>

constexpr uint32_t SoundArchiveCapacity = 40;  // entries
constexpr uint32_t SoundNameSize = 64;         // 63 characters and the zero byte
constexpr uint32_t SoundSlotCount = 32;
// The "data" chunk must start within the image's first bytes.
constexpr uint32_t WaveDataSearchLimit = 4096;

enum : uint16_t {
  WaveFormatPcm = 1,
  WaveFormatAdpcm = 2,
};

struct SoundArchiveEntry {
  char name[SoundNameSize] = {};
  uint32_t size = 0;
  uint32_t offset = 0;  // from the start of the data block
};

struct SoundArchive {
  uint32_t count = 0;
  uint8_t* data = nullptr;  // the data block, from AllocBlock
  uint32_t length = 0;      // the sum of the entries' sizes
  SoundArchiveEntry entries[SoundArchiveCapacity];
};

struct SoundSlot {
  bool prepared = false;
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t bitsPerSample = 0;
  uint32_t dataSize = 0;    // bytes of playable samples in the buffer
  uint32_t dataOffset = 0;  // where the data chunk's samples start in the image
  uint32_t durationMs = 0;
  uint32_t endTime = 0;     // when the current playing ends; 0 when not playing
  uint8_t* buffer = nullptr;  // the playable samples until the output side takes them
};

struct SampleBank {
  SoundSlot slots[SoundSlotCount];
};

extern SampleBank sampleBank;

// Reads the archive file at a data path into archive; an archive that cannot
// be opened or breaks the format's limits (more than 40 entries, a name of 64
// characters or more, an entry outside the data block, a file shorter than
// its entries promise) leaves archive empty. True when it was read.
bool LoadSoundArchive(SoundArchive& archive, const char* path);
// Loads the first entry named exactly name (byte for byte) into slot; false
// when the archive is empty, has no such entry or the load fails.
bool RegisterSound(const SoundArchive& archive, uint32_t slot, const char* name);
// Fills slot from a WAVE image of size bytes. With release set the image is
// a memory block that is freed here, whatever the outcome. True on success,
// and also while the sound output is closed (the slot then stays empty).
bool LoadSample(uint32_t slot, uint8_t* image, uint32_t size, bool release);
// Reads the image's format and finds its "data" chunk: the fixed header
// fields and dataSize, dataOffset into slot. False for a format other than
// PCM or Microsoft ADPCM, no "data" chunk starting within 4096 bytes, or
// chunks that run past the image.
bool ParseWave(const uint8_t* image, uint32_t size, SoundSlot& slot);
// ParseWave, then the playable samples into a new slot.buffer (PCM copied,
// ADPCM decoded to 16-bit with the slot's format updated to match) and the
// playing time. False, with no buffer, when the image is refused or the
// buffer cannot be allocated.
bool DecodeWaveImage(const uint8_t* image, uint32_t size, SoundSlot& slot);
// Stops the slot and marks it not prepared; its prepared buffer stays with
// the output side until the slot is prepared again.
void UnloadSample(uint32_t slot);
