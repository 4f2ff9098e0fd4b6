// Watches the heap while it lives (in the AddressSanitizer build, where the allocator reports every
// block): the largest single block asked for, and the most that the blocks asked for minus those
// given back came to at any moment. Other builds cannot watch: Available() is false and both read 0.
#pragma once
#include <cstdint>

class AllocationWatch {
 public:
  AllocationWatch();
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

  static bool Available();
  int64_t LargestBlock() const;
  int64_t PeakGrowth() const;
};
