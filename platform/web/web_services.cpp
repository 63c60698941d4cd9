#include "platform/web/web_services.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Stores the user folder in IndexedDB; the page serialises the stores.
EM_JS(void, StoreUserFolder, (), { Module.vemraStoreUserFolder(); });
EM_JS(void, PageSaveFailed, (const char* text), { Module.vemraSaveFailed(UTF8ToString(text)); });
EM_JS(void, PageStorageMended, (const char* text), { Module.vemraStorageMended(UTF8ToString(text)); });
EM_JS(void, PageProblem, (const char* text), { Module.vemraProblem(UTF8ToString(text)); });
EM_JS(int, PageKeepsFiles, (), {
  return Module.vemraKeepsFiles && Module.vemraStorageLock !== 'waiting' ? 1 : 0;
});

// Gives every folder on the way to the file at path (below the user folder)
// and the file's own place the kind a save needs: a file standing where a
// folder must be is removed, and so is a folder standing in the file's
// place, with everything in it. Each says so.
void MendWayTo(const std::string& path) {
  namespace fs = std::filesystem;
  const size_t start = std::strlen(WebUserFolder);
  if (path.compare(0, start, WebUserFolder) != 0) return;
  std::error_code error;
  for (size_t slash = path.find('/', start); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    const fs::file_status status = fs::symlink_status(folder, error);
    if (!fs::exists(status) || fs::is_directory(status)) continue;
    fs::remove(folder, error);
    const std::string line = "the browser's stored " + folder.substr(start) + " was a file where a folder belongs; " +
                             "a folder takes its place";
    PageStorageMended(line.c_str());
  }
  if (fs::is_directory(fs::symlink_status(path, error))) {
    fs::remove_all(path, error);
    const std::string line = "the browser's stored " + path.substr(start) + " was a folder; the file saved now " +
                             "takes its place";
    PageStorageMended(line.c_str());
  }
}

}  // namespace

WebPlatformServices::WebPlatformServices(bool virtualClock)
    : DesktopPlatformServices(RunOptions(), WebUserFolder, true), onVirtualClock(virtualClock) {}

FileHandle WebPlatformServices::FileOpen(const char* path, uint8_t flags) {
  FileHandle file = DesktopPlatformServices::FileOpen(path, flags);
  if (file && (flags & (OpenWrite | OpenReadWrite | OpenAppend | OpenKeep))) openForWriting.push_back(file);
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
  // Only the user's files can go: the installation's are never written.
  if (!DesktopPlatformServices::FileDelete(path)) return false;
  StoreUserFolder();
  return true;
}

bool WebPlatformServices::FileRename(const char* from, const char* to) {
  // A whole file is written beside the old one and moved over it: both lie
  // in the user folder.
  if (!DesktopPlatformServices::FileRename(from, to)) return false;
  StoreUserFolder();
  return true;
}

FileHandle WebPlatformServices::FileCreateTemporary(const char* target, char (&temporary)[MaxPathLength + 1]) {
  MendWayTo(UserPath(target));
  return DesktopPlatformServices::FileCreateTemporary(target, temporary);
}

void WebPlatformServices::ReportFailedSave(const char* target) { PageSaveFailed(FailedSaveText(target).c_str()); }

void WebPlatformServices::ReportProblem(const char* line) { PageProblem(line); }

bool WebPlatformServices::KeepsFiles() { return PageKeepsFiles() != 0; }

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
