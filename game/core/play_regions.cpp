/*
 * Maps the position's free tiles and the menu bar's labels to touch regions, and a touched region
 * back to its tile. Both directions index the same free list, so once that list changes the
 * regions must be rebuilt before a tap is looked up.
 */
#include "game/core/play_regions.h"

#include "engine/core/touch.h"
#include "engine/graphics/font.h"
#include "game/core/taps.h"

void RebuildTouchRegions() {
  const uint16_t pauseWidth = StringWidth("Pause", StyleShadow);
  const uint16_t quitWidth = StringWidth("Quit", StyleShadow);
  const uint16_t helpWidth = StringWidth("Help", StyleShadow);
  const uint16_t undoWidth = StringWidth("Undo", StyleShadow);

  // Rebuilt every frame while Help is offered, before the tap is taken.
  ClearScreenRegions();
  const FreeTiles& free = gameState.position.free;
  for (uint16_t k = 0; k < free.count; ++k) {
    const TilePlace& tile = free.tiles[k];
    SetTouchRegion(FirstFreeTileRegion + k, TileScreenX(tile.x, tile.layer), TileScreenY(tile.y, tile.layer),
                   TileWidth, TileHeight);
  }
  SetTouchRegion(RegionPause, PauseLabelX, BarLabelY, pauseWidth, BarLabelHeight);
  SetTouchRegion(RegionQuit, QuitLabelX, BarLabelY, quitWidth, BarLabelHeight);
  SetTouchRegion(RegionFlash, FlashLabelX, BarLabelY, FlashLabelWidth, BarLabelHeight);
  // The region reaches 3 pixels past the label on both sides: a text 10 wide gives 16, raised to
  // 20.
  const uint16_t undoRegionWidth = static_cast<uint16_t>(undoWidth + 2 * (UndoLabelX - UndoRegionX));
  SetTouchRegion(RegionUndo, UndoRegionX, UndoRegionY, undoRegionWidth > UndoRegionLeast ? undoRegionWidth : UndoRegionLeast,
                 UndoRegionHeight);
  if (gameState.helpAvailable) SetTouchRegion(RegionHelp, HelpLabelX, BarLabelY, helpWidth, BarLabelHeight);
}

bool FreeTileOfRegion(int32_t region, TilePlace& tile) {
  const FreeTiles& free = gameState.position.free;
  // With 4 free tiles, regions 10 to 13 pass; others return false and leave tile untouched.
  if (region < FirstFreeTileRegion || region - FirstFreeTileRegion >= free.count) return false;
  tile = free.tiles[region - FirstFreeTileRegion];
  return true;
}
