// The tile sets: a sheet of 22 by 28 pixel faces, cut into the tile pictures
// 80 onward, plain for a game or dimmed for the tile wall of the menus.
#pragma once

#include <cstdint>

enum : uint16_t {
  TileSetClassic = 0,  // "Classic Mahjongg", 9 x 7 faces
  TileSetSpecial = 1,  // "Vemra Special!", as many faces as its sheet holds
  TileSetPoker = 2,    // "Poker Cards", 9 x 6 faces
  TileSetRandom = 3,   // "Random Tileset!": one of the three, drawn at each load
};

constexpr uint16_t TileSetChoices = 4;
constexpr uint32_t FirstTileSlot = 80;     // face i of the sheet is picture 80 + i
constexpr uint16_t MaxTileFaces = 150;     // pictures 80 to 229
constexpr uint32_t TileSheetSlot = 2;      // scratch slot while a sheet is cut
constexpr uint16_t TileFaceWidth = 22;
constexpr uint16_t TileFaceHeight = 28;
constexpr uint16_t WallTileCount = 280;
constexpr uint16_t FacesForADeal = 54;     // a game gives 54 deal faces distinct pictures

extern const char* const TileSetNames[TileSetChoices];
extern const char* const TileSetSheets[3];

struct TileSetState {
  uint16_t tilesetChoice = TileSetSpecial;  // the set for the next game (title screen)
  uint16_t tileSetFaceCount = 1;            // faces cut from the sheet last loaded; 1 when none
  uint16_t wallTiles[WallTileCount] = {};   // picture slots shown by the tile wall
  uint8_t wallReloadPending = 0;            // the wall loads its dimmed faces before its next draw
  uint32_t sheetCuts = 0;                   // counts every cut of a sheet into the tile pictures
  uint8_t sheetsTold = 0;                   // a bit for each set whose sheet was told unloadable
};

extern TileSetState tileSetState;

// As at program start: "Vemra Special!" for the next game, no sheet cut yet.
void ResetTileSets();

// Loads a set's sheet into the tile pictures and returns the set loaded (0 to
// 2); choice 3 draws one at random, a choice above 3 counts as set 1. Loading
// set 1 refills wallTiles.
//
// A game (dimmed clear) needs 54 distinct faces. When set 1's sheet holds
// fewer, the game falls back to set 2, then set 0, and gets the first that
// holds 54; if none does it gets set 0, whose face count a game takes as 63
// whatever its sheet holds, so dealing always finishes. The tile wall (dimmed
// set) shows set 1 with whatever faces its sheet holds.
uint16_t LoadTileSet(bool dimmed, uint16_t choice);
