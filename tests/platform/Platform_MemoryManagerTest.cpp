// The engine-wide memory manager.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/MemoryManager.h"
#include "platform/Platform_ArrayGrowth.h"
#include "platform/Platform_MemoryPools.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORRIN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORRIN_TEST_ASAN 1
#endif
#endif
#ifdef QUORRIN_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

uint64_t InUse(int cls) { return MemoryManager::GetPoolStats(cls).inUse; }

// The bytes the system heap has handed out and not taken back.
size_t SystemHeapBytes() {
#ifdef QUORRIN_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

std::string ReadFile(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

}  // namespace

TEST(MemoryManager, ZeroSizeGivesNullAndNullFreeIsIgnored) {
  EXPECT_EQ(MEM_ALLOC(0, false), nullptr);
  MEM_FREE(nullptr);
  EXPECT_EQ(MEM_REALLOC(nullptr, 0), nullptr);
  EXPECT_EQ(MemoryManager::AllocAligned(0, 16, __FILE__, __LINE__, false), nullptr);
}

TEST(MemoryManager, SizesGoToTheirClassAndLargerToTheHeap) {
  MemoryManager::Init();
  struct Case {
    uint32_t size;
    int cls;
  };
  const Case cases[] = {{1, 0}, {8, 0}, {9, 1}, {16, 1}, {17, 2}, {64, 3}, {65, 4}, {128, 4}, {129, -1}};
  for (const Case& c : cases) {
    uint64_t before[5];
    for (int k = 0; k < 5; k++) before[k] = InUse(k);
    int64_t bytes = MemoryManager::BytesInUse(), blocks = MemoryManager::BlockCount();
    void* p = MEM_ALLOC(c.size, true);
    ASSERT_NE(p, nullptr);
    for (int k = 0; k < 5; k++) EXPECT_EQ(InUse(k), before[k] + (k == c.cls)) << c.size;
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes + (c.cls < 0 ? c.size : 0)) << c.size;
    EXPECT_EQ(MemoryManager::BlockCount(), blocks + (c.cls < 0)) << c.size;
    EXPECT_EQ(MemoryManager::IsAllocated(p), c.cls < 0) << c.size;
    // Cleared to the end of the block's class (or the requested size).
    const uint32_t usable = c.cls < 0 ? c.size : SizeClassPools::kClassSize[c.cls];
    for (uint32_t i = 0; i < usable; i++) ASSERT_EQ(static_cast<uint8_t*>(p)[i], 0) << c.size;
    MEM_FREE(p);
    EXPECT_EQ(InUse(c.cls < 0 ? 0 : c.cls), before[c.cls < 0 ? 0 : c.cls]);
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
  }
  EXPECT_EQ(MEM_ALLOC(0xFFFFFFFFu, false), nullptr);  // past the largest heap block
}

TEST(MemoryManager, HeapBlockHeaderAndIsAllocated) {
  auto* p = static_cast<uint8_t*>(MEM_ALLOC(200, false));
  uint32_t header[4];
  std::memcpy(header, p - 16, 16);
  EXPECT_EQ(header[0], 200u);
  EXPECT_EQ(header[1], 0xDEADC0DEu);
  EXPECT_EQ(header[2], 0xBAADB00Bu);
  EXPECT_EQ(header[3], 0u);
  EXPECT_TRUE(MemoryManager::IsAllocated(p));
  EXPECT_FALSE(MemoryManager::IsAllocated(nullptr));
  // A text inside loaded data (here: inside another block) is not a block of the manager.
  std::vector<uint8_t> data(256, 0);
  EXPECT_FALSE(MemoryManager::IsAllocated(data.data() + 64));
  MEM_FREE(p);
}

TEST(MemoryManager, ReAllocNeverShrinksAndZeroesGrowth) {
  // Within the block's room the pointer and contents stay.
  auto* p = static_cast<uint8_t*>(MEM_ALLOC(8, false));
  std::memcpy(p, "abcdefgh", 8);
  EXPECT_EQ(MEM_REALLOC(p, 8), p);
  EXPECT_EQ(MEM_REALLOC(p, 3), p);
  EXPECT_EQ(MEM_REALLOC(p, 0), p);
  // Growing past the class moves it, old bytes first, zeros after.
  auto* q = static_cast<uint8_t*>(MEM_REALLOC(p, 9));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(std::memcmp(q, "abcdefgh", 8), 0);
  for (int i = 8; i < 16; i++) EXPECT_EQ(q[i], 0);
  // Out of the pools into a heap block.
  auto* r = static_cast<uint8_t*>(MEM_REALLOC(q, 300));
  EXPECT_TRUE(MemoryManager::IsAllocated(r));
  EXPECT_EQ(std::memcmp(r, "abcdefgh", 8), 0);
  for (int i = 16; i < 300; i++) ASSERT_EQ(r[i], 0);
  EXPECT_EQ(MEM_REALLOC(r, 250), r);
  // Resize stores the result in the variable.
  void* v = r;
  void* grown = MEM_RESIZE(&v, 1000);
  EXPECT_EQ(v, grown);
  EXPECT_EQ(std::memcmp(v, "abcdefgh", 8), 0);
  MEM_FREE(v);
  // A null pointer grows into a zero-filled block.
  auto* z = static_cast<uint8_t*>(MEM_REALLOC(nullptr, 40));
  for (int i = 0; i < 40; i++) EXPECT_EQ(z[i], 0);
  MEM_FREE(z);
}

// An array grown one item at a time through ReAllocArray keeps its contents and moves only when its
// count passes a power of two; the capacity helper doubles.
TEST(MemoryManager, ArraysGrownOneByOneMoveLogarithmicallyOften) {
  int32_t* items = nullptr;
  int moves = 0;
  for (int32_t n = 1; n <= 100000; ++n) {
    auto* grown = static_cast<int32_t*>(
        MemoryManager::ReAllocArray(items, uint64_t(n), uint32_t(sizeof(int32_t)), __FILE__, __LINE__));
    ASSERT_NE(grown, nullptr);
    moves += grown != items;
    items = grown;
    items[n - 1] = n;
  }
  EXPECT_LE(moves, 18);
  for (int32_t n = 1; n <= 100000; n += 997) ASSERT_EQ(items[n - 1], n);
  MemoryManager::Free(items);
  EXPECT_EQ(MemoryManager::ReAllocArray(nullptr, uint64_t(1) << 40, 4, __FILE__, __LINE__), nullptr);
  EXPECT_EQ(MemoryManager::GrownCapacity(0, 1), 16);
  EXPECT_EQ(MemoryManager::GrownCapacity(16, 17), 32);
  EXPECT_EQ(MemoryManager::GrownCapacity(16, 100), 100);
}

TEST(MemoryManager, AlignedBlocks) {
  int64_t bytes = MemoryManager::BytesInUse();
  for (uint32_t alignment : {1u, 16u, 64u, 4096u, 8192u}) {
    auto* p = static_cast<uint8_t*>(MemoryManager::AllocAligned(100, alignment, __FILE__, __LINE__, true));
    ASSERT_NE(p, nullptr) << alignment;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
    EXPECT_TRUE(MemoryManager::IsAllocated(p));
    for (int i = 0; i < 100; i++) ASSERT_EQ(p[i], 0);
    // Even a small aligned block is a heap block, so freeing it never touches a pool.
    auto* small = static_cast<uint8_t*>(MemoryManager::AllocAligned(4, alignment, __FILE__, __LINE__, false));
    EXPECT_TRUE(MemoryManager::IsAllocated(small));
    MEM_FREE(small);
    MEM_FREE(p);
  }
  EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
  // Alignments the back distance cannot express are refused.
  for (uint32_t alignment : {0u, 3u, 24u, 16384u})
    EXPECT_EQ(MemoryManager::AllocAligned(10, alignment, __FILE__, __LINE__, false), nullptr) << alignment;
}

// A block the system heap made, freed through the manager, goes back to the system heap; the pools
// and the manager's own heap totals stay as they were. (Only a block the system maps on its own is
// told apart in the system heap's figures; the leak checker of the sanitizer build sees the others.)
TEST(MemoryManager, ForeignPointerGoesToTheSystemHeap) {
  MemoryManager::Init();
  constexpr size_t kMapped = size_t(64) << 20;  // above the largest size the system heap keeps in its arenas
  for (size_t size : {size_t(48), size_t(4000), kMapped}) {
    uint64_t before[5];
    for (int k = 0; k < 5; k++) before[k] = InUse(k);
    const int64_t bytes = MemoryManager::BytesInUse(), blocks = MemoryManager::BlockCount();
    void* foreign = std::malloc(size);
    ASSERT_NE(foreign, nullptr) << size;
    EXPECT_FALSE(MemoryManager::IsAllocated(foreign)) << size;
    const size_t held = SystemHeapBytes();
    MEM_FREE(foreign);
    if (size == kMapped) EXPECT_LE(SystemHeapBytes() + size, held) << "the block stayed taken";
    for (int k = 0; k < 5; k++) EXPECT_EQ(InUse(k), before[k]) << size;
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes) << size;
    EXPECT_EQ(MemoryManager::BlockCount(), blocks) << size;
  }
}

TEST(MemoryManager, FreedPoolBlockComesBackFirst) {
  if (!MemoryManager::PoolsActive()) GTEST_SKIP() << "pools step aside in the sanitizer build";
  void* a = MEM_ALLOC(24, false);
  void* b = MEM_ALLOC(24, false);
  MEM_FREE(a);
  EXPECT_EQ(MEM_ALLOC(20, false), a);
  MEM_FREE(b);
  MEM_FREE(a);
}

TEST(MemoryManager, DumpTotalIsUnchangedByBalancedHeapUse) {
  testing::internal::CaptureStdout();
  MemoryManager::DumpTotal();
  std::vector<void*> blocks;
  for (uint32_t s = 129; s < 2000; s += 97) blocks.push_back(MEM_ALLOC(s, false));
  for (void* p : blocks) MEM_FREE(p);
  MemoryManager::DumpTotal();
  std::string out = testing::internal::GetCapturedStdout();
  size_t mid = out.find('\n');
  ASSERT_NE(mid, std::string::npos);
  EXPECT_EQ(out.substr(0, mid + 1), out.substr(mid + 1));
  EXPECT_EQ(out.rfind("Total memory used = ", 0), 0u);
}

TEST(MemoryManager, EventLogWritesNothingWhileClosed) {
  std::string path = testing::TempDir() + "memlog_closed.bin";
  std::remove(path.c_str());
  MemoryManager::LogEvent("SwitchRoom to %s", "room_intro");
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(MemoryManager::PushTag("WAD file"), std::string("WAD file"));
  MemoryManager::PopTag();
}

TEST(MemoryManager, EventLogRecords) {
  for (int capacity : {0, 64}) {
    std::string path = testing::TempDir() + "memlog_" + std::to_string(capacity) + ".bin";
    std::remove(path.c_str());
    ASSERT_TRUE(MemoryManager::OpenEventLog(path.c_str(), capacity));
    std::string name = "tag" + std::to_string(capacity);
    int id = MemoryManager::RegisterName(name.c_str());
    EXPECT_EQ(MemoryManager::RegisterName(name.c_str()), id);  // no second record
    EXPECT_EQ(MemoryManager::NameId(name.c_str()), id);
    MemoryManager::LogEvent("SwitchRoom to %s", "room_intro");
    MemoryManager::LogEvent("%s", std::string(600, 'x').c_str());  // cut to 511 characters
    MemoryManager::CloseEventLog();
    std::string expected;
    auto record = [&](const char* tag, const std::string& text) {
      uint32_t n = uint32_t(text.size());
      expected += tag;
      expected += std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
      expected += text;
    };
    record("NAME", name);
    record("EVNT", "SwitchRoom to room_intro");
    record("EVNT", std::string(511, 'x'));
    EXPECT_EQ(ReadFile(path), expected) << capacity;
  }
  EXPECT_EQ(MemoryManager::NameId("never registered"), -1);
}

TEST(MemoryManager, ThreadsAllocateAndFreeEachOthersBlocks) {
  const uint64_t before = InUse(2);
  const int64_t blocksBefore = MemoryManager::BlockCount();
  constexpr int kThreads = 4, kBlocks = 20000;
  std::vector<std::vector<void*>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kBlocks; i++) {
        auto* p = static_cast<uint32_t*>(MEM_ALLOC(i % 50 == 0 ? 200 : 24, false));
        *p = uint32_t(t * kBlocks + i);
        made[t].push_back(p);
        if (i % 3 == 0) {  // free some of our own at once
          MEM_FREE(made[t].back());
          made[t].pop_back();
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  threads.clear();
  // Each thread frees the blocks another thread made.
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t] {
      for (void* p : made[(t + 1) % kThreads]) MEM_FREE(p);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(InUse(2), before);
  EXPECT_EQ(MemoryManager::BlockCount(), blocksBefore);
}
