// Counts the allocations through operator new in a benchmark program: include it in exactly one
// source file of the program, which then replaces the global operators, every form of them, so
// that a block always goes back to the allocator it came from. Each call counts for the program
// (g_benchNews) and for the thread that made it (t_benchNews: a benchmark whose helper threads, a
// driver's for instance, allocate as they please counts its own thread's). A sanitizer build keeps
// its own allocator in charge of every form of new and delete, and counts nothing.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BENCH_SANITIZED 1
#endif

// The calls of operator new so far, in the program and on the calling thread.
inline std::atomic<long> g_benchNews{0};
inline thread_local long t_benchNews = 0;

#ifndef BENCH_SANITIZED
void* operator new(size_t size) {
  g_benchNews.fetch_add(1, std::memory_order_relaxed);
  ++t_benchNews;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  g_benchNews.fetch_add(1, std::memory_order_relaxed);
  ++t_benchNews;
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// gcc takes the new above for the library's and warns that its memory is freed with free().
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
