// The game data file "data/data.bin": fifty ready-made deals for each of the
// thirty boards, read once at start-up into the deal store.
#pragma once

#include <cstdint>

#include "game/core/boards.h"

constexpr uint16_t DealsPerBoard = 50;
constexpr uint32_t DealBytes = BoardLayers * BoardSize * BoardSize;       // 500
constexpr uint32_t BoardDealBytes = DealsPerBoard * DealBytes;            // 25,000
constexpr uint32_t BoardBlockBytes = BoardDealBytes + 4;                  // and the board sum
constexpr uint32_t GameDataBodyBytes = BoardCount * BoardBlockBytes;      // 750,120
constexpr uint8_t FaceCountInDeals = 53;  // deal faces run from 1 to 53
constexpr uint8_t DealRejectMark = 99;    // a deal holding it is never played

constexpr const char* GameDataPath = "data/data.bin";

// One stored layout, cells[layer][y][x]: 0 no tile, 1 to 53 a face, 99 the
// rejection mark. This is also the order of a deal's 500 bytes in the file.
struct Deal {
  uint8_t cells[BoardLayers][BoardSize][BoardSize];
};

struct DealStore {
  Deal deals[BoardCount][DealsPerBoard];
};

extern DealStore dealStore;

// Shows the loading text, then reads and checks the file into dealStore. A
// damaged or missing file clears nothing more than it read and asks the
// program to close.
void LoadGameData();

// The reading part of LoadGameData without the loading text and the close
// request: false when the seal, the file or a board sum fails, or a board has
// no deal without the rejection mark.
bool ReadGameData(const char* dataPath);

// False when any cell of the deal holds the rejection mark.
bool DealPlayable(const Deal& deal);
