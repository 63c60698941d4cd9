#include "platform/web/web_services.h"

#include <emscripten.h>

#include <algorithm>

namespace {

// Stores the user folder in IndexedDB; the page serialises the stores.
EM_JS(void, StoreUserFolder, (), { Module.vemraStoreUserFolder(); });
EM_JS(void, PageSaveFailed, (const char* text), { Module.vemraSaveFailed(UTF8ToString(text)); });
EM_JS(void, PageProblem, (const char* text), { Module.vemraProblem(UTF8ToString(text)); });
EM_JS(int, PageKeepsFiles, (), {
  return Module.vemraKeepsFiles && Module.vemraStorageLock !== 'waiting' ? 1 : 0;
});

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
