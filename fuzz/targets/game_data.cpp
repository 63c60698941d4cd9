// The game data file: it loads exactly when its seal holds, every board's
// sum matches its bytes and every board has a deal free of the rejection
// mark, and then the deal store holds the file's bytes. Half the inputs are
// sealed here, so the fuzzer reaches the board checks as well as the seal.
// The target seals and checks with a digest worked out apart from the
// engine's (OpenSSL's), so the engine's own runs once an input, in the loader.
#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/storage/seal.h"
#include "fuzz/fuzz_game_data.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr const char* Path = "data/data.bin";

}  // namespace

// The input is the body; when its first byte is even it is sealed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > GameDataBodyBytes + SealTrailerSize) return 0;
  FuzzPlatform platform;
  std::vector<uint8_t>& file = platform.files.files[Path];
  file = Bytes(data, size);
  uint8_t trailer[SealTrailerSize];
  bool sealed = false;
  if (size > 0 && data[0] % 2 == 0) {
    ReferenceSealTrailer(data, size, trailer);
    file.insert(file.end(), trailer, trailer + SealTrailerSize);
    sealed = true;
  } else if (size > SealTrailerSize) {
    ReferenceSealTrailer(data, size - SealTrailerSize, trailer);
    sealed = std::memcmp(trailer, data + size - SealTrailerSize, SealTrailerSize) == 0;
  }
  const uint32_t blocksBefore = blockTable.count;

  // What the loader reads: the whole file, the trailer too, then zeros. The
  // buffer stays from run to run: a fresh one costs each run its pages.
  static std::vector<uint8_t> bytes(GameDataBodyBytes);
  const size_t held = std::min<size_t>(file.size(), GameDataBodyBytes);
  if (held) std::memcpy(bytes.data(), file.data(), held);
  std::memset(bytes.data() + held, 0, GameDataBodyBytes - held);
  bool expected = sealed;
  for (uint32_t b = 0; b < BoardCount && expected; ++b) {
    const BoardVerdict verdict = JudgeBoard(bytes.data() + b * BoardBlockBytes);
    expected = verdict.summed && verdict.playable;
  }

  FUZZ_CHECK(ReadGameData(Path) == expected);
  for (uint32_t b = 0; b < BoardCount; ++b) {
    const uint8_t* deals = reinterpret_cast<const uint8_t*>(dealStore.deals[b]);
    FUZZ_CHECK(std::memcmp(deals, bytes.data() + b * BoardBlockBytes, BoardDealBytes) == 0);
  }
  FUZZ_CHECK(blockTable.count == blocksBefore);
  return 0;
}
