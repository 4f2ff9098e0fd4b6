// The engine's one allocator. Every allocation carries the caller's source path and line.
#pragma once
#include <cstddef>
#include <cstdint>

namespace MemoryManager {

void Init();
void* Alloc(uint32_t size, const char* file, int line, bool clear);
void* AllocAligned(uint32_t size, uint32_t alignment, const char* file, int line, bool clear);
void Free(void* p);
void* ReAlloc(void* p, uint32_t size, const char* file, int line);
void* Resize(void** var, uint32_t size, const char* file, int line);
bool IsAllocated(const void* p);
void DumpTotal();
void LogEvent(const char* format, ...);
const char* PushTag(const char* tag);
void PopTag();
void MainLoopHook();
void FrameTick();

// Bytes in live heap blocks (pool blocks are not counted) and the number of such blocks.
int64_t BytesInUse();
int64_t BlockCount();

}  // namespace MemoryManager

#define MEM_ALLOC(size, clear) MemoryManager::Alloc((size), __FILE__, __LINE__, (clear))
#define MEM_REALLOC(p, size) MemoryManager::ReAlloc((p), (size), __FILE__, __LINE__)
#define MEM_RESIZE(var, size) MemoryManager::Resize(reinterpret_cast<void**>(var), (size), __FILE__, __LINE__)
#define MEM_FREE(p) MemoryManager::Free(p)
