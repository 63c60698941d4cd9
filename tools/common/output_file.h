// The one way every tool writes a file: the bytes go to a fresh temporary file
// in the target's folder, are flushed to the disk and renamed over the
// target in one step. A failure (a full disk, a folder that cannot be
// written) leaves the target as it was and no temporary file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// False with one line in error ("cannot write PATH: reason"). A path that is
// a symbolic link replaces the file it leads to and stays a link.
bool WriteOutputFile(const std::string& path, const void* data, size_t size, std::string& error);
inline bool WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  return WriteOutputFile(path, bytes.data(), bytes.size(), error);
}

// True when both names lead to one existing file (the same device and file
// number), whatever the names look like: a link, "./a" and "a", a hard link.
bool SameFile(const std::string& a, const std::string& b);
