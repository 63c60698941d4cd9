// PlatformServices for a desktop Linux system: a monotonic millisecond clock,
// a real sleep, data paths resolved below the installation folder, the
// probe list for that folder, and the user's own folder standing in for an
// installation that cannot be written (platform/desktop/user_files.h).
#pragma once

#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/platform_services.h"
#include "platform/desktop/run_options.h"

class DesktopPlatformServices : public PlatformServices {
 public:
  explicit DesktopPlatformServices(const RunOptions& options);

  // Opens the player's copy of a file the game only reads where there is
  // one, else the file itself (platform/desktop/user_files.h).
  FileHandle FileOpen(const char* path, uint8_t flags) override;
  uint32_t FileWrite(FileHandle file, const void* buffer, uint32_t count) override;
  uint64_t FileSize(FileHandle file) override;
  FileHandle FileCreateTemporary(const char* target, char (&temporary)[MaxPathLength + 1]) override;
  // One line on stderr: the file that could not be saved and the reason.
  void ReportFailedSave(const char* target) override;
  // One line on stderr.
  void ReportProblem(const char* line) override;
  bool FileDelete(const char* path) override;
  bool FileSync(FileHandle file) override;
  bool FileRename(const char* from, const char* to) override;
  bool ResolvePath(char* path, size_t capacity, const char* dataRoot) override;
  uint32_t TickCount() override;
  void SleepFor(uint32_t milliseconds) override;
  const char* DataRootCandidate(uint32_t index) override;

  const std::vector<std::string>& Candidates() const { return candidates; }

  // The line ReportFailedSave gives for target ("cannot save PATH: reason").
  std::string FailedSaveText(const char* target) const;

  // Called between the slices of a long sleep (the game waits a whole sound
  // out now and then), so that a window can answer its desktop and repaint.
  void SetSleepHook(std::function<void()> hook) { sleepHook = std::move(hook); }
  // A sleep up to WholeSleepMs (a frame's pacing at 10 frames a second or
  // more) is not sliced.
  static constexpr uint32_t SleepSliceMs = 20;
  static constexpr uint32_t WholeSleepMs = 100;

 protected:
  // For a system whose installation folder is never written (a browser
  // page's preloaded data): every file written below it lives in userFolder.
  DesktopPlatformServices(const RunOptions& options, std::string userFolder, bool installationReadOnly);

  // The path below the user's folder that stands for path, or path itself.
  std::string UserPath(const char* path) const;

 private:
  FileHandle OpenWhereItLives(const char* path, uint8_t flags);

  std::vector<std::string> candidates;
  std::function<void()> sleepHook;
  std::string installationRoot;  // the data root the engine resolves paths below
  std::string userFolder;
  bool installationReadOnly = false;
  int lastError = 0;  // errno of the last file operation of a save that failed
  std::vector<std::string> toldOverlays;  // the player's files that could not be opened, told once
};

// The problem an errno of a failed open stands for.
FileProblem FileProblemOfError(int code);

// Opens path as the C library's "rb", "wb", "r+b" or "a+b" would (the mode
// chosen from flags as the engine's streams choose it), but only when it is a
// regular file: a folder, a pipe or a device is refused at once, without
// waiting on it (the open never blocks). Null with errno set otherwise
// (EISDIR for a folder, ENODEV for anything else that is not a file).
std::FILE* OpenRegularFile(const char* path, uint8_t flags);

// Removes what an interrupted save of target left: files beside it named as
// FileCreateTemporary names them ("<name>.XXXXXX.tmp") or as older versions
// did ("<name>.tmp"). Folders and every other name are left alone.
void RemoveSaveLeftovers(const std::string& target);

// The installation folders probed on the desktop, each ending in "/": the one
// folder --data DIR or VEMRA_HOME names; else the executable's own folder,
// the one above it (a checkout, for build/vemra), "<exe>/../share/vemra" and
// "<exe>/../share/games/vemra" (a relocated installation, an unpacked
// package) and the installed data folder.
std::vector<std::string> DesktopDataRoots(const RunOptions& options);

// Empty when one of the folders probed holds "data/data.bin"; otherwise the
// line that says where the program looked and what to do.
std::string MissingDataRootMessage(const RunOptions& options);

// Where the README and the player's guide of this program are: those of an
// installation ("<exe>/../share/doc/vemra/README.md" and "guide.md"), else
// those of the checkout the program was built in (README.md and
// docs/guide.md, one or two folders above the program, as for build/vemra),
// else the ones of the prefix it was built for; each may be compressed
// ("README.md.gz", as a package keeps it). Empty when none is there.
struct DocumentFiles {
  std::string readme;
  std::string guide;
};
DocumentFiles FindDocumentFiles(const std::string& executableDir);

// The folder of the running executable, ending in "/" (empty when unknown).
std::string ExecutableFolder();

// The processors this process may run on (at least 1): those of its affinity
// mask, so a run pinned to two cores uses two.
unsigned UsableProcessors();

enum class LockOutcome {
  Held,         // this process holds the lock until it ends
  AnotherCopy,  // another running copy holds it
  Unlocked,     // no lock can be made, and nothing can be written anywhere:
                // the game runs without one (problem says why)
  Failed,       // no lock can be made though files can be written (problem)
};

// Takes an exclusive lock on "data/.vemra.lock" below root (below the user's
// folder when root cannot be written) for the life of the process. When the
// lock file cannot be made or locked (it is a folder, its folder is read
// only), problem holds one line naming it and the reason; when another copy
// holds it, one line naming the folder locked.
LockOutcome AcquireInstallationLock(const std::string& root, std::string& problem);
// What a backend's AnotherCopyRuns answers for root: true for another copy
// and for a lock that failed (the start-up failure then names the folder
// locked, or the cause); false, with the problem on stderr, when the game
// runs unlocked.
bool InstallationLockRefused(const std::string& root);

// Waits until what was written to file (already flushed from its buffer) is
// on the disk. False when the system reports the write failed.
bool FlushFileToDisk(std::FILE* file);

// Sets the process up so that a file-size limit (ulimit -f) fails a write
// past it with EFBIG, which a save reports and survives, instead of ending
// the program by SIGXFSZ halfway through a save. Every program that writes
// files calls it first.
void IgnoreFileSizeSignal();
