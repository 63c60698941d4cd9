#include "engine/core/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "engine/core/platform_services.h"

namespace {

// Counts what the manager asks of the platform and can refuse allocations.
struct CountingPlatform : PlatformServices {
  std::map<void*, uint32_t> live;  // address -> reserved size
  std::vector<uint32_t> allocationSizes;
  uint32_t refuseAtLeast = UINT32_MAX;  // allocations of this size or more fail
  bool refuseAll = false;
  int badReleases = 0;

  void* MemAllocate(uint32_t size, uint32_t) override {
    allocationSizes.push_back(size);
    if (refuseAll || size >= refuseAtLeast) return nullptr;
    void* address = std::malloc(size);
    live[address] = size;
    return address;
  }
  void MemRelease(void* address, uint32_t size) override {
    auto it = live.find(address);
    if (it == live.end() || it->second != size) {
      ++badReleases;
      return;
    }
    live.erase(it);
    std::free(address);
  }
};

class MemoryTest : public testing::Test {
 protected:
  CountingPlatform platform;

  void SetUp() override {
    InstallPlatformServices(&platform);
    blockTable = BlockTable();
  }
  void TearDown() override {
    while (blockTable.count > 0) FreeBlock(blockTable.records[0].address);
    if (blockTable.records) Platform().MemRelease(blockTable.records, blockTable.capacity * sizeof(BlockRecord));
    blockTable = BlockTable();
    EXPECT_EQ(platform.badReleases, 0);
    EXPECT_TRUE(platform.live.empty());
    InstallPlatformServices(nullptr);
  }
};

TEST_F(MemoryTest, ZeroSizeAndOversizeRequestsLeaveNoRecord) {
  EXPECT_EQ(AllocBlock(0, 0), nullptr);
  EXPECT_EQ(AllocBlock(UINT32_MAX, 0), nullptr);
  EXPECT_EQ(AllocBlock(UINT32_MAX - 6, 0), nullptr);
  EXPECT_EQ(blockTable.count, 0u);
}

TEST_F(MemoryTest, ReservesFourToSevenBytesMoreAndReleasesTheSame) {
  struct Case {
    uint32_t size;
    uint32_t reserved;
  };
  for (Case c : {Case{1, 8}, Case{3, 8}, Case{4, 8}, Case{5, 12}, Case{8, 12}, Case{9, 16}}) {
    void* block = AllocBlock(c.size, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(platform.live[block], c.reserved) << "size " << c.size;
    EXPECT_EQ(BlockSize(block), c.size);
    FreeBlock(block);  // TearDown checks the release size matched
    EXPECT_EQ(BlockSize(block), 0u);
  }
}

TEST_F(MemoryTest, OutOfMemoryReturnsNullAndLeavesNoTrace) {
  void* kept = AllocBlock(16, 0);
  platform.refuseAll = true;
  EXPECT_EQ(AllocBlock(16, 0), nullptr);
  EXPECT_EQ(blockTable.count, 1u);
  EXPECT_EQ(blockTable.records[0].address, kept);
}

TEST_F(MemoryTest, FullTableGrowsByOneFifthKeepingEveryRecord) {
  std::vector<void*> blocks;
  for (uint32_t i = 0; i < 3000; ++i) blocks.push_back(AllocBlock(i % 50 + 1, 0));
  EXPECT_EQ(blockTable.capacity, 3000u);
  blocks.push_back(AllocBlock(7, 0));
  ASSERT_NE(blocks.back(), nullptr);
  EXPECT_EQ(blockTable.capacity, 3600u);
  EXPECT_EQ(blockTable.count, 3001u);
  for (uint32_t i = 0; i < 3000; ++i) ASSERT_EQ(BlockSize(blocks[i]), i % 50 + 1) << i;
  EXPECT_EQ(BlockSize(blocks[3000]), 7u);

  for (uint32_t i = 3001; i <= 3600; ++i) blocks.push_back(AllocBlock(4, 0));
  EXPECT_EQ(blockTable.capacity, 4320u);
  EXPECT_EQ(BlockSize(blocks[0]), 1u);
}

TEST_F(MemoryTest, TableThatCannotGrowRefusesWhileFull) {
  std::vector<void*> blocks;
  for (uint32_t i = 0; i < 3000; ++i) blocks.push_back(AllocBlock(8, 0));
  BlockRecord* before = blockTable.records;
  platform.refuseAtLeast = 3000 * sizeof(BlockRecord);  // only the larger table fails
  EXPECT_EQ(AllocBlock(8, 0), nullptr);
  EXPECT_EQ(blockTable.records, before);
  EXPECT_EQ(blockTable.capacity, 3000u);
  EXPECT_EQ(blockTable.count, 3000u);
  // Room again once a block goes.
  FreeBlock(blocks[10]);
  EXPECT_NE(AllocBlock(8, 0), nullptr);
}

TEST_F(MemoryTest, FreeMovesTheLastRecordIntoTheGapAndIgnoresUnknownAddresses) {
  void* a = AllocBlock(10, 0);
  void* b = AllocBlock(20, 0);
  void* c = AllocBlock(30, 0);
  FreeBlock(a);
  ASSERT_EQ(blockTable.count, 2u);
  EXPECT_EQ(blockTable.records[0].address, c);
  EXPECT_EQ(blockTable.records[1].address, b);
  EXPECT_EQ(blockTable.records[2].address, nullptr);
  EXPECT_EQ(BlockSize(b), 20u);
  EXPECT_EQ(BlockSize(c), 30u);

  int local = 0;
  size_t liveBefore = platform.live.size();
  FreeBlock(a);  // twice
  FreeBlock(&local);
  FreeBlock(nullptr);
  EXPECT_EQ(blockTable.count, 2u);
  EXPECT_EQ(platform.live.size(), liveBefore);
}

TEST_F(MemoryTest, ShutdownSweepReleasesOnlyUnkeptBlocks) {
  // Unkept blocks side by side and at the end exercise the re-examined index.
  void* free1 = AllocBlock(8, 0);
  void* kept1 = AllocBlock(8, BlockKept);
  void* free2 = AllocBlock(8, 0);
  void* free3 = AllocBlock(8, 0);
  void* kept2 = AllocBlock(8, BlockKept | 1);
  void* free4 = AllocBlock(8, 0);
  FreeUnkeptBlocks();
  EXPECT_EQ(blockTable.count, 2u);
  EXPECT_EQ(BlockSize(kept1), 8u);
  EXPECT_EQ(BlockSize(kept2), 8u);
  for (void* gone : {free1, free2, free3, free4}) EXPECT_EQ(platform.live.count(gone), 0u);
  EXPECT_EQ(platform.live.count(kept1), 1u);
}

// Under AddressSanitizer a block ends at its size, not at its padding.
TEST_F(MemoryTest, OneByteOverrunIsReported) {
#ifndef VEMRA_ADDRESS_SANITIZER
  GTEST_SKIP() << "needs a build with AddressSanitizer";
#else
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  // Where the padding shares its 8-byte granule with the block's last bytes,
  // the sanitizer names it by the heap's own guard beyond it.
  const char* report = "AddressSanitizer: (use-after-poison|heap-buffer-overflow)";
  for (uint32_t size : {5u, 8u, 12u}) {
    auto* block = static_cast<volatile uint8_t*>(AllocBlock(size, 0));
    ASSERT_NE(block, nullptr);
    block[size - 1] = 1;  // the last byte is the block's own
    EXPECT_DEATH(block[size] = 1, report) << "size " << size;
    EXPECT_DEATH((void)block[size + 2], report) << "size " << size;
    FreeBlock(const_cast<uint8_t*>(block));
  }
  // Freed and taken again, the whole of a block is usable.
  auto* again = static_cast<uint8_t*>(AllocBlock(12, 0));
  FillBytes(again, 7, 12);
  EXPECT_EQ(again[11], 7);
  FreeBlock(again);
#endif
}

TEST_F(MemoryTest, FillAndCopyBytes) {
  uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  FillBytes(bytes + 1, 0x1AB, 3);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0xAB);
  EXPECT_EQ(bytes[3], 0xAB);
  EXPECT_EQ(bytes[4], 5);
  CopyBytes(bytes, bytes + 3, 3);
  EXPECT_EQ(bytes[0], 0xAB);
  EXPECT_EQ(bytes[1], 5);
  EXPECT_EQ(bytes[2], 6);
  FillBytes(nullptr, 0, 4);  // absorbed
  CopyBytes(nullptr, bytes, 4);
}

// Every length up to past two steps, each byte in turn differing, at an
// offset that leaves the words unaligned.
TEST(SameBytes, FindsADifferenceAnywhere) {
  std::vector<uint8_t> a(80), b(80);
  for (size_t i = 0; i < a.size(); ++i) a[i] = b[i] = uint8_t(i * 7 + 1);
  for (size_t count = 0; count <= 75; ++count) {
    EXPECT_TRUE(SameBytes(a.data() + 3, b.data() + 3, count)) << count;
    for (size_t at = 0; at < count; ++at) {
      b[3 + at] ^= 0x40;
      EXPECT_FALSE(SameBytes(a.data() + 3, b.data() + 3, count)) << count << " at " << at;
      b[3 + at] ^= 0x40;
    }
  }
}

}  // namespace
