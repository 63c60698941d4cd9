// Draws the board of the game in progress over the play background: tiles
// stacked with each layer shifted up and left, their edges, the shadows that
// taller neighbours cast, the selection's blink and the free tiles' flash;
// the score line; and the small preview of a board's shape for the chooser.
// Only the draw target and two scratch pictures change.
#pragma once

#include <cstdint>

// Pictures of the renderer besides the tile faces.
enum : uint32_t {
  SlotBoardPreview = 668,  // made anew by each preview
};

void DrawBoard();
void DrawTile(int x, int y, int layer, int32_t sx, int32_t sy, bool highlight, bool flash);
void DrawTileEdges(int x, int y, int layer, int32_t sx, int32_t sy);
// Darkens the top of cell (x, y, layer), or the table under it for layer 0,
// where tiles of the layer above stand beside it.
void DrawCastShadow(int x, int y, int layer, int32_t sx, int32_t sy);
void DrawPlayHud();
// The lines over the board that say the player is stuck: no pair is open,
// or the tiles left can no longer all be cleared (and how far back the way
// out lies).
constexpr uint16_t NoticeY = 284;
constexpr uint16_t NoticeStep = 14;  // a second line stands this far above the first
void DrawPlayNotice();
// A 70 x 60 picture of the board's shape near (x, y); plain 0 highlights it
// as the board under the stylus.
void DrawBoardPreview(uint16_t board, int32_t x, int32_t y, uint16_t plain);
