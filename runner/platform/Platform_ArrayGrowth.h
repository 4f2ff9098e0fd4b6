// Growth of arrays that gain items one at a time (handle tables, lists of definitions): each move
// makes room for as many items again, so that n appends copy fewer than 2n items in all.
#pragma once
#include <cstdint>

#include "platform/MemoryManager.h"

namespace MemoryManager {

// The capacity a growing array moves to when it must hold `needed` items and has room for
// `capacity`: twice as much (at least `first`).
inline int64_t GrownCapacity(int64_t capacity, int64_t needed, int64_t first = 16) {
  const int64_t grown = capacity < first ? first : 2 * capacity;
  return grown < needed ? needed : grown;
}

// ReAlloc of an array to hold `count` items of `itemSize` bytes, its block rounded up to a power of
// two items: an array grown one item at a time moves only when its count passes a power of two (a
// block already large enough stays). Null, with the old block left, as for ReAlloc.
inline void* ReAllocArray(void* p, uint64_t count, uint32_t itemSize, const char* file, int line) {
  constexpr uint64_t kMostBytes = 0xFFFFFFEEu;
  if (itemSize == 0 || count > kMostBytes / itemSize) return nullptr;
  uint64_t room = 1;
  while (room < count) room *= 2;
  if (room > kMostBytes / itemSize) room = count;
  return ReAlloc(p, uint32_t(room * itemSize), file, line);
}

}  // namespace MemoryManager
