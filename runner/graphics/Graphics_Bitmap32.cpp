// The 32-bit bitmap: construction, copies and the box of its visible pixels.
#include "graphics/Graphics_Bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/Graphics_TBitmap.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_ReadBack.h"
#include "platform/MemoryManager.h"
#include "support/Support_Stream.h"

namespace {

// Builds, converts and edits 32-bit images held as one block of pixel words, and turns them into
// platform bitmaps, streams and texture pages. The static makers hand the caller a new object even
// on failure, so success is read from Exists(), not from a null test. Pixels enter from a platform
// bitmap, a stream or raw bytes, and the editing methods then change them in place. A bitmap can
// exist with a side of 0 and a null pixel pointer, so code that dereferences pixels tests the
// pointer or loops over the sides. Red and blue trade places wherever bytes or engine colours meet
// pixel words.
constexpr int32_t kStreamCompressed = 540, kStreamRaw = 800;

// An engine colour (0xBBGGRR) as an opaque pixel word (0xAARRGGBB).
uint32_t OpaqueWord(uint32_t colour) {
  // Red and blue swap ends while green stays put: 0x112233 becomes 0xFF332211.
  return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// The blend of two engine colours at t, each channel rounded to nearest, as an opaque pixel word.
uint32_t BlendWord(uint32_t c1, uint32_t c2, double t) {
  uint32_t colour = 0;
  for (int shift : {0, 8, 16}) {
    const double a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
    // The channels stay in engine order here and are swapped once at the end. Halfway between 0
    // and 255 is 127.5, which rounds to 128.
    colour |= uint32_t(std::lround(std::clamp(t * b + (1 - t) * a, 0.0, 255.0))) << shift;
  }
  return OpaqueWord(colour);
}

// The gradient factor of a pixel; below 0 for a kind that fills nothing.
double GradientFactor(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Distances are whole pixel steps, so the factor stops short of 1: kind 0 at width 4 gives 0,
  // 0.25, 0.5 and 0.75, and kind 4 gives 0, 0.5, 0.5 and 0. The sides must be at least 1, or the
  // divisions have a zero divisor. Kind 3 has no factor here because Gradient draws it itself.
  switch (kind) {
    case 0:
      return double(x) / w;
    case 1:
      return double(y) / h;
    case 2:
      return double(std::min({x, w - 1 - x, y, h - 1 - y})) / (std::min(w, h) / 2.0);
    case 4:
      return double(std::min(x, w - 1 - x)) / (w / 2.0);
    case 5:
      return double(std::min(y, h - 1 - y)) / (h / 2.0);
    default:
      return -1;
  }
}

// Pixel words as bytes red, green, blue, alpha.
void WordsToRGBA(const uint32_t* words, size_t n, uint8_t* out) {
  for (size_t i = 0; i < n; ++i) {
    out[i * 4 + 0] = uint8_t(words[i] >> 16);
    out[i * 4 + 1] = uint8_t(words[i] >> 8);
    out[i * 4 + 2] = uint8_t(words[i]);
    out[i * 4 + 3] = uint8_t(words[i] >> 24);
  }
}

}  // namespace

CBitmap32::CBitmap32(int32_t width, int32_t height) {
  m_width = std::max(width, 1);
  m_height = std::max(height, 1);
  // The size is computed in 64 bits so that large sides cannot wrap to a small block; the limit is
  // what the signed 32-bit m_byteLength can hold. On either failure both sides go back to 0 and
  // the bitmap does not exist.
  const uint64_t bytes = uint64_t(m_width) * uint64_t(m_height) * 4u;
  if (bytes > 0x7FFFFFFFu) {
    m_width = m_height = 0;
    return;
  }
  m_pixels = static_cast<uint32_t*>(MEM_ALLOC(size_t(bytes), true));
  if (!m_pixels) {
    m_width = m_height = 0;
    return;
  }
  m_byteLength = int32_t(bytes);
  m_exists = true;
}

CBitmap32::~CBitmap32() { MEM_FREE(m_pixels); }

// Unlike the public constructor, this keeps a side of 0 as it is: 0 × 5 exists with no pixel
// block. A refused size or a failed allocation returns an empty object, never null.
CBitmap32* CBitmap32::Sized(int32_t width, int32_t height) {
  auto* b = new CBitmap32();
  const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4u;
  // A negative side makes the unsigned product meaningless, so the signs are tested before the
  // product is looked at.
  if (width < 0 || height < 0 || bytes > 0x7FFFFFFFu) return b;
  if (bytes > 0 && !(b->m_pixels = static_cast<uint32_t*>(MEM_ALLOC(size_t(bytes), true)))) return b;
  b->m_width = width;
  b->m_height = height;
  b->m_byteLength = int32_t(bytes);
  b->m_exists = true;
  return b;
}

CBitmap32* CBitmap32::Copy(const CBitmap32& other) {
  auto* b = new CBitmap32();
  b->Assign(other);
  return b;
}

void CBitmap32::Assign(const CBitmap32& other) {
  // Without this test Release would free the very pixels that are about to be copied.
  if (&other == this) return;
  Release();
  // A source that does not exist still passes on its width and height, which Release leaves in
  // place on such bitmaps.
  if (!other.m_exists) {
    m_width = other.m_width;
    m_height = other.m_height;
    return;
  }
  std::unique_ptr<CBitmap32> copy(Sized(other.m_width, other.m_height));
  // The old pixels are already gone at this point, so a failed allocation leaves this bitmap not
  // existing.
  if (!copy->m_exists) return;
  if (copy->m_pixels) std::memcpy(copy->m_pixels, other.m_pixels, size_t(other.m_byteLength));
  // The new block moves in and the temporary receives the null pointer Release left behind, so the
  // block has a single owner.
  std::swap(m_pixels, copy->m_pixels);
  m_width = other.m_width;
  m_height = other.m_height;
  m_byteLength = other.m_byteLength;
  m_exists = true;
}

void CBitmap32::Release() {
  MEM_FREE(m_pixels);
  // Clearing the pointer lets the destructor, or a second Release, run without freeing the block
  // twice.
  m_pixels = nullptr;
  m_byteLength = 0;
  m_exists = false;
}

void CBitmap32::SetAlpha(uint8_t alpha) {
  for (size_t i = 0; m_exists && i < size_t(m_width) * size_t(m_height); ++i)
    m_pixels[i] = (m_pixels[i] & 0x00FFFFFFu) | uint32_t(alpha) << 24;
}

CBitmap32* CBitmap32::FromRegion(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height) {
  // The sums are taken in 64 bits, so a huge x plus width cannot overflow and slip past the bounds
  // test. A region that touches the right or bottom border exactly is accepted.
  if (!source.m_exists || x < 0 || y < 0 || width < 1 || height < 1 || int64_t(x) + width > source.m_width ||
      int64_t(y) + height > source.m_height) {
    return new CBitmap32();
  }
  auto* b = new CBitmap32(width, height);
  for (int32_t row = 0; b->m_pixels && row < height; ++row) {
    // Both images store rows without padding, so a row starts at its index times the image's own
    // width.
    std::memcpy(b->m_pixels + size_t(row) * size_t(width),
                source.m_pixels + size_t(y + row) * size_t(source.m_width) + size_t(x), size_t(width) * 4);
  }
  return b;
}

CBitmap32* CBitmap32::FromRGBA(const uint8_t* rgba, int32_t width, int32_t height, bool keepAlpha) {
  // The decoded image as the one image of a loader, whose frame becomes the bitmap.
  std::unique_ptr<BitmapLoader> loader(rgba ? BitmapLoader::FromPixels(rgba, width, height) : nullptr);
  // A null loader or frame falls through to FromBitmap, which answers null with a bitmap that does
  // not exist. Both temporaries are freed on return, the frame before its loader.
  std::unique_ptr<TBitmap> frame(loader ? loader->CreateBitmap(0) : nullptr);
  return FromBitmap(frame.get(), false, false, keepAlpha);
}

CBitmap32* CBitmap32::Filled(int32_t width, int32_t height, uint32_t colour) {
  auto* b = new CBitmap32(width, height);
  // The count uses the stored sides, not the arguments, because the constructor may have raised
  // them to 1.
  if (b->m_pixels) std::fill(b->m_pixels, b->m_pixels + size_t(b->m_width) * size_t(b->m_height), OpaqueWord(colour));
  return b;
}

CBitmap32* CBitmap32::Gradient(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2, int32_t kind) {
  auto* b = new CBitmap32(width, height);
  uint32_t* p = b->m_pixels;
  if (!p) return b;
  const int32_t w = b->m_width, h = b->m_height;
  // Opaque black is the result for a kind without a factor, since the loop below then writes
  // nothing.
  std::fill(p, p + size_t(w) * size_t(h), 0xFF000000u);
  if (kind == 3) {
    // Ellipses shrinking from the border in, each a step further towards colour 2.
    std::fill(p, p + size_t(w) * size_t(h), BlendWord(colour1, colour2, 0));
    // An 8 × 8 image has 4 rings with factors 0, 0.25, 0.5 and 0.75. Because i stays below half
    // the shorter side, both radii stay above 0.
    const int32_t rings = std::min(w, h) / 2;
    for (int32_t i = 0; i < rings && i < h - i && i < w - i; ++i) {
      const uint32_t c = BlendWord(colour1, colour2, double(i) / (std::min(w, h) / 2.0));
      const double rx = (w - 2.0 * i) / 2, ry = (h - 2.0 * i) / 2;
      for (int32_t y = i; y < h - i; ++y)
        for (int32_t x = i; x < w - i; ++x) {
          const double dx = (x - w / 2.0) / rx, dy = (y - h / 2.0) / ry;
          // Later, smaller ellipses paint over earlier ones, so the rings must run from the border
          // inwards.
          if (dx * dx + dy * dy <= 1) p[size_t(y) * size_t(w) + size_t(x)] = c;
        }
    }
    return b;
  }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const double t = GradientFactor(kind, x, y, w, h);
      if (t >= 0) p[size_t(y) * size_t(w) + size_t(x)] = BlendWord(colour1, colour2, t);
    }
  return b;
}

CBitmap32* CBitmap32::FromBitmap(IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
  if (!bitmap) return new CBitmap32();
  const BitmapPixelFormat format = bitmap->GetFormat();
  const int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
  if ((format != kBitmapFormat24 && format != kBitmapFormat32) || w < 1 || h < 1) return new CBitmap32();
  int32_t pitch = 0;
  uint8_t* rows = bitmap->Lock(0, nullptr, &pitch);
  // The pitch must cover a full row of pixels, or the loop would read beyond the row.
  if (!rows || pitch < w * (format == kBitmapFormat32 ? 4 : 3)) return new CBitmap32();
  auto* b = new CBitmap32(w, h);
  const int32_t step = format == kBitmapFormat32 ? 4 : 3;
  for (int32_t y = 0; b->m_pixels && y < h; ++y) {
    const uint8_t* q = rows + size_t(y) * size_t(pitch);
    uint32_t* out = b->m_pixels + size_t(y) * size_t(w);
    for (int32_t x = 0; x < w; ++x, q += step) {
      // The fourth byte exists only in the 32-bit format; 24-bit pixels become opaque whatever
      // keepAlpha says.
      const uint32_t alpha = keepAlpha && step == 4 ? q[3] : 0xFFu;
      out[x] = uint32_t(q[2]) | uint32_t(q[1]) << 8 | uint32_t(q[0]) << 16 | alpha << 24;
    }
  }
  bitmap->Unlock(rows);
  // Removal comes first because smoothing works around clear pixels: on a fully opaque picture
  // SmoothEdges changes nothing.
  if (removeBackground) b->RemoveBackground();
  if (smooth) b->SmoothEdges();
  return b;
}

CBitmap32* CBitmap32::FromStream(MemoryStream* stream) {
  if (!stream) return new CBitmap32();
  // The version decides the layout that follows, and only the compressed form carries an exists
  // flag. When that flag is false, nothing more is read, matching what WriteToStream leaves out.
  const int32_t version = stream->ReadInteger();
  int32_t w = 0, h = 0;
  MemoryStream* block = nullptr;
  if (version == kStreamCompressed) {
    if (!stream->ReadBoolean()) return new CBitmap32();
    w = stream->ReadInteger();
    h = stream->ReadInteger();
    block = stream->ReadCompressedSubStream();
  } else if (version == kStreamRaw) {
    w = stream->ReadInteger();
    h = stream->ReadInteger();
    block = stream->ReadSubStream();
  } else {
    return new CBitmap32();
  }
  // A side of 0 gives a bitmap that exists without pixels; a negative side or one too large for a
  // block is refused.
  CBitmap32* b = block ? Sized(w, h) : new CBitmap32();
  // The smaller of the two lengths is read, so an oversized block cannot run past the pixels, and
  // a short one leaves the rest at the zeros Sized allocated.
  if (b->m_pixels) block->Read(b->m_pixels, std::min<int64_t>(block->GetSize(), b->m_byteLength));
  delete block;
  return b;
}

void CBitmap32::WriteToStream(MemoryStream* stream) const {
  if (!stream) return;
  // The order of fields must stay in step with FromStream. A bitmap that does not exist is just
  // the version and a false flag.
  stream->WriteInteger(kStreamCompressed);
  stream->WriteBoolean(m_exists);
  if (!m_exists) return;
  stream->WriteInteger(m_width);
  stream->WriteInteger(m_height);
  MemoryStream pixels;
  // The words go out as they lie in memory, without row padding: a 2 × 2 bitmap gives 16 bytes
  // before compression.
  pixels.Write(m_pixels, m_byteLength);
  stream->WriteCompressedStream(&pixels);
}

TBitmap* CBitmap32::CreateTBitmap(bool withAlpha) const {
  if (!m_exists) return nullptr;
  TBitmap* t = TBitmap::Create();
  t->SetFormat(withAlpha ? kBitmapFormat32 : kBitmapFormat24);
  t->SetWidth(m_width);
  t->SetHeight(m_height);
  int32_t pitch = 0;
  uint8_t* rows = t->Lock(0, nullptr, &pitch);
  if (!rows) {
    delete t;
    return nullptr;
  }
  // One row of scratch space, used for the 24-bit form, whose pixels cannot be written directly as
  // four bytes.
  std::vector<uint8_t> rgba(size_t(m_width) * 4);
  for (int32_t y = 0; y < m_height; ++y) {
    // Target rows are a pitch apart, which may be more than the pixel bytes of a row.
    uint8_t* row = rows + size_t(y) * size_t(pitch);
    if (withAlpha) {
      WordsToRGBA(m_pixels + size_t(y) * size_t(m_width), size_t(m_width), row);
      continue;
    }
    WordsToRGBA(m_pixels + size_t(y) * size_t(m_width), size_t(m_width), rgba.data());
    // Three of the four converted bytes are copied, which drops the alpha.
    for (int32_t x = 0; x < m_width; ++x) std::memcpy(row + size_t(x) * 3, &rgba[size_t(x) * 4], 3);
  }
  t->Unlock(rows);
  return t;
}

TBitmap* CBitmap32::CreateTBitmap24() const { return CreateTBitmap(false); }
TBitmap* CBitmap32::CreateTBitmap32() const { return CreateTBitmap(true); }

void CBitmap32::ToRGBA(uint8_t* out) const {
  // The caller's buffer must hold width × height × 4 bytes; it is left untouched when the bitmap
  // does not exist.
  if (m_exists) WordsToRGBA(m_pixels, size_t(m_width) * size_t(m_height), out);
}

void CBitmap32::RemoveBackground() {
  if (!m_exists || !m_pixels) return;
  // Rows run from the top, so the first pixel of the last row is the bottom-left one. Its alpha is
  // masked off, and matching goes by colour alone.
  const uint32_t key = m_pixels[size_t(m_height - 1) * size_t(m_width)] & 0x00FFFFFFu;
  for (size_t i = 0; i < size_t(m_width) * size_t(m_height); ++i) {
    // The key has a zero top byte, so storing it clears the pixel: 0xFFFF00FF becomes 0x00FF00FF.
    if ((m_pixels[i] & 0x00FFFFFFu) == key) m_pixels[i] = key;
  }
  BleedTransparent();
}

void CBitmap32::BleedTransparent() {
  if (!m_exists) return;
  // A word above 0x00FFFFFF has a non-zero alpha byte.
  auto visible = [&](int32_t x, int32_t y) { return Pixel(x, y) > 0x00FFFFFFu; };
  for (int32_t y = 0; y < m_height; ++y) {
    for (int32_t x = 0; x < m_width; ++x) {
      uint32_t& p = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
      if (p > 0x00FFFFFFu) continue;
      int32_t nx = -1, ny = -1;
      if (x > 0 && visible(x - 1, y))
        nx = x - 1, ny = y;
      else if (x < m_width - 1 && visible(x + 1, y))
        nx = x + 1, ny = y;
      else if (y > 0 && visible(x, y - 1))
        nx = x, ny = y - 1;
      else if (y < m_height - 1 && visible(x, y + 1))
        nx = x, ny = y + 1;
      // The borrowed colour is stored with alpha 0, so the pixel still counts as clear for later
      // ones. Colour therefore spreads a single pixel from the visible area, even though the pass
      // works in place.
      if (nx >= 0) p = Pixel(nx, ny) & 0x00FFFFFFu;
    }
  }
}

void CBitmap32::SmoothEdges() {
  if (!m_exists) return;
  for (int32_t y = 0; y < m_height; ++y) {
    for (int32_t x = 0; x < m_width; ++x) {
      if (Pixel(x, y) > 0x00FFFFFFu) continue;
      for (int32_t v = std::max(y - 1, 0); v <= std::min(y + 1, m_height - 1); ++v) {
        for (int32_t u = std::max(x - 1, 0); u <= std::min(x + 1, m_width - 1); ++u) {
          uint32_t& p = m_pixels[size_t(v) * size_t(m_width) + size_t(u)];
          // An opaque pixel with three clear neighbours ends at 255 - 96 = 159, and with seven or
          // more it stops at 31. An alpha that is a multiple of 32 can reach 0; if the scan has
          // yet to get there, that pixel then fades its own neighbours too.
          if ((p >> 24) >= 32) p -= 32u << 24;
        }
      }
    }
  }
}

void CBitmap32::SetAlphaFromBitmap(const CBitmap32* other) {
  if (!other || !m_exists || !other->m_exists) return;
  const int32_t w = std::min(m_width, other->m_width), h = std::min(m_height, other->m_height);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t o = other->Pixel(x, y);
      // The other pixel's own alpha is ignored. Colour bytes 0x40, 0x60 and 0x80 average 96, so an
      // opaque pixel drops to alpha 96; white changes nothing and black clears.
      const uint32_t mean = ((o & 0xFF) + ((o >> 8) & 0xFF) + ((o >> 16) & 0xFF)) / 3;
      uint32_t& p = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
      p = (p & 0x00FFFFFFu) | std::min(p >> 24, mean) << 24;
    }
  }
}

void CBitmap32::Stretch(int32_t width, int32_t height) {
  if (!m_exists || width < 1 || height < 1 || (width == m_width && height == m_height)) return;
  // The result is built separately, so a failed allocation leaves this bitmap as it was.
  CBitmap32 fresh(width, height);
  if (!fresh.m_pixels) return;
  for (int32_t y = 0; y < height; ++y) {
    // Rounds down in 64 bits: going from 2 to 4 pixels reads 0, 0, 1, 1, and from 4 to 2 reads 0,
    // 2.
    const int32_t sy = int32_t(int64_t(y) * m_height / height);
    for (int32_t x = 0; x < width; ++x) {
      const int32_t sx = int32_t(int64_t(x) * m_width / width);
      // The test matters for a bitmap that exists with a side of 0: nothing is read and the new
      // pixels stay cleared.
      if (sx < m_width && sy < m_height) fresh.m_pixels[size_t(y) * size_t(width) + size_t(x)] = Pixel(sx, sy);
    }
  }
  // After the swaps the local object holds the old block and frees it on return.
  std::swap(m_pixels, fresh.m_pixels);
  std::swap(m_width, fresh.m_width);
  std::swap(m_height, fresh.m_height);
  std::swap(m_byteLength, fresh.m_byteLength);
}

void CBitmap32::GetBoundingBox(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
  if (!m_exists || m_width <= 0 || m_height <= 0) {
    *left = *top = *right = *bottom = 0;
    return;
  }
  // The start is inverted so that the first visible pixel sets all four sides. A fully clear 5 × 4
  // bitmap answers 4, 3, 0, 0. Right and bottom are the last visible column and row, not one past
  // them.
  int32_t l = m_width - 1, t = m_height - 1, r = 0, b = 0;
  for (int32_t y = 0; y < m_height; ++y) {
    const uint32_t* row = m_pixels + size_t(y) * size_t(m_width);
    for (int32_t x = 0; x < m_width; ++x) {
      if (row[x] <= 0x00FFFFFFu) continue;
      l = std::min(l, x);
      r = std::max(r, x);
      t = std::min(t, y);
      b = std::max(b, y);
    }
  }
  *left = l;
  *top = t;
  *right = r;
  *bottom = b;
}

int32_t GR_Texture_Create_From_Bitmap32(const CBitmap32* bitmap) {
  // The pointer test also turns away a bitmap that exists with a side of 0.
  if (!bitmap || !bitmap->Exists() || !bitmap->GetData()) return -1;
  const int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  bitmap->ToRGBA(rgba.data());
  return GR_Texture_Create_From_Pixels(w, h, rgba.data(), uint32_t(rgba.size()));
}

int32_t GR_Texture_Create_From_IBitmap(IBitmap* bitmap, bool removeBackground, bool smooth) {
  if (!bitmap) return -1;
  // The converted copy lives just for this call; if the conversion fails it does not exist, and
  // the next call answers -1.
  const std::unique_ptr<CBitmap32> converted(CBitmap32::FromBitmap(bitmap, removeBackground, smooth, true));
  return GR_Texture_Create_From_Bitmap32(converted.get());
}

CBitmap32* GR_TPage_Read_Bitmap(const KxTPageEntry* entry) {
  if (!entry || entry->width <= 0 || entry->height <= 0) return nullptr;
  TextureRecord* record = GR_Texture_Get_Record(entry->texturePage);
  if (!record) return nullptr;
  GRPixelRect rect{entry->x, entry->y, entry->width, entry->height};
  uint8_t* rgba = GR_Texture_Get_Pixels(record, &rect);
  if (!rgba) return nullptr;
  auto* bitmap = new CBitmap32(rect.width, rect.height);
  uint32_t* out = bitmap->GetData();
  // The returned bytes run red, green, blue, alpha, so red moves up to bits 16 to 23. When the
  // bitmap got no pixels the loop is skipped, and the byte block is still freed below.
  for (size_t i = 0; out && i < size_t(rect.width) * size_t(rect.height); ++i)
    out[i] = uint32_t(rgba[i * 4 + 2]) | uint32_t(rgba[i * 4 + 1]) << 8 | uint32_t(rgba[i * 4]) << 16 |
             uint32_t(rgba[i * 4 + 3]) << 24;
  MEM_FREE(rgba);
  return bitmap;
}
