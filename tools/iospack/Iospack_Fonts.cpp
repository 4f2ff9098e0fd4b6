// Writes the font chunk and rasterises fonts with FreeType.
#include "Iospack_Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

#include "Iospack_Sprites.h"

namespace iospack {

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
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType cannot start");
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) {
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    throw std::runtime_error("FreeType cannot open " + path);
  }
  const int32_t ascender = int32_t((face->size->metrics.ascender + 63) >> 6);
  const int32_t descender = int32_t((-face->size->metrics.descender + 63) >> 6);
  const int32_t lineHeight = ascender + descender;

  std::vector<uint32_t> codes;
  for (int32_t c = first; c <= last; ++c) codes.push_back(uint32_t(c));
  if (FT_Get_Char_Index(face, 0x25AF) != 0) codes.push_back(0x25AF);

  // Each glyph: its coverage bitmap, placed in a cell of the line height, cells packed in rows.
  struct Cell {
    FontGlyph glyph;
    std::vector<uint8_t> alpha;
    int32_t width, rows, top;
  };
  std::vector<Cell> cells;
  for (uint32_t code : codes) {
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    Cell c{};
    c.glyph.ch = uint16_t(code);
    c.width = int32_t(slot->bitmap.width);
    c.rows = int32_t(slot->bitmap.rows);
    c.top = ascender - slot->bitmap_top;
    c.glyph.width = int16_t(c.width);
    c.glyph.height = int16_t(lineHeight);
    c.glyph.shift = int16_t((slot->advance.x + 63) >> 6);
    c.glyph.offset = int16_t(slot->bitmap_left);
    for (int32_t y = 0; y < c.rows; ++y)
      for (int32_t x = 0; x < c.width; ++x) c.alpha.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
    cells.push_back(std::move(c));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  const int32_t atlasWidth = 256;
  int32_t x = 1, y = 1;
  for (Cell& c : cells) {
    if (x + c.width + 1 > atlasWidth) {
      x = 1;
      y += lineHeight + 1;
    }
    c.glyph.x = int16_t(x);
    c.glyph.y = int16_t(y);
    x += c.width + 1;
  }
  Image image(atlasWidth, y + lineHeight + 1);
  for (const Cell& c : cells)
    for (int32_t row = 0; row < c.rows; ++row) {
      const int32_t ty = c.top + row;
      if (ty < 0 || ty >= lineHeight) continue;  // outside the line: clipped
      for (int32_t col = 0; col < c.width; ++col)
        image.Set(c.glyph.x + col, c.glyph.y + ty, 255, 255, 255, c.alpha[size_t(row) * size_t(c.width) + size_t(col)]);
    }

  font->glyphs.clear();
  for (const Cell& c : cells) font->glyphs.push_back(c.glyph);
  std::sort(font->glyphs.begin(), font->glyphs.end(),
            [](const FontGlyph& a, const FontGlyph& b) { return a.ch < b.ch; });
  font->size = pixelSize;
  font->first = first;
  font->last = last;
  if (font->faceName.empty()) font->faceName = "DejaVu Sans";
  return image;
}

}  // namespace iospack
