/*
 * Keeps a board in play in step with its move history: pairs go off the grid, come back, and the
 * list of free tiles is patched after each change. PositionOf builds the starting state from a
 * grid; after that ApplyMove and UndoMove edit the cells first and then call Relist, which reads
 * the grid, so that order matters. The queries change nothing: OpenPairs and FindMove walk the
 * free list, while IsFreeTile and KeyOf ask the grid itself.
 */
#include "game/rules/play_position.h"

#include <cstring>

namespace {

// Does no range check of its own: callers pass places that IsFreeTile has accepted or that the
// history recorded after such a check.
int16_t& Cell(TileGrid& grid, const TilePlace& t) { return grid.cells[t.layer][t.y][t.x]; }

bool InsideGrid(const TilePlace& t) { return t.x < GridColumns && t.y < GridRows && t.layer < GridLayers; }

// Lists the free tiles of row y from column fromX to toX anew, in their
// place in the list: a tile removed or put back changes at most its own
// stack and the two beside it.
void Relist(PlayPosition& position, int y, int fromX = 1, int toX = BoardColumns) {
  if (fromX < 1) fromX = 1;
  if (toX > BoardColumns) toX = BoardColumns;
  FreeTiles& free = position.free;
  uint16_t begin = 0;
  // The search relies on the list being sorted by row and then by column, so the tiles of the
  // window lie side by side from begin up to end.
  while (begin < free.count && (free.tiles[begin].y < y || (free.tiles[begin].y == y && free.tiles[begin].x < fromX)))
    ++begin;
  uint16_t end = begin;
  while (end < free.count && free.tiles[end].y == y && free.tiles[end].x <= toX) ++end;

  TilePlace row[BoardColumns];
  const uint16_t n = static_cast<uint16_t>(ListFreeTilesOfRow(position.grid, y, row, fromX, toX));
  // With as many free tiles as before, the tail stays where it is, and only the window's own
  // entries are overwritten.
  if (n == end - begin) {
    std::memcpy(free.tiles + begin, row, n * sizeof(TilePlace));
    return;
  }
  // The tail moves before the new tiles go in, or a longer window would overwrite it. With 40
  // tiles, begin 12, end 14 and n 3, the 26 tiles from slot 14 move to slot 15 and the count
  // becomes 41.
  std::memmove(free.tiles + begin + n, free.tiles + end, (free.count - end) * sizeof(TilePlace));
  std::memcpy(free.tiles + begin, row, n * sizeof(TilePlace));
  free.count = static_cast<uint16_t>(free.count - (end - begin) + n);
}

bool SamePair(const RemovedPair& pair, const TilePlace& a, const TilePlace& b) {
  return (SameTile(pair.first, a) && SameTile(pair.second, b)) || (SameTile(pair.first, b) && SameTile(pair.second, a));
}

}  // namespace

PlayPosition PositionOf(const TileGrid& grid) {
  // tilesLeft and the history start at zero through their initialisers, so the count below runs on
  // a fresh value.
  PlayPosition position;
  position.grid = grid;
  for (const auto& layer : grid.cells)
    for (const auto& row : layer)
      for (int16_t cell : row)
        if (cell != 0) ++position.tilesLeft;
  position.free.count = static_cast<uint16_t>(ListFreeTiles(grid, position.free.tiles));
  return position;
}

MoveOutcome ApplyMove(PlayPosition& position, const TilePlace& first, const TilePlace& second) {
  // This test also guards the unchecked writes through Cell further down. All the tests come
  // before the first change, which is what leaves a refused move without effect.
  if (!IsFreeTile(position, first) || !IsFreeTile(position, second)) return MoveOutcome::NotFree;
  if (SameTile(first, second)) return MoveOutcome::OneTile;
  const int16_t face = FaceAt(position, first);
  if (FaceAt(position, second) != face) return MoveOutcome::FacesDiffer;
  PairHistory& history = position.history;
  if (history.removed >= RemovedPairCapacity) return MoveOutcome::HistoryFull;

  // The next pair Undo put back is taken again: the ones after it stay.
  const bool redo = history.removed < history.recorded && SamePair(history.pairs[history.removed], first, second);
  // A redone pair is stored again with the same tiles, perhaps in swapped order, which Undo does
  // not mind since both get one face. For any other pair, the next line cuts off what Undo had
  // kept.
  history.pairs[history.removed++] = {first, second, face};
  if (!redo) history.recorded = history.removed;
  Cell(position.grid, first) = 0;
  Cell(position.grid, second) = 0;
  position.tilesLeft = static_cast<uint16_t>(position.tilesLeft - 2);
  // Both cells are already empty here, so two tiles of one row are handled too: at columns 5 and 9
  // the windows are 4 to 6 and 8 to 10.
  Relist(position, first.y, first.x - 1, first.x + 1);
  Relist(position, second.y, second.x - 1, second.x + 1);
  return MoveOutcome::Done;
}

MoveOutcome UndoMove(PlayPosition& position, uint16_t pairs) {
  PairHistory& history = position.history;
  // Tested before the loop, so an undo is done in full or not at all; zero pairs gives Done and
  // changes nothing.
  if (pairs > history.removed) return MoveOutcome::NothingToUndo;
  bool rowChanged[GridRows] = {};
  for (uint16_t i = 0; i < pairs; ++i) {
    // removed drops while recorded stays, which is what keeps the pair for a redo. With 5 removed,
    // undoing 2 puts back pairs[4] and then pairs[3], and ApplyMove next compares against
    // pairs[3].
    const RemovedPair& pair = history.pairs[--history.removed];
    Cell(position.grid, pair.first) = pair.face;
    Cell(position.grid, pair.second) = pair.face;
    position.tilesLeft = static_cast<uint16_t>(position.tilesLeft + 2);
    rowChanged[pair.first.y] = rowChanged[pair.second.y] = true;
  }
  // Waits until all tiles are back, so a row touched by several pairs is listed once, from its
  // final state.
  for (int y = 1; y <= BoardRows; ++y)
    if (rowChanged[y]) Relist(position, y);
  return MoveOutcome::Done;
}

int16_t FaceAt(const PlayPosition& position, const TilePlace& tile) {
  return InsideGrid(tile) ? position.grid.cells[tile.layer][tile.y][tile.x] : 0;
}

bool IsFreeTile(const PlayPosition& position, const TilePlace& tile) {
  // The rule itself, as the list was made with it: a top tile of the deal's
  // field with a side open.
  if (tile.x < 1 || tile.x > BoardColumns || tile.y < 1 || tile.y > BoardRows || tile.layer < 1) return false;
  const TileGridView view{position.grid};
  return FreeTopLayer(view, GridPosition{tile.x, tile.y}) == tile.layer;
}

uint16_t OpenPairs(const PlayPosition& position) {
  // Faces are below 256; k free tiles of one face make k (k - 1) / 2 pairs.
  uint8_t ofFace[256] = {};
  uint16_t pairs = 0;
  for (uint16_t k = 0; k < position.free.count; ++k) {
    const int16_t face = FaceAt(position, position.free.tiles[k]);
    if (face <= 0 || face > 255) continue;
    // Each tile adds the number of earlier tiles with its face: four of one face add 0, 1, 2 and
    // 3, which makes 6 pairs.
    pairs = static_cast<uint16_t>(pairs + ofFace[face]++);
  }
  return pairs;
}

PairSearch FindMove(const PlayPosition& position) {
  PairSearch search;
  const FreeTiles& free = position.free;
  for (uint16_t i = 0; i < free.count; ++i)
    for (uint16_t j = 0; j < free.count; ++j) {
      // A partner found here lies after i: had an earlier tile the same face, the search would
      // have ended at that tile with i as its partner.
      if (j == i || FaceAt(position, free.tiles[i]) != FaceAt(position, free.tiles[j])) continue;
      search.found = true;
      search.first = free.tiles[i];
      search.second = free.tiles[j];
      return search;
    }
  return search;
}

PositionKey KeyOf(const PlayPosition& position) {
  constexpr int StacksPerWord = 20;
  static_assert(GridLayers - 1 < 8, "a stack's height fits in three bits");
  const TileGridView view{position.grid};
  PositionKey key;
  for (int s = 0; s < BoardStacks; ++s) {
    const uint64_t height = static_cast<uint64_t>(view.TopLayer(GridPosition{StackColumn(s) + 1, StackRow(s) + 1}));
    // Twenty stacks use 60 of a word's 64 bits. Stack 23 with height 4 goes into word 1, shifted
    // by 9 bits; the height is widened to 64 bits first so that high shifts lose nothing.
    key.words[s / StacksPerWord] |= height << (3 * (s % StacksPerWord));
  }
  return key;
}
