// The thirty boards: their names, difficulty groups and shapes. The shapes
// are built into the program; the tile layouts that are played come from the
// game data file (game_data.h).
#pragma once

#include <cstdint>

constexpr uint16_t BoardCount = 30;
constexpr int BoardColumns = 10;  // a board is a field of 10 by 10 stacks
constexpr int BoardRows = 10;
constexpr int BoardLayers = 5;    // of up to five tiles each
constexpr int BoardStacks = BoardColumns * BoardRows;
constexpr uint16_t BoardNameCapacity = 26;  // 25 characters and the terminator

struct BoardInfo {
  char name[BoardNameCapacity] = {};
  uint16_t tileCount = 0;  // the sum of the board's shape table
};

// Indexed by board number; filled by FillBoardCatalogue at start-up.
extern BoardInfo boardInfo[BoardCount];

// Stack heights 0 to 5 for board b, row y (top to bottom) and column x (left
// to right): BoardShape[b][y][x]. Every deal of the board has this shape.
extern const uint8_t BoardShape[BoardCount][BoardRows][BoardColumns];

// The board names in board order.
extern const char* const BoardNames[BoardCount];

// Difficulty groups as the board chooser lists them.
enum : uint8_t {
  GroupEasy = 1,    // boards 0 to 8, "Easy Boards"
  GroupMedium = 2,  // boards 9 to 17, "Medium Boards"
  GroupHard = 3,    // boards 18 to 29, "Hard Boards"
};

// The shape entry, or 0 when x >= BoardColumns, y >= BoardRows or board >=
// BoardCount (negative arguments count as large and give 0 too).
uint8_t ShapeHeight(uint32_t board, uint32_t x, uint32_t y);

// 1 to 3 for boards 0 to 29, 0 for any other number.
uint8_t BoardGroup(uint32_t board);

// Copies the names into boardInfo and sets every tileCount from the shape.
void FillBoardCatalogue();
