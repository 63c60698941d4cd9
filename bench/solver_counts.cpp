// Proves every deal of a game data file one after another, for callgrind to
// count each proof's instructions: under callgrind (run with
// --collect-atstart=no) only the solver is counted, and the counts are
// written out after each deal as a dump named "board B deal D". Outside
// callgrind it only proves the deals and prints each one's positions.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/rules/game_data.h"
#include "game/rules/deal_solver.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) ((void)(name))
#endif

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: solver_counts FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < GameDataBodyBytes) {
    std::fprintf(stderr, "solver_counts: %s is not a game data file\n", argv[1]);
    return 2;
  }
  for (uint32_t b = 0; b < BoardCount; ++b)
    for (uint32_t d = 0; d < DealsPerBoard; ++d) {
      const uint8_t* cells = bytes.data() + b * BoardBlockBytes + d * DealBytes;
      CALLGRIND_TOGGLE_COLLECT;
      SolveResult result = SolveDeal(cells);
      CALLGRIND_TOGGLE_COLLECT;
      char name[40];
      std::snprintf(name, sizeof name, "board %u deal %u", b, d);
      CALLGRIND_DUMP_STATS_AT(name);
      std::printf("%u %u %s %llu\n", b, d, result.outcome == SolveSolved ? "proved" : "NOT proved",
                  static_cast<unsigned long long>(result.positions));
    }
  return 0;
}
