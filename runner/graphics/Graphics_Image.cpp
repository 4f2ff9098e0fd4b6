// Choosing the image decoder of a file by its signature.
#include "graphics/Graphics_Image.h"

#include <cstring>

#include "graphics_api/GraphicsAPI_PNG.h"
#include "platform/MemoryManager.h"

// Runs at most two decoders in turn: a block from the signature's decoder is passed on as it is,
// while PNG pixels are copied into a memory-manager block before FreePNGImage runs.
uint8_t* Image_Decode(const uint8_t* data, int32_t length, int* width, int* height) {
  if (!data || length <= 0) return nullptr;
  uint8_t* pixels = nullptr;
  if (JPEG_IsJPEG(data, length)) {
    pixels = JPEG_Decode(data, length, width, height);
  } else if (length >= 4 && std::memcmp(data, "GIF8", 4) == 0) {
    pixels = GIF_Decode(data, length, width, height);
  }
  // A failed JPEG or GIF decode leaves width and height unwritten.
  if (pixels) return pixels;
  const uint8_t* png = DecodePNGImage(data, length, width, height, false);
  if (png) {
    // Four bytes per pixel: 100 x 50 gives 20000.
    const uint32_t bytes = uint32_t(*width) * uint32_t(*height) * 4u;
    pixels = static_cast<uint8_t*>(MEM_ALLOC(bytes, false));
    std::memcpy(pixels, png, bytes);
  }
  // Reached after a failed PNG decode too; png is not read past here.
  FreePNGImage();
  return pixels;
}
