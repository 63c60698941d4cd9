// OpenSSL's one-call MD5 is deprecated, and the plainest digest to hold the
// engine's own against.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "fuzz/fuzz_support.h"

#include <openssl/md5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/storage/seal.h"
#include "engine/storage/streams.h"

// Stops the run on a failed check, keeps the engine's files in memory, and works out seals and
// picture runs a second way for comparison. Opening a path gives a handle with its own position
// over the bytes stored in the files map, so handles on one path see each other's writes.
// FuzzPlatform installs that store for its lifetime and checks at the end that no handle is left
// open.
void FuzzFailure(const char* file, int line, const char* condition) {
  std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", file, line, condition);
  std::abort();
}

void* MemoryFiles::MemAllocate(uint32_t size, uint32_t tag) {
  // Noted before the request is passed on, so a request that fails counts too.
  if (size > largestAllocation) largestAllocation = size;
  return PlatformServices::MemAllocate(size, tag);
}

FileHandle MemoryFiles::FileOpen(const char* path, uint8_t flags) {
  auto found = files.find(path);
  // OpenWrite or OpenKeep empties the file unless OpenReadWrite or OpenAppend is also set.
  // OpenAppend creates a missing file but keeps existing bytes; OpenReadWrite without it fails on
  // a missing one.
  bool truncate = (flags & (OpenWrite | OpenKeep)) && !(flags & (OpenReadWrite | OpenAppend));
  bool create = truncate || (flags & OpenAppend);
  if (found == files.end()) {
    if (!create) return nullptr;
    found = files.emplace(path, std::vector<uint8_t>()).first;
  }
  if (truncate) found->second.clear();
  auto file = std::make_unique<OpenFile>();
  // Map entries stay put as others are added, so this pointer holds until the file's own entry is
  // erased.
  file->bytes = &found->second;
  file->append = (flags & OpenAppend) != 0;
  FileHandle handle = file.get();
  open[handle] = std::move(file);
  return handle;
}

void MemoryFiles::FileClose(FileHandle file) { open.erase(file); }

uint32_t MemoryFiles::FileRead(FileHandle file, void* buffer, uint32_t size) {
  OpenFile& f = *open.at(file);
  // A seek may go past the end; the read then gives 0 bytes instead of wrapping below zero.
  size_t left = f.position < f.bytes->size() ? f.bytes->size() - f.position : 0;
  size_t n = size < left ? size : left;
  if (n) std::memcpy(buffer, f.bytes->data() + f.position, n);
  f.position += n;
  return static_cast<uint32_t>(n);
}

uint32_t MemoryFiles::FileWrite(FileHandle file, const void* buffer, uint32_t count) {
  OpenFile& f = *open.at(file);
  if (f.append) f.position = f.bytes->size();
  // Writing 2 bytes at position 5 of a 3-byte file grows it to 7, with bytes 3 and 4 zero.
  if (f.bytes->size() < f.position + count) f.bytes->resize(f.position + count);
  if (count) std::memcpy(f.bytes->data() + f.position, buffer, count);
  f.position += count;
  return count;
}

void MemoryFiles::FileSeek(FileHandle file, uint32_t offset) { open.at(file)->position = offset; }

bool MemoryFiles::FileDelete(const char* path) { return files.erase(path) > 0; }

bool MemoryFiles::FileRename(const char* from, const char* to) {
  auto found = files.find(from);
  if (found == files.end()) return false;
  // Taken out before the erase destroys them; an existing file at the new name is replaced.
  std::vector<uint8_t> bytes = std::move(found->second);
  files.erase(found);
  files[to] = std::move(bytes);
  return true;
}

FileHandle MemoryFiles::FileCreateTemporary(const char* target, char (&temporary)[MaxPathLength + 1]) {
  std::snprintf(temporary, sizeof temporary, "%s.tmp", target);
  files.erase(temporary);
  return FileOpen(temporary, OpenWrite);
}

void MemoryFiles::FileRewind(FileHandle file) { open.at(file)->position = 0; }

uint64_t MemoryFiles::FileSize(FileHandle file) { return static_cast<uint64_t>(open.at(file)->bytes->size()); }

FuzzPlatform::FuzzPlatform() {
  ClearDataRoot();
  InstallPlatformServices(&files);
}

FuzzPlatform::~FuzzPlatform() {
  // Every stream a target opened is closed by the code under test.
  FUZZ_CHECK(files.OpenCount() == 0);
  InstallPlatformServices(nullptr);
}

std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) {
  return size ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

void ReferenceSealTrailer(const uint8_t* body, size_t size, uint8_t trailer[SealTrailerSize]) {
  unsigned char digest[MD5_DIGEST_LENGTH];
  MD5(body, size, digest);
  char text[SealTrailerSize + 1];
  // Each call writes two digits and a null, which the next call overwrites; the last null lands at
  // text[32].
  for (int i = 0; i < MD5_DIGEST_LENGTH; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
  ScrambleSealText(text, trailer);
}

uint32_t ReadBE32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool ReferenceDecodeRuns(const uint8_t* coded, size_t length, size_t capacity, std::vector<uint8_t>& out) {
  out.clear();
  if (length == 0) return false;
  const size_t n = coded[0];
  if (n > 32 || n + 1 > length) return false;
  const uint8_t* markers = coded + 1;
  for (size_t i = n + 1; i < length;) {
    const uint8_t b = coded[i++];
    size_t count = 1;
    uint8_t value = b;
    // The first marker takes a count and a value: with F0 as the only marker, F0 06 12 34 56
    // decodes to six 12s, then 34 and 56.
    if (n > 0 && b == markers[0]) {
      if (i >= length) return false;
      count = coded[i++];
      if (count == 0) {
        count = 1;  // the marker itself
      } else {
        if (i >= length) return false;
        value = coded[i++];
      }
    } else {
      // Marker k stands for a run of k, so only the value follows: with three markers, markers[2]
      // then 41 gives 41 41.
      for (size_t k = 1; k < n; ++k) {
        if (b != markers[k]) continue;
        if (i >= length) return false;
        count = k;
        value = coded[i++];
        break;
      }
    }
    // Checked before the insert, so out never outgrows capacity; on failure it keeps what was
    // decoded so far.
    if (out.size() + count > capacity) return false;
    out.insert(out.end(), count, value);
  }
  return true;
}
