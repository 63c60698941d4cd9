#include "game/core/tile_sets.h"

#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/run_state.h"
#include "engine/graphics/blit.h"
#include "engine/graphics/picture_file.h"
#include "engine/graphics/pictures.h"

TileSetState tileSetState;

void ResetTileSets() { tileSetState = TileSetState(); }

const char* const TileSetNames[TileSetChoices] = {"Classic Mahjongg", "Vemra Special!", "Poker Cards",
                                                  "Random Tileset!"};
const char* const TileSetSheets[3] = {"data/mahjongg.qpf", "data/tileimages24.qpf", "data/playingcards.qpf"};

namespace {

// Cuts the set's sheet into pictures 80 onward and sets tileSetFaceCount.
void CutSheet(uint16_t set, bool dimmed) {
  ++tileSetState.sheetCuts;
  for (uint32_t slot = FirstTileSlot; slot < FirstTileSlot + MaxTileFaces; ++slot) ReleasePicture(slot);
  FileProblem problem = FileProblemNone;
  if (!LoadPicture(TileSheetSlot, TileSetSheets[set], &problem) && !(tileSetState.sheetsTold & (1u << set))) {
    // The game goes on as below with no faces of this set; the player is
    // told why, once a run.
    tileSetState.sheetsTold |= static_cast<uint8_t>(1u << set);
    char line[MaxPathLength + 64];
    std::snprintf(line, sizeof line, "cannot load %s: %s", TileSetSheets[set], FileProblemText(problem));
    TellProblem(line);
  }
  // A sheet that failed to load leaves the slot empty: width and height 0.
  uint16_t columns = PictureWidth(TileSheetSlot) / TileFaceWidth;
  uint16_t rows = PictureHeight(TileSheetSlot) / TileFaceHeight;
  uint32_t faces = uint32_t{columns} * rows;
  // Faces past the 150th would land on pictures that belong to others.
  if (faces > MaxTileFaces) faces = MaxTileFaces;
  if (faces == 0) {
    tileSetState.tileSetFaceCount = 1;
  } else {
    tileSetState.tileSetFaceCount = static_cast<uint16_t>(faces);
    for (uint32_t i = 0; i < faces; ++i) {
      uint32_t slot = FirstTileSlot + i;
      GrabPicture(slot, TileSheetSlot, static_cast<uint16_t>(TileFaceWidth * (i % columns)),
                  static_cast<uint16_t>(TileFaceHeight * (i / columns)), TileFaceWidth, TileFaceHeight, false);
      if (dimmed) FadePicture(slot, ColourBlack, 50);
    }
  }
  ReleasePicture(TileSheetSlot);
}

}  // namespace

uint16_t LoadTileSet(bool dimmed, uint16_t choice) {
  uint16_t set = choice;
  if (choice == TileSetRandom) {
    SeedRandom(static_cast<int32_t>(TicksSinceStart()));
    set = static_cast<uint16_t>(RandomInt(0, 2));
  } else if (choice > TileSetRandom) {
    set = TileSetSpecial;
  }
  CutSheet(set, dimmed);
  if (set == TileSetSpecial && !dimmed && tileSetState.tileSetFaceCount < FacesForADeal) {
    const uint16_t fallbacks[2] = {TileSetPoker, TileSetClassic};
    for (uint16_t fallback : fallbacks) {
      set = fallback;
      CutSheet(set, dimmed);
      if (tileSetState.tileSetFaceCount >= FacesForADeal) break;
    }
  }
  if (set == TileSetSpecial) {
    for (uint16_t& tile : tileSetState.wallTiles)
      tile = static_cast<uint16_t>(FirstTileSlot - 1 + RandomInt(1, tileSetState.tileSetFaceCount));
  }
  return set;
}
