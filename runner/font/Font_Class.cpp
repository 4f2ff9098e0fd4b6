// The font record: clearing, the "FONT" record reader, the built-in font, sprite fonts and glyph
// look-up with its fallback character.
#include "font/Font_Class.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/RValue.h"
#include "font/Font_FreeType.h"
#include "platform/MemoryManager.h"
#include "bytes/Bytes_Reader.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics/Graphics_TPage.h"

int32_t Font_CountUtf8(const char* text) {
  if (!text) return 0;
  int32_t n = 0;
  for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p; ++n) {
    const uint8_t c = *p++;
    if (c >= 0xC0)
      for (int k = 0; k < 3 && (*p & 0xC0) == 0x80; ++k) ++p;
  }
  return n;
}

int32_t Font_DecodeUtf8(const char* text, int32_t n, uint16_t* out) {
  if (!text) return 0;
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  int32_t written = 0;
  while (written < n && *p) {
    const uint8_t c = *p++;
    uint32_t cp = c;
    int more = 0;
    if (c >= 0xF0) {
      cp = c & 0x07;
      more = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      more = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      more = 1;
    }
    for (int k = 0; k < more && (*p & 0xC0) == 0x80; ++k) cp = (cp << 6) | (*p++ & 0x3F);
    out[written++] = cp > 0xFFFF ? 0xFFFD : uint16_t(cp);
  }
  return written;
}

CFontTL::CFontTL() { Clear(); }

CFontTL::CFontTL(const uint8_t* table, int32_t firstChar, int32_t lastChar, int32_t texturePage) {
  Clear();
  name = String_Dup("debug");
  size = 10;
  edgeMargin = 0.5f;
  first = firstChar;
  last = lastChar;
  std::vector<FontGlyph> records;
  for (int32_t c = firstChar; c <= lastChar; ++c) {
    const uint8_t* row = table + size_t(c - firstChar) * 4;
    FontGlyph g{};
    g.ch = uint16_t(c);
    g.x = row[0];
    g.y = row[1];
    g.w = row[2];
    g.h = row[3];
    g.shift = row[2];
    records.push_back(g);
  }
  SetGlyphs(records.data(), int32_t(records.size()));
  for (int32_t i = 0; i < glyphCount; ++i) lineHeight = std::max<int32_t>(lineHeight, glyphs[i]->h);
  // Its own page entry: the whole 256 × 128 page.
  const int16_t fields[11] = {0, 0, 256, 128, 0, 0, 256, 128, 256, 128, int16_t(texturePage)};
  auto* entry = static_cast<uint8_t*>(MEM_ALLOC(sizeof fields, false));
  std::memcpy(entry, fields, sizeof fields);
  pageEntry = reinterpret_cast<const KxTPageEntry*>(entry);
  ownsEntry = true;
  textureWidth = 256;
  textureHeight = 128;
}

CFontTL::~CFontTL() {
  Clear();
  Font_FreeGlyphCache(this);
}

void CFontTL::FreeGlyphs() {
  std::fill(std::begin(m_ascii), std::end(m_ascii), -1);
  MEM_FREE(glyphs);
  MEM_FREE(m_glyphBlock);
  glyphs = nullptr;
  m_glyphBlock = nullptr;
  glyphCount = 0;
}

void CFontTL::SetGlyphs(const FontGlyph* records, int32_t count) {
  FreeGlyphs();
  if (count <= 0) return;
  m_glyphBlock = static_cast<FontGlyph*>(MEM_ALLOC(size_t(count) * sizeof(FontGlyph), false));
  std::memcpy(m_glyphBlock, records, size_t(count) * sizeof(FontGlyph));
  std::stable_sort(m_glyphBlock, m_glyphBlock + count,
                   [](const FontGlyph& a, const FontGlyph& b) { return a.ch < b.ch; });
  glyphs = static_cast<FontGlyph**>(MEM_ALLOC(size_t(count) * sizeof(FontGlyph*), false));
  for (int32_t i = 0; i < count; ++i) glyphs[i] = &m_glyphBlock[i];
  glyphCount = count;
  // The record of each character below 128 that the binary search finds.
  for (int32_t c = 0; c < 128; ++c) m_ascii[c] = SearchIndex(uint16_t(c));
}

bool CFontTL::LoadFromChunk(ChunkReader& r) {
  Clear();
  const GameImage& image = r.Image();
  r.U32();  // the resource name: the table reads it
  const char* face = r.Text();
  size = r.I32();
  bold = r.U32() != 0;
  italic = r.U32() != 0;
  const uint32_t range = r.U32();
  first = int32_t(range & 0xFFFF);
  if ((range >> 16) & 0xFF) charset = int32_t((range >> 16) & 0xFF);
  if (range >> 24) antialias = int32_t(range >> 24) - 1;
  last = r.I32();
  const uint32_t entryOffset = r.U32();
  xScale = r.F32();
  yScale = r.F32();
  const uint32_t count = r.Count(4);
  if (!r.Ok()) return false;
  if (!TPage_EntryAt(image, entryOffset, &pageEntry)) return false;
  textureWidth = pageEntry ? pageEntry->width : 0;
  textureHeight = pageEntry ? pageEntry->height : 0;
  // Glyph records are copied: a record may lie at any byte offset of the file.
  std::vector<FontGlyph> records(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = r.U32();
    ChunkReader g(image, at, at + record::kGlyphSize);
    FontGlyph& glyph = records[i];
    glyph.ch = g.U16();
    glyph.x = g.I16();
    glyph.y = g.I16();
    glyph.w = g.I16();
    glyph.h = g.I16();
    glyph.shift = g.I16();
    glyph.offset = g.I16();
    glyph.kerning = g.I16();
    if (!r.Ok() || !g.Ok()) return false;
  }
  SetGlyphs(records.data(), int32_t(count));
  for (int32_t i = 0; i < glyphCount; ++i) lineHeight = std::max<int32_t>(lineHeight, glyphs[i]->h);
  name = String_Dup(face);
  return true;
}

namespace {

// A glyph's advance is 16 bits: a wider one (a separation in the millions) is the widest there is.
int16_t GlyphShift(int64_t shift) { return int16_t(std::clamp<int64_t>(shift, INT16_MIN, INT16_MAX)); }

}  // namespace

void CFontTL::CreateFromSprite(int32_t spriteIndex, const char* characters, bool proportional, int32_t separation) {
  Clear();
  const CSprite* s = Sprite_Data(spriteIndex);
  if (!s) return;
  sprite = spriteIndex;
  const int32_t total = Font_CountUtf8(characters);
  std::vector<uint16_t> text(size_t(total) + 1, 0);
  Font_DecodeUtf8(characters, total, text.data());
  const bool hasSpace = std::find(text.begin(), text.begin() + total, uint16_t(32)) != text.begin() + total;
  int32_t n = std::min(total, std::max(s->numFrames, 0));
  const int32_t frames = n;
  std::vector<FontGlyph> records;
  int32_t widest = -999;
  for (int32_t i = 0; i < frames + (hasSpace ? 0 : 1); ++i) {
    const bool appended = i == frames;
    FontGlyph g{};
    g.ch = appended ? uint16_t(32) : text[size_t(i)];
    g.w = int16_t(i);
    g.h = int16_t(s->height);
    lineHeight = std::max(lineHeight, s->height);
    if (proportional) {
      int32_t left = 0, right = s->width;
      if (!appended) {
        if (s->entries) {
          const TPageFields e = TPage_Fields(s->entries[i]);
          left = e.xOffset;
          right = e.xOffset + e.cropWidth;
        } else {
          const tagKxRECT box = s->GetFrameBoundingBox(i);
          left = box.left;
          right = box.right;
        }
      }
      g.shift = GlyphShift(int64_t(right) - left + separation);
      g.offset = int16_t(-left);
    } else {
      g.shift = GlyphShift(int64_t(s->width) + separation);
    }
    if (!appended && g.ch != 32) widest = std::max<int32_t>(widest, g.shift);
    records.push_back(g);
  }
  if (!hasSpace) {
    records.back().shift = int16_t(widest);
    ++n;
  }
  SetGlyphs(records.data(), int32_t(records.size()));
  first = glyphCount > 0 ? glyphs[0]->ch : 0;
  last = first + n;
}

int32_t CFontTL::FindIndex(uint16_t ch) const { return ch < 128 ? m_ascii[ch] : SearchIndex(ch); }

int32_t CFontTL::SearchIndex(uint16_t ch) const {
  int32_t lo = 0, hi = glyphCount - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const uint16_t c = glyphs[mid]->ch;
    if (c == ch) return mid;
    if (c > ch)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return -1;
}

const FontGlyph* CFontTL::Resident(int32_t index) {
  if (cacheCells) Font_MakeResident(this, index);
  return glyphs[index];
}

const FontGlyph* CFontTL::GetGlyph(uint16_t ch) {
  int32_t i = FindIndex(ch);
  if (i < 0 && ch != kFallbackGlyph) i = FindIndex(kFallbackGlyph);
  return i < 0 ? nullptr : Resident(i);
}

int32_t CFontTL::GetGlyphShift(uint16_t ch) {
  const FontGlyph* g = GetGlyph(ch);
  return g ? g->shift : 0;
}

void CFontTL::InitTexture() {
  FreeTexture();
  if (IsSpriteFont() || !name || !name[0] || !alphaMap || alphaMapLength <= 0) return;
  // The map holds one byte per pixel of the image.
  if (int64_t(textureWidth) * textureHeight > alphaMapLength) return;
  texture = GR_Texture_Create_From_Alpha(textureWidth, textureHeight, alphaMap);
}

void CFontTL::FreeTexture() {
  if (texture >= 0) GR_Texture_Free(texture);
  texture = -1;
}

void CFontTL::Clear() {
  MEM_FREE(name);
  name = nullptr;
  Font_CloseFace(this);  // the face reads the file data: it closes first
  MEM_FREE(fontFileData);
  fontFileData = nullptr;
  fontFileSize = 0;
  MEM_FREE(cacheCells);
  cacheCells = nullptr;
  FreeTexture();
  MEM_FREE(alphaMap);
  alphaMap = nullptr;
  alphaMapLength = 0;
  if (ownsEntry) MEM_FREE(const_cast<KxTPageEntry*>(pageEntry));
  pageEntry = nullptr;
  ownsEntry = false;
  FreeGlyphs();
  size = 12;
  bold = italic = false;
  first = 32;
  last = 128;
  sprite = -1;
  xScale = yScale = 1.0f;
  edgeMargin = 0.0f;
  lineHeight = 0;
  glyphRaise = 0;
  textureWidth = textureHeight = 0;
}
