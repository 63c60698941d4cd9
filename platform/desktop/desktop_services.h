// PlatformServices for a desktop Linux system: a monotonic millisecond clock,
// a real sleep, data paths resolved below the installation folder, and the
// probe list for that folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/platform_services.h"
#include "platform/desktop/run_options.h"

class DesktopPlatformServices : public PlatformServices {
 public:
  explicit DesktopPlatformServices(const RunOptions& options);

  bool FileDelete(const char* path) override;
  bool FileSync(FileHandle file) override;
  bool ResolvePath(char* path, size_t capacity, const char* dataRoot) override;
  uint32_t TickCount() override;
  void SleepFor(uint32_t milliseconds) override;
  const char* DataRootCandidate(uint32_t index) override;

  const std::vector<std::string>& Candidates() const { return candidates; }

  // Called between the slices of a long sleep (the game waits a whole sound
  // out now and then), so that a window can answer its desktop and repaint.
  void SetSleepHook(std::function<void()> hook) { sleepHook = std::move(hook); }
  static constexpr uint32_t SleepSliceMs = 20;

 private:
  std::vector<std::string> candidates;
  std::function<void()> sleepHook;
};

// The installation folders probed on the desktop, in order: --data DIR or
// VEMRA_HOME; the executable's own folder; the installed share folder. Each
// ends in "/".
std::vector<std::string> DesktopDataRoots(const RunOptions& options);

// The folder of the running executable, ending in "/" (empty when unknown).
std::string ExecutableFolder();

// Holds an exclusive lock on "data/.vemra.lock" below root for the life of
// the process. False when another running copy holds it. A folder where no
// lock file can be made is not locked (a read-only installation still runs).
bool AcquireInstallationLock(const std::string& root);
