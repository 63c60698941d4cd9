// One board's block of the game data file, read as the loader reads each
// board: the board is accepted exactly when its stored sum matches its deals
// and some deal is free of the rejection mark, the problem text names what
// failed, the board's deals in the store are the block's (zeros past a short
// block) whatever the verdict, so an accepted board writes back to the bytes
// it came from; the boards beside it stay as they were, and nothing is
// allocated. The input is the block and what follows it in the file (the
// last board is followed by the trailer); its first byte picks the board.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "fuzz/fuzz_game_data.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr uint8_t Unchanged = 0xA5;  // what the neighbouring boards hold

uint8_t* BoardBytes(uint32_t board) { return &dealStore.deals[board][0].cells[0][0][0]; }

bool Untouched(uint32_t board) {
  static const std::vector<uint8_t> untouched(BoardDealBytes, Unchanged);
  return std::memcmp(BoardBytes(board), untouched.data(), BoardDealBytes) == 0;
}

std::string ExpectedProblem(uint32_t board, const BoardVerdict& verdict) {
  std::string problem;
  const std::string name = "board " + std::to_string(board);
  if (!verdict.summed) problem = name + "'s sum does not match its deals";
  if (!verdict.playable) problem += (problem.empty() ? "" : "; ") + name + " has no deal without the rejection mark";
  return problem;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2 * BoardBlockBytes) return 0;
  FuzzPlatform platform;
  const uint32_t blocksBefore = blockTable.count;
  const uint32_t board = size > 0 ? data[0] % BoardCount : 0;
  const uint32_t first = board > 0 ? board - 1 : board, last = board + 1 < BoardCount ? board + 1 : board;
  for (uint32_t b = first; b <= last; ++b) std::memset(BoardBytes(b), Unchanged, BoardDealBytes);

  // The block as the loader sees it: zeros past the input.
  uint8_t block[BoardBlockBytes] = {};
  if (size > 0) std::memcpy(block, data, size < BoardBlockBytes ? size : BoardBlockBytes);
  const BoardVerdict verdict = JudgeBoard(block);

  char problem[200] = "";
  const bool accepted = ReadBoardBlock(board, size > 0 ? data : nullptr, uint32_t(size), problem, sizeof problem);
  FUZZ_CHECK(accepted == (verdict.summed && verdict.playable));
  FUZZ_CHECK(ExpectedProblem(board, verdict) == problem);
  FUZZ_CHECK(std::memcmp(BoardBytes(board), block, BoardDealBytes) == 0);
  for (uint32_t b = first; b <= last; ++b)
    if (b != board) FUZZ_CHECK(Untouched(b));
  FUZZ_CHECK(platform.files.largestAllocation == 0);
  FUZZ_CHECK(blockTable.count == blocksBefore);
  return 0;
}
