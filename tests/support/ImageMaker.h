// JPEG, GIF and bitmap files made by the tests (libjpeg, giflib, bytes written by hand).
#pragma once
#include <cstdint>
#include <vector>

namespace imagemaker {

// A baseline JPEG of 1 (grey) or 3 (RGB) components, or of another count with no colour space,
// without chroma subsampling.
std::vector<uint8_t> JPEG(int width, int height, int components, const std::vector<uint8_t>& samples, int quality = 100,
                          bool progressive = false);

struct GIFLayout {
  int screenWidth = 0, screenHeight = 0;
  std::vector<uint8_t> globalMap;  // RGB triples; a power of two of them, or none
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> localMap;
  std::vector<uint8_t> indices;  // width x height, rows from the top
  int transparent = -1;          // a graphic-control extension when 0..255
  bool interlaced = false;
  int frames = 1;  // the image written this many times
};
std::vector<uint8_t> GIF(const GIFLayout& layout);

// A bitmap file of the given depth: rows given top first, without padding (packed for depths below 8);
// written bottom-up for a positive height and top-down for a negative one, each row padded to 4 bytes.
std::vector<uint8_t> BMP(int bits, int width, int height, const std::vector<uint8_t>& rows,
                         const std::vector<uint8_t>& palette = {});

}  // namespace imagemaker
