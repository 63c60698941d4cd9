#include "game/rules/deal_solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

bool StartPosition(const uint8_t* cells, DealPosition& position) {
  position.cells = cells;
  bool gapless = StackHeightsOf(cells, position.height);
  position.tilesLeft = 0;
  for (uint8_t h : position.height) position.tilesLeft = static_cast<uint16_t>(position.tilesLeft + h);
  return gapless;
}

namespace {

constexpr int FaceSlots = 256;

// The heights packed three bits a stack, twenty stacks a word. A packed word
// never has all bits set (heights stop at BoardLayers), which marks a free
// slot.
constexpr int StacksPerWord = 20;
constexpr int PackedWords = BoardStacks / StacksPerWord;
static_assert(PackedWords * StacksPerWord == BoardStacks && BoardLayers < 8, "every height fits in three bits");
using PackedPosition = std::array<uint64_t, PackedWords>;
constexpr uint64_t EmptySlot = ~uint64_t{0};

PackedPosition Pack(const uint8_t* height) {
  PackedPosition packed{};
  for (int w = 0; w < PackedWords; ++w) {
    uint64_t word = 0;
    for (int i = 0; i < StacksPerWord; ++i) word |= uint64_t{height[StacksPerWord * w + i]} << (3 * i);
    packed[w] = word;
  }
  return packed;
}

uint64_t HashPacked(const PackedPosition& packed) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (uint64_t word : packed) {
    h ^= word;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  return h;
}

// Open addressing; grows at half load.
struct PositionSet {
  std::vector<PackedPosition> slots;
  size_t used = 0;

  // Small at first: a search the game bounds to a few positions should not
  // pay for clearing a large table.
  PositionSet() { slots.assign(1 << 8, EmptyPacked()); }

  static PackedPosition EmptyPacked() {
    PackedPosition packed{};
    packed[0] = EmptySlot;
    return packed;
  }

  bool Contains(const PackedPosition& packed) const {
    size_t mask = slots.size() - 1;
    for (size_t i = HashPacked(packed) & mask;; i = (i + 1) & mask) {
      if (slots[i][0] == EmptySlot) return false;
      if (slots[i] == packed) return true;
    }
  }

  void Insert(const PackedPosition& packed) {
    if (2 * (used + 1) > slots.size()) Grow();
    size_t mask = slots.size() - 1;
    for (size_t i = HashPacked(packed) & mask;; i = (i + 1) & mask) {
      if (slots[i][0] == EmptySlot) {
        slots[i] = packed;
        ++used;
        return;
      }
      if (slots[i] == packed) return;
    }
  }

  void Grow() {
    std::vector<PackedPosition> old;
    old.swap(slots);
    slots.assign(old.size() * 2, EmptyPacked());
    size_t mask = slots.size() - 1;
    for (const PackedPosition& packed : old) {
      if (packed[0] == EmptySlot) continue;
      size_t i = HashPacked(packed) & mask;
      while (slots[i][0] != EmptySlot) i = (i + 1) & mask;
      slots[i] = packed;
    }
  }
};

uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The search's board: the heights, the face on top of each stack, which
// stacks have a free top tile and how many free tiles show each face, all
// kept up to date move by move. Only the stacks beside a removed tile can
// change, so a move touches six stacks, not the board.
struct Search {
  const uint8_t* cells = nullptr;
  uint8_t height[BoardStacks] = {};
  uint8_t startHeight[BoardStacks] = {};
  uint8_t top[BoardStacks] = {};
  uint64_t freeBits[2] = {};                // stack s is bit s % 64 of word s / 64
  uint8_t freeOfFace[FaceSlots] = {};
  uint16_t remaining[FaceSlots] = {};       // tiles of each face still on the board
  uint64_t clearable[FaceSlots / 64] = {};  // faces whose remaining tiles are all free
  PackedPosition key{};                     // the heights, packed; kept with them
  uint16_t tilesLeft = 0;
  // The stacks holding each face, each once, in stack order: face f's are
  // faceStack[faceStart[f]] up to faceStack[faceStart[f + 1]].
  uint16_t faceStart[FaceSlots + 1] = {};
  uint8_t faceStack[BoardStacks * BoardLayers] = {};
  struct StackSpan {
    const uint8_t* first;
    const uint8_t* last;
    const uint8_t* begin() const { return first; }
    const uint8_t* end() const { return last; }
  };
  StackSpan StacksOfFace(int face) const { return {faceStack + faceStart[face], faceStack + faceStart[face + 1]}; }
  std::vector<std::array<uint8_t, 2>> removed;   // stacks of each removed pair, in order
  // Positions whose every continuation was tried and failed. Only fully
  // explored positions go in, so the set stays true across restarts. A
  // position cannot come back below itself (every move takes tiles away), so
  // no other record of the current path is needed.
  PositionSet dead;
  uint64_t positions = 0;
  uint64_t budget = 0;  // expansions allowed in this attempt; 0 is no limit
  uint64_t attemptStart = 0;
  uint64_t noise = 0;   // varies the move order between attempts
  bool outOfBudget = false;

  bool IsFree(int s) const { return freeBits[s >> 6] >> (s & 63) & 1; }

  void NoteClearable(uint8_t face) {
    uint64_t bit = uint64_t{1} << (face & 63);
    if (remaining[face] != 0 && freeOfFace[face] == remaining[face]) clearable[face >> 6] |= bit;
    else clearable[face >> 6] &= ~bit;
  }

  void Count(int s, bool add) {
    uint8_t face = top[s];
    if (add) {
      ++freeOfFace[face];
      freeBits[s >> 6] |= uint64_t{1} << (s & 63);
    } else {
      --freeOfFace[face];
      freeBits[s >> 6] &= ~(uint64_t{1} << (s & 63));
    }
    NoteClearable(face);
  }

  void Start(const uint8_t* dealCells, const uint8_t* startHeights) {
    cells = dealCells;
    std::memcpy(height, startHeights, sizeof height);
    std::memcpy(startHeight, startHeights, sizeof startHeight);
    key = Pack(height);
    tilesLeft = 0;
    // Counted first, then placed: each stack once for each face it holds.
    uint16_t listed[FaceSlots] = {};
    int lastStack[FaceSlots];
    std::fill(lastStack, lastStack + FaceSlots, -1);
    for (int s = 0; s < BoardStacks; ++s) {
      tilesLeft = static_cast<uint16_t>(tilesLeft + height[s]);
      top[s] = TopFace(cells, height, s);
      for (int layer = 0; layer < height[s]; ++layer) {
        uint8_t face = cells[DealCellIndex(s, layer)];
        ++remaining[face];
        if (lastStack[face] != s) ++listed[face];
        lastStack[face] = s;
      }
    }
    for (int face = 0; face < FaceSlots; ++face) faceStart[face + 1] = static_cast<uint16_t>(faceStart[face] + listed[face]);
    std::fill(lastStack, lastStack + FaceSlots, -1);
    uint16_t next[FaceSlots];
    std::memcpy(next, faceStart, sizeof next);
    for (int s = 0; s < BoardStacks; ++s)
      for (int layer = 0; layer < height[s]; ++layer) {
        uint8_t face = cells[DealCellIndex(s, layer)];
        if (lastStack[face] != s) faceStack[next[face]++] = static_cast<uint8_t>(s);
        lastStack[face] = s;
      }
    for (int s = 0; s < BoardStacks; ++s) padded[Padded(s)] = height[s];
    for (int s = 0; s < BoardStacks; ++s)
      if (FreeNow(s)) Count(s, true);
  }

  // The heights again, each row with an empty stack at either end, so that
  // the free test needs no edge test.
  static constexpr int PaddedColumns = BoardColumns + 2;
  uint8_t padded[PaddedColumns * BoardRows] = {};
  static int Padded(int s) { return s + 2 * StackRow(s) + 1; }

  bool FreeNow(int s) const {
    const uint8_t* at = padded + Padded(s);
    return at[0] != 0 && (at[-1] < at[0] || at[1] < at[0]);
  }

  // Calls visit for the stacks whose free state may change when the tops of
  // a and b go or come back: the two and their neighbours in the row, each
  // once.
  template <typename Visit>
  static void ForAround(int a, int b, Visit visit) {
    int lo = a < b ? a : b, hi = a ^ b ^ lo;
    auto run = [&](int from, int to) {
      int rowStart = from + 1 - StackColumn(from + 1);
      if (from < rowStart) from = rowStart;
      if (to > rowStart + BoardColumns - 1) to = rowStart + BoardColumns - 1;
      for (int s = from; s <= to; ++s) visit(s);
    };
    if (hi - lo <= 2 && StackRow(lo) == StackRow(hi)) {
      run(lo - 1, hi + 1);
    } else {
      run(lo - 1, lo + 1);
      run(hi - 1, hi + 1);
    }
  }

  // Changes the heights of a and b by step (-1 takes their tops away, +1
  // puts them back) and mends what depends on them.
  void Step(int a, int b, int step) {
    ForAround(a, b, [this](int s) {
      if (IsFree(s)) Count(s, false);
    });
    for (int s : {a, b}) {
      height[s] = static_cast<uint8_t>(height[s] + step);
      padded[Padded(s)] = height[s];
      uint64_t unit = uint64_t{1} << (3 * (s % StacksPerWord));
      key[s / StacksPerWord] = step < 0 ? key[s / StacksPerWord] - unit : key[s / StacksPerWord] + unit;
      top[s] = TopFace(cells, height, s);
    }
    ForAround(a, b, [this](int s) {
      if (FreeNow(s)) Count(s, true);
    });
  }

  void Remove(uint8_t a, uint8_t b) {
    uint8_t face = top[a];
    remaining[face] = static_cast<uint16_t>(remaining[face] - 2);
    tilesLeft = static_cast<uint16_t>(tilesLeft - 2);
    Step(a, b, -1);
    NoteClearable(face);
    removed.push_back({a, b});
  }

  void Undo() {
    std::array<uint8_t, 2> pair = removed.back();
    removed.pop_back();
    Step(pair[0], pair[1], +1);
    uint8_t face = top[pair[0]];
    remaining[face] = static_cast<uint16_t>(remaining[face] + 2);
    tilesLeft = static_cast<uint16_t>(tilesLeft + 2);
    NoteClearable(face);
  }

  // Two tiles of one stack can never be taken together: the lower one is
  // covered while the upper one is there. So every tile of a face needs a
  // partner in another stack, and a stack holding more than half of a face's
  // remaining tiles can never be cleared. A stack's share of a face only
  // falls as play goes on, so the test is needed for a face only when a pair
  // of it has just gone.
  bool Stranded(int face) const {
    int r = remaining[face];
    if (r == 0) return false;
    for (uint8_t s : StacksOfFace(face)) {
      int onBoard = 0;
      for (int layer = 0; layer < height[s]; ++layer)
        if (cells[DealCellIndex(s, layer)] == face) ++onBoard;
      if (2 * onBoard > r) return true;
    }
    return false;
  }

  bool HasStrandedFace() const {
    for (int face = 1; face < FaceSlots; ++face)
      if (Stranded(face)) return true;
    return false;
  }

  // Faces with two tiles left are taken in one move, so "this pair must go
  // before that one" is a fixed order among them: a face on top of another in
  // a stack goes first, and a face whose two tiles sit in one row of its layer
  // with tiles around them needs the outer tiles of that run gone first (a
  // tile can only be freed from its far side). A cycle in that order can
  // never be played.

  // The faces with two tiles left that must go before face g does, as bits
  // by face number.
  void MustGoBefore(int g, uint64_t* before) const {
    auto note = [&](int s, int layer) {
      uint8_t h = cells[DealCellIndex(s, layer)];
      if (h != g && remaining[h] == 2) before[h >> 6] |= uint64_t{1} << (h & 63);
    };
    int tileStack[2] = {0, 0}, tileLayer[2] = {0, 0}, found = 0;
    for (uint8_t st : StacksOfFace(g))
      for (int layer = 0; layer < height[st]; ++layer) {
        if (cells[DealCellIndex(st, layer)] != g) continue;
        if (found < 2) {
          tileStack[found] = st;
          tileLayer[found] = layer;
        }
        ++found;
        for (int upper = layer + 1; upper < height[st]; ++upper) note(st, upper);
      }
    if (found != 2 || tileLayer[0] != tileLayer[1] || StackRow(tileStack[0]) != StackRow(tileStack[1])) return;
    int t = tileLayer[0];
    int lo = tileStack[0] < tileStack[1] ? tileStack[0] : tileStack[1];
    int hi = tileStack[0] ^ tileStack[1] ^ lo;
    for (int st = lo + 1; st < hi; ++st)
      if (height[st] <= t) return;
    int rowStart = lo - StackColumn(lo);
    for (int st = lo - 1; st >= rowStart && height[st] > t; --st)
      for (int layer = t; layer < height[st]; ++layer) note(st, layer);
    for (int st = hi + 1; st < rowStart + BoardColumns && height[st] > t; ++st)
      for (int layer = t; layer < height[st]; ++layer) note(st, layer);
  }

  // Whether face f, with two tiles left, lies on a cycle of that order.
  bool OnOrderCycle(int f) const {
    uint64_t seen[FaceSlots / 64] = {};
    uint8_t pending[FaceSlots];
    int count = 0;
    pending[count++] = static_cast<uint8_t>(f);
    seen[f >> 6] |= uint64_t{1} << (f & 63);
    while (count > 0) {
      int g = pending[--count];
      uint64_t before[FaceSlots / 64] = {};
      MustGoBefore(g, before);
      if (before[f >> 6] >> (f & 63) & 1) return true;
      for (int w = 0; w < FaceSlots / 64; ++w)
        for (uint64_t fresh = before[w] & ~seen[w]; fresh != 0; fresh &= fresh - 1) {
          int h = 64 * w + std::countr_zero(fresh);
          seen[w] |= uint64_t{1} << (h & 63);
          pending[count++] = static_cast<uint8_t>(h);
        }
    }
    return false;
  }

  // Taking tiles away only removes such orders, and no face of a cycle can
  // ever go, so a cycle stays once it is there, and a new one must pass
  // through a face that has just come down to two tiles. The whole test is
  // needed only for the first position.
  bool HasOrderCycle() const {
    for (int face = 1; face < FaceSlots; ++face)
      if (remaining[face] == 2 && OnOrderCycle(face)) return true;
    return false;
  }

  // After a pair of face was taken by choice: true when that left the board
  // in a state no play can clear.
  bool Doomed(uint8_t face) const {
    if (Stranded(face)) return true;
    return remaining[face] == 2 && OnOrderCycle(face);
  }

  // Plays on from the position after a pair of `taken` (0 for none) was
  // taken by choice.
  bool Run(uint8_t taken) {
    size_t forcedStart = removed.size();
    // A face whose remaining tiles are all free is cleared at once: taking
    // free tiles never blocks another tile, so no solution is lost.
    for (;;) {
      int w = clearable[0] ? 0 : clearable[1] ? 1 : clearable[2] ? 2 : clearable[3] ? 3 : -1;
      if (w < 0) break;
      uint8_t face = static_cast<uint8_t>(64 * w + std::countr_zero(clearable[w]));
      // Pair the face's free tiles in stack order.
      uint8_t stacks[BoardStacks];
      int n = 0;
      for (int v = 0; v < 2; ++v)
        for (uint64_t bits = freeBits[v]; bits != 0; bits &= bits - 1) {
          int s = 64 * v + std::countr_zero(bits);
          if (top[s] == face) stacks[n++] = static_cast<uint8_t>(s);
        }
      for (int i = 0; i + 1 < n; i += 2) Remove(stacks[i], stacks[i + 1]);
    }
    if (tilesLeft == 0) return true;

    bool result = false;
    if (!dead.Contains(key)) {
      if (budget != 0 && positions - attemptStart >= budget) {
        outOfBudget = true;
      } else {
        ++positions;
        PackedPosition here = key;
        result = !(taken != 0 && Doomed(taken)) && Branch();
        if (!result && !outOfBudget) dead.Insert(here);
      }
    }
    if (result) return true;
    while (removed.size() > forcedStart) Undo();
    return false;
  }

  struct Move {
    uint8_t a, b;
    uint64_t weight;
  };
  // The moves of every position on the path, deepest last.
  std::vector<Move> moves;

  bool Branch() {
    const size_t first = moves.size();
    uint8_t freeStacks[BoardStacks];
    int n = 0;
    for (int v = 0; v < 2; ++v)
      for (uint64_t bits = freeBits[v]; bits != 0; bits &= bits - 1)
        freeStacks[n++] = static_cast<uint8_t>(64 * v + std::countr_zero(bits));
    // A face with more than half of its remaining tiles free has a pair
    // among those free tiles in every way of clearing the board (its buried
    // tiles cannot partner them all), and taking a pair of free tiles early
    // blocks nothing. So a board that can be cleared can be cleared starting
    // with a pair of that face: only its pairs need trying, and the face
    // with the fewest free tiles gives the fewest.
    uint8_t only = 0;
    for (int i = 0; i < n; ++i) {
      uint8_t face = top[freeStacks[i]];
      if (freeOfFace[face] < 2 || 2 * freeOfFace[face] <= remaining[face]) continue;
      if (only == 0 || freeOfFace[face] < freeOfFace[only]) only = face;
    }
    for (int i = 0; i < n; ++i) {
      uint8_t face = top[freeStacks[i]];
      if (freeOfFace[face] < 2 || (only != 0 && face != only)) continue;
      for (int j = i + 1; j < n; ++j)
        if (top[freeStacks[j]] == face) moves.push_back({freeStacks[i], freeStacks[j], 0});
    }
    const size_t end = moves.size();
    // Moves that leave more tiles free, then higher tiles, come first: they
    // open the board. Later attempts stir the order a little.
    for (size_t k = first; end - first > 1 && k < end; ++k) {
      uint8_t a = moves[k].a, b = moves[k].b;
      // The free test on the heights as they would be, without the books.
      --padded[Padded(a)];
      --padded[Padded(b)];
      uint64_t freed = 0;
      ForAround(a, b, [&](int st) { freed += FreeNow(st); });
      ++padded[Padded(a)];
      ++padded[Padded(b)];
      uint64_t weight = (freed * 16 + height[a] + height[b]) << 32;
      if (noise != 0) weight += (Mix(noise ^ (uint64_t{a} << 8 | b)) >> 32) * 24;
      moves[k].weight = weight;
    }
    // Highest weight first; equal weights keep list order.
    std::stable_sort(moves.begin() + static_cast<std::ptrdiff_t>(first), moves.end(),
                     [](const Move& x, const Move& y) { return x.weight > y.weight; });
    bool solved = false;
    for (size_t k = first; k < end && !outOfBudget && !solved; ++k) {
      uint8_t a = moves[k].a, b = moves[k].b;
      uint8_t face = top[a];
      Remove(a, b);
      solved = Run(face);
      if (!solved) Undo();
    }
    moves.resize(first);
    return solved;
  }
};

// 1, 1, 2, 1, 1, 2, 4, 1, 1, 2, ...: restart lengths that waste at most a
// small factor against the best fixed length, whatever it is.
uint64_t LubyTerm(uint64_t i) {
  for (;;) {
    uint64_t k = 1;
    while ((uint64_t{1} << k) - 1 < i) ++k;
    if ((uint64_t{1} << k) - 1 == i) return uint64_t{1} << (k - 1);
    i -= (uint64_t{1} << (k - 1)) - 1;
  }
}

}  // namespace

SolveResult SolveDeal(const uint8_t* cells, uint64_t positionLimit) {
  SolveResult result;
  DealPosition start;
  if (!StartPosition(cells, start)) return result;
  auto search = std::make_unique<Search>();
  search->Start(cells, start.height);
  for (int face = 1; face < FaceSlots; ++face)
    if (search->remaining[face] % 2 != 0) return result;
  if (search->HasStrandedFace() || search->HasOrderCycle()) return result;

  // Attempts with a growing budget and a stirred move order: a search that
  // took a bad turn early gives up soon and starts afresh, keeping what it
  // proved dead. The budgets grow until one attempt runs to its end or the
  // caller's limit is spent.
  bool solved = false;
  bool complete = false;
  for (uint32_t attempt = 0; !solved && !complete; ++attempt) {
    uint64_t budget = LubyTerm(attempt + 1) * 64;
    uint64_t left = positionLimit == 0 ? 0 : positionLimit - search->positions;
    if (positionLimit != 0 && left == 0) break;
    bool last = positionLimit != 0 && budget >= left;
    search->budget = last ? left : budget;
    search->attemptStart = search->positions;
    search->noise = attempt == 0 ? 0 : Mix(attempt);
    search->outOfBudget = false;
    solved = search->Run(0);
    complete = !search->outOfBudget;
  }
  result.positions = search->positions;
  if (solved) {
    result.outcome = SolveSolved;
    uint8_t height[BoardStacks];
    std::memcpy(height, search->startHeight, sizeof height);
    for (const auto& pair : search->removed) {
      DealPair p;
      p.first = {static_cast<uint8_t>(StackColumn(pair[0])), static_cast<uint8_t>(StackRow(pair[0])),
                 static_cast<uint8_t>(--height[pair[0]])};
      p.second = {static_cast<uint8_t>(StackColumn(pair[1])), static_cast<uint8_t>(StackRow(pair[1])),
                  static_cast<uint8_t>(--height[pair[1]])};
      result.order.push_back(p);
    }
  } else {
    result.outcome = complete ? SolveUnsolvable : SolveGaveUp;
  }
  return result;
}

TileGrid DealGrid(const uint8_t* cells) {
  TileGrid grid;
  for (int layer = 0; layer < BoardLayers; ++layer)
    for (int y = 0; y < BoardRows; ++y)
      for (int x = 0; x < BoardColumns; ++x)
        grid.cells[layer + 1][y + 1][x + 1] = cells[DealCellIndex(StackIndex(x, y), layer)];
  return grid;
}

bool DealCellsOfGrid(const TileGrid& grid, uint8_t* cells) {
  for (int layer = 0; layer < GridLayers; ++layer)
    for (int y = 0; y < GridRows; ++y)
      for (int x = 0; x < GridColumns; ++x) {
        int16_t cell = grid.cells[layer][y][x];
        bool inside = layer >= 1 && layer <= BoardLayers && y >= 1 && y <= BoardRows && x >= 1 && x <= BoardColumns;
        if (cell < 0 || cell >= FaceSlots || (cell != 0 && !inside)) return false;
        if (inside) cells[DealCellIndex(StackIndex(x - 1, y - 1), layer - 1)] = static_cast<uint8_t>(cell);
      }
  return true;
}

SolveResult SolveGrid(const TileGrid& grid, uint64_t positionLimit) {
  SolveResult result;
  result.outcome = SolveGaveUp;
  uint8_t cells[BoardStacks * BoardLayers] = {};
  if (!DealCellsOfGrid(grid, cells)) return result;
  result = SolveDeal(cells, positionLimit);
  for (DealPair& pair : result.order)
    for (DealTile* tile : {&pair.first, &pair.second}) {
      ++tile->x;
      ++tile->y;
      ++tile->layer;
    }
  return result;
}

bool CheckRemovalOrder(const uint8_t* cells, const std::vector<DealPair>& order) {
  return OrderClears(PositionOf(DealGrid(cells)), order);
}

bool OrderClears(PlayPosition position, const std::vector<DealPair>& order) {
  for (const DealPair& p : order)
    if (ApplyMove(position, GridPlaceOf(p.first), GridPlaceOf(p.second)) != MoveOutcome::Done) return false;
  return position.tilesLeft == 0;
}
