/*
 * Turns the grid into a list of free tiles and finds the removable pairs from it.
 * RebuildTouchRegions fills freeTileList and gives entry k touch region k, so a tapped tile's
 * region number is also its list index. CountOpenPairs and FindMove read faces from the grid
 * through that list, so it must be rebuilt once the grid changes, before either runs.
 */
#include "game/core/tile_rules.h"

#include "engine/core/touch.h"
#include "engine/graphics/font.h"
#include "game/core/taps.h"

FreeTileList freeTileList;

TilePlace FreeTile(uint16_t entry) {
  return TilePlace{freeTileList.x[entry], freeTileList.y[entry], freeTileList.layer[entry]};
}

int16_t FaceAt(const TilePlace& tile) { return gameState.grid.cells[tile.layer][tile.y][tile.x]; }

uint16_t CountOpenPairs() {
  // Faces are below 256; k free tiles of one face make k (k - 1) / 2 pairs.
  uint8_t ofFace[256] = {};
  uint16_t pairs = 0;
  for (uint16_t k = FirstFreeTileEntry; k < freeTileList.count; ++k) {
    const int16_t face = FaceAt(FreeTile(k));
    if (face <= 0 || face > 255) continue;
    // Each tile pairs with those of its face already counted: three alike add 0, 1 and 2, making 3
    // pairs.
    pairs = static_cast<uint16_t>(pairs + ofFace[face]++);
  }
  return pairs;
}

void RebuildTouchRegions() {
  const uint16_t pauseWidth = StringWidth("Pause", StyleShadow);
  const uint16_t quitWidth = StringWidth("Quit", StyleShadow);
  const uint16_t helpWidth = StringWidth("Help", StyleShadow);
  const uint16_t undoWidth = StringWidth("Undo", StyleShadow);

  // The deal lies in columns and rows 1 to 10; the border around it is
  // always empty, so every neighbour looked at lies inside the grid.
  const TileGridView view{gameState.grid};
  uint16_t count = FirstFreeTileEntry;
  for (int y = 1; y <= BoardRows; ++y)
    for (int x = 1; x <= BoardColumns; ++x) {
      // At most one entry per stack, so 100 stacks reach entry 109 at the furthest, within
      // FreeTileCapacity.
      const int top = FreeTopLayer(view, GridPosition{x, y});
      if (top == 0) continue;
      freeTileList.x[count] = static_cast<uint8_t>(x);
      freeTileList.y[count] = static_cast<uint8_t>(y);
      freeTileList.layer[count] = static_cast<uint8_t>(top);
      ++count;
    }
  freeTileList.count = count;
  // Needs the new count stored first, as its loop ends there.
  freeTileList.openPairs = CountOpenPairs();

  // Rebuilt every frame while Help is offered, before the tap is taken.
  ClearScreenRegions();
  for (uint16_t k = FirstFreeTileEntry; k < count; ++k) {
    const int layer = freeTileList.layer[k];
    SetTouchRegion(k, TileScreenX(freeTileList.x[k], layer), TileScreenY(freeTileList.y[k], layer), TileWidth,
                   TileHeight);
  }
  SetTouchRegion(RegionPause, PauseLabelX, BarLabelY, pauseWidth, BarLabelHeight);
  SetTouchRegion(RegionQuit, QuitLabelX, BarLabelY, quitWidth, BarLabelHeight);
  SetTouchRegion(RegionFlash, FlashLabelX, BarLabelY, FlashLabelWidth, BarLabelHeight);
  // The 3 pixels left of the label are repeated on its right: a text 10 wide gives 16, which is
  // raised to 20.
  const uint16_t undoRegionWidth = static_cast<uint16_t>(undoWidth + 2 * (UndoLabelX - UndoRegionX));
  SetTouchRegion(RegionUndo, UndoRegionX, UndoRegionY, undoRegionWidth > UndoRegionLeast ? undoRegionWidth : UndoRegionLeast,
                 UndoRegionHeight);
  if (gameState.helpAvailable) SetTouchRegion(RegionHelp, HelpLabelX, BarLabelY, helpWidth, BarLabelHeight);
}

MoveSearch FindMove() {
  MoveSearch search;
  for (uint16_t i = FirstFreeTileEntry; i < freeTileList.count; ++i) {
    const TilePlace first = FreeTile(i);
    // Entries before i never match, as their own turn would have found the pair.
    for (uint16_t j = FirstFreeTileEntry; j < freeTileList.count; ++j) {
      if (j == i) continue;
      const TilePlace second = FreeTile(j);
      if (FaceAt(first) != FaceAt(second)) continue;
      search.found = true;
      search.first = first;
      search.second = second;
      return search;
    }
  }
  // An empty list ends here too.
  search.end = GameEnd::NoMoves;
  return search;
}
