// Stable merge sort used by list sorting and grid row sorting.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/MemoryManager.h"

// Sorts n items of a trivially copyable type in place. takeRight(l, r) says whether r, which comes
// later, must move in front of l. With a consistent order this is exactly the order an insertion sort
// moving items left while takeRight holds gives; with an inconsistent one (values that compare unequal
// both ways) it still stays within the array. O(n log n) comparisons.
template <class T, class TakeRight>
void DS_MergeSort(T* items, int32_t n, TakeRight takeRight) {
  static_assert(std::is_trivially_copyable_v<T>, "items move as raw bytes");
  constexpr int32_t kRun = 16;
  for (int32_t start = 0; start < n; start += kRun) {
    int32_t end = start + kRun < n ? start + kRun : n;
    for (int32_t i = start + 1; i < end; ++i) {
      for (int32_t j = i; j > start && takeRight(items[j - 1], items[j]); --j) {
        T t = items[j - 1];
        items[j - 1] = items[j];
        items[j] = t;
      }
    }
  }
  if (n <= kRun) return;
  auto* scratch = static_cast<T*>(MEM_ALLOC(uint32_t(size_t(n) * sizeof(T)), false));
  if (!scratch) return;
  T* from = items;
  T* to = scratch;
  for (int64_t width = kRun; width < n; width *= 2) {
    for (int64_t lo = 0; lo < n; lo += 2 * width) {
      int64_t mid = lo + width < n ? lo + width : n;
      int64_t hi = lo + 2 * width < n ? lo + 2 * width : n;
      int64_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) to[k++] = takeRight(from[i], from[j]) ? from[j++] : from[i++];
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    T* t = from;
    from = to;
    to = t;
  }
  if (from != items) std::memcpy(static_cast<void*>(items), from, size_t(n) * sizeof(T));
  MEM_FREE(scratch);
}
