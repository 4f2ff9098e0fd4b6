// PNG files made by the tests with libpng: any colour type and bit depth, optional palette, transparency
// and interlacing.
#pragma once
#include <cstdint>
#include <vector>

namespace pngmaker {

struct Image {
  int width = 0;
  int height = 0;
  int colourType = 6;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint8_t> rows;     // packed samples, rows from the top, no filter bytes
  std::vector<uint8_t> palette;  // RGB triples for palette images
  std::vector<uint8_t> trns;     // palette alpha entries
};

std::vector<uint8_t> Encode(const Image& image);
// 8-bit RGBA image from RGBA bytes.
std::vector<uint8_t> RGBA(int width, int height, const std::vector<uint8_t>& rgba, bool interlaced = false);

}  // namespace pngmaker
