/*
 * Hands each call to the base class unless Fails(), asked first, says that this change is the one
 * to break.
 */
#include "tests/support/faulty_files.h"

#include <cstring>

// With failAt 2 and no crash, the calls return false, true, then false again, as changes has moved
// past failAt. With crash set, every later call returns true and changes stays at 2.
bool FaultyFiles::Fails() {
  if (crashed) return true;
  ++changes;
  if (changes != failAt) return false;
  crashed = crash;
  return true;
}

FileHandle FaultyFiles::FileOpen(const char* path, uint8_t flags) {
  bool writes = (flags & (OpenWrite | OpenReadWrite | OpenAppend | OpenKeep)) != 0;
  if (writes && Fails()) return nullptr;
  return PlatformServices::FileOpen(path, flags);
}

FileHandle FaultyFiles::FileCreateTemporary(const char* target, char (&temporary)[MaxPathLength + 1]) {
  if (Fails()) return nullptr;
  return PlatformServices::FileCreateTemporary(target, temporary);
}

uint32_t FaultyFiles::FileWrite(FileHandle file, const void* buffer, uint32_t count) {
  if (Fails()) return PlatformServices::FileWrite(file, buffer, count / 2);
  return PlatformServices::FileWrite(file, buffer, count);
}

bool FaultyFiles::FileSync(FileHandle file) { return !Fails() && PlatformServices::FileSync(file); }

bool FaultyFiles::FileRename(const char* from, const char* to) {
  if (Fails()) return false;
  renames.push_back(std::string(from) + " -> " + to);
  return PlatformServices::FileRename(from, to);
}

// Not counted, so a removal does not shift which change failAt picks.
bool FaultyFiles::FileDelete(const char* path) { return !crashed && PlatformServices::FileDelete(path); }

bool FaultyFiles::ResolvePath(char* path, size_t capacity, const char* root) {
  size_t r = std::strlen(root), p = std::strlen(path);
  if (r + p > MaxPathLength || r + p + 1 > capacity) return false;
  // The path moves first, terminator included, because copying root first would overwrite its
  // start; memmove, since the two ranges can overlap.
  std::memmove(path + r, path, p + 1);
  std::memcpy(path, root, r);
  return true;
}
