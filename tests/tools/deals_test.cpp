// The deal solver on small hand-made positions, the generator's deals, the
// deal checks, and the deals tool on the committed game data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/rules/boards.h"
#include "game/rules/free_tiles.h"
#include "game/rules/game_data.h"
#include "tests/support/installation.h"
#include "tools/common/deal_check.h"
#include "tools/common/deal_generator.h"
#include "game/rules/deal_play.h"
#include "game/rules/deal_solver.h"

namespace {

struct Cells {
  uint8_t cell[DealBytes] = {};
  // Stacks tiles from layer 0 up at (x, y).
  Cells& Stack(int x, int y, std::initializer_list<uint8_t> faces) {
    int layer = 0;
    for (uint8_t face : faces) cell[DealCellIndex(StackIndex(x, y), layer++)] = face;
    return *this;
  }
  // One layer-0 tile per character of a row; '.' is no tile, digits are faces.
  Cells& Row(int y, const char* faces) {
    for (int x = 0; faces[x] != 0; ++x)
      if (faces[x] != '.') cell[DealCellIndex(StackIndex(x, y), 0)] = static_cast<uint8_t>(faces[x] - '0');
    return *this;
  }
};

struct PositionCase {
  const char* name;
  Cells cells;
  uint8_t outcome;
};

// The trap: face 1 sits on a 2 at the left edge and under a 2 at the right
// edge. Taking the two loose 1s first leaves each pair waiting on the other.
Cells Trap() { return Cells().Stack(0, 0, {2, 1}).Stack(9, 0, {1, 2}).Row(0, "....1.1..."); }

std::vector<PositionCase> Positions() {
  return {
      {"one pair", Cells().Row(3, "1........1"), SolveSolved},
      {"only the ends of a row are free", Cells().Row(0, "1221"), SolveSolved},
      {"a lower neighbour leaves the top free", Cells().Stack(0, 0, {1}).Stack(1, 0, {2, 1}).Stack(2, 0, {2}),
       SolveSolved},
      {"rows do not block each other", Cells().Row(0, ".2").Row(1, "1221").Row(2, ".2"), SolveSolved},
      {"the trap needs the right pair of four", Trap(), SolveSolved},
      {"tiles deep in a stack", Cells().Stack(4, 4, {1, 2, 3, 4, 5}).Stack(6, 4, {1, 2, 3, 4, 5}), SolveSolved},
      {"empty deal", Cells(), SolveSolved},
      {"each pair waits on the other", Cells().Stack(0, 0, {2, 1}).Stack(9, 0, {1, 2}), SolveUnsolvable},
      {"no free pair in a row", Cells().Row(0, "1212"), SolveUnsolvable},
      {"a pair in one stack", Cells().Stack(5, 5, {7, 7}), SolveUnsolvable},
      {"an odd face", Cells().Row(0, "111"), SolveUnsolvable},
      {"a tile above a gap", Cells().Row(0, "1.1").Stack(5, 0, {0, 2, 2}), SolveUnsolvable},
  };
}

TEST(DealSolverTest, SolvesOrRefutesHandMadePositions) {
  for (const PositionCase& c : Positions()) {
    SolveResult result = SolveDeal(c.cells.cell);
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    if (result.outcome == SolveSolved) {
      EXPECT_TRUE(CheckRemovalOrder(c.cells.cell, result.order)) << c.name;
    }
  }
}

TEST(DealSolverTest, GridAnswersAsTheDealWithTheOrderInGridCoordinates) {
  for (const PositionCase& c : Positions()) {
    SolveResult result = SolveGrid(DealGrid(c.cells.cell), 0);
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    // Back in deal coordinates the order replays on the deal.
    std::vector<DealPair> order = result.order;
    for (DealPair& pair : order) {
      for (DealTile* tile : {&pair.first, &pair.second}) {
        ASSERT_GE(tile->x, 1) << c.name;
        ASSERT_GE(tile->y, 1) << c.name;
        ASSERT_GE(tile->layer, 1) << c.name;
        --tile->x;
        --tile->y;
        --tile->layer;
      }
    }
    if (result.outcome == SolveSolved) {
      EXPECT_TRUE(CheckRemovalOrder(c.cells.cell, order)) << c.name;
    }
  }
  // Part-way through play: the trap after its one good pair can still be cleared;
  // after the two loose 1s it is not, though the game's grid shows no gap.
  TileGrid good = DealGrid(Trap().cell), lost = DealGrid(Trap().cell);
  good.cells[2][1][1] = 0;
  good.cells[1][1][5] = 0;
  lost.cells[1][1][5] = 0;
  lost.cells[1][1][7] = 0;
  EXPECT_EQ(SolveGrid(good, 0).outcome, SolveSolved);
  EXPECT_EQ(SolveGrid(lost, 0).outcome, SolveUnsolvable);
}

TEST(DealSolverTest, GridWithoutAVerdictIsUnknown) {
  DealRandom random{7};
  GeneratorStats stats;
  uint8_t cells[DealBytes];
  GenerateDeal(29, random, cells, stats);
  EXPECT_EQ(SolveGrid(DealGrid(cells), 1).outcome, SolveGaveUp);
  EXPECT_EQ(SolveGrid(DealGrid(cells), 0).outcome, SolveSolved);
  // Cells no deal holds: a tile in the border, a face out of range.
  TileGrid border = DealGrid(Cells().Row(3, "1........1").cell);
  border.cells[1][0][4] = 2;
  border.cells[1][11][4] = 2;
  TileGrid negative = DealGrid(Cells().Row(3, "1........1").cell);
  negative.cells[1][4][1] = -1;
  TileGrid large = DealGrid(Cells().Row(3, "1........1").cell);
  large.cells[1][4][1] = large.cells[1][4][10] = 300;
  for (const TileGrid* grid : {&border, &negative, &large}) EXPECT_EQ(SolveGrid(*grid, 0).outcome, SolveGaveUp);
}

// Every order of pairs tried, each position once: slow, but with no rule of
// the solver's own to get wrong.
bool ClearsByPlainSearch(const uint8_t* cells, std::vector<uint8_t>& height, std::set<std::vector<uint8_t>>& dead) {
  bool empty = true;
  for (uint8_t h : height) empty = empty && h == 0;
  if (empty) return true;
  if (dead.count(height)) return false;
  uint8_t free[BoardStacks];
  const int n = ListFreeStacks(height.data(), free);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      if (TopFace(cells, height.data(), free[i]) != TopFace(cells, height.data(), free[j])) continue;
      --height[free[i]];
      --height[free[j]];
      const bool clears = ClearsByPlainSearch(cells, height, dead);
      ++height[free[i]];
      ++height[free[j]];
      if (clears) return true;
    }
  dead.insert(height);
  return false;
}

TEST(DealSolverTest, AgreesWithAPlainSearchOnSmallRandomDeals) {
  // Three crowded rows of stacks up to three high, faces of two tiles or more:
  // small enough to try every order, varied enough to be won and lost.
  DealRandom random{2024};
  int solved = 0, refuted = 0;
  for (int k = 0; k < 400; ++k) {
    Cells cells;
    std::vector<int> slots;  // (stack, layer) of every tile, bottom up
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) {
        const int h = static_cast<int>(RandomBelow(random, 4));
        for (int layer = 0; layer < h; ++layer) slots.push_back(DealCellIndex(StackIndex(x, y), layer));
      }
    if (slots.size() % 2 != 0) slots.pop_back();  // the top tile of the last stack
    std::vector<uint8_t> faces;
    for (size_t t = 0; t < slots.size(); t += 2) {
      const uint8_t face = static_cast<uint8_t>(1 + RandomBelow(random, static_cast<uint32_t>(slots.size() / 4 + 1)));
      faces.push_back(face);
      faces.push_back(face);
    }
    for (size_t i = faces.size(); i > 1; --i) std::swap(faces[i - 1], faces[RandomBelow(random, static_cast<uint32_t>(i))]);
    for (size_t t = 0; t < slots.size(); ++t) cells.cell[slots[t]] = faces[t];
    std::vector<uint8_t> height(BoardStacks);
    ASSERT_TRUE(StackHeightsOf(cells.cell, height.data()));
    std::set<std::vector<uint8_t>> dead;
    const bool clears = ClearsByPlainSearch(cells.cell, height, dead);
    const SolveResult result = SolveDeal(cells.cell);
    ASSERT_EQ(result.outcome, clears ? SolveSolved : SolveUnsolvable) << "deal " << k;
    if (clears) {
      EXPECT_TRUE(CheckRemovalOrder(cells.cell, result.order)) << "deal " << k;
    }
    (clears ? solved : refuted) += 1;
  }
  // Both answers are well represented.
  EXPECT_GT(solved, 40);
  EXPECT_GT(refuted, 40);
}

TEST(DealSolverTest, PositionLimitGivesUp) {
  // A position that needs search cannot be decided in one expansion.
  DealRandom random{7};
  GeneratorStats stats;
  uint8_t cells[DealBytes];
  GenerateDeal(29, random, cells, stats);
  EXPECT_EQ(SolveDeal(cells, 1).outcome, SolveGaveUp);
}

TEST(DealSolverTest, RemovalOrderCheckRefusesIllegalSteps) {
  Cells row = Cells().Row(0, "1221");
  auto tile = [](int x, int layer = 0) { return DealTile{static_cast<uint8_t>(x), 0, static_cast<uint8_t>(layer)}; };
  std::vector<DealPair> good = {{tile(0), tile(3)}, {tile(1), tile(2)}};
  EXPECT_TRUE(CheckRemovalOrder(row.cell, good));
  const std::vector<std::vector<DealPair>> bad = {
      {{tile(1), tile(2)}, {tile(0), tile(3)}},  // the 2s are blocked on both sides
      {{tile(0), tile(1)}},                      // faces differ
      {{tile(0), tile(3)}},                      // tiles left over
      {{tile(0), tile(0)}, {tile(1), tile(2)}},  // one tile twice
      {{tile(0), tile(3)}, {tile(1), tile(2)}, {tile(1), tile(2)}},  // already gone
  };
  for (const auto& order : bad) EXPECT_FALSE(CheckRemovalOrder(row.cell, order));
  // A covered tile is not free even at the edge.
  Cells stack = Cells().Stack(0, 0, {1, 2}).Row(1, "1.2");
  EXPECT_FALSE(CheckRemovalOrder(stack.cell, {{tile(0, 0), DealTile{0, 1, 0}}, {tile(0, 1), DealTile{2, 1, 0}}}));
  EXPECT_TRUE(CheckRemovalOrder(stack.cell, {{tile(0, 1), DealTile{2, 1, 0}}, {tile(0, 0), DealTile{0, 1, 0}}}));
}

TEST(DealGeneratorTest, EveryBoardGetsWellFormedSolvableDeals) {
  GeneratorStats stats;
  for (uint32_t b = 0; b < BoardCount; ++b) {
    DealRandom random{1000 + b};
    for (int k = 0; k < 2; ++k) {
      uint8_t cells[DealBytes];
      GenerateDeal(b, random, cells, stats);
      EXPECT_EQ(DealProblem(b, cells), "") << "board " << b;
      // Within the limit the generator promises, so the check stays quick.
      SolveResult result = SolveDeal(cells, GeneratorProofLimit);
      ASSERT_EQ(result.outcome, SolveSolved) << "board " << b;
      EXPECT_TRUE(CheckRemovalOrder(cells, result.order));
    }
  }
}

TEST(DealGeneratorTest, FacesSpreadEvenlyOverThePairs) {
  // 30 pairs on board 0: thirty faces once. 106 pairs on board 29: every face twice.
  // 68 pairs on board 9: all 53 faces, fifteen of them twice.
  const struct {
    uint32_t board;
    uint32_t faces, onePair, twoPairs;
  } cases[] = {{0, 30, 30, 0}, {29, 53, 0, 53}, {9, 53, 38, 15}};
  for (const auto& c : cases) {
    DealRandom random{42};
    GeneratorStats stats;
    RemovalOrder order = BuildRemovalOrder(c.board, random, stats);
    uint8_t cells[DealBytes];
    AssignFaces(c.board, order, random, cells);
    uint32_t tiles[256] = {};
    for (uint8_t cell : cells) ++tiles[cell];
    uint32_t faces = 0, one = 0, two = 0;
    for (int f = 1; f < 256; ++f) {
      if (tiles[f] == 0) continue;
      ++faces;
      one += tiles[f] == 2;
      two += tiles[f] == 4;
    }
    EXPECT_EQ(faces, c.faces) << c.board;
    EXPECT_EQ(one, c.onePair) << c.board;
    EXPECT_EQ(two, c.twoPairs) << c.board;
    // The recorded order clears the deal as the game plays it.
    std::vector<DealPair> pairs;
    uint8_t height[BoardStacks];
    for (int s = 0; s < BoardStacks; ++s) height[s] = ShapeHeight(c.board, StackColumn(s), StackRow(s));
    for (size_t k = 0; k < order.first.size(); ++k) {
      uint8_t a = order.first[k], b = order.second[k];
      pairs.push_back({{static_cast<uint8_t>(StackColumn(a)), static_cast<uint8_t>(StackRow(a)), --height[a]},
                       {static_cast<uint8_t>(StackColumn(b)), static_cast<uint8_t>(StackRow(b)), --height[b]}});
    }
    EXPECT_TRUE(CheckRemovalOrder(cells, pairs)) << c.board;
  }
}

TEST(DealCheckTest, DealProblemsAreFound) {
  uint8_t base0[DealBytes], base29[DealBytes];
  DealRandom random{5};
  GeneratorStats stats;
  GenerateDeal(0, random, base0, stats);
  GenerateDeal(29, random, base29, stats);
  ASSERT_EQ(DealProblem(0, base0), "");
  ASSERT_EQ(DealProblem(29, base29), "");
  // Board 0 has a stack of 4 at (4, 4); board 29 one tile at (0, 0).
  auto at = [](int x, int y, int layer) { return DealCellIndex(StackIndex(x, y), layer); };
  const struct {
    const char* name;
    uint32_t board;
    void (*mutate)(uint8_t* cells);
    const char* message;
  } cases[] = {
      {"rejection mark", 0, [](uint8_t* c) { c[344] = 99; }, "rejection mark"},
      {"not a face", 0, [](uint8_t* c) { c[344] = 54; }, "not a face"},
      {"gap", 0, [](uint8_t* c) { c[244] = 0; }, "empty inside"},
      {"above the shape", 29, [](uint8_t* c) { c[100] = 1; }, "above"},
      {"odd face", 0, [](uint8_t* c) { c[344] = c[344] == 1 ? 2 : 1; }, "occurs"},
  };
  for (const auto& c : cases) {
    uint8_t cells[DealBytes];
    std::memcpy(cells, c.board == 0 ? base0 : base29, DealBytes);
    c.mutate(cells);
    EXPECT_NE(DealProblem(c.board, cells).find(c.message), std::string::npos)
        << c.name << ": " << DealProblem(c.board, cells);
  }
  // Merging two faces: board 0 then uses 29 faces, board 29 has a face of 3 pairs beside one of 1.
  for (uint32_t board : {0u, 29u}) {
    uint8_t cells[DealBytes];
    std::memcpy(cells, board == 0 ? base0 : base29, DealBytes);
    uint8_t from = cells[at(4, 4, 0)];
    uint8_t to = from == 1 ? 2 : 1;
    int changed = 0;
    for (uint8_t& cell : cells)
      if (cell == from && changed < 2) {
        cell = to;
        ++changed;
      }
    std::string problem = DealProblem(board, cells);
    EXPECT_NE(problem.find(board == 0 ? "faces used" : "pairs, another"), std::string::npos) << problem;
  }
}

TEST(DealCheckTest, BoardBlockReportsItsSumAndItsDeals) {
  std::vector<uint8_t> block(BoardBlockBytes, 0);
  DealRandom random{9};
  GeneratorStats stats;
  uint32_t sum = 0;
  for (uint32_t d = 0; d < DealsPerBoard; ++d) GenerateDeal(0, random, block.data() + d * DealBytes, stats);
  for (uint32_t i = 0; i < BoardDealBytes; ++i) sum += block[i];
  for (int i = 0; i < 4; ++i) block[BoardDealBytes + i] = static_cast<uint8_t>(sum >> (8 * i));
  BoardReport good = CheckBoardBlock(0, block.data(), 4);
  EXPECT_TRUE(good.sumHolds);
  EXPECT_EQ(good.proved, DealsPerBoard);
  EXPECT_TRUE(good.problems.empty());
  EXPECT_EQ(good.difficulty.plays, DealsPerBoard * 4);

  // The trap laid into deal 3's place is the wrong shape; a sum one off fails.
  std::vector<uint8_t> bad = block;
  std::memcpy(bad.data() + 3 * DealBytes, Trap().cell, DealBytes);
  bad[BoardDealBytes] ^= 1;
  BoardReport report = CheckBoardBlock(0, bad.data(), 0);
  EXPECT_FALSE(report.sumHolds);
  EXPECT_EQ(report.proved, DealsPerBoard - 1);
  ASSERT_EQ(report.problems.size(), 2u);
  EXPECT_EQ(report.problems[1].rfind("deal 3:", 0), 0u) << report.problems[1];
}

TEST(DealPlayTest, RandomPlayOnlyGetsStuckWhereFacesRepeat) {
  // With every face on two tiles no pick can be wrong.
  DealRandom random{3};
  GeneratorStats stats;
  uint8_t cells[DealBytes];
  GenerateDeal(0, random, cells, stats);
  for (int k = 0; k < 50; ++k) {
    PlayThrough play = RandomPlayThrough(cells, random);
    EXPECT_TRUE(play.cleared);
    EXPECT_EQ(play.moves, 30);
  }
  // The trap is lost whenever the two loose 1s go first: one pick of three.
  Cells trap = Trap();
  int stuck = 0;
  for (int k = 0; k < 300; ++k) stuck += !RandomPlayThrough(trap.cell, random).cleared;
  EXPECT_GT(stuck, 60);
  EXPECT_LT(stuck, 140);
}

TEST(DealPlayTest, CarefulPoliciesTakeThePairThatUncoversATile) {
  // In the trap the top 1 of the left stack uncovers a free 2 and lies a
  // layer higher; the loose pair uncovers nothing. Either careful player
  // takes the top 1 first and never gets stuck; the uniform one sometimes does.
  Cells trap = Trap();
  DealRandom random{11};
  int stuck[PolicyCount] = {};
  for (int k = 0; k < 100; ++k)
    for (int p = 0; p < PolicyCount; ++p)
      stuck[p] += !PolicyPlayThrough(trap.cell, static_cast<PlayPolicy>(p), random).cleared;
  EXPECT_GT(stuck[PolicyUniform], 10);
  EXPECT_EQ(stuck[PolicyFreeingFirst], 0);
  EXPECT_EQ(stuck[PolicyTopLayerFirst], 0);
  EXPECT_EQ(stuck[PolicyCareful], 0);
  // The uniform policy is the random play-through, number for number.
  DealRandom a{5}, b{5};
  for (int k = 0; k < 20; ++k)
    EXPECT_EQ(PolicyPlayThrough(trap.cell, PolicyUniform, a).cleared, RandomPlayThrough(trap.cell, b).cleared);
  EXPECT_EQ(NextRandom(a), NextRandom(b));
}

TEST(DealPlayTest, FreeingFirstCountsFreedTilesBeforeLayers) {
  // Three open 1s: the top of the stack at the left edge (layer 1), which
  // uncovers a free 2 and frees the 4 beside it, and two lone ones on layer
  // 2, each uncovering only the 6 beneath. Freeing-first takes the left 1
  // with either lone one (three tiles freed against two); top-layer-first
  // the two lone ones (layers 2 + 2 against 1 + 2).
  Cells cells = Cells().Stack(0, 0, {2, 1}).Stack(1, 0, {3, 4}).Stack(2, 0, {4, 3}).Stack(5, 5, {5, 6, 1}).Stack(8, 5, {5, 6, 1});
  auto first = [&](PlayPolicy policy, uint64_t seed) {
    DealRandom random{seed};
    std::vector<DealPair> order;
    PolicyPlayThrough(cells.cell, policy, random, &order);
    return order.empty() ? DealPair{} : order[0];
  };
  auto at = [](const DealTile& t, int x, int y, int layer) { return t.x == x && t.y == y && t.layer == layer; };
  bool partners[2] = {false, false};
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    DealPair freeing = first(PolicyFreeingFirst, seed);
    EXPECT_TRUE(at(freeing.first, 0, 0, 1)) << seed;
    partners[0] = partners[0] || at(freeing.second, 5, 5, 2);
    partners[1] = partners[1] || at(freeing.second, 8, 5, 2);
    DealPair top = first(PolicyTopLayerFirst, seed);
    EXPECT_TRUE(at(top.first, 5, 5, 2) && at(top.second, 8, 5, 2)) << seed;
  }
  // The tie between the two lone 1s goes either way.
  EXPECT_TRUE(partners[0] && partners[1]);
}

TEST(DealPlayTest, TheCarefulPlayerKeepsOutOfTheTrapsFreeingFirstWalksInto) {
  auto at = [](const DealTile& t, int x, int y, int layer) { return t.x == x && t.y == y && t.layer == layer; };
  struct Case {
    const char* name;
    Cells cells;
    int freeingStuck;  // of 50 play-throughs
    DealTile carefulFirst, freeingFirst;  // one tile of each policy's first pair
  };
  const Case cases[] = {
      // Three free 1s, the fourth under one of them (5, 5). The two 1s at the
      // left edge free the most tiles (two each), but leave the last two 1s
      // in one stack: freeing-first is stuck every time. The careful player
      // takes the 1 at (5, 5) first.
      {"last two in one stack",
       Cells().Stack(0, 0, {5, 1}).Stack(1, 0, {6, 7}).Stack(2, 0, {6, 7}).Stack(0, 2, {5, 1}).Stack(1, 2, {8, 9})
           .Stack(2, 2, {8, 9}).Stack(5, 5, {1, 1}),
       50, {5, 5, 1}, {0, 2, 1}},
      // Three free 4s. The two on layer 2 (1, 2) and (3, 2) are freeing-first's
      // pick (as many freed, higher), after which no pair is open.
      {"no open pair after",
       Cells().Stack(0, 0, {4, 3}).Stack(3, 0, {3, 1}).Stack(1, 2, {2, 4}).Stack(2, 2, {2}).Stack(3, 2, {1, 4})
           .Stack(4, 2, {4}),
       50, {4, 2, 0}, {1, 2, 1}},
      // The last two 1s, both free, against two 2s that uncover a tile each:
      // the careful player clears the 1s first, freeing-first takes the 2s.
      {"a face all free",
       Cells().Row(0, "1........1").Stack(0, 2, {3, 2}).Stack(9, 2, {4, 2}).Stack(0, 4, {2, 3}).Stack(9, 4, {2, 4}),
       0, {0, 0, 0}, {0, 2, 1}},
  };
  for (const Case& c : cases) {
    DealRandom random{21};
    int stuck[PolicyCount] = {};
    for (int k = 0; k < 50; ++k)
      for (PlayPolicy policy : {PolicyFreeingFirst, PolicyCareful}) {
        std::vector<DealPair> order;
        stuck[policy] += !PolicyPlayThrough(c.cells.cell, policy, random, &order).cleared;
        ASSERT_FALSE(order.empty()) << c.name;
        const DealTile& want = policy == PolicyCareful ? c.carefulFirst : c.freeingFirst;
        EXPECT_TRUE(at(order[0].first, want.x, want.y, want.layer) || at(order[0].second, want.x, want.y, want.layer))
            << c.name << ", " << PolicyNames[policy];
      }
    EXPECT_EQ(stuck[PolicyFreeingFirst], c.freeingStuck) << c.name;
    EXPECT_EQ(stuck[PolicyCareful], 0) << c.name;
  }
}

TEST(DealPlayTest, AStuckOrderIsPlayableAndEndsWithNoOpenPair) {
  Cells trap = Trap();
  std::vector<DealPair> order = StuckOrder(trap.cell);
  ASSERT_EQ(order.size(), 1u);  // the two loose 1s: each pair then waits on the other
  uint8_t height[BoardStacks];
  ASSERT_TRUE(StackHeightsOf(trap.cell, height));
  const StackHeightsView view{height};
  for (const DealPair& pair : order) {
    const int a = StackIndex(pair.first.x, pair.first.y), b = StackIndex(pair.second.x, pair.second.y);
    ASSERT_NE(a, b);
    EXPECT_TRUE(TopTileFree(view, a) && TopTileFree(view, b));
    EXPECT_EQ(height[a], pair.first.layer + 1);
    EXPECT_EQ(TopFace(trap.cell, height, a), TopFace(trap.cell, height, b));
    --height[a];
    --height[b];
  }
  uint8_t free[BoardStacks];
  const int n = ListFreeStacks(height, free);
  EXPECT_EQ(n, 2);
  EXPECT_NE(TopFace(trap.cell, height, free[0]), TopFace(trap.cell, height, free[1]));
  // A deal that cannot go wrong gives no order.
  EXPECT_TRUE(StuckOrder(Cells().Row(0, "1221").cell).empty());
}

// The tool against the committed file.
class DealsToolTest : public testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::path(testing::TempDir()) / ("vemra_deals_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  static std::vector<char> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }
  static std::filesystem::path Committed() { return std::filesystem::path(VEMRA_SOURCE_DIR) / "data/data.bin"; }
};

TEST_F(DealsToolTest, GeneratorReproducesTheCommittedFile) {
  std::string seed = ReadFileText(std::filesystem::path(VEMRA_SOURCE_DIR) / "data/data.bin.seed");
  while (!seed.empty() && (seed.back() == '\n' || seed.back() == '\r')) seed.pop_back();
  std::filesystem::path made = dir / "data.bin";
  ProgramRun generate = RunCommand(ToolProgram() + " deals generate '" + made.string() + "' --seed " + seed);
  ASSERT_EQ(generate.exitCode, 0) << generate.output;
  EXPECT_EQ(Bytes(made), Bytes(Committed())) << "the committed data/data.bin is not what seed " << seed << " makes";
}

TEST_F(DealsToolTest, StatsShowTheGroupsApartBoardByBoardUnderEveryPolicy) {
  // Under each way of playing, every medium board gets stuck more often than
  // every easy one, every hard board more often than every medium one, five
  // points apart at the least; and so with other games played (seed 1).
  // 2,000 play-throughs a board (a fifth of the full figures) tell a board's
  // share within about a point and a half, and the groups lie further apart.
  const std::regex line(
      R"(board +\d+ .* (easy|medium|hard) +\d+ tiles +50/50 proved  stuck of  2000 play-throughs: uniform +([0-9.]+)% )"
      R"(freeing-first +([0-9.]+)% top-layer-first +([0-9.]+)% careful +([0-9.]+)%)");
  for (const char* seed : {"0", "1"}) {
    ProgramRun check = RunCommand(ToolProgram() + " deals check '" + Committed().string() +
                                  "' --stats --plays 40 --seed " + seed);
    ASSERT_EQ(check.exitCode, 0) << check.output;
    // The committed deals are proved here, with the figures.
    EXPECT_NE(check.output.find("1500 of 1500 deals proved"), std::string::npos) << check.output;
    double lowest[PolicyCount][3], highest[PolicyCount][3];
    for (int p = 0; p < PolicyCount; ++p)
      for (int g = 0; g < 3; ++g) {
        lowest[p][g] = 100;
        highest[p][g] = 0;
      }
    int boards = 0;
    std::istringstream lines(check.output);
    for (std::string text; std::getline(lines, text);) {
      std::smatch m;
      if (!std::regex_search(text, m, line)) continue;
      int group = m[1] == "easy" ? 0 : m[1] == "medium" ? 1 : 2;
      for (int p = 0; p < PolicyCount; ++p) {
        double stuck = std::stod(m[2 + p]);
        lowest[p][group] = std::min(lowest[p][group], stuck);
        highest[p][group] = std::max(highest[p][group], stuck);
      }
      ++boards;
    }
    ASSERT_EQ(boards, BoardCount) << check.output;
    for (int p = 0; p < PolicyCount; ++p) {
      EXPECT_GE(lowest[p][1] - highest[p][0], 5.0) << PolicyNames[p] << ", seed " << seed << "\n" << check.output;
      EXPECT_GE(lowest[p][2] - highest[p][1], 5.0) << PolicyNames[p] << ", seed " << seed << "\n" << check.output;
    }
  }
}

TEST_F(DealsToolTest, WholeBodyCheckMatchesTheBoardChecksOnAnyThreadCount) {
  // Two boards of the committed file in an otherwise empty body: their deals
  // prove, every deal of the other boards is refused, and each board's
  // report is the one a board-by-board check gives.
  std::vector<char> committed = Bytes(Committed());
  ASSERT_GE(committed.size(), GameDataBodyBytes);
  std::vector<uint8_t> body(GameDataBodyBytes, 0);
  for (uint32_t b : {2u, 11u})
    std::memcpy(body.data() + b * BoardBlockBytes, committed.data() + b * BoardBlockBytes, BoardBlockBytes);
  for (unsigned threads : {1u, 4u}) {
    std::vector<BoardReport> reports = CheckGameDataBody(body.data(), 3, threads);
    ASSERT_EQ(reports.size(), BoardCount);
    for (uint32_t b = 0; b < BoardCount; ++b) {
      const BoardReport& r = reports[b];
      bool real = b == 2 || b == 11;
      EXPECT_EQ(r.board, b);
      EXPECT_TRUE(r.sumHolds) << b;
      EXPECT_EQ(r.proved, real ? DealsPerBoard : 0) << b;
      EXPECT_EQ(r.problems.size(), real ? 0 : DealsPerBoard) << b;
      if (!real) continue;
      BoardReport alone = CheckBoardBlock(b, body.data() + b * BoardBlockBytes, 3);
      EXPECT_EQ(r.positions, alone.positions) << b;
      EXPECT_EQ(r.difficulty.plays, DealsPerBoard * 3) << b;
      for (int policy = 0; policy < PolicyCount; ++policy)
        EXPECT_EQ(r.difficulty.stuck[policy], alone.difficulty.stuck[policy]) << b;
      EXPECT_EQ(r.difficulty.movesWithChoice, alone.difficulty.movesWithChoice) << b;
    }
  }
}

TEST_F(DealsToolTest, CheckFailsOnADamagedFile) {
  std::vector<char> bytes = Bytes(Committed());
  ASSERT_EQ(bytes.size(), GameDataBodyBytes + 32);
  // A tile changed in board 4's deal 0: the seal and the sum both fail.
  bytes[4 * BoardBlockBytes + 344] ^= 3;
  std::filesystem::path damaged = dir / "damaged.bin";
  std::ofstream(damaged, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ProgramRun check = RunCommand(ToolProgram() + " deals check '" + damaged.string() + "'");
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.output.find("seal: does not hold"), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("board sum"), std::string::npos);
  EXPECT_NE(check.output.find("1499 of 1500"), std::string::npos);
  // Without --stats no deal is played: a board's line ends after the proof.
  EXPECT_NE(check.output.find("board 29 The Pyramid          hard   212 tiles  50/50 proved\n"), std::string::npos)
      << check.output;
  EXPECT_EQ(check.output.find("stuck"), std::string::npos);
}

TEST_F(DealsToolTest, SolvePrintsOneRemovalOrder) {
  ProgramRun solve = RunCommand(ToolProgram() + " deals solve '" + Committed().string() + "' 0 7");
  ASSERT_EQ(solve.exitCode, 0) << solve.output;
  EXPECT_NE(solve.output.find("board 0 deal 7: 30 pairs"), std::string::npos) << solve.output;
  EXPECT_NE(solve.output.find("\n 30  face"), std::string::npos) << solve.output;
  // The places and faces are the game's: the grid and the layers from 1, so
  // place (x, y, layer) holds the deal's byte at (x - 1, y - 1, layer - 1),
  // and the order names each of the deal's 60 tiles once.
  std::vector<char> bytes = Bytes(Committed());
  const uint8_t* cells = reinterpret_cast<const uint8_t*>(bytes.data()) + 7 * DealBytes;
  std::regex line(R"(face +(\d+) +\((\d+), (\d+), (\d+)\) \((\d+), (\d+), (\d+)\))");
  std::vector<std::string> places;
  for (std::sregex_iterator it(solve.output.begin(), solve.output.end(), line), end; it != end; ++it) {
    for (int tile = 0; tile < 2; ++tile) {
      int x = std::stoi((*it)[2 + 3 * tile]), y = std::stoi((*it)[3 + 3 * tile]), layer = std::stoi((*it)[4 + 3 * tile]);
      ASSERT_TRUE(x >= 1 && x <= BoardColumns && y >= 1 && y <= BoardRows && layer >= 1 && layer <= BoardLayers)
          << (*it)[0];
      EXPECT_EQ(cells[DealCellIndex(StackIndex(x - 1, y - 1), layer - 1)], std::stoi((*it)[1])) << (*it)[0];
      places.push_back((*it)[2 + 3 * tile].str() + "," + (*it)[3 + 3 * tile].str() + "," + (*it)[4 + 3 * tile].str());
    }
  }
  std::sort(places.begin(), places.end());
  EXPECT_EQ(places.size(), 60u);
  EXPECT_EQ(std::unique(places.begin(), places.end()), places.end());
  for (const char* arguments : {"solve", "solve x 0 0", "generate", "shuffle", "check", "check --stats", "check a b", "check a --plays"}) {
    EXPECT_EQ(RunCommand(ToolProgram() + " deals " + arguments).exitCode, 2) << arguments;
  }
  EXPECT_EQ(RunCommand(ToolProgram() + " deals solve '" + Committed().string() + "' 30 0").exitCode, 2);
  EXPECT_EQ(RunCommand(ToolProgram() + " deals solve '" + Committed().string() + "' 0 50").exitCode, 2);
}

TEST_F(DealsToolTest, StuckPrintsAnOrderThatLeavesNoOpenPair) {
  ProgramRun stuck = RunCommand(ToolProgram() + " deals stuck '" + Committed().string() + "' 15 0");
  ASSERT_EQ(stuck.exitCode, 0) << stuck.output;
  EXPECT_NE(stuck.output.find("then no open pair"), std::string::npos) << stuck.output;
  EXPECT_NE(stuck.output.find("\n  1  face"), std::string::npos) << stuck.output;
  // Boards 0-4, where no face repeats, never trap a player.
  ProgramRun none = RunCommand(ToolProgram() + " deals stuck '" + Committed().string() + "' 0 7");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.output.find("no play-through got stuck"), std::string::npos) << none.output;
  EXPECT_EQ(RunCommand(ToolProgram() + " deals stuck '" + Committed().string() + "' 0").exitCode, 2);
}

}  // namespace
