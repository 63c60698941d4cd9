// PlatformServices for a desktop Linux system: a monotonic millisecond clock,
// a real sleep, data paths resolved below the installation folder, and the
// probe list for that folder.
#pragma once

#include <string>
#include <vector>

#include "engine/core/platform_services.h"
#include "platform/desktop/run_options.h"

class DesktopPlatformServices : public PlatformServices {
 public:
  explicit DesktopPlatformServices(const RunOptions& options);

  bool FileDelete(const char* path) override;
  bool ResolvePath(char* path, size_t capacity, const char* dataRoot) override;
  uint32_t TickCount() override;
  void SleepFor(uint32_t milliseconds) override;
  const char* DataRootCandidate(uint32_t index) override;

  const std::vector<std::string>& Candidates() const { return candidates; }

 private:
  std::vector<std::string> candidates;
};

// The installation folders probed on the desktop, in order: --data DIR or
// VEMRA_HOME; the executable's own folder; the installed share folder. Each
// ends in "/".
std::vector<std::string> DesktopDataRoots(const RunOptions& options);

// The folder of the running executable, ending in "/" (empty when unknown).
std::string ExecutableFolder();

// The processors this process may run on (at least 1): those of its affinity
// mask, so a run pinned to two cores uses two.
unsigned UsableProcessors();

// Holds an exclusive lock on "data/.vemra.lock" below root for the life of
// the process. False when another running copy holds it. A folder where no
// lock file can be made is not locked (a read-only installation still runs).
bool AcquireInstallationLock(const std::string& root);
