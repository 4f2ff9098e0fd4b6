// The texture-page entries ("TPAG") and the texture chunk ("TXTR") with the encoded images.
#pragma once
#include <cstdint>
#include <vector>

#include "Iospack_Writer.h"

namespace iospack {

// One texture-page entry: eleven signed 16-bit fields.
struct TexturePageEntry {
  int16_t x = 0, y = 0, width = 0, height = 0;
  int16_t xOffset = 0, yOffset = 0, cropWidth = 0, cropHeight = 0;
  int16_t frameWidth = 0, frameHeight = 0;
  int16_t texturePage = 0;  // index into the texture chunk's list
};

struct Texture {
  uint32_t flags = 0;
  std::vector<uint8_t> data;  // the encoded image (PNG); empty: no data (offset 0)
};

// Writes "TPAG"; the labels of the entries (for sprites, backgrounds and fonts) are returned.
std::vector<Label> WriteTexturePages(DataFile& file, const std::vector<TexturePageEntry>& entries);
// The same with labels reserved earlier (file.NewLabels), so that chunks written before "TPAG"
// can refer to its entries.
void WriteTexturePages(DataFile& file, const std::vector<TexturePageEntry>& entries, const std::vector<Label>& labels);
void WriteTextures(DataFile& file, const std::vector<Texture>& textures);

}  // namespace iospack
