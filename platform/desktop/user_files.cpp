/*
 * Redirects paths by a prefix match and an access check made afresh on each call, so a path's
 * answer can change when the folder's permissions do.
 */
#include "platform/desktop/user_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}
}  // namespace

std::string UserDataFolder() {
  // Only absolute folders count, as the base directory convention asks.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') return WithSlash(data) + "vemra/";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* account = getpwuid(getuid());
    home = account ? account->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return "";
  return WithSlash(home) + ".local/share/vemra/";
}

bool FolderWritable(const std::string& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; }

bool MakeFoldersFor(const std::string& path) {
  // The search starts at 1 to skip a leading slash: "/a/b/f" makes "/a", then "/a/b", and leaves
  // "f" alone. EEXIST passes even where a plain file holds the name.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

std::string UserFilePath(const std::string& path, const std::string& root, const std::string& userFolder,
                         bool rootReadOnly) {
  if (root.empty() || userFolder.empty() || path.compare(0, root.size(), root) != 0) return path;
  if (!rootReadOnly && FolderWritable(root + "data/")) return path;
  // Both folders need their closing slash: root "/opt/v/" turns "/opt/v/data/x" into userFolder
  // plus "data/x".
  return userFolder + path.substr(root.size());
}
