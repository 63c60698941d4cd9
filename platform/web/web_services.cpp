#include "platform/web/web_services.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Stores the user folder in IndexedDB; the page serialises the stores.
EM_JS(void, StoreUserFolder, (), { Module.vemraStoreUserFolder(); });

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The user folder's path for a file of the installation folder; empty for
// any other path.
std::string UserPathOf(const char* path) {
  size_t rootLength = std::strlen(WebInstallFolder);
  if (std::strncmp(path, WebInstallFolder, rootLength) != 0) return "";
  return std::string(WebUserFolder) + (path + rootLength);
}

void MakeParentFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0755);
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  std::FILE* out = std::fopen(to.c_str(), "wb");
  bool ok = out != nullptr;
  char buffer[4096];
  for (size_t n; ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) ok = std::fwrite(buffer, 1, n, out) == n;
  if (out) ok = std::fclose(out) == 0 && ok;
  std::fclose(in);
  return ok;
}

}  // namespace

WebPlatformServices::WebPlatformServices(bool virtualClock)
    : DesktopPlatformServices(RunOptions()), onVirtualClock(virtualClock) {}

FileHandle WebPlatformServices::FileOpen(const char* path, uint8_t flags) {
  std::string userPath = UserPathOf(path);
  if (userPath.empty()) return PlatformServices::FileOpen(path, flags);
  bool writes = (flags & (OpenWrite | OpenReadWrite | OpenAppend | OpenKeep)) != 0;
  if (!writes) return PlatformServices::FileOpen(Exists(userPath) ? userPath.c_str() : path, flags);
  MakeParentFolders(userPath);
  // Updating or appending to a file that only the installation holds starts
  // from its copy, so nothing of it is lost.
  if ((flags & (OpenReadWrite | OpenAppend)) && !Exists(userPath) && Exists(path) && !CopyFile(path, userPath))
    return nullptr;
  FileHandle file = PlatformServices::FileOpen(userPath.c_str(), flags);
  if (file) openForWriting.push_back(file);
  return file;
}

void WebPlatformServices::FileClose(FileHandle file) {
  PlatformServices::FileClose(file);
  auto written = std::find(openForWriting.begin(), openForWriting.end(), file);
  if (written == openForWriting.end()) return;
  openForWriting.erase(written);
  StoreUserFolder();
}

bool WebPlatformServices::FileDelete(const char* path) {
  // Only the user's files can go; the installation is read-only.
  std::string userPath = UserPathOf(path);
  if (userPath.empty() || unlink(userPath.c_str()) != 0) return false;
  StoreUserFolder();
  return true;
}

bool WebPlatformServices::FileRename(const char* from, const char* to) {
  // A whole file is written beside the old one and moved over it: both lie
  // in the user folder.
  std::string userFrom = UserPathOf(from), userTo = UserPathOf(to);
  if (userFrom.empty() || userTo.empty()) return PlatformServices::FileRename(from, to);
  MakeParentFolders(userTo);
  if (std::rename(userFrom.c_str(), userTo.c_str()) != 0) return false;
  StoreUserFolder();
  return true;
}

uint32_t WebPlatformServices::TickCount() {
  if (onVirtualClock) return virtualClock;
  return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

void WebPlatformServices::SleepFor(uint32_t milliseconds) {
  if (onVirtualClock) {
    virtualClock += milliseconds;
  } else {
    emscripten_sleep(milliseconds);
  }
}

const char* WebPlatformServices::DataRootCandidate(uint32_t index) { return index == 0 ? WebInstallFolder : nullptr; }
