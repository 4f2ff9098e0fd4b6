// PNG encoding with libpng, and images as texture pages of the game model.
#include "Iospack_Image.h"

#include <png.h>

#include <stdexcept>

#include "Iospack_Game.h"

namespace iospack {

namespace {
// libpng hands over the encoded file in pieces; the io pointer is the vector EncodePNG gave to
// png_set_write_fn, so the pieces gather there in order.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// A flush function has to be given although there is nothing to flush: with a null one, libpng
// falls back on its own, which takes the io pointer for a FILE.
void Flush(png_structp) {}
}  // namespace

std::vector<uint8_t> EncodePNG(const Image& image) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: cannot create a writer");
  }
  // libpng reports an error by jumping back here, with setjmp then answering nonzero, so this must
  // stand before the calls below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: cannot encode the image");
  }
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<png_bytep>(&image.rgba[size_t(y) * size_t(image.width) * 4]));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

int32_t AddImagePage(Game& game, const Image& image) {
  Texture t;
  t.data = EncodePNG(image);
  game.textures.push_back(std::move(t));
  TexturePageEntry e;
  e.width = e.cropWidth = e.frameWidth = int16_t(image.width);
  e.height = e.cropHeight = e.frameHeight = int16_t(image.height);
  // The texture was pushed just above, so its index is the last one.
  e.texturePage = int16_t(game.textures.size() - 1);
  game.texturePages.push_back(e);
  return int32_t(game.texturePages.size() - 1);
}

}  // namespace iospack
