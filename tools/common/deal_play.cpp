/*
 * Plays deals at random to measure how easily they trap a player. A play starts from the heights
 * read off the cells, then repeatedly lists the free stacks, draws one matching pair and lowers
 * both stacks, until the board is empty or no pair is left. The functions built on it repeat such
 * plays from fixed seeds, so the same arguments give the same answer on every run.
 */
#include "tools/common/deal_play.h"

#include <cstring>

#include "tools/common/deal_solver.h"

uint64_t NextRandom(DealRandom& random) {
  uint64_t z = (random.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Scales the upper 32 bits by count: 0x80000000 with a count of 6 gives 3. The result stays below
// count.
uint32_t RandomBelow(DealRandom& random, uint32_t count) {
  return static_cast<uint32_t>(((NextRandom(random) >> 32) * count) >> 32);
}

PlayThrough RandomPlayThrough(const uint8_t* cells, DealRandom& random, std::vector<DealPair>* order) {
  PlayThrough play;
  DealPosition position;
  if (!StartPosition(cells, position)) return play;
  constexpr int MostPairs = BoardStacks * (BoardStacks - 1) / 2;
  uint8_t freeStacks[BoardStacks];
  uint8_t pairA[MostPairs];
  uint8_t pairB[MostPairs];
  while (position.tilesLeft > 0) {
    int n = ListFreeStacks(position.height, freeStacks);
    // Bucket the free tiles by face; only tiles of one bucket pair up.
    uint8_t bucketOf[256];
    uint8_t bucketSize[BoardStacks];
    uint8_t bucketStacks[BoardStacks][BoardStacks];
    uint8_t buckets = 0;
    std::memset(bucketOf, 0xFF, sizeof bucketOf);
    for (int i = 0; i < n; ++i) {
      uint8_t face = TopFace(position, freeStacks[i]);
      if (bucketOf[face] == 0xFF) {
        bucketOf[face] = buckets;
        bucketSize[buckets++] = 0;
      }
      uint8_t k = bucketOf[face];
      bucketStacks[k][bucketSize[k]++] = freeStacks[i];
    }
    uint32_t pairs = 0;
    for (uint8_t k = 0; k < buckets; ++k) {
      // Three free tiles of one face give three pairs and four give six, so such a face is drawn
      // more often.
      for (int i = 0; i < bucketSize[k]; ++i)
        for (int j = i + 1; j < bucketSize[k]; ++j) {
          pairA[pairs] = bucketStacks[k][i];
          pairB[pairs] = bucketStacks[k][j];
          ++pairs;
        }
    }
    if (pairs == 0) return play;
    if (pairs > 1) ++play.movesWithChoice;
    uint32_t k = RandomBelow(random, pairs);
    // Recorded before the heights drop, while height - 1 is still the layer of the tile taken:
    // height 3 means layer 2.
    if (order) {
      auto tile = [&position](int s) {
        return DealTile{static_cast<uint8_t>(StackColumn(s)), static_cast<uint8_t>(StackRow(s)),
                        static_cast<uint8_t>(position.height[s] - 1)};
      };
      order->push_back({tile(pairA[k]), tile(pairB[k])});
    }
    --position.height[pairA[k]];
    --position.height[pairB[k]];
    position.tilesLeft = static_cast<uint16_t>(position.tilesLeft - 2);
    ++play.moves;
  }
  play.cleared = true;
  return play;
}

std::vector<DealPair> StuckOrder(const uint8_t* cells, uint32_t tries) {
  DealRandom random{0x57C0C4ull};
  std::vector<DealPair> order;
  for (uint32_t k = 0; k < tries; ++k) {
    order.clear();
    // A deal stuck before its first move has no order to show, so it too ends in the empty result.
    if (!RandomPlayThrough(cells, random, &order).cleared && !order.empty()) return order;
  }
  order.clear();
  return order;
}

Difficulty DealDifficulty(const uint8_t* cells, uint32_t board, uint32_t deal) {
  Difficulty figure;
  DealRandom random{0xD1FF1C0000000000ull ^ (uint64_t{board} << 16) ^ deal};
  for (uint32_t k = 0; k < PlaysPerDeal; ++k) {
    PlayThrough play = RandomPlayThrough(cells, random);
    ++figure.plays;
    if (!play.cleared) ++figure.stuck;
    figure.moves += play.moves;
    figure.movesWithChoice += play.movesWithChoice;
  }
  return figure;
}
