// The built-in resource table and the images it holds, drawn procedurally.
#include "graphics_api/GraphicsAPI_BuiltinResources.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics_api/GraphicsAPI_Texture.h"

namespace {

// ---- the table kept by BuiltinResources_Set ----
const uint8_t* g_table = nullptr;
size_t g_tableLength = 0;
int g_count = 0;
uint64_t g_sizeSum = 0;

uint32_t ReadWord(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutWord(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutWordBE(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// ---- a small RGBA canvas ----
struct Image {
  int width;
  int height;
  std::vector<uint8_t> rgba;
  Image(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
  void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
  }
};

uint8_t ToAlpha(float a) {
  a = std::clamp(a, 0.0f, 1.0f);
  return static_cast<uint8_t>(a * 255.0f + 0.5f);
}

// Deterministic value noise in 0..1.
float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float SmoothNoise(float x, float y, int seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed),
              d = Hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fractal(float x, float y, int seed) {
  float sum = 0, amplitude = 0.5f, frequency = 1;
  for (int octave = 0; octave < 4; ++octave) {
    sum += SmoothNoise(x * frequency, y * frequency, seed + octave) * amplitude;
    amplitude *= 0.5f;
    frequency *= 2;
  }
  return sum;
}

// Distance from point p to segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Inside test of a five-pointed star of outer radius 1.
bool InsideStar(float x, float y) {
  float vx[10], vy[10];
  for (int i = 0; i < 10; ++i) {
    const float angle = -1.5707964f + i * 0.62831855f;
    const float r = (i % 2 == 0) ? 0.95f : 0.4f;
    vx[i] = r * std::cos(angle);
    vy[i] = r * std::sin(angle);
  }
  bool inside = false;
  for (int i = 0, j = 9; i < 10; j = i++) {
    if (((vy[i] > y) != (vy[j] > y)) && (x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i])) inside = !inside;
  }
  return inside;
}

// Alpha of particle shape s (1..14) at x, y in -1..1.
float ShapeAlpha(int shape, float x, float y) {
  const float r = std::hypot(x, y);
  const float edge = 2.0f / 64.0f;  // one pixel of antialiasing
  switch (shape) {
    case 1:
      return std::max(std::fabs(x), std::fabs(y)) < 0.07f ? 1.0f : 0.0f;  // pixel: a 4 x 4 dot
    case 2:
      return std::clamp((0.95f - r) / edge, 0.0f, 1.0f);  // disk
    case 3:
      return std::max(std::fabs(x), std::fabs(y)) < 0.9f ? 1.0f : 0.0f;  // square
    case 4:
      return std::fabs(y) < 0.12f ? std::clamp((1.0f - std::fabs(x)) * 4.0f, 0.0f, 1.0f) : 0.0f;  // line
    case 5:
      return InsideStar(x, y) ? 1.0f : 0.0f;  // star
    case 6:
      return std::clamp((0.08f - std::fabs(r - 0.85f)) / edge, 0.0f, 1.0f);  // circle
    case 7:
      return std::exp(-std::pow((r - 0.65f) / 0.15f, 2.0f));  // ring
    case 8:
      return std::clamp(1.0f - r, 0.0f, 1.0f);  // sphere
    case 9: {                                   // flare
      const float core = std::exp(-r * r * 18.0f);
      const float streaks =
          std::max(std::exp(-std::fabs(y) * 40.0f), std::exp(-std::fabs(x) * 40.0f)) * std::clamp(1.0f - r, 0.0f, 1.0f);
      return std::max(core, streaks);
    }
    case 10: {  // spark
      const float rays = std::max(std::exp(-std::fabs(y) * 60.0f) * (1.0f - std::fabs(x)),
                                  std::exp(-std::fabs(x) * 60.0f) * (1.0f - std::fabs(y)));
      return std::clamp(std::max(rays, std::exp(-r * r * 60.0f)), 0.0f, 1.0f);
    }
    case 11: {  // explosion
      const float angle = std::atan2(y, x);
      const float reach = 0.55f + 0.35f * SmoothNoise(angle * 2.5f + 10.0f, 0.5f, 11);
      return std::clamp((reach - r) * 4.0f, 0.0f, 1.0f) * (0.6f + 0.4f * Fractal(x * 4 + 8, y * 4 + 8, 3));
    }
    case 12:
      return std::clamp(1.0f - r, 0.0f, 1.0f) * Fractal(x * 3 + 20, y * 3 + 20, 7) * 1.6f;  // cloud
    case 13:
      return std::clamp(1.0f - r, 0.0f, 1.0f) * Fractal(x * 2 + 40, y * 2 + 40, 13);  // smoke
    case 14: {                                                                        // snow
      float d = 10.0f;
      for (int arm = 0; arm < 6; ++arm) {
        const float angle = arm * 1.0471976f;
        d = std::min(d, SegmentDistance(x, y, 0, 0, 0.9f * std::cos(angle), 0.9f * std::sin(angle)));
        const float bx = 0.55f * std::cos(angle), by = 0.55f * std::sin(angle);
        for (float side : {0.5235988f, -0.5235988f}) {
          d = std::min(d, SegmentDistance(x, y, bx, by, bx + 0.25f * std::cos(angle + side),
                                          by + 0.25f * std::sin(angle + side)));
        }
      }
      return std::clamp((0.06f - d) / edge, 0.0f, 1.0f);
    }
    default:
      return 0.0f;
  }
}

Image ParticleShape(int shape) {
  Image image(64, 64);
  for (int py = 0; py < 64; ++py) {
    for (int px = 0; px < 64; ++px) {
      const float x = (px + 0.5f) / 32.0f - 1.0f, y = (py + 0.5f) / 32.0f - 1.0f;
      image.Set(px, py, 255, 255, 255, ToAlpha(ShapeAlpha(shape, x, y)));
    }
  }
  return image;
}

// Entry 0, which nothing uses: a grey checker board.
Image Checker() {
  Image image(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t v = ((x / 8 + y / 8) % 2) ? 192 : 96;
      image.Set(x, y, v, v, v, 255);
    }
  return image;
}

// ---- the debug font ----

// 5 x 7 glyphs of codes 32..126, one byte a column, bit 0 the top row.
constexpr uint8_t kGlyphs5x7[95][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00},
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62},
    {0x36, 0x49, 0x55, 0x22, 0x50}, {0x00, 0x05, 0x03, 0x00, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00},
    {0x00, 0x41, 0x22, 0x1C, 0x00}, {0x08, 0x2A, 0x1C, 0x2A, 0x08}, {0x08, 0x08, 0x3E, 0x08, 0x08},
    {0x00, 0x50, 0x30, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x60, 0x60, 0x00, 0x00},
    {0x20, 0x10, 0x08, 0x04, 0x02}, {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00},
    {0x42, 0x61, 0x51, 0x49, 0x46}, {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10},
    {0x27, 0x45, 0x45, 0x45, 0x39}, {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03},
    {0x36, 0x49, 0x49, 0x49, 0x36}, {0x06, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x36, 0x36, 0x00, 0x00},
    {0x00, 0x56, 0x36, 0x00, 0x00}, {0x08, 0x14, 0x22, 0x41, 0x00}, {0x14, 0x14, 0x14, 0x14, 0x14},
    {0x00, 0x41, 0x22, 0x14, 0x08}, {0x02, 0x01, 0x51, 0x09, 0x06}, {0x32, 0x49, 0x79, 0x41, 0x3E},
    {0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x22, 0x1C}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x01, 0x01},
    {0x3E, 0x41, 0x41, 0x51, 0x32}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x04, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x46, 0x49, 0x49, 0x49, 0x31}, {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x7F, 0x20, 0x18, 0x20, 0x7F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x03, 0x04, 0x78, 0x04, 0x03}, {0x61, 0x51, 0x49, 0x45, 0x43}, {0x00, 0x7F, 0x41, 0x41, 0x00},
    {0x02, 0x04, 0x08, 0x10, 0x20}, {0x00, 0x41, 0x41, 0x7F, 0x00}, {0x04, 0x02, 0x01, 0x02, 0x04},
    {0x40, 0x40, 0x40, 0x40, 0x40}, {0x00, 0x01, 0x02, 0x04, 0x00}, {0x20, 0x54, 0x54, 0x54, 0x78},
    {0x7F, 0x48, 0x44, 0x44, 0x38}, {0x38, 0x44, 0x44, 0x44, 0x20}, {0x38, 0x44, 0x44, 0x48, 0x7F},
    {0x38, 0x54, 0x54, 0x54, 0x18}, {0x08, 0x7E, 0x09, 0x01, 0x02}, {0x0C, 0x52, 0x52, 0x52, 0x3E},
    {0x7F, 0x08, 0x04, 0x04, 0x78}, {0x00, 0x44, 0x7D, 0x40, 0x00}, {0x20, 0x40, 0x44, 0x3D, 0x00},
    {0x7F, 0x10, 0x28, 0x44, 0x00}, {0x00, 0x41, 0x7F, 0x40, 0x00}, {0x7C, 0x04, 0x18, 0x04, 0x78},
    {0x7C, 0x08, 0x04, 0x04, 0x78}, {0x38, 0x44, 0x44, 0x44, 0x38}, {0x7C, 0x14, 0x14, 0x14, 0x08},
    {0x08, 0x14, 0x14, 0x18, 0x7C}, {0x7C, 0x08, 0x04, 0x04, 0x08}, {0x48, 0x54, 0x54, 0x54, 0x20},
    {0x04, 0x3F, 0x44, 0x40, 0x20}, {0x3C, 0x40, 0x40, 0x20, 0x7C}, {0x1C, 0x20, 0x40, 0x20, 0x1C},
    {0x3C, 0x40, 0x30, 0x40, 0x3C}, {0x44, 0x28, 0x10, 0x28, 0x44}, {0x0C, 0x50, 0x50, 0x50, 0x3C},
    {0x44, 0x64, 0x54, 0x4C, 0x44}, {0x00, 0x08, 0x36, 0x41, 0x00}, {0x00, 0x00, 0x7F, 0x00, 0x00},
    {0x00, 0x41, 0x36, 0x08, 0x00}, {0x08, 0x04, 0x08, 0x10, 0x08},
};
constexpr uint8_t kBoxGlyph[5] = {0x7F, 0x41, 0x41, 0x41, 0x7F};

// Rows of the font image: first code, last code, top y, height of capitals and digits.
struct FontRow {
  int first;
  int last;
  int y;
};
constexpr FontRow kFontRows[] = {{32, 47, 2}, {48, 63, 17}, {64, 77, 32}, {78, 95, 48}, {96, 119, 65}, {120, 136, 82}};

// Advance of every code 32..136.
constexpr uint8_t kAdvances[105] = {
    7,  7,  9,  12, 11, 13, 12, 5,  7,  7,  9,  11, 5,  9,  5,  9,                                 // 32..47  ' '../
    11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 5,  5,  9,  9,  9,  10,                                // 48..63  0..?
    14, 11, 11, 11, 11, 11, 11, 12, 12, 7,  10, 12, 11, 12,                                        // 64..77  @..M
    9,  9,  9,  9,  9,  9,  9,  9,  9,  15, 11, 11, 11, 7,  9,  7,  9,  11,                        // 78..95 N.._
    11, 9,  11, 11, 11, 11, 11, 11, 12, 5,  7,  11, 8,  15, 11, 11, 11, 11, 9, 10, 9, 11, 11, 15,  // 96..119
    11, 11, 11, 7,  5,  7,  11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11,                            // 120..136
};

DebugFontGlyph g_glyphs[105];

int GlyphHeight(int code) {
  if (code == 'W') return 15;
  if (code >= 96 && code <= 122) return 14;
  return 13;
}

void LayOutFont() {
  for (const FontRow& row : kFontRows) {
    int x = 0;
    for (int code = row.first; code <= row.last; ++code) {
      DebugFontGlyph& glyph = g_glyphs[code - kDebugFontFirstCode];
      glyph.x = static_cast<uint8_t>(x);
      glyph.y = static_cast<uint8_t>(row.y);
      glyph.advance = kAdvances[code - kDebugFontFirstCode];
      glyph.height = static_cast<uint8_t>(GlyphHeight(code));
      x += glyph.advance;
    }
  }
}

// Draws each 5 x 7 glyph stretched over its cell (advance - 1 by height - 1), trimmed of empty columns.
Image DebugFont() {
  LayOutFont();
  Image image(kDebugFontWidth, kDebugFontHeight);
  for (int code = kDebugFontFirstCode + 1; code <= kDebugFontLastCode; ++code) {
    const uint8_t* columns = code <= 126 ? kGlyphs5x7[code - 32] : kBoxGlyph;
    int firstColumn = 0, lastColumn = 4;
    while (firstColumn < 4 && columns[firstColumn] == 0) ++firstColumn;
    while (lastColumn > firstColumn && columns[lastColumn] == 0) --lastColumn;
    const int used = lastColumn - firstColumn + 1;
    const DebugFontGlyph& glyph = g_glyphs[code - kDebugFontFirstCode];
    const int boxWidth = std::max(1, glyph.advance - 2), boxHeight = glyph.height - 1;
    for (int py = 0; py < boxHeight; ++py) {
      const int row = py * 7 / boxHeight;
      for (int px = 0; px < boxWidth; ++px) {
        const int column = firstColumn + px * used / boxWidth;
        if ((columns[column] >> row) & 1) {
          const int x = glyph.x + 1 + px, y = glyph.y + py;
          if (x < kDebugFontWidth && y < kDebugFontHeight) image.Set(x, y, 255, 255, 255, 255);
        }
      }
    }
  }
  return image;
}

// ---- encodings ----

std::vector<uint8_t> EncodeRaw(const Image& image) {
  std::vector<uint8_t> out = {'R', 'A', 'W', ' '};
  out.reserve(16 + image.rgba.size());
  PutWord(out, static_cast<uint32_t>(image.width));
  PutWord(out, static_cast<uint32_t>(image.height));
  PutWord(out, 0);  // 32-bit pixels
  out.insert(out.end(), image.rgba.begin(), image.rgba.end());
  return out;
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  PutWordBE(out, static_cast<uint32_t>(body.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  PutWordBE(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

std::vector<uint8_t> EncodePNG(const Image& image) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutWordBE(header, static_cast<uint32_t>(image.width));
  PutWordBE(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter method, no interlace
  PutChunk(out, "IHDR", header);
  std::vector<uint8_t> raw;
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter: none
    const uint8_t* row = &image.rgba[size_t(y) * image.width * 4];
    raw.insert(raw.end(), row, row + size_t(image.width) * 4);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

std::vector<uint8_t> MakeTable() {
  std::vector<std::vector<uint8_t>> entries;
  entries.push_back(EncodeRaw(Checker()));
  for (int shape = 1; shape <= kBuiltinParticleShapeCount; ++shape) entries.push_back(EncodeRaw(ParticleShape(shape)));
  entries.push_back(EncodeRaw(DebugFont()));
  entries.push_back(EncodePNG(ParticleShape(8)));
  std::vector<uint8_t> table;
  PutWord(table, static_cast<uint32_t>(entries.size()));
  uint32_t offset = static_cast<uint32_t>(4 + 8 * entries.size());
  for (const auto& entry : entries) {
    PutWord(table, static_cast<uint32_t>(entry.size()));
    PutWord(table, offset);
    offset += static_cast<uint32_t>(entry.size());
  }
  for (const auto& entry : entries) table.insert(table.end(), entry.begin(), entry.end());
  return table;
}

}  // namespace

const uint8_t* BuiltinResources_Build(size_t* length) {
  static const std::vector<uint8_t> table = MakeTable();
  if (length) *length = table.size();
  return table.data();
}

void BuiltinResources_Set(const uint8_t* table, size_t length) {
  g_table = nullptr;
  g_tableLength = 0;
  g_count = 0;
  g_sizeSum = 0;
  if (!table || length < 4) return;
  const uint32_t count = ReadWord(table);
  if (count > (length - 4) / 8) return;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t size = ReadWord(table + 4 + 8 * i), offset = ReadWord(table + 8 + 8 * i);
    if (offset > length || size > length - offset) return;  // an entry outside the block: refuse the table
    g_sizeSum += size;
  }
  g_table = table;
  g_tableLength = length;
  g_count = static_cast<int>(count);
}

const uint8_t* BuiltinResources_GetData(int i) {
  if (!g_table || i < 0 || i >= g_count) return nullptr;
  return g_table + ReadWord(g_table + 8 + 8 * i);
}

uint32_t BuiltinResources_GetSize(int i) {
  if (!g_table || i < 0 || i >= g_count) return 0;
  return ReadWord(g_table + 4 + 8 * i);
}

int BuiltinResources_Count() { return g_count; }

bool BuiltinResources_Contains(const void* address) {
  if (!g_table) return false;
  const auto* p = static_cast<const uint8_t*>(address);
  return p >= g_table && p < g_table + std::min<uint64_t>(g_sizeSum, g_tableLength);
}

TextureRecord* GetBuiltinTexture(int i) {
  const uint8_t* data = BuiltinResources_GetData(i);
  if (!data) return nullptr;
  TextureInfo info;
  return TextureRecord_CreateFromData(data, BuiltinResources_GetSize(i), &info, kTextureFormatRGBA, true);
}

const DebugFontGlyph* BuiltinResources_DebugFontGlyph(int code) {
  if (code < kDebugFontFirstCode || code > kDebugFontLastCode) return nullptr;
  if (g_glyphs['A' - kDebugFontFirstCode].advance == 0) LayOutFont();
  return &g_glyphs[code - kDebugFontFirstCode];
}
