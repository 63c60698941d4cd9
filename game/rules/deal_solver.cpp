#include "game/rules/deal_solver.h"

#include <array>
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

  PositionSet() { slots.assign(1 << 12, EmptyPacked()); }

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

struct Search {
  DealPosition position;
  uint8_t startHeight[BoardStacks] = {};
  uint16_t remaining[FaceSlots] = {};       // tiles of each face still on the board
  std::vector<uint8_t> stacksOfFace[FaceSlots];  // the stacks holding the face, each once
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

  void Remove(uint8_t a, uint8_t b) {
    uint8_t face = TopFace(position, a);
    --position.height[a];
    --position.height[b];
    remaining[face] = static_cast<uint16_t>(remaining[face] - 2);
    position.tilesLeft = static_cast<uint16_t>(position.tilesLeft - 2);
    removed.push_back({a, b});
  }

  void Undo() {
    std::array<uint8_t, 2> pair = removed.back();
    removed.pop_back();
    ++position.height[pair[0]];
    ++position.height[pair[1]];
    uint8_t face = TopFace(position, pair[0]);
    remaining[face] = static_cast<uint16_t>(remaining[face] + 2);
    position.tilesLeft = static_cast<uint16_t>(position.tilesLeft + 2);
  }

  // Two tiles of one stack can never be taken together: the lower one is
  // covered while the upper one is there. So every tile of a face needs a
  // partner in another stack, and a stack holding more than half of a face's
  // remaining tiles can never be cleared.
  bool HasStrandedFace() const {
    for (int face = 1; face < FaceSlots; ++face) {
      int r = remaining[face];
      if (r == 0) continue;
      for (uint8_t s : stacksOfFace[face]) {
        int onBoard = 0;
        for (int layer = 0; layer < position.height[s]; ++layer)
          if (position.cells[DealCellIndex(s, layer)] == face) ++onBoard;
        if (2 * onBoard > r) return true;
      }
    }
    return false;
  }

  // Faces with two tiles left are taken in one move, so "this pair must go
  // before that one" is a fixed order among them: a face on top of another in
  // a stack goes first, and a face whose two tiles sit in one row of its layer
  // with tiles around them needs the outer tiles of that run gone first (a
  // tile can only be freed from its far side). A cycle in that order can
  // never be played.
  bool HasOrderCycle() const {
    uint8_t node[FaceSlots];
    std::memset(node, 0xFF, sizeof node);
    int nodes = 0;
    for (int face = 1; face < FaceSlots; ++face) {
      if (remaining[face] != 2) continue;
      if (nodes == 64) return false;  // beyond what one word holds; no verdict
      node[face] = static_cast<uint8_t>(nodes++);
    }
    if (nodes < 2) return false;
    uint64_t before[64] = {};  // before[n]: the nodes that must go before node n
    const uint8_t* cells = position.cells;
    const uint8_t* height = position.height;
    for (int s = 0; s < BoardStacks; ++s) {
      for (int lower = 0; lower < height[s]; ++lower) {
        uint8_t f = node[cells[DealCellIndex(s, lower)]];
        if (f == 0xFF) continue;
        for (int upper = lower + 1; upper < height[s]; ++upper) {
          uint8_t g = node[cells[DealCellIndex(s, upper)]];
          if (g != 0xFF) before[f] |= uint64_t{1} << g;
        }
      }
    }
    for (int face = 1; face < FaceSlots; ++face) {
      uint8_t f = node[face];
      if (f == 0xFF) continue;
      int tileStack[2], tileLayer[2], found = 0;
      for (uint8_t st : stacksOfFace[face])
        for (int layer = 0; layer < height[st] && found < 2; ++layer)
          if (cells[DealCellIndex(st, layer)] == face) {
            tileStack[found] = st;
            tileLayer[found] = layer;
            ++found;
          }
      if (found != 2 || tileLayer[0] != tileLayer[1] || StackRow(tileStack[0]) != StackRow(tileStack[1])) continue;
      int t = tileLayer[0];
      int lo = tileStack[0] < tileStack[1] ? tileStack[0] : tileStack[1];
      int hi = tileStack[0] ^ tileStack[1] ^ lo;
      int rowStart = lo - StackColumn(lo);
      bool oneRun = true;
      for (int st = lo + 1; st < hi; ++st) oneRun = oneRun && height[st] > t;
      if (!oneRun) continue;
      auto addOuter = [&](int st) {
        for (int layer = t; layer < height[st]; ++layer) {
          uint8_t g = node[cells[DealCellIndex(st, layer)]];
          if (g != 0xFF) before[f] |= uint64_t{1} << g;
        }
      };
      for (int st = lo - 1; st >= rowStart && height[st] > t; --st) addOuter(st);
      for (int st = hi + 1; st < rowStart + BoardColumns && height[st] > t; ++st) addOuter(st);
    }
    // Take away nodes with nothing left before them; what stays holds a cycle.
    uint64_t left = nodes == 64 ? ~uint64_t{0} : (uint64_t{1} << nodes) - 1;
    for (bool progress = true; progress && left != 0;) {
      progress = false;
      for (int n = 0; n < nodes; ++n) {
        if ((left >> n & 1) && (before[n] & left) == 0) {
          left &= ~(uint64_t{1} << n);
          progress = true;
        }
      }
    }
    return left != 0;
  }

  bool IsFree(int s) const { return TopTileFree(StackHeightsView{position.height}, s); }

  // Free tiles after taking the tops of a and b, counted around the two stacks.
  int FreeAround(uint8_t a, uint8_t b) const {
    int stacks[6] = {a, a - 1, a + 1, b, b - 1, b + 1};
    int count = 0;
    for (int i = 0; i < 6; ++i) {
      int s = stacks[i];
      if (s < 0 || s >= BoardStacks) continue;
      bool repeat = false;
      for (int j = 0; j < i; ++j) repeat = repeat || stacks[j] == s;
      if (!repeat && IsFree(s)) ++count;
    }
    return count;
  }

  bool Run() {
    size_t forcedStart = removed.size();
    uint8_t freeStacks[BoardStacks];
    uint8_t faceOf[BoardStacks];
    uint8_t freeCount[FaceSlots];
    // A face whose remaining tiles are all free is cleared at once: taking
    // free tiles never blocks another tile, so no solution is lost.
    for (;;) {
      int n = ListFreeStacks(position.height, freeStacks);
      std::memset(freeCount, 0, sizeof freeCount);
      for (int i = 0; i < n; ++i) {
        faceOf[i] = TopFace(position, freeStacks[i]);
        ++freeCount[faceOf[i]];
      }
      bool any = false;
      for (int i = 0; i < n; ++i) {
        uint8_t face = faceOf[i];
        if (face == 0 || freeCount[face] < 2 || freeCount[face] != remaining[face]) continue;
        // Pair the face's listed tiles in list order; faceOf keeps the faces
        // as they were before the removals uncovered anything.
        int pending = -1;
        for (int j = i; j < n; ++j) {
          if (faceOf[j] != face) continue;
          faceOf[j] = 0;
          if (pending < 0) {
            pending = j;
          } else {
            Remove(freeStacks[pending], freeStacks[j]);
            pending = -1;
          }
        }
        any = true;
      }
      if (!any) break;
    }
    if (position.tilesLeft == 0) return true;

    bool result = false;
    PackedPosition packed = Pack(position.height);
    if (!dead.Contains(packed)) {
      if (budget != 0 && positions - attemptStart >= budget) {
        outOfBudget = true;
      } else {
        ++positions;
        result = !HasStrandedFace() && !HasOrderCycle() && Branch();
        if (!result && !outOfBudget) dead.Insert(packed);
      }
    }
    if (result) return true;
    while (removed.size() > forcedStart) Undo();
    return false;
  }

  bool Branch() {
    uint8_t freeStacks[BoardStacks];
    int n = ListFreeStacks(position.height, freeStacks);
    struct Move {
      uint8_t a, b;
      uint64_t weight;
    };
    Move moves[BoardStacks * (BoardStacks - 1) / 2];
    int moveCount = 0;
    for (int i = 0; i < n; ++i) {
      uint8_t face = TopFace(position, freeStacks[i]);
      for (int j = i + 1; j < n; ++j) {
        if (TopFace(position, freeStacks[j]) != face) continue;
        uint8_t a = freeStacks[i], b = freeStacks[j];
        // Moves that leave more tiles free, then higher tiles, come first: they
        // open the board. Later attempts stir the order a little.
        --position.height[a];
        --position.height[b];
        uint64_t freed = static_cast<uint64_t>(FreeAround(a, b));
        ++position.height[a];
        ++position.height[b];
        uint64_t weight = (freed * 16 + position.height[a] + position.height[b]) << 32;
        if (noise != 0) weight += (Mix(noise ^ (uint64_t{a} << 8 | b)) >> 32) * 24;
        moves[moveCount++] = {a, b, weight};
      }
    }
    // Insertion sort, highest weight first; equal weights keep list order.
    for (int i = 1; i < moveCount; ++i) {
      Move m = moves[i];
      int j = i - 1;
      while (j >= 0 && moves[j].weight < m.weight) {
        moves[j + 1] = moves[j];
        --j;
      }
      moves[j + 1] = m;
    }
    for (int k = 0; k < moveCount && !outOfBudget; ++k) {
      Remove(moves[k].a, moves[k].b);
      if (Run()) return true;
      Undo();
    }
    return false;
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
  auto search = std::make_unique<Search>();
  if (!StartPosition(cells, search->position)) return result;
  std::memcpy(search->startHeight, search->position.height, sizeof search->startHeight);
  for (int s = 0; s < BoardStacks; ++s)
    for (int layer = 0; layer < search->position.height[s]; ++layer) {
      uint8_t face = cells[DealCellIndex(s, layer)];
      std::vector<uint8_t>& stacks = search->stacksOfFace[face];
      if (stacks.empty() || stacks.back() != s) stacks.push_back(static_cast<uint8_t>(s));
      ++search->remaining[face];
    }
  for (int face = 1; face < FaceSlots; ++face)
    if (search->remaining[face] % 2 != 0) return result;

  // Attempts with a growing budget and a stirred move order: a search that
  // took a bad turn early gives up soon and starts afresh, keeping what it
  // proved dead. The budgets grow until one attempt runs to its end or the
  // caller's limit is spent.
  bool solved = false;
  bool complete = false;
  for (uint32_t attempt = 0; !solved && !complete; ++attempt) {
    uint64_t budget = LubyTerm(attempt + 1) * 512;
    uint64_t left = positionLimit == 0 ? 0 : positionLimit - search->positions;
    if (positionLimit != 0 && left == 0) break;
    bool last = positionLimit != 0 && budget >= left;
    search->budget = last ? left : budget;
    search->attemptStart = search->positions;
    search->noise = attempt == 0 ? 0 : Mix(attempt);
    search->outOfBudget = false;
    solved = search->Run();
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

bool CheckRemovalOrder(const uint8_t* cells, const std::vector<DealPair>& order) {
  // The game's grid: the deal at x + 1, y + 1, layer + 1 inside an empty border.
  TileGrid grid;
  for (int layer = 0; layer < BoardLayers; ++layer)
    for (int y = 0; y < BoardRows; ++y)
      for (int x = 0; x < BoardColumns; ++x)
        grid.cells[layer + 1][y + 1][x + 1] = cells[DealCellIndex(StackIndex(x, y), layer)];
  const TileGridView view{grid};
  auto cell = [&grid](const DealTile& t) -> int16_t& { return grid.cells[t.layer + 1][t.y + 1][t.x + 1]; };
  // The tile is on the board, on top of its stack, and free.
  auto isFree = [&](const DealTile& t) {
    if (t.x >= BoardColumns || t.y >= BoardRows || t.layer >= BoardLayers) return false;
    GridPosition at{t.x + 1, t.y + 1};
    return cell(t) != 0 && view.TopLayer(at) == t.layer + 1 && TopTileFree(view, at);
  };
  for (const DealPair& p : order) {
    const DealTile& a = p.first;
    const DealTile& b = p.second;
    if (a.x == b.x && a.y == b.y && a.layer == b.layer) return false;
    if (!isFree(a) || !isFree(b)) return false;
    if (cell(a) != cell(b)) return false;
    cell(a) = 0;
    cell(b) = 0;
  }
  for (const auto& layer : grid.cells)
    for (const auto& row : layer)
      for (int16_t c : row)
        if (c != 0) return false;
  return true;
}
