// Memory blocks of run-time size, recorded so their size can be asked back
// and forgotten ones released at shutdown.
#pragma once

#include <cstddef>
#include <cstdint>

// Set in builds with AddressSanitizer. The bytes a block reserves beyond its
// size are then poisoned, so reading or writing even one byte past a block is
// reported instead of landing unnoticed in the padding.
#if defined(__SANITIZE_ADDRESS__)
#define VEMRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEMRA_ADDRESS_SANITIZER 1
#endif
#endif

enum : uint8_t {
  BlockKept = 2,  // the shutdown sweep leaves the block to its owner
};

struct BlockRecord {
  void* address = nullptr;
  uint32_t size = 0;
  uint8_t extra = 0;
  uint8_t flags = 0;
};

// Records in use are always the first count entries; a removal moves the last
// record into the gap.
struct BlockTable {
  BlockRecord* records = nullptr;
  uint32_t capacity = 0;
  uint32_t count = 0;
};

extern BlockTable blockTable;

void* AllocBlock(uint32_t size, uint8_t flags);
void FreeBlock(void* address);
uint32_t BlockSize(const void* address);
void FreeUnkeptBlocks();
void FillBytes(void* address, int32_t byteValue, uint32_t count);
void CopyBytes(void* destination, const void* source, uint32_t count);
// Whether count bytes at a and b are equal: 32 bytes a step, so that a
// whole frame is compared quickly also where the C library compares byte
// by byte (the browser build's).
bool SameBytes(const void* a, const void* b, size_t count);
