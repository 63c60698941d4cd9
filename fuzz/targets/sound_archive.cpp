// The sound archive: an archive that is read has its entries within its
// data block, their names terminated and the data block as the file holds
// it; one that is refused leaves the archive empty. Every entry is then
// registered as the game registers its effects.
#include <cstring>

#include "engine/core/memory.h"
#include "engine/sound/archive.h"
#include "fuzz/fuzz_sound.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPlatform platform;
  platform.files.files["data/sound.dar"] = Bytes(data, size);
  const uint32_t blocksBefore = blockTable.count;
  static SoundArchive archive;
  if (LoadSoundArchive(archive, "data/sound.dar")) {
    FUZZ_CHECK(archive.count <= SoundArchiveCapacity);
    uint64_t total = 0, index = 4;
    for (uint32_t i = 0; i < archive.count; ++i) {
      const SoundArchiveEntry& e = archive.entries[i];
      const size_t nameLength = strnlen(e.name, SoundNameSize);
      FUZZ_CHECK(nameLength < SoundNameSize);
      FUZZ_CHECK(uint64_t(e.offset) + e.size <= archive.length);
      total += e.size;
      index += 8 + nameLength + 1;
    }
    FUZZ_CHECK(total == archive.length);
    FUZZ_CHECK(index + total <= size);
    if (archive.length > 0) {
      FUZZ_CHECK(BlockSize(archive.data) == archive.length);
      FUZZ_CHECK(std::memcmp(archive.data, data + index, archive.length) == 0);
    } else {
      FUZZ_CHECK(archive.data == nullptr);
    }
    FuzzSound sound;
    for (uint32_t i = 0; i < archive.count; ++i) {
      bool registered = RegisterSound(archive, i % SoundSlotCount, archive.entries[i].name);
      FUZZ_CHECK(registered == sampleBank.slots[i % SoundSlotCount].prepared);
    }
  } else {
    FUZZ_CHECK(archive.count == 0 && archive.data == nullptr && archive.length == 0);
  }
  FreeBlock(archive.data);
  archive = SoundArchive();
  FUZZ_CHECK(blockTable.count == blocksBefore);
  return 0;
}
