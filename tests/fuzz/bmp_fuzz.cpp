// Fuzz target for bitmap files read into TBitmap, and the loader copies made from what was read.
#include <cstddef>
#include <cstdint>

#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics/Graphics_TBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    PNG_SetSizeLimit(1024);
    return true;
  }();
  (void)once;
  TBitmap bitmap;
  if (!bitmap.LoadFromMemory(data, static_cast<int64_t>(size))) return 0;
  int32_t pitch = 0;
  const uint8_t* pixels = bitmap.Lock(0, nullptr, &pitch);
  volatile uint8_t sink = pixels[size_t(pitch) * size_t(bitmap.GetHeight()) - 1];
  (void)sink;
  if (bitmap.GetFormat() == kBitmapFormat32) {
    BitmapLoader* loader = BitmapLoader::FromPixels(pixels, bitmap.GetWidth(), bitmap.GetHeight());
    delete loader->CreateBitmap(0);
    delete loader;
  }
  return 0;
}
