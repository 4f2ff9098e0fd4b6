// Fuzz target for JPEG and GIF decoding from memory: each decoder reads every input.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "graphics/Graphics_Image.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "platform/MemoryManager.h"

static void Discard(const char*) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    GR_Console_SetSink(Discard);
    PNG_SetSizeLimit(1024);  // keeps every decode of a lying header small
    return true;
  }();
  (void)once;
  for (auto decode : {JPEG_Decode, GIF_Decode}) {
    int width = 0, height = 0;
    if (uint8_t* pixels = decode(data, static_cast<int32_t>(size), &width, &height)) {
      volatile uint8_t sink = pixels[size_t(width) * height * 4 - 1];
      (void)sink;
      MEM_FREE(pixels);
    }
  }
  return 0;
}
