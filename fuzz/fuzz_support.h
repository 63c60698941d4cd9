// What every fuzz target shares: a failed invariant that stops the run (so
// libFuzzer keeps the input), and the engine's files kept in memory, with the
// memory manager's largest request noted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/platform_services.h"
#include "engine/storage/seal.h"

[[noreturn]] void FuzzFailure(const char* file, int line, const char* condition);

// An invariant of the code under test: when it does not hold, the input is a finding.
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : FuzzFailure(__FILE__, __LINE__, #condition))

// Files by data path (the data root stays empty, so a data path is the
// platform path). Reads, writes, appends and truncation work as on disk.
class MemoryFiles : public PlatformServices {
 public:
  std::map<std::string, std::vector<uint8_t>> files;
  uint32_t largestAllocation = 0;

  void* MemAllocate(uint32_t size, uint32_t tag) override;
  FileHandle FileOpen(const char* path, uint8_t flags) override;
  void FileClose(FileHandle file) override;
  uint32_t FileRead(FileHandle file, void* buffer, uint32_t size) override;
  uint32_t FileWrite(FileHandle file, const void* buffer, uint32_t count) override;
  void FileSeek(FileHandle file, uint32_t offset) override;
  bool FileDelete(const char* path) override;
  bool FileRename(const char* from, const char* to) override;
  bool FileSync(FileHandle file) override { return open.count(file) > 0; }
  void FileRewind(FileHandle file) override;
  uint64_t FileSize(FileHandle file) override;
  FileHandle FileCreateTemporary(const char* target, char (&temporary)[MaxPathLength + 1]) override;

  size_t OpenCount() const { return open.size(); }

 private:
  struct OpenFile {
    std::vector<uint8_t>* bytes = nullptr;
    size_t position = 0;
    bool append = false;
  };
  std::map<FileHandle, std::unique_ptr<OpenFile>> open;
};

// The memory files installed as the engine's platform for one input; the
// base platform is back when it goes.
struct FuzzPlatform {
  FuzzPlatform();
  ~FuzzPlatform();
  MemoryFiles files;
};

std::vector<uint8_t> Bytes(const uint8_t* data, size_t size);
// The trailer that seals size bytes of body, worked out without the engine's
// digest code (OpenSSL's plain MD5 call, the text scrambled as the format says).
void ReferenceSealTrailer(const uint8_t* body, size_t size, uint8_t trailer[SealTrailerSize]);
uint32_t ReadBE32(const uint8_t* p);

// The run-length coding of picture files decoded the plain way, straight
// from the format's description, to hold the engine's decoder against: the
// decoded bytes, or false for a damaged stream or one that decodes to more
// than capacity bytes.
bool ReferenceDecodeRuns(const uint8_t* coded, size_t length, size_t capacity, std::vector<uint8_t>& out);
