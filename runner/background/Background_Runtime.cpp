// Backgrounds made at run time: from image files, bitmaps, a colour or a gradient, and alpha taken
// from another background.
#include <algorithm>
#include <cmath>

#include "background/Background_Class.h"
#include "buffer/Buffer_SaveArea.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics/Graphics_Image.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"

namespace {

// An engine colour (0xBBGGRR) as an opaque bitmap word (0xAARRGGBB).
uint32_t Word(uint32_t colour) {
  return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// Sides clamped to the largest texture, after the console line when they had to be.
bool ClampToTexture(int32_t* width, int32_t* height) {
  const int32_t limit = Texture_GetMaxSize();
  if (*width <= limit && *height <= limit) return false;
  DebugConsole->Output("Error creating background: image width or height exceeds maximum texture size of %d\n", limit);
  *width = std::min(*width, limit);
  *height = std::min(*height, limit);
  return true;
}

// The gradient factor of a pixel (below 0: the pixel is not set by this pass).
double GradientFactor(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h) {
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

uint32_t Blend(uint32_t c1, uint32_t c2, double t) {
  uint32_t word = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const double a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
    const uint32_t v = uint32_t(std::lround(std::clamp(t * b + (1 - t) * a, 0.0, 255.0)));
    // red (low byte of the engine colour) goes to the third byte of the word, blue to the first
    word |= v << (16 - shift);
  }
  return word;
}

}  // namespace

void CBackground::CreateFromBitmap(const CBitmap32* source, bool isTransparent, bool isSmooth, bool isPreload,
                                   bool keepAlpha) {
  Reset();
  transparent = isTransparent;
  smooth = isSmooth;
  preload = isPreload;
  if (!source || !source->Exists()) return;
  int32_t w = source->GetWidth(), h = source->GetHeight();
  CBitmap32* image;
  if (ClampToTexture(&w, &h)) {
    image = new CBitmap32(w, h);
    std::fill(image->GetData(), image->GetData() + size_t(w) * size_t(h), 0xFFFF0000u);  // opaque red
  } else {
    image = CBitmap32::Copy(*source);
    if (!keepAlpha) {
      uint32_t* p = image->GetData();
      for (size_t i = 0; i < size_t(w) * size_t(h); ++i) p[i] |= 0xFF000000u;
      if (isTransparent) image->RemoveBackground();
    }
    if (isSmooth) image->SmoothEdges();
  }
  width = w;
  height = h;
  bitmap = image;
  InitTexture();
  if (preload && texture >= 0) GR_Texture_Preload(texture);
}

bool CBackground::LoadFromData(const uint8_t* data, int32_t length, bool isTransparent, bool isSmooth, bool isPreload,
                               bool keepAlpha, const char* what) {
  int w = 0, h = 0;
  uint8_t* pixels = Image_Decode(data, length, &w, &h);
  if (!pixels) {
    DebugConsole->Output("Failed to decode background data in %s\n", what ? what : "");
    return false;
  }
  CBitmap32* image = CBitmap32::FromRGBA(pixels, w, h, true);
  MEM_FREE(pixels);
  CreateFromBitmap(image, isTransparent, isSmooth, isPreload, keepAlpha);
  delete image;
  return true;
}

bool CBackground::LoadFromFile(const char* name, bool isTransparent, bool isSmooth, bool isPreload, bool keepAlpha) {
  int32_t length = 0;
  uint8_t* data = LoadSave_ReadSaveThenBundle(name, &length);
  if (!data) return false;
  const bool loaded = LoadFromData(data, length, isTransparent, isSmooth, isPreload, keepAlpha, name);
  MEM_FREE(data);
  return loaded;
}

void CBackground::CreateColour(int32_t w, int32_t h, uint32_t colour, bool isPreload) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  ClampToTexture(&w, &h);
  CBitmap32 image(w, h);
  if (image.Exists()) std::fill(image.GetData(), image.GetData() + size_t(w) * size_t(h), Word(colour));
  CreateFromBitmap(&image, false, false, isPreload, true);
}

void CBackground::CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind,
                                 bool isPreload) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  ClampToTexture(&w, &h);
  CBitmap32 image(w, h);
  uint32_t* p = image.GetData();
  if (!p) return;
  std::fill(p, p + size_t(w) * size_t(h), 0xFF000000u);
  if (kind == 3) {
    std::fill(p, p + size_t(w) * size_t(h), Blend(colour1, colour2, 0));
    const int32_t rings = std::min(w, h) / 2;
    for (int32_t i = 0; i < rings && i < h - i && i < w - i; ++i) {
      const double t = double(i) / (std::min(w, h) / 2.0);
      const double rx = (w - 2.0 * i) / 2, ry = (h - 2.0 * i) / 2;
      const uint32_t c = Blend(colour1, colour2, t);
      for (int32_t y = i; y < h - i; ++y) {
        for (int32_t x = i; x < w - i; ++x) {
          const double dx = (x - w / 2.0) / rx, dy = (y - h / 2.0) / ry;
          if (dx * dx + dy * dy <= 1) p[size_t(y) * size_t(w) + size_t(x)] = c;
        }
      }
    }
  } else {
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const double t = GradientFactor(kind, x, y, w, h);
        if (t >= 0) p[size_t(y) * size_t(w) + size_t(x)] = Blend(colour1, colour2, t);
      }
    }
  }
  CreateFromBitmap(&image, false, false, isPreload, true);
}

void CBackground::SetAlphaFromBackground(const CBackground* other) {
  if (!other || !bitmap || !other->bitmap) {
    DebugConsole->Output("Both bitmaps need to be duplicated first\n");
    return;
  }
  bitmap->SetAlphaFromBitmap(other->bitmap);
  InitTexture();
}

void CBackground::MakeBitmapFromPage() {
  if (bitmap || !pageEntry) return;
  if (CBitmap32* pixels = GR_TPage_Read_Bitmap(pageEntry)) SetBitmap(pixels);
}
