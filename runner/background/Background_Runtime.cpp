// Backgrounds made at run time: from image files, bitmaps, a colour or a gradient, and alpha taken
// from another background.
#include <algorithm>
#include <cstring>
#include <memory>

#include "background/Background_Class.h"
#include "buffer/Buffer_SaveArea.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics/Graphics_Image.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"

namespace {

// Sides clamped to the largest texture, after the console line when they had to be.
bool ClampToTexture(int32_t* width, int32_t* height) {
  const int32_t limit = Texture_GetMaxSize();
  if (*width <= limit && *height <= limit) return false;
  DebugConsole->Output("Error creating background: image width or height exceeds maximum texture size of %d\n", limit);
  *width = std::min(*width, limit);
  *height = std::min(*height, limit);
  return true;
}

// The pixels of an image file chosen by its first bytes: FF D8 FF a JPEG, "GIF8" a GIF, 89 "PNG" a
// PNG. Null for data of any other kind and for a file of its kind that does not decode (no other
// decoder is tried).
uint8_t* DecodeBySignature(const uint8_t* data, int32_t length, int* width, int* height) {
  if (!data || length < 4) return nullptr;
  if (JPEG_IsJPEG(data, length)) return JPEG_Decode(data, length, width, height);
  if (std::memcmp(data, "GIF8", 4) == 0) return GIF_Decode(data, length, width, height);
  if (data[0] == 0x89 && std::memcmp(data + 1, "PNG", 3) == 0) return Image_Decode(data, length, width, height);
  return nullptr;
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
    image = CBitmap32::Filled(w, h, 0x0000FF);  // a red placeholder: the image itself is not used
  } else {
    image = CBitmap32::Copy(*source);
    if (!keepAlpha) {
      uint32_t* p = image->GetData();
      for (size_t i = 0; i < size_t(w) * size_t(h); ++i) p[i] |= 0xFF000000u;
    }
    // The bottom-left colour goes also when the image keeps its alpha (the alpha forms ask for both).
    if (isTransparent) image->RemoveBackground();
    if (isSmooth) image->SmoothEdges();
  }
  width = w;
  height = h;
  bitmap.reset(image);
  InitTexture();
  if (preload && texture >= 0) GR_Texture_Preload(texture);
}

bool CBackground::LoadFromData(const uint8_t* data, int32_t length, bool isTransparent, bool isSmooth, bool isPreload,
                               bool keepAlpha, const char* what) {
  int w = 0, h = 0;
  uint8_t* pixels = DecodeBySignature(data, length, &w, &h);
  if (!pixels) {
    DebugConsole->Output("Failed to decode background data in %s\n", what ? what : "");
    return false;
  }
  const std::unique_ptr<CBitmap32> image(CBitmap32::FromRGBA(pixels, w, h, true));
  MEM_FREE(pixels);
  CreateFromBitmap(image.get(), isTransparent, isSmooth, isPreload, keepAlpha);
  return true;
}

bool CBackground::LoadFromFile(const char* name, bool isTransparent, bool isSmooth, bool isPreload, bool keepAlpha) {
  int32_t length = 0;
  uint8_t* data = LoadSave_ReadSaveThenBundle(name, &length);
  if (!data) return false;
  // The texture goes before the data is decoded: data that does not decode leaves the background
  // with its size, flags and bitmap, and without a texture.
  FreeTexture();
  const bool loaded = LoadFromData(data, length, isTransparent, isSmooth, isPreload, keepAlpha, name);
  MEM_FREE(data);
  return loaded;
}

// The bitmap of a made background is at least one pixel and at most a texture wide and high; the
// record keeps the size it was given.
void CBackground::CreateColour(int32_t w, int32_t h, uint32_t colour, bool isPreload) {
  int32_t bw = std::max(w, 1), bh = std::max(h, 1);
  ClampToTexture(&bw, &bh);
  const std::unique_ptr<CBitmap32> image(CBitmap32::Filled(bw, bh, colour));
  CreateFromBitmap(image.get(), false, false, isPreload, true);
  width = w;
  height = h;
}

void CBackground::CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind,
                                 bool isPreload) {
  int32_t bw = std::max(w, 1), bh = std::max(h, 1);
  ClampToTexture(&bw, &bh);
  const std::unique_ptr<CBitmap32> image(CBitmap32::Gradient(bw, bh, colour1, colour2, kind));
  CreateFromBitmap(image.get(), false, false, isPreload, true);
  width = w;
  height = h;
}

void CBackground::SetAlphaFromBackground(const CBackground* other) {
  if (!other || !bitmap || !other->bitmap) {
    DebugConsole->Output("Both bitmaps need to be duplicated first\n");
    return;
  }
  bitmap->SetAlphaFromBitmap(other->bitmap.get());
  InitTexture();
}

void CBackground::MakeBitmapFromPage() {
  if (bitmap || !pageEntry) return;
  if (CBitmap32* pixels = GR_TPage_Read_Bitmap(pageEntry)) SetBitmap(std::unique_ptr<CBitmap32>(pixels));
}
