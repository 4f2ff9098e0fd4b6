// Fuzz target for PVRTC decoding: the first two bytes pick the mode and the size, the rest is block data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics_api/GraphicsAPI_PVRTC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool twoBit = data[0] & 1;
  const int width = 1 << ((data[0] >> 1) & 7), height = 1 << (data[1] & 7);
  std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
  PVRTC_Decode(data + 2, size - 2, twoBit, width, height, out.data());
  return 0;
}
