// The play screen's touch regions: one for each free tile of the position,
// whose entry in the free list gives its id, and the menu bar's items
// beside them. They are registered anew whenever the board or the
// availability of Help changes.
#pragma once

#include <cstdint>

#include "game/core/game_state.h"

// Free tile k of the position's list is touch region 10 + k; 0 to 9 are the
// bar's.
constexpr int32_t FirstFreeTileRegion = 10;

// Touch regions of the play screen besides the tiles'.
enum : int32_t {
  RegionPause = 3,
  RegionQuit = 4,
  RegionHelp = 5,    // only while Help may be used
  RegionFlash = 6,   // "?": the free tiles flash once
  RegionUndo = 7,    // takes the last pair back
};

// Where the menu bar's labels stand; their regions are as wide as the text.
constexpr int16_t BarLabelY = 303;
constexpr int16_t BarLabelHeight = 13;
constexpr int16_t PauseLabelX = 34;
constexpr int16_t QuitLabelX = 107;
constexpr int16_t HelpLabelX = 175;
constexpr int16_t FlashLabelX = 13;
constexpr uint16_t FlashLabelWidth = 8;
// "Undo" stands in the gap between "Quit" and "Help"; its region is larger
// than the label, so a finger hits it.
constexpr int16_t UndoLabelX = 142;
constexpr int16_t UndoRegionX = 139;
constexpr int16_t UndoRegionY = 302;
constexpr uint16_t UndoRegionHeight = 16;
constexpr uint16_t UndoRegionLeast = 20;  // the narrowest the region gets

// A tile's place on the screen, which is also its touch region: 22 by 28,
// each layer up 2 pixels further left and up.
constexpr uint16_t TileWidth = 22;
constexpr uint16_t TileHeight = 28;
constexpr int16_t TileScreenX(int x, int layer) { return static_cast<int16_t>(22 * x - 10 - 2 * layer); }
constexpr int16_t TileScreenY(int y, int layer) { return static_cast<int16_t>(28 * y - 14 - 2 * layer); }

// Registers the free tiles' regions and the menu bar's (Help's only while it
// is available), in place of every region but the speaker icon's.
void RebuildTouchRegions();
// The free tile a region of the play screen stands for; false for a region
// that is none.
bool FreeTileOfRegion(int32_t region, TilePlace& tile);
