#include "tools/common/deal_generator.h"

#include <algorithm>
#include <cstring>

#include "game/rules/boards.h"
#include "game/rules/free_tiles.h"
#include "game/rules/game_data.h"
#include "game/rules/deal_solver.h"
#include "tools/common/parallel.h"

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

namespace {

struct Candidate {
  uint8_t cells[DealBytes];
  uint32_t policyStuck[PolicyCount] = {};  // steered trial plays that got stuck, by policy
  uint64_t choicePpm = 0;  // of the trial plays' moves, those with a choice, in parts per million
};

void MakeCandidate(uint32_t board, uint32_t trialPlays, DealRandom& random, GeneratorStats& stats, Candidate& c) {
  RemovalOrder order = BuildRemovalOrder(board, random, stats);
  AssignFaces(board, order, random, c.cells);
  ++stats.candidates;
  uint64_t moves = 0, withChoice = 0;
  for (uint32_t t = 0; t < trialPlays; ++t) {
    PlayThrough play = RandomPlayThrough(c.cells, random);
    moves += play.moves;
    withChoice += play.movesWithChoice;
  }
  c.choicePpm = moves == 0 ? 0 : withChoice * 1000000 / moves;
}

uint32_t StuckPlays(const uint8_t* cells, PlayPolicy policy, uint32_t plays, DealRandom& random) {
  uint32_t stuck = 0;
  for (uint32_t t = 0; t < plays; ++t) stuck += !PolicyPlayThrough(cells, policy, random).cleared;
  return stuck;
}

// A deal of a board where random play never gets stuck: of a few
// candidates, the one that leaves the most choice. These boards draw the
// numbers they always did, so their deals stay as they were.
void GenerateOpenDeal(uint32_t board, DealRandom& random, uint8_t* cells, GeneratorStats& stats) {
  std::vector<Candidate> candidates(CandidatesPerDeal);
  std::vector<uint32_t> order(CandidatesPerDeal);
  for (;;) {
    for (uint32_t k = 0; k < CandidatesPerDeal; ++k) {
      MakeCandidate(board, TrialPlaysPerCandidate, random, stats, candidates[k]);
      order[k] = k;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return candidates[a].choicePpm > candidates[b].choicePpm; });
    for (uint32_t k : order) {
      if (SolveDeal(candidates[k].cells, GeneratorProofLimit).outcome == SolveSolved) {
        std::memcpy(cells, candidates[k].cells, DealBytes);
        return;
      }
      ++stats.passedOver;
    }
  }
}

}  // namespace

void GenerateDeal(uint32_t board, DealRandom& random, uint8_t* cells, GeneratorStats& stats, BoardTally& tally) {
  uint8_t height[BoardStacks];
  if (ShapeHeights(board, height) / 2 <= FaceCountInDeals) {
    GenerateOpenDeal(board, random, cells, stats);
    return;
  }
  const uint8_t group = BoardGroup(board);
  const uint32_t count = SteeredCandidatesPerDeal[group];
  // Where this deal should land, in thousandths of its plays, so that the
  // board's deals so far and it meet the group's aims together.
  int64_t target[PolicyCount];
  for (int p = 0; p < PolicyCount; ++p) {
    const int64_t aim = StuckAimPerMille[group][p];
    target[p] = std::clamp<int64_t>(aim * (tally.deals + 1) - static_cast<int64_t>(tally.stuckPerMille[p]), 0, 1000);
  }
  auto distance = [&](const Candidate& c) {
    int64_t sum = 0;
    for (int p = 0; p < PolicyCount; ++p) {
      const int64_t share = int64_t{c.policyStuck[p]} * 1000 / SteeredTrialPlays;
      const int64_t away = share > target[p] ? share - target[p] : target[p] - share;
      sum += p == PolicyCareful ? away * CarefulAimWeight : away;
    }
    return sum;
  };
  // The trial plays draw from their own stream, the candidates from the board's.
  DealRandom plays{NextRandom(random)};
  std::vector<Candidate> candidates(count);
  std::vector<uint32_t> order(count);
  for (;;) {
    for (uint32_t k = 0; k < count; ++k) {
      Candidate& c = candidates[k];
      MakeCandidate(board, 0, random, stats, c);
      for (int p = 0; p < PolicyCount; ++p)
        c.policyStuck[p] = StuckPlays(c.cells, static_cast<PlayPolicy>(p), SteeredTrialPlays, plays);
      order[k] = k;
    }
    // Nearest first; the earlier candidate on a tie.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return distance(candidates[a]) < distance(candidates[b]); });
    for (uint32_t k : order) {
      if (SolveDeal(candidates[k].cells, GeneratorProofLimit).outcome == SolveSolved) {
        std::memcpy(cells, candidates[k].cells, DealBytes);
        for (int p = 0; p < PolicyCount; ++p)
          tally.stuckPerMille[p] += StuckPlays(cells, static_cast<PlayPolicy>(p), TallyPlays, plays) * 1000 / TallyPlays;
        ++tally.deals;
        return;
      }
      ++stats.passedOver;
    }
  }
}

void GenerateDeal(uint32_t board, DealRandom& random, uint8_t* cells, GeneratorStats& stats) {
  BoardTally tally;
  GenerateDeal(board, random, cells, stats, tally);
}

std::vector<uint8_t> GenerateGameDataBody(uint64_t seed, GeneratorStats& stats, unsigned threads) {
  std::vector<uint8_t> body(GameDataBodyBytes, 0);
  std::vector<GeneratorStats> boardStats(BoardCount);
  // The last boards are the largest; they start first.
  RunInParallel(BoardCount, threads, [&](uint32_t i) {
    uint32_t b = BoardCount - 1 - i;
    // Each board has its own stream of numbers, so one board's deals do not
    // depend on how many numbers the boards before it used.
    DealRandom random{seed * 0x100000001B3ull + b};
    uint8_t* block = body.data() + b * BoardBlockBytes;
    BoardTally tally;
    for (uint32_t d = 0; d < DealsPerBoard; ++d) GenerateDeal(b, random, block + d * DealBytes, boardStats[b], tally);
    uint32_t sum = 0;
    for (uint32_t k = 0; k < BoardDealBytes; ++k) sum += block[k];
    for (int k = 0; k < 4; ++k) block[BoardDealBytes + k] = static_cast<uint8_t>(sum >> (8 * k));
  });
  for (const GeneratorStats& s : boardStats) {
    stats.restarts += s.restarts;
    stats.passedOver += s.passedOver;
    stats.candidates += s.candidates;
  }
  return body;
}
