// The play position: the tiles on the board, the pairs removed from it in
// order and the pairs Undo took back, with what the rules decide from them:
// the free tiles and the pairs open among them.
//
// A position is a plain value. ApplyMove and UndoMove turn it into the next
// one and are the only code that changes it; whatever asks "what if" (the
// dead-end check, a solver's order replayed) works on a copy. The grid and
// the history are the whole position: the tiles left, the free tiles and the
// open pairs follow from the grid, and PositionOf works them out.
#pragma once

#include <cstdint>
#include <type_traits>

#include "game/rules/free_tiles.h"

// A pair taken off the board: both places and the face they held.
struct RemovedPair {
  TilePlace first;
  TilePlace second;
  int16_t face = 0;
};

// A board holds at most 500 cells, so 250 pairs always fit.
constexpr uint16_t RemovedPairCapacity = 250;
static_assert(2 * RemovedPairCapacity >= BoardStacks * BoardLayers, "every pair of a board fits");

// The pairs of the game in the order they were removed. The first `removed`
// are off the board. Those from there up to `recorded` were put back by
// Undo, the last one put back first: the pairs a Redo takes again, in that
// order. Taking the next of them keeps the rest; taking any other pair
// forgets them all.
struct PairHistory {
  RemovedPair pairs[RemovedPairCapacity];
  uint16_t removed = 0;
  uint16_t recorded = 0;
};

// The free tiles in list order (ListFreeTiles), kept up to date move by
// move: a move changes at most the rows of its two tiles.
struct FreeTiles {
  TilePlace tiles[BoardStacks];
  uint16_t count = 0;
};

struct PlayPosition {
  TileGrid grid;  // the tiles on the board
  uint16_t tilesLeft = 0;
  PairHistory history;
  FreeTiles free;
};
static_assert(std::is_trivially_copyable_v<PlayPosition>, "a position is copied, written out and read back as bytes");

// A dealt board: the grid's tiles, nothing removed yet. (A grid with tiles
// outside the deal's columns, rows and layers 1 to 5 is no board; its free
// tiles are still only those of the deal's field.)
PlayPosition PositionOf(const TileGrid& grid);

enum class MoveOutcome : uint8_t {
  Done,
  NotFree,        // a place holds no free tile
  OneTile,        // both places are the same tile
  FacesDiffer,    // two free tiles, but of different faces
  NothingToUndo,  // fewer pairs removed than asked to put back
  HistoryFull,    // only a grid with more tiles than any board could get here
};

// Takes the pair off the board when both places hold free tiles of one face;
// any other outcome leaves the position as it was.
MoveOutcome ApplyMove(PlayPosition& position, const TilePlace& first, const TilePlace& second);
// Puts the last `pairs` removed pairs back, with their faces, the last
// removed first; with fewer removed it puts back none.
MoveOutcome UndoMove(PlayPosition& position, uint16_t pairs = 1);

// The face at a place; 0 for an empty cell or a place outside the grid.
int16_t FaceAt(const PlayPosition& position, const TilePlace& tile);
// Whether the place holds a free tile: one of the position's free tiles.
bool IsFreeTile(const PlayPosition& position, const TilePlace& tile);
// The pairs of free tiles with one face: the moves open now.
uint16_t OpenPairs(const PlayPosition& position);

// Help's search: the first free tile in list order that has a partner of its
// face, with its first partner in list order.
struct PairSearch {
  bool found = false;
  TilePlace first, second;
};
PairSearch FindMove(const PlayPosition& position);

// The tiles left, packed: only top tiles are taken and stacks have no gaps,
// so the stacks' heights say which tiles are still on the board. Two
// positions of one deal hold the same tiles exactly when their keys are
// equal; a key is three bits a stack, twenty stacks a word.
struct PositionKey {
  uint64_t words[BoardStacks / 20] = {};
  bool operator==(const PositionKey&) const = default;
};
PositionKey KeyOf(const PlayPosition& position);
