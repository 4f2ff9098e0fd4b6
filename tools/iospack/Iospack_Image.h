// Images of the authoring library: RGBA pixels encoded as PNG, and the texture page and entry that
// carry one image into the data file (one texture per image).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace iospack {

struct Game;

// An 8-bit RGBA image, rows from the top.
struct Image {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Image() = default;
  Image(int32_t w, int32_t h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
  void Set(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
  }
};

// The PNG bytes of an image; throws std::runtime_error when libpng fails.
std::vector<uint8_t> EncodePNG(const Image& image);

// Adds the image as a new texture of the game with one texture-page entry covering it; answers the
// entry index.
int32_t AddImagePage(Game& game, const Image& image);

}  // namespace iospack
