/*
 * Opens tool inputs under a size bound and turns each failure into one line of text. Both public
 * functions go through OpenChecked, which hands back an open file that the caller must close, or
 * null with the error set. One function stops there, while the other goes on to read the file in
 * chunks.
 */
#include "tools/common/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/desktop/desktop_services.h"

namespace {

// The open file, a regular one no larger than largest, or null with error.
std::FILE* OpenChecked(const std::string& path, uint64_t largest, const char* what, std::string& error) {
  std::FILE* file = OpenRegularFile(path.c_str(), 0);
  if (!file) {
    if (errno == EISDIR) {
      error = path + " is a folder, not a file";
    } else if (errno == ENODEV) {
      error = path + " is not a regular file";
    } else {
      error = "cannot read " + path + ": " + std::strerror(errno);
    }
    return nullptr;
  }
  struct stat info {};
  // Asks the open handle and not the path, so the size is that of the very file to be read, even
  // if the path is replaced meanwhile.
  if (fstat(fileno(file), &info) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
  } else if (static_cast<uint64_t>(info.st_size) > largest) {
    error = path + " is " + std::to_string(info.st_size) + " bytes, more than the " + std::to_string(largest) + " " +
            what + " can be";
  } else {
    return file;
  }
  std::fclose(file);
  return nullptr;
}

}  // namespace

bool CheckInputFile(const std::string& path, uint64_t largest, const char* what, std::string& error) {
  std::FILE* file = OpenChecked(path, largest, what, error);
  if (!file) return false;
  std::fclose(file);
  return true;
}

// When the open is refused bytes keeps its old content, and after a later failure it may hold part
// of the file, so use it only on true.
bool ReadInputFile(const std::string& path, uint64_t largest, const char* what, std::vector<uint8_t>& bytes,
                   std::string& error) {
  std::FILE* file = OpenChecked(path, largest, what, error);
  if (!file) return false;
  bytes.clear();
  uint8_t chunk[65536];
  bool ok = true;
  while (size_t n = std::fread(chunk, 1, sizeof chunk, file)) {
    // A file that grew after the check is still held to the bound.
    if (bytes.size() + n > largest) {
      error = path + " is more than the " + std::to_string(largest) + " bytes " + what + " can be";
      ok = false;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  // fread returns 0 at the end and on an error alike; ferror tells them apart.
  if (ok && std::ferror(file)) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    ok = false;
  }
  std::fclose(file);
  return ok;
}
