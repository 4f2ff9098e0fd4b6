// The scrambling of the two text blocks (skeleton JSON and atlas) of a skeleton sprite's "SPRT"
// payload, shared by the authoring tool that writes them and the runner that reads them. Every byte
// of a block has a key byte added (modulo 256); the keys start from a fixed seed at the block's
// first byte and each next key is a function of the previous one alone.
#pragma once
#include <cstddef>
#include <cstdint>

namespace skeletontext {

inline constexpr uint8_t kSeed = 0xA7;
inline constexpr uint8_t NextKey(uint8_t key) { return uint8_t(key * 0x25u + 0x3Bu); }

inline void Scramble(uint8_t* bytes, size_t n) {
  uint8_t key = kSeed;
  for (size_t i = 0; i < n; ++i, key = NextKey(key)) bytes[i] = uint8_t(bytes[i] + key);
}
inline void Unscramble(uint8_t* bytes, size_t n) {
  uint8_t key = kSeed;
  for (size_t i = 0; i < n; ++i, key = NextKey(key)) bytes[i] = uint8_t(bytes[i] - key);
}

// The payload after the record's header word: J, A, T, page width and height, then the blocks.
inline constexpr size_t kPayloadHeaderSize = 20;

}  // namespace skeletontext
