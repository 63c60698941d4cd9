// The dead-end warning on small boards laid into the grid, and on every
// shipped deal along its proved order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/core/dead_end.h"
#include "game/rules/deal_solver.h"
#include "game/rules/game_data.h"
#include "tests/e2e/program_run.h"
#include "tests/game/play_fixture.h"

namespace {

constexpr int16_t A = 7, C = 8, P = 9;

class DeadEnd : public PlayTest {
 protected:
  // Four lone stacks in a row: C under A, A, A, and A under C, with a pair of
  // P apart. Taking the two lone A's together buries the last A under the C
  // that needs the first stack's C: a dead end. Any A with the first
  // stack's keeps the board clearable.
  void LayTrap() {
    At(Now() + 1000);
    Lay({{2, 2, 1, C}, {2, 2, 2, A}, {4, 2, 1, A}, {6, 2, 1, A}, {8, 2, 1, A}, {8, 2, 2, C}, {2, 6, 1, P}, {4, 6, 1, P}});
  }
  void Take(uint16_t x1, uint16_t y1, uint16_t l1, uint16_t x2, uint16_t y2, uint16_t l2) {
    TapTile(x1, y1, l1);
    Frames(2);
    TapTile(x2, y2, l2);
    Frames(2);
  }
  void TapUndo() {
    Tap(152, 310);
    Frames(2);
  }
  // The last frame's dead-end line, or "" when it showed none.
  static std::string Warning() {
    for (uint32_t i = 0; i < frameTexts.count; ++i)
      if (std::string(frameTexts.texts[i].text).rfind("Dead End", 0) == 0) return frameTexts.texts[i].text;
    return "";
  }
};

}  // namespace

TEST_F(DeadEnd, AWrongPairIsWarnedWithTheWayBackAndUndoingItEndsTheWarning) {
  LayTrap();
  Frames(2);
  EXPECT_EQ(deadEndState.deadEnd, -1);
  EXPECT_EQ(Warning(), "");
  EXPECT_EQ(deadEndState.searches, 1u);  // the start, once

  Take(4, 2, 1, 6, 2, 1);
  // The frame that draws the board without the pair runs no search; then
  // the search, then the way back.
  Frames(3);
  ASSERT_EQ(deadEndState.deadEnd, 1);
  EXPECT_TRUE(deadEndState.settled);
  EXPECT_EQ(Warning(), "Dead End - Undo 1");
  // A pair is still open: no "No Moves" line.
  EXPECT_EQ(Shown("No Moves Left - Undo, Or Help To End"), nullptr);

  // Deeper in: the way back grows, known without a search.
  Take(2, 6, 1, 4, 6, 1);
  Frames(2);
  EXPECT_EQ(deadEndState.deadEnd, 2);
  EXPECT_EQ(Warning(), "Dead End - Undo 2");
  ASSERT_NE(Shown("No Moves Left - Undo, Or Help To End"), nullptr);
  const uint32_t searches = deadEndState.searches;

  TapUndo();
  Frames(1);
  EXPECT_EQ(deadEndState.deadEnd, 1);
  TapUndo();
  Frames(1);
  EXPECT_EQ(deadEndState.deadEnd, -1);
  EXPECT_EQ(Warning(), "");
  // Undoing asks nothing new: the positions were known.
  EXPECT_EQ(deadEndState.searches, searches);

  // The right pair keeps the board clearable, and the game can be won.
  Take(2, 2, 2, 4, 2, 1);
  Frames(2);
  EXPECT_EQ(deadEndState.deadEnd, -1);
  Take(2, 2, 1, 8, 2, 2);
  Take(6, 2, 1, 8, 2, 1);
  Frames(1);
  EXPECT_EQ(deadEndState.deadEnd, -1);
  Take(2, 6, 1, 4, 6, 1);
  Frames(1);
  EXPECT_EQ(frontEnd.screenState, ScreenState::BoardCompleted);
}

TEST_F(DeadEnd, WithNoClearablePositionBehindTheWarningHasNoNumberAndEndsWithTheGame) {
  At(1000);
  // Two tiles of one face in one stack can never both go.
  Lay({{2, 2, 1, A}, {2, 2, 2, A}, {2, 6, 1, P}, {4, 6, 1, P}, {6, 6, 1, C}, {8, 6, 1, C}});
  Frames(3);  // the board's first drawing, then the search and its answer
  EXPECT_EQ(deadEndState.deadEnd, 0);
  EXPECT_FALSE(deadEndState.settled);
  EXPECT_EQ(Warning(), "Dead End");
  Take(2, 6, 1, 4, 6, 1);
  Frames(2);
  EXPECT_EQ(deadEndState.deadEnd, 1);  // back to the start, which is no better
  EXPECT_EQ(Warning(), "Dead End");

  for (int tap = 0; tap < 2; ++tap) {  // Quit, which asks again
    Tap(110, 310);
    Frames(2);
  }
  ASSERT_EQ(frontEnd.screenState, ScreenState::GameAborted);
  char report[StateReportCapacity];
  ASSERT_GT(DescribeGameState(report, sizeof report), 0u);
  EXPECT_NE(std::string(report).find("\"deadEnd\":null"), std::string::npos);
}

TEST_F(DeadEnd, AFrameRunsAtMostOneSearch) {
  LayTrap();
  for (int frame = 0; frame < 12; ++frame) {
    const uint32_t before = deadEndState.searches;
    if (frame == 2) TapTile(4, 2, 1);
    if (frame == 4) TapTile(6, 2, 1);
    Frames(1);
    EXPECT_LE(deadEndState.searches - before, 1u) << frame;
  }
  EXPECT_EQ(deadEndState.deadEnd, 1);
}

TEST_F(DeadEnd, AFullHardBoardTooLargeForOneSearchIsProvedByWalkingForward) {
  const std::string data = ReadFileText(std::filesystem::path(VEMRA_SOURCE_DIR) / "data" / "data.bin");
  ASSERT_GE(data.size(), GameDataBodyBytes);
  const auto* cells = reinterpret_cast<const uint8_t*>(data.data()) + 29 * BoardBlockBytes;
  Lay({});
  gameState.position = PositionOf(DealGrid(cells));
  gameState.score = static_cast<int16_t>(3 * gameState.position.tilesLeft);
  RebuildTouchRegions();
  Frames(1);
  EXPECT_EQ(deadEndState.verdict[0], VerdictNotAsked);  // the frame that draws the board runs no search
  Frames(1);
  ASSERT_EQ(deadEndState.verdict[0], VerdictUnknown);  // 212 tiles: one search of ten positions cannot tell
  for (int frame = 0; frame < DeadEndWalkLength && deadEndState.verdict[0] != VerdictClearable; ++frame) Frames(1);
  EXPECT_EQ(deadEndState.verdict[0], VerdictClearable);
  ASSERT_EQ(deadEndState.planFor, 0);
  // The walk and the order found after it clear the board as dealt.
  EXPECT_TRUE(CheckRemovalOrder(cells, deadEndState.plan));
  EXPECT_EQ(deadEndState.deadEnd, -1);
}

// Every shipped deal is proved clearable; every position along its proved
// order is clearable too, and the check must never call one a dead end.
TEST(DeadEndCheck, NeverClaimsADeadEndOnAPositionOfAProvedOrder) {
  const std::string data = ReadFileText(std::filesystem::path(VEMRA_SOURCE_DIR) / "data" / "data.bin");
  ASSERT_GE(data.size(), GameDataBodyBytes);
  uint64_t positions = 0, proved = 0;
  for (uint32_t board = 0; board < BoardCount; ++board)
    for (uint32_t deal = 0; deal < DealsPerBoard; ++deal) {
      const auto* cells = reinterpret_cast<const uint8_t*>(data.data()) + board * BoardBlockBytes + deal * DealBytes;
      const SolveResult solved = SolveDeal(cells);
      ASSERT_EQ(solved.outcome, SolveSolved) << board << " " << deal;
      // The deal laid as the game lays it, with faces as they are dealt.
      TileGrid grid;
      for (int layer = 0; layer < BoardLayers; ++layer)
        for (int s = 0; s < BoardStacks; ++s)
          grid.cells[layer + 1][StackRow(s) + 1][StackColumn(s) + 1] = cells[DealCellIndex(s, layer)];
      for (size_t i = 0; i < solved.order.size(); ++i) {
        const uint8_t verdict = ProveClearable(grid, DeadEndSearchBound);
        ASSERT_NE(verdict, VerdictDeadEnd) << "board " << board << " deal " << deal << " after " << i << " pairs";
        ++positions;
        proved += verdict == VerdictClearable;
        for (const DealTile& t : {solved.order[i].first, solved.order[i].second})
          grid.cells[t.layer + 1][t.y + 1][t.x + 1] = 0;
      }
    }
  // Most of them the bounded search proves outright.
  EXPECT_GT(proved * 2, positions);
}
