// Draws the board of the game in progress over the play background: tiles
// stacked with each layer shifted up and left, their edges, the shadows that
// taller neighbours cast, the selection's blink and the free tiles' flash;
// the score line; and the small preview of a board's shape for the chooser.
// Only the draw target and two scratch pictures change.
#pragma once

#include <cstdint>

#include "game/core/play_regions.h"
#include "game/rules/free_tiles.h"

// Pictures of the renderer besides the tile faces.
enum : uint32_t {
  SlotBoardPreview = 668,  // made anew by each preview
  SlotBoardLayer = 1020,   // the back buffer as the last whole drawing of the board left it
  SlotBoardUnder = 1021,   // the back buffer as that drawing found it
};

// The board as last drawn whole, with everything it was drawn from. A board
// that did not change, over the same background, is copied from it instead of
// drawn again: the same pixels, at the cost of a copy.
struct BoardLayerKey {
  uint32_t sheetCuts;
  int16_t cells[GridLayers][GridRows][GridColumns];
  uint16_t highlighted[2][3];  // the cells drawn highlighted this frame; 0xFFFF where none
  uint16_t hintShowing;
  uint16_t flash;       // 1 while the free tiles flash; which tiles are free follows from the cells
  int16_t flashLevel;   // counts only while they flash
  uint16_t unused;      // always 0: the key has no padding, being compared byte for byte
};

struct BoardLayerCache {
  uint8_t enabled = 1;  // clear: every board is drawn whole
  uint8_t valid = 0;
  BoardLayerKey key{};
  BoardLayerKey next{};  // this frame's, made in place: it is too large for the stack
  uint32_t wholeDraws = 0;  // drawings of the whole board since the start
};

extern BoardLayerCache boardLayerCache;

// The board from the layer kept when nothing it is drawn from has changed,
// otherwise drawn whole (DrawWholeBoard) and kept.
void DrawBoard();
// Every cell of the board, drawn into the current target.
void DrawWholeBoard();
void DrawTile(int x, int y, int layer, int32_t sx, int32_t sy, bool highlight, bool flash);
void DrawTileEdges(int x, int y, int layer, int32_t sx, int32_t sy);
// Darkens the top of cell (x, y, layer), or the table under it for layer 0,
// where tiles of the layer above stand beside it.
void DrawCastShadow(int x, int y, int layer, int32_t sx, int32_t sy);
void DrawPlayHud();
// The lines over the board, stacked upwards from the lowest: a question
// that waits for its answer (Quit tapped once), how many pairs the free
// tiles make while "?" shows them, or that none is open, and that the tiles
// left can no longer all be cleared (and how far back the way out lies).
constexpr uint16_t NoticeY = 284;
constexpr uint16_t NoticeStep = 14;  // a second line stands this far above the first
inline constexpr const char* NoMovesNotice = "No Moves Left - Undo, Or Help To End";
void DrawPlayNotice();
// The sign of a refused tap, while it shows.
void DrawRefusedTapSign();
// A 70 x 60 picture of the board's shape near (x, y); plain 0 highlights it
// as the board under the stylus.
void DrawBoardPreview(uint16_t board, int32_t x, int32_t y, uint16_t plain);
