// Builds small game-data images in memory for chunk-reader tests: 32-bit little-endian words and
// zero-terminated texts at known absolute offsets, plus helpers to locate a chunk inside.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bytes/Bytes_Reader.h"
#include "bytes/Bytes_Writer.h"

class ChunkImageBuilder {
 public:
  // The offset the next byte will have.
  uint32_t Here() const { return static_cast<uint32_t>(out_.Size()); }

  uint32_t Word(uint32_t v) {
    uint32_t at = Here();
    out_.U32(v);
    return at;
  }
  uint32_t Int(int32_t v) { return Word(static_cast<uint32_t>(v)); }
  // Writes a zero-terminated text; answers its offset.
  uint32_t Text(const std::string& s) {
    uint32_t at = Here();
    out_.Raw(s.data(), s.size());
    out_.U8(0);
    return at;
  }
  // Writes a slot table {count, count zero offsets}; answers the offsets of the slots.
  std::vector<uint32_t> SlotTable(size_t count) {
    Word(static_cast<uint32_t>(count));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < count; ++i) slots.push_back(Word(0));
    return slots;
  }
  // Overwrites the word at an offset (to fill in offsets known later).
  void Patch(uint32_t at, uint32_t v) { out_.Patch(at, v); }
  // Keeps only the first n bytes (a truncated file).
  void Truncate(size_t n) { out_.Bytes().resize(n); }

  std::vector<uint8_t>& Bytes() { return out_.Bytes(); }

 private:
  ByteWriter out_;
};

// An image over a builder's bytes, and the chunk that starts at an offset and runs to an end.
struct BuiltImage {
  explicit BuiltImage(std::vector<uint8_t>& bytes) {
    image.data = bytes.data();
    image.length = bytes.size();
  }
  uint8_t* At(uint32_t offset) { return image.data + offset; }
  GameImage image;
};
