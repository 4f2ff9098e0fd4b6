// PNG writing: the one image writer of the engine. The screen, surface, sprite and background saves
// read their pixels back and hand them here. Pixels are width x height x 4 bytes (red, green, blue,
// alpha), rows from the top with nothing between them; the caller keeps the block.
#pragma once
#include <cstdint>
#include <vector>

// Encodes the pixels as a PNG of 8-bit RGBA samples, no interlacing, default compression and filters.
// False (out cleared) when the size is not positive or the encoder fails; its message goes to the
// console.
bool PNG_Encode(const uint8_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>* out);

// Writes the pixels as a PNG file under the name in the save area, creating missing folders. A name
// the save area refuses or a file that cannot be opened gives false without a message; an encoder
// failure (a width or height of 0 fails with the header) prints its stage's message. The file is
// replaced only once it is complete.
bool write_png_file(const char* fileName, const uint8_t* pixels, int32_t width, int32_t height);
