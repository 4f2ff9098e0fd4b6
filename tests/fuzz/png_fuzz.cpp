// Fuzz target for the readers of encoded images: PNG decoding with and without the texture scale, the
// PNG header query, and the recognition of "RAW " and PVR images by the texture manager.
#include <cstddef>
#include <cstdint>

#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Texture.h"

static void Discard(const char*) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    GR_Console_SetSink(Discard);
    PNG_SetSizeLimit(1024);  // keeps every decode of a lying header small
    return true;
  }();
  (void)once;
  const int32_t length = static_cast<int32_t>(size);
  int width = 0, height = 0;
  GR_Texture_SetGlobalScale(size > 0 && (data[size - 1] & 1) ? 2 : 1);
  if (const uint8_t* pixels = DecodePNGImage(data, length, &width, &height, true)) {
    volatile uint8_t sink = pixels[size_t(width) * height * 4 - 1];
    (void)sink;
  }
  FreePNGImage();
  TextureRecord* record = TextureRecord_CreateFromData(data, static_cast<uint32_t>(size), nullptr, 6, true);
  if (record) {
    bool decoded = false;
    if (const uint8_t* pixels = TextureRecord_GetPixels(record, &decoded)) {
      volatile uint8_t sink = pixels[size_t(record->Width()) * record->Height() * 4 - 1];
      (void)sink;
    }
    if (decoded) FreePNGImage();
    FreeTextureRecord(record);
  }
  GR_Texture_SetGlobalScale(1);
  return 0;
}
