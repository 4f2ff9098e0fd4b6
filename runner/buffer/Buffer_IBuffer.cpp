// Binary buffers: construction, the alignment step, typed writes and reads, peek, poke, seek,
// raw byte moves and resizing.
#include "buffer/Buffer_IBuffer.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/Base_IntegerMath.h"
#include "bytes/Bytes_Endian.h"
#include "platform/MemoryManager.h"

namespace {

// Double to 32-bit integer with the x86 result for NaN and out-of-range values.
int32_t RealToInt32(double d) {
  // The test is negated so that NaN, which fails every comparison, also enters the branch. NaN and
  // the infinities give 0, a finite value out of range gives INT32_MIN. The bounds are exclusive
  // because the cast truncates: -2147483648.5 still becomes INT32_MIN by the normal path.
  if (!(d > -2147483649.0 && d < 2147483648.0)) return std::isfinite(d) ? INT32_MIN : 0;
  return static_cast<int32_t>(d);
}

// Double to 64-bit integer with the x86 result for NaN and out-of-range values.
int64_t RealToInt64(double d) {
  // The lower bound is inclusive here because doubles near -2^63 are too far apart for a
  // fractional value to lie just below it; the upper bound 2^63 itself does not fit.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
    return std::isfinite(d) ? INT64_MIN : 0;
  }
  return static_cast<int64_t>(d);
}

// Narrows a double without an out-of-range cast, which C++ leaves undefined. NaN and the
// infinities become 0, while a finite value too large for a float, such as 1e300, becomes infinity
// with its sign.
float RealToFloat(double d) {
  if (!std::isfinite(d)) return 0.0f;
  if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

// A value converted to its stored bytes. Numbers live in `bytes`; texts point at their
// characters and may add a zero byte.
struct Encoded {
  uint8_t bytes[8] = {};
  const uint8_t* text = nullptr;
  int64_t textLength = 0;
  bool terminator = false;
  // A non-null `text` is what marks a text, so an empty one still counts as text: "" takes 1 byte
  // as buffer_string and 0 bytes as buffer_text. For numbers `width` holds the size.
  int64_t Length() const { return text ? textLength + (terminator ? 1 : 0) : width; }
  int64_t width = 0;
};

// Integers keep their low 32 bits, reals are truncated with the range rule of RealToInt32. The 8
// and 16-bit types then keep the low bits of this result, so 300 is stored as 44 in a byte and -1
// as 255.
int32_t AsInt32(const BufferValue& v) {
  return v.kind == BufferValue::Kind::Real ? RealToInt32(v.d) : static_cast<int32_t>(v.i);
}

// Converts a value for storage by data type. False for refused types and mismatched kinds.
bool Encode(int type, const BufferValue& v, Encoded& e) {
  const bool isText = v.kind == BufferValue::Kind::Text;
  if (type == buffer_string || type == buffer_text) {
    if (!isText || !v.text) return false;
    e.text = reinterpret_cast<const uint8_t*>(v.text);
    e.textLength = static_cast<int64_t>(std::strlen(v.text));
    e.terminator = type == buffer_string;
    return true;
  }
  if (isText) return false;
  const bool real = v.kind == BufferValue::Kind::Real;
  switch (type) {
    case buffer_u8:
    case buffer_s8:
      e.bytes[0] = static_cast<uint8_t>(AsInt32(v));
      e.width = 1;
      return true;
    case buffer_u16:
    case buffer_s16:
      bytes::Store(e.bytes, static_cast<uint16_t>(AsInt32(v)));
      e.width = 2;
      return true;
    case buffer_s32:
      bytes::Store(e.bytes, AsInt32(v));
      e.width = 4;
      return true;
    case buffer_u32: {
      // A real goes through 64 bits so that the upper half of the unsigned range survives:
      // 3000000000.0 is stored as itself, where RealToInt32 would give INT32_MIN. A real of -1
      // wraps to 4294967295.
      uint32_t u = real ? static_cast<uint32_t>(uint64_t(RealToInt64(v.d))) : static_cast<uint32_t>(v.i);
      bytes::Store(e.bytes, u);
      e.width = 4;
      return true;
    }
    case buffer_f32: {
      bytes::Store(e.bytes, real ? RealToFloat(v.d) : static_cast<float>(v.i));
      e.width = 4;
      return true;
    }
    case buffer_f64: {
      bytes::Store(e.bytes, real ? v.d : static_cast<double>(v.i));
      e.width = 8;
      return true;
    }
    case buffer_bool:
      // Reals are true above 0.5 and integers above 0, so 0.5 and the integer -1 are both false.
      // The negated comparison makes NaN true.
      e.bytes[0] = real ? !(v.d <= 0.5) : v.i > 0;
      e.width = 1;
      return true;
    case buffer_u64:
      bytes::Store(e.bytes, int64_t(real ? RealToInt64(v.d) : v.i));
      e.width = 8;
      return true;
    default:
      return false;  // buffer_f16 and unknown codes
  }
}

// Converts stored bytes of a number type to the read result.
void Decode(int type, const uint8_t* b, BufferResult& out) {
  out.kind = BufferResult::Kind::Real;
  switch (type) {
    case buffer_u8:
    // A bool is read back as its raw byte, not reduced to 0 or 1: a stored byte of 7 reads as 7.
    case buffer_bool:
      out.real = b[0];
      break;
    case buffer_s8:
      out.real = static_cast<int8_t>(b[0]);
      break;
    case buffer_u16:
      out.real = bytes::Load<uint16_t>(b);
      break;
    case buffer_s16:
      out.real = bytes::Load<int16_t>(b);
      break;
    case buffer_u32:
      out.real = bytes::Load<uint32_t>(b);
      break;
    case buffer_s32:
      out.real = bytes::Load<int32_t>(b);
      break;
    case buffer_f32:
      out.real = bytes::Load<float>(b);
      break;
    case buffer_f64:
      out.real = bytes::Load<double>(b);
      break;
    // The value is handed out signed, so a stored value with its top bit set reads as negative.
    // The real copy serves ReadReal and loses precision beyond 2^53.
    case buffer_u64:
      out.kind = BufferResult::Kind::Int64;
      out.i64 = bytes::Load<int64_t>(b);
      out.real = static_cast<double>(out.i64);
      break;
    default:
      out.real = 0.0;
      break;
  }
}

// Codes that Decode can turn into a number. buffer_text lies above buffer_u64 and falls out by the
// range; buffer_string and buffer_f16 lie inside it and are excluded by name.
bool IsNumberType(int type) {
  return type >= buffer_u8 && type <= buffer_u64 && type != buffer_string && type != buffer_f16;
}

// Remainder that is never negative for a positive m, unlike %, which takes the sign of a: Mod(-3,
// 8) is 5. The wrap offset needs this when a seek goes backwards.
int64_t Mod(int64_t a, int64_t m) {
  int64_t r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

int Buffer_SizeOf(int dataType) {
  switch (dataType) {
    case buffer_u8:
    case buffer_s8:
    case buffer_bool:
      return 1;
    case buffer_u16:
    case buffer_s16:
    case buffer_f16:
      return 2;
    case buffer_u32:
    case buffer_s32:
    case buffer_f32:
      return 4;
    case buffer_f64:
    case buffer_u64:
      return 8;
    default:
      return 0;
  }
}

// The mask limits the argument to 511, so the result is at most 512. That is the headroom kMaxSize
// leaves, and a power of two is what the bit masks in AlignPosition and the constructor rely on.
int IBuffer::NormaliseAlignment(int alignment) {
  int a = alignment & 0x1FF;
  int p = 1;
  while (p < a) p <<= 1;
  return p;
}

// The field defaults already describe an empty grow buffer; the first write that needs room gets
// its block through GrowToFit and Resize.
IBuffer::IBuffer() = default;

IBuffer::IBuffer(int32_t size, int type, int alignment) {
  if (size < 0) size = 0;
  if (size > kMaxSize) size = kMaxSize;
  m_alignment = NormaliseAlignment(alignment);
  m_type = type;
  // The extra alignment bytes leave room to slide the start forward to an aligned address. With
  // size capped at kMaxSize the sum is at most 0x7FFFFFFF.
  m_allocSize = uint32_t(size) + uint32_t(m_alignment);
  m_raw = MEM_ALLOC(m_allocSize, true);
  // When no memory was given the object stays usable as a buffer of size 0 with no data.
  if (!m_raw) {
    m_allocSize = 0;
    size = 0;
  } else {
    uintptr_t addr = reinterpret_cast<uintptr_t>(m_raw);
    // Rounds the address up to a multiple of the alignment: 0x1005 with alignment 16 becomes
    // 0x1010, so the data starts 11 bytes into the block. m_raw keeps the block's own start, which
    // is the pointer to free.
    uintptr_t aligned = (addr + uintptr_t(m_alignment) - 1) & ~uintptr_t(m_alignment - 1);
    m_data = static_cast<uint8_t*>(m_raw) + (aligned - addr);
  }
  m_size = size;
  // The whole block counts as used from the start, so a text read may scan all of it, not just
  // what was written.
  m_usedSize = size;
  m_ownsMemory = true;
}

IBuffer::IBuffer(void* data, int32_t size, int type, int alignment, bool owns) {
  m_alignment = NormaliseAlignment(alignment);
  m_type = type;
  m_raw = data;
  m_data = static_cast<uint8_t*>(data);
  // Null data or a size of 0 or less gives a buffer of size 0, which the bounds checks of the
  // operations then handle.
  m_size = data && size > 0 ? size : 0;
  m_allocSize = uint32_t(m_size);
  m_usedSize = m_size;
  m_ownsMemory = owns;
}

IBuffer::~IBuffer() {
  if (m_ownsMemory) MEM_FREE(m_raw);
}

// The used size only rises here and never passes the buffer size, so callers may give an end that
// lies beyond it.
void IBuffer::RaiseUsed(int64_t end) {
  if (end > m_usedSize) m_usedSize = int32_t(end < m_size ? end : m_size);
}

// The wrap offset remembers how far the start of the buffer is out of step with the alignment
// after wrapping. With size 10 and alignment 4, position 12 becomes 2 and the offset grows by 10 %
// 4 = 2. Reducing the step count first keeps the product small.
void IBuffer::WrapPosition() {
  if (m_type != buffer_wrap || m_size <= 0 || m_position < m_size) return;
  int64_t steps = m_position / m_size;
  m_position -= steps * m_size;
  m_wrapOffset = int32_t(Mod(m_wrapOffset + Mod(steps, m_alignment) * (m_size % m_alignment), m_alignment));
}

void IBuffer::AlignPosition() {
  int64_t a = m_alignment;
  if (m_position < 0) m_position = 0;
  // Aligns the position as if the buffer ran on without wrapping. With alignment 4, position 2 and
  // wrap offset 2 stand for an aligned 4, so the position stays 2; position 3 moves to 6.
  m_position = ((m_position + m_wrapOffset + a - 1) & ~(a - 1)) - m_wrapOffset;
  WrapPosition();
}

bool IBuffer::GrowToFit(int64_t needed) {
  if (needed <= m_size) return true;
  if (needed > kMaxSize) return false;
  // Doubling starts from the current size, or from the need itself when the buffer is empty: 100
  // bytes asked to hold 250 become 400. The 64-bit type keeps the doubling from overflowing before
  // the cap.
  int64_t n = m_size > 0 ? m_size : needed;
  while (n < needed) n *= 2;
  if (n > kMaxSize) n = kMaxSize;
  // Resize answers the old size when it gets no memory, so comparing its result with the need
  // detects failure.
  return Resize(int32_t(n)) >= needed;
}

// Copies in pieces that each end at the buffer's end at the latest; a null src writes zeros. The
// size must be above 0, or the loop would make no progress. Data longer than the buffer overwrites
// its own beginning: "abcdef" into 4 bytes leaves "efcd".
void IBuffer::StoreWrapped(const uint8_t* src, int64_t n) {
  while (n > 0) {
    if (m_position >= m_size) {
      m_position = 0;
      m_wrapOffset = (m_wrapOffset + m_size % m_alignment) % m_alignment;
    }
    int64_t piece = m_size - m_position;
    if (piece > n) piece = n;
    if (src) {
      std::memcpy(m_data + m_position, src, size_t(piece));
      src += piece;
    } else {
      std::memset(m_data + m_position, 0, size_t(piece));
    }
    m_position += piece;
    n -= piece;
    // Once the end has been reached every byte counts as used. It must be noted now, as the next
    // piece puts the position back near the start. The position itself may stay at the size until
    // the next operation wraps it.
    if (m_position >= m_size) m_usedSize = m_size;
  }
}

void IBuffer::LoadWrapped(uint8_t* dst, int64_t n) {
  while (n > 0) {
    if (m_position >= m_size) {
      m_position = 0;
      m_wrapOffset = (m_wrapOffset + m_size % m_alignment) % m_alignment;
    }
    int64_t piece = m_size - m_position;
    if (piece > n) piece = n;
    std::memcpy(dst, m_data + m_position, size_t(piece));
    dst += piece;
    m_position += piece;
    n -= piece;
  }
}

int IBuffer::Write(int dataType, const BufferValue& value) {
  // The position is aligned, and a full buffer answers "no room", before the value is converted:
  // a refused type or value leaves the aligned position behind.
  AlignPosition();
  // Only a grow buffer goes on from here with its position at or beyond the size. A wrap buffer
  // was already brought inside, so it stops here only when its size is 0.
  if (m_position >= m_size && m_type != buffer_grow) return kBufferNoRoom;
  Encoded e;
  if (!Encode(dataType, value, e)) return kBufferRefused;
  const int64_t length = e.Length();
  // Room is checked for the whole value before a byte is stored, so a value that does not fit
  // leaves no partial data. A wrap buffer needs no room, as StoreWrapped continues at the start.
  if (m_position + length > m_size) {
    if (m_type == buffer_grow) {
      if (!GrowToFit(m_position + length)) return kBufferNoRoom;
    } else if (m_type != buffer_wrap) {
      return kBufferNoRoom;
    }
  }
  static const uint8_t kZero = 0;
  if (m_type == buffer_wrap) {
    if (e.text) {
      StoreWrapped(e.text, e.textLength);
      if (e.terminator) StoreWrapped(&kZero, 1);
    } else {
      StoreWrapped(e.bytes, e.width);
    }
  } else {
    if (e.text) {
      // An empty buffer_text can reach this point in a grow buffer that has no block yet, so the
      // copy is skipped for length 0.
      if (e.textLength) std::memcpy(m_data + m_position, e.text, size_t(e.textLength));
      if (e.terminator) m_data[m_position + e.textLength] = 0;
    } else {
      std::memcpy(m_data + m_position, e.bytes, size_t(e.width));
    }
    m_position += length;
  }
  RaiseUsed(m_position);
  return kBufferOk;
}

int IBuffer::Read(int dataType, BufferResult& out) {
  out = BufferResult{};
  const bool text = dataType == buffer_string || dataType == buffer_text;
  AlignPosition();
  if (m_position >= m_size) {
    out.real = kBufferReadBeyondEnd;
    return -1;
  }
  // The position has already been aligned when an unknown type is refused, and the result stays
  // real 0 without the beyond-end mark.
  if (!text && !IsNumberType(dataType) && dataType != buffer_f16) return -1;
  if (text) {
    out.kind = BufferResult::Kind::Text;
    out.text = reinterpret_cast<const char*>(m_data + m_position);
    // Inside the buffer but past the used bytes a text reads as empty, and the position still
    // moves on by one, as if over a terminator.
    if (m_position >= m_usedSize) {
      out.length = 0;
      m_position += 1;
      return 0;
    }
    const void* zero = std::memchr(m_data + m_position, 0, size_t(m_usedSize - m_position));
    // Both text types stop at the first zero or, without one, at the used size; a text does not
    // continue through the end of a wrap buffer. With "hi" and its zero at position 4 the length
    // is 2 and the position becomes 7.
    int64_t end = zero ? static_cast<const uint8_t*>(zero) - m_data : m_usedSize;
    out.length = uint32_t(end - m_position);
    m_position = end + 1;
    return 0;
  }
  // The read fails with real 0, yet the position moves past the two bytes.
  if (dataType == buffer_f16) {
    m_position += 2;
    return -1;
  }
  const int width = Buffer_SizeOf(dataType);
  uint8_t bytes[8];
  // A number crossing the end is gathered from both sides in a wrap buffer; elsewhere the read
  // fails and the position stays at its aligned place.
  if (m_position + width > m_size) {
    if (m_type != buffer_wrap) {
      out.real = kBufferReadBeyondEnd;
      return -1;
    }
    LoadWrapped(bytes, width);
  } else {
    std::memcpy(bytes, m_data + m_position, size_t(width));
    m_position += width;
  }
  Decode(dataType, bytes, out);
  return 0;
}

int IBuffer::Peek(int64_t offset, int dataType, BufferResult& out) {
  out = BufferResult{};
  // buffer_u64 is refused here although Read accepts it, and so are the text types.
  if (offset < 0 || m_size <= 0 || !IsNumberType(dataType) || dataType == buffer_u64) return -1;
  const int width = Buffer_SizeOf(dataType);
  uint8_t bytes[8];
  if (m_type == buffer_wrap) {
    int64_t p = offset % m_size;
    // Each byte wraps by itself: in a buffer of 10, a 4-byte value at offset 18 comes from bytes
    // 8, 9, 0 and 1.
    for (int i = 0; i < width; ++i) bytes[i] = m_data[(p + i) % m_size];
  } else {
    if (!Int64_RegionFits(offset, width, m_size)) return -1;
    std::memcpy(bytes, m_data + offset, size_t(width));
  }
  Decode(dataType, bytes, out);
  return 0;
}

void IBuffer::Poke(int64_t offset, int dataType, const BufferValue& value) {
  Encoded e;
  // Nothing reports a refused poke: a bad offset, an empty buffer or a value that does not match
  // its type leaves the buffer as it was.
  if (offset < 0 || m_size <= 0 || !Encode(dataType, value, e)) return;
  const int64_t length = e.Length();
  static const uint8_t kZero = 0;
  if (m_type == buffer_wrap) {
    int64_t p = offset % m_size;
    auto put = [&](const uint8_t* src, int64_t n) {
      for (int64_t i = 0; i < n; ++i) {
        m_data[p] = src ? src[i] : 0;
        p = (p + 1) % m_size;
      }
    };
    if (e.text) {
      put(e.text, e.textLength);
      if (e.terminator) put(&kZero, 1);
    } else {
      put(e.bytes, e.width);
    }
    // A poke through the end marks the whole buffer used, because RaiseUsed cuts the sum: size 10,
    // offset 18 and 4 bytes give 8 + 4 = 12, cut to 10.
    RaiseUsed(length >= m_size ? m_size : offset % m_size + length);
    return;
  }
  if (!Int64_RegionFits(offset, length, m_size)) return;
  if (e.text) {
    if (e.textLength) std::memcpy(m_data + offset, e.text, size_t(e.textLength));
    if (e.terminator) m_data[offset + e.textLength] = 0;
  } else {
    std::memcpy(m_data + offset, e.bytes, size_t(e.width));
  }
  RaiseUsed(offset + length);
}

int64_t IBuffer::Seek(int base, int64_t offset) {
  switch (base) {
    case 0:
      // There is no upper limit: a position beyond the size is kept, and the next typed operation
      // wraps it, grows the buffer on a write, or fails.
      m_position = offset > 0 ? offset : 0;
      m_wrapOffset = 0;
      break;
    case 1: {
      int64_t p = m_position + offset;
      if (m_type == buffer_wrap && m_size > 0) {
        const int64_t a = m_alignment;
        const int64_t step = m_size % a;
        if (p < 0) {
          // Rounds up to the whole sizes needed to reach 0 or more: with size 10, -3 takes one
          // step to 7 and -10 one step to 0. The wrap offset goes back by as many steps, so
          // alignment matches the earlier round.
          int64_t back = (-p + m_size - 1) / m_size;  // steps back by the size
          p += back * m_size;
          m_wrapOffset = int32_t(Mod(m_wrapOffset - Mod(back, a) * step, a));
        } else if (p >= m_size) {
          int64_t fwd = p / m_size;
          p -= fwd * m_size;
          m_wrapOffset = int32_t(Mod(m_wrapOffset + Mod(fwd, a) * step, a));
        }
      } else if (p < 0) {
        p = 0;
      }
      m_position = p;
      break;
    }
    case 2: {
      int64_t back = offset > 0 ? offset : 0;
      // Counted back from the end and limited to the size, so the result lies between 0 and the
      // size; offset 0 lands exactly at the end.
      if (back > m_size) back = m_size;
      m_position = m_size - back;
      m_wrapOffset = 0;
      break;
    }
    default:
      break;
  }
  return m_position;
}

int IBuffer::WriteReal(int dataType, double v) { return Write(dataType, BufferValue::Real(v)); }

int IBuffer::WriteInt(int dataType, int64_t v) { return Write(dataType, BufferValue::Int(v)); }

int IBuffer::WriteString(const char* text) { return Write(buffer_string, BufferValue::Text(text)); }

int IBuffer::ReadReal(int dataType, double& out) {
  BufferResult r;
  int rc = Read(dataType, r);
  out = r.kind == BufferResult::Kind::Text ? 0.0 : r.real;
  return rc;
}

char* IBuffer::ReadString() {
  BufferResult r;
  if (Read(buffer_string, r) != 0 || r.kind != BufferResult::Kind::Text) return nullptr;
  // The text found by Read points into the buffer and has no guaranteed terminator, so it is
  // copied with one added.
  char* copy = static_cast<char*>(MEM_ALLOC(r.length + 1, false));
  if (!copy) return nullptr;
  if (r.length) std::memcpy(copy, r.text, r.length);
  copy[r.length] = 0;
  return copy;
}

// Moves raw bytes between the buffer and outside memory at the position (grow buffers grow only
// for writes); returns the number of bytes moved.
int64_t IBuffer::MoveBytes(void* outside, int64_t elementSize, int64_t count, bool write) {
  if (!outside || elementSize <= 0 || count <= 0) return 0;
  // With both factors within 32 bits the product cannot overflow 64 bits.
  if (elementSize > INT32_MAX || count > INT32_MAX) return 0;
  int64_t length = elementSize * count;
  if (m_position < 0) m_position = 0;
  if (write && m_type == buffer_grow && m_position + length > m_size) {
    // Raw writes grow the buffer to exactly the size needed, without the doubling of GrowToFit.
    if (m_position + length > kMaxSize || Resize(int32_t(m_position + length)) < m_position + length) return 0;
  }
  if (m_size <= 0) return 0;
  uint8_t* p = static_cast<uint8_t*>(outside);
  if (m_type == buffer_wrap) {
    m_position %= m_size;
    const int64_t start = m_position;
    const int32_t wrapOffset = m_wrapOffset;  // raw moves leave the alignment phase alone
    if (write) {
      StoreWrapped(p, length);
    } else {
      LoadWrapped(p, length);
    }
    m_wrapOffset = wrapOffset;
    // The position is set to the end as if not wrapped, so size 10, start 8 and 5 bytes give 13.
    // RaiseUsed then sees that the end was passed, and the next typed operation or raw move brings
    // the position back inside.
    m_position = start + length;
    if (write) RaiseUsed(m_position);
    return length;
  }
  if (m_position >= m_size) return 0;
  // A move outside a wrap buffer is cut to the bytes left, which may split an element; the result
  // counts bytes, not elements.
  if (length > m_size - m_position) length = m_size - m_position;
  if (write) {
    std::memcpy(m_data + m_position, p, size_t(length));
  } else {
    std::memcpy(p, m_data + m_position, size_t(length));
  }
  m_position += length;
  if (write) RaiseUsed(m_position);
  return length;
}

int64_t IBuffer::WriteBytes(const void* src, int64_t elementSize, int64_t count) {
  // The cast is sound because MoveBytes only reads the outside memory when `write` is true.
  return MoveBytes(const_cast<void*>(src), elementSize, count, true);
}

int64_t IBuffer::ReadBytes(void* dst, int64_t elementSize, int64_t count) {
  return MoveBytes(dst, elementSize, count, false);
}

int32_t IBuffer::Resize(int32_t newSize) {
  if (newSize < 0) newSize = 0;
  if (newSize > kMaxSize) return m_size;
  uint32_t allocSize = uint32_t(newSize) + uint32_t(m_alignment);
  void* raw = MEM_ALLOC(allocSize, true);
  if (!raw) return m_size;
  uintptr_t addr = reinterpret_cast<uintptr_t>(raw);
  uintptr_t aligned = (addr + uintptr_t(m_alignment) - 1) & ~uintptr_t(m_alignment - 1);
  uint8_t* data = static_cast<uint8_t*>(raw) + (aligned - addr);
  int32_t keep = newSize < m_size ? newSize : m_size;
  if (keep > 0 && m_data) std::memcpy(data, m_data, size_t(keep));
  // Freed only after the kept bytes were copied. Memory the buffer does not own is left to its
  // owner, and from here on the buffer owns its new block.
  if (m_ownsMemory) MEM_FREE(m_raw);
  m_raw = raw;
  m_allocSize = allocSize;
  m_data = data;
  m_size = newSize;
  m_ownsMemory = true;
  // A position at or beyond the new end goes back to the start, so shrinking a buffer to its
  // current position also resets it.
  if (m_position >= newSize) {
    m_position = 0;
    m_wrapOffset = 0;
  }
  int64_t used = m_usedSize > m_position ? m_usedSize : m_position;
  m_usedSize = int32_t(used < newSize ? used : newSize);
  return newSize;
}

// buffer_fast: bytes only.

int Buffer_Fast::Write(int dataType, const BufferValue& value) {
  if (dataType != buffer_u8) return kBufferWrongType;
  // The position is checked rather than aligned or wrapped, and the buffer never grows.
  if (m_position < 0 || m_position >= m_size) return kBufferNoRoom;
  Encoded e;
  if (!Encode(dataType, value, e)) return kBufferRefused;
  m_data[m_position++] = e.bytes[0];
  return kBufferOk;
}

int Buffer_Fast::Read(int dataType, BufferResult& out) {
  out = BufferResult{};
  if (dataType != buffer_u8) return kBufferWrongType;
  // Failures come back as -4 or -2 here, and the result stays real 0 without the -3 mark that
  // IBuffer::Read leaves.
  if (m_position < 0 || m_position >= m_size) return kBufferNoRoom;
  out.real = m_data[m_position++];
  return 0;
}

int Buffer_Fast::Peek(int64_t offset, int dataType, BufferResult& out) {
  out = BufferResult{};
  if (dataType != buffer_u8 || offset < 0 || offset >= m_size) return -1;
  out.real = m_data[offset];
  return 0;
}

void Buffer_Fast::Poke(int64_t offset, int dataType, const BufferValue& value) {
  Encoded e;
  if (dataType != buffer_u8 || offset < 0 || offset >= m_size || !Encode(dataType, value, e)) return;
  m_data[offset] = e.bytes[0];
}

void Debug_WriteString(IBuffer* buffer, const char* text) {
  if (!buffer) return;
  if (!text) text = "<null>";
  // The length includes the terminating zero that WriteString adds: "abc" is written as 4,
  // followed by four bytes.
  buffer->WriteInt(buffer_u32, int64_t(std::strlen(text)) + 1);
  buffer->WriteString(text);
}
