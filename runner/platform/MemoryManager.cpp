// Interim system-heap allocator with the manager's interface; the pooled manager replaces it.
#include "platform/MemoryManager.h"

#include <cstdlib>
#include <cstring>

namespace MemoryManager {
namespace {
struct Header {
  uint32_t size;
  uint32_t marker1;
  uint32_t marker2;
  uint32_t zero;
};
constexpr uint32_t kMarker1 = 0xDEADC0DE;
constexpr uint32_t kMarker2 = 0xBAADB00B;
int64_t g_bytes = 0;
int64_t g_blocks = 0;
}  // namespace

void Init() {}

void* Alloc(uint32_t size, const char*, int, bool clear) {
  if (size == 0) return nullptr;
  auto* h = static_cast<Header*>(std::malloc(size_t(size) + sizeof(Header)));
  if (!h) return nullptr;
  *h = Header{size, kMarker1, kMarker2, 0};
  g_bytes += size;
  g_blocks++;
  if (clear) std::memset(h + 1, 0, size);
  return h + 1;
}

void* AllocAligned(uint32_t size, uint32_t, const char* file, int line, bool clear) {
  return Alloc(size, file, line, clear);
}

void Free(void* p) {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  g_bytes -= h->size;
  g_blocks--;
  std::free(h);
}

void* ReAlloc(void* p, uint32_t size, const char* file, int line) {
  if (!p) return size ? Alloc(size, file, line, true) : nullptr;
  Header* h = static_cast<Header*>(p) - 1;
  if (h->size >= size) return p;
  void* n = Alloc(size, file, line, true);
  if (!n) return nullptr;
  std::memcpy(n, p, h->size);
  Free(p);
  return n;
}

void* Resize(void** var, uint32_t size, const char* file, int line) {
  *var = ReAlloc(*var, size, file, line);
  return *var;
}

bool IsAllocated(const void* p) {
  if (!p) return false;
  const Header* h = static_cast<const Header*>(p) - 1;
  return h->marker1 == kMarker1 && h->marker2 == kMarker2;
}

void DumpTotal() {}
void LogEvent(const char*, ...) {}
const char* PushTag(const char* tag) { return tag; }
void PopTag() {}
void MainLoopHook() {}
void FrameTick() {}
int64_t BytesInUse() { return g_bytes; }
int64_t BlockCount() { return g_blocks; }

}  // namespace MemoryManager
