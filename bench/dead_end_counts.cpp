// The dead-end check's cost along a stuck play-through of every deal: each
// deal is played in the order `vemra-tool deals stuck` prints, and after
// every pair the check runs one step a frame until it has nothing more to
// do, as the play frame runs it.
//
//   dead_end_counts --rank N     plays every deal, times every step and
//                                prints the N slowest as "board deal pair step"
//   dead_end_counts --replay     reads such lines on stdin and runs only those
//                                steps inside MeasuredStep (the play before
//                                them outside it), for callgrind to count
//   dead_end_counts --summary    the frames a check takes and how many
//                                searches it runs, over every deal
//
// bench/dead_end_counts.sh runs the three and prints the figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/dead_end.h"
#include "game/core/game_state.h"
#include "game/core/play_regions.h"
#include "game/core/screen_state.h"
#include "game/rules/deal_play.h"
#include "game/rules/game_data.h"
#include "support/text/whole_number.h"

namespace {

struct StepId {
  int board, deal, pair, step;
};

__attribute__((noinline)) void MeasuredStep() { StepDeadEndCheck(); }

// The deal laid into the grid as a game lays it, its faces as stored.
void LayDeal(const uint8_t* cells) {
  ResetGameState();
  ResetPlayFlags();
  gameState.position = PositionOf(DealGrid(cells));
  playFlags.gameSetUp = 1;
  frontEnd.screenState = ScreenState::Playing;
  ResetDeadEndCheck();
  RebuildTouchRegions();
}

void RemovePair(const DealPair& p) {
  ApplyMove(gameState.position, GridPlaceOf(p.first), GridPlaceOf(p.second));
  NotePairRemoved();
  RebuildTouchRegions();
}

// Runs the check's steps for the position as it stands until a step changes
// nothing; calls visit(step, measure) around each, measure telling whether
// to count it. Returns the steps that did work.
template <typename Visit>
int RunCheck(Visit visit) {
  for (int step = 0;; ++step) {
    uint8_t before[RemovedPairCapacity + 1];
    std::memcpy(before, deadEndState.verdict, sizeof before);
    const uint32_t searches = deadEndState.searches;
    visit(step);
    if (deadEndState.searches == searches && std::memcmp(before, deadEndState.verdict, sizeof before) == 0)
      return step;
  }
}

std::string GameData() {
  std::ifstream in(VEMRA_SOURCE_DIR "/data/data.bin", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const uint8_t* DealCells(const std::string& data, int board, int deal) {
  return reinterpret_cast<const uint8_t*>(data.data()) + board * BoardBlockBytes + deal * DealBytes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::string data = GameData();
  if (data.size() < GameDataBodyBytes) {
    std::fprintf(stderr, "dead_end_counts: cannot read data/data.bin\n");
    return 2;
  }

  if (mode == "--rank" || mode == "--summary") {
    size_t keep = 0;
    if (mode == "--rank" && (argc < 3 || !ParseWholeNumber(argv[2], 1, 1000000, keep))) {
      std::fprintf(stderr, "dead_end_counts: --rank needs a count from 1 to 1000000\n");
      return 2;
    }
    struct Timed {
      double ns;
      StepId id;
    };
    std::vector<Timed> slowest;
    int deals = 0, checks = 0, worstSteps = 0, worstSearches = 0, deadEnds = 0, numbered = 0, warnedFirst = 0;
    long searches = 0, steps = 0;
    for (int board = 0; board < static_cast<int>(BoardCount); ++board)
      for (int deal = 0; deal < static_cast<int>(DealsPerBoard); ++deal) {
        const uint8_t* cells = DealCells(data, board, deal);
        const std::vector<DealPair> order = StuckOrder(cells);
        if (order.empty()) continue;
        ++deals;
        LayDeal(cells);
        for (int pair = 0; pair <= static_cast<int>(order.size()); ++pair) {
          if (pair > 0) RemovePair(order[pair - 1]);
          const uint32_t before = deadEndState.searches;
          const int worked = RunCheck([&](int step) {
            const auto t0 = std::chrono::steady_clock::now();
            MeasuredStep();
            const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
            if (keep == 0) return;
            slowest.push_back({ns, {board, deal, pair, step}});
            if (slowest.size() > 4 * keep) {
              std::nth_element(slowest.begin(), slowest.begin() + keep, slowest.end(),
                               [](const Timed& a, const Timed& b) { return a.ns > b.ns; });
              slowest.resize(keep);
            }
          });
          ++checks;
          steps += worked;
          if (deadEndState.deadEnd >= 0) {
            ++deadEnds;
            numbered += deadEndState.settled;
            // The play-through's first pair that is warned of.
            warnedFirst += deadEndState.deadEnd == 1 && deadEndState.settled && deadEndState.verdict[pair - 1] == VerdictClearable;
          }
          const int s = static_cast<int>(deadEndState.searches - before);
          searches += s;
          worstSteps = std::max(worstSteps, worked);
          worstSearches = std::max(worstSearches, s);
        }
      }
    if (mode == "--summary") {
      std::printf("deals %d checks %d frames-with-work mean %.2f worst %d searches mean %.2f worst %d\n", deals,
                  checks, double(steps) / checks, worstSteps, double(searches) / checks, worstSearches);
      std::printf("dead-end positions %d, told with a number %d; dead ends warned at the pair after a proved position %d\n",
                  deadEnds, numbered, warnedFirst);
      return 0;
    }
    std::sort(slowest.begin(), slowest.end(), [](const Timed& a, const Timed& b) { return a.ns > b.ns; });
    if (slowest.size() > keep) slowest.resize(keep);
    for (const Timed& t : slowest) std::printf("%d %d %d %d\n", t.id.board, t.id.deal, t.id.pair, t.id.step);
    return 0;
  }

  if (mode == "--replay") {
    std::vector<StepId> wanted;
    for (StepId id; std::scanf("%d %d %d %d", &id.board, &id.deal, &id.pair, &id.step) == 4;) wanted.push_back(id);
    for (const StepId& id : wanted) {
      const uint8_t* cells = DealCells(data, id.board, id.deal);
      const std::vector<DealPair> order = StuckOrder(cells);
      LayDeal(cells);
      for (int pair = 0; pair <= id.pair && pair <= static_cast<int>(order.size()); ++pair) {
        if (pair > 0) RemovePair(order[pair - 1]);
        RunCheck([&](int step) {
          // Only the wanted step is counted; the ones before it set it up.
          if (pair == id.pair && step == id.step) {
            MeasuredStep();
          } else {
            StepDeadEndCheck();
          }
        });
      }
    }
    return 0;
  }

  std::fprintf(stderr, "usage: dead_end_counts --rank N | --replay | --summary\n");
  return 2;
}
