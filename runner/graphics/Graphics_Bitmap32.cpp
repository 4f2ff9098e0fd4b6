// The 32-bit bitmap: construction, copies and the box of its visible pixels.
#include "graphics/Graphics_Bitmap32.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_ReadBack.h"
#include "platform/MemoryManager.h"

CBitmap32::CBitmap32(int32_t width, int32_t height) {
  m_width = std::max(width, 1);
  m_height = std::max(height, 1);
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

CBitmap32* CBitmap32::Copy(const CBitmap32& other) {
  if (!other.m_exists) return new CBitmap32();
  auto* b = new CBitmap32(other.m_width, other.m_height);
  if (b->m_pixels) std::memcpy(b->m_pixels, other.m_pixels, size_t(other.m_byteLength));
  return b;
}

CBitmap32* CBitmap32::FromRegion(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!source.m_exists || x < 0 || y < 0 || width < 1 || height < 1 || int64_t(x) + width > source.m_width ||
      int64_t(y) + height > source.m_height) {
    return new CBitmap32();
  }
  auto* b = new CBitmap32(width, height);
  for (int32_t row = 0; b->m_pixels && row < height; ++row) {
    std::memcpy(b->m_pixels + size_t(row) * size_t(width),
                source.m_pixels + size_t(y + row) * size_t(source.m_width) + size_t(x), size_t(width) * 4);
  }
  return b;
}

CBitmap32* CBitmap32::FromRGBA(const uint8_t* rgba, int32_t width, int32_t height, bool keepAlpha) {
  if (!rgba || width < 1 || height < 1) return new CBitmap32();
  auto* b = new CBitmap32(width, height);
  const size_t n = b->m_pixels ? size_t(width) * size_t(height) : 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = rgba + i * 4;
    b->m_pixels[i] =
        uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16 | (keepAlpha ? uint32_t(p[3]) << 24 : 0xFF000000u);
  }
  return b;
}

void CBitmap32::ToRGBA(uint8_t* out) const {
  for (size_t i = 0; m_exists && i < size_t(m_width) * size_t(m_height); ++i) {
    out[i * 4 + 0] = uint8_t(m_pixels[i] >> 16);
    out[i * 4 + 1] = uint8_t(m_pixels[i] >> 8);
    out[i * 4 + 2] = uint8_t(m_pixels[i]);
    out[i * 4 + 3] = uint8_t(m_pixels[i] >> 24);
  }
}

void CBitmap32::RemoveBackground() {
  if (!m_exists) return;
  const uint32_t key = m_pixels[size_t(m_height - 1) * size_t(m_width)] & 0x00FFFFFFu;
  for (size_t i = 0; i < size_t(m_width) * size_t(m_height); ++i) {
    if ((m_pixels[i] & 0x00FFFFFFu) == key) m_pixels[i] = key;
  }
  BleedTransparent();
}

void CBitmap32::BleedTransparent() {
  if (!m_exists) return;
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
      const uint32_t mean = ((o & 0xFF) + ((o >> 8) & 0xFF) + ((o >> 16) & 0xFF)) / 3;
      uint32_t& p = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
      p = (p & 0x00FFFFFFu) | std::min(p >> 24, mean) << 24;
    }
  }
}

void CBitmap32::Stretch(int32_t width, int32_t height) {
  if (!m_exists || width < 1 || height < 1 || (width == m_width && height == m_height)) return;
  CBitmap32 fresh(width, height);
  if (!fresh.m_pixels) return;
  for (int32_t y = 0; y < height; ++y) {
    const int32_t sy = int32_t(int64_t(y) * m_height / height);
    for (int32_t x = 0; x < width; ++x) {
      const int32_t sx = int32_t(int64_t(x) * m_width / width);
      fresh.m_pixels[size_t(y) * size_t(width) + size_t(x)] = Pixel(sx, sy);
    }
  }
  std::swap(m_pixels, fresh.m_pixels);
  std::swap(m_width, fresh.m_width);
  std::swap(m_height, fresh.m_height);
  std::swap(m_byteLength, fresh.m_byteLength);
}

void CBitmap32::GetBoundingBox(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
  int32_t l = m_width - 1, t = m_height - 1, r = 0, b = 0;
  for (int32_t y = 0; m_exists && y < m_height; ++y) {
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
  if (!bitmap || !bitmap->Exists()) return -1;
  const int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  const uint32_t* p = bitmap->GetData();
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    rgba[i * 4 + 0] = uint8_t(p[i] >> 16);
    rgba[i * 4 + 1] = uint8_t(p[i] >> 8);
    rgba[i * 4 + 2] = uint8_t(p[i]);
    rgba[i * 4 + 3] = uint8_t(p[i] >> 24);
  }
  return GR_Texture_Create_From_Pixels(w, h, rgba.data(), uint32_t(rgba.size()));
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
  for (size_t i = 0; out && i < size_t(rect.width) * size_t(rect.height); ++i)
    out[i] = uint32_t(rgba[i * 4 + 2]) | uint32_t(rgba[i * 4 + 1]) << 8 | uint32_t(rgba[i * 4]) << 16 |
             uint32_t(rgba[i * 4 + 3]) << 24;
  MEM_FREE(rgba);
  return bitmap;
}
