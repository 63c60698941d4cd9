#include "tools/common/deal_generator.h"

#include <cstring>

#include "game/core/boards.h"
#include "game/core/free_tiles.h"
#include "game/core/game_data.h"

namespace {

// The board's full shape as stack heights; returns the tile count.
int ShapeHeights(uint32_t board, uint8_t height[BoardStacks]) {
  int tiles = 0;
  for (int s = 0; s < BoardStacks; ++s) {
    height[s] = ShapeHeight(board, StackColumn(s), StackRow(s));
    tiles += height[s];
  }
  return tiles;
}

void Shuffle(uint8_t* items, uint32_t count, DealRandom& random) {
  for (uint32_t i = count; i > 1; --i) {
    uint32_t j = RandomBelow(random, i);
    uint8_t t = items[i - 1];
    items[i - 1] = items[j];
    items[j] = t;
  }
}

}  // namespace

RemovalOrder BuildRemovalOrder(uint32_t board, DealRandom& random, GeneratorStats& stats) {
  RemovalOrder order;
  for (;;) {
    uint8_t height[BoardStacks];
    int tiles = ShapeHeights(board, height);
    order.first.clear();
    order.second.clear();
    while (tiles > 0) {
      uint8_t freeStacks[BoardStacks];
      uint32_t n = static_cast<uint32_t>(ListFreeStacks(height, freeStacks));
      if (n < 2) break;
      uint32_t a = RandomBelow(random, n);
      uint32_t b = RandomBelow(random, n - 1);
      if (b >= a) ++b;
      order.first.push_back(freeStacks[a]);
      order.second.push_back(freeStacks[b]);
      --height[freeStacks[a]];
      --height[freeStacks[b]];
      tiles -= 2;
    }
    if (tiles == 0) return order;
    ++stats.restarts;
  }
}

void AssignFaces(uint32_t board, const RemovalOrder& order, DealRandom& random, uint8_t* cells) {
  uint32_t pairs = static_cast<uint32_t>(order.first.size());
  uint32_t faceCount = pairs < FaceCountInDeals ? pairs : FaceCountInDeals;
  // Which faces are used, and which of them get one pair more than the rest.
  uint8_t faces[FaceCountInDeals];
  for (uint32_t f = 0; f < FaceCountInDeals; ++f) faces[f] = static_cast<uint8_t>(f + 1);
  Shuffle(faces, FaceCountInDeals, random);
  std::vector<uint8_t> pairFaces(pairs);
  for (uint32_t k = 0; k < pairs; ++k) pairFaces[k] = faces[k % faceCount];
  Shuffle(pairFaces.data(), pairs, random);

  std::memset(cells, 0, DealBytes);
  uint8_t height[BoardStacks];
  ShapeHeights(board, height);
  // The order takes tiles from the top, so each stack fills from its top down.
  for (uint32_t k = 0; k < pairs; ++k) {
    uint8_t a = order.first[k], b = order.second[k];
    --height[a];
    --height[b];
    cells[DealCellIndex(a, height[a])] = pairFaces[k];
    cells[DealCellIndex(b, height[b])] = pairFaces[k];
  }
}

void GenerateDeal(uint32_t board, DealRandom& random, uint8_t* cells, GeneratorStats& stats) {
  uint8_t candidate[DealBytes];
  uint64_t bestScore = 0;
  bool haveBest = false;
  for (uint32_t c = 0; c < CandidatesPerDeal; ++c) {
    RemovalOrder order = BuildRemovalOrder(board, random, stats);
    AssignFaces(board, order, random, candidate);
    uint64_t moves = 0, withChoice = 0, stuck = 0;
    for (uint32_t t = 0; t < TrialPlaysPerCandidate; ++t) {
      PlayThrough play = RandomPlayThrough(candidate, random);
      moves += play.moves;
      withChoice += play.movesWithChoice;
      if (!play.cleared) ++stuck;
    }
    // The share of moves with a real choice, in parts per million. The easy
    // boards lean to deals that forgive a careless pick; on the others the
    // larger boards with more repeated faces are hard enough by themselves.
    uint64_t score = (moves == 0 ? 0 : withChoice * 1000000 / moves) + 1000000;
    uint64_t stuckShare = stuck * 1000000 / TrialPlaysPerCandidate;
    if (BoardGroup(board) == GroupEasy) score -= stuckShare;
    if (!haveBest || score > bestScore) {
      bestScore = score;
      haveBest = true;
      std::memcpy(cells, candidate, DealBytes);
    }
  }
}

std::vector<uint8_t> GenerateGameDataBody(uint64_t seed, GeneratorStats& stats) {
  std::vector<uint8_t> body(GameDataBodyBytes, 0);
  for (uint32_t b = 0; b < BoardCount; ++b) {
    // Each board has its own stream of numbers, so one board's deals do not
    // depend on how many numbers the boards before it used.
    DealRandom random{seed * 0x100000001B3ull + b};
    uint8_t* block = body.data() + b * BoardBlockBytes;
    for (uint32_t d = 0; d < DealsPerBoard; ++d) GenerateDeal(b, random, block + d * DealBytes, stats);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < BoardDealBytes; ++i) sum += block[i];
    for (int i = 0; i < 4; ++i) block[BoardDealBytes + i] = static_cast<uint8_t>(sum >> (8 * i));
  }
  return body;
}
