// The size-class pools on their own (a private instance, so these run in every build).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Platform_MemoryPools.h"
#include "platform/Platform_Mutex.h"

namespace {

class MemoryPools : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pools.Reserve(24)); }
  void TearDown() override { pools.Release(); }
  SizeClassPools pools;
};

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

TEST(MemoryPoolClasses, SmallestClassThatHoldsTheSize) {
  struct Case {
    uint32_t size;
    int cls;
  };
  const Case cases[] = {{0, -1}, {1, 0},  {8, 0},  {9, 1},   {16, 1},   {17, 2},          {32, 2},
                        {33, 3}, {64, 3}, {65, 4}, {128, 4}, {129, -1}, {0xFFFFFFFFu, -1}};
  for (const Case& c : cases) EXPECT_EQ(SizeClassPools::ClassForSize(c.size), c.cls) << c.size;
  // Every chunk holds its blocks inside its span.
  for (int cls = 0; cls < SizeClassPools::kClasses; cls++) {
    EXPECT_EQ(SizeClassPools::kChunkSize[cls], 4 + SizeClassPools::kSpan[cls] + SizeClassPools::kClassSize[cls]);
  }
}

TEST_F(MemoryPools, ChunkLayoutFillAndFirstBlock) {
  for (int cls = 0; cls < SizeClassPools::kClasses; cls++) {
    const uint32_t size = SizeClassPools::kClassSize[cls];
    const uint32_t blocks = SizeClassPools::kBlocksPerChunk[cls];
    void* head = pools.Pop(cls);
    ASSERT_NE(head, nullptr);
    uint8_t* chunk = pools.NewestChunk(cls);
    ASSERT_NE(chunk, nullptr);
    uint32_t link;
    std::memcpy(&link, chunk, 4);
    EXPECT_EQ(link, 0u);                                       // the only chunk ends the list
    uintptr_t first = (Addr(chunk) + 4) / size * size + size;  // strictly above chunk + 4
    // The highest block is handed out first.
    EXPECT_EQ(Addr(head), first + uintptr_t(blocks - 1) * size) << cls;
    EXPECT_LE(Addr(head) + size, Addr(chunk) + 4 + SizeClassPools::kSpan[cls]);
    // Bytes that no free-list link covers keep the 0x78 fill: before the first block, the slack
    // at the end, and past the link word of a block.
    for (uint8_t* b = chunk + 4; Addr(b) < first; b++) ASSERT_EQ(*b, 0x78);
    for (uint8_t* b = static_cast<uint8_t*>(head) + size; b < chunk + SizeClassPools::kChunkSize[cls]; b++)
      ASSERT_EQ(*b, 0x78);
    if (size > sizeof(void*)) {
      EXPECT_EQ(static_cast<uint8_t*>(head)[sizeof(void*)], 0x78);
    }
    EXPECT_EQ(pools.FreeBlocks(cls), blocks - 1u);
  }
}

TEST_F(MemoryPools, FreedBlockComesBackFirst) {
  void* a = pools.Pop(2);
  void* b = pools.Pop(2);
  pools.Push(2, a);
  EXPECT_EQ(pools.Pop(2), a);
  pools.Push(2, b);
  pools.Push(2, a);
  EXPECT_EQ(pools.Pop(2), a);
  EXPECT_EQ(pools.Pop(2), b);
}

TEST_F(MemoryPools, SecondChunkOnlyWhenTheFirstIsUsedUp) {
  std::vector<void*> blocks;
  for (uint32_t i = 0; i < SizeClassPools::kBlocksPerChunk[0]; i++) blocks.push_back(pools.Pop(0));
  EXPECT_EQ(pools.Chunks(0), 1u);
  EXPECT_EQ(pools.FreeBlocks(0), 0u);
  uint8_t* oldest = pools.NewestChunk(0);
  blocks.push_back(pools.Pop(0));
  EXPECT_EQ(pools.Chunks(0), 2u);
  uint8_t* newest = pools.NewestChunk(0);
  EXPECT_NE(newest, oldest);
  EXPECT_EQ(pools.NextChunk(0, newest), oldest);  // newest first, linked through the first word
  EXPECT_EQ(pools.NextChunk(0, oldest), nullptr);
  for (void* p : blocks) EXPECT_EQ(pools.ClassOf(p), 0);
}

TEST_F(MemoryPools, ClassOfKnowsOnlyTheSpans) {
  void* small = pools.Pop(0);
  void* large = pools.Pop(4);
  EXPECT_EQ(pools.ClassOf(small), 0);
  EXPECT_EQ(pools.ClassOf(static_cast<uint8_t*>(small) + 3), 0);  // anywhere in the span
  EXPECT_EQ(pools.ClassOf(large), 4);
  uint8_t* chunk = pools.NewestChunk(4);
  EXPECT_EQ(pools.ClassOf(chunk), -1);  // the link word
  EXPECT_EQ(pools.ClassOf(chunk + 4), 4);
  EXPECT_EQ(pools.ClassOf(chunk + 4 + SizeClassPools::kSpan[4]), -1);  // the slack
  EXPECT_EQ(pools.ClassOf(pools.ChunkAddress(4, 1) + 64), -1);         // a chunk not made yet
  EXPECT_EQ(pools.ChunkAddress(1, 0), nullptr);                        // a class without chunks
  void* heap = std::calloc(1, 24);
  EXPECT_EQ(pools.ClassOf(heap), -1);
  EXPECT_EQ(pools.ClassOf(nullptr), -1);
  std::free(heap);
  SizeClassPools unreserved;
  EXPECT_EQ(unreserved.ClassOf(small), -1);
  EXPECT_EQ(unreserved.Pop(0), nullptr);
}

TEST(MemoryPoolRegions, AddressSpaceIsReservedAsChunksNeedIt) {
  SizeClassPools pools;
  ASSERT_TRUE(pools.Reserve(SizeClassPools::kMinRegionShift));
  const uint64_t region = uint64_t(1) << SizeClassPools::kMinRegionShift;
  EXPECT_EQ(pools.ReservedBytes(), 0u);
  // The 128-byte class fits one chunk in a region, the 8-byte class four.
  std::vector<void*> large, small;
  for (uint32_t i = 0; i < 2 * SizeClassPools::kBlocksPerChunk[4] + 1; i++) large.push_back(pools.Pop(4));
  for (uint32_t i = 0; i < 3 * SizeClassPools::kBlocksPerChunk[0]; i++) small.push_back(pools.Pop(0));
  EXPECT_EQ(pools.Chunks(4), 3u);
  EXPECT_EQ(pools.Chunks(0), 3u);
  EXPECT_EQ(pools.ReservedBytes(), 4 * region);
  // Every block is known by its class across the regions, and the chunk list runs through them.
  for (void* p : large) ASSERT_EQ(pools.ClassOf(p), 4);
  for (void* p : small) ASSERT_EQ(pools.ClassOf(p), 0);
  int chunks = 0;
  for (uint8_t* c = pools.NewestChunk(4); c; c = pools.NextChunk(4, c)) chunks++;
  EXPECT_EQ(chunks, 3);
  pools.Release();
  EXPECT_EQ(pools.ReservedBytes(), 0u);
  EXPECT_EQ(pools.ClassOf(large[0]), -1);
}

TEST_F(MemoryPools, RunsKeepListOrder) {
  SizeClassPools other;
  ASSERT_TRUE(other.Reserve(24));
  void* head;
  void* tail;
  ASSERT_EQ(pools.PopSegment(1, &head, &tail), SizeClassPools::kSegment);
  std::vector<void*> batch;
  for (void* p = head; p; p = *static_cast<void**>(p)) batch.push_back(p);
  ASSERT_EQ(batch.size(), SizeClassPools::kSegment);
  EXPECT_EQ(batch.back(), tail);
  // The same order as single pops from an identical pool (offsets within the chunk).
  for (void* p : batch) {
    void* q = other.Pop(1);
    EXPECT_EQ(Addr(p) - Addr(pools.NewestChunk(1)), Addr(q) - Addr(other.NewestChunk(1)));
  }
  // Runs pushed whole come back whole, newest first.
  pools.PushList(1, head, tail, SizeClassPools::kSegment);
  void* h2;
  void* t2;
  EXPECT_EQ(pools.PopSegment(1, &h2, &t2), SizeClassPools::kSegment);
  EXPECT_EQ(h2, head);
  EXPECT_EQ(t2, tail);
  pools.PushList(1, head, tail, SizeClassPools::kSegment);
  EXPECT_EQ(pools.Pop(1), head);
  EXPECT_EQ(pools.FreeBlocks(1), SizeClassPools::kBlocksPerChunk[1] - 1u);
  other.Release();
}

TEST_F(MemoryPools, ThreadCacheIsLastInFirstOutAndHandsBackWhenFull) {
  Mutex lock("test");
  PoolThreadCache cache;
  void* a = cache.Alloc(pools, lock, 3);
  void* b = cache.Alloc(pools, lock, 3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(cache.Count(3), PoolThreadCache::kRefill - 2);
  cache.Free(pools, lock, 3, a);
  EXPECT_EQ(cache.Alloc(pools, lock, 3), a);

  // Fill the cache past its limit: the newest block still comes back first.
  std::vector<void*> blocks;
  for (uint32_t i = 0; i < PoolThreadCache::kLimit + 10; i++) blocks.push_back(cache.Alloc(pools, lock, 3));
  for (void* p : blocks) cache.Free(pools, lock, 3, p);
  EXPECT_LE(cache.Count(3), PoolThreadCache::kLimit);
  EXPECT_EQ(cache.Alloc(pools, lock, 3), blocks.back());

  // Every block is either in use, in the cache or on the pool's list.
  const uint64_t total = uint64_t(pools.Chunks(3)) * SizeClassPools::kBlocksPerChunk[3];
  EXPECT_EQ(pools.FreeBlocks(3) + cache.Count(3) + 3, total);  // a, b and the last one in use
  EXPECT_NE(b, a);
  cache.DrainAll(pools, lock);
  EXPECT_EQ(cache.Count(3), 0u);
  EXPECT_EQ(pools.FreeBlocks(3) + 3, total);
}
