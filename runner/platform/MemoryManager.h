// The engine's one allocator. Every allocation carries the caller's source path and line.
//
// Blocks of up to 128 bytes come from five size-class pools (8, 16, 32, 64, 128) that never
// return memory to the system; larger blocks come from the system heap behind a 16-byte header
// {size, 0xDEADC0DE, 0xBAADB00B, 0}. Any thread may call any operation. In the sanitizer build
// the pools step aside: every block comes from the system heap, with the same counts.
#pragma once
#include <cstddef>
#include <cstdint>

namespace MemoryManager {

// Makes the manager's mutex; called once at start-up before anything else (again: no effect).
void Init();
// A block of at least size bytes (zero-filled with clear); null for size 0, for sizes above
// 4,294,967,278 and when the system refuses memory.
void* Alloc(uint32_t size, const char* file, int line, bool clear);
// A heap block whose address is a multiple of alignment (a power of two up to 8192; other
// alignments give null).
void* AllocAligned(uint32_t size, uint32_t alignment, const char* file, int line, bool clear);
// Returns a block; null is ignored; a pointer the manager does not know goes to free().
void Free(void* p);
// A block of at least size bytes holding the old contents; blocks never shrink. When the system
// refuses the new block the result is null and the old block is left as it was.
void* ReAlloc(void* p, uint32_t size, const char* file, int line);
// ReAlloc of *var, stored back into *var (left unchanged when the result is null).
void* Resize(void** var, uint32_t size, const char* file, int line);
// True for a heap block of the manager (directly or through an aligned block's back distance).
bool IsAllocated(const void* p);
// Prints "Total memory used = %d(0x%08lx) bytes\n" on the debug console.
void DumpTotal();
// printf-style note into the event log; nothing while the log is closed (the default).
void LogEvent(const char* format, ...);
const char* PushTag(const char* tag);
void PopTag();
void MainLoopHook();
void FrameTick();

// Bytes in live heap blocks (pool blocks are not counted) and the number of such blocks.
int64_t BytesInUse();
int64_t BlockCount();

// The counts of one pool class (0 to 4 for 8 to 128 bytes).
struct PoolStats {
  uint32_t classSize;
  uint32_t chunks;
  uint64_t inUse;
  uint64_t free;
};
PoolStats GetPoolStats(int cls);
// True when small blocks really come from the pools (false in the sanitizer build).
bool PoolsActive();

// The event log: records "NAME" (first registration of a text) and "EVNT" (LogEvent), each
// {tag, u32 length, text} little-endian. Nothing in the engine opens it; a capacity of 0 or less
// writes every piece straight to the file.
bool OpenEventLog(const char* path, int capacity);
void CloseEventLog();
// The id of a text in the name registry, registering it (and logging a "NAME" record) when new.
int RegisterName(const char* text);
// The id of a registered text, or -1.
int NameId(const char* text);

}  // namespace MemoryManager

#define MEM_ALLOC(size, clear) MemoryManager::Alloc((size), __FILE__, __LINE__, (clear))
#define MEM_REALLOC(p, size) MemoryManager::ReAlloc((p), (size), __FILE__, __LINE__)
#define MEM_RESIZE(var, size) MemoryManager::Resize(reinterpret_cast<void**>(var), (size), __FILE__, __LINE__)
#define MEM_FREE(p) MemoryManager::Free(p)
