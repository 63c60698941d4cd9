// File services for tests of writes that must survive a failure: the
// standard library's files, the data root put in front of data paths, and one
// chosen file change that fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/platform_services.h"

class FaultyFiles : public PlatformServices {
 public:
  // The changes counted, in order: every open for writing, every write, every
  // sync and every rename. 0: none fails; n: the n-th fails. A failing write
  // still writes the first half of its bytes, as a disk that fills up or a
  // program killed in the middle of it.
  uint32_t failAt = 0;
  // The failure is a crash: no change after it reaches the disk (a removal
  // neither), as when the program is killed there.
  bool crash = false;

  uint32_t changes = 0;              // counted so far
  std::vector<std::string> renames;  // "from -> to", platform paths

  FileHandle FileOpen(const char* path, uint8_t flags) override;
  FileHandle FileCreateTemporary(const char* target, char (&temporary)[MaxPathLength + 1]) override;
  uint32_t FileWrite(FileHandle file, const void* buffer, uint32_t count) override;
  bool FileSync(FileHandle file) override;
  bool FileRename(const char* from, const char* to) override;
  bool FileDelete(const char* path) override;
  bool ResolvePath(char* path, size_t capacity, const char* dataRoot) override;

 private:
  // Counts one change; true when it must fail.
  bool Fails();
  bool crashed = false;
};
