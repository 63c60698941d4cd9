// The deal solver over the committed game data file, a board at a time; the
// bounded search the game runs during play; the play-throughs under each
// policy; and the generator's pieces for one deal.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "game/rules/game_data.h"
#include "tools/common/deal_generator.h"
#include "game/rules/deal_play.h"
#include "game/rules/deal_solver.h"

namespace {

const std::vector<uint8_t>& GameData() {
  // Read once, on first use. A file that cannot be opened gives an empty vector, which the size
  // check in SolveBoard turns into a skipped benchmark.
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream in(VEMRA_SOURCE_DIR "/data/data.bin", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

void SolveBoard(benchmark::State& state) {
  const uint32_t board = static_cast<uint32_t>(state.range(0));
  if (GameData().size() < GameDataBodyBytes) {
    state.SkipWithError("data/data.bin missing");
    return;
  }
  // Deals lie back to back inside a board's block, so deal 2 of board 15 starts 15 blocks and 2
  // deals into the file.
  const uint8_t* block = GameData().data() + board * BoardBlockBytes;
  uint64_t positions = 0;
  for (auto _ : state) {
    for (uint32_t d = 0; d < DealsPerBoard; ++d) {
      SolveResult result = SolveDeal(block + d * DealBytes);
      positions += result.positions;
      benchmark::DoNotOptimize(result.outcome);
    }
  }
  // The sum runs over all iterations, so dividing by them gives the positions of one pass over the
  // board; it is a count, not a rate.
  state.counters["positions/board"] = benchmark::Counter(static_cast<double>(positions) / state.iterations());
}
BENCHMARK(SolveBoard)->Arg(0)->Arg(15)->Arg(21)->Arg(25)->Arg(29)->Unit(benchmark::kMillisecond);

// A full board 29 as the game holds it, searched within the bound given.
void SolveGridBoard29(benchmark::State& state) {
  if (GameData().size() < GameDataBodyBytes) {
    state.SkipWithError("data/data.bin missing");
    return;
  }
  const uint8_t* cells = GameData().data() + 29 * BoardBlockBytes;
  const TileGrid grid = DealGrid(cells);
  // The grid is built before the loop, so only the search is timed.
  for (auto _ : state) benchmark::DoNotOptimize(SolveGrid(grid, static_cast<uint64_t>(state.range(0))).outcome);
}
BENCHMARK(SolveGridBoard29)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void PlayThroughBoard29(benchmark::State& state) {
  const uint8_t* cells = GameData().data() + 29 * BoardBlockBytes;
  // Each policy starts from the same seed, so runs do not differ by where the random sequence
  // begins.
  DealRandom random{1};
  const PlayPolicy policy = static_cast<PlayPolicy>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(PolicyPlayThrough(cells, policy, random).moves);
}
BENCHMARK(PlayThroughBoard29)->Arg(PolicyUniform)->Arg(PolicyFreeingFirst)->Arg(PolicyTopLayerFirst)->Arg(PolicyCareful);

void GenerateDealBoard29(benchmark::State& state) {
  // Random state and stats are made once, before the loop, so this function does not reset them
  // between deals. The fixed seed gives every run the same start.
  DealRandom random{1};
  GeneratorStats stats;
  uint8_t cells[DealBytes];
  for (auto _ : state) {
    GenerateDeal(29, random, cells, stats);
    benchmark::DoNotOptimize(cells[0]);
  }
}
BENCHMARK(GenerateDealBoard29)->Unit(benchmark::kMicrosecond);

}  // namespace
