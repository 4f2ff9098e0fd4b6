// Binary buffers: a block of bytes with a read and write position, an alignment and an end
// behaviour (fixed, grow, wrap). Values are stored little-endian by data type code.
#pragma once
#include <cstdint>
#include <string>

// End behaviour of a buffer. buffer_fixed and buffer_vbuffer behave alike.
enum BufferType : int {
  buffer_fixed = 0,
  buffer_grow = 1,
  buffer_wrap = 2,
  buffer_fast = 3,
  buffer_vbuffer = 4,
};

// Stored form of a value. Any other code has size 0 and is refused by every operation.
enum BufferDataType : int {
  buffer_u8 = 1,
  buffer_s8 = 2,
  buffer_u16 = 3,
  buffer_s16 = 4,
  buffer_u32 = 5,
  buffer_s32 = 6,
  buffer_f16 = 7,  // not supported: writes refuse it, reads give 0
  buffer_f32 = 8,
  buffer_f64 = 9,
  buffer_bool = 10,
  buffer_string = 11,  // text followed by a zero byte
  buffer_u64 = 12,
  buffer_text = 13,  // text without terminator
};

// Bytes a data type takes (0 for string, text and unknown codes).
int Buffer_SizeOf(int dataType);

// Result codes of the typed operations.
enum : int {
  kBufferOk = 0,
  kBufferRefused = -1,    // unknown type, buffer_f16, a text for a number type or the reverse
  kBufferNoRoom = -2,     // a fixed buffer has no room; nothing was written
  kBufferWrongType = -4,  // a fast buffer given anything but buffer_u8
};

// The mark a read leaves in its result when it lay beyond the end of the buffer.
constexpr double kBufferReadBeyondEnd = -3.0;

// A value handed to a typed write or poke, already converted the way the argument getters
// convert a script value for the data type: a number (integer or real) or a text.
struct BufferValue {
  enum class Kind : uint8_t { Int, Real, Text };
  Kind kind = Kind::Real;
  int64_t i = 0;
  double d = 0.0;
  const char* text = nullptr;  // borrowed; null only for a value that is no text

  static BufferValue Int(int64_t v) {
    BufferValue b;
    b.kind = Kind::Int;
    b.i = v;
    return b;
  }
  static BufferValue Real(double v) {
    BufferValue b;
    b.kind = Kind::Real;
    b.d = v;
    return b;
  }
  static BufferValue Text(const char* t) {
    BufferValue b;
    b.kind = Kind::Text;
    b.text = t;
    return b;
  }
};

// What a typed read or peek gives: a real, a 64-bit integer (buffer_u64) or a text. A text points
// into the buffer and is `length` bytes long, without a terminator; it stays valid until the
// buffer is next changed.
struct BufferResult {
  enum class Kind : uint8_t { Real, Int64, Text };
  Kind kind = Kind::Real;
  double real = 0.0;
  int64_t i64 = 0;
  const char* text = nullptr;
  uint32_t length = 0;
};

class IBuffer {
 public:
  // The largest size a buffer may have (its block is size + alignment bytes).
  static constexpr int32_t kMaxSize = 0x7FFFFFFF - 512;

  // An empty grow buffer: size 0, alignment 1, no memory.
  IBuffer();
  // A zero-filled buffer of `size` bytes. The alignment is cut to its low 9 bits and rounded up to
  // a power of two (0 and 1 give 1, 3 gives 4, 300 gives 512, 1024 gives 1).
  IBuffer(int32_t size, int type, int alignment);
  // A buffer over existing memory (used where it is, no alignment step); freed by the buffer only
  // when `owns` is set (it must then be a memory-manager block).
  IBuffer(void* data, int32_t size, int type, int alignment, bool owns);
  virtual ~IBuffer();
  IBuffer(const IBuffer&) = delete;
  IBuffer& operator=(const IBuffer&) = delete;

  // Alignment argument as the constructor applies it.
  static int NormaliseAlignment(int alignment);

  // Typed operations. Write returns kBufferOk, kBufferRefused or kBufferNoRoom. Read returns 0 or
  // -1; its result starts as real 0 and is real -3 when the read lay beyond the end.
  virtual int Write(int dataType, const BufferValue& value);
  virtual int Read(int dataType, BufferResult& out);
  virtual int64_t Seek(int base, int64_t offset);
  // Peek and Poke work at an absolute offset and leave the position alone. Peek returns 0 when
  // it read a value, -1 otherwise (the result is then real 0).
  virtual int Peek(int64_t offset, int dataType, BufferResult& out);
  virtual void Poke(int64_t offset, int dataType, const BufferValue& value);

  // Convenience forms of the typed operations for engine callers.
  int WriteReal(int dataType, double v);
  int WriteInt(int dataType, int64_t v);
  // Writes a buffer_string value (text and zero byte); a null text is refused.
  int WriteString(const char* text);
  // Reads a number; out is real 0 (or -3 beyond the end) on failure. buffer_u64 gives its value
  // as a real here.
  int ReadReal(int dataType, double& out);
  // Reads a buffer_string value and returns a new memory-manager copy of its text, which the
  // caller frees; null when the read failed.
  char* ReadString();

  // Block operations.
  // Moves raw bytes at the position; returns the number of bytes moved.
  int64_t WriteBytes(const void* src, int64_t elementSize, int64_t count);
  int64_t ReadBytes(void* dst, int64_t elementSize, int64_t count);
  // Replaces the block with one of newSize bytes (negative counts as 0), keeping the bytes that
  // fit and zeroing the rest. Returns the new size (the old one when memory ran out).
  virtual int32_t Resize(int32_t newSize);
  // Copies from source bytes into this buffer; returns the end position, or -1.
  int64_t CopyMemory(const uint8_t* src, int64_t srcSize, int64_t srcOffset, int64_t count, int64_t dstOffset,
                     bool grow, bool wrapDst, bool wrapSrc);
  // Copies a region of this buffer into another buffer; returns the end position there, or -1.
  virtual int64_t Copy(int64_t srcOffset, int64_t count, IBuffer* dst, int64_t dstOffset);
  // Fills a region with copies of a value at every aligned position that has room for a whole
  // value; with zeroGaps the bytes between values and a short tail become zero. elementLimit,
  // when above 0, caps the number of values written.
  virtual void Fill(int64_t offset, int64_t size, int dataType, const BufferValue& value, int64_t elementLimit,
                    bool zeroGaps);
  // A surface's pixels (rows of width x 4 bytes, top row first) stored from the offset, each row
  // starting width x 4 + gap bytes after the one before; false, with nothing written, unless the whole
  // block, gaps included, fits.
  bool GetSurface(const uint8_t* pixels, int32_t width, int32_t height, int64_t offset, int64_t gap);
  // The width x height x 4 bytes from the offset that a surface takes its pixels from; null unless
  // they all lie in the buffer.
  const uint8_t* SetSurface(int32_t width, int32_t height, int64_t offset) const;
  // Writes a region as a whole file in the save area (the region does not wrap).
  virtual bool Save(const char* fileName, int64_t offset, int64_t count);
  // Reads a whole file (the save area when it exists there, else the program directory) and
  // copies part of it into the buffer. True once the file was read.
  virtual bool Load(const char* fileName, int64_t srcOffset, int64_t count, int64_t dstOffset);
  bool LoadFromMemory(const uint8_t* bytes, int64_t length, int64_t srcOffset, int64_t count, int64_t dstOffset);
  // Digests and text forms of a region; false (no result) for a buffer of size 0.
  // MD5 gives 32 and SHA-1 40 lower-case hexadecimal digits.
  virtual bool MD5(int64_t offset, int64_t count, std::string& out) const;
  virtual bool SHA1(int64_t offset, int64_t count, std::string& out) const;
  // Standard base64 of the region (clamped as for Save, no wrapping).
  virtual std::string Base64Encode(int64_t offset, int64_t count) const;
  // Decodes base64 text into a zero-filled block of (length * 3 / 4 + 4) bytes and copies the
  // whole block in at the destination offset. False for a null text.
  virtual bool Base64Decode(const char* text, int64_t dstOffset, int64_t count);

  // The region used by the digests: a wrap buffer takes the offset modulo its size and the region
  // wraps through the end, once round at most; other buffers clamp the offset and cut the count (a
  // negative count means the whole buffer). Calls `piece` for each contiguous part. False for a
  // buffer of size 0.
  template <typename Fn>
  bool ForEachDigestPiece(int64_t offset, int64_t count, Fn piece) const;
  // The region of Save and Base64Encode: offset clamped to 0 to size - 1, a negative count the
  // whole buffer, cut to what remains; no wrapping.
  void ClampRegion(int64_t& offset, int64_t& count) const;

  // Fields.
  uint8_t* Data() const { return m_data; }
  int32_t Size() const { return m_size; }
  int32_t Alignment() const { return m_alignment; }
  int Type() const { return m_type; }
  int64_t Position() const { return m_position; }
  int32_t UsedSize() const { return m_usedSize; }
  int32_t WrapOffset() const { return m_wrapOffset; }
  int32_t InUseCount() const { return m_inUse; }
  void AddUse() { ++m_inUse; }
  void ReleaseUse() {
    if (m_inUse > 0) --m_inUse;
  }
  bool IsGrow() const { return m_type == buffer_grow; }
  bool IsWrap() const { return m_type == buffer_wrap; }

 protected:
  // Raises the position to the next aligned one and, in a wrap buffer, brings it inside.
  void AlignPosition();
  // Moves the position of a wrap buffer back inside it by whole sizes, advancing the wrap offset.
  void WrapPosition();
  // Grows a grow buffer by doubling until `needed` bytes fit. False when it cannot.
  bool GrowToFit(int64_t needed);
  // Stores bytes at the position of a wrap buffer, through its end; advances the position.
  void StoreWrapped(const uint8_t* src, int64_t n);
  void LoadWrapped(uint8_t* dst, int64_t n);
  void RaiseUsed(int64_t end);
  int64_t MoveBytes(void* outside, int64_t elementSize, int64_t count, bool write);

  void* m_raw = nullptr;
  uint32_t m_allocSize = 0;
  uint8_t* m_data = nullptr;
  int32_t m_size = 0;
  int32_t m_alignment = 1;
  int m_type = buffer_grow;
  int64_t m_position = 0;  // may lie beyond the size after a seek
  int32_t m_usedSize = 0;
  int32_t m_wrapOffset = 0;
  int32_t m_inUse = 0;
  bool m_ownsMemory = false;
};

template <typename Fn>
bool IBuffer::ForEachDigestPiece(int64_t offset, int64_t count, Fn piece) const {
  if (m_size <= 0 || !m_data) return false;
  if (count < 0) count = m_size;
  if (m_type == buffer_wrap) {
    offset %= m_size;
    if (offset < 0) offset += m_size;
    // Once round: past that the region would only repeat the buffer's bytes.
    if (count > m_size) count = m_size;
    while (count > 0) {
      int64_t n = m_size - offset < count ? m_size - offset : count;
      piece(m_data + offset, n);
      count -= n;
      offset = 0;
    }
    return true;
  }
  if (offset < 0) offset = 0;
  if (offset > m_size - 1) offset = m_size - 1;
  if (count > m_size - offset) count = m_size - offset;
  if (count > 0) piece(m_data + offset, count);
  return true;
}

// The standard buffer (fixed, grow, wrap, vbuffer).
class Buffer_Standard : public IBuffer {
 public:
  using IBuffer::IBuffer;
};

// buffer_fast: typed operations on bytes only, no alignment step, used size untouched.
class Buffer_Fast : public IBuffer {
 public:
  using IBuffer::IBuffer;
  int Write(int dataType, const BufferValue& value) override;
  int Read(int dataType, BufferResult& out) override;
  int Peek(int64_t offset, int dataType, BufferResult& out) override;
  void Poke(int64_t offset, int dataType, const BufferValue& value) override;
};

// Copies with the rules of IBuffer::CopyMemory into a plain block; returns the end position, or
// -1 when a pointer is null, a size is 0 or less, or a non-wrapping destination position is at
// or beyond the end.
int64_t Buffer_CopyToMemory(uint8_t* dst, int64_t dstSize, const uint8_t* src, int64_t srcSize, int64_t srcOffset,
                            int64_t count, int64_t dstPos, bool wrapDst, bool wrapSrc);

// Appends a text field of the debugger protocol: the text's length + 1 as a u32, then the text and
// its terminating zero. A null text is written as "<null>".
void Debug_WriteString(IBuffer* buffer, const char* text);

// ---- Saved form of a script value ----

struct RValue;
// The saved form of a value inside a saved game. Both answer false when the buffer had no room or
// held no valid saved value (the value then holds what could be read, or is undefined).
bool RValue_WriteToBuffer(const RValue* v, IBuffer* buffer);
bool RValue_ReadFromBuffer(RValue* v, IBuffer* buffer);
