/*
 * Deals a game and keeps the record of it. A deal's abstract values are laid into the bordered
 * grid first and turned into picture faces last, through a map drawn afresh for each new game. The
 * untouched cells and that map stay in dealingState, so a game can be kept and later continued
 * without drawing anything again. The tile set has to be loaded before the map is drawn or
 * checked, because the set decides how many faces there are.
 */
#include "game/core/dealing.h"

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "game/core/game_state.h"
#include "game/rules/game_data.h"

DealingState dealingState;

void ResetDealing() { dealingState = DealingState(); }

namespace {

constexpr uint16_t ClassicFaces = 63;
constexpr uint16_t PokerFaces = 54;

bool GridHoldsRejectMark(const TileGrid& grid) {
  for (const auto& layer : grid.cells)
    for (const auto& row : layer)
      for (int16_t cell : row)
        if (cell == DealRejectMark) return true;
  return false;
}

bool FaceMapHolds(uint16_t face) {
  for (uint16_t entry : dealingState.faceMap)
    if (entry == face) return true;
  return false;
}

// 54 distinct faces drawn from 1 to faceCount.
void BuildFaceMap(uint16_t faceCount) {
  // Cleared as a whole first, or faces left from the last game would count as taken.
  for (uint16_t& entry : dealingState.faceMap) entry = FaceMapUnset;
  for (uint16_t& entry : dealingState.faceMap) {
    uint16_t face = 0;
    // Draws again on a duplicate, so faceCount must be at least the number of entries. With the 54
    // poker faces, the map becomes a permutation of the whole set.
    do {
      face = static_cast<uint16_t>(RandomInt(1, faceCount));
    } while (FaceMapHolds(face));
    entry = face;
  }
}

}  // namespace

uint16_t FaceCountOfSet(uint16_t set) {
  if (set == TileSetClassic) return ClassicFaces;
  if (set == TileSetPoker) return PokerFaces;
  return tileSetState.tileSetFaceCount;
}

void ChooseBoard(uint16_t board) { gameState.currentBoard = board; }

void ChooseBoardGroup(uint16_t group) { gameState.chooserPage = group; }

TileGrid DealGame() {
  SeedRandom(static_cast<int32_t>(TicksSinceStart()));
  // The loader falls back to another set when the special sheet holds too
  // few faces, so the count comes from the set it really loaded.
  const uint16_t set = LoadTileSet(false, tileSetState.tilesetChoice);
  dealingState.tileSetLoaded = static_cast<int16_t>(set);
  TileGrid grid;
  // A rejected deal has already entered the board's history, so the next pass picks a different
  // one.
  do {
    grid = NewDeal();
  } while (GridHoldsRejectMark(grid));

  BuildFaceMap(FaceCountOfSet(set));
  for (auto& layer : grid.cells)
    for (auto& row : layer)
      for (int16_t& cell : row)
        // A value the deals never hold (above 53) takes the unused entry 0
        // rather than reading past the map.
        if (cell > 0) cell = static_cast<int16_t>(dealingState.faceMap[cell < FacesForADeal ? cell : 0]);
  return grid;
}

TileGrid NewDeal() {
  TileGrid grid;
  PickDeal(grid);
  ClearKeyQueue();
  return grid;
}

void PickDeal(TileGrid& grid) {
  const uint16_t board = gameState.currentBoard;
  const uint8_t* history = gameState.dealHistory[board];
  auto recent = [history](int32_t deal) {
    for (int i = 0; i < DealHistoryLength; ++i)
      if (history[i] == deal) return true;
    return false;
  };
  int32_t deal = 0;
  // Twenty remembered deals out of fifty leave at least thirty to pick from, so this ends.
  do {
    deal = RandomInt(0, DealsPerBoard - 1);
  } while (recent(deal));

  // The history runs from oldest to newest, with its empty entries at the end. When full, entries
  // 1 to 19 move down to 0 to 18 and the new pick takes 19.
  int free = 0;
  while (free < DealHistoryLength && history[free] != DealHistoryEmpty) ++free;
  if (free == DealHistoryLength) {
    // The oldest pick drops out.
    for (int i = 1; i < DealHistoryLength; ++i) gameState.dealHistory[board][i - 1] = history[i];
    free = DealHistoryLength - 1;
  }
  gameState.dealHistory[board][free] = static_cast<uint8_t>(deal);
  dealingState.dealPlayed = static_cast<int16_t>(deal);

  const Deal& stored = dealStore.deals[board][deal];
  // Copied before DealGame maps the faces, so these remain abstract values.
  dealingState.dealtCells = stored;
  // Deal cell (0, 0, 0) lands at grid (1, 1, 1). The border is not written here, so the grid must
  // come in empty.
  for (int layer = 0; layer < BoardLayers; ++layer)
    for (int y = 0; y < BoardRows; ++y)
      for (int x = 0; x < BoardColumns; ++x)
        grid.cells[layer + 1][y + 1][x + 1] = stored.cells[layer][y][x];
}

static_assert(FacesForADeal == KeptFaceMapSize, "a kept game keeps the whole face map");

void KeepDeal(KeptGame& kept) {
  kept.board = gameState.currentBoard;
  kept.group = gameState.chooserPage;
  // The kept fields are unsigned, so -1 for no game is stored as 0.
  kept.deal = static_cast<uint16_t>(dealingState.dealPlayed < 0 ? 0 : dealingState.dealPlayed);
  kept.tileSet = static_cast<uint8_t>(dealingState.tileSetLoaded < 0 ? 0 : dealingState.tileSetLoaded);
  kept.cells = dealingState.dealtCells;
  for (uint16_t v = 0; v < FacesForADeal; ++v) kept.faceMap[v] = dealingState.faceMap[v];
}

bool ContinueDeal(const KeptGame& kept) {
  if (LoadTileSet(false, kept.tileSet) != kept.tileSet) return false;
  const uint16_t faces = FaceCountOfSet(kept.tileSet);
  // Only faces that a cell shows matter; an unused map entry may exceed the set's count. This runs
  // before the first assignment, so a refusal leaves the current deal whole.
  for (const auto& layer : kept.cells.cells)
    for (const auto& row : layer)
      for (uint8_t cell : row)
        if (cell && kept.faceMap[cell] > faces) return false;
  gameState.currentBoard = kept.board;
  gameState.chooserPage = kept.group;
  for (uint16_t v = 0; v < FacesForADeal; ++v) dealingState.faceMap[v] = kept.faceMap[v];
  dealingState.dealPlayed = static_cast<int16_t>(kept.deal);
  dealingState.dealtCells = kept.cells;
  dealingState.tileSetLoaded = static_cast<int16_t>(kept.tileSet);
  return true;
}

void ResetDealHistory() {
  for (uint16_t board = 0; board < BoardCount; ++board)
    for (int i = 0; i < DealHistoryLength; ++i) gameState.dealHistory[board][i] = DealHistoryEmpty;
}
