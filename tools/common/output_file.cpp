#include "tools/common/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/desktop/desktop_services.h"

namespace {
namespace fs = std::filesystem;

std::string Reason(int code) { return code ? std::strerror(code) : "write failed"; }

// A new file beside path that no one else holds: a name not yet taken,
// created exclusively ("x") so two tools never share one.
std::FILE* CreateBeside(const std::string& path, std::string& temporary) {
  fs::path target(path);
  std::string folder = target.has_parent_path() ? target.parent_path().string() + "/" : "";
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    temporary = folder + "." + target.filename().string() + suffix + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (file || errno != EEXIST) return file;
  }
  return nullptr;
}
}  // namespace

bool WriteOutputFile(const std::string& shown, const void* data, size_t size, std::string& error) {
  std::error_code ec;
  // A link stays a link: the file it leads to is the one replaced.
  std::string path = shown;
  if (fs::is_symlink(shown, ec)) {
    fs::path target = fs::canonical(shown, ec);
    if (!ec) path = target.string();
  }
  if (fs::is_directory(path, ec)) {
    error = "cannot write " + shown + ": it is a folder";
    return false;
  }
  // A target the user made read-only stays refused, as a plain write would
  // refuse it; a replaced file keeps its permissions.
  bool exists = fs::exists(path, ec);
  if (exists) {
    std::FILE* probe = std::fopen(path.c_str(), "r+b");
    if (!probe) {
      error = "cannot write " + shown + ": " + Reason(errno);
      return false;
    }
    std::fclose(probe);
  }
  std::string temporary;
  std::FILE* file = CreateBeside(path, temporary);
  if (!file) {
    error = "cannot write " + shown + ": " + Reason(errno);
    return false;
  }
  errno = 0;
  bool ok = std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0 && FlushFileToDisk(file);
  int code = errno;
  ok = std::fclose(file) == 0 && ok;
  if (!code) code = errno;
  if (ok && exists) fs::permissions(temporary, fs::status(path, ec).permissions(), ec);
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    std::remove(temporary.c_str());
    error = "cannot write " + shown + ": " + Reason(code);
  }
  return ok;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}
