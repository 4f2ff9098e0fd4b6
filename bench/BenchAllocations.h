// Counts the allocations through operator new in a benchmark program: include it in exactly one
// source file of the program, which then replaces the global operators. A sanitizer build keeps its
// own allocator in charge of every form of new and delete, and counts nothing.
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

// The calls of operator new so far.
inline std::atomic<long> g_benchNews{0};

#ifndef BENCH_SANITIZED
void* operator new(size_t size) {
  g_benchNews.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// gcc takes the new above for the library's and warns that its memory is freed with free().
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
