#include "game/core/game_data.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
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

namespace {

static_assert(sizeof(Deal) == DealBytes && sizeof(dealStore.deals[0]) == BoardDealBytes,
              "a board's deals are held in the file's byte order");

// The sum of a board's cell bytes, sixteen lanes at a time so that it
// compiles to vector code; modulo 2^32 either way.
uint32_t CellSum(const uint8_t* cells) {
  uint32_t lanes[16] = {};
  uint32_t i = 0;
  for (; i + 16 <= BoardDealBytes; i += 16)
    for (uint32_t j = 0; j < 16; ++j) lanes[j] += cells[i + j];
  uint32_t sum = 0;
  for (; i < BoardDealBytes; ++i) sum += cells[i];
  for (uint32_t lane : lanes) sum += lane;
  return sum;
}

// The byte at offset, 0 past the end of the file.
uint8_t FileByte(const uint8_t* file, uint32_t size, uint32_t offset) { return offset < size ? file[offset] : 0; }

}  // namespace

bool ReadGameData(const char* dataPath) {
  std::memset(&dealStore, 0, sizeof dealStore);
  // One read of the whole file: the seal is checked on these bytes and the
  // boards are taken from them. Past the end of a short file the cells read
  // as zeros (a short body cannot pass the seal in the first place).
  uint8_t* file = static_cast<uint8_t*>(LoadFile(dataPath));
  const uint32_t size = file ? BlockSize(file) : 0;
  bool intact = VerifySealedBytes(file, size);
  for (uint32_t b = 0; b < BoardCount; ++b) {
    const uint32_t start = b * BoardBlockBytes;
    uint8_t* cells = &dealStore.deals[b][0].cells[0][0][0];
    if (start < size) std::memcpy(cells, file + start, std::min(BoardDealBytes, size - start));
    const uint32_t sum = CellSum(cells);
    uint32_t stored = 0;
    for (uint32_t i = 0; i < 4; ++i) stored |= uint32_t{FileByte(file, size, start + BoardDealBytes + i)} << (8 * i);
    if (stored != sum) intact = false;
    bool playable = false;
    for (uint32_t d = 0; d < DealsPerBoard && !playable; ++d) playable = DealPlayable(dealStore.deals[b][d]);
    if (!playable) intact = false;
  }
  FreeBlock(file);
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
