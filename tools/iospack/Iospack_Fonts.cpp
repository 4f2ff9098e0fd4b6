// Writes the font chunk and rasterises fonts with FreeType.
#include "Iospack_Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Iospack_Sprites.h"

namespace iospack {

namespace {

// A font file opened at a pixel size; the face and the library close when it goes.
struct OpenFace {
  OpenFace(const std::string& path, int32_t pixelSize) {
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType cannot start");
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) {
      if (face) FT_Done_Face(face);
      FT_Done_FreeType(library);
      throw std::runtime_error("FreeType cannot open " + path);
    }
  }
  ~OpenFace() {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  OpenFace(const OpenFace&) = delete;
  OpenFace& operator=(const OpenFace&) = delete;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

}  // namespace

std::array<uint16_t, 256> DefaultCharacterMap() {
  std::array<uint16_t, 256> map{};
  for (int i = 0; i < 256; ++i) map[size_t(i)] = uint16_t(i);
  return map;
}

void WriteFonts(DataFile& file, const std::vector<std::optional<Font>>& fonts, const std::vector<Label>& pages,
                const std::array<uint16_t, 256>& map) {
  Blob& b = file.AddChunk(chunk::kFonts);
  std::vector<Label> labels = file.NewLabels(fonts.size());
  b.U32(uint32_t(fonts.size()));
  for (size_t i = 0; i < fonts.size(); ++i) b.Ref(fonts[i] ? labels[i] : kNoLabel);
  for (size_t i = 0; i < fonts.size(); ++i) {
    if (!fonts[i]) continue;
    const Font& f = *fonts[i];
    b.Mark(labels[i]);
    b.Text(f.name);
    if (f.faceName.empty())
      b.NoText();
    else
      b.Text(f.faceName);
    b.I32(f.size);
    b.U32(f.bold);
    b.U32(f.italic);
    b.U32(uint32_t(f.first & 0xFFFF) | uint32_t(f.charset & 0xFF) << 16 | uint32_t((f.antialias + 1) & 0xFF) << 24);
    b.I32(f.last);
    b.Ref(PageLabel(pages, f.entry));
    b.F32(f.xScale);
    b.F32(f.yScale);
    std::vector<Label> glyphLabels = file.NewLabels(f.glyphs.size());
    b.U32(uint32_t(f.glyphs.size()));
    for (Label l : glyphLabels) b.Ref(l);
    for (size_t g = 0; g < f.glyphs.size(); ++g) {
      const FontGlyph& r = f.glyphs[g];
      b.Mark(glyphLabels[g]);
      b.U16(r.ch);
      for (int16_t v : {r.x, r.y, r.width, r.height, r.shift, r.offset}) b.I16(v);
      b.I16(0);  // no kerning pairs
    }
  }
  for (uint16_t c : map) b.U16(c);
}

Image RasteriseFont(const std::string& path, int32_t pixelSize, int32_t first, int32_t last, Font* font) {
  return RasteriseFont(path, pixelSize, std::vector<CharacterRange>{{first, last}}, font);
}

Image RasteriseFont(const std::string& path, int32_t pixelSize, const std::vector<CharacterRange>& ranges, Font* font,
                    int32_t lineSpacing, bool fallback) {
  const OpenFace open(path, pixelSize);
  const FT_Face face = open.face;
  const int32_t ascender = int32_t((face->size->metrics.ascender + 63) >> 6);
  const int32_t descender = int32_t((-face->size->metrics.descender + 63) >> 6);
  // The cells are as high as the line spacing asks, the face's own line at least; the space it adds
  // stands half above and half below the face's line, so that a line keeps its middle.
  const int32_t lineHeight = std::max(ascender + descender, lineSpacing);
  const int32_t baseline = ascender + (lineHeight - ascender - descender) / 2;

  std::vector<uint32_t> codes;
  for (const CharacterRange& r : ranges)
    for (int32_t c = r.first; c <= r.last; ++c) codes.push_back(uint32_t(c));
  if (fallback && FT_Get_Char_Index(face, 0x25AF) != 0) codes.push_back(0x25AF);
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

  // Each glyph: its coverage bitmap, placed in a cell of the line height, cells packed in rows.
  struct Cell {
    FontGlyph glyph;
    std::vector<uint8_t> alpha;
    int32_t width, rows, top;
  };
  std::vector<Cell> cells;
  int64_t area = 0;
  for (uint32_t code : codes) {
    if (FT_Get_Char_Index(face, code) == 0 || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    Cell c{};
    c.glyph.ch = uint16_t(code);
    c.width = int32_t(slot->bitmap.width);
    c.rows = int32_t(slot->bitmap.rows);
    c.top = baseline - slot->bitmap_top;
    c.glyph.width = int16_t(c.width);
    c.glyph.height = int16_t(lineHeight);
    c.glyph.shift = int16_t((slot->advance.x + 63) >> 6);
    c.glyph.offset = int16_t(slot->bitmap_left);
    for (int32_t y = 0; y < c.rows; ++y)
      for (int32_t x = 0; x < c.width; ++x) c.alpha.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
    area += int64_t(c.width + kGlyphGap) * (lineHeight + kGlyphGap);
    cells.push_back(std::move(c));
  }

  // The glyphs stand kGlyphGap texels apart and from the image's edges: a linear sample at the edge of
  // a glyph's rectangle (its margin included) reaches one texel beyond it, which stays clear. The
  // image is as wide as a square of the cells' area needs, from 256 texels, in powers of two.
  int32_t atlasWidth = 256;
  while (atlasWidth < kFontImageMaxSide && int64_t(atlasWidth) * atlasWidth < area) atlasWidth *= 2;
  int32_t x = kGlyphGap, y = kGlyphGap;
  for (Cell& c : cells) {
    if (x + c.width + kGlyphGap > atlasWidth) {
      x = kGlyphGap;
      y += lineHeight + kGlyphGap;
    }
    // The glyph's rectangle takes in kGlyphMargin clear texels on either side of its coverage: a
    // glyph drawn far smaller than its size still covers the pixels its strokes fall in.
    c.glyph.x = int16_t(x - kGlyphMargin);
    c.glyph.y = int16_t(y);
    c.glyph.width = int16_t(c.width + 2 * kGlyphMargin);
    c.glyph.offset = int16_t(c.glyph.offset - kGlyphMargin);
    x += c.width + kGlyphGap;
  }
  const int32_t atlasHeight = y + lineHeight + kGlyphGap;
  if (atlasHeight > kFontImageMaxSide)
    throw std::runtime_error("the glyphs of a font fill more than " + std::to_string(kFontImageMaxSide) +
                             " texels a side");
  // White throughout, the alpha the coverage: a linear sample that blends a glyph's edge with the
  // clear texels round it keeps the glyph's colour.
  Image image(atlasWidth, atlasHeight);
  for (size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
  for (const Cell& c : cells)
    for (int32_t row = 0; row < c.rows; ++row) {
      const int32_t ty = c.top + row;
      if (ty < 0 || ty >= lineHeight) continue;  // outside the line: clipped
      for (int32_t col = 0; col < c.width; ++col)
        image.Set(c.glyph.x + kGlyphMargin + col, c.glyph.y + ty, 255, 255, 255,
                  c.alpha[size_t(row) * size_t(c.width) + size_t(col)]);
    }

  font->glyphs.clear();
  for (const Cell& c : cells) font->glyphs.push_back(c.glyph);
  std::sort(font->glyphs.begin(), font->glyphs.end(),
            [](const FontGlyph& a, const FontGlyph& b) { return a.ch < b.ch; });
  font->size = pixelSize;
  font->first = ranges.empty() ? 32 : ranges.front().first;
  font->last = ranges.empty() ? 127 : ranges.front().last;
  for (const CharacterRange& r : ranges) {
    font->first = std::min(font->first, r.first);
    font->last = std::max(font->last, r.last);
  }
  if (font->faceName.empty()) font->faceName = "DejaVu Sans";
  return image;
}

namespace {

// The code points of a UTF-8 text; empty when a sequence is damaged.
std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> codes;
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = uint8_t(text[i]);
    const size_t extra = lead < 0x80           ? 0
                         : (lead >> 5) == 0x6  ? 1
                         : (lead >> 4) == 0xE  ? 2
                         : (lead >> 3) == 0x1E ? 3
                                               : 4;
    if (extra == 4 || extra >= text.size() - i) return {};
    uint32_t code = extra == 0 ? lead : uint32_t(lead & (0x3F >> extra));
    for (size_t k = 1; k <= extra; ++k) {
      const uint8_t next = uint8_t(text[i + k]);
      if ((next & 0xC0) != 0x80) return {};
      code = (code << 6) | (next & 0x3F);
    }
    codes.push_back(code);
    i += extra + 1;
  }
  return codes;
}

}  // namespace

Image RenderTextLine(const std::string& path, int32_t pixelSize, const std::string& text, uint32_t rgb) {
  const std::vector<uint32_t> codes = DecodeUtf8(text);
  if (codes.empty()) throw std::runtime_error("a text picture needs a UTF-8 text");
  if (pixelSize < 1 || pixelSize > 512) throw std::runtime_error("a text picture's size is 1 to 512 pixels");
  const OpenFace open(path, pixelSize);
  const FT_Face face = open.face;
  const int32_t ascender = int32_t((face->size->metrics.ascender + 63) >> 6);
  const int32_t descender = int32_t((-face->size->metrics.descender + 63) >> 6);
  // Each glyph's coverage at its pen position on the baseline.
  struct Placed {
    int32_t left, top, width, rows;
    std::vector<uint8_t> alpha;
  };
  std::vector<Placed> glyphs;
  int64_t pen = 0, right = 0;
  for (uint32_t code : codes) {
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    Placed g{int32_t(pen) + slot->bitmap_left,
             ascender - slot->bitmap_top,
             int32_t(slot->bitmap.width),
             int32_t(slot->bitmap.rows),
             {}};
    for (int32_t y = 0; y < g.rows; ++y)
      for (int32_t x = 0; x < g.width; ++x) g.alpha.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
    right = std::max<int64_t>(right, int64_t(g.left) + g.width);
    pen += (slot->advance.x + 63) >> 6;
    glyphs.push_back(std::move(g));
    if (pen > 4096) break;
  }
  const int64_t width = std::max<int64_t>(pen, right) + 2, height = int64_t(ascender) + descender + 2;
  if (width > 4096 || height > 4096) throw std::runtime_error("a text picture is at most 4096 pixels wide and high");
  Image image{int32_t(width), int32_t(height)};
  for (const Placed& g : glyphs)
    for (int32_t row = 0; row < g.rows; ++row)
      for (int32_t col = 0; col < g.width; ++col) {
        const int32_t x = g.left + col + 1, y = g.top + row + 1;
        const uint8_t a = g.alpha[size_t(row) * size_t(g.width) + size_t(col)];
        if (x < 0 || y < 0 || x >= image.width || y >= image.height || a == 0) continue;
        image.Set(x, y, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb),
                  std::max(a, image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3]));
      }
  return image;
}

Image RenderTextPicture(const std::string& path, int32_t pixelSize, const std::vector<std::string>& lines, uint32_t rgb,
                        int32_t box) {
  if (lines.empty()) throw std::runtime_error("a text picture needs a UTF-8 text");
  if (box < 0 || box > 64) throw std::runtime_error("a text picture's box is 0 to 64 pixels");
  std::vector<Image> rows;
  int64_t textWidth = 0, textHeight = 0;
  for (const std::string& line : lines) {
    rows.push_back(RenderTextLine(path, pixelSize, line, rgb));
    textWidth = std::max<int64_t>(textWidth, rows.back().width);
    textHeight += rows.back().height;
  }
  const int64_t margin = 3 * int64_t(box);  // the frame and the clear space inside it
  const int64_t height = textHeight + 2 * margin;
  const int64_t width = std::max(textWidth + 2 * margin, box > 0 ? height : int64_t(0));
  if (width > 4096 || height > 4096) throw std::runtime_error("a text picture is at most 4096 pixels wide and high");
  Image image{int32_t(width), int32_t(height)};
  int64_t top = margin;
  for (const Image& row : rows) {
    const int64_t left = (width - row.width) / 2;
    for (int32_t y = 0; y < row.height; ++y)
      std::copy_n(&row.rgba[size_t(y) * size_t(row.width) * 4], size_t(row.width) * 4,
                  &image.rgba[(size_t(top + y) * size_t(width) + size_t(left)) * 4]);
    top += row.height;
  }
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      if (x < box || y < box || x >= image.width - box || y >= image.height - box)
        image.Set(x, y, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
  return image;
}

}  // namespace iospack
