// Sealed files: the check agrees with a digest worked out apart from the
// engine's (OpenSSL's plain MD5 call, the trailer built from the scramble),
// never changes the file, and sealing any file makes it pass.
#include <cstring>

#include "engine/core/memory.h"
#include "engine/storage/seal.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr const char* Path = "data/sealed.bin";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPlatform platform;
  std::vector<uint8_t>& file = platform.files.files[Path];
  file = Bytes(data, size);
  const uint32_t blocksBefore = blockTable.count;

  bool expected = false;
  if (size > SealTrailerSize) {
    uint8_t trailer[SealTrailerSize];
    ReferenceSealTrailer(data, size - SealTrailerSize, trailer);
    expected = std::memcmp(trailer, data + size - SealTrailerSize, SealTrailerSize) == 0;
  }
  FUZZ_CHECK(VerifyFileSeal(Path) == expected);
  FUZZ_CHECK(file == Bytes(data, size));

  // Sealed, the file is its old bytes and the trailer, and it passes.
  SealFile(Path);
  if (size == 0) {
    FUZZ_CHECK(file.empty() && !VerifyFileSeal(Path));
  } else {
    uint8_t trailer[SealTrailerSize];
    ReferenceSealTrailer(data, size, trailer);
    FUZZ_CHECK(file.size() == size + SealTrailerSize);
    FUZZ_CHECK(std::memcmp(file.data(), data, size) == 0);
    FUZZ_CHECK(std::memcmp(file.data() + size, trailer, SealTrailerSize) == 0);
    FUZZ_CHECK(VerifyFileSeal(Path));
  }
  FUZZ_CHECK(blockTable.count == blocksBefore);
  return 0;
}
