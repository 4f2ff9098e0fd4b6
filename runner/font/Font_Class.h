// The font resource (CFontTL): a table of glyphs sorted by character plus the image they are cut
// from. Bitmap fonts come from the "FONT" chunk (glyphs on a texture page), sprite fonts draw the
// frames of a sprite, file fonts render with FreeType into a glyph cache, and the built-in font
// "debug" draws from the engine's own font image. Text drawing with a font is Font_Draw.cpp.
#pragma once
#include <cstdint>

#include "bytes/Bytes_ChunkFormat.h"

struct KxTPageEntry;
class ChunkReader;
class TFont;

// A glyph as the data file stores it: 16 bytes, little-endian.
struct FontGlyph {
  uint16_t ch;      // UTF-16 code unit
  int16_t x, y;     // on the font image (file fonts: in the cache, 0xFFFF while not cached)
  int16_t w, h;     // sprite fonts: w is the sprite frame of the glyph
  int16_t shift;    // advance to the next glyph
  int16_t offset;   // horizontal offset of the rectangle from the pen
  int16_t kerning;  // kerning pairs that follow the record in the file (not read)
};
static_assert(sizeof(FontGlyph) == record::kGlyphSize, "the file layout of a glyph record");

constexpr uint16_t kFallbackGlyph = 0x25AF;  // the white vertical rectangle

class CFontTL {
 public:
  CFontTL();
  // The built-in font: glyph table rows (x, y, width, height; one per character first..last) and
  // the texture id of its 256 × 128 page.
  CFontTL(const uint8_t* glyphTable, int32_t first, int32_t last, int32_t texturePage);
  virtual ~CFontTL();
  CFontTL(const CFontTL&) = delete;
  CFontTL& operator=(const CFontTL&) = delete;

  // Frees everything the font owns and resets it: size 12, first 32, last 128, sprite −1,
  // scales 1, no glyphs, texture −1.
  void Clear();
  // Reads a "FONT" record (cursor at the record, range the chunk). False for a record, name,
  // page entry or glyph outside the file, or a glyph count beyond the chunk.
  bool LoadFromChunk(ChunkReader& record);
  // A sprite font: one glyph per character of the UTF-8 text (at most one per frame of the
  // sprite), plus a space when the text has none. Nothing when the sprite does not exist.
  void CreateFromSprite(int32_t sprite, const char* characters, bool proportional, int32_t separation);
  // ---- File fonts (Font_FreeType.cpp) ----
  // Clears the font and fills it from a font file of the save area (else the program folder): the
  // name, size, style and range (first at least 0, last at most 255) are stored, every character
  // the face maps gets a glyph, and the cache page becomes the font's texture. A missing or
  // unreadable file, or a FreeType error, prints its console line and leaves the font without glyphs.
  // With `systemFile` the name is a full path of the machine's own (CreateFromSystemFile).
  void CreateFromFile(const char* fileName, int32_t size, bool bold, bool italic, int32_t first, int32_t last,
                      bool systemFile = false);
  // The same from a font file of the machine's own, at a full path the runner names (the desktop
  // font of its windows), for the characters 32 to 255.
  void CreateFromSystemFile(const char* path, int32_t size);

  // The glyph of a character, the U+25AF glyph in place of a missing one, or null.
  const FontGlyph* GetGlyph(uint16_t ch);
  int32_t GetGlyphShift(uint16_t ch);
  int32_t GetHeight() const { return lineHeight; }
  const KxTPageEntry* GetEntry() const { return pageEntry; }
  int32_t GetTextureId() const { return texture; }
  const char* GetName() const { return name; }
  int32_t GetSize() const { return size; }
  bool GetBold() const { return bold; }
  bool GetItalic() const { return italic; }
  int32_t GetFirst() const { return first; }
  int32_t GetLast() const { return last; }
  bool IsSpriteFont() const { return sprite >= 0; }

  // Takes count glyph records (copied into one block of the font's) and sorts them by character.
  void SetGlyphs(const FontGlyph* records, int32_t count);

  // A new plain description of the font: its name, size and style bits (1 bold, 2 italic).
  TFont* CreateTFont() const;

  // A texture from the alpha map for a font that carries its own image; −1 otherwise.
  void InitTexture();
  void FreeTexture();

  // ---- Measuring and drawing one line of UTF-16 text (Font_Draw.cpp) ----
  int32_t TextWidth(const uint16_t* text);
  void DrawLine(float x, float y, const uint16_t* text, uint32_t colour, float alpha);
  void DrawLineTransformed(float x, float y, const uint16_t* text, float xscale, float yscale, float angle,
                           uint32_t colour, float alpha);
  void DrawLineColour(float x, float y, const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                      float alpha);
  void DrawLineTransformedColour(float x, float y, const uint16_t* text, float xscale, float yscale, float angle,
                                 uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);

  // ---- Fields ----
  char* name = nullptr;
  int32_t size = 12;
  bool bold = false, italic = false;
  int32_t charset = 0, antialias = 3;
  int32_t first = 32, last = 128;
  int32_t sprite = -1;
  int32_t textureWidth = 0, textureHeight = 0;
  int32_t lineHeight = 0;
  int32_t alphaMapLength = 0;
  uint8_t* alphaMap = nullptr;
  int32_t texture = -1;
  const KxTPageEntry* pageEntry = nullptr;
  bool ownsEntry = false;  // the built-in font's entry is its own
  int32_t glyphCount = 0;
  FontGlyph** glyphs = nullptr;  // sorted by character; the records are the font's own
  float xScale = 1.0f, yScale = 1.0f;
  float edgeMargin = 0.0f;
  uint8_t* fontFileData = nullptr;
  int32_t fontFileSize = 0;
  void* glyphCache = nullptr;   // file fonts (FreeType): the cache of rendered glyphs
  int32_t glyphRaise = 0;       // file fonts: rows the glyph rectangles start above the line's top
  void** cacheCells = nullptr;  // file fonts: the cache cell of each glyph

 private:
  // Opens the face of the file the font is named after (a file of the machine's own when
  // `systemFile`), builds the glyph table and the glyph cache.
  void LoadFreeType(bool systemFile);
  void FreeGlyphs();
  int32_t FindIndex(uint16_t ch) const;
  int32_t SearchIndex(uint16_t ch) const;  // binary search of the sorted glyphs
  const FontGlyph* Resident(int32_t index);

  FontGlyph* m_glyphBlock = nullptr;  // the records glyphs points at
  int32_t m_ascii[128];               // glyph index of each character below 128, −1 for none
};

// Decodes the first n characters of a UTF-8 text (a lead byte and up to three continuation bytes
// each) into 16-bit units; code points beyond U+FFFF become U+FFFD. Answers the units written.
int32_t Font_DecodeUtf8(const char* text, int32_t n, uint16_t* out);
// The number of characters of a UTF-8 text in that segmentation.
int32_t Font_CountUtf8(const char* text);
