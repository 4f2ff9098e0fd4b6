// PNG encoding for test fixtures.
#include "support/PNGMaker.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace pngmaker {

namespace {
// Encodes an Image as a PNG held in memory, with RGBA as a shortcut for four-channel pixels.
// Encode sets up libpng, which passes its output in pieces to Write, and Write appends them to the
// vector registered as the io pointer.
void Write(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Given explicitly because libpng's default flush would treat the io pointer as a FILE.
void Flush(png_structp) {}

size_t RowBytes(const Image& image) {
  int channels = 1;
  switch (image.colourType) {
    case PNG_COLOR_TYPE_RGB:
      channels = 3;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      channels = 2;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      channels = 4;
      break;
    default:
      channels = 1;
      break;
  }
  // Rounds up to whole bytes: 10 pixels of 1 bit take 2 bytes. Grey and palette images count as
  // one channel.
  return (size_t(image.width) * channels * image.bitDepth + 7) / 8;
}
}  // namespace

std::vector<uint8_t> Encode(const Image& image) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(png, &out, Write, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), image.bitDepth,
               image.colourType, image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Leftover bytes short of a full triple are ignored: 8 bytes give 2 colours.
  for (size_t i = 0; i + 2 < image.palette.size(); i += 3)
    palette.push_back({image.palette[i], image.palette[i + 1], image.palette[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!image.trns.empty()) png_set_tRNS(png, info, image.trns.data(), static_cast<int>(image.trns.size()), nullptr);
  // Writes the chunks that precede the image data, so the palette and transparency must be set by
  // now.
  png_write_info(png, info);
  const size_t rowBytes = RowBytes(image);
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  std::vector<uint8_t> data = image.rows;
  // Short input is filled with zeros and extra bytes are dropped, so every row pointer below stays
  // inside the buffer.
  data.resize(rowBytes * image.height);
  for (int y = 0; y < image.height; ++y) rows[y] = data.data() + rowBytes * y;
  // Takes all rows at once, which lets libpng make the Adam7 passes itself.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> RGBA(int width, int height, const std::vector<uint8_t>& rgba, bool interlaced) {
  Image image;
  image.width = width;
  image.height = height;
  image.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  image.interlaced = interlaced;
  image.rows = rgba;
  return Encode(image);
}

}  // namespace pngmaker
