#include "platform/desktop/desktop_services.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef VEMRA_INSTALL_PREFIX
#define VEMRA_INSTALL_PREFIX "/usr/local"
#endif

namespace {
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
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

std::vector<std::string> DesktopDataRoots(const RunOptions& options) {
  std::vector<std::string> roots;
  if (!options.dataDir.empty()) {
    roots.push_back(WithSlash(options.dataDir));
  } else if (const char* home = std::getenv("VEMRA_HOME"); home && *home) {
    roots.push_back(WithSlash(home));
  }
  std::string exe = options.executableDir.empty() ? ExecutableFolder() : WithSlash(options.executableDir);
  if (!exe.empty()) roots.push_back(exe);
  roots.push_back(VEMRA_INSTALL_PREFIX "/share/vemra/");
  return roots;
}

DesktopPlatformServices::DesktopPlatformServices(const RunOptions& options)
    : candidates(DesktopDataRoots(options)) {}

bool DesktopPlatformServices::FileDelete(const char* path) { return unlink(path) == 0; }

bool DesktopPlatformServices::FileSync(FileHandle file) {
  if (!file) return false;
  FILE* f = static_cast<FILE*>(file);
  return std::fflush(f) == 0 && fsync(fileno(f)) == 0;
}

bool DesktopPlatformServices::ResolvePath(char* path, size_t capacity, const char* root) {
  size_t pathLength = std::strlen(path);
  size_t rootLength = root ? std::strlen(root) : 0;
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
  if (!sleepHook) return Sleep(milliseconds);
  // The frame pacing's short sleeps go whole; a long one is sliced.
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
  std::string path = WithSlash(root) + "data/.vemra.lock";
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
