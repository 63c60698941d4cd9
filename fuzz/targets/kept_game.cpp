// The kept game's file: it is taken exactly when its seal holds, its magic
// text is this version's, every value lies in its range and its pairs replay
// on its deal; a game taken gives a position with tiles on the board and
// writes back to the same bytes. Half the inputs are sealed here, so the
// fuzzer reaches the values and the replay as well as the seal.
#include "engine/core/memory.h"
#include "engine/storage/seal.h"
#include "fuzz/fuzz_support.h"
#include "game/rules/kept_game.h"

namespace {
constexpr const char* Copy = "data/copy.dat";
}  // namespace

// The input is the body; when its first byte is even it is sealed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPlatform platform;
  platform.files.files[KeptGameFileName] = Bytes(data, size);
  if (size > 0 && data[0] % 2 == 0) SealFile(KeptGameFileName);
  const bool sealed = VerifyFileSeal(KeptGameFileName);
  const uint32_t blocksBefore = blockTable.count;

  static KeptGame game;
  const KeptGameFault fault = ReadKeptGame(KeptGameFileName, game);
  FUZZ_CHECK(fault != KeptGameFault::Missing && fault != KeptGameFault::Unreadable);
  if (!sealed) FUZZ_CHECK(fault == KeptGameFault::Damaged || fault == KeptGameFault::TooLarge);
  if (fault == KeptGameFault::None) {
    static PlayPosition position, walk;
    FUZZ_CHECK(KeptPosition(game, position) && position.tilesLeft > 0);
    FUZZ_CHECK(game.deadEnd.walkFor < 0 || KeptWalk(game, walk));
    FUZZ_CHECK(WriteKeptGame(Copy, game));
    FUZZ_CHECK(platform.files.files[Copy] == platform.files.files[KeptGameFileName]);
  }
  FUZZ_CHECK(blockTable.count == blocksBefore);
  FUZZ_CHECK(platform.files.OpenCount() == 0);
  return 0;
}
