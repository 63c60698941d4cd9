#include "tools/common/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The descriptor of a regular file no larger than largest, or -1 with error.
int OpenChecked(const std::string& path, uint64_t largest, const char* what, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    error = path + " is a folder, not a file";
  } else if (!S_ISREG(info.st_mode)) {
    error = path + " is not a regular file";
  } else if (static_cast<uint64_t>(info.st_size) > largest) {
    error = path + " is " + std::to_string(info.st_size) + " bytes, more than the " + std::to_string(largest) + " " +
            what + " can be";
  } else {
    int status = fcntl(fd, F_GETFL);
    if (status != -1) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
  }
  close(fd);
  return -1;
}

}  // namespace

bool CheckInputFile(const std::string& path, uint64_t largest, const char* what, std::string& error) {
  int fd = OpenChecked(path, largest, what, error);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool ReadInputFile(const std::string& path, uint64_t largest, const char* what, std::vector<uint8_t>& bytes,
                   std::string& error) {
  int fd = OpenChecked(path, largest, what, error);
  if (fd < 0) return false;
  bytes.clear();
  uint8_t chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    // A file that grew after the check is still held to the bound.
    if (bytes.size() + static_cast<size_t>(n) > largest) {
      error = path + " is more than the " + std::to_string(largest) + " bytes " + what + " can be";
      close(fd);
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  close(fd);
  return true;
}
