// The texture-page entries ("TPAG") and the texture chunk ("TXTR") with the encoded images.
//
// "TPAG", as the runner reads it: a 32-bit count N, then N 32-bit absolute file offsets, one per
// entry; each entry lies inside the chunk and is eleven signed 16-bit fields (x, y, width, height of
// the image on its page; x and y offset and crop width and height inside the frame; frame width and
// height; the page), padded to 4 bytes. The page field is an index into the "TXTR" list; loading the
// texture chunk replaces it with the texture id made for that texture, so "TPAG" comes first.
// Sprites, backgrounds and fonts name a frame by the file offset of its entry: the labels that
// WriteTexturePages returns, written with Blob::Ref.
// "TXTR": a 32-bit count, then one 32-bit file offset per texture, each naming {flags, offset of the
// encoded image or 0 for none}; the images follow, 8-byte aligned. An image ends where the next one
// begins or at the chunk's end. Flag bit 0 allows the texture scale to shrink the image.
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
