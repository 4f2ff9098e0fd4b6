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
