// Dealing on the real game data: the per-board history of recent deals, the
// rejection mark, the face map of each tile set and the starting values.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/core/dealing.h"
#include "game/core/play_controller.h"
#include "game/rules/game_data.h"
#include "tests/game/play_fixture.h"

namespace {

using Dealing = PlayTest;

std::set<int16_t> FacesInGrid() {
  std::set<int16_t> faces;
  for (const auto& layer : gameState.position.grid.cells)
    for (const auto& row : layer)
      for (int16_t cell : row)
        if (cell) faces.insert(cell);
  return faces;
}

}  // namespace

TEST_F(Dealing, TwentyGamesOnABoardNeverRepeatADealAndTheHistoryThenShifts) {
  gameState.currentBoard = 4;
  std::vector<uint8_t> picks;
  TileGrid grid;
  for (int game = 0; game < 20; ++game) {
    PickDeal(grid);
    picks.push_back(static_cast<uint8_t>(dealingState.dealPlayed));
  }
  EXPECT_EQ(std::set<uint8_t>(picks.begin(), picks.end()).size(), 20u);
  EXPECT_TRUE(std::equal(picks.begin(), picks.end(), gameState.dealHistory[4]));
  // Other boards keep their own, empty history.
  EXPECT_EQ(gameState.dealHistory[5][0], DealHistoryEmpty);

  for (int game = 0; game < 30; ++game) {
    PickDeal(grid);
    const uint8_t deal = static_cast<uint8_t>(dealingState.dealPlayed);
    // Never one of the last twenty picks.
    EXPECT_EQ(std::count(picks.end() - 20, picks.end(), deal), 0) << "game " << 21 + game;
    picks.push_back(deal);
    // The oldest pick dropped out and the new one is last.
    EXPECT_TRUE(std::equal(picks.end() - 20, picks.end(), gameState.dealHistory[4]));
  }
}

TEST_F(Dealing, DealsWithTheRejectionMarkAreNeverPlayed) {
  // Every deal of board 0 but one holds a 99, also in the stored deal's last
  // column, last row and top layer.
  const int marks[][3] = {{9, 0, 0}, {0, 9, 0}, {0, 0, 4}, {9, 9, 4}, {4, 5, 2}};
  for (int d = 0; d < DealsPerBoard - 1; ++d) {
    const int* m = marks[d % 5];
    dealStore.deals[0][d].cells[m[2]][m[1]][m[0]] = DealRejectMark;
  }
  gameState.currentBoard = 0;
  for (int game = 0; game < 3; ++game) {
    StartGame();
    EXPECT_EQ(dealingState.dealPlayed, DealsPerBoard - 1);
    EXPECT_EQ(FacesInGrid().count(DealRejectMark), 0u);
  }
}

TEST_F(Dealing, TheFaceMapDrawsDistinctFacesFromTheLoadedSet) {
  struct Case {
    uint16_t choice;
    int16_t set;
    uint16_t faceCount;
  } cases[] = {{TileSetPoker, TileSetPoker, 54}, {TileSetClassic, TileSetClassic, 63}, {TileSetSpecial, TileSetSpecial, 0}};
  for (const Case& c : cases) {
    tileSetState.tilesetChoice = c.choice;
    At(Now() + 977);  // another seed for each game
    StartGame();
    EXPECT_EQ(dealingState.tileSetLoaded, c.set);
    const uint16_t faceCount = c.faceCount ? c.faceCount : tileSetState.tileSetFaceCount;
    std::set<uint16_t> map(std::begin(dealingState.faceMap), std::end(dealingState.faceMap));
    EXPECT_EQ(map.size(), 54u) << c.choice;
    EXPECT_GE(*map.begin(), 1u);
    EXPECT_LE(*map.rbegin(), faceCount);
    // The grid holds only mapped faces (deal values 1 to 53).
    for (int16_t face : FacesInGrid())
      EXPECT_NE(std::find(dealingState.faceMap + 1, std::end(dealingState.faceMap), face), std::end(dealingState.faceMap));
  }
  // Poker Cards uses every one of its 54 faces; Classic leaves 9 of 63 out.
  tileSetState.tilesetChoice = TileSetPoker;
  StartGame();
  std::set<uint16_t> poker(std::begin(dealingState.faceMap), std::end(dealingState.faceMap));
  EXPECT_EQ(*poker.rbegin(), 54u);
}

TEST_F(Dealing, AGameStartsWithThreePointsATileAndAnEmptyBorder) {
  struct Case {
    uint16_t board;
    int16_t score;
    uint16_t tiles;
  } cases[] = {{0, 180, 60}, {29, 636, 212}};
  for (const Case& c : cases) {
    gameState.currentBoard = c.board;
    gameState.pendingPoints = 9;
    gameState.sel1Set = 1;
    StartGame();
    EXPECT_EQ(gameState.score, c.score);
    EXPECT_EQ(gameState.position.tilesLeft, c.tiles);
    EXPECT_EQ(gameState.pendingPoints, 0);
    EXPECT_EQ(gameState.sel1Set, 0);
    EXPECT_EQ(gameState.slowCounting, 1);
    EXPECT_EQ(playFlags.gameSetUp, 1);
    EXPECT_EQ(playFlags.barVisible, 1);
    size_t tiles = 0;
    for (int layer = 0; layer < GridLayers; ++layer)
      for (int y = 0; y < GridRows; ++y)
        for (int x = 0; x < GridColumns; ++x) {
          const bool border = layer == 0 || layer == GridLayers - 1 || y == 0 || y == GridRows - 1 || x == 0 ||
                              x == GridColumns - 1;
          if (border) {
            EXPECT_EQ(gameState.position.grid.cells[layer][y][x], 0) << x << "," << y << "," << layer;
          }
          tiles += gameState.position.grid.cells[layer][y][x] != 0;
        }
    EXPECT_EQ(tiles, c.tiles);
  }
}
