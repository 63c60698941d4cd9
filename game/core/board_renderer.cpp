/*
 * Paints the play screen: the board with its shadows, the score and tile count, the notices, the
 * sign for a refused tap, and small previews of board shapes. DrawBoard compares the game state
 * and the background with those of its last kept drawing, then either copies the stored result or
 * has DrawWholeBoard paint it from the lowest layer up. Shadows and previews are composed in
 * pictures of their own, and the draw target is then set to BackBuffer, whatever it was before.
 */
#include "game/core/board_renderer.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "engine/core/memory.h"
#include "engine/graphics/blit.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "engine/graphics/screen_settings.h"
#include "engine/core/clock.h"
#include "game/core/ask_again.h"
#include "game/core/dead_end.h"
#include "game/core/game_resources.h"
#include "game/core/game_state.h"
#include "game/core/play_controller.h"
#include "game/core/play_regions.h"
#include "game/core/tile_sets.h"
#include "game/rules/boards.h"

namespace {

// One piece of a cast shadow, at its place in the 22 x 28 scratch.
struct ShadowPiece {
  uint32_t slot = 0;  // 0: no piece
  int16_t x = 0, y = 0;
  uint32_t mode = BlitOpaque;
};

using ShadowPieces = ShadowPiece[2];

// By the tiles standing to the north, west and north-west (index 4N + 2W + NW).
const ShadowPieces UpperLeftPieces[8] = {
    {},                                                   // none
    {{456, 0, 0, BlitOpaque}},                            // NW
    {{451, 0, 0, BlitKeyed}, {1001, 0, 2, BlitOpaque}},   // W
    {{453, 0, 0, BlitOpaque}},                            // W, NW
    {{452, 0, 0, BlitKeyed}, {1002, 2, 0, BlitOpaque}},   // N
    {{454, 0, 0, BlitOpaque}},                            // N, NW
    {{450, 0, 0, BlitKeyed}},                             // N, W
    {{450, 0, 0, BlitOpaque}, {1000, 0, 0, BlitOpaque}},  // N, W, NW
};

// By the tiles standing to the south, east and south-east (index 4S + 2E + SE).
const ShadowPieces LowerRightPieces[8] = {
    {},                                                    // none
    {{665, 17, 22, BlitOpaque}},                           // SE
    {{661, 17, 0, BlitOpaque}, {1006, 18, 24, BlitKeyed}}, // E
    {{663, 17, 0, BlitOpaque}},                            // E, SE
    {{662, 0, 22, BlitOpaque}, {1007, 17, 23, BlitKeyed}}, // S
    {{664, 0, 22, BlitOpaque}},                            // S, SE
    {{660, 0, 22, BlitOpaque}, {1005, 17, 0, BlitOpaque}}, // S, E
    {{660, 0, 22, BlitOpaque}, {1005, 17, 0, BlitOpaque}}, // S, E, SE
};

// The last row and column a neighbour of the shadow may lie in.
constexpr int ShadowEdge = BoardColumns;

// Indices go in as layer, row, column and are not checked, so a caller must keep them within the
// grid.
int16_t Cell(int x, int y, int layer) { return gameState.position.grid.cells[layer][y][x]; }

TilePlace PlaceOf(int x, int y, int layer) {
  return {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(layer)};
}

void DrawPieces(const ShadowPieces& pieces) {
  for (const ShadowPiece& piece : pieces)
    if (piece.slot) DrawPicture(piece.slot, piece.x, piece.y, piece.mode, ColourWhite, 50);
}

}  // namespace

BoardLayerCache boardLayerCache;

namespace {

static_assert(std::has_unique_object_representations_v<BoardLayerKey>, "keys are compared byte for byte");

// Clearing the key first leaves flashLevel at 0 outside a flash, so a leftover level can't make
// two equal boards differ. A selection in the off half of its blink is stored as 0xFFFF, just like
// no selection.
void MakeKey(BoardLayerKey& key) {
  std::memset(&key, 0, sizeof key);
  key.sheetCuts = tileSetState.sheetCuts;
  std::memcpy(key.cells, gameState.position.grid.cells, sizeof key.cells);
  const bool blink = playFlags.selectionBlink != 0;
  const TilePlace* places[2] = {gameState.sel1Set && blink ? &gameState.sel1 : nullptr,
                                gameState.sel2Set && blink ? &gameState.sel2 : nullptr};
  for (int i = 0; i < 2; ++i) {
    key.highlighted[i][0] = places[i] ? places[i]->x : 0xFFFF;
    key.highlighted[i][1] = places[i] ? places[i]->y : 0xFFFF;
    key.highlighted[i][2] = places[i] ? places[i]->layer : 0xFFFF;
  }
  key.hintShowing = gameState.hintShowing;
  key.flash = gameState.flashMode == FlashBrightening || gameState.flashMode == FlashDarkening;
  if (key.flash) key.flashLevel = gameState.flashLevel;
}

// The layer's two pictures in the back buffer's size; a picture made anew
// holds no board yet.
bool LayerPicturesFit(const Picture& back) {
  for (uint32_t slot : {SlotBoardLayer, SlotBoardUnder}) {
    if (PictureValid(slot) && PictureWidth(slot) == back.width && PictureHeight(slot) == back.height) continue;
    // Cleared before the new picture is made, so a failed creation can't leave old contents in
    // use. The uncleared pixels do no harm: DrawBoard fills both pictures before it sets valid
    // again.
    boardLayerCache.valid = 0;
    if (!CreatePictureUncleared(slot, back.width, back.height, 16)) return false;
  }
  return true;
}

}  // namespace

// SlotBoardUnder keeps the back buffer as it was before the board was drawn, SlotBoardLayer as it
// was afterwards. The background is compared along with the key because shadows and half
// transparent tiles mix with it, so the same tiles over other pixels give another result.
void DrawBoard() {
  BoardLayerCache& cache = boardLayerCache;
  const Picture* back = PictureRecord(BackBuffer);
  // The stored pictures are copied with the back buffer's byte count, so they need its size and
  // 16-bit pixels, and drawing must be going to the back buffer itself.
  const bool keep = cache.enabled && back && back->pixels && GetDrawTarget() == BackBuffer &&
                    back->bytesPerPixel == 2 && LayerPicturesFit(*back);
  if (!keep) {
    cache.valid = 0;
    ++cache.wholeDraws;
    DrawWholeBoard();
    return;
  }
  BoardLayerKey& key = cache.next;
  MakeKey(key);
  const size_t bytes = back->byteSize;
  uint16_t* under = PicturePixels(SlotBoardUnder);
  uint16_t* layer = PicturePixels(SlotBoardLayer);
  if (cache.valid && SameBytes(&key, &cache.key, sizeof key) && SameBytes(under, back->pixels, bytes)) {
    std::memcpy(back->pixels, layer, bytes);
    return;
  }
  // Must come before DrawWholeBoard, which paints over the pixels saved here.
  std::memcpy(under, back->pixels, bytes);
  ++cache.wholeDraws;
  DrawWholeBoard();
  std::memcpy(layer, back->pixels, bytes);
  cache.key = key;
  cache.valid = 1;
}

// Layer 0 is the ground: no tile is drawn there, only the shadows of tiles in layer 1. The loop
// stops one short of GridLayers because each shadow looks one layer higher, so a tile in the
// grid's last layer would not be drawn.
void DrawWholeBoard() {
  const bool flash = gameState.flashMode == FlashBrightening || gameState.flashMode == FlashDarkening;
  const bool blink = playFlags.selectionBlink != 0;
  for (int layer = 0; layer < GridLayers - 1; ++layer) {
    bool layerHoldsTiles = false;
    for (int y = 0; y < GridRows; ++y)
      for (int x = 0; x < GridColumns; ++x) {
        const int32_t sx = TileScreenX(x, layer);
        const int32_t sy = TileScreenY(y, layer);
        if (layer == 0) {
          DrawCastShadow(x, y, 0, sx, sy);
          continue;
        }
        // An empty cell draws nothing, not even its shadows.
        if (Cell(x, y, layer) == 0) continue;
        layerHoldsTiles = true;
        const TilePlace here = PlaceOf(x, y, layer);
        const bool highlight = blink && ((gameState.sel1Set && SameTile(here, gameState.sel1)) ||
                                         (gameState.sel2Set && SameTile(here, gameState.sel2)));
        DrawTile(x, y, layer, sx, sy, highlight, flash);
      }
    // Stacks have no gaps: above a layer without tiles every layer is empty.
    if (layer > 0 && !layerHoldsTiles) break;
  }
}

// The order matters: edges, then the face, then the shadow that falls on the face. A highlight
// wins over the flash, so a selected tile does not take the flash colour while it is highlighted.
void DrawTile(int x, int y, int layer, int32_t sx, int32_t sy, bool highlight, bool flash) {
  const int16_t face = Cell(x, y, layer);
  if (face == 0) return;
  // Faces count from 1: face 1 is FirstTileSlot itself, face 5 is FirstTileSlot + 4.
  const uint32_t slot = FirstTileSlot - 1 + static_cast<uint32_t>(face);
  DrawTileEdges(x, y, layer, sx, sy);
  if (!highlight) {
    if (flash && IsFreeTile(gameState.position, PlaceOf(x, y, layer))) {
      DrawPicture(slot, sx, sy, BlitTint, gameColours.flashRamp[gameState.flashLevel], 50);
    } else {
      DrawPicture(slot, sx, sy, BlitOpaque, ColourWhite, 50);
    }
  } else if (!gameState.hintShowing) {
    // Half transparent, so the player can look under the selected tile.
    DrawPicture(slot, sx, sy, BlitBlend, ColourWhite, 50);
  } else {
    DrawPicture(slot, sx, sy, BlitTint, gameColours.white, 50);
  }
  DrawCastShadow(x, y, layer, sx, sy);
}

// A side gets its edge only when the next cell on the same layer is empty.
void DrawTileEdges(int x, int y, int layer, int32_t sx, int32_t sy) {
  if (Cell(x + 1, y, layer) == 0) DrawPicture(SlotTileRightEdge, sx + TileWidth, sy, BlitKeyed, ColourWhite, 50);
  if (Cell(x, y + 1, layer) == 0) DrawPicture(SlotTileBottomEdge, sx, sy + TileHeight, BlitKeyed, ColourWhite, 50);
}

// Shades one cell with what tiles one layer up cast on it from the side. Six neighbours form the
// two table indexes; north-east and south-west play no part. With tiles to the north and west
// alone, upper is 4 + 2 + 0 = 6, which picks picture 450, and lower is 0, which adds nothing.
void DrawCastShadow(int x, int y, int layer, int32_t sx, int32_t sy) {
  const int above = layer + 1;
  // A tile on top hides this cell, so its shadow could not be seen.
  if (Cell(x, y, above) != 0) return;
  // Only neighbours inside the deal's reach count; beyond it a cell is empty.
  auto standing = [above](bool inside, int nx, int ny) { return inside && Cell(nx, ny, above) != 0 ? 1 : 0; };
  // The bounds test comes first and stops the read, so a cell at x = 0 never asks for column -1.
  const int n = standing(y > 0, x, y - 1);
  const int w = standing(x > 0, x - 1, y);
  const int nw = standing(x > 0 && y > 0, x - 1, y - 1);
  const int s = standing(y < ShadowEdge, x, y + 1);
  const int e = standing(x < ShadowEdge, x + 1, y);
  const int se = standing(x < ShadowEdge && y < ShadowEdge, x + 1, y + 1);
  const int upper = 4 * n + 2 * w + nw;
  const int lower = 4 * s + 2 * e + se;
  // With no neighbour the composed shadow would be all key and shade nothing.
  if (upper == 0 && lower == 0) return;

  // The cells share one scratch picture, so the pieces of the last shadow must be wiped out first.
  CopyPicture(SlotShadowClean, SlotShadowScratch, 0);
  SetDrawTarget(SlotShadowScratch);
  DrawPieces(UpperLeftPieces[upper]);
  DrawPieces(LowerRightPieces[lower]);
  // Needed before the next draw, or the shadow would land on the scratch instead of the board.
  SetDrawTarget(BackBuffer);
  // Every piece's pixel halves the brightness of what lies beneath.
  DrawPicture(SlotShadowScratch, sx, sy, BlitShade, ColourBlack, 50);
}

void DrawPlayHud() {
  const uint32_t style = gameState.hudOpaque ? StyleShadow : StyleShadow | StyleBlend;
  char text[32];
  std::snprintf(text, sizeof text, "Score: %d", gameState.score);
  DrawString(5, 5, text, style, ColourWhite, 50);
  std::snprintf(text, sizeof text, "Tiles: %d", gameState.position.tilesLeft);
  // The text is measured so that it ends 5 pixels from the right edge, however many digits it has.
  const int32_t x = screenSettings.width - StringWidth(text, StyleShadow) - 5;
  DrawString(static_cast<uint16_t>(x), 5, text, style, ColourWhite, 50);
}

// Shows up to three lines: the question, the state of the open pairs, and the dead end. Only a
// drawn line moves y, so a missing one leaves no gap.
void DrawPlayNotice() {
  if (gameState.position.tilesLeft == 0) return;
  constexpr uint32_t style = StyleCentre | StyleShadow;
  const uint16_t centre = screenSettings.width / 2;
  // The lines stack upwards from the lowest.
  uint16_t y = NoticeY;
  auto line = [&](const char* text) {
    DrawString(centre, y, text, style, ColourWhite, 50);
    y = static_cast<uint16_t>(y - NoticeStep);
  };
  if (const char* question = AskAgainQuestion(TicksSinceStart())) line(question);
  const uint16_t open = OpenPairs(gameState.position);
  if (open == 0) {
    // Help, asked for now, would end the game.
    line(NoMovesNotice);
  } else if (gameState.flashMode != FlashOff) {
    // The free tiles are on show: how many pairs they make.
    char text[32];
    std::snprintf(text, sizeof text, open == 1 ? "%u Pair Open" : "%u Pairs Open", open);
    line(text);
  }
  // A negative deadEnd means there is nothing to report; the undo count appears only once settled
  // is set.
  if (deadEndState.deadEnd < 0) return;
  char text[32];
  if (deadEndState.settled) {
    std::snprintf(text, sizeof text, "Dead End - Undo %d", deadEndState.deadEnd);
  } else {
    std::snprintf(text, sizeof text, "Dead End");
  }
  line(text);
}

void DrawRefusedTapSign() {
  const RefusedTapSign& sign = refusedTapSign;
  if (!sign.showing) return;
  const uint16_t red = ColourRed;
  if (sign.onTile) {
    // A frame two pixels wide just inside the tile's place.
    const int16_t left = TileScreenX(sign.tile.x, sign.tile.layer);
    const int16_t top = TileScreenY(sign.tile.y, sign.tile.layer);
    const int16_t right = static_cast<int16_t>(left + TileWidth - 1);
    const int16_t bottom = static_cast<int16_t>(top + TileHeight - 1);
    FillRect(left, top, right, static_cast<int16_t>(top + 1), red, FillSolid);
    FillRect(left, static_cast<int16_t>(bottom - 1), right, bottom, red, FillSolid);
    FillRect(left, top, static_cast<int16_t>(left + 1), bottom, red, FillSolid);
    FillRect(static_cast<int16_t>(right - 1), top, right, bottom, red, FillSolid);
    return;
  }
  // A cross at the tap, dark under red so it shows on any wood.
  constexpr int16_t Arm = 6;
  // The dark pass goes first, one pixel right and down. Each pass draws both strokes twice, side
  // by side: for a tap at x = 100 the black ones are centred on 101 and 102, the red ones on 100
  // and 101.
  for (int shadow = 1; shadow >= 0; --shadow) {
    const uint16_t colour = shadow ? ColourBlack : red;
    for (int16_t d = 0; d <= 1; ++d) {
      const int16_t x = static_cast<int16_t>(sign.x + shadow + d), y = static_cast<int16_t>(sign.y + shadow);
      DrawLine(static_cast<int16_t>(x - Arm), static_cast<int16_t>(y - Arm), static_cast<int16_t>(x + Arm),
               static_cast<int16_t>(y + Arm), colour, FillSolid);
      DrawLine(static_cast<int16_t>(x - Arm), static_cast<int16_t>(y + Arm), static_cast<int16_t>(x + Arm),
               static_cast<int16_t>(y - Arm), colour, FillSolid);
    }
  }
}

// Builds the shape once in SlotBoardPreview, stamps it several times for shadow, rim and picture,
// then draws the relief straight onto the back buffer. With plain at 0 the preview moves one pixel
// right and up and gets a pale rim; any other value gives it a pale pass up and to the left
// instead.
void DrawBoardPreview(uint16_t board, int32_t x, int32_t y, uint16_t plain) {
  constexpr int32_t CellW = 7, CellH = 6;
  // Room for ten cells of 7 x 6 pixels each way.
  CreatePicture(SlotBoardPreview, 70, 60, 16);
  SetDrawTarget(SlotBoardPreview);
  DrawPicture(SlotBoardPreviewSurface, 0, 0, BlitOpaque, ColourWhite, 50);
  DrawPicture(SlotBoardPreviewSurface, 0, 30, BlitOpaque, ColourWhite, 50);
  // Empty positions become transparent.
  for (int py = 0; py < BoardRows; ++py)
    for (int px = 0; px < BoardColumns; ++px)
      if (ShapeHeight(board, px, py) == 0)
        FillRect(static_cast<int16_t>(CellW * px), static_cast<int16_t>(CellH * py),
                 static_cast<int16_t>(CellW * px + 6), static_cast<int16_t>(CellH * py + 5), GetColourKey(),
                 FillSolid);
  SetDrawTarget(BackBuffer);

  const uint16_t pale = MakeColour(250, 250, 250);
  if (plain == 0) {
    x += 1;
    y -= 1;
  } else {
    DrawPicture(SlotBoardPreview, x - 1, y - 1, BlitShade, pale, 50);
  }
  DrawPicture(SlotBoardPreview, x + 4, y + 4, BlitShade, ColourBlack, 50);
  if (plain == 0) {
    // Four silhouettes, each one pixel off along a diagonal, leave a thin rim once the picture
    // covers them.
    const int32_t outline[4][2] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
    for (const auto& d : outline) DrawPicture(SlotBoardPreview, x + d[0], y + d[1], BlitSilhouette, pale, 50);
  }
  DrawPicture(SlotBoardPreview, x, y, BlitKeyed, ColourWhite, 50);

  // Cells lower than their neighbours are shaded, more so the more higher
  // positions stand up and to the left.
  const uint16_t darkEdge = MakeColour(40, 40, 40);
  const uint16_t lightEdge = MakeColour(80, 80, 80);
  // The loops below also ask for positions off the board, up to two before it and one after, so
  // ShapeHeight has to answer for those.
  auto height = [board](int px, int py) { return ShapeHeight(board, px, py); };
  for (int py = 0; py < BoardRows; ++py)
    for (int px = 0; px < BoardColumns; ++px) {
      const int h = height(px, py);
      if (h == 0) continue;
      const int16_t X = static_cast<int16_t>(x + CellW * px);
      const int16_t Y = static_cast<int16_t>(y + CellH * py);
      // The line goes on the lower cell, along the side where the taller one stands.
      if (height(px - 1, py) > h) DrawLine(X, Y, X, Y + 5, darkEdge, FillSolid);
      if (height(px, py - 1) > h) DrawLine(X, Y, X + 6, Y, darkEdge, FillSolid);
      if (height(px, py + 1) > h) DrawLine(X, Y + 5, X + 6, Y + 5, lightEdge, FillSolid);
      if (height(px + 1, py) > h) DrawLine(X + 6, Y, X + 6, Y + 5, lightEdge, FillSolid);
      int higher = 0;
      // The window is 4 x 4, and the cell itself never counts, so higher is at most 15. Three
      // higher positions give 128 - 30 = 98; thirteen give -2, which is raised to 0 before the
      // cast to a byte.
      for (int j = -2; j <= 1; ++j)
        for (int i = -2; i <= 1; ++i) higher += height(px + i, py + j) > h;
      if (higher > 0) {
        int g = 128 - 10 * higher;
        if (g < 0) g = 0;
        const uint8_t grey = static_cast<uint8_t>(g);
        FillRect(X, Y, X + 6, Y + 5, MakeColour(grey, grey, grey), FillHalf);
      }
    }
}
