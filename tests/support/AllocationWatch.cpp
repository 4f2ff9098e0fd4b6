// The heap watch over the sanitizer allocator's hooks.
#include "support/AllocationWatch.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORRIN_WATCH_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUORRIN_WATCH_HEAP 1
#endif

#ifdef QUORRIN_WATCH_HEAP
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// One set of counters serves the whole process, so keep one watch alive at a time: constructing a
// second zeroes the first one's figures.
std::atomic<bool> g_watching{false};
std::atomic<int64_t> g_inUse{0}, g_peak{0}, g_largest{0};

#ifdef QUORRIN_WATCH_HEAP
void RaiseTo(std::atomic<int64_t>& value, int64_t candidate) {
  int64_t seen = value.load();
  // A failed exchange reloads seen, so the loop ends once another thread has stored a value at
  // least as large.
  while (candidate > seen && !value.compare_exchange_weak(seen, candidate)) {}
}

void OnMalloc(const volatile void*, size_t size) {
  if (!g_watching.load(std::memory_order_relaxed)) return;
  RaiseTo(g_largest, int64_t(size));
  // fetch_add returns the total before this block: with 100 bytes in use, a request for 50 offers
  // 150 as the peak.
  RaiseTo(g_peak, g_inUse.fetch_add(int64_t(size)) + int64_t(size));
}

void OnFree(const volatile void* p) {
  if (!g_watching.load(std::memory_order_relaxed) || !p) return;
  // Blocks allocated before the watch began are subtracted too, so g_inUse can fall below zero.
  g_inUse.fetch_sub(int64_t(__sanitizer_get_allocated_size(const_cast<const void*>(p))));
}

// (The hooks stay for the process: the allocator keeps no way to take them out.)
bool Install() {
  // The function-local static installs the hooks once; a second pair would count each block twice.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
}
#else
bool Install() { return false; }
#endif

}  // namespace

AllocationWatch::AllocationWatch() {
  g_inUse = g_peak = g_largest = 0;
  g_watching = Install();
}

AllocationWatch::~AllocationWatch() { g_watching = false; }

bool AllocationWatch::Available() { return Install(); }

int64_t AllocationWatch::LargestBlock() const { return g_largest.load(); }

int64_t AllocationWatch::PeakGrowth() const { return std::max<int64_t>(g_peak.load(), 0); }
