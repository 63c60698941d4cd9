#include "platform/desktop/desktop_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/run_state.h"
#include "platform/desktop/user_files.h"

#ifndef VEMRA_INSTALL_PREFIX
#define VEMRA_INSTALL_PREFIX "/usr/local"
#endif
// The installed data folder of the prefix the program was built for:
// "share/vemra", or "share/games/vemra" as Debian lays out its games.
#ifndef VEMRA_INSTALL_DATADIR
#define VEMRA_INSTALL_DATADIR "share/vemra"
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

DocumentFiles FindDocumentFiles(const std::string& executableDir) {
  std::error_code error;
  // A packaged document may be compressed (Debian gzips the larger ones):
  // the file itself, else its ".gz".
  auto found = [&](std::string& file) {
    if (std::filesystem::is_regular_file(file, error)) return true;
    if (!std::filesystem::is_regular_file(file + ".gz", error)) return false;
    file += ".gz";
    return true;
  };
  std::vector<DocumentFiles> places;
  if (!executableDir.empty()) {
    std::string exe = WithSlash(executableDir);
    std::string installed = Tidy(exe + "../share/doc/vemra/");
    places.push_back({installed + "README.md", installed + "guide.md"});
    for (const char* up : {"../", "../../"}) {
      std::string checkout = Tidy(exe + up);
      places.push_back({checkout + "README.md", checkout + "docs/guide.md"});
    }
  }
  places.push_back({VEMRA_INSTALL_PREFIX "/share/doc/vemra/README.md", VEMRA_INSTALL_PREFIX "/share/doc/vemra/guide.md"});
  for (DocumentFiles& place : places) {
    if (found(place.readme) && found(place.guide)) return place;
  }
  return {};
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
    // A tree of either layout finds its data wherever it is put: bin/ and
    // share/vemra/, or games/ and share/games/vemra/ (an unpacked package).
    roots.push_back(Tidy(exe + "../share/vemra/"));
    roots.push_back(Tidy(exe + "../share/games/vemra/"));
  }
  roots.push_back(Tidy(VEMRA_INSTALL_PREFIX "/" VEMRA_INSTALL_DATADIR "/"));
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
    if (std::filesystem::exists(folder + "data/data.bin", error)) {
      const bool isFolder = std::filesystem::is_directory(folder + "data/data.bin", error);
      return std::string(named) + " " + folder + ": data/data.bin is " + (isFolder ? "a folder" : "not a regular file") +
             ", not the game data file";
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

std::FILE* OpenRegularFile(const char* path, uint8_t flags) {
  int mode = O_RDONLY;
  const char* text = "rb";
  if (flags & OpenReadWrite) {
    mode = O_RDWR, text = "r+b";
  } else if (flags & OpenAppend) {
    mode = O_RDWR | O_CREAT | O_APPEND, text = "a+b";
  } else if (flags & (OpenWrite | OpenKeep)) {
    mode = O_WRONLY | O_CREAT | O_TRUNC, text = "wb";
  }
  // Without O_NONBLOCK a pipe with no writer would hold the open forever.
  int fd = open(path, mode | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    int code = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
    close(fd);
    errno = code;
    return nullptr;
  }
  int status = fcntl(fd, F_GETFL);
  if (status != -1) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, text);
  if (!file) close(fd);
  return file;
}

void RemoveSaveLeftovers(const std::string& target) {
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    std::string found = entry->d_name;
    if (found.size() <= name.size() || found.compare(0, name.size(), name) != 0) continue;
    std::string rest = found.substr(name.size());
    bool ours = rest == ".tmp";
    if (rest.size() == 11 && rest[0] == '.' && rest.compare(7, 4, ".tmp") == 0) {
      ours = true;
      for (size_t i = 1; i < 7; ++i) ours = ours && std::isalnum(static_cast<unsigned char>(rest[i]));
    }
    if (!ours) continue;
    std::string path = folder + found;
    struct stat info {};
    // A link is removed, never what it leads to; a folder stays.
    if (lstat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) unlink(path.c_str());
  }
  closedir(dir);
}

FileProblem FileProblemOfError(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR: return FileProblemMissing;
    case EISDIR: return FileProblemFolder;
    case ENODEV:
    case ENXIO: return FileProblemNotRegular;
    case EACCES:
    case EPERM: return FileProblemDenied;
    case EFBIG:
    case EOVERFLOW: return FileProblemTooLarge;
    case ENOMEM: return FileProblemNoMemory;
    default: return FileProblemUnreadable;
  }
}

FileHandle DesktopPlatformServices::FileOpen(const char* path, uint8_t flags) {
  FileHandle file = OpenWhereItLives(path, flags);
  if (!file) lastOpenProblem = FileProblemOfError(errno);
  return file;
}

FileHandle DesktopPlatformServices::OpenWhereItLives(const char* path, uint8_t flags) {
  bool writes = flags & (OpenWrite | OpenReadWrite | OpenAppend | OpenKeep);
  // A file the game only reads (a tile sheet, a picture, a sound) that the
  // player put into their own folder replaces the installation's, in a
  // checkout or an installation they can write too. Only a file the
  // installation itself holds is replaced, so the folder probe still finds
  // the installation's own data. The settings and the scores (the settings
  // flag) are read where they are written.
  if (!writes && !(flags & OpenSettings)) {
    std::string mine = UserFilePath(path, installationRoot, userFolder, true);
    std::error_code error;
    if (mine != path && std::filesystem::is_regular_file(path, error)) {
      if (FileHandle file = OpenRegularFile(mine.c_str(), flags)) return file;
      // The player's own copy is there but cannot be opened (a folder, a
      // pipe, a file they may not read): the installation's serves, and the
      // player learns why theirs did not, once a run.
      const int code = errno;
      struct stat there {};
      if (lstat(mine.c_str(), &there) == 0 &&
          std::find(toldOverlays.begin(), toldOverlays.end(), mine) == toldOverlays.end()) {
        toldOverlays.push_back(mine);
        std::string line = "cannot load " + mine + ": " + FileProblemText(FileProblemOfError(code)) + "; " + path +
                           " is used instead";
        ReportProblem(line.c_str());
      }
    }
  }
  std::string own = UserPath(path);
  if (own == path) return OpenRegularFile(path, flags);
  if (!writes) {
    // The user's copy first, then the installation's.
    if (FileHandle file = OpenRegularFile(own.c_str(), flags)) return file;
    return OpenRegularFile(path, flags);
  }
  if (!MakeFoldersFor(own)) return nullptr;
  // A file changed in place starts as the installation's copy.
  std::error_code error;
  if ((flags & (OpenReadWrite | OpenAppend)) && !std::filesystem::exists(own, error) &&
      std::filesystem::is_regular_file(path, error)) {
    std::filesystem::copy_file(path, own, error);
  }
  return OpenRegularFile(own.c_str(), flags);
}

uint32_t DesktopPlatformServices::FileWrite(FileHandle file, const void* buffer, uint32_t count) {
  errno = 0;
  uint32_t written = PlatformServices::FileWrite(file, buffer, count);
  if (written != count) lastError = errno;
  return written;
}

uint64_t DesktopPlatformServices::FileSize(FileHandle file) {
  struct stat info {};
  if (!file || fstat(fileno(static_cast<FILE*>(file)), &info) != 0 || info.st_size < 0) return 0;
  return static_cast<uint64_t>(info.st_size);
}

FileHandle DesktopPlatformServices::FileCreateTemporary(const char* target, char (&temporary)[MaxPathLength + 1]) {
  lastError = 0;
  constexpr const char* Pattern = ".XXXXXX.tmp";
  const size_t patternLength = std::strlen(Pattern);
  std::string own = UserPath(target);
  if (std::strlen(target) + patternLength > MaxPathLength || own.size() + patternLength > 4095) {
    lastError = ENAMETOOLONG;
    return nullptr;
  }
  if (!MakeFoldersFor(own)) {
    lastError = errno;
    return nullptr;
  }
  RemoveSaveLeftovers(own);
  // mkstemps opens with O_CREAT | O_EXCL under a name it made up: a file
  // or link already there is never opened, so never written through.
  char name[4096];
  std::snprintf(name, sizeof name, "%s%s", own.c_str(), Pattern);
  int fd = mkstemps(name, 4);
  if (fd < 0) {
    lastError = errno;
    return nullptr;
  }
  fchmod(fd, 0644);
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    lastError = errno;
    close(fd);
    unlink(name);
    return nullptr;
  }
  // The caller names it as it names the target; the user's folder stands in
  // for both alike.
  std::snprintf(temporary, sizeof temporary, "%s%s", target, name + own.size());
  return file;
}

std::string DesktopPlatformServices::FailedSaveText(const char* target) const {
  return "cannot save " + UserPath(target) + ": " + (lastError ? std::strerror(lastError) : "the write failed");
}

void DesktopPlatformServices::ReportFailedSave(const char* target) {
  std::fprintf(stderr, "vemra: %s\n", FailedSaveText(target).c_str());
}

void DesktopPlatformServices::ReportProblem(const char* line) { std::fprintf(stderr, "vemra: %s\n", line); }

bool DesktopPlatformServices::FileDelete(const char* path) { return unlink(UserPath(path).c_str()) == 0; }

bool DesktopPlatformServices::FileRename(const char* from, const char* to) {
  std::string ownFrom = UserPath(from), ownTo = UserPath(to);
  if (std::rename(ownFrom.c_str(), ownTo.c_str()) == 0) return true;
  lastError = errno;
  return false;
}

bool DesktopPlatformServices::FileSync(FileHandle file) {
  if (!file) return false;
  FILE* f = static_cast<FILE*>(file);
  if (std::fflush(f) == 0 && FlushFileToDisk(f)) return true;
  lastError = errno;
  return false;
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

LockOutcome AcquireInstallationLock(const std::string& root, std::string& problem) {
  const std::string installed = WithSlash(root) + "data/.vemra.lock";
  const std::string user = UserDataFolder();
  std::string path = UserFilePath(installed, WithSlash(root), user);
  MakeFoldersFor(path);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) return LockOutcome::Held;  // kept until the process ends
  int code = errno;
  if (fd >= 0) close(fd);
  if (fd >= 0 && code == EWOULDBLOCK) {
    // The folder locked is not always the installation's: two installations
    // the user cannot write share the user's folder, and its lock.
    problem = "another copy of the game is running with the files in " + path.substr(0, path.rfind('/') + 1) +
              " (it holds " + path + ")";
    return LockOutcome::AnotherCopy;
  }
  problem = "cannot lock " + path + ": " + std::strerror(code);
  // Where nothing can be written, nothing a second copy writes can collide.
  bool writable = FolderWritable(WithSlash(root) + "data/") ||
                  (!user.empty() && MakeFoldersFor(user + "data/x") && FolderWritable(user + "data/"));
  if (writable) return LockOutcome::Failed;
  problem += "; running without the lock, as no file can be saved";
  return LockOutcome::Unlocked;
}

bool InstallationLockRefused(const std::string& root) {
  std::string problem;
  switch (AcquireInstallationLock(root, problem)) {
    case LockOutcome::Held: return false;
    case LockOutcome::AnotherCopy:
      NoteStartFailure(problem.c_str());  // noted first, so it names the folder the other copy locked
      return true;
    case LockOutcome::Unlocked:
      std::fprintf(stderr, "vemra: %s\n", problem.c_str());
      return false;
    case LockOutcome::Failed: break;
  }
  // The start-up ends as for a second copy, and says why.
  NoteStartFailure(problem.c_str());
  return true;
}

bool FlushFileToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }
