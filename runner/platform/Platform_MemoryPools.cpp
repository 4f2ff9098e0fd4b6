#include "platform/Platform_MemoryPools.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/Platform_Mutex.h"

bool SizeClassPools::Reserve(unsigned regionShift) {
  if (Reserved()) return true;
  if (regionShift < kMinRegionShift) regionShift = kMinRegionShift;
  if (regionShift > kMaxRegionShift) regionShift = kMaxRegionShift;
  m_regionShift.store(regionShift, std::memory_order_release);
  return true;
}

void SizeClassPools::Release() {
  if (!Reserved()) return;
  const size_t regionBytes = size_t(1) << m_regionShift.load();
  for (ClassState& c : m_class) {
    for (uint32_t r = 0; r < c.regionCount; r++) munmap(reinterpret_cast<void*>(c.regions[r]), regionBytes);
    std::free(c.regions);
    c.regions = nullptr;
    c.regionCount = c.regionCapacity = 0;
    std::free(c.segments);
    c.segments = nullptr;
    c.segmentCount = c.segmentCapacity = 0;
    c.freeCount = 0;
    c.chunks.store(0);
  }
  for (auto& leaf : m_leaves) delete[] leaf.exchange(nullptr);
  m_reservedBytes = 0;
  m_nextRegion = 0;
  m_regionShift.store(0);
}

bool SizeClassPools::MakeRegion(int cls) {
  ClassState& c = m_class[cls];
  const unsigned shift = m_regionShift.load(std::memory_order_relaxed);
  const size_t size = size_t(1) << shift;
  if (c.regionCount >= (uint32_t(1) << 29)) return false;  // the table's entry holds no more
  if (c.regionCount == c.regionCapacity) {
    const uint32_t grown = c.regionCapacity ? c.regionCapacity * 2 : 16;
    auto* bigger = static_cast<uintptr_t*>(std::realloc(c.regions, size_t(grown) * sizeof(uintptr_t)));
    if (bigger == nullptr) return false;
    c.regions = bigger;
    c.regionCapacity = grown;
  }
  // A region is aligned to its size: first asked for just after the last one (where it usually
  // lands, aligned), else twice the size is taken and the aligned part kept.
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
  uintptr_t base = 0;
  if (m_nextRegion != 0) {
    void* at = mmap(reinterpret_cast<void*>(m_nextRegion), size, PROT_NONE, kFlags, -1, 0);
    if (at != MAP_FAILED && (reinterpret_cast<uintptr_t>(at) & (size - 1)) == 0)
      base = reinterpret_cast<uintptr_t>(at);
    else if (at != MAP_FAILED)
      munmap(at, size);
  }
  if (base == 0) {
    void* wide = mmap(nullptr, 2 * size, PROT_NONE, kFlags, -1, 0);
    if (wide == MAP_FAILED) return false;
    const uintptr_t start = reinterpret_cast<uintptr_t>(wide);
    base = (start + size - 1) & ~uintptr_t(size - 1);
    if (base > start) munmap(wide, base - start);
    if (start + 2 * size > base + size) munmap(reinterpret_cast<void*>(base + size), start + 2 * size - (base + size));
  }
  m_nextRegion = base + size;
  const uintptr_t top = base >> kLeafShift;
  std::atomic<uint32_t>* leaf = top < kLeaves ? m_leaves[top].load(std::memory_order_relaxed) : nullptr;
  if (top < kLeaves && leaf == nullptr) {
    leaf = new (std::nothrow) std::atomic<uint32_t>[size_t(1) << (kLeafShift - shift)]();
    if (leaf != nullptr) m_leaves[top].store(leaf, std::memory_order_release);
  }
  if (leaf == nullptr) {
    munmap(reinterpret_cast<void*>(base), size);
    return false;
  }
  leaf[(base & kLeafMask) >> shift].store(uint32_t(cls + 1) | (c.regionCount << 3), std::memory_order_release);
  c.regions[c.regionCount++] = base;
  m_reservedBytes += size;
  return true;
}

uint8_t* SizeClassPools::ChunkAddress(int cls, uint32_t index) const {
  const ClassState& c = m_class[cls];
  const unsigned perRegionShift = m_regionShift.load(std::memory_order_relaxed) - kStrideShift[cls];
  const uint32_t region = index >> perRegionShift;
  if (!Reserved() || region >= c.regionCount) return nullptr;
  const uint32_t inRegion = index & ((uint32_t(1) << perRegionShift) - 1);
  return reinterpret_cast<uint8_t*>(c.regions[region] + (uintptr_t(inRegion) << kStrideShift[cls]));
}

uint8_t* SizeClassPools::NewestChunk(int cls) const {
  uint32_t n = Chunks(cls);
  return n == 0 ? nullptr : ChunkAddress(cls, n - 1);
}

uint8_t* SizeClassPools::NextChunk(int cls, const uint8_t* chunk) const {
  uint32_t link;
  std::memcpy(&link, chunk, 4);
  return link == 0 ? nullptr : ChunkAddress(cls, link - 1);
}

// Puts a run on top of the stack; when the array cannot grow, the run joins the top run instead.
bool SizeClassPools::PushSegment(int cls, void* head, void* tail, uint32_t n) {
  ClassState& c = m_class[cls];
  if (c.segmentCount == c.segmentCapacity) {
    uint32_t grown = c.segmentCapacity ? c.segmentCapacity * 2 : 64;
    auto* bigger = static_cast<Segment*>(std::realloc(c.segments, size_t(grown) * sizeof(Segment)));
    if (bigger == nullptr) {
      if (c.segmentCount == 0) return false;
      Segment& top = c.segments[c.segmentCount - 1];
      *static_cast<void**>(tail) = top.head;
      top.head = head;
      top.count += n;
      c.freeCount += n;
      return true;
    }
    c.segments = bigger;
    c.segmentCapacity = grown;
  }
  *static_cast<void**>(tail) = nullptr;
  c.segments[c.segmentCount++] = Segment{head, tail, n};
  c.freeCount += n;
  return true;
}

// Makes a chunk: its memory, the link word (the number of the previous chunk plus 1, 0 at the end
// of the list), the 0x78 fill, and its blocks threaded so the highest block is the new head and
// each block points at the one just below it. Called with an empty free list.
bool SizeClassPools::MakeChunk(int cls) {
  if (!Reserved()) return false;
  uint32_t index = m_class[cls].chunks.load(std::memory_order_relaxed);
  if (index == UINT32_MAX) return false;
  uint8_t* chunk = ChunkAddress(cls, index);
  if (chunk == nullptr) {
    if (!MakeRegion(cls)) return false;
    chunk = ChunkAddress(cls, index);
  }
  size_t page = size_t(sysconf(_SC_PAGESIZE));
  size_t bytes = (size_t(kChunkSize[cls]) + page - 1) / page * page;
  if (mprotect(chunk, bytes, PROT_READ | PROT_WRITE) != 0) return false;

  uint32_t link = index;  // previous chunk's number + 1; 0 for the first chunk
  std::memcpy(chunk, &link, 4);
  std::memset(chunk + 4, 0x78, kChunkSize[cls] - 4);

  m_class[cls].chunks.store(index + 1, std::memory_order_release);

  // Runs of kSegment blocks (the short run lowest), pushed from the lowest up so that the
  // highest run is on top.
  const uintptr_t size = kClassSize[cls];
  const uintptr_t first = (reinterpret_cast<uintptr_t>(chunk) + 4) / size * size + size;
  const uint32_t blocks = kBlocksPerChunk[cls];
  const uint32_t shortRun = blocks % kSegment;
  for (uint32_t low = 0; low < blocks; low = low == 0 && shortRun ? shortRun : low + kSegment) {
    uint32_t high = low == 0 && shortRun ? shortRun : low + kSegment;  // the run is [low, high)
    void* below = nullptr;
    for (uint32_t i = low; i < high; i++) {
      void* block = reinterpret_cast<void*>(first + i * size);
      *static_cast<void**>(block) = below;
      below = block;
    }
    void* head = below;
    void* tail = reinterpret_cast<void*>(first + low * size);
    if (!PushSegment(cls, head, tail, high - low)) return false;
  }
  return true;
}

void* SizeClassPools::Pop(int cls) {
  ClassState& c = m_class[cls];
  if (c.segmentCount == 0 && !MakeChunk(cls)) return nullptr;
  Segment& top = c.segments[c.segmentCount - 1];
  void* p = top.head;
  top.head = *static_cast<void**>(p);
  if (--top.count == 0) c.segmentCount--;
  c.freeCount--;
  return p;
}

void SizeClassPools::Push(int cls, void* block) {
  ClassState& c = m_class[cls];
  if (c.segmentCount != 0 && c.segments[c.segmentCount - 1].count < kSegment) {
    Segment& top = c.segments[c.segmentCount - 1];
    *static_cast<void**>(block) = top.head;
    top.head = block;
    top.count++;
    c.freeCount++;
    return;
  }
  if (!PushSegment(cls, block, block, 1)) {
    // No run to join and no room for one: keep the block out of circulation rather than lose
    // track of the list.
    return;
  }
}

uint32_t SizeClassPools::PopSegment(int cls, void** head, void** tail) {
  ClassState& c = m_class[cls];
  *head = *tail = nullptr;
  if (c.segmentCount == 0 && !MakeChunk(cls)) return 0;
  Segment s = c.segments[--c.segmentCount];
  c.freeCount -= s.count;
  *head = s.head;
  *tail = s.tail;
  return s.count;
}

void SizeClassPools::PushList(int cls, void* head, void* tail, uint32_t n) {
  if (n == 0) return;
  PushSegment(cls, head, tail, n);
}

void* PoolThreadCache::Refill(SizeClassPools& pools, Mutex& lock, int cls) {
  List& l = m_lists[cls];
  void* head;
  void* tail;
  lock.Lock();
  uint32_t n = pools.PopSegment(cls, &head, &tail);
  if (n != 0) l.count.store(n - 1, std::memory_order_relaxed);
  lock.Unlock();
  if (n == 0) return nullptr;
  // The first block is handed out; the rest wait here in list order.
  void* rest = *static_cast<void**>(head);
  l.head = rest;
  l.tail = rest ? tail : nullptr;
  return head;
}

void PoolThreadCache::Drain(SizeClassPools& pools, Mutex& lock, int cls) {
  List& l = m_lists[cls];
  uint32_t n = l.count.load(std::memory_order_relaxed);
  if (n == 0) return;
  lock.Lock();
  pools.PushList(cls, l.head, l.tail, n);
  l.count.store(0, std::memory_order_relaxed);
  lock.Unlock();
  l.head = l.tail = nullptr;
}

void PoolThreadCache::DrainAll(SizeClassPools& pools, Mutex& lock) {
  for (int cls = 0; cls < SizeClassPools::kClasses; cls++) Drain(pools, lock, cls);
}
