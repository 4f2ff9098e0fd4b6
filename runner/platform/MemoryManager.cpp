// The memory manager: size-class pools with per-thread caches for small blocks, headed heap
// blocks for the rest, one recursive mutex ("MemoryManagerMutex") over the shared state.
#include "platform/MemoryManager.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/Platform_Console.h"
#include "platform/Platform_MemoryPools.h"
#include "platform/Platform_Mutex.h"

namespace MemoryManager {
namespace {

constexpr uint32_t kMarker1 = 0xDEADC0DE;
constexpr uint32_t kMarker2 = 0xBAADB00B;
constexpr uint64_t kMaxHeapSize = 4294967278u;
constexpr uint32_t kAlignedFlag = 0x80000000u;
constexpr uint32_t kMaxBackDistance = 8191;

// The 16 bytes in front of every heap block.
struct MemBlockHeader {
  uint32_t size;
  uint32_t marker1;
  uint32_t marker2;
  uint32_t zero;
};
static_assert(sizeof(MemBlockHeader) == 16, "heap block header is 16 bytes");

Mutex& TheMutex() {
  static Mutex* mutex = new Mutex("MemoryManagerMutex");
  return *mutex;
}

// Totals of live heap blocks; changed under the mutex, read by DumpTotal without it.
std::atomic<int64_t> g_bytesInUse{0};
std::atomic<int64_t> g_blockCount{0};

MemBlockHeader* HeaderOf(const void* p) {
  return reinterpret_cast<MemBlockHeader*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(p)) - 16);
}

// The header words and the back word are read in front of any pointer handed in, whether the
// manager made it or not; the address sanitizer is told that this look is intended.
__attribute__((no_sanitize("address"))) bool HasMarkers(const void* p) {
  uint32_t words[2];  // copied: a foreign pointer need not be aligned
  __builtin_memcpy(words, static_cast<const uint8_t*>(p) - 12, 8);
  return words[0] == kMarker1 && words[1] == kMarker2;
}

// A heap block of size bytes behind its header, counted in the totals. Called under the mutex.
void* HeapAlloc(uint64_t size) {
  if (size > kMaxHeapSize) return nullptr;
  auto* h = static_cast<MemBlockHeader*>(std::malloc(size + sizeof(MemBlockHeader)));
  if (h == nullptr) return nullptr;
  *h = MemBlockHeader{uint32_t(size), kMarker1, kMarker2, 0};
  g_bytesInUse.fetch_add(int64_t(size), std::memory_order_relaxed);
  g_blockCount.fetch_add(1, std::memory_order_relaxed);
  return h + 1;
}

// Releases a heap block whose user pointer carries the markers. Called under the mutex.
void HeapFree(void* p) {
  MemBlockHeader* h = HeaderOf(p);
  g_bytesInUse.fetch_sub(int64_t(h->size), std::memory_order_relaxed);
  g_blockCount.fetch_sub(1, std::memory_order_relaxed);
  h->marker1 = h->marker2 = 0;
  std::free(h);
}

// The heap block beneath an aligned block (by its back word), or null.
__attribute__((no_sanitize("address"))) void* AlignedBase(const void* p) {
  uint32_t back;
  __builtin_memcpy(&back, static_cast<const uint8_t*>(p) - 4, 4);
  if ((back & kAlignedFlag) == 0) return nullptr;
  uint32_t distance = back & ~kAlignedFlag;
  if (distance == 0 || distance > kMaxBackDistance) return nullptr;
  const uint8_t* base = static_cast<const uint8_t*>(p) - distance;
  return HasMarkers(base) ? const_cast<uint8_t*>(base) : nullptr;
}

#ifndef QUORRIN_SANITIZE
// ---- Pools in front of the heap -------------------------------------------------------------

constinit SizeClassPools g_pools;

// A thread's cache, registered so that the counts can see the blocks it holds.
struct CacheSlot {
  PoolThreadCache cache;
  uint8_t state = 0;  // 0 new, 1 registered, 2 the thread is ending
  CacheSlot* next = nullptr;
};
constinit thread_local CacheSlot t_slot;
CacheSlot* g_slots = nullptr;  // registered caches, under the mutex

// Hands the thread's cached blocks back when the thread ends.
struct CacheReaper {
  void Arm() {}
  ~CacheReaper() {
    t_slot.state = 2;
    MutexLock lock(TheMutex());
    t_slot.cache.DrainAll(g_pools, TheMutex());
    for (CacheSlot** s = &g_slots; *s; s = &(*s)->next) {
      if (*s == &t_slot) {
        *s = t_slot.next;
        break;
      }
    }
  }
};
thread_local CacheReaper t_reaper;

void EnsurePools() {
  if (g_pools.Reserved()) return;
  if (!g_pools.Reserve(SizeClassPools::kDefaultRegionShift)) {
    std::fprintf(stderr, "MemoryManager: cannot reserve the pool address range\n");
    std::abort();
  }
}

[[noreturn]] void PoolExhausted() {
  std::fprintf(stderr, "MemoryManager: the system cannot supply a pool chunk\n");
  std::abort();
}

// First pool use of a thread (or use after its cache was handed back).
void* PoolAllocSlow(int cls) {
  {
    MutexLock lock(TheMutex());
    EnsurePools();
    if (t_slot.state == 2) {
      void* p = g_pools.Pop(cls);
      if (p == nullptr) PoolExhausted();
      return p;
    }
    if (t_slot.state == 0) {
      t_slot.next = g_slots;
      g_slots = &t_slot;
      t_slot.state = 1;
    }
  }
  t_reaper.Arm();
  void* p = t_slot.cache.Alloc(g_pools, TheMutex(), cls);
  if (p == nullptr) PoolExhausted();
  return p;
}

void* PoolAlloc(int cls) {
  void* p;
  if (t_slot.state == 1) {
    p = t_slot.cache.Alloc(g_pools, TheMutex(), cls);
    if (p == nullptr) PoolExhausted();
  } else {
    p = PoolAllocSlow(cls);
  }
  return p;
}

void PoolFree(int cls, void* p) {
  if (t_slot.state == 1) {
    t_slot.cache.Free(g_pools, TheMutex(), cls, p);
  } else {
    MutexLock lock(TheMutex());
    g_pools.Push(cls, p);
  }
}

int PoolClassOf(const void* p) { return g_pools.ClassOf(p); }

// The heap block a pointer stands for: itself, or the block beneath an aligned block.
void* HeapBlockOf(const void* p) {
  if (HasMarkers(p)) return const_cast<void*>(p);
  return AlignedBase(p);
}

void ForgetHeapBlock(const void*) {}
void RememberHeapBlock(const void*) {}

#else
// ---- Sanitizer build: every block from the system heap --------------------------------------
// Small blocks are plain malloc blocks of their class size (so the sanitizer sees their bounds);
// a table of live blocks tells the manager's blocks apart without reading around a pointer.

struct ClassCounts {
  uint32_t chunks = 0;
  uint64_t inUse = 0;
  uint64_t free = 0;
};
ClassCounts g_counts[SizeClassPools::kClasses];

// Live blocks of the manager: class 0-4 for small blocks, -1 for heap and aligned blocks.
std::unordered_map<const void*, int>& LiveBlocks() {
  static auto* live = new std::unordered_map<const void*, int>();
  return *live;
}

void* PoolAlloc(int cls) {
  MutexLock lock(TheMutex());
  void* p = std::malloc(SizeClassPools::kClassSize[cls]);
  if (p == nullptr) {
    std::fprintf(stderr, "MemoryManager: the system cannot supply a pool block\n");
    std::abort();
  }
  ClassCounts& c = g_counts[cls];
  if (c.free == 0) {  // the pool would make a chunk here
    c.chunks++;
    c.free += SizeClassPools::kBlocksPerChunk[cls];
  }
  c.free--;
  c.inUse++;
  LiveBlocks()[p] = cls;
  return p;
}

void PoolFree(int cls, void* p) {
  MutexLock lock(TheMutex());
  LiveBlocks().erase(p);
  g_counts[cls].inUse--;
  g_counts[cls].free++;
  std::free(p);
}

int PoolClassOf(const void* p) {
  MutexLock lock(TheMutex());
  auto it = LiveBlocks().find(p);
  return it == LiveBlocks().end() ? -1 : it->second;
}

void* HeapBlockOf(const void* p) {
  MutexLock lock(TheMutex());
  auto it = LiveBlocks().find(p);
  if (it == LiveBlocks().end() || it->second != -1) return nullptr;
  if (HasMarkers(p)) return const_cast<void*>(p);
  return AlignedBase(p);
}

void RememberHeapBlock(const void* p) { LiveBlocks()[p] = -1; }
void ForgetHeapBlock(const void* p) { LiveBlocks().erase(p); }
#endif

size_t PoolBlockSize(int cls) { return SizeClassPools::kClassSize[cls]; }

}  // namespace

void Init() { (void)TheMutex(); }

void* Alloc(uint32_t size, const char*, int, bool clear) {
  if (size == 0) return nullptr;
  int cls = SizeClassPools::ClassForSize(size);
  if (cls >= 0) {
    void* p = PoolAlloc(cls);
    if (clear) std::memset(p, 0, PoolBlockSize(cls));
    return p;
  }
  void* p;
  {
    MutexLock lock(TheMutex());
    p = HeapAlloc(size);
    if (p) RememberHeapBlock(p);
  }
  if (p && clear) std::memset(p, 0, size);
  return p;
}

void* AllocAligned(uint32_t size, uint32_t alignment, const char*, int, bool clear) {
  if (size == 0) return nullptr;
  // Only powers of two whose back distance the manager can follow.
  if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > kMaxBackDistance + 1) return nullptr;
  // Always a heap block: a pool block freed through its rounded address would corrupt its pool.
  MutexLock lock(TheMutex());
  auto* base = static_cast<uint8_t*>(HeapAlloc(uint64_t(size) + alignment - 1));
  if (base == nullptr) return nullptr;
  uintptr_t rounded = (reinterpret_cast<uintptr_t>(base) + alignment - 1) & ~uintptr_t(alignment - 1);
  auto* p = reinterpret_cast<uint8_t*>(rounded);
  if (p != base) {
    uint32_t back = kAlignedFlag | uint32_t(p - base);
    std::memcpy(p - 4, &back, 4);
  }
  RememberHeapBlock(p);
  if (clear) std::memset(p, 0, size);
  return p;
}

void Free(void* p) {
  if (p == nullptr) return;
  int cls = PoolClassOf(p);
  if (cls >= 0) {
    PoolFree(cls, p);
    return;
  }
  MutexLock lock(TheMutex());
  void* block = HeapBlockOf(p);
  if (block != nullptr) {
    ForgetHeapBlock(p);
    HeapFree(block);
  } else {
    std::free(p);  // not the manager's own
  }
}

void* ReAlloc(void* p, uint32_t size, const char* file, int line) {
  if (p == nullptr) return size == 0 ? nullptr : Alloc(size, file, line, true);
  MutexLock lock(TheMutex());
  uint64_t oldSize;
  int cls = PoolClassOf(p);
  if (cls >= 0) {
    oldSize = PoolBlockSize(cls);
  } else {
    void* block = HeapBlockOf(p);
    if (block == nullptr) {
      DebugConsole->Output("Why are we reallocing a block that we didn't alloc?!\n");
      std::fflush(stdout);
      std::abort();
    }
    // An aligned block keeps what lies behind its rounded address.
    oldSize = HeaderOf(block)->size - uint64_t(static_cast<uint8_t*>(p) - static_cast<uint8_t*>(block));
  }
  if (oldSize >= size) return p;
  void* n = Alloc(size, file, line, true);
  if (n == nullptr) return nullptr;
  std::memcpy(n, p, oldSize);
  Free(p);
  return n;
}

void* Resize(void** var, uint32_t size, const char* file, int line) {
  void* n = ReAlloc(*var, size, file, line);
  if (n != nullptr || size == 0) *var = n;
  return n;
}

bool IsAllocated(const void* p) {
  if (p == nullptr || PoolClassOf(p) >= 0) return false;
  return HeapBlockOf(p) != nullptr;
}

void DumpTotal() {
  int64_t total = g_bytesInUse.load(std::memory_order_relaxed);
  DebugConsole->Output("Total memory used = %d(0x%08lx) bytes\n", int(total), static_cast<unsigned long>(total));
}

const char* PushTag(const char* tag) { return tag; }
void PopTag() {}
void MainLoopHook() {}
void FrameTick() {}

int64_t BytesInUse() { return g_bytesInUse.load(std::memory_order_relaxed); }
int64_t BlockCount() { return g_blockCount.load(std::memory_order_relaxed); }

PoolStats GetPoolStats(int cls) {
  PoolStats s{0, 0, 0, 0};
  if (cls < 0 || cls >= SizeClassPools::kClasses) return s;
  s.classSize = SizeClassPools::kClassSize[cls];
  MutexLock lock(TheMutex());
#ifndef QUORRIN_SANITIZE
  s.chunks = g_pools.Chunks(cls);
  s.free = g_pools.FreeBlocks(cls);
  for (CacheSlot* slot = g_slots; slot; slot = slot->next) s.free += slot->cache.Count(cls);
  s.inUse = uint64_t(s.chunks) * SizeClassPools::kBlocksPerChunk[cls] - s.free;
#else
  s.chunks = g_counts[cls].chunks;
  s.free = g_counts[cls].free;
  s.inUse = g_counts[cls].inUse;
#endif
  return s;
}

bool PoolsActive() {
#ifdef QUORRIN_SANITIZE
  return false;
#else
  return true;
#endif
}

// ---- Event log ------------------------------------------------------------------------------
namespace {
struct EventLog {
  bool open = false;
  std::string path;
  std::string buffer;
  int capacity = 0;
  std::unordered_map<std::string, int> names;
};

EventLog& Log() {
  static auto* log = new EventLog();
  return *log;
}

void AppendToFile(const std::string& path, const void* data, size_t n) {
  if (n == 0) return;
  if (FILE* f = std::fopen(path.c_str(), "ab")) {
    std::fwrite(data, 1, n, f);
    std::fclose(f);
  }
}

void FlushBuffer(EventLog& log) {
  AppendToFile(log.path, log.buffer.data(), log.buffer.size());
  log.buffer.clear();
}

// One piece of a record: straight to the file without a buffer, else through the buffer.
void WritePiece(EventLog& log, const void* data, size_t n) {
  if (log.capacity <= 0) {
    AppendToFile(log.path, data, n);
    return;
  }
  if (log.buffer.size() + n >= size_t(log.capacity)) FlushBuffer(log);
  if (n >= size_t(log.capacity)) {
    AppendToFile(log.path, data, n);  // larger than the whole buffer
    return;
  }
  log.buffer.append(static_cast<const char*>(data), n);
}

void WriteRecord(EventLog& log, const char tag[4], const char* text, size_t n) {
  uint8_t length[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
  WritePiece(log, tag, 4);
  WritePiece(log, length, 4);
  WritePiece(log, text, n);
}
}  // namespace

bool OpenEventLog(const char* path, int capacity) {
  if (path == nullptr || *path == '\0') return false;
  MutexLock lock(TheMutex());
  EventLog& log = Log();
  if (log.open) FlushBuffer(log);
  log.open = true;
  log.path = path;
  log.capacity = capacity;
  log.buffer.clear();
  if (capacity > 0) log.buffer.reserve(size_t(capacity));
  return true;
}

void CloseEventLog() {
  MutexLock lock(TheMutex());
  EventLog& log = Log();
  if (!log.open) return;
  FlushBuffer(log);
  log.open = false;
}

void LogEvent(const char* format, ...) {
  MutexLock lock(TheMutex());
  EventLog& log = Log();
  if (!log.open || format == nullptr) return;
  char text[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) n = 0;
  if (n > int(sizeof text) - 1) n = int(sizeof text) - 1;
  WriteRecord(log, "EVNT", text, size_t(n));
}

int RegisterName(const char* text) {
  if (text == nullptr) return -1;
  MutexLock lock(TheMutex());
  EventLog& log = Log();
  auto [it, inserted] = log.names.emplace(text, int(log.names.size()));
  if (inserted && log.open) WriteRecord(log, "NAME", text, std::strlen(text));
  return it->second;
}

int NameId(const char* text) {
  if (text == nullptr) return -1;
  MutexLock lock(TheMutex());
  auto it = Log().names.find(text);
  return it == Log().names.end() ? -1 : it->second;
}

}  // namespace MemoryManager
