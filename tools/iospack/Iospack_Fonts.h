// The font chunk ("FONT"): bitmap fonts whose glyphs lie on a texture page, and the 256-entry
// character map of sprite fonts that ends the chunk. Fonts are rasterised at build time with
// FreeType from a TrueType file.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Iospack_Image.h"
#include "Iospack_Writer.h"

namespace iospack {

struct FontGlyph {
  uint16_t ch = 0;
  int16_t x = 0, y = 0, width = 0, height = 0;
  int16_t shift = 0, offset = 0;
};

struct Font {
  std::string name;      // the resource name
  std::string faceName;  // empty: no face name (offset 0)
  int32_t size = 12;
  bool bold = false, italic = false;
  int32_t first = 32, last = 127;
  int32_t charset = 0;    // written in bits 16-23 of the range word
  int32_t antialias = 3;  // written + 1 in bits 24-31
  int32_t entry = -1;     // texture-page entry of the glyph image, -1 for none
  float xScale = 1.0f, yScale = 1.0f;
  std::vector<FontGlyph> glyphs;  // ascending by character
};

// The identity map: position i holds character i.
std::array<uint16_t, 256> DefaultCharacterMap();

// Entry i is font index i; an empty optional leaves the slot empty.
void WriteFonts(DataFile& file, const std::vector<std::optional<Font>>& fonts, const std::vector<Label>& pages,
                const std::array<uint16_t, 256>& map);

// A range of characters a font holds, first..last.
struct CharacterRange {
  int32_t first, last;
};
// The texels between the glyphs of a font's image and round its edges, and the largest side of the
// image (the runner's largest texture).
constexpr int32_t kGlyphGap = 4;
// The clear texels on either side of a glyph's coverage that its rectangle takes in.
constexpr int32_t kGlyphMargin = 2;
static_assert(kGlyphGap >= kGlyphMargin + 2, "a linear sample at a glyph rectangle's edge reaches one texel past it");
constexpr int32_t kFontImageMaxSide = 2048;

// Rasterises the characters of the ranges (and, with `fallback`, U+25AF when the face has it: the box
// the runner draws for a character the font lacks) of a TrueType file at a
// pixel size into a glyph image: white pixels whose alpha is the coverage, each glyph a cell of the
// line height with the glyph on the baseline, kGlyphGap texels apart, its rectangle kGlyphMargin clear
// texels wider on either side. A line spacing above the face's line height makes the cells (and so
// the font's line height) that high, the extra space shared above and below the face's line. Fills
// the font's glyphs, size,
// range (the lowest and the highest character of the ranges) and face name; answers the image (the
// caller makes it a texture page and sets the entry). A character the face lacks gets no glyph.
// Throws std::runtime_error when FreeType cannot open the file or the glyphs need an image of more
// than kFontImageMaxSide texels a side.
Image RasteriseFont(const std::string& path, int32_t pixelSize, const std::vector<CharacterRange>& ranges, Font* font,
                    int32_t lineSpacing = 0, bool fallback = true);
// The same for the one range first..last.
Image RasteriseFont(const std::string& path, int32_t pixelSize, int32_t first, int32_t last, Font* font);

// Draws one line of text (UTF-8) at a pixel size in the colour (0xRRGGBB) into an image just large
// enough for it: one pixel of margin around the line, the alpha the glyphs' coverage. Throws
// std::runtime_error when FreeType cannot open the file, for an empty or undecodable text, or for
// a picture beyond 4096 pixels.
Image RenderTextLine(const std::string& path, int32_t pixelSize, const std::string& text, uint32_t rgb);

// Draws lines of text (UTF-8), each centred under the one before, into one picture. With `box`
// above 0 the lines stand inside a key-cap frame `box` pixels wide, `2 * box` pixels clear of the
// text and at least as wide as it is high. Throws as RenderTextLine does, and for a box outside
// 0..64 pixels.
Image RenderTextPicture(const std::string& path, int32_t pixelSize, const std::vector<std::string>& lines, uint32_t rgb,
                        int32_t box);

// A Debian font every build machine has (fonts-dejavu-core).
constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace iospack
