/*
 * Turns named entries into one archive image and hands it to WriteOutputFile. The image is an
 * entry count, a table giving each entry's size, offset and zero-ended name, then the data in the
 * same order. Limits are checked before the first byte is appended, so a refused archive leaves
 * the buffer empty and writes nothing.
 */
#include "tools/common/dar_writer.h"

#include <cstdio>
#include <limits>

#include "tools/common/output_file.h"

namespace {
constexpr size_t MaxEntries = 40;
constexpr size_t MaxNameLength = 63;

// High byte first: 258 becomes 0, 0, 1, 2.
void PutU32(std::vector<uint8_t>& bytes, uint32_t value) {
  bytes.push_back(static_cast<uint8_t>(value >> 24));
  bytes.push_back(static_cast<uint8_t>(value >> 16));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
  bytes.push_back(static_cast<uint8_t>(value));
}
}  // namespace

bool EncodeDar(const std::vector<DarEntry>& entries, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  if (entries.size() > MaxEntries) {
    error = "an archive holds at most 40 entries, not " + std::to_string(entries.size());
    return false;
  }
  // Summed in 64 bits so that an oversized total is seen; once it passes, the 32-bit offsets below
  // cannot wrap.
  uint64_t total = 0;
  for (const DarEntry& e : entries) {
    if (e.name.size() > MaxNameLength) {
      error = "entry name '" + e.name + "' is longer than 63 characters";
      return false;
    }
    // The loader reads names up to their zero byte; one inside would cut the name short.
    if (e.name.find('\0') != std::string::npos) {
      error = "entry name holds a zero byte";
      return false;
    }
    total += e.data.size();
  }
  if (total > std::numeric_limits<uint32_t>::max()) {
    error = "the entries' data is larger than 4 GiB";
    return false;
  }
  PutU32(bytes, static_cast<uint32_t>(entries.size()));
  // Offsets count from the start of the data, not of the file: entries of 100 and 50 bytes get 0
  // and 100.
  uint32_t offset = 0;
  for (const DarEntry& e : entries) {
    PutU32(bytes, static_cast<uint32_t>(e.data.size()));
    PutU32(bytes, offset);
    bytes.insert(bytes.end(), e.name.begin(), e.name.end());
    bytes.push_back(0);
    offset += static_cast<uint32_t>(e.data.size());
  }
  for (const DarEntry& e : entries) bytes.insert(bytes.end(), e.data.begin(), e.data.end());
  return true;
}

bool WriteDar(const std::string& path, const std::vector<DarEntry>& entries, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!EncodeDar(entries, bytes, error)) return false;
  return WriteOutputFile(path, bytes, error);
}
