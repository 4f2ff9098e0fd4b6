// The memory manager's five size-class pools (8, 16, 32, 64 and 128 bytes).
//
// Each class carves its chunks out of one address range reserved up front, one chunk per fixed
// power-of-two stride, so the class of any pointer is found in constant time from its address
// (no walk over the chunk lists). A chunk keeps the documented layout: a 4-byte link word, then
// the class's span filled with 0x78, then one class size of slack; its first block is the first
// multiple of the class size strictly above the chunk's address plus 4. Chunks are never freed.
//
// SizeClassPools is not thread-safe: the memory manager calls it under its mutex. PoolThreadCache
// is a per-thread LIFO stack of free blocks in front of it, refilled and drained in batches.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

class Mutex;

class SizeClassPools {
 public:
  static constexpr int kClasses = 5;
  static constexpr uint32_t kLargestPooled = 128;
  static constexpr uint32_t kClassSize[kClasses] = {8, 16, 32, 64, 128};
  static constexpr uint32_t kChunkSize[kClasses] = {131084, 262164, 262180, 524356, 524420};
  static constexpr uint32_t kSpan[kClasses] = {131072, 262144, 262144, 524288, 524288};
  static constexpr uint32_t kBlocksPerChunk[kClasses] = {16383, 16383, 8191, 8191, 4095};
  // Length of the runs a new chunk's blocks are handed out in.
  static constexpr uint32_t kSegment = 32;

  // The smallest class that holds size (1 to 128), else -1.
  static int ClassForSize(uint32_t size) {
    // By eighths: 1-8, 9-16, 17-32, 33-64 and 65-128 bytes; size - 1 wraps 0 out of range.
    static constexpr int8_t kByEighth[16] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
    uint32_t below = size - 1;
    return below < kLargestPooled ? kByEighth[below >> 3] : -1;
  }

  constexpr SizeClassPools() = default;
  SizeClassPools(const SizeClassPools&) = delete;
  SizeClassPools& operator=(const SizeClassPools&) = delete;

  // Reserves the address ranges (without memory behind them). regionShift gives each class
  // 2^regionShift bytes of addresses; smaller ranges are tried when the system refuses.
  bool Reserve(unsigned regionShift);
  bool Reserved() const { return m_total.load(std::memory_order_acquire) != 0; }
  // Gives the reserved range back (tests only: the engine's pools live for the whole process).
  void Release();

  // The class whose span holds p, or -1. Safe to call without the lock for any pointer.
  int ClassOf(const void* p) const {
    uintptr_t off = reinterpret_cast<uintptr_t>(p) - m_base.load(std::memory_order_relaxed);
    if (off >= m_total.load(std::memory_order_acquire)) return -1;
    int cls = int(off >> m_regionShift);
    uintptr_t inRegion = off & ((uintptr_t(1) << m_regionShift) - 1);
    uintptr_t chunk = inRegion >> kStrideShift[cls];
    if (chunk >= m_class[cls].chunks.load(std::memory_order_acquire)) return -1;
    uintptr_t inChunk = inRegion & ((uintptr_t(1) << kStrideShift[cls]) - 1);
    if (inChunk < 4 || inChunk >= 4 + uintptr_t(kSpan[cls])) return -1;
    return cls;
  }

  // Takes the head of the class's free list, making a chunk when the list is empty.
  // Null when no chunk could be made.
  void* Pop(int cls);
  // Pushes a block on the class's free list (its first word takes the old head).
  void Push(int cls, void* block);
  // Takes the first run of blocks off the free list (at most kSegment from a new chunk, or a
  // run that was pushed whole) as a linked list in list order, in constant time; makes a chunk
  // first only when the list is empty. Answers the count taken (0 when no chunk could be made).
  uint32_t PopSegment(int cls, void** head, void** tail);
  // Puts a linked list of n blocks (head ... tail) in front of the free list, in constant time.
  void PushList(int cls, void* head, void* tail, uint32_t n);

  uint32_t Chunks(int cls) const { return m_class[cls].chunks.load(std::memory_order_relaxed); }
  uint64_t FreeBlocks(int cls) const { return m_class[cls].freeCount; }
  // The address of chunk index (0 = oldest) of a class.
  uint8_t* ChunkAddress(int cls, uint32_t index) const;
  // The newest chunk, and the chunk that a chunk's link word names (null at the end of the list).
  uint8_t* NewestChunk(int cls) const;
  uint8_t* NextChunk(int cls, const uint8_t* chunk) const;

 private:
  // log2 of the address stride between two chunks of a class (the chunk size rounded up).
  static constexpr unsigned kStrideShift[kClasses] = {18, 19, 19, 20, 20};

  bool MakeChunk(int cls);

  // The free list is kept as a stack of runs, so whole runs move in constant time; read front
  // to back, the runs are the class's free list (the newest run first).
  struct Segment {
    void* head;
    void* tail;
    uint32_t count;
  };
  bool PushSegment(int cls, void* head, void* tail, uint32_t n);

  struct ClassState {
    Segment* segments = nullptr;  // system-heap array, top of the stack last
    uint32_t segmentCount = 0;
    uint32_t segmentCapacity = 0;
    uint64_t freeCount = 0;
    std::atomic<uint32_t> chunks{0};
  };

  std::atomic<uintptr_t> m_base{0};
  std::atomic<uintptr_t> m_total{0};
  unsigned m_regionShift = 0;
  ClassState m_class[kClasses];
};

// A thread's stack of free pool blocks per class, in front of a SizeClassPools guarded by a
// Mutex. Blocks freed by the thread are reused last in, first out; the stack is refilled from the
// pool in list order (so chunks are made exactly when the pool runs dry) and handed back whole
// when it grows past its limit.
class PoolThreadCache {
 public:
  static constexpr uint32_t kRefill = SizeClassPools::kSegment;
  static constexpr uint32_t kLimit = 256;

  constexpr PoolThreadCache() = default;

  // A block of the class, or null when the pool cannot make a chunk.
  void* Alloc(SizeClassPools& pools, Mutex& lock, int cls) {
    List& l = m_lists[cls];
    void* p = l.head;
    if (p != nullptr) {
      void* next = *static_cast<void**>(p);
      l.head = next;
      // The next block's link word is read by the next call: start fetching it now (blocks freed
      // in scattered order are rarely in the cache).
      __builtin_prefetch(next);
      l.count.store(l.count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
      return p;
    }
    return Refill(pools, lock, cls);
  }

  // Pushes a block of the class; hands the whole stack back to the pool first when it is full.
  void Free(SizeClassPools& pools, Mutex& lock, int cls, void* block) {
    List& l = m_lists[cls];
    uint32_t n = l.count.load(std::memory_order_relaxed);
    if (n >= kLimit) {
      Drain(pools, lock, cls);
      n = 0;
    }
    if (n == 0) l.tail = block;
    *static_cast<void**>(block) = l.head;
    l.head = block;
    l.count.store(n + 1, std::memory_order_relaxed);
  }

  // Hands every cached block back to the pool.
  void DrainAll(SizeClassPools& pools, Mutex& lock);
  // Blocks of the class held here (may be read from another thread).
  uint32_t Count(int cls) const { return m_lists[cls].count.load(std::memory_order_relaxed); }

 private:
  void* Refill(SizeClassPools& pools, Mutex& lock, int cls);
  void Drain(SizeClassPools& pools, Mutex& lock, int cls);

  struct List {
    void* head = nullptr;
    void* tail = nullptr;
    std::atomic<uint32_t> count{0};
  };
  List m_lists[SizeClassPools::kClasses];
};
