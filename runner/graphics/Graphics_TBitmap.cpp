// Bitmaps with a pixel format, the bitmap-file reader behind them, and the loader of decoded images.
#include "graphics/Graphics_TBitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "graphics_api/GraphicsAPI_PNG.h"
#include "platform/MemoryManager.h"
#include "support/Support_Stream.h"

namespace {

// Largest block, header included, that Lock, LoadFromMemory and FromPixels will allocate. Block
// lengths are kept in int32_t, so the sums are made in 64 bits and compared with this before they
// are narrowed.
constexpr uint64_t kBlockLimit = 0x7FFFFFFFu;

// Fields are put together byte by byte, lowest byte first, so the result depends on neither the
// processor's byte order nor the address's alignment.
uint32_t Read16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Read32(const uint8_t* p) { return Read16(p) | Read16(p + 2) << 16; }
void Write16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Write32(uint8_t* p, uint32_t v) {
  Write16(p, v);
  Write16(p + 2, v >> 16);
}

int32_t BitsOf(BitmapPixelFormat format) {
  switch (format) {
    case kBitmapFormat1:
      return 1;
    case kBitmapFormat4:
      return 4;
    case kBitmapFormat8:
      return 8;
    case kBitmapFormat15:
      return 15;
    case kBitmapFormat16:
      return 16;
    case kBitmapFormat24:
      return 24;
    default:
      return 32;
  }
}

// The inverse of BitsOf. A depth it does not know counts as 32, so LoadFromMemory refuses unknown
// depths before asking.
BitmapPixelFormat FormatOfBits(uint32_t bits) {
  switch (bits) {
    case 1:
      return kBitmapFormat1;
    case 4:
      return kBitmapFormat4;
    case 8:
      return kBitmapFormat8;
    case 15:
      return kBitmapFormat15;
    case 16:
      return kBitmapFormat16;
    case 24:
      return kBitmapFormat24;
    default:
      return kBitmapFormat32;
  }
}

// A header for a block of this code's own layout: rows right after the 52 bytes.
void WriteHeader(uint8_t* block, int32_t width, int32_t height, int32_t bits, uint32_t blockLength) {
  // Each field sits 2 bytes lower than in a bitmap file: the pixel offset, at 10 in a file, is at
  // 8 here. Bytes 32 to 51 are not written; they stay zero in a zero-filled block.
  Write32(block + 0, blockLength + 2);
  Write32(block + 8, kBitmapHeaderSize + 2);  // file offsets count the 2-byte signature
  Write32(block + 12, 40);
  Write32(block + 16, uint32_t(width));
  // The height is positive although rows run top first, while in a bitmap file a positive height
  // means bottom-up rows. Rows of a block must not be turned over again.
  Write32(block + 20, uint32_t(height));
  Write16(block + 24, 1);
  Write16(block + 26, uint32_t(bits));
  Write32(block + 28, 0);
}

// One source pixel of a palette row as blue, green, red, alpha 255.
void ExpandPixel(const uint8_t* row, int32_t x, uint32_t bits, const uint8_t* palette, uint32_t colours, uint8_t* out) {
  out[3] = 255;
  uint32_t index;
  if (bits == 8) {
    index = row[x];
  } else if (bits == 4) {
    // The left pixel of a pair is in the high four bits: x = 3 reads the low half of byte 1.
    index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 15;
  } else {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 7 - 2 = 5.
    index = (row[x / 8] >> (7 - (x & 7))) & 1;
  }
  // A file may carry fewer colours than its depth can index; an index past them gives opaque black
  // instead of a read beyond the palette.
  if (index >= colours) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  std::memcpy(out, palette + size_t(index) * 4, 3);
}

}  // namespace

int32_t TBitmap::PitchOf(BitmapPixelFormat format, int32_t width) {
  // The product is made in 64 bits: a width of 600,000,000 at four bytes is 2,400,000,000, more
  // than int32_t holds, and answers -1.
  int64_t pitch;
  switch (format) {
    case kBitmapFormat1:
      pitch = width / 8;
      break;
    case kBitmapFormat4:
      pitch = width / 2;
      break;
    case kBitmapFormat8:
      pitch = width;
      break;
    case kBitmapFormat15:
    case kBitmapFormat16:
      pitch = int64_t(width) * 2;
      break;
    case kBitmapFormat24:
      pitch = int64_t(width) * 3;
      break;
    default:
      pitch = int64_t(width) * 4;
      break;
  }
  return pitch > INT32_MAX || pitch < INT32_MIN ? -1 : int32_t(pitch);  // -1: no block can hold a row
}

TBitmap::~TBitmap() { ReleaseBlock(); }

void TBitmap::Recompute() { m_pitch = PitchOf(m_format, m_width); }

// Only the numbers change; no block is made or resized. Lock lays its block out from the sides and
// the format, so all three are set before the first Lock.
void TBitmap::SetWidth(int32_t width) {
  m_width = width;
  Recompute();
  ++m_changes;
}

void TBitmap::SetHeight(int32_t height) {
  m_height = height;
  Recompute();
  ++m_changes;
}

void TBitmap::SetFormat(BitmapPixelFormat format) {
  m_format = format;
  Recompute();
  ++m_changes;
}

// Sides, format and change count stay, so the next Lock makes a block of the same layout. Counting
// the change is left to FreeData.
void TBitmap::ReleaseBlock() {
  if (m_block) MEM_FREE(m_block);
  m_block = nullptr;
  m_pixels = nullptr;
  m_blockLength = 0;
}

void TBitmap::FreeData() {
  ReleaseBlock();
  ++m_changes;
}

uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) {
  if (!m_block) {
    if (m_width < 0 || m_height < 0 || m_pitch < 0) return nullptr;
    // The header is part of the sum, so a bitmap with a side of 0 still gets a block and a
    // non-null answer.
    const uint64_t bytes = uint64_t(m_height) * uint64_t(m_pitch) + kBitmapHeaderSize;
    if (bytes > kBlockLimit) return nullptr;
    m_block = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(bytes), true));
    m_blockLength = int32_t(bytes);
    WriteHeader(m_block, m_width, m_height, BitsOf(m_format), uint32_t(bytes));
    m_pixels = m_block + kBitmapHeaderSize;
  }
  if (pitch) *pitch = m_pitch;
  // The row is not held against the height, so the caller keeps it in range.
  if (rowPointer) *rowPointer = m_pixels + int64_t(row) * m_pitch;
  return m_pixels;
}

void TBitmap::Assign(const IBitmap* source) {
  FreeData();
  if (!source) return;
  m_width = source->GetWidth();
  m_height = source->GetHeight();
  // Only a TBitmap lets its block be copied. From any other source just the sides and the format
  // are taken, and a later Lock supplies zero-filled rows.
  const auto* other = dynamic_cast<const TBitmap*>(source);
  if (other && other->m_block) {
    m_block = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(other->m_blockLength), false));
    std::memcpy(m_block, other->m_block, size_t(other->m_blockLength));
    m_blockLength = other->m_blockLength;
    // The distance is carried over rather than assumed to be 52, because AttachData accepts rows
    // that start further in.
    m_pixels = m_block + (other->m_pixels - other->m_block);
    m_format = FormatOfBits(Read16(m_block + 26));
  } else {
    m_format = source->GetFormat();
  }
  Recompute();
}

// Ownership passes with the call: a refused block is freed here, an accepted one by ReleaseBlock,
// so the caller must not free it in either case.
void TBitmap::AttachData(uint8_t* block, int32_t length) {
  ReleaseBlock();
  if (!block) return;
  // The stored offset counts the signature, so 54 means rows at byte 52. A block too short for a
  // header gets offset 0 and sides of -1, which the test below refuses.
  const uint32_t offset = length >= kBitmapHeaderSize ? Read32(block + 8) - 2 : 0;
  const int32_t width = length >= kBitmapHeaderSize ? int32_t(Read32(block + 16)) : -1;
  const int32_t height = length >= kBitmapHeaderSize ? int32_t(Read32(block + 20)) : -1;
  if (width < 0 || height < 0 || offset < uint32_t(kBitmapHeaderSize) ||
      uint64_t(offset) + uint64_t(width) * uint64_t(height) * 4u > uint64_t(length)) {
    MEM_FREE(block);  // a block whose header does not fit it is refused, never read past its end
    return;
  }
  m_block = block;
  m_blockLength = length;
  m_pixels = block + offset;
  m_width = width;
  m_height = height;
  m_format = kBitmapFormat32;
  Recompute();
}

bool TBitmap::LoadFromStream(MemoryStream* stream) {
  if (!stream) {
    FreeData();
    return false;
  }
  const int64_t remaining = stream->Remaining();
  const uint8_t* data = stream->GetMemory();
  if (remaining <= 0 || !data) {
    FreeData();
    return false;
  }
  const int64_t at = stream->GetPosition();
  const bool loaded = LoadFromMemory(data + at, remaining);
  // The signature is read; a bitmap takes the rest of the stream.
  stream->SetPosition(loaded ? at + remaining : at + std::min<int64_t>(remaining, 2));
  return loaded;
}

bool TBitmap::LoadFromMemory(const uint8_t* data, int64_t length) {
  FreeData();
  constexpr int64_t kFileHeader = 14;
  if (!data || length < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t dataOffset = Read32(data + 10), infoSize = Read32(data + 14);
  const int32_t width = int32_t(Read32(data + 18));
  const int32_t storedHeight = int32_t(Read32(data + 22));
  const uint32_t planes = Read16(data + 26), bits = Read16(data + 28), compression = Read32(data + 30);
  if (infoSize < 40 || int64_t(infoSize) > length - kFileHeader || planes != 1 || compression != 0) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
  // Widened before it is negated, since the smallest int32_t has no positive counterpart in 32
  // bits.
  const int64_t height = storedHeight < 0 ? -int64_t(storedHeight) : storedHeight;
  const int64_t limit = PNG_GetSizeLimit();
  if (width < 1 || width > limit || height < 1 || height > limit) return false;
  // Rows in the file are padded to whole 32-bit words.
  // 15-bit pixels take two bytes like 16-bit ones.
  const uint64_t stride = (uint64_t(width) * (bits == 15 ? 16 : bits) + 31) / 32 * 4;
  const uint64_t paletteStart = kFileHeader + infoSize;
  // The offset is held against the length before it is subtracted, so the difference cannot wrap.
  // As an example of the stride, three 24-bit pixels are 72 bits, and (72 + 31) / 32 * 4 gives 12
  // bytes a row.
  if (dataOffset < paletteStart || dataOffset > uint64_t(length) ||
      stride * uint64_t(height) > uint64_t(length) - dataOffset) {
    return false;
  }
  uint32_t colours = 0;
  if (bits <= 8) {
    colours = Read32(data + 46);
    // A count of 0 stands for the full palette, 256 colours at 8 bits.
    if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
    if (uint64_t(colours) * 4 > dataOffset - paletteStart) return false;
  }
  // 15-, 16-, 24- and 32-bit pixels keep their format; palette pixels become 32-bit ones.
  const BitmapPixelFormat format = bits > 8 ? FormatOfBits(bits) : kBitmapFormat32;
  const int32_t pitch = PitchOf(format, width);
  const uint64_t blockLength = uint64_t(pitch) * uint64_t(height) + kBitmapHeaderSize;
  if (blockLength > kBlockLimit) return false;
  m_block = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(blockLength), true));
  // The file's header goes in first; WriteHeader then replaces the fields that describe the new
  // layout, which differs once palette pixels are expanded.
  std::memcpy(m_block, data + 2, kBitmapHeaderSize);
  WriteHeader(m_block, width, int32_t(height), BitsOf(format), uint32_t(blockLength));
  m_blockLength = int32_t(blockLength);
  m_pixels = m_block + kBitmapHeaderSize;
  const uint8_t* palette = data + paletteStart;
  for (int64_t y = 0; y < height; ++y) {
    // Bottom-up files store the top row last.
    const int64_t stored = storedHeight < 0 ? y : height - 1 - y;
    const uint8_t* in = data + dataOffset + uint64_t(stored) * stride;
    uint8_t* out = m_pixels + uint64_t(y) * uint64_t(pitch);
    if (bits > 8) {
      // Taking only pitch bytes of each stored row drops the file's padding.
      std::memcpy(out, in, size_t(pitch));
      continue;
    }
    for (int32_t x = 0; x < width; ++x) ExpandPixel(in, x, bits, palette, colours, out + size_t(x) * 4);
  }
  m_width = width;
  m_height = int32_t(height);
  m_format = format;
  Recompute();
  return true;
}

BitmapLoader::~BitmapLoader() {
  if (m_block) MEM_FREE(m_block);
}

// A loader comes back in every case; after unusable input it has no frames and CreateBitmap
// answers null.
BitmapLoader* BitmapLoader::FromPixels(const uint8_t* pixels, int32_t width, int32_t height) {
  auto* loader = new BitmapLoader();
  if (!pixels || width < 1 || height < 1) return loader;
  const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4u;
  if (bytes + kBitmapHeaderSize > kBlockLimit) return loader;
  loader->m_block = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(bytes + kBitmapHeaderSize), true));
  WriteHeader(loader->m_block, width, height, 32, uint32_t(bytes + kBitmapHeaderSize));
  std::memcpy(loader->m_block + kBitmapHeaderSize, pixels, size_t(bytes));
  loader->m_frames = 1;
  return loader;
}

TBitmap* BitmapLoader::CreateBitmap(int32_t frame) const {
  if (frame < 0 || frame >= m_frames || !m_block) return nullptr;
  // FromPixels has held the same sum to kBlockLimit, so it fits 32 bits. For 2 x 3 pixels it is 52
  // + 24 = 76.
  const uint32_t length = uint32_t(kBitmapHeaderSize) + Read32(m_block + 16) * Read32(m_block + 20) * 4u;
  auto* copy = static_cast<uint8_t*>(MEM_ALLOC(length, false));
  std::memcpy(copy, m_block, length);
  auto* bitmap = new TBitmap();
  // The copy is the bitmap's from here on, while the loader keeps its own block for further calls.
  bitmap->AttachData(copy, int32_t(length));
  return bitmap;
}
