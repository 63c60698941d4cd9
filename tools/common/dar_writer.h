// Writing sound archives (".dar") of named WAVE images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DarEntry {
  std::string name;           // at most 63 characters
  std::vector<uint8_t> data;  // a complete WAVE file image
};

// The archive's bytes; false with a one-line reason when an entry breaks the
// format's limits (more than 40 entries, a name of 64 characters or more).
bool EncodeDar(const std::vector<DarEntry>& entries, std::vector<uint8_t>& bytes, std::string& error);
bool WriteDar(const std::string& path, const std::vector<DarEntry>& entries, std::string& error);
