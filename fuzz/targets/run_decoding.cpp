// Run decoding of picture data, held against the plain decoder: the same
// bytes for every stream it accepts, the same refusals, and never a byte
// written past the capacity (the buffer is an engine block, so a write into
// its padding is reported).
#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/graphics/picture_file.h"
#include "fuzz/fuzz_support.h"

// The input: the capacity (4 bytes, big-endian, taken modulo 1 MiB), then
// the coded stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1u << 20)) return 0;
  const uint32_t capacity = ReadBE32(data) % (1u << 20);
  const uint8_t* coded = data + 4;
  const uint32_t length = static_cast<uint32_t>(size - 4);
  FuzzPlatform platform;
  const uint32_t blocksBefore = blockTable.count;
  const uint32_t bufferSize = std::max(capacity, length);
  auto* buffer = static_cast<uint8_t*>(AllocBlock(bufferSize ? bufferSize : 1, 0));
  FUZZ_CHECK(buffer != nullptr);
  if (length) std::memcpy(buffer, coded, length);
  uint32_t decoded = 0xFFFFFFFF;
  const bool ok = DecodeRuns(buffer, length, capacity, decoded);
  std::vector<uint8_t> expected;
  const bool expectedOk = ReferenceDecodeRuns(coded, length, capacity, expected);
  FUZZ_CHECK(ok == expectedOk);
  FUZZ_CHECK(decoded <= capacity);
  if (ok) {
    FUZZ_CHECK(decoded == expected.size());
    FUZZ_CHECK(std::equal(expected.begin(), expected.end(), buffer));
  }
  FreeBlock(buffer);
  ReleaseDecodeScratch();
  FUZZ_CHECK(blockTable.count == blocksBefore);
  return 0;
}
