#include "game/core/dead_end.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "game/core/screen_state.h"
#include "game/rules/deal_solver.h"

DeadEndState deadEndState;

namespace {

// The position after `removed` pairs: the game's, with the pairs taken
// since then put back.
PlayPosition PositionAfter(uint16_t removed) {
  PlayPosition position = gameState.position;
  UndoMove(position, static_cast<uint16_t>(position.history.removed - removed));
  return position;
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
  s.verdict[removed] = ProveClearable(PositionAfter(removed).grid, DeadEndSearchBound, &s.plan);
  s.planFor = s.verdict[removed] == VerdictClearable ? removed : -1;
}

// Where tile t stands in the plan: the pair's index and which of its two.
bool FindInPlan(const std::vector<DealPair>& plan, const TilePlace& t, std::size_t& pair, bool& first) {
  for (pair = 0; pair < plan.size(); ++pair) {
    if (SameTile(GridPlaceOf(plan[pair].first), t)) return first = true;
    if (SameTile(GridPlaceOf(plan[pair].second), t)) return !(first = false);
  }
  return false;
}

// The plan for the position before the last pair, mended for that pair: true
// with the plan for the position now when a mended order replays on it.
bool MendPlan(uint16_t count) {
  DeadEndState& s = deadEndState;
  if (count == 0 || s.planFor != count - 1) return false;
  const RemovedPair& taken = gameState.position.history.pairs[count - 1];
  std::size_t ia = 0, ib = 0;
  bool aFirst = false, bFirst = false;
  if (!FindInPlan(s.plan, taken.first, ia, aFirst) || !FindInPlan(s.plan, taken.second, ib, bFirst)) return false;

  // Each mended order is replayed on a copy of the position now.
  bool replays = false;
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
    replays = OrderClears(gameState.position, mended);
    if (!replays) {
      mended = s.plan;
      mended[late] = {c, d};
      mended.erase(mended.begin() + static_cast<std::ptrdiff_t>(early));
    }
    s.plan.swap(mended);
  }
  if (!replays && !OrderClears(gameState.position, s.plan)) {
    s.planFor = -1;
    return false;
  }
  s.planFor = count;
  return true;
}

int16_t& Cell(TileGrid& grid, const TilePlace& t) { return grid.cells[t.layer][t.y][t.x]; }

// Free tiles on the stacks at and beside two places: all that a removal
// there can change.
int FreeAround(const TileGrid& grid, const TilePlace& a, const TilePlace& b) {
  const TileGridView view{grid};
  const GridPosition around[6] = {{a.x - 1, a.y}, {a.x, a.y}, {a.x + 1, a.y}, {b.x - 1, b.y}, {b.x, b.y}, {b.x + 1, b.y}};
  int n = 0;
  for (int i = 0; i < 6; ++i) {
    bool seen = false;
    for (int j = 0; j < i; ++j) seen = seen || (around[j].x == around[i].x && around[j].y == around[i].y);
    // The border columns hold no tiles.
    if (!seen && around[i].x >= 1 && around[i].x <= BoardColumns && FreeTopLayer(view, around[i])) ++n;
  }
  return n;
}

// The open pair of the walk's position whose removal leaves the most tiles
// free around it; false when none is open. Each pair is tried on a copy of
// the grid.
bool BestPair(const PlayPosition& walk, TilePlace& a, TilePlace& b) {
  TileGrid grid = walk.grid;
  const TilePlace* free = walk.free.tiles;
  const int n = walk.free.count;
  int best = -1;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const int16_t face = Cell(grid, free[i]);
      if (Cell(grid, free[j]) != face) continue;
      Cell(grid, free[i]) = Cell(grid, free[j]) = 0;
      const int freed = FreeAround(grid, free[i], free[j]);
      Cell(grid, free[i]) = Cell(grid, free[j]) = face;
      if (freed > best) {
        best = freed;
        a = free[i];
        b = free[j];
      }
    }
  return best >= 0;
}

// One pair further along the walk from the position after `removed` pairs,
// and a search from there. False when the walk has ended (no search made).
bool Walk(uint16_t removed) {
  DeadEndState& s = deadEndState;
  if (s.walkFor != removed) {
    s.walkFor = removed;
    s.walk = PositionAfter(removed);
    s.walkPairs.clear();
    s.walkSteps = 0;
  }
  if (s.walkSteps >= DeadEndWalkLength) return false;
  TilePlace a, b;
  if (!BestPair(s.walk, a, b) || ApplyMove(s.walk, a, b) != MoveOutcome::Done) {
    s.walkSteps = DeadEndWalkLength;
    return false;
  }
  ++s.walkSteps;
  s.walkPairs.push_back({DealTileOf(a), DealTileOf(b)});
  ++s.searches;
  std::vector<DealPair> order;
  const uint8_t verdict = ProveClearable(s.walk.grid, DeadEndSearchBound, &order);
  if (verdict == VerdictClearable) {
    // The walk and then the order found clear the position itself.
    s.plan = s.walkPairs;
    s.plan.insert(s.plan.end(), order.begin(), order.end());
    s.planFor = removed;
    s.verdict[removed] = VerdictClearable;
  } else if (verdict == VerdictDeadEnd) {
    s.walkSteps = DeadEndWalkLength;  // a wrong turn: this walk proves nothing
  }
  return true;
}

}  // namespace

uint8_t ProveClearable(const TileGrid& grid, uint64_t bound, std::vector<DealPair>* order) {
  // Asked in the deal's form, the solver answers in the deal's coordinates,
  // as the plans are kept.
  uint8_t cells[BoardStacks * BoardLayers] = {};
  if (!DealCellsOfGrid(grid, cells)) return VerdictUnknown;
  SolveResult result = SolveDeal(cells, bound);
  if (order) order->swap(result.order);
  if (result.outcome == SolveSolved) return VerdictClearable;
  if (result.outcome == SolveUnsolvable) return VerdictDeadEnd;
  return VerdictUnknown;
}

void ResetDeadEndCheck() { deadEndState = DeadEndState(); }

static_assert(KeptVerdictCount == RemovedPairCapacity + 1, "a kept game keeps every verdict");

KeptDeadEnd KeepDeadEndCheck() {
  const DeadEndState& s = deadEndState;
  KeptDeadEnd kept;
  std::copy(std::begin(s.verdict), std::end(s.verdict), kept.verdict);
  kept.deadEnd = s.deadEnd;
  kept.settled = s.settled;
  kept.searches = s.searches;
  kept.planFor = s.planFor;
  kept.plan = s.plan;
  kept.walkFor = s.walkFor;
  kept.walkSteps = s.walkSteps;
  kept.walkPairs = s.walkPairs;
  return kept;
}

void ContinueDeadEndCheck(const KeptDeadEnd& kept, const PlayPosition& walk) {
  DeadEndState& s = deadEndState;
  s = DeadEndState();
  std::copy(std::begin(kept.verdict), std::end(kept.verdict), s.verdict);
  s.deadEnd = kept.deadEnd;
  s.settled = kept.settled;
  s.searches = kept.searches;
  s.planFor = kept.planFor;
  s.plan = kept.plan;
  s.walkFor = kept.walkFor;
  s.walkSteps = kept.walkSteps;
  s.walkPairs = kept.walkPairs;
  if (s.walkFor >= 0) s.walk = walk;
}

void NotePairRemoved() {
  DeadEndState& s = deadEndState;
  const uint16_t count = gameState.position.history.removed;
  if (count <= RemovedPairCapacity) s.verdict[count] = VerdictNotAsked;
  // Whatever was known from here on was about positions Undo took back.
  if (s.planFor >= count) s.planFor = -1;
  s.walkFor = -1;
}

void StepDeadEndCheck(bool searchAllowed) {
  DeadEndState& s = deadEndState;
  s.deadEnd = -1;
  s.settled = 0;
  if (!playFlags.gameSetUp || frontEnd.screenState != ScreenState::Playing || gameState.position.tilesLeft == 0) return;

  const uint16_t count = gameState.position.history.removed;
  Known known(count);
  uint8_t now = known.Of(count);
  if (now == VerdictNotAsked) {
    // With no pair open the board is stuck as it stands: no search needed.
    if (OpenPairs(gameState.position) == 0) {
      s.verdict[count] = VerdictDeadEnd;
    } else if (MendPlan(count)) {
      s.verdict[count] = VerdictClearable;
      return;
    } else {
      if (searchAllowed) Search(count);
      return;  // one search a frame
    }
    known = Known(count);
    now = VerdictDeadEnd;
  }
  if (now == VerdictUnknown) {
    if (searchAllowed) Walk(count);
    return;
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
      if (searchAllowed) Search(static_cast<uint16_t>(i));
      return;  // one search a frame; the next frame goes on from here
    }
  }
  // No earlier position is proved: the deal's start, with no number shown.
  s.deadEnd = static_cast<int16_t>(count);
}
