// The game data file "data/data.bin": fifty ready-made deals for each of the
// thirty boards, read once at start-up into the deal store.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/rules/boards.h"

constexpr uint16_t DealsPerBoard = 50;
constexpr uint32_t DealBytes = BoardLayers * BoardStacks;                 // 500
constexpr uint32_t BoardDealBytes = DealsPerBoard * DealBytes;            // 25,000
constexpr uint32_t BoardBlockBytes = BoardDealBytes + 4;                  // and the board sum
constexpr uint32_t GameDataBodyBytes = BoardCount * BoardBlockBytes;      // 750,120
constexpr uint8_t FaceCountInDeals = 53;  // deal faces run from 1 to 53
constexpr uint8_t DealRejectMark = 99;    // a deal holding it is never played

constexpr const char* GameDataPath = "data/data.bin";

// One stored layout, cells[layer][y][x]: 0 no tile, 1 to 53 a face, 99 the
// rejection mark. This is also the order of a deal's 500 bytes in the file.
struct Deal {
  uint8_t cells[BoardLayers][BoardRows][BoardColumns];
};

struct DealStore {
  Deal deals[BoardCount][DealsPerBoard];
};

extern DealStore dealStore;

// Reads a game data file into dealStore (the start-up shows its loading text,
// reads GameDataPath with this and closes the program when it fails): clears
// dealStore and reads the whole file once into memory, checks its seal there
// and takes every board from it whatever fails on the way. False when
// the seal fails, the file cannot be opened, a board sum differs from its
// bytes, or a board has no deal free of the rejection mark (dealing would
// wait forever for one). problem, when given, receives what failed ("the
// seal does not hold; board 7's sum does not match its deals").
bool ReadGameData(const char* dataPath, char* problem = nullptr, size_t capacity = 0);

// One board's block as the file holds it (its deals, then their sum in 4
// bytes, least significant first), length bytes of it at block and zeros
// past them; bytes past the block are not read. The deals become board's in
// dealStore whatever the verdict (board below BoardCount). True when the sum
// matches the deals and one deal is free of the rejection mark; what fails
// is added to problem, when given, after what it holds ("board 7's sum does
// not match its deals").
bool ReadBoardBlock(uint32_t board, const uint8_t* block, uint32_t length, char* problem = nullptr,
                    size_t capacity = 0);

// False when any cell of the deal holds the rejection mark.
bool DealPlayable(const Deal& deal);
