// The engine's way to the operating system: memory, files, time and paths.
// One object exists for the whole run; every engine module reaches it through
// Platform(). The base below is not a backend of its own: its memory and file
// operations work anywhere the C++ standard library does, but its clock
// always reads 0 and its sleep returns at once, so the main loop cannot pace
// frames on it. Every backend installs its own before the engine starts and
// gives at least a clock and a sleep (engine/core/porting.md).
#pragma once

#include <cstddef>
#include <cstdint>

using FileHandle = void*;

// Open flags of the engine's streams (combinable). The platform mode is taken
// from the first of 2, 4, 1|8 that is present; none of them means read only.
enum : uint8_t {
  OpenWrite = 1,       // "wb": a new file, truncating an existing one
  OpenReadWrite = 2,   // "r+b": read and write an existing file
  OpenAppend = 4,      // "a+b": read, and write at the end; creates the file
  OpenKeep = 8,        // as OpenWrite, and StreamCloseAll leaves it open
  OpenFree = 16,       // marks a free stream record
  OpenSettings = 32,   // no effect on the open; set on settings and score files
};

// Why a file could not be had, for the line that tells the user.
enum FileProblem : uint8_t {
  FileProblemNone = 0,
  FileProblemMissing,     // there is no such file
  FileProblemFolder,      // a folder stands in its place
  FileProblemNotRegular,  // a pipe, a device or a socket stands in its place
  FileProblemDenied,      // the system refuses to open it
  FileProblemTooLarge,    // larger than any file of its kind can be
  FileProblemDamaged,     // its contents break its format
  FileProblemNoMemory,    // the memory to hold it cannot be had
  FileProblemUnreadable,  // any other failure to open or read it
};

// The problem in the words of a line that says "cannot load PATH: ...":
// "it is a folder", "it is damaged" and so on.
const char* FileProblemText(FileProblem problem);

// Longest resolved platform path the engine opens. A longer path is refused,
// never cut short into another file's name.
constexpr size_t MaxPathLength = 255;

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;

  virtual void* MemAllocate(uint32_t size, uint32_t tag);
  virtual void MemRelease(void* address, uint32_t size);
  virtual void MemFill(void* destination, int32_t byteValue, uint32_t count);
  virtual void MemCopy(void* destination, const void* source, uint32_t count);

  virtual FileHandle FileOpen(const char* path, uint8_t flags);
  // Why the last FileOpen gave null. The base tells a missing file from
  // every other failure.
  virtual FileProblem LastOpenProblem() { return lastOpenProblem; }
  virtual void FileClose(FileHandle file);
  virtual uint32_t FileRead(FileHandle file, void* buffer, uint32_t size);
  // The bytes that reached the file (written and flushed); fewer than count
  // when the platform could not write them all.
  virtual uint32_t FileWrite(FileHandle file, const void* buffer, uint32_t count);
  virtual void FileSeek(FileHandle file, uint32_t offset);
  virtual bool FileDelete(const char* path);
  // Moves a file over another, replacing it in one step: a reader sees the
  // old file or the new one, never a mixture. Both are resolved platform
  // paths, as FileOpen takes.
  virtual bool FileRename(const char* from, const char* to);
  // Pushes what was written to the file down to the storage, so that it
  // survives a power loss. The base flushes the C library's buffer only.
  virtual bool FileSync(FileHandle file);
  virtual void FileRewind(FileHandle file);
  // The file's length in bytes, in 64 bits: the engine refuses what its
  // 32-bit streams cannot hold rather than see a wrapped size.
  virtual uint64_t FileSize(FileHandle file);
  // Creates a new file beside target (a resolved platform path) for writing,
  // under a name no file had: never an existing file, never a symbolic link
  // left in its place. Its platform path goes to temporary. Null when none
  // can be made.
  virtual FileHandle FileCreateTemporary(const char* target, char (&temporary)[MaxPathLength + 1]);
  // A whole-file save of target (a resolved platform path) failed; the old
  // file stays. The engine goes on silently; a platform that has a place for
  // it tells the user which file and why. The base says nothing.
  virtual void ReportFailedSave(const char* target) { (void)target; }
  // A problem the run goes on with (a file it does without), in one line; a
  // platform that has a place for it tells the user. The base says nothing.
  virtual void ReportProblem(const char* line) { (void)line; }
  // Whether the files written now outlast the run. The base and the desktop
  // keep them; a browser tab that may not write the storage it shares (a
  // scripted page, a tab that waits for another) keeps none.
  virtual bool KeepsFiles() { return true; }

  // Turns a data path (already in "/" form) into the platform path, in place.
  // The base leaves it unchanged. False when the result would not fit in
  // MaxPathLength characters (the buffer is then left as it was).
  virtual bool ResolvePath(char* path, size_t capacity, const char* dataRoot);

  virtual void SetWindowTitle() {}
  virtual void Lock() {}
  virtual void Unlock() {}

  // Monotonic milliseconds; only differences are used.
  virtual uint32_t TickCount() { return 0; }
  virtual void SleepFor(uint32_t milliseconds) { (void)milliseconds; }

  // The folders probed, in order, for the installation folder (each ending in
  // the platform's separator); null past the last. The base gives the
  // device's three folders.
  virtual const char* DataRootCandidate(uint32_t index);

 protected:
  FileProblem lastOpenProblem = FileProblemNone;  // a FileOpen that fails sets it
};

// The device's installation folders, in the order they are tried.
extern const char* const DeviceDataRoots[3];

// The one instance. Until a backend installs its own, the portable base.
PlatformServices& Platform();
void InstallPlatformServices(PlatformServices* services);  // null restores the base
