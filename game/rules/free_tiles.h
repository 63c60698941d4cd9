// The board's geometry and the one free-tile rule of the game. The rule is
// written once, over a small view of a board, and read through two views:
// the stack heights the deal tools keep, and the game's tile grid with its
// empty border.
//
// The rule: only the top tile of a stack can be free, and it is free when
// the cell to its left or the cell to its right on its own layer is empty.
// Cells of the rows above and below never matter.
#pragma once

#include <cstdint>

#include "game/rules/boards.h"

// A stack's number in the tools' tables, row after row: column x, row y.
constexpr int StackIndex(int x, int y) { return BoardColumns * y + x; }
constexpr int StackColumn(int stack) { return stack % BoardColumns; }
constexpr int StackRow(int stack) { return stack / BoardColumns; }
// Where deal cell (stack, layer) lies in a deal's bytes (file order); layer
// 0 is the lowest.
constexpr int DealCellIndex(int stack, int layer) { return BoardStacks * layer + stack; }

// The grid the game plays on: a deal at columns and rows 1 to 10 and layers
// 1 to 5, inside a border of empty cells, so that every neighbour test may
// look one cell beyond the deal. A cell holds 0 (no tile) or a face.
constexpr int GridColumns = BoardColumns + 2;
constexpr int GridRows = BoardRows + 2;
constexpr int GridLayers = BoardLayers + 2;

struct TileGrid {
  int16_t cells[GridLayers][GridRows][GridColumns] = {};
};

// A view tells the rule a stack's top layer (layers count from 1, the lowest;
// 0 is an empty stack) and whether the cell beside a stack on a layer is
// empty.

// The tools' view: stacks by number with their heights. Stacks have no gaps,
// so a cell is empty exactly when it lies above its stack; beyond the edge
// columns every cell is empty.
struct StackHeightsView {
  using Stack = int;
  const uint8_t* height;  // BoardStacks heights, by stack number

  int TopLayer(int stack) const { return height[stack]; }
  bool EmptyLeft(int stack, int layer) const {
    return StackColumn(stack) == 0 || height[stack - 1] < layer;
  }
  bool EmptyRight(int stack, int layer) const {
    return StackColumn(stack) == BoardColumns - 1 || height[stack + 1] < layer;
  }
};

// The game's view: grid cells at grid coordinates (the border counts).
struct GridPosition {
  int x = 0;
  int y = 0;
};

struct TileGridView {
  using Stack = GridPosition;
  const TileGrid& grid;

  // Up from layer 1 to the first empty cell; the layer below it.
  int TopLayer(GridPosition at) const {
    int top = 0;
    while (top + 1 < GridLayers && grid.cells[top + 1][at.y][at.x] > 0) ++top;
    return top;
  }
  bool EmptyLeft(GridPosition at, int layer) const { return grid.cells[layer][at.y][at.x - 1] == 0; }
  bool EmptyRight(GridPosition at, int layer) const { return grid.cells[layer][at.y][at.x + 1] == 0; }
};

// A tile of the grid: column, row and layer in grid coordinates.
struct TilePlace {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t layer = 0;
};

constexpr bool SameTile(const TilePlace& a, const TilePlace& b) {
  return a.x == b.x && a.y == b.y && a.layer == b.layer;
}

// The rule, for any view. Both sides are looked at before they are joined,
// which lets the compiler test them without a branch each: the solver runs
// this for every stack of every position it visits.
template <typename View>
bool TopTileFree(const View& view, typename View::Stack stack) {
  const int top = view.TopLayer(stack);
  if (top == 0) return false;
  const bool left = view.EmptyLeft(stack, top);
  const bool right = view.EmptyRight(stack, top);
  return left || right;
}

// The stack's top layer when its top tile is free, else 0.
template <typename View>
int FreeTopLayer(const View& view, typename View::Stack stack) {
  return TopTileFree(view, stack) ? view.TopLayer(stack) : 0;
}

// The free tiles of a grid's row y (1 to 10) from column fromX to toX (1 to
// 10), left to right; returns the count. A board has one free tile at most a
// stack.
int ListFreeTilesOfRow(const TileGrid& grid, int y, TilePlace tiles[BoardColumns], int fromX = 1,
                       int toX = BoardColumns);
// The free tiles of the whole grid, row by row from the top; the count.
int ListFreeTiles(const TileGrid& grid, TilePlace tiles[BoardStacks]);

// The tools' form of a deal part-way through play is its stack heights.
// Fills height from a deal's cells (file order): each stack up to its first
// empty cell. False when a stack has a gap (a tile above an empty cell).
bool StackHeightsOf(const uint8_t* cells, uint8_t height[BoardStacks]);

// The stacks whose top tile is free, in stack order; returns the count.
int ListFreeStacks(const uint8_t height[BoardStacks], uint8_t stacks[BoardStacks]);

// The face on top of a stack of the deal (0 when the stack is empty).
inline uint8_t TopFace(const uint8_t* cells, const uint8_t* height, int stack) {
  const int h = height[stack];
  return h == 0 ? 0 : cells[DealCellIndex(stack, h - 1)];
}
