// A digest of the numbers a fixed run of the game leaves, for tests that show a faster way of
// computing them keeps every bit: FNV-1a over the bits of each real, in the order they are added
// (0 and -0 count as one).
#pragma once
#include <cstdint>
#include <cstring>

namespace gametest {

class RunDigest {
 public:
  void Add(double v) {
    if (v == 0) v = 0;
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int32_t b = 0; b < 8; ++b) {
      hash_ ^= (bits >> (8 * b)) & 0xFF;
      hash_ *= 0x100000001b3ULL;
    }
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace gametest
