#include "game/rules/deal_play.h"

#include <bit>

#include "game/rules/deal_solver.h"
#include "game/rules/game_data.h"

uint64_t NextRandom(DealRandom& random) {
  uint64_t z = (random.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t RandomBelow(DealRandom& random, uint32_t count) {
  return static_cast<uint32_t>(((NextRandom(random) >> 32) * count) >> 32);
}

namespace {

// Where each face's tiles lie in a deal, face by face: the careful player
// asks where a face's last tiles are.
struct FaceTiles {
  uint16_t first[257] = {};  // face f's tiles are entries first[f] to first[f + 1] - 1
  uint8_t stack[DealBytes] = {};
  uint8_t layer[DealBytes] = {};

  explicit FaceTiles(const uint8_t* cells) {
    uint16_t count[256] = {};
    for (uint32_t k = 0; k < DealBytes; ++k) ++count[cells[k]];
    count[0] = 0;  // empty cells have no entries
    for (int f = 0; f < 256; ++f) first[f + 1] = static_cast<uint16_t>(first[f] + count[f]);
    uint16_t next[256];
    for (int f = 0; f < 256; ++f) next[f] = first[f];
    for (uint32_t k = 0; k < DealBytes; ++k) {
      if (cells[k] == 0) continue;
      uint16_t i = next[cells[k]]++;
      stack[i] = static_cast<uint8_t>(k % BoardStacks);
      layer[i] = static_cast<uint8_t>(k / BoardStacks);
    }
  }
};

// A play-through's board: the stack heights, which stacks have a free top
// tile, and how many free tiles show each face. Only the stacks beside a
// removed tile can change, so a move updates six stacks, not the board.
struct PlayBoard {
  DealPosition position;
  uint8_t top[BoardStacks] = {};   // the face on top of each stack
  uint64_t freeBits[2] = {};       // stack s is bit s % 64 of word s / 64
  uint8_t freeOfFace[256] = {};
  uint16_t leftOfFace[256] = {};   // tiles of each face still on the board
  uint32_t pairs = 0;              // open matching pairs: the sum of n (n - 1) / 2 over the faces

  bool IsFree(int s) const { return freeBits[s >> 6] >> (s & 63) & 1; }

  void Count(int s, bool add) {
    uint8_t face = top[s];
    if (add) {
      pairs += freeOfFace[face]++;
      freeBits[s >> 6] |= uint64_t{1} << (s & 63);
    } else {
      pairs -= --freeOfFace[face];
      freeBits[s >> 6] &= ~(uint64_t{1} << (s & 63));
    }
  }

  void Start() {
    const StackHeightsView view{position.height};
    for (int s = 0; s < BoardStacks; ++s) {
      top[s] = TopFace(position, s);
      if (TopTileFree(view, s)) Count(s, true);
      for (int layer = 0; layer < position.height[s]; ++layer) ++leftOfFace[position.cells[DealCellIndex(s, layer)]];
    }
  }

  // The stacks beside a and b on their rows, a and b among them, each once;
  // only these can change when the pair goes. Returns the count.
  static int Around(int a, int b, int around[6]) {
    int n = 0;
    for (int centre : {a, b})
      for (int s = centre - 1; s <= centre + 1; ++s) {
        if (s < 0 || s >= BoardStacks || StackRow(s) != StackRow(centre)) continue;
        bool repeat = false;
        for (int i = 0; i < n; ++i) repeat = repeat || around[i] == s;
        if (!repeat) around[n++] = s;
      }
    return n;
  }

  // Takes the top tiles of stacks a and b (by = -1), or puts them back on
  // (by = +1) after a Take of the same pair.
  void Move(int a, int b, int by) {
    int around[6];
    const int n = Around(a, b, around);
    for (int i = 0; i < n; ++i)
      if (IsFree(around[i])) Count(around[i], false);
    if (by < 0) leftOfFace[top[a]] = static_cast<uint16_t>(leftOfFace[top[a]] - 2);
    position.height[a] = static_cast<uint8_t>(position.height[a] + by);
    position.height[b] = static_cast<uint8_t>(position.height[b] + by);
    top[a] = TopFace(position, a);
    top[b] = TopFace(position, b);
    if (by > 0) leftOfFace[top[a]] = static_cast<uint16_t>(leftOfFace[top[a]] + 2);
    position.tilesLeft = static_cast<uint16_t>(position.tilesLeft + 2 * by);
    const StackHeightsView view{position.height};
    for (int i = 0; i < n; ++i)
      if (TopTileFree(view, around[i])) Count(around[i], true);
  }

  void Take(int a, int b) { Move(a, b, -1); }

  // Pair k of the open pairs in one fixed order: the
  // faces in the order their first free tile comes in stack order, and within
  // a face the pairs (i, j), i before j, of its free tiles in stack order.
  void PickPair(uint32_t k, int& a, int& b) const {
    uint64_t seen[4] = {};  // faces met so far, a bit each
    uint8_t stacks[BoardStacks];
    for (int w = 0; w < 2; ++w)
      for (uint64_t bits = freeBits[w]; bits != 0; bits &= bits - 1) {
        int s = 64 * w + std::countr_zero(bits);
        uint8_t face = top[s];
        uint64_t bit = uint64_t{1} << (face & 63);
        if (seen[face >> 6] & bit) continue;
        seen[face >> 6] |= bit;
        uint32_t n = freeOfFace[face];
        uint32_t facePairs = n * (n - 1) / 2;
        if (k >= facePairs) {
          k -= facePairs;
          continue;
        }
        // The face's free stacks from s on, in stack order.
        uint32_t found = 0;
        for (int v = w; v < 2 && found < n; ++v) {
          uint64_t rest = v == w ? bits : freeBits[v];
          for (; rest != 0 && found < n; rest &= rest - 1) {
            int t = 64 * v + std::countr_zero(rest);
            if (top[t] == face) stacks[found++] = static_cast<uint8_t>(t);
          }
        }
        uint32_t i = 0;
        while (k >= n - 1 - i) k -= n - 1 - i++;
        a = stacks[i];
        b = stacks[i + 1 + k];
        return;
      }
  }

  // Whether taking the top tiles of p and q (one face) would leave that
  // face's last two tiles in one stack, where neither can ever be free
  // while the other is there.
  bool StrandsLastTwo(const FaceTiles& tiles, int p, int q) const {
    const uint8_t face = top[p];
    if (leftOfFace[face] != 4) return false;
    int stacks[2], n = 0;
    for (int i = tiles.first[face]; i < tiles.first[face + 1]; ++i) {
      const int s = tiles.stack[i];
      const int layer = tiles.layer[i];
      if (layer >= position.height[s] - ((s == p || s == q) ? 1 : 0)) continue;  // gone, or the pair's own tile
      if (n < 2) stacks[n] = s;
      ++n;
    }
    return n == 2 && stacks[0] == stacks[1];
  }

  DealTile TopTile(int s) const {
    return DealTile{static_cast<uint8_t>(StackColumn(s)), static_cast<uint8_t>(StackRow(s)),
                    static_cast<uint8_t>(position.height[s] - 1)};
  }

  // The tiles free once the pair p, q is gone that were not free before; a
  // removed tile's stack shows a new tile.
  uint32_t Freed(int p, int q) {
    uint8_t* height = position.height;
    const StackHeightsView view{height};
    --height[p];
    --height[q];
    uint32_t freed = 0;
    for (int centre : {p, q})
      for (int s = centre - 1; s <= centre + 1; ++s) {
        if (s < 0 || s >= BoardStacks || StackRow(s) != StackRow(centre)) continue;
        if (centre == q && s >= p - 1 && s <= p + 1 && StackRow(p) == StackRow(q)) continue;  // counted with p
        if (TopTileFree(view, s) && (s == p || s == q || !IsFree(s))) ++freed;
      }
    ++height[p];
    ++height[q];
    return freed;
  }

  // The tiles free once the top tile of s alone is gone that were not free
  // before. Where two stacks lie apart (other rows, or two stacks or more
  // between them on one), what a pair frees is the sum of what each frees.
  uint32_t FreedAlone(int s) {
    uint8_t* height = position.height;
    const StackHeightsView view{height};
    --height[s];
    uint32_t freed = 0;
    for (int t = s - 1; t <= s + 1; ++t) {
      if (t < 0 || t >= BoardStacks || StackRow(t) != StackRow(s)) continue;
      if (TopTileFree(view, t) && (t == s || !IsFree(t))) ++freed;
    }
    ++height[s];
    return freed;
  }

  // Whether no pair is open once the pair p, q is gone and tiles are left.
  bool DeadEndAfter(int p, int q) {
    // Taking the pair closes the 2n - 3 pairs its n free tiles of the face
    // make with each other and no other open pair; with more open, some stay.
    const uint32_t n = freeOfFace[top[p]];
    if (pairs > 2 * n - 3 || position.tilesLeft == 2) return false;
    Take(p, q);
    const bool dead = pairs == 0;
    Move(p, q, +1);
    return dead;
  }

  // The open pair a policy other than the uniform one picks. The careful
  // player's rules decide in turn, each among the pairs the ones before it
  // left level: never leave a face's last two tiles in one stack; clear a
  // face whose tiles left are all free (they serve nothing else, so it can
  // never hurt); avoid a pair after which no pair is open; free the most
  // tiles and then take the higher summed layer, as freeing-first does.
  // Ties at random.
  void PolicyPair(PlayPolicy policy, const FaceTiles* tiles, DealRandom& random, int& a, int& b) {
    uint8_t stacks[BoardStacks];
    int n = 0;
    for (int w = 0; w < 2; ++w)
      for (uint64_t bits = freeBits[w]; bits != 0; bits &= bits - 1) {
        int s = 64 * w + std::countr_zero(bits);
        if (freeOfFace[top[s]] >= 2) stacks[n++] = static_cast<uint8_t>(s);
      }
    // Each listed stack's next one of the same face, so that the pairs are
    // met in the order of the list without comparing every two.
    uint8_t next[BoardStacks];
    uint8_t later[256];
    for (int i = n - 1; i >= 0; --i) later[top[stacks[i]]] = UINT8_MAX;
    for (int i = n - 1; i >= 0; --i) {
      next[i] = later[top[stacks[i]]];
      later[top[stacks[i]]] = static_cast<uint8_t>(i);
    }
    uint8_t alone[BoardStacks];
    if (policy != PolicyTopLayerFirst)
      for (int i = 0; i < n; ++i) alone[i] = static_cast<uint8_t>(FreedAlone(stacks[i]));
    uint32_t best = 0, ties = 0;
    for (int i = 0; i < n; ++i)
      for (int j = next[i]; j != UINT8_MAX; j = next[j]) {
        int p = stacks[i], q = stacks[j];
        const uint8_t face = top[p];
        uint32_t score = static_cast<uint32_t>(position.height[p] + position.height[q]);
        auto freed = [&] { return StackRow(p) == StackRow(q) && q - p <= 2 ? Freed(p, q) : uint32_t{alone[i]} + alone[j]; };
        if (policy == PolicyCareful) {
          const uint32_t rules = uint32_t{!StrandsLastTwo(*tiles, p, q)} << 2 |
                                 uint32_t{freeOfFace[face] == leftOfFace[face]} << 1;
          if (ties != 0 && (rules | 1) < best >> 16) continue;  // cannot reach the best so far
          score |= (rules | uint32_t{!DeadEndAfter(p, q)}) << 16 | freed() << 8;
        } else if (policy == PolicyFreeingFirst) {
          score += freed() << 8;
        }
        if (score > best || ties == 0) {
          best = score;
          ties = 0;
        }
        if (score == best && RandomBelow(random, ++ties) == 0) {
          a = p;
          b = q;
        }
      }
  }
};

// One play-through from the deal to a cleared board or a stuck one, each
// pair chosen by pick among the open pairs.
template <typename Pick>
PlayThrough PlayOut(const uint8_t* cells, std::vector<DealPair>* order, Pick pick) {
  PlayThrough play;
  PlayBoard board;
  if (!StartPosition(cells, board.position)) return play;
  board.Start();
  while (board.position.tilesLeft > 0) {
    if (board.pairs == 0) return play;
    if (board.pairs > 1) ++play.movesWithChoice;
    int a = 0, b = 0;
    pick(board, a, b);
    if (order) order->push_back({board.TopTile(a), board.TopTile(b)});
    board.Take(a, b);
    ++play.moves;
  }
  play.cleared = true;
  return play;
}

}  // namespace

const char* const PolicyNames[PolicyCount] = {"uniform", "freeing-first", "top-layer-first", "careful"};

PlayThrough PolicyPlayThrough(const uint8_t* cells, PlayPolicy policy, DealRandom& random,
                              std::vector<DealPair>* order) {
  if (policy == PolicyUniform) return RandomPlayThrough(cells, random, order);
  if (policy == PolicyCareful) {
    const FaceTiles tiles(cells);
    return PlayOut(cells, order,
                   [&](PlayBoard& board, int& a, int& b) { board.PolicyPair(policy, &tiles, random, a, b); });
  }
  return PlayOut(cells, order, [&](PlayBoard& board, int& a, int& b) { board.PolicyPair(policy, nullptr, random, a, b); });
}

PlayThrough RandomPlayThrough(const uint8_t* cells, DealRandom& random, std::vector<DealPair>* order) {
  return PlayOut(cells, order,
                 [&](PlayBoard& board, int& a, int& b) { board.PickPair(RandomBelow(random, board.pairs), a, b); });
}

std::vector<DealPair> StuckOrder(const uint8_t* cells, uint32_t tries) {
  DealRandom random{0x57C0C4ull};
  std::vector<DealPair> order;
  for (uint32_t k = 0; k < tries; ++k) {
    order.clear();
    if (!RandomPlayThrough(cells, random, &order).cleared && !order.empty()) return order;
  }
  order.clear();
  return order;
}

Difficulty DealDifficulty(const uint8_t* cells, uint32_t board, uint32_t deal, uint32_t plays, uint64_t seed) {
  Difficulty figure;
  figure.plays = plays;
  for (int policy = 0; policy < PolicyCount; ++policy) {
    // The uniform policy's stream with seed 0 is the one the figures always had.
    DealRandom random{(0xD1FF1C0000000000ull ^ (uint64_t{board} << 16) ^ deal) + seed * 0x9E3779B97F4A7C15ull +
                      uint64_t(policy) * 0xC2B2AE3D27D4EB4Full};
    for (uint32_t k = 0; k < plays; ++k) {
      PlayThrough play = PolicyPlayThrough(cells, static_cast<PlayPolicy>(policy), random);
      if (!play.cleared) ++figure.stuck[policy];
      if (policy == PolicyUniform) {
        figure.moves += play.moves;
        figure.movesWithChoice += play.movesWithChoice;
      }
    }
  }
  return figure;
}

void AddDifficulty(Difficulty& total, const Difficulty& figure) {
  total.plays += figure.plays;
  for (int policy = 0; policy < PolicyCount; ++policy) total.stuck[policy] += figure.stuck[policy];
  total.moves += figure.moves;
  total.movesWithChoice += figure.movesWithChoice;
}
