/*
 * Reads a sound archive: a count, then each entry's size, offset and name, then one data block the
 * entries point into. ReadArchive checks the declared sizes against the file before allocating
 * that block. LoadSoundArchive wraps it with the stream and empties the archive after a failure,
 * so a caller gets a complete archive or an empty one.
 */
#include "engine/sound/archive.h"

#include <cstring>

#include "engine/core/memory.h"
#include "engine/storage/streams.h"

namespace {

// A zero-terminated name shorter than SoundNameSize; a longer one is refused,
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

bool ReadArchive(SoundArchive& archive, Stream stream, FileProblem& problem) {
  const uint64_t fileSize = StreamSize(stream);
  uint64_t consumed = 4;
  // problem is set ahead to the reason the next failing return would have.
  problem = FileProblemTooLarge;
  if (fileSize > SoundArchiveLargest) return false;
  problem = FileProblemDamaged;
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
    // Needs a second pass, since the total is known only after the last entry is read.
    if (static_cast<uint64_t>(e.offset) + e.size > total) return false;
  }
  archive.length = static_cast<uint32_t>(total);
  archive.count = count;
  // An archive without sound bytes is valid and keeps data null.
  if (total == 0) return true;
  archive.data = static_cast<uint8_t*>(AllocBlock(archive.length, 0));
  if (!archive.data) {
    problem = FileProblemNoMemory;
    return false;
  }
  problem = FileProblemUnreadable;
  // The cast cannot turn negative: length is below the file size, which SoundArchiveLargest
  // limits.
  return StreamRead(stream, archive.data, static_cast<int32_t>(archive.length)) == archive.length;
}
}  // namespace

bool LoadSoundArchive(SoundArchive& archive, const char* path, FileProblem* problem) {
  FileProblem why = FileProblemNone;
  if (!problem) problem = &why;
  // Frees the block of an earlier load, so archive must be initialised before the first call.
  if (archive.data) FreeBlock(archive.data);
  archive = SoundArchive();
  Stream stream = StreamOpen(path, 0, problem);
  if (!stream) return false;
  bool ok = ReadArchive(archive, stream, *problem);
  StreamClose(stream);
  if (!ok) {
    if (archive.data) FreeBlock(archive.data);
    archive = SoundArchive();
  } else {
    *problem = FileProblemNone;
  }
  return ok;
}
