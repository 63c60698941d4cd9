/*
 * Carries the engine's memory, file and path calls on the C++ standard library, and holds the
 * pointer through which Platform() reaches the services in use. A backend overrides what it needs
 * and installs its object; calls it leaves alone end in the versions here. File handles are FILE
 * pointers passed as void*, so a handle must go back to the implementation that opened it.
 */
#include "engine/core/platform_services.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const DeviceDataRoots[3] = {
    "\\Program Files\\Vemra\\",
    "\\Storage Card\\Program Files\\Vemra\\",
    "\\Speicherkarte\\Program Files\\Vemra\\",
};

namespace {
PlatformServices baseServices;
PlatformServices* installedServices = &baseServices;

// The order of the tests settles combined flags: OpenReadWrite with OpenWrite (3) gives "r+b", so
// the existing file is not truncated.
const char* ModeText(uint8_t flags) {
  if (flags & OpenReadWrite) return "r+b";
  if (flags & OpenAppend) return "a+b";
  if (flags & (OpenWrite | OpenKeep)) return "wb";
  return "rb";
}
}  // namespace

PlatformServices& Platform() { return *installedServices; }

// Null falls back to the base object, so Platform() can dereference the pointer unchecked. The
// object is not owned and must outlive its use.
void InstallPlatformServices(PlatformServices* services) {
  installedServices = services ? services : &baseServices;
}

void* PlatformServices::MemAllocate(uint32_t size, uint32_t) { return std::malloc(size); }

void PlatformServices::MemRelease(void* address, uint32_t) { std::free(address); }

// Only the low byte counts: -1 and 255 both fill with 0xFF.
void PlatformServices::MemFill(void* destination, int32_t byteValue, uint32_t count) {
  std::memset(destination, byteValue & 0xFF, count);
}

// Uses memmove, so source and destination may overlap.
void PlatformServices::MemCopy(void* destination, const void* source, uint32_t count) {
  std::memmove(destination, source, count);
}

const char* FileProblemText(FileProblem problem) {
  switch (problem) {
    case FileProblemNone: break;
    case FileProblemMissing: return "there is no such file";
    case FileProblemFolder: return "it is a folder";
    case FileProblemNotRegular: return "it is not a regular file";
    case FileProblemDenied: return "it may not be read";
    case FileProblemTooLarge: return "it is too large";
    case FileProblemDamaged: return "it is damaged";
    case FileProblemNoMemory: return "there is not enough memory for it";
    case FileProblemUnreadable: return "it cannot be read";
  }
  // Reached for FileProblemNone too, so a caller gets a usable line for every value and never a
  // null pointer.
  return "it cannot be read";
}

FileHandle PlatformServices::FileOpen(const char* path, uint8_t flags) {
  FILE* file = std::fopen(path, ModeText(flags));
  // A successful open does not clear the problem, so it means something only right after a null
  // result.
  if (!file) lastOpenProblem = errno == ENOENT ? FileProblemMissing : FileProblemUnreadable;
  return file;
}

void PlatformServices::FileClose(FileHandle file) {
  // The test is needed because fclose does not accept a null pointer.
  if (file) std::fclose(static_cast<FILE*>(file));
}

uint32_t PlatformServices::FileRead(FileHandle file, void* buffer, uint32_t size) {
  return static_cast<uint32_t>(std::fread(buffer, 1, size, static_cast<FILE*>(file)));
}

uint32_t PlatformServices::FileWrite(FileHandle file, const void* buffer, uint32_t count) {
  FILE* f = static_cast<FILE*>(file);
  size_t written = std::fwrite(buffer, 1, count, f);
  // A full disk often shows only when the buffer goes out: what failed to
  // flush was not written.
  if (std::fflush(f) != 0) return 0;
  return static_cast<uint32_t>(written);
}

void PlatformServices::FileSeek(FileHandle file, uint32_t offset) {
  std::fseek(static_cast<FILE*>(file), static_cast<long>(offset), SEEK_SET);
}

bool PlatformServices::FileDelete(const char* path) { return std::remove(path) == 0; }

bool PlatformServices::FileRename(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool PlatformServices::FileSync(FileHandle file) { return file && std::fflush(static_cast<FILE*>(file)) == 0; }

void PlatformServices::FileRewind(FileHandle file) { std::rewind(static_cast<FILE*>(file)); }

uint64_t PlatformServices::FileSize(FileHandle file) {
  FILE* f = static_cast<FILE*>(file);
  // The size comes from seeking to the end, so the position is saved first and put back, and a
  // read in progress goes on where it was. A failed ftell counts as size 0.
  long position = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fseek(f, position, SEEK_SET);
  return size < 0 ? 0 : static_cast<uint64_t>(size);
}

FileHandle PlatformServices::FileCreateTemporary(const char* target, char (&temporary)[MaxPathLength + 1]) {
  // The suffix takes 4 characters: a target of 251 just fits the limit of 255, one of 252 is
  // refused before temporary is touched.
  if (!target || std::strlen(target) + 4 > MaxPathLength) return nullptr;
  std::snprintf(temporary, sizeof temporary, "%s.tmp", target);
  // "x": made new or not at all, so a file or link already there is never
  // written through. What an interrupted save left under the name goes
  // first (a link is removed, not what it leads to).
  if (FILE* file = std::fopen(temporary, "wbx")) return file;
  // Whether the removal worked is not checked: the second exclusive open fails if the name is
  // still taken, and its null goes to the caller.
  std::remove(temporary);
  return std::fopen(temporary, "wbx");
}

bool PlatformServices::ResolvePath(char* path, size_t, const char*) {
  return std::strlen(path) <= MaxPathLength;
}

const char* PlatformServices::DataRootCandidate(uint32_t index) {
  return index < 3 ? DeviceDataRoots[index] : nullptr;
}
