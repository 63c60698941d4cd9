// A board's block of the game data file judged straight from the file's
// layout, to hold the loader against: the deals' bytes, then their sum in
// four bytes, least significant first.
#pragma once

#include <cstdint>
#include <cstring>

#include "game/rules/game_data.h"

struct BoardVerdict {
  bool summed = false;    // the stored sum is the sum of the deals' bytes, modulo 2^32
  bool playable = false;  // some deal holds no rejection mark
};

// block holds BoardBlockBytes bytes.
inline BoardVerdict JudgeBoard(const uint8_t* block) {
  BoardVerdict verdict;
  uint32_t sum = 0;
  for (uint32_t i = 0; i < BoardDealBytes; ++i) sum += block[i];
  const uint8_t* stored = block + BoardDealBytes;
  verdict.summed = sum == (stored[0] | stored[1] << 8 | stored[2] << 16 | uint32_t(stored[3]) << 24);
  for (uint32_t d = 0; d < DealsPerBoard && !verdict.playable; ++d)
    verdict.playable = std::memchr(block + d * DealBytes, DealRejectMark, DealBytes) == nullptr;
  return verdict;
}
