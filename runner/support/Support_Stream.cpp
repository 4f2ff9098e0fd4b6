// MemoryStream: growable little-endian byte stream with hexadecimal and zlib forms.
#include "support/Support_Stream.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "bytes/Bytes_Endian.h"
#include "platform/MemoryManager.h"
#include "support/Support_Data_Structures_Env.h"

namespace {

constexpr int64_t kZlibPiece = 16384;

// zlib's allocator and deallocator go through the memory manager (zero-filled blocks).
voidpf ZAlloc(voidpf, uInt items, uInt size) {
  uint64_t bytes = uint64_t(items) * size;
  if (bytes == 0 || bytes > 0xFFFFFFF0u) return Z_NULL;
  return MEM_ALLOC(uint32_t(bytes), true);
}
void ZFree(voidpf, voidpf p) { MEM_FREE(p); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

MemoryStream::MemoryStream(int64_t size) {
  if (size > 0 && size <= kMaxSize) {
    m_data = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(size), true));
    if (m_data) m_size = size;
  }
}

MemoryStream::~MemoryStream() {
  if (!m_external) MEM_FREE(m_data);
}

// Empties the stream, freeing the block only when it is owned; bytes borrowed by a sharing
// CopyFrom stay with their source. m_position is not touched, so FromHexText and CopyFrom set it
// themselves.
void MemoryStream::FreeData() {
  if (!m_external) MEM_FREE(m_data);
  m_data = nullptr;
  m_external = false;
  m_size = 0;
}

int64_t MemoryStream::Remaining() const {
  if (m_position < 0 || m_position >= m_size) return 0;
  return m_size - m_position;
}

// The result is not clamped. A position before the start or past the end makes Remaining give 0,
// so reads give nothing there; Reserve refuses a negative one and zero-fills up to a far one. An
// unknown origin moves nothing.
int64_t MemoryStream::Seek(int64_t offset, int origin) {
  switch (origin) {
    case 0:
      m_position = offset;
      break;
    case 1:
      m_position += offset;
      break;
    case 2:
      m_position = m_size + offset;
      break;
    default:
      break;
  }
  return m_position;
}

void MemoryStream::LoadFromFile(const char* name, int64_t offset) {
  FreeData();
  int64_t length = 0;
  uint8_t* file = Stream_ReadWholeFile(name, &length);
  if (!file) return;
  if (offset < 0) offset = 0;
  int64_t n = length - offset;
  if (n > 0 && n <= kMaxSize) {
    m_data = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(n), true));
    if (m_data) {
      std::memcpy(m_data, file + offset, size_t(n));
      m_size = n;
    }
  }
  MEM_FREE(file);
}

void MemoryStream::SaveToFile(const char* path) const {
  if (!m_data || !path) return;
  FILE* f = std::fopen(path, "wb");
  if (!f) return;
  std::fwrite(m_data, 1, size_t(m_size), f);
  std::fclose(f);
}

int64_t MemoryStream::Read(void* destination, int64_t n) {
  if (!destination || n <= 0) return 0;
  int64_t left = Remaining();
  if (left <= 0) return 0;
  if (n > left) n = left;
  std::memcpy(destination, m_data + m_position, size_t(n));
  m_position += n;
  return n;
}

// A number needs all of its bytes: with fewer left the read gives 0 and the position stays.
template <typename T>
T MemoryStream::ReadNumber() {
  if (Remaining() < int64_t(sizeof(T))) return T{};
  const T v = bytes::Load<T>(m_data + m_position);
  m_position += int64_t(sizeof(T));
  return v;
}

int32_t MemoryStream::ReadInteger() { return ReadNumber<int32_t>(); }
int64_t MemoryStream::ReadInt64() { return ReadNumber<int64_t>(); }
double MemoryStream::ReadReal() { return ReadNumber<double>(); }

bool MemoryStream::ReadBoolean() { return ReadInteger() != 0; }

// The block is zero-filled and one byte longer than the text, which supplies the terminator; the
// caller owns it. A length above what is left is cut: 10 with 4 bytes remaining gives 4
// characters. A length of 0 or below gives null, but a positive one with no bytes after it gives
// an empty text.
char* MemoryStream::ReadString() {
  int32_t length = ReadInteger();
  if (length <= 0) return nullptr;
  int64_t take = length;
  if (take > Remaining()) take = Remaining();
  char* text = static_cast<char*>(MEM_ALLOC(uint32_t(take + 1), true));
  if (!text) return nullptr;
  Read(text, take);
  return text;
}

char* MemoryStream::ReadString(char** out) {
  char* text = ReadString();
  if (out) *out = text;
  return text;
}

MemoryStream* MemoryStream::ReadSubStream() {
  int32_t length = ReadInteger();
  int64_t take = length > 0 ? length : 0;
  if (take > Remaining()) take = Remaining();
  auto* sub = new MemoryStream(take);
  if (take > 0) Read(sub->m_data, take);
  sub->m_position = 0;
  return sub;
}

MemoryStream* MemoryStream::ReadCompressedSubStream() {
  int32_t length = ReadInteger();
  DS_ConsoleOutput("ZDecompressStream %d\n", length);
  if (length <= 0) return nullptr;

  // The view borrows this stream's bytes instead of copying them and goes away before the method
  // returns. CopyFrom moves this stream past the compressed block, so its position ends the same
  // whether or not inflating succeeds. CopyFrom also leaves the view at its end, hence the
  // SetPosition.
  MemoryStream view;
  view.CopyFrom(this, length, true);
  view.SetPosition(0);
  auto* out = new MemoryStream();

  z_stream z;
  std::memset(&z, 0, sizeof z);
  z.zalloc = ZAlloc;
  z.zfree = ZFree;
  bool ok = inflateInit(&z) == Z_OK;
  if (ok) {
    uint8_t area[kZlibPiece];
    int result = Z_OK;
    while (ok && result != Z_STREAM_END) {
      int64_t piece = view.Remaining();
      if (piece <= 0) {
        ok = false;
        break;
      }  // input ended before the stream did
      if (piece > kZlibPiece) piece = kZlibPiece;
      z.next_in = view.m_data + view.m_position;
      z.avail_in = uInt(piece);
      do {
        z.next_out = area;
        z.avail_out = uInt(kZlibPiece);
        result = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR is not listed: it also comes back when the previous output exactly filled
        // the area and nothing more was pending, which is no failure.
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
          ok = false;
          break;
        }
        int64_t produced = kZlibPiece - z.avail_out;
        if (produced > 0 && out->Write(area, produced) != produced) {
          ok = false;
          break;
        }
      } while (z.avail_out == 0 && result != Z_STREAM_END);
      // Advance the view by what inflate consumed.
      view.m_position += piece - z.avail_in;
      // Without this, a round that consumed none of its piece would be offered the same bytes
      // again without end.
      if (ok && result != Z_STREAM_END && z.avail_in == uInt(piece) && result == Z_BUF_ERROR) {
        ok = false;  // no progress possible
      }
    }
    inflateEnd(&z);
  }
  if (!ok) {
    delete out;
    return nullptr;
  }
  // Reserve may have grown m_size past the data, so the size is cut to what was written before the
  // position goes back to 0; the other order would lose the length.
  out->m_size = out->m_position;
  out->m_position = 0;
  DS_ConsoleOutput("Done ZDecompressStream\n");
  return out;
}

// Makes room for n bytes at the position. m_size is both size and capacity, so doubling leaves
// zero bytes after the data, and the end of what was written is m_position: with size 10 and
// position 8, writing 5 needs 13, grows to 20 and ends at 13. A borrowed block is refused, because
// it is not this stream's to reallocate.
bool MemoryStream::Reserve(int64_t n) {
  if (m_external || m_position < 0) return false;
  if (n <= m_size - m_position) return true;
  int64_t needed = m_position + n;
  if (needed > kMaxSize) return false;
  int64_t grown = 2 * m_size > needed ? 2 * m_size : needed;
  if (grown > kMaxSize) grown = kMaxSize;
  auto* data = static_cast<uint8_t*>(MEM_REALLOC(m_data, uint32_t(grown)));
  if (!data) return false;
  // Zeroing from the old size also fills the gap when the position lies past the end: size 4,
  // position 10 and 2 bytes to write give size 12 with bytes 4 to 9 zero.
  std::memset(data + m_size, 0, size_t(grown - m_size));
  m_data = data;
  m_size = grown;
  return true;
}

int64_t MemoryStream::Write(const void* source, int64_t n) {
  if (!source || n <= 0 || !Reserve(n)) return 0;
  std::memmove(m_data + m_position, source, size_t(n));
  m_position += n;
  return n;
}

template <typename T>
void MemoryStream::WriteNumber(T value) {
  uint8_t b[sizeof(T)];
  bytes::Store(b, value);
  Write(b, int64_t(sizeof(T)));
}

void MemoryStream::WriteInteger(int32_t value) { WriteNumber(value); }
void MemoryStream::WriteInt64(int64_t value) { WriteNumber(value); }
void MemoryStream::WriteReal(double value) { WriteNumber(value); }

void MemoryStream::WriteBoolean(bool value) { WriteInteger(value ? 1 : 0); }

// Null and empty texts both store length 0, which ReadString gives back as null; the terminator is
// not stored.
void MemoryStream::WriteString(const char* text) {
  size_t length = text ? std::strlen(text) : 0;
  if (length > size_t(kMaxSize)) length = 0;
  WriteInteger(int32_t(length));
  if (length) Write(text, int64_t(length));
}

// With n of 0 the whole source is copied whatever its position, and share is ignored. Otherwise
// the copy starts at the source's position and is cut to what remains. Sharing drops this stream's
// own data for a pointer into the source's block, which must stay in place for as long as this
// stream uses it.
int64_t MemoryStream::CopyFrom(MemoryStream* source, int64_t n, bool share) {
  if (!source || source == this || n < 0) return 0;
  if (n == 0) {
    int64_t whole = source->m_size;
    int64_t written = whole > 0 ? Write(source->m_data, whole) : 0;
    source->m_position = source->m_size;
    return written;
  }
  int64_t take = n;
  if (take > source->Remaining()) take = source->Remaining();
  if (share) {
    FreeData();
    m_external = true;
    m_data = take > 0 ? source->m_data + source->m_position : nullptr;
    m_size = take;
    m_position = take;
    source->m_position += take;
    return take;
  }
  int64_t written = take > 0 ? Write(source->m_data + source->m_position, take) : 0;
  source->m_position += take;
  return written;
}

void MemoryStream::WriteCompressedStream(MemoryStream* source) {
  if (!source) return;
  int64_t saved = source->m_position;
  MemoryStream packed;
  z_stream z;
  std::memset(&z, 0, sizeof z);
  z.zalloc = ZAlloc;
  z.zfree = ZFree;
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) == Z_OK) {
    uint8_t area[kZlibPiece];
    int64_t offset = 0;
    int64_t total = source->m_size > 0 ? source->m_size : 0;
    // Runs once even for an empty source, so that Z_FINISH still ends a complete zlib stream. With
    // 40000 bytes the pieces are 16384, 16384 and 7232, and the third carries Z_FINISH.
    do {
      int64_t piece = total - offset;
      if (piece > kZlibPiece) piece = kZlibPiece;
      bool last = offset + piece >= total;
      z.next_in = source->m_data ? source->m_data + offset : nullptr;
      z.avail_in = uInt(piece);
      int result;
      do {
        z.next_out = area;
        z.avail_out = uInt(kZlibPiece);
        result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        packed.Write(area, kZlibPiece - z.avail_out);
      } while (z.avail_out == 0 && result != Z_STREAM_ERROR);
      offset += piece;
    } while (offset < total);
    deflateEnd(&z);
  }
  // The length comes from packed.m_position, as m_size also counts spare bytes. If deflateInit
  // failed it is 0, and ReadCompressedSubStream answers null for that.
  WriteInteger(int32_t(packed.m_position));
  Write(packed.m_data, packed.m_position);
  source->m_position = saved;
}

char* MemoryStream::ToHexText() const {
  static const char kDigits[] = "0123456789ABCDEF";
  // The text covers the bytes before the position, not those up to m_size, so spare zeros after
  // the last write stay out.
  int64_t n = m_position;
  if (n <= 0) return nullptr;
  if (n > m_size) n = m_size;
  if (n <= 0 || 2 * n + 1 > 0xFFFFFFF0LL) return nullptr;
  char* text = static_cast<char*>(MEM_ALLOC(uint32_t(2 * n + 1), false));
  if (!text) return nullptr;
  for (int64_t i = 0; i < n; ++i) {
    text[2 * i] = kDigits[m_data[i] >> 4];
    text[2 * i + 1] = kDigits[m_data[i] & 15];
  }
  text[2 * n] = '\0';
  return text;
}

// Pairs of characters from the start count when both are hexadecimal digits (either case); the bytes
// are decoded from those pairs, and a pair holding anything else is skipped. An odd last character
// is ignored; an empty text changes nothing.
void MemoryStream::FromHexText(const char* text) {
  if (!text || !*text) return;
  size_t length = std::strlen(text);
  int64_t count = 0;
  for (size_t i = 0; i + 1 < length; i += 2) {
    if (HexValue(text[i]) >= 0 && HexValue(text[i + 1]) >= 0) ++count;
  }
  if (count > kMaxSize) count = 0;
  // From here the old data is gone even when no pair counted: "xyz" leaves an empty stream. For
  // "4G1f" the count is 1 and the one byte is 1 * 16 + 15 = 31.
  FreeData();
  m_position = 0;
  if (count == 0) return;
  m_data = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(count), false));
  if (!m_data) return;
  m_size = count;
  int64_t k = 0;
  for (size_t i = 0; i + 1 < length && k < count; i += 2) {
    int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
    if (hi >= 0 && lo >= 0) m_data[k++] = uint8_t(hi * 16 + lo);
  }
}
