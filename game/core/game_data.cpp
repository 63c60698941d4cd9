#include "game/core/game_data.h"

#include <cstring>

#include "engine/core/window.h"
#include "engine/graphics/display.h"
#include "engine/graphics/font.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/seal.h"
#include "engine/storage/streams.h"

DealStore dealStore;

bool DealPlayable(const Deal& deal) {
  const uint8_t* cell = &deal.cells[0][0][0];
  for (uint32_t i = 0; i < DealBytes; ++i)
    if (cell[i] == DealRejectMark) return false;
  return true;
}

bool ReadGameData(const char* dataPath) {
  std::memset(&dealStore, 0, sizeof dealStore);
  bool intact = VerifyFileSeal(dataPath);
  // A stream that failed to open reads zeros, so the loop below is harmless
  // without one.
  Stream stream = StreamOpen(dataPath, 0);
  if (stream == nullptr) intact = false;
  for (uint32_t b = 0; b < BoardCount; ++b) {
    uint32_t sum = 0;
    for (uint32_t d = 0; d < DealsPerBoard; ++d) {
      Deal& deal = dealStore.deals[b][d];
      for (uint32_t layer = 0; layer < BoardLayers; ++layer)
        for (uint32_t y = 0; y < BoardRows; ++y)
          for (uint32_t x = 0; x < BoardColumns; ++x) {
            uint8_t cell = StreamReadU8(stream);
            sum += cell;
            deal.cells[layer][y][x] = cell;
          }
    }
    if (StreamReadU32LE(stream) != sum) intact = false;
    bool playable = false;
    for (uint32_t d = 0; d < DealsPerBoard && !playable; ++d) playable = DealPlayable(dealStore.deals[b][d]);
    if (!playable) intact = false;
  }
  StreamClose(stream);
  return intact;
}

void LoadGameData() {
  // The frame loop does not run during start-up, so the text is presented
  // here and stays on the display while the file is read.
  FillPicture(BackBuffer, ColourBlack, 0);
  DrawString(120, 140, "Please Wait", StyleCentre | StyleShadow, ColourWhite, 100);
  DrawString(120, 155, "Loading Game Data", StyleCentre | StyleShadow, ColourWhite, 100);
  PresentFrame();
  if (!ReadGameData(GameDataPath)) RequestClose();
}
