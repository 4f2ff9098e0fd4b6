// PVRTC decoding: every pixel blends the two colours of the four blocks around it by its block's
// modulation weight. Blocks are stored in Morton order and the texture wraps at its edges. The four
// blocks of the last pixel and their unpacked colours are kept for the next pixels that share them.
#include "graphics_api/GraphicsAPI_PVRTC.h"

#include <algorithm>
#include <vector>

#include "graphics_api/GraphicsAPI_ClearedCover.h"
#include "graphics_api/GraphicsAPI_GL.h"

namespace {

constexpr int kSideLimit = 8192;

struct Colour {
  int r, g, b, a;
};

struct Layout {
  bool twoBit;
  int blockWidth;
  int across, down;
  const uint8_t* data;
};

bool PowerOfTwo(int v) { return v >= 1 && v <= kSideLimit && (v & (v - 1)) == 0; }

uint32_t Word(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Morton index of a block: row bits in the lower position of each pair, then the high bits of the longer
// side.
size_t BlockIndex(const Layout& layout, int column, int row) {
  const int smaller = std::min(layout.across, layout.down);
  size_t index = 0;
  int shift = 0;
  for (int bit = 1; bit < smaller; bit <<= 1, shift += 2) {
    if (row & bit) index |= size_t(1) << shift;
    if (column & bit) index |= size_t(1) << (shift + 1);
  }
  const int rest = layout.across > layout.down ? column : row;
  int low = 0;
  while ((1 << low) < smaller) ++low;
  index |= size_t(rest >> low) << shift;
  return index;
}

const uint8_t* Block(const Layout& layout, int column, int row) {
  column &= layout.across - 1;
  row &= layout.down - 1;
  return layout.data + BlockIndex(layout, column, row) * 8;
}

int Widen5(int v, int bits) { return bits == 5 ? v : bits == 4 ? (v << 1) | (v >> 3) : (v << 2) | (v >> 1); }

// Colour A (bits 1-15 of the colour word) or colour B (bits 16-31), channels widened to 5 bits, alpha 4.
Colour Unpack(uint32_t colourWord, bool second) {
  const uint32_t v = second ? colourWord >> 16 : colourWord & 0xFFFF;
  Colour c;
  if (v & 0x8000) {
    c.r = int(v >> 10) & 31;
    c.g = int(v >> 5) & 31;
    c.b = second ? int(v) & 31 : Widen5(int(v >> 1) & 15, 4);
    c.a = 15;
  } else {
    c.a = (int(v >> 12) & 7) << 1;
    c.r = Widen5(int(v >> 8) & 15, 4);
    c.g = Widen5(int(v >> 4) & 15, 4);
    c.b = second ? Widen5(int(v) & 15, 4) : Widen5(int(v >> 1) & 7, 3);
  }
  return c;
}

const int kWeights[4] = {0, 3, 5, 8};

// The two-bit code of a pixel stored in a 2-bit block with the mode flag set (pixels with (x ^ y) even),
// or the doubled single bit of a block without it.
int TwoBitStoredCode(const uint8_t* block, int px, int py) {
  uint32_t bits = Word(block);
  if (!(Word(block + 4) & 1)) return (bits >> (py * 8 + px)) & 1 ? 3 : 0;
  if (bits & 1) bits = (bits & ~(1u << 20)) | ((bits >> 21) & 1) << 20;
  bits = (bits & ~1u) | ((bits >> 1) & 1);
  const int slot = (py * 8 + px) / 2;  // stored pixels come in row order, one of every two
  return int(bits >> (slot * 2)) & 3;
}

// Weight 0..8 of pixel (x, y) of `block` (its own); punch is set for a transparent punch-through
// pixel.
int Modulation(const Layout& layout, const uint8_t* block, int x, int y, bool* punch) {
  *punch = false;
  const uint32_t modulation = Word(block), colour = Word(block + 4);
  const int px = x % layout.blockWidth, py = y % 4;
  if (!layout.twoBit) {
    const int code = int(modulation >> ((py * 4 + px) * 2)) & 3;
    if (!(colour & 1)) return kWeights[code];
    *punch = code == 2;
    return code == 0 ? 0 : code == 3 ? 8 : 4;
  }
  if (!(colour & 1) || ((px ^ py) & 1) == 0) return kWeights[TwoBitStoredCode(block, px, py)];
  const int gridWidth = layout.across * layout.blockWidth, gridHeight = layout.down * 4;
  auto stored = [&](int sx, int sy) {
    sx &= gridWidth - 1;
    sy &= gridHeight - 1;
    return kWeights[TwoBitStoredCode(Block(layout, sx / 8, sy / 4), sx % 8, sy % 4)];
  };
  const int horizontal = stored(x - 1, y) + stored(x + 1, y), vertical = stored(x, y - 1) + stored(x, y + 1);
  if (!(modulation & 1)) return (horizontal + vertical + 2) / 4;
  if (modulation & (1u << 20)) return (vertical + 1) / 2;
  return (horizontal + 1) / 2;
}

// The four blocks around a run of pixels, with their colours A and B unpacked: kept while the
// pixels of a row share them, made again when the set of four changes.
struct Neighbourhood {
  int left = -1, top = -1;
  const uint8_t* blocks[4];  // top-left, top-right, bottom-left, bottom-right
  Colour colours[2][4];      // colour A, colour B of each
};

void Gather(const Layout& layout, int left, int top, Neighbourhood* n) {
  n->left = left;
  n->top = top;
  n->blocks[0] = Block(layout, left, top);
  n->blocks[1] = Block(layout, left + 1, top);
  n->blocks[2] = Block(layout, left, top + 1);
  n->blocks[3] = Block(layout, left + 1, top + 1);
  for (int i = 0; i < 4; ++i) {
    const uint32_t word = Word(n->blocks[i] + 4);
    n->colours[0][i] = Unpack(word, false);
    n->colours[1][i] = Unpack(word, true);
  }
}

}  // namespace

size_t PVRTC_DataSize(bool twoBit, int width, int height) {
  if (!PowerOfTwo(width) || !PowerOfTwo(height)) return 0;
  const int across = std::max(width / (twoBit ? 8 : 4), 2), down = height < 8 ? 2 : height / 4;
  return size_t(across) * size_t(down) * 8;
}

bool PVRTC_Decode(const uint8_t* data, size_t length, bool twoBit, int width, int height, uint8_t* output) {
  const size_t needed = PVRTC_DataSize(twoBit, width, height);
  if (needed == 0 || !data || !output || length < needed) return false;
  Layout layout{twoBit, twoBit ? 8 : 4, std::max(width / (twoBit ? 8 : 4), 2), height < 8 ? 2 : height / 4, data};
  const int w = layout.blockWidth, scale = twoBit ? 8 : 4;
  Neighbourhood around;
  for (int y = 0; y < height; ++y) {
    const int top = ((y - 2) & (height - 1)) / 4;
    const int v = ((y & 3) | ((~y & 2) << 1)) - 2;
    // The pixel's own block lies in the top or the bottom row of the four.
    const bool ownBelow = ((y / 4) & (layout.down - 1)) != (top & (layout.down - 1));
    for (int x = 0; x < width; ++x) {
      const int left = ((x - w / 2) & (width - 1)) / w;
      if (left != around.left || top != around.top) Gather(layout, left, top, &around);
      const int u = twoBit ? ((x & 7) | ((~x & 4) << 1)) - 4 : ((x & 3) | ((~x & 2) << 1)) - 2;
      int channels[2][4];
      for (int which = 0; which < 2; ++which) {
        const Colour* c = around.colours[which];
        const int p[4][4] = {{c[0].r, c[1].r, c[2].r, c[3].r},
                             {c[0].g, c[1].g, c[2].g, c[3].g},
                             {c[0].b, c[1].b, c[2].b, c[3].b},
                             {c[0].a, c[1].a, c[2].a, c[3].a}};
        for (int k = 0; k < 4; ++k) {
          const int t1 = p[k][0] * scale + u * (p[k][1] - p[k][0]);
          const int t2 = p[k][2] * scale + u * (p[k][3] - p[k][2]);
          int value = t1 * 4 + v * (t2 - t1);
          if (k < 3) {
            value >>= twoBit ? 2 : 1;
            value += value >> 5;
          } else {
            if (twoBit) value >>= 1;
            value += value >> 4;
          }
          channels[which][k] = value;
        }
      }
      // The pixel's own block: the left or the right column of the four, the top or the bottom row.
      const bool ownRight = ((x / w) & (layout.across - 1)) != (left & (layout.across - 1));
      const uint8_t* own = around.blocks[(ownBelow ? 2 : 0) + (ownRight ? 1 : 0)];
      bool punch = false;
      const int m = Modulation(layout, own, x, y, &punch);
      uint8_t* out = output + (size_t(y) * size_t(width) + size_t(x)) * 4;
      for (int k = 0; k < 4; ++k) {
        out[k] = uint8_t((channels[0][k] * 8 + m * (channels[1][k] - channels[0][k])) >> 3);
      }
      if (punch) out[3] = 0;
    }
  }
  return true;
}

bool UploadPVRTextureM(const uint8_t* data, uint32_t size) {
  constexpr uint32_t kHeader = 52;
  if (!data || size < kHeader || Word(data + 44) != 0x21525650u) return false;  // "PVR!"
  // The compressed image starts at the header size the header gives (one that leaves the header's
  // own fields out or lies past the data is refused).
  const uint32_t start = Word(data);
  if (start < kHeader || start > size) return false;
  const int height = int(Word(data + 4) & 0x7FFFFFFF), width = int(Word(data + 8) & 0x7FFFFFFF);
  const bool twoBit = Word(data + 24) == 2;
  if (PVRTC_DataSize(twoBit, width, height) == 0) return false;
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  if (!PVRTC_Decode(data + start, size - start, twoBit, width, height, pixels.data())) return false;
  g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  ClearedCover_NoteTextureWrite();
  g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return true;
}
