#include "platform/desktop/desktop_services.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/desktop/user_files.h"

#ifndef VEMRA_INSTALL_PREFIX
#define VEMRA_INSTALL_PREFIX "/usr/local"
#endif

namespace {
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// "/opt/vemra/bin/../share/vemra/" as "/opt/vemra/share/vemra/".
std::string Tidy(const std::string& folder) {
  return WithSlash(std::filesystem::path(folder).lexically_normal().string());
}
}  // namespace

std::string ExecutableFolder() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  buffer[n] = '\0';
  char* slash = std::strrchr(buffer, '/');
  if (!slash) return "";
  slash[1] = '\0';
  return buffer;
}

unsigned UsableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

std::vector<std::string> DesktopDataRoots(const RunOptions& options) {
  // A folder the user names is the only one tried: falling back to another
  // installation would hide the mistake.
  if (!options.dataDir.empty()) return {WithSlash(options.dataDir)};
  if (const char* home = std::getenv("VEMRA_HOME"); home && *home) return {WithSlash(home)};
  std::vector<std::string> roots;
  std::string exe = options.executableDir.empty() ? ExecutableFolder() : WithSlash(options.executableDir);
  if (!exe.empty()) {
    roots.push_back(exe);
    roots.push_back(Tidy(exe + "../"));
    roots.push_back(Tidy(exe + "../share/vemra/"));
  }
  roots.push_back(VEMRA_INSTALL_PREFIX "/share/vemra/");
  return roots;
}

std::string MissingDataRootMessage(const RunOptions& options) {
  std::error_code error;
  std::vector<std::string> roots = DesktopDataRoots(options);
  for (const std::string& root : roots) {
    if (std::filesystem::is_regular_file(root + "data/data.bin", error)) return "";
  }
  std::string folder = roots.front();
  const char* home = std::getenv("VEMRA_HOME");
  if (!options.dataDir.empty() || (home && *home)) {
    const char* named = !options.dataDir.empty() ? "--data" : "VEMRA_HOME";
    if (std::filesystem::is_regular_file(folder + "data.bin", error)) {
      return std::string(named) + " " + folder +
             " is the data folder itself; name the folder above it, which holds data/data.bin";
    }
    return std::string(named) + " " + folder + " holds no data/data.bin";
  }
  std::string looked;
  for (const std::string& root : roots) looked += (looked.empty() ? "" : ", ") + root;
  return "no installation folder holds data/data.bin (looked in " + looked +
         "); name one with --data DIR or VEMRA_HOME";
}

DesktopPlatformServices::DesktopPlatformServices(const RunOptions& options)
    : DesktopPlatformServices(options, UserDataFolder(), false) {}

DesktopPlatformServices::DesktopPlatformServices(const RunOptions& options, std::string user, bool readOnly)
    : candidates(DesktopDataRoots(options)), userFolder(std::move(user)), installationReadOnly(readOnly) {}

std::string DesktopPlatformServices::UserPath(const char* path) const {
  return UserFilePath(path, installationRoot, userFolder, installationReadOnly);
}

FileHandle DesktopPlatformServices::FileOpen(const char* path, uint8_t flags) {
  std::string own = UserPath(path);
  if (own == path) return PlatformServices::FileOpen(path, flags);
  bool writes = flags & (OpenWrite | OpenReadWrite | OpenAppend | OpenKeep);
  if (!writes) {
    // The user's copy first, then the installation's.
    if (FileHandle file = PlatformServices::FileOpen(own.c_str(), flags)) return file;
    return PlatformServices::FileOpen(path, flags);
  }
  if (!MakeFoldersFor(own)) return nullptr;
  // A file changed in place starts as the installation's copy.
  std::error_code error;
  if ((flags & (OpenReadWrite | OpenAppend)) && !std::filesystem::exists(own, error) &&
      std::filesystem::exists(path, error)) {
    std::filesystem::copy_file(path, own, error);
  }
  return PlatformServices::FileOpen(own.c_str(), flags);
}

bool DesktopPlatformServices::FileDelete(const char* path) { return unlink(UserPath(path).c_str()) == 0; }

bool DesktopPlatformServices::FileRename(const char* from, const char* to) {
  std::string ownFrom = UserPath(from), ownTo = UserPath(to);
  return std::rename(ownFrom.c_str(), ownTo.c_str()) == 0;
}

bool DesktopPlatformServices::FileSync(FileHandle file) {
  if (!file) return false;
  FILE* f = static_cast<FILE*>(file);
  return std::fflush(f) == 0 && FlushFileToDisk(f);
}

bool DesktopPlatformServices::ResolvePath(char* path, size_t capacity, const char* root) {
  size_t pathLength = std::strlen(path);
  size_t rootLength = root ? std::strlen(root) : 0;
  if (rootLength != 0) installationRoot = root;
  if (pathLength == 0 || rootLength == 0) return pathLength <= MaxPathLength;
  // A path that would not fit is refused whole: cutting it short could name
  // another file.
  if (rootLength + pathLength > MaxPathLength || rootLength + pathLength + 1 > capacity) return false;
  std::memmove(path + rootLength, path, pathLength + 1);
  std::memcpy(path, root, rootLength);
  return true;
}

uint32_t DesktopPlatformServices::TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000);
}

namespace {

void Sleep(uint32_t milliseconds) {
  timespec pause{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

void DesktopPlatformServices::SleepFor(uint32_t milliseconds) {
  // The frame pacing's sleeps go whole, one wake-up a frame; only a long
  // wait is sliced.
  if (!sleepHook || milliseconds <= WholeSleepMs) return Sleep(milliseconds);
  while (milliseconds > SleepSliceMs) {
    Sleep(SleepSliceMs);
    milliseconds -= SleepSliceMs;
    sleepHook();
  }
  Sleep(milliseconds);
}

const char* DesktopPlatformServices::DataRootCandidate(uint32_t index) {
  return index < candidates.size() ? candidates[index].c_str() : nullptr;
}

bool AcquireInstallationLock(const std::string& root) {
  std::string path = UserFilePath(WithSlash(root) + "data/.vemra.lock", WithSlash(root), UserDataFolder());
  MakeFoldersFor(path);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
  }
  // The descriptor stays open, and the lock held, until the process ends.
  return true;
}

bool FlushFileToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }
