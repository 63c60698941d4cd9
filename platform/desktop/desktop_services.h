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

  FileHandle FileOpen(const char* path, uint8_t flags) override;
  bool FileDelete(const char* path) override;
  bool FileSync(FileHandle file) override;
  bool FileRename(const char* from, const char* to) override;
  bool ResolvePath(char* path, size_t capacity, const char* dataRoot) override;
  uint32_t TickCount() override;
  void SleepFor(uint32_t milliseconds) override;
  const char* DataRootCandidate(uint32_t index) override;

  const std::vector<std::string>& Candidates() const { return candidates; }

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

 private:
  // The path below the user's folder that stands for path, or path itself.
  std::string UserPath(const char* path) const;

  std::vector<std::string> candidates;
  std::function<void()> sleepHook;
  std::string installationRoot;  // the data root the engine resolves paths below
  std::string userFolder;
  bool installationReadOnly = false;
};

// The installation folders probed on the desktop, each ending in "/": the one
// folder --data DIR or VEMRA_HOME names; else the executable's own folder,
// the one above it (a checkout, for build/vemra), "<exe>/../share/vemra" (a
// relocated installation) and the installed share folder.
std::vector<std::string> DesktopDataRoots(const RunOptions& options);

// Empty when one of the folders probed holds "data/data.bin"; otherwise the
// line that says where the program looked and what to do.
std::string MissingDataRootMessage(const RunOptions& options);

// The folder of the running executable, ending in "/" (empty when unknown).
std::string ExecutableFolder();

// The processors this process may run on (at least 1): those of its affinity
// mask, so a run pinned to two cores uses two.
unsigned UsableProcessors();

// Holds an exclusive lock on "data/.vemra.lock" below root (below the
// user's folder when root cannot be written) for the life of the process.
// False when another running copy holds it. Where no lock file can be made
// at all the game is not locked and still runs.
bool AcquireInstallationLock(const std::string& root);

// Waits until what was written to file (already flushed from its buffer) is
// on the disk. False when the system reports the write failed.
bool FlushFileToDisk(std::FILE* file);
