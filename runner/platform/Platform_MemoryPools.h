// The memory manager's five size-class pools (8, 16, 32, 64 and 128 bytes).
//
// Each class carves its chunks out of regions of address space that it reserves one at a time, as
// its chunks need them: a region is aligned to its own power-of-two size, belongs to one class and
// holds a fixed number of chunk strides. A two-level table from address to region finds the class
// of any pointer in constant time (no walk over the chunk lists, which made every free several
// times slower once a class held a few hundred chunks), and the address space the pools
// hold stays within one region per class of what their chunks use. A chunk keeps the documented
// layout: a 4-byte link word, then the class's span filled with 0x78, then one class size of slack;
// its first block is the first multiple of the class size strictly above the chunk's address plus
// 4. Chunks are never freed.
//
// SizeClassPools is not thread-safe: the memory manager calls it under its mutex (ClassOf aside).
// PoolThreadCache is a per-thread LIFO stack of free blocks in front of it, refilled and drained in
// batches.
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

  // The region size the engine's pools use: 4 MB of addresses at a time.
  static constexpr unsigned kDefaultRegionShift = 22;
  static constexpr unsigned kMinRegionShift = 20;  // one stride of the largest chunk
  static constexpr unsigned kMaxRegionShift = 30;

  // Makes the pools ready to carve chunks out of regions of 2^regionShift bytes (held to the
  // bounds above). No address space is taken until a chunk is made.
  bool Reserve(unsigned regionShift);
  bool Reserved() const { return m_regionShift.load(std::memory_order_acquire) != 0; }
  // Gives every region back (tests only: the engine's pools live for the whole process).
  void Release();
  // The bytes of address space the regions hold.
  uint64_t ReservedBytes() const { return m_reservedBytes; }

  // The class whose span holds p, or -1. Safe to call without the lock for any pointer.
  int ClassOf(const void* p) const {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t top = a >> kLeafShift;
    if (top >= kLeaves) return -1;
    const std::atomic<uint32_t>* leaf = m_leaves[top].load(std::memory_order_acquire);
    if (leaf == nullptr) return -1;
    const unsigned shift = m_regionShift.load(std::memory_order_relaxed);
    const uint32_t entry = leaf[(a & kLeafMask) >> shift].load(std::memory_order_acquire);
    if (entry == 0) return -1;
    const int cls = int(entry & 7) - 1;
    const uintptr_t inRegion = a & ((uintptr_t(1) << shift) - 1);
    const uint64_t chunk = (uint64_t(entry >> 3) << (shift - kStrideShift[cls])) + (inRegion >> kStrideShift[cls]);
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
  // The address of chunk index (0 = oldest) of a class; null while its region is not reserved.
  uint8_t* ChunkAddress(int cls, uint32_t index) const;
  // The newest chunk, and the chunk that a chunk's link word names (null at the end of the list).
  uint8_t* NewestChunk(int cls) const;
  uint8_t* NextChunk(int cls, const uint8_t* chunk) const;

 private:
  // log2 of the address stride between two chunks of a class (the chunk size rounded up).
  static constexpr unsigned kStrideShift[kClasses] = {18, 19, 19, 20, 20};

  // The table from address to region: a leaf per 64 GB of the 47-bit user address space, made
  // when a region first lies in it; an entry per region-sized slot, (class + 1) | (the region's
  // number within its class << 3), 0 for addresses of no region.
  static constexpr unsigned kLeafShift = 36;
  static constexpr uintptr_t kLeafMask = (uintptr_t(1) << kLeafShift) - 1;
  static constexpr uintptr_t kLeaves = uintptr_t(1) << (47 - kLeafShift);

  bool MakeChunk(int cls);
  // Reserves the class's next region and enters it in the table.
  bool MakeRegion(int cls);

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
    uintptr_t* regions = nullptr;  // system-heap array of region addresses, oldest first
    uint32_t regionCount = 0;
    uint32_t regionCapacity = 0;
  };

  std::atomic<unsigned> m_regionShift{0};
  uint64_t m_reservedBytes = 0;
  uintptr_t m_nextRegion = 0;  // where the next region is asked for first
  ClassState m_class[kClasses];
  std::atomic<std::atomic<uint32_t>*> m_leaves[kLeaves] = {};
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
