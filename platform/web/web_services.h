// PlatformServices in a browser page. The installation folder is the game's
// data, preloaded read-only into the page's file system; the files the game
// writes live in the user folder, which the page keeps in the browser's
// IndexedDB, so they survive a reload and a closed tab. A data path names a
// file of either: reads look in the user folder first, writes go there, and
// every file closed after writing, moved or deleted is stored at once.
//
// The stored folder is the page's own, and only its files are in it: a
// record of the wrong kind there (a folder where a file is saved, a file
// where a folder must be) is mended by the save that meets it, which says
// so. The desktop leaves such a thing to the player, whose folder it is.
#pragma once

#include <vector>

#include "platform/desktop/desktop_services.h"

// The installation folder and the user folder in the page's file system.
constexpr const char* WebInstallFolder = "/vemra/";
constexpr const char* WebUserFolder = "/user/";

class WebPlatformServices : public DesktopPlatformServices {
 public:
  // On the virtual clock time moves only when the engine sleeps (a scripted
  // run, frame for frame the same as a headless one); otherwise the clock is
  // the page's, and a sleep lets the browser run meanwhile.
  explicit WebPlatformServices(bool virtualClock);

  FileHandle FileOpen(const char* path, uint8_t flags) override;
  void FileClose(FileHandle file) override;
  bool FileDelete(const char* path) override;
  bool FileRename(const char* from, const char* to) override;
  // Mends the stored folder on the way to target first.
  FileHandle FileCreateTemporary(const char* target, char (&temporary)[MaxPathLength + 1]) override;
  // The console and a short line on the page, outside the canvas.
  void ReportFailedSave(const char* target) override;
  // The console.
  void ReportProblem(const char* line) override;
  // A scripted page keeps nothing, and neither does a tab that waits for
  // another to let go of the storage.
  bool KeepsFiles() override;
  uint32_t TickCount() override;
  void SleepFor(uint32_t milliseconds) override;
  const char* DataRootCandidate(uint32_t index) override;

 private:
  bool onVirtualClock;
  uint32_t virtualClock = 0;
  std::vector<FileHandle> openForWriting;
};
