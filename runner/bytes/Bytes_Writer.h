// A growable little-endian byte writer: numbers, raw bytes, padding and in-place patches of bytes
// already written. The authoring tool builds its chunks with it and the tests their damaged images.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "bytes/Bytes_Endian.h"

class ByteWriter {
 public:
  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }

  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) { Put(v); }
  void I16(int16_t v) { Put(v); }
  void U32(uint32_t v) { Put(v); }
  void I32(int32_t v) { Put(v); }
  void F32(float v) { Put(v); }
  void U64(uint64_t v) { Put(v); }
  void I64(int64_t v) { Put(v); }
  void F64(double v) { Put(v); }
  void Raw(const void* p, size_t n) {
    if (n == 0) return;
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void Zeros(size_t n) { bytes_.resize(bytes_.size() + n, 0); }
  // Pads with zero bytes up to a multiple of n.
  void Align(size_t n) {
    if (n > 1) Zeros((n - bytes_.size() % n) % n);
  }
  // Overwrites a number already written at a position; throws std::runtime_error past the end.
  template <typename T>
  void Patch(size_t pos, T v) {
    Check(pos, sizeof(T));
    bytes::Store(bytes_.data() + pos, v);
  }
  // The number written at a position; throws std::runtime_error past the end.
  template <typename T>
  T At(size_t pos) const {
    Check(pos, sizeof(T));
    return bytes::Load<T>(bytes_.data() + pos);
  }

 private:
  template <typename T>
  void Put(T v) {
    const size_t at = bytes_.size();
    bytes_.resize(at + sizeof(T));
    bytes::Store(bytes_.data() + at, v);
  }
  void Check(size_t pos, size_t n) const {
    if (pos > bytes_.size() || n > bytes_.size() - pos)
      throw std::runtime_error("a byte position outside the written bytes");
  }

  std::vector<uint8_t> bytes_;
};
