// Every block taken through operator new in the game benchmarks is counted.
#include <atomic>
#include <cstdlib>
#include <new>

#include "GameBench.h"

namespace {
std::atomic<int64_t> g_news{0};
}  // namespace

int64_t GameBench_News() { return g_news.load(); }

void* operator new(size_t size) {
  ++g_news;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
// The no-throw forms too (std::stable_sort's buffer is one): left to the library, their blocks
// would come from an allocator that the free() above does not match.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  ++g_news;
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
