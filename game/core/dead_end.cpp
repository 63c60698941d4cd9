#include "game/core/dead_end.h"

#include <cstddef>

#include "game/core/screen_state.h"
#include "game/core/tile_rules.h"
#include "game/rules/deal_solver.h"

DeadEndState deadEndState;

namespace {

// The board in the solver's form: the deal's cells in file order, the grid's
// border left out.
void DealCellsOf(const TileGrid& grid, uint8_t cells[BoardStacks * BoardLayers]) {
  for (int layer = 0; layer < BoardLayers; ++layer)
    for (int y = 0; y < BoardRows; ++y)
      for (int x = 0; x < BoardColumns; ++x) {
        const int16_t face = grid.cells[layer + 1][y + 1][x + 1];
        cells[DealCellIndex(StackIndex(x, y), layer)] = static_cast<uint8_t>(face > 0 && face < 256 ? face : 0);
      }
}

// The position after `removed` pairs: the board as it is, with the pairs
// taken since then put back.
TileGrid PositionAfter(uint16_t removed) {
  TileGrid grid = gameState.grid;
  for (uint16_t i = removed; i < gameState.removed.count; ++i) {
    const RemovedPair& pair = gameState.removed.pairs[i];
    grid.cells[pair.first.layer][pair.first.y][pair.first.x] = pair.face;
    grid.cells[pair.second.layer][pair.second.y][pair.second.x] = pair.face;
  }
  return grid;
}

// What is known of each position, the verdicts of the others counted in:
// every position up to the last clearable one is clearable, every one from
// the first dead end on is a dead end.
struct Known {
  int32_t lastClearable = -1;
  int32_t firstDeadEnd = -1;

  explicit Known(uint16_t count) {
    for (uint16_t i = 0; i <= count; ++i) {
      const uint8_t v = deadEndState.verdict[i];
      if (v == VerdictClearable) lastClearable = i;
      if (v == VerdictDeadEnd && firstDeadEnd < 0) firstDeadEnd = i;
    }
  }
  uint8_t Of(uint16_t i) const {
    if (static_cast<int32_t>(i) <= lastClearable) return VerdictClearable;
    if (firstDeadEnd >= 0 && static_cast<int32_t>(i) >= firstDeadEnd) return VerdictDeadEnd;
    return deadEndState.verdict[i];
  }
};

void Search(uint16_t removed) {
  DeadEndState& s = deadEndState;
  ++s.searches;
  s.verdict[removed] = ProveClearable(PositionAfter(removed), DeadEndSearchBound, &s.plan);
  s.planFor = s.verdict[removed] == VerdictClearable ? removed : -1;
}

DealTile DealTileOf(const TilePlace& t) {
  return {static_cast<uint8_t>(t.x - 1), static_cast<uint8_t>(t.y - 1), static_cast<uint8_t>(t.layer - 1)};
}

bool SameTile(const DealTile& a, const DealTile& b) { return a.x == b.x && a.y == b.y && a.layer == b.layer; }

// Where tile t stands in the plan: the pair's index and which of its two.
bool FindInPlan(const std::vector<DealPair>& plan, const DealTile& t, std::size_t& pair, bool& first) {
  for (pair = 0; pair < plan.size(); ++pair) {
    if (SameTile(plan[pair].first, t)) return first = true;
    if (SameTile(plan[pair].second, t)) return !(first = false);
  }
  return false;
}

// The plan for the position before the last pair, mended for that pair: true
// with the plan for the position now when a mended order replays on it.
bool MendPlan(uint16_t count) {
  DeadEndState& s = deadEndState;
  if (count == 0 || s.planFor != count - 1) return false;
  const RemovedPair& taken = gameState.removed.pairs[count - 1];
  const DealTile a = DealTileOf(taken.first), b = DealTileOf(taken.second);
  std::size_t ia = 0, ib = 0;
  bool aFirst = false, bFirst = false;
  if (!FindInPlan(s.plan, a, ia, aFirst) || !FindInPlan(s.plan, b, ib, bFirst)) return false;

  uint8_t cells[BoardStacks * BoardLayers];
  DealCellsOf(gameState.grid, cells);
  if (ia == ib) {
    // The plan's own pair, only sooner: what follows can only be freer.
    s.plan.erase(s.plan.begin() + static_cast<std::ptrdiff_t>(ia));
  } else {
    // The partners of the two tiles go together instead, in the place of
    // the earlier of their pairs or of the later one.
    const DealTile c = aFirst ? s.plan[ia].second : s.plan[ia].first;
    const DealTile d = bFirst ? s.plan[ib].second : s.plan[ib].first;
    const std::size_t early = ia < ib ? ia : ib, late = ia < ib ? ib : ia;
    std::vector<DealPair> mended = s.plan;
    mended[early] = {c, d};
    mended.erase(mended.begin() + static_cast<std::ptrdiff_t>(late));
    if (!CheckRemovalOrder(cells, mended)) {
      mended = s.plan;
      mended[late] = {c, d};
      mended.erase(mended.begin() + static_cast<std::ptrdiff_t>(early));
    }
    s.plan.swap(mended);
  }
  if (!CheckRemovalOrder(cells, s.plan)) {
    s.planFor = -1;
    return false;
  }
  s.planFor = count;
  return true;
}

}  // namespace

uint8_t ProveClearable(const TileGrid& grid, uint64_t bound, std::vector<DealPair>* order) {
  uint8_t cells[BoardStacks * BoardLayers];
  DealCellsOf(grid, cells);
  SolveResult result = SolveDeal(cells, bound);
  if (order) order->swap(result.order);
  if (result.outcome == SolveSolved) return VerdictClearable;
  if (result.outcome == SolveUnsolvable) return VerdictDeadEnd;
  return VerdictUnknown;
}

void ResetDeadEndCheck() { deadEndState = DeadEndState(); }

void NotePairRemoved() {
  const uint16_t count = gameState.removed.count;
  if (count <= RemovedPairCapacity) deadEndState.verdict[count] = VerdictNotAsked;
}

void StepDeadEndCheck() {
  DeadEndState& s = deadEndState;
  s.deadEnd = -1;
  s.settled = 0;
  if (!playFlags.gameSetUp || frontEnd.screenState != ScreenState::Playing || gameState.tilesLeft == 0) return;

  const uint16_t count = gameState.removed.count;
  Known known(count);
  uint8_t now = known.Of(count);
  if (now == VerdictNotAsked) {
    // With no pair open the board is stuck as it stands: no search needed.
    if (freeTileList.openPairs == 0) {
      s.verdict[count] = VerdictDeadEnd;
    } else if (MendPlan(count)) {
      s.verdict[count] = VerdictClearable;
      return;
    } else {
      Search(count);
      return;  // one search a frame
    }
    known = Known(count);
    now = VerdictDeadEnd;
  }
  if (now != VerdictDeadEnd) return;

  // A dead end: until the way back is found it reaches the deal's start, or
  // the last position proved clearable.
  s.deadEnd = static_cast<int16_t>(count - (known.lastClearable >= 0 ? known.lastClearable : 0));
  for (int32_t i = count - 1; i >= 0; --i) {
    const uint8_t v = known.Of(static_cast<uint16_t>(i));
    if (v == VerdictClearable) {
      s.deadEnd = static_cast<int16_t>(count - i);
      s.settled = 1;
      return;
    }
    if (v == VerdictNotAsked) {
      Search(static_cast<uint16_t>(i));
      return;  // one search a frame; the next frame goes on from here
    }
  }
  // No earlier position is proved: the deal's start, with no number shown.
  s.deadEnd = static_cast<int16_t>(count);
}
