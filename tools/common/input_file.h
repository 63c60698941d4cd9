// The one gate every tool input passes: a regular file (a folder, a pipe or
// a device is refused at once, never waited on) no larger than the most its
// format can hold, checked before any of it is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bounds of the tools' inputs beyond the game's own files.
constexpr uint64_t SoundInputLargest = uint64_t{64} << 20;  // a WAVE image or a sound archive

// False with one line in error: "cannot read PATH: reason", "PATH is a folder, not
// a file", "PATH is not a regular file", "PATH is N bytes, more than the M
// WHAT can be". what names the format.
bool CheckInputFile(const std::string& path, uint64_t largest, const char* what, std::string& error);
// The whole file after the same check; false with one line in error.
bool ReadInputFile(const std::string& path, uint64_t largest, const char* what, std::vector<uint8_t>& bytes,
                   std::string& error);
