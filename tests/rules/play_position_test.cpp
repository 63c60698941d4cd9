// The play position as the rules change it: the free tiles of small boards,
// moves taken and refused by the free-tile rule, pairs put back and taken
// again, Help's search and the key of the tiles left.
#include "game/rules/play_position.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "game/rules/deal_play.h"
#include "game/rules/deal_solver.h"
#include "game/rules/game_data.h"

namespace {

// A tile of a test board: grid column, row and layer, and its face.
struct Tile {
  uint16_t x, y, layer;
  int16_t face;
};

PlayPosition Laid(const std::vector<Tile>& tiles) {
  TileGrid grid;
  for (const Tile& t : tiles) grid.cells[t.layer][t.y][t.x] = t.face;
  return PositionOf(grid);
}

std::vector<std::vector<int>> FreeOf(const PlayPosition& position) {
  std::vector<std::vector<int>> tiles;
  for (uint16_t k = 0; k < position.free.count; ++k)
    tiles.push_back({position.free.tiles[k].x, position.free.tiles[k].y, position.free.tiles[k].layer});
  return tiles;
}

std::vector<int> PlaceOf(const TilePlace& t) { return {t.x, t.y, t.layer}; }

static_assert(std::has_unique_object_representations_v<PlayPosition>, "positions compare byte for byte");
bool Same(const PlayPosition& a, const PlayPosition& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Three pairs on row 3 and one on row 6: 7 at (2, 3) and (9, 3); 8 at
// (3, 3), boxed in between (2, 3) and (4, 3), and on top of the stack at
// (6, 3); 9 at (4, 3) and under that stack's top; 5 at (2, 6) and (8, 6).
const std::vector<Tile> Board = {{2, 3, 1, 7}, {3, 3, 1, 8}, {4, 3, 1, 9}, {6, 3, 1, 9},
                                 {6, 3, 2, 8}, {9, 3, 1, 7}, {2, 6, 1, 5}, {8, 6, 1, 5}};

}  // namespace

TEST(PlayPosition, OnlyTopTilesWithASideOpenAreFreeRowByRow) {
  struct Case {
    const char* what;
    std::vector<Tile> tiles;
    std::vector<std::vector<int>> free;
  } cases[] = {
      {"a lone tile", {{5, 5, 1, 1}}, {{5, 5, 1}}},
      {"tiles on both sides block, whatever lies in the rows around",
       {{4, 5, 1, 1}, {5, 5, 1, 1}, {6, 5, 1, 1}, {5, 4, 1, 1}, {5, 4, 2, 1}, {5, 6, 1, 1}, {5, 6, 2, 1}},
       {{5, 4, 2}, {4, 5, 1}, {6, 5, 1}, {5, 6, 2}}},
      {"a top of three beside a stack of two is free though the stack on its other side is taller",
       {{4, 5, 1, 1}, {4, 5, 2, 1}, {5, 5, 1, 1}, {5, 5, 2, 1}, {5, 5, 3, 1},
        {6, 5, 1, 1}, {6, 5, 2, 1}, {6, 5, 3, 1}, {6, 5, 4, 1}},
       {{4, 5, 2}, {5, 5, 3}, {6, 5, 4}}},
      {"the lower tiles of a lone stack are never free", {{3, 3, 1, 1}, {3, 3, 2, 2}, {3, 3, 3, 3}}, {{3, 3, 3}}},
      {"a full row: the edge columns count as open",
       {{1, 2, 1, 1}, {2, 2, 1, 1}, {3, 2, 1, 1}, {4, 2, 1, 1}, {5, 2, 1, 1},
        {6, 2, 1, 1}, {7, 2, 1, 1}, {8, 2, 1, 1}, {9, 2, 1, 1}, {10, 2, 1, 1}},
       {{1, 2, 1}, {10, 2, 1}}},
  };
  for (const Case& c : cases) {
    const PlayPosition position = Laid(c.tiles);
    EXPECT_EQ(FreeOf(position), c.free) << c.what;
    EXPECT_EQ(position.tilesLeft, c.tiles.size()) << c.what;
  }
}

TEST(PlayPosition, AMoveTakesTwoFreeTilesOfOneFaceAndNothingElse) {
  struct Case {
    const char* what;
    TilePlace first, second;
    MoveOutcome outcome;
  } cases[] = {
      {"the two ends of the row", {2, 3, 1}, {9, 3, 1}, MoveOutcome::Done},
      {"either way round", {9, 3, 1}, {2, 3, 1}, MoveOutcome::Done},
      {"a tile with tiles on both sides", {3, 3, 1}, {6, 3, 2}, MoveOutcome::NotFree},
      {"a tile under another", {6, 3, 1}, {4, 3, 1}, MoveOutcome::NotFree},
      {"an empty cell", {5, 3, 1}, {2, 3, 1}, MoveOutcome::NotFree},
      {"a place outside the grid", {2, 3, 1}, {2, 3, 40}, MoveOutcome::NotFree},
      {"one tile twice", {2, 3, 1}, {2, 3, 1}, MoveOutcome::OneTile},
      {"two free tiles of different faces", {2, 3, 1}, {4, 3, 1}, MoveOutcome::FacesDiffer},
  };
  for (const Case& c : cases) {
    const PlayPosition before = Laid(Board);
    PlayPosition position = before;
    EXPECT_EQ(ApplyMove(position, c.first, c.second), c.outcome) << c.what;
    if (c.outcome != MoveOutcome::Done) {
      EXPECT_TRUE(Same(position, before)) << c.what << ": a refused move changes nothing";
      continue;
    }
    EXPECT_EQ(FaceAt(position, c.first), 0) << c.what;
    EXPECT_EQ(FaceAt(position, c.second), 0) << c.what;
    EXPECT_EQ(position.tilesLeft, 6) << c.what;
    ASSERT_EQ(position.history.removed, 1) << c.what;
    EXPECT_EQ(PlaceOf(position.history.pairs[0].first), PlaceOf(c.first)) << c.what;
    EXPECT_EQ(PlaceOf(position.history.pairs[0].second), PlaceOf(c.second)) << c.what;
    EXPECT_EQ(position.history.pairs[0].face, FaceAt(before, c.first)) << c.what;
  }
}

TEST(PlayPosition, TheFreeTilesAndOpenPairsFollowEveryMove) {
  using Places = std::vector<std::vector<int>>;
  PlayPosition position = Laid(Board);
  EXPECT_EQ(FreeOf(position), (Places{{2, 3, 1}, {4, 3, 1}, {6, 3, 2}, {9, 3, 1}, {2, 6, 1}, {8, 6, 1}}));
  EXPECT_EQ(OpenPairs(position), 2);  // the 7s and the 5s
  ASSERT_EQ(ApplyMove(position, {2, 3, 1}, {9, 3, 1}), MoveOutcome::Done);
  EXPECT_EQ(FreeOf(position), (Places{{3, 3, 1}, {4, 3, 1}, {6, 3, 2}, {2, 6, 1}, {8, 6, 1}}));
  EXPECT_EQ(OpenPairs(position), 2);  // the 8s now, and the 5s
  ASSERT_EQ(ApplyMove(position, {3, 3, 1}, {6, 3, 2}), MoveOutcome::Done);
  EXPECT_EQ(FreeOf(position), (Places{{4, 3, 1}, {6, 3, 1}, {2, 6, 1}, {8, 6, 1}}));
  EXPECT_EQ(OpenPairs(position), 2);
  ASSERT_EQ(ApplyMove(position, {2, 6, 1}, {8, 6, 1}), MoveOutcome::Done);
  EXPECT_EQ(OpenPairs(position), 1);
}

TEST(PlayPosition, UndoPutsThePairsBackWithTheirFacesLastFirst) {
  const PlayPosition start = Laid(Board);
  PlayPosition position = start;
  ASSERT_EQ(ApplyMove(position, {2, 3, 1}, {9, 3, 1}), MoveOutcome::Done);
  ASSERT_EQ(ApplyMove(position, {6, 3, 2}, {3, 3, 1}), MoveOutcome::Done);
  PlayPosition afterTwo = position;
  ASSERT_EQ(ApplyMove(position, {6, 3, 1}, {4, 3, 1}), MoveOutcome::Done);
  EXPECT_EQ(position.tilesLeft, 2);

  EXPECT_EQ(UndoMove(position), MoveOutcome::Done);
  EXPECT_EQ(position.grid.cells[1][3][6], 9);
  EXPECT_EQ(position.grid.cells[1][3][4], 9);
  // As before the pair, but for the pair put back, which is remembered.
  afterTwo.history.pairs[2] = position.history.pairs[2];
  afterTwo.history.recorded = 3;
  EXPECT_TRUE(Same(position, afterTwo));
  // Two at once reach the deal's start: its tiles, faces and free tiles.
  EXPECT_EQ(UndoMove(position, 3), MoveOutcome::NothingToUndo);
  EXPECT_EQ(position.history.removed, 2);
  EXPECT_EQ(UndoMove(position, 2), MoveOutcome::Done);
  EXPECT_EQ(std::memcmp(&position.grid, &start.grid, sizeof start.grid), 0);
  EXPECT_EQ(position.tilesLeft, start.tilesLeft);
  EXPECT_EQ(FreeOf(position), FreeOf(start));
  EXPECT_EQ(OpenPairs(position), OpenPairs(start));
  EXPECT_EQ(UndoMove(position), MoveOutcome::NothingToUndo);

  // The pairs put back stay in the order they were removed, with their faces.
  ASSERT_EQ(position.history.recorded, 3);
  const RemovedPair* pairs = position.history.pairs;
  EXPECT_EQ(PlaceOf(pairs[0].first), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(PlaceOf(pairs[1].first), (std::vector<int>{6, 3, 2}));
  EXPECT_EQ(PlaceOf(pairs[2].first), (std::vector<int>{6, 3, 1}));
  EXPECT_EQ(std::vector<int>({pairs[0].face, pairs[1].face, pairs[2].face}), std::vector<int>({7, 8, 9}));
}

TEST(PlayPosition, TheNextPairPutBackCanBeTakenAgainAndAnyOtherMoveForgetsThem) {
  PlayPosition start = Laid(Board);
  ASSERT_EQ(ApplyMove(start, {2, 3, 1}, {9, 3, 1}), MoveOutcome::Done);
  ASSERT_EQ(ApplyMove(start, {3, 3, 1}, {6, 3, 2}), MoveOutcome::Done);
  ASSERT_EQ(UndoMove(start, 2), MoveOutcome::Done);
  ASSERT_EQ(start.history.recorded, 2);

  struct Case {
    const char* what;
    TilePlace first, second;
    uint16_t recorded;  // after the move
  } cases[] = {
      {"the next pair put back", {2, 3, 1}, {9, 3, 1}, 2},
      {"the same, the other way round", {9, 3, 1}, {2, 3, 1}, 2},
      {"a pair never removed", {2, 6, 1}, {8, 6, 1}, 1},
  };
  for (const Case& c : cases) {
    PlayPosition position = start;
    ASSERT_EQ(ApplyMove(position, c.first, c.second), MoveOutcome::Done) << c.what;
    EXPECT_EQ(position.history.removed, 1) << c.what;
    EXPECT_EQ(position.history.recorded, c.recorded) << c.what;
  }
  // After taking the next one again, the one after it is next.
  PlayPosition position = start;
  ASSERT_EQ(ApplyMove(position, {2, 3, 1}, {9, 3, 1}), MoveOutcome::Done);
  ASSERT_EQ(ApplyMove(position, {6, 3, 2}, {3, 3, 1}), MoveOutcome::Done);
  EXPECT_EQ(position.history.recorded, 2);
  // A refused move forgets nothing.
  position = start;
  EXPECT_EQ(ApplyMove(position, {2, 3, 1}, {4, 3, 1}), MoveOutcome::FacesDiffer);
  EXPECT_EQ(position.history.recorded, 2);
}

TEST(PlayPosition, HelpFindsTheFirstFreeTileWithAPartnerAndItsFirstPartner) {
  struct Case {
    const char* what;
    std::vector<Tile> tiles;
    TilePlace first, second;
  } cases[] = {
      {"A, B, C with only B and C alike", {{2, 2, 1, 7}, {4, 2, 1, 8}, {6, 2, 1, 8}}, {4, 2, 1}, {6, 2, 1}},
      {"A, B, C, D with A and D, B and C alike",
       {{2, 2, 1, 7}, {4, 2, 1, 8}, {6, 2, 1, 8}, {8, 2, 1, 7}},
       {2, 2, 1},
       {8, 2, 1}},
      {"a partner in a later row counts", {{2, 2, 1, 8}, {4, 2, 1, 7}, {6, 2, 1, 7}, {2, 4, 1, 8}}, {2, 2, 1}, {2, 4, 1}},
  };
  for (const Case& c : cases) {
    const PairSearch search = FindMove(Laid(c.tiles));
    ASSERT_TRUE(search.found) << c.what;
    EXPECT_EQ(PlaceOf(search.first), PlaceOf(c.first)) << c.what;
    EXPECT_EQ(PlaceOf(search.second), PlaceOf(c.second)) << c.what;
  }
  // A pair of one face, but one of its tiles is buried.
  const PlayPosition stuck = Laid({{3, 3, 1, 5}, {3, 3, 2, 6}, {6, 3, 1, 5}, {8, 3, 1, 9}});
  EXPECT_FALSE(FindMove(stuck).found);
  EXPECT_EQ(OpenPairs(stuck), 0);
}

TEST(PlayPosition, TheKeyTellsWhichTilesAreLeft) {
  PlayPosition one = Laid(Board), other = one;
  EXPECT_EQ(KeyOf(one), KeyOf(other));
  // The same pairs in another order reach the same tiles.
  ASSERT_EQ(ApplyMove(one, {2, 3, 1}, {9, 3, 1}), MoveOutcome::Done);
  EXPECT_FALSE(KeyOf(one) == KeyOf(other));
  ASSERT_EQ(ApplyMove(one, {2, 6, 1}, {8, 6, 1}), MoveOutcome::Done);
  ASSERT_EQ(ApplyMove(other, {8, 6, 1}, {2, 6, 1}), MoveOutcome::Done);
  EXPECT_FALSE(KeyOf(one) == KeyOf(other));
  ASSERT_EQ(ApplyMove(other, {9, 3, 1}, {2, 3, 1}), MoveOutcome::Done);
  EXPECT_EQ(KeyOf(one), KeyOf(other));
  // Stacks of another height at the same place differ.
  EXPECT_FALSE(KeyOf(Laid({{5, 5, 1, 1}})) == KeyOf(Laid({{5, 5, 1, 1}, {5, 5, 2, 1}})));
}

// The free tiles a move keeps up to date, on the shipped deals: random
// play-throughs to their end, then back to the deal in steps of one to three
// pairs, each position's list against the grid's whole listing.
TEST(PlayPosition, TheFreeTilesKeptMoveByMoveAreTheWholeGridsFreeTiles) {
  std::ifstream in(VEMRA_SOURCE_DIR "/data/data.bin", std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GE(data.size(), GameDataBodyBytes);
  auto listedAfresh = [](const PlayPosition& position) {
    TilePlace tiles[BoardStacks];
    const int n = ListFreeTiles(position.grid, tiles);
    std::vector<std::vector<int>> all;
    for (int k = 0; k < n; ++k) all.push_back(PlaceOf(tiles[k]));
    return all;
  };
  DealRandom random{7};
  for (int board : {0, 13, 29})
    for (int deal = 0; deal < 4; ++deal) {
      const auto* cells = reinterpret_cast<const uint8_t*>(data.data()) + board * BoardBlockBytes + deal * DealBytes;
      std::vector<DealPair> order;
      RandomPlayThrough(cells, random, &order);
      const PlayPosition start = PositionOf(DealGrid(cells));
      PlayPosition position = start;
      for (const DealPair& pair : order) {
        ASSERT_EQ(ApplyMove(position, GridPlaceOf(pair.first), GridPlaceOf(pair.second)), MoveOutcome::Done);
        ASSERT_EQ(FreeOf(position), listedAfresh(position)) << board << " " << deal << " " << position.history.removed;
      }
      while (position.history.removed > 0) {
        const uint16_t back = static_cast<uint16_t>(1 + position.history.removed % 3);
        ASSERT_EQ(UndoMove(position, back < position.history.removed ? back : position.history.removed),
                  MoveOutcome::Done);
        ASSERT_EQ(FreeOf(position), listedAfresh(position)) << board << " " << deal << " " << position.history.removed;
      }
      EXPECT_EQ(std::memcmp(&position.grid, &start.grid, sizeof start.grid), 0);
    }
}
