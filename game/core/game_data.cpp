#include "game/core/game_data.h"

#include <cstdio>
#include <cstring>

#include "engine/core/run_state.h"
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
// Adds one finding to the problem text ("; " between findings).
void Note(char* problem, size_t capacity, const char* finding) {
  if (!problem || capacity == 0) return;
  size_t used = std::strlen(problem);
  std::snprintf(problem + used, capacity - used, "%s%s", used ? "; " : "", finding);
}
}  // namespace

bool ReadGameData(const char* dataPath, char* problem, size_t capacity) {
  std::memset(&dealStore, 0, sizeof dealStore);
  if (problem && capacity) problem[0] = '\0';
  char finding[96];
  bool intact = VerifyFileSeal(dataPath);
  // A stream that failed to open reads zeros, so the loop below is harmless
  // without one.
  Stream stream = StreamOpen(dataPath, 0);
  if (stream == nullptr) {
    Note(problem, capacity, "cannot be read");
    intact = false;
  } else {
    if (!intact) Note(problem, capacity, "the seal does not hold");
    if (uint32_t size = StreamSize(stream); size != GameDataBodyBytes + SealTrailerSize) {
      std::snprintf(finding, sizeof finding, "%u bytes long, a sealed game data file has %u", size,
                    GameDataBodyBytes + SealTrailerSize);
      Note(problem, capacity, finding);
    }
  }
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
    bool summed = StreamReadU32LE(stream) == sum;
    bool playable = false;
    for (uint32_t d = 0; d < DealsPerBoard && !playable; ++d) playable = DealPlayable(dealStore.deals[b][d]);
    if (stream && !summed) {
      std::snprintf(finding, sizeof finding, "board %u's sum does not match its deals", b);
      Note(problem, capacity, finding);
    }
    if (stream && !playable) {
      std::snprintf(finding, sizeof finding, "board %u has no deal without the rejection mark", b);
      Note(problem, capacity, finding);
    }
    intact = intact && summed && playable;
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
  char problem[200];
  if (!ReadGameData(GameDataPath, problem, sizeof problem)) {
    // The program still closes as it always did; the run then counts as a
    // failure, so whoever started it learns why it ended.
    char path[MaxPathLength + 1];
    std::snprintf(path, sizeof path, "%s", GameDataPath);
    if (!ResolveDataPath(path, sizeof path)) std::snprintf(path, sizeof path, "%s", GameDataPath);
    NoteRunFailure(path, problem);
    RequestClose();
  }
}
