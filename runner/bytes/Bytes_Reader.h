// Bounds-checked reading of the loaded game-data file.
//
// The game-data file stays in memory as one writable image. Chunk handlers get the chunk's data,
// its size and the image; every offset inside a chunk is an absolute file offset into the image.
// Nothing in the file is trusted: every read goes through GameImage or ChunkReader, which check
// the offset and the size against what is really there before touching a byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bytes/Bytes_Endian.h"

// The whole loaded file. The block is writable: some readers patch it in place.
struct GameImage {
  uint8_t* data = nullptr;
  size_t length = 0;

  // True when [offset, offset + size) lies inside the image.
  bool Contains(uint64_t offset, uint64_t size) const { return offset <= length && size <= length - offset; }
  // The bytes at [offset, offset + size), or null when they are not all inside the image.
  uint8_t* At(uint64_t offset, uint64_t size) const { return Contains(offset, size) ? data + offset : nullptr; }
  // The file offset of a pointer into the image (the pointer must lie inside it).
  uint64_t OffsetOf(const void* p) const { return static_cast<uint64_t>(static_cast<const uint8_t*>(p) - data); }
  // True when p lies inside the image (one past the end counts as inside).
  bool Holds(const void* p) const {
    auto* b = static_cast<const uint8_t*>(p);
    return data != nullptr && b >= data && b <= data + length;
  }
  // Resolves a string offset: 0 gives null (no text) and true; otherwise the zero-terminated text
  // that starts there, or false when the offset lies outside the image or the text has no
  // terminator inside it.
  bool Text(uint32_t offset, const char** out) const {
    *out = nullptr;
    if (offset == 0) return true;
    if (offset >= length) return false;
    if (!std::memchr(data + offset, 0, length - offset)) return false;
    *out = reinterpret_cast<const char*>(data + offset);
    return true;
  }
  uint32_t U32(uint64_t offset, bool* ok) const {
    uint32_t v = 0;
    if (!Get(offset, &v)) *ok = false;
    return v;
  }
  // The number at a file offset; false (and *out unchanged) when its bytes are not all inside.
  template <typename T>
  bool Get(uint64_t offset, T* out) const {
    const uint8_t* p = At(offset, sizeof(T));
    if (!p) return false;
    *out = bytes::Load<T>(p);
    return true;
  }
  // Writes a number at a file offset (readers that patch the image in place); false when its
  // bytes are not all inside.
  template <typename T>
  bool Put(uint64_t offset, T v) const {
    uint8_t* p = At(offset, sizeof(T));
    if (!p) return false;
    bytes::Store(p, v);
    return true;
  }
};

// A cursor over a range [begin, end) of the image, with a sticky failure flag: a read that would
// leave the range fails the reader and answers 0 (null for texts). A reader checks Ok() once
// after reading a record instead of after every field.
class ChunkReader {
 public:
  ChunkReader() = default;
  // The range [begin, end) of the image; a range that is not inside the image fails the reader.
  ChunkReader(const GameImage& image, uint64_t begin, uint64_t end) : image_(&image) {
    if (begin > end || !image.Contains(begin, end - begin)) {
      ok_ = false;
      return;
    }
    begin_ = pos_ = begin;
    end_ = end;
  }
  // The data of one chunk, as handed to a chunk handler.
  ChunkReader(const GameImage& image, const uint8_t* data, uint64_t size) : image_(&image) {
    if (!image.Holds(data) || !image.Contains(image.OffsetOf(data), size)) {
      ok_ = false;
      return;
    }
    begin_ = pos_ = image.OffsetOf(data);
    end_ = begin_ + size;
  }

  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  const GameImage& Image() const { return *image_; }

  // Absolute file offsets of the range and of the cursor.
  uint64_t Begin() const { return begin_; }
  uint64_t End() const { return end_; }
  uint64_t Offset() const { return pos_; }
  uint64_t Remaining() const { return end_ - pos_; }
  bool AtEnd() const { return pos_ >= end_; }
  // Writable pointer to the cursor's byte (null once the reader has failed).
  uint8_t* Pointer() const { return ok_ && image_ ? image_->data + pos_ : nullptr; }

  // Moves the cursor to an absolute file offset inside the range.
  bool Seek(uint64_t fileOffset) {
    if (!ok_ || fileOffset < begin_ || fileOffset > end_) return Failed();
    pos_ = fileOffset;
    return true;
  }
  bool Skip(uint64_t n) {
    if (!ok_ || n > end_ - pos_) return Failed();
    pos_ += n;
    return true;
  }
  // The next n bytes (writable), or null when fewer remain.
  uint8_t* Bytes(uint64_t n) {
    if (!ok_ || n > end_ - pos_) return Failed(), nullptr;
    uint8_t* p = image_->data + pos_;
    pos_ += n;
    return p;
  }

  uint8_t U8() { return Read<uint8_t>(); }
  uint16_t U16() { return Read<uint16_t>(); }
  int16_t I16() { return Read<int16_t>(); }
  uint32_t U32() { return Read<uint32_t>(); }
  int32_t I32() { return Read<int32_t>(); }
  uint64_t U64() { return Read<uint64_t>(); }
  int64_t I64() { return Read<int64_t>(); }
  float F32() { return Read<float>(); }
  double F64() { return Read<double>(); }

  // Reads a string offset and resolves it against the whole image (0 gives null); an offset that
  // names no terminated text fails the reader.
  const char* Text() {
    uint32_t offset = U32();
    const char* text = nullptr;
    if (ok_ && !image_->Text(offset, &text)) Failed();
    return text;
  }

  // Reads a 32-bit element count and checks that count × elementSize bytes remain in the range;
  // a count that does not fit fails the reader and answers 0.
  uint32_t Count(uint64_t elementSize) {
    uint32_t n = U32();
    if (ok_ && elementSize != 0 && n > Remaining() / elementSize) return Failed(), 0;
    return n;
  }

  // A reader over [fileOffset, end of this range): for the entries of a list, which lie inside
  // their chunk. An offset outside the range gives a failed reader (this one stays as it is).
  ChunkReader Sub(uint64_t fileOffset) const { return Sub(fileOffset, end_); }
  ChunkReader Sub(uint64_t fileOffset, uint64_t end) const {
    if (!ok_ || fileOffset < begin_ || end > end_ || fileOffset > end) {
      ChunkReader failed;
      failed.image_ = image_;
      failed.ok_ = false;
      return failed;
    }
    return ChunkReader(*image_, fileOffset, end);
  }

 private:
  bool Failed() {
    ok_ = false;
    return false;
  }
  template <typename T>
  T Read() {
    if (!ok_ || sizeof(T) > end_ - pos_) return Failed(), T{};
    T v = bytes::Load<T>(image_->data + pos_);
    pos_ += sizeof(T);
    return v;
  }

  const GameImage* image_ = nullptr;
  uint64_t begin_ = 0, end_ = 0, pos_ = 0;
  bool ok_ = true;
};

// A chunk handler of the chunk walk: the chunk's data, its size and the image. It answers false
// when the chunk is damaged; the walk then fails.
using ChunkHandler = bool (*)(uint8_t* data, uint32_t size, const GameImage& image);
