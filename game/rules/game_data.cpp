#include "game/rules/game_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"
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

// The byte at offset, 0 past the size bytes held.
uint8_t FileByte(const uint8_t* bytes, uint32_t size, uint32_t offset) { return offset < size ? bytes[offset] : 0; }

// Whether a file that the whole-file read gave nothing of can be opened at
// all (it may be empty), and then its size.
bool OpenedSize(const char* dataPath, uint32_t& size) {
  Stream stream = StreamOpen(dataPath, 0);
  if (!stream) return false;
  size = StreamSize(stream);
  StreamClose(stream);
  return true;
}
}  // namespace

bool ReadBoardBlock(uint32_t board, const uint8_t* block, uint32_t length, char* problem, size_t capacity) {
  uint8_t* cells = &dealStore.deals[board][0].cells[0][0][0];
  const uint32_t copied = std::min(BoardDealBytes, length);
  if (copied) std::memcpy(cells, block, copied);
  std::memset(cells + copied, 0, BoardDealBytes - copied);
  uint32_t stored = 0;
  for (uint32_t i = 0; i < 4; ++i) stored |= uint32_t{FileByte(block, length, BoardDealBytes + i)} << (8 * i);
  const bool summed = stored == CellSum(cells);
  bool playable = false;
  for (uint32_t d = 0; d < DealsPerBoard && !playable; ++d) playable = DealPlayable(dealStore.deals[board][d]);
  char finding[96];
  if (!summed) {
    std::snprintf(finding, sizeof finding, "board %u's sum does not match its deals", board);
    Note(problem, capacity, finding);
  }
  if (!playable) {
    std::snprintf(finding, sizeof finding, "board %u has no deal without the rejection mark", board);
    Note(problem, capacity, finding);
  }
  return summed && playable;
}

bool ReadGameData(const char* dataPath, char* problem, size_t capacity) {
  std::memset(&dealStore, 0, sizeof dealStore);
  if (problem && capacity) problem[0] = '\0';
  char finding[96];
  // One read of the whole file: the seal is checked on these bytes and the
  // boards are taken from them. Past the end of a short file the cells read
  // as zeros (a short body cannot pass the seal in the first place).
  // A file of another size is not a game data file: it is not taken into
  // memory, and its size is reported.
  uint8_t* file = static_cast<uint8_t*>(LoadFile(dataPath, GameDataBodyBytes + SealTrailerSize));
  uint32_t size = file ? BlockSize(file) : 0;
  bool intact = VerifySealedBytes(file, size);
  const bool opened = file || OpenedSize(dataPath, size);
  if (!opened) {
    Note(problem, capacity, "cannot be read");
  } else {
    if (!intact) Note(problem, capacity, "the seal does not hold");
    if (size != GameDataBodyBytes + SealTrailerSize) {
      std::snprintf(finding, sizeof finding, "%u bytes long, a sealed game data file has %u", size,
                    GameDataBodyBytes + SealTrailerSize);
      Note(problem, capacity, finding);
    }
  }
  const uint32_t held = file ? size : 0;
  for (uint32_t b = 0; b < BoardCount; ++b) {
    // Each board is handed the rest of the file; an unopened file notes nothing.
    const uint32_t start = b * BoardBlockBytes;
    const bool boardIntact = ReadBoardBlock(b, start < held ? file + start : nullptr, start < held ? held - start : 0,
                                            opened ? problem : nullptr, capacity);
    intact = intact && opened && boardIntact;
  }
  FreeBlock(file);
  return intact;
}
