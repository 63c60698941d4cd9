// The game data file: it loads exactly when its seal holds, every board's
// sum matches its bytes and every board has a deal free of the rejection
// mark, and then the deal store holds the file's bytes. Half the inputs are
// sealed here, so the fuzzer reaches the board checks as well as the seal.
#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/storage/seal.h"
#include "fuzz/fuzz_support.h"
#include "game/core/game_data.h"

namespace {

constexpr const char* Path = "data/data.bin";

bool BoardAsFileSays(const uint8_t* block) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < BoardDealBytes; ++i) sum += block[i];
  const uint8_t* stored = block + BoardDealBytes;
  if (sum != (stored[0] | stored[1] << 8 | stored[2] << 16 | uint32_t(stored[3]) << 24)) return false;
  bool playable = false;
  for (uint32_t d = 0; d < DealsPerBoard && !playable; ++d)
    playable = std::memchr(block + d * DealBytes, DealRejectMark, DealBytes) == nullptr;
  return playable;
}

}  // namespace

// The input is the body; when its first byte is even it is sealed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > GameDataBodyBytes + SealTrailerSize) return 0;
  FuzzPlatform platform;
  std::vector<uint8_t>& file = platform.files.files[Path];
  file = Bytes(data, size);
  if (size > 0 && data[0] % 2 == 0) SealFile(Path);
  const bool sealed = VerifyFileSeal(Path);
  const uint32_t blocksBefore = blockTable.count;

  // What the loader reads: the whole file, the trailer too, then zeros.
  std::vector<uint8_t> bytes(GameDataBodyBytes, 0);
  if (!file.empty()) std::memcpy(bytes.data(), file.data(), std::min<size_t>(file.size(), GameDataBodyBytes));
  bool expected = sealed;
  for (uint32_t b = 0; b < BoardCount; ++b) expected = BoardAsFileSays(bytes.data() + b * BoardBlockBytes) && expected;

  FUZZ_CHECK(ReadGameData(Path) == expected);
  for (uint32_t b = 0; b < BoardCount; ++b) {
    const uint8_t* deals = reinterpret_cast<const uint8_t*>(dealStore.deals[b]);
    FUZZ_CHECK(std::memcmp(deals, bytes.data() + b * BoardBlockBytes, BoardDealBytes) == 0);
  }
  FUZZ_CHECK(blockTable.count == blocksBefore);
  return 0;
}
