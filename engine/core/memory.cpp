/*
 * Hands out blocks from the platform's allocator and keeps a record of each in blockTable, a
 * growing array searched from the front by address. AllocBlock adds a record, FreeBlock and
 * BlockSize look it up, and FreeUnkeptBlocks walks the table to release blocks not marked
 * BlockKept. A BlockRecord pointer holds only until the table next grows or loses a record, since
 * both can move records. Helpers to fill, copy and compare bytes stand beside these.
 */
#include "engine/core/memory.h"

#include <cstring>
#include <new>

#include "engine/core/platform_services.h"

#ifdef VEMRA_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

BlockTable blockTable;

namespace {
constexpr uint32_t FirstBlockCapacity = 3000;

// The padding past a block's size is the sanitizer's to guard while the
// block lives; it is given back clean.
void GuardPadding(void* address, uint32_t size, uint32_t extra, bool guarded) {
#ifdef VEMRA_ADDRESS_SANITIZER
  uint8_t* padding = static_cast<uint8_t*>(address) + size;
  if (guarded) {
    ASAN_POISON_MEMORY_REGION(padding, extra);
  } else {
    ASAN_UNPOISON_MEMORY_REGION(padding, extra);
  }
#else
  (void)address, (void)size, (void)extra, (void)guarded;
#endif
}

BlockRecord* FindRecord(const void* address) {
  for (uint32_t i = 0; i < blockTable.count; ++i) {
    if (blockTable.records[i].address == address) return &blockTable.records[i];
  }
  return nullptr;
}

// The array comes straight from the platform and has no record of its own, so FreeUnkeptBlocks
// does not free it. The byte count is worked out in 64 bits so that a capacity too large for 32 is
// refused instead of wrapping.
BlockRecord* NewRecordArray(uint32_t capacity) {
  uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(BlockRecord);
  if (bytes > UINT32_MAX) return nullptr;
  void* memory = Platform().MemAllocate(static_cast<uint32_t>(bytes), 0);
  if (!memory) return nullptr;
  BlockRecord* records = static_cast<BlockRecord*>(memory);
  for (uint32_t i = 0; i < capacity; ++i) new (&records[i]) BlockRecord();
  return records;
}

// The next free record, or null when the table is full and cannot grow.
BlockRecord* TakeRecord() {
  if (!blockTable.records) {
    blockTable.records = NewRecordArray(FirstBlockCapacity);
    if (!blockTable.records) return nullptr;
    blockTable.capacity = FirstBlockCapacity;
    blockTable.count = 0;
  }
  if (blockTable.count == blockTable.capacity) {
    // The growth factor is applied in single precision: 3000, 3600, 4320,
    // 5184, 6220, 7464, ...
    uint32_t grown = static_cast<uint32_t>(static_cast<float>(blockTable.capacity) * 1.2f);
    if (grown > blockTable.capacity) {
      BlockRecord* larger = NewRecordArray(grown);
      if (larger) {
        Platform().MemCopy(larger, blockTable.records, blockTable.count * sizeof(BlockRecord));
        Platform().MemRelease(blockTable.records, blockTable.capacity * sizeof(BlockRecord));
        blockTable.records = larger;
        blockTable.capacity = grown;
      }
    }
  }
  // When no larger array could be had, the old one is still in place with its records, and only
  // the new request fails.
  if (blockTable.count == blockTable.capacity) return nullptr;
  BlockRecord* record = &blockTable.records[blockTable.count++];
  *record = BlockRecord();
  return record;
}
}  // namespace

void* AllocBlock(uint32_t size, uint8_t flags) {
  if (size == 0) return nullptr;
  // Four bytes beyond the request, rounded up to a multiple of four. A size
  // so large that this wraps round 32 bits cannot be had.
  if (size > UINT32_MAX - 7) return nullptr;
  // The padding comes to 4 to 7 bytes: a size of 8 reserves 12, and so does a size of 5.
  uint32_t reserved = (size + 4 + 3) & ~uint32_t{3};
  void* address = Platform().MemAllocate(reserved, flags);
  if (!address) return nullptr;
  BlockRecord* record = TakeRecord();
  if (!record) {
    // Without a record neither FreeBlock nor the shutdown sweep could find this block, so it goes
    // back at once.
    Platform().MemRelease(address, reserved);
    return nullptr;
  }
  record->address = address;
  record->size = size;
  record->extra = static_cast<uint8_t>(reserved - size);
  record->flags = flags;
  GuardPadding(address, size, record->extra, true);
  return address;
}

void FreeBlock(void* address) {
  if (!address) return;
  BlockRecord* record = FindRecord(address);
  if (!record) return;
  // The guard has to come off while the record still holds the size and padding, and before the
  // memory returns to the platform.
  GuardPadding(address, record->size, record->extra, false);
  Platform().MemRelease(address, record->size + record->extra);
  BlockRecord* last = &blockTable.records[blockTable.count - 1];
  *record = *last;
  *last = BlockRecord();
  --blockTable.count;
}

// Gives the size that was asked for, without the padding, or 0 for an address that has no record.
uint32_t BlockSize(const void* address) {
  if (!address) return 0;
  const BlockRecord* record = FindRecord(address);
  return record ? record->size : 0;
}

void FreeUnkeptBlocks() {
  uint32_t i = 0;
  while (i < blockTable.count) {
    if (blockTable.records[i].flags & BlockKept) {
      ++i;
    } else {
      // The last record moves into this place; look at it next.
      FreeBlock(blockTable.records[i].address);
    }
  }
}

void FillBytes(void* address, int32_t byteValue, uint32_t count) {
  if (!address || count == 0) return;
  Platform().MemFill(address, byteValue, count);
}

void CopyBytes(void* destination, const void* source, uint32_t count) {
  if (!destination || !source || count == 0) return;
  Platform().MemCopy(destination, source, count);
}

bool SameBytes(const void* a, const void* b, size_t count) {
  const auto* p = static_cast<const uint8_t*>(a);
  const auto* q = static_cast<const uint8_t*>(b);
  size_t i = 0;
  // XOR leaves a bit set wherever two words differ, so one test covers four words; memcpy lets a
  // and b start at any alignment. With a count of 70, two steps cover 64 bytes and the loop below
  // compares the last six singly.
  for (; i + 32 <= count; i += 32) {
    uint64_t x[4], y[4];
    std::memcpy(x, p + i, 32);
    std::memcpy(y, q + i, 32);
    if (((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) != 0) return false;
  }
  for (; i < count; ++i)
    if (p[i] != q[i]) return false;
  return true;
}
