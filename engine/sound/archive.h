// The sound archive: one file of named WAVE images, read whole into memory.
// Its images are loaded into the sample bank by RegisterSound (playback.h).
#pragma once

#include <cstdint>

#include "engine/core/platform_services.h"

constexpr uint32_t SoundArchiveCapacity = 40;  // entries
constexpr uint32_t SoundNameSize = 64;         // 63 characters and the zero byte
// The largest archive read: far above the game's effects (about 320 KB), far
// below what memory can be asked for on the strength of a damaged header.
constexpr uint32_t SoundArchiveLargest = 64u << 20;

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

// Reads the archive file at a data path into archive; an archive that cannot
// be opened, is larger than SoundArchiveLargest or breaks the format's limits
// (more than SoundArchiveCapacity entries, a name of SoundNameSize characters
// or more, an entry outside the data block, a file shorter than its entries
// promise) leaves archive empty, and *problem, where it is given, says why.
// True when it was read.
bool LoadSoundArchive(SoundArchive& archive, const char* path, FileProblem* problem = nullptr);
