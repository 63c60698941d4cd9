// The rules of play on the tile grid: the list of free tiles, which are also
// the play screen's touch regions, and the search for a pair that can still
// be removed.
#pragma once

#include <cstdint>

#include "game/core/game_state.h"

constexpr uint16_t FreeTileCapacity = 250;
constexpr uint16_t FirstFreeTileEntry = 10;  // entry k is touch region k; 0 to 9 are buttons

struct FreeTileList {
  uint8_t x[FreeTileCapacity] = {};
  uint8_t y[FreeTileCapacity] = {};
  uint8_t layer[FreeTileCapacity] = {};
  uint16_t count = FirstFreeTileEntry;  // one past the last entry in use
  uint16_t openPairs = 0;  // pairs of listed tiles with one face: the moves open now
};

extern FreeTileList freeTileList;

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

// What Help's search for a pair found: the pair, when there is one, and
// whether the game ends for want of one.
struct MoveSearch {
  bool found = false;
  TilePlace first, second;  // the first listed tile that has a partner, and its first partner
  GameEnd end = GameEnd::None;
};

// The free tile of list entry k, and its face.
TilePlace FreeTile(uint16_t entry);
int16_t FaceAt(const TilePlace& tile);

// The pairs of listed free tiles with one face.
uint16_t CountOpenPairs();
// Lists the free tiles row by row, left to right, and registers their touch
// regions with the menu bar's (Help's only while it is available).
void RebuildTouchRegions();
// Looks for two free tiles of one face in list order. It changes nothing:
// the play controller shows the hint, warns or ends the game.
MoveSearch FindMove();
