// File fonts through FreeType and their glyph cache.
#include "font/Font_FreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "buffer/Buffer_SaveArea.h"
#include "font/Font_Class.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "base/RValue.h"

namespace {

constexpr int16_t kNotResident = -1;  // 0xFFFF in x and y
constexpr int32_t kMargin = 2;

struct GlyphCacheCell {
  GlyphCacheCell* next = nullptr;
  GlyphCacheCell* previous = nullptr;
  FontGlyph* glyph = nullptr;
  int32_t x = 0, y = 0;
  int32_t lastUse = 0;
};

struct GlyphCache {
  GlyphCacheCell* head = nullptr;
  GlyphCacheCell* tail = nullptr;
  int32_t texturePage = -1;
  FT_Face face = nullptr;
  // Every cell holds the widest glyph bitmap, and rows from the highest bitmap top (or the ascender)
  // down to the lowest bitmap bottom (or the line's bottom); `top` is its first row above the
  // baseline.
  int32_t cellWidth = 0, cellHeight = 0, top = 0;
  int32_t textureWidth = 0, textureHeight = 0;
  std::vector<GlyphCacheCell> cells;
  int32_t renders = 0;

  // The blank page of width x height and its cells (of the size and top already set) laid out row
  // by row from (2, 2), the first cell the head of the list; false when not one cell fits.
  bool Init(int32_t width, int32_t height, FT_Face face);
  // Renders the glyph into the oldest cell (which moves to the head) and uploads the cell's
  // rectangle; answers the cell.
  GlyphCacheCell* AddGlyph(FontGlyph* glyph, int32_t frame);
};

// A 26.6 value rounded up to whole pixels.
int32_t Ceil26(FT_Pos v) { return int32_t(v >= 0 ? (v + 63) / 64 : -((-v) / 64)); }

int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    const FT_Error error = FT_Init_FreeType(&made);
    if (error) DebugConsole->Output("Error while initialising FreeType %d\n", error);
    return error ? nullptr : made;
  }();
  return library;
}

GlyphCache* CacheOf(const CFontTL* font) { return static_cast<GlyphCache*>(font->glyphCache); }

bool GlyphCache::Init(int32_t width, int32_t height, FT_Face fontFace) {
  face = fontFace;
  textureWidth = width;
  textureHeight = height;
  if (cellWidth < 1 || cellHeight < 1 || width < 1 || height < 1) return false;
  const int64_t count = int64_t((width - 4) / (cellWidth + 2)) * int64_t((height - 4) / (cellHeight + 2));
  if (count < 1) return false;
  std::vector<uint8_t> blank(size_t(width) * size_t(height) * 4, 0);
  for (size_t i = 0; i < blank.size(); i += 4) blank[i] = blank[i + 1] = blank[i + 2] = 255;
  texturePage = GR_Texture_Create_From_Pixels(width, height, blank.data(), uint32_t(blank.size()));
  if (texturePage < 0) return false;
  cells.resize(size_t(count));
  int32_t x = kMargin, y = kMargin;
  for (size_t i = 0; i < cells.size(); ++i) {
    GlyphCacheCell& cell = cells[i];
    cell.x = x;
    cell.y = y;
    cell.previous = i > 0 ? &cells[i - 1] : nullptr;
    cell.next = i + 1 < cells.size() ? &cells[i + 1] : nullptr;
    x += cellWidth + 2;
    if (x > width - cellWidth) {
      x = kMargin;
      y += cellHeight + 2;
    }
  }
  head = &cells.front();
  tail = &cells.back();
  return true;
}

// The alpha of a pixel of a rendered bitmap by its pixel mode; -1 for modes that write nothing.
int32_t BitmapAlpha(const FT_Bitmap& bitmap, const uint8_t* row, uint32_t x) {
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
      return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
    case FT_PIXEL_MODE_GRAY2:
      return ((row[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 63;
    case FT_PIXEL_MODE_GRAY4:
      return ((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15) * 7;
    case FT_PIXEL_MODE_GRAY:
    case FT_PIXEL_MODE_LCD:
    case FT_PIXEL_MODE_LCD_V:
      return row[x];
    default:
      return -1;
  }
}

GlyphCacheCell* GlyphCache::AddGlyph(FontGlyph* glyph, int32_t frame) {
  GlyphCacheCell* cell = tail;
  if (cell != head) {
    tail = cell->previous;
    tail->next = nullptr;
    cell->previous = nullptr;
    cell->next = head;
    head->previous = cell;
    head = cell;
  }
  if (cell->glyph) {
    if (cell->lastUse == frame) GR_Batch_Flush();  // quads queued this frame still show the old glyph
    cell->glyph->x = cell->glyph->y = kNotResident;
  }
  cell->glyph = glyph;
  glyph->x = int16_t(cell->x);
  glyph->y = int16_t(cell->y);
  TextureRecord* record = GR_Texture_Get_Record(texturePage);
  if (!record || !record->pixels) return cell;
  const int32_t pitch = record->Width() * 4;
  for (int32_t v = 0; v < cellHeight; ++v) {
    uint8_t* out = record->pixels + size_t(cell->y + v) * size_t(pitch) + size_t(cell->x) * 4;
    for (int32_t u = 0; u < cellWidth; ++u, out += 4) out[0] = out[1] = out[2] = 255, out[3] = 0;
  }
  const FT_UInt index = FT_Get_Char_Index(face, glyph->ch);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    ++renders;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // The bitmap's left column goes to the cell's left (the glyph's offset is its left bearing), its
    // top row as far below the cell's top as it lies below the highest top.
    const int32_t firstRow = top - face->glyph->bitmap_top;
    for (uint32_t r = 0; r < bitmap.rows; ++r) {
      const int32_t v = firstRow + int32_t(r);
      if (v < 0 || v >= cellHeight) continue;
      const uint8_t* row = bitmap.buffer + int64_t(r) * bitmap.pitch;
      for (uint32_t c = 0; c < bitmap.width && int64_t(c) < cellWidth; ++c) {
        const int32_t alpha = BitmapAlpha(bitmap, row, c);
        if (alpha < 0) continue;
        record->pixels[size_t(cell->y + v) * size_t(pitch) + (size_t(cell->x) + c) * 4 + 3] = uint8_t(alpha);
      }
    }
  }
  TextureRecord_UpdateRect(record, cell->x, cell->y, cellWidth, cellHeight);
  return cell;
}

// A whole file of the machine's own (a path the runner names, never a script), in a memory-manager
// block; null when it cannot be read or is larger than 64 MB.
uint8_t* ReadSystemFile(const char* path, int32_t* length) {
  std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return nullptr;
  uint8_t* data = nullptr;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size > 0 && size <= (64L << 20) && std::fseek(f, 0, SEEK_SET) == 0) {
      data = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(size), false));
      if (std::fread(data, 1, size_t(size), f) != size_t(size)) {
        MEM_FREE(data);
        data = nullptr;
      } else {
        *length = int32_t(size);
      }
    }
  }
  std::fclose(f);
  return data;
}

}  // namespace

void CFontTL::LoadFreeType(bool systemFile) {
  const char* fileName = name;
  int32_t length = 0;
  uint8_t* data = systemFile ? ReadSystemFile(fileName, &length) : LoadSave_ReadSaveThenBundle(fileName, &length);
  if (!data) {
    DebugConsole->Output("FreeType :: unable to find font file %s\n", fileName);
    return;
  }
  fontFileData = data;
  fontFileSize = length;
  FT_Library library = Library();
  if (!library) return;
  FT_Face face = nullptr;
  FT_Error error = FT_New_Memory_Face(library, data, length, 0, &face);
  if (error) {
    DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", error, error, fileName);
    return;
  }
  const FT_F26Dot6 charSize = FT_F26Dot6(std::clamp(size, 0, 4096)) * 64;
  error = FT_Set_Char_Size(face, charSize, charSize, 0, 0);
  if (error) {
    DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", error, error);
    FT_Done_Face(face);
    return;
  }
  error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  if (error) {
    DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", error, error);
    FT_Done_Face(face);
    return;
  }
  std::vector<FontGlyph> records;
  FontGlyph space{};
  space.ch = 32;
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 32), FT_LOAD_DEFAULT) == 0) {
    space.shift = Clamp16(Ceil26(face->glyph->metrics.horiAdvance));
  }
  records.push_back(space);
  const int32_t faceLineHeight = Ceil26(face->size->metrics.height);
  const int32_t ascender = Ceil26(face->size->metrics.ascender);
  // The bitmap of each glyph as loading sizes it before rendering (its top row above the baseline),
  // and the box that holds them all, the line's box included.
  std::vector<int32_t> bitmapTops(1, 0);
  int32_t cellWidth = 1, top = ascender, bottom = ascender - faceLineHeight;
  FT_UInt index = 0;
  for (FT_ULong ch = FT_Get_First_Char(face, &index); index != 0 && records.size() <= 0x10000;
       ch = FT_Get_Next_Char(face, ch, &index)) {
    if (ch > 0xFFFF || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;  // not one UTF-16 unit
    const FT_GlyphSlot slot = face->glyph;
    const int32_t width = int32_t(std::min<unsigned>(slot->bitmap.width, 0x7FFF));
    const int32_t rows = int32_t(std::min<unsigned>(slot->bitmap.rows, 0x7FFF));
    const int32_t bitmapTop = std::clamp(slot->bitmap_top, -0x7FFF, 0x7FFF);
    FontGlyph g{};
    g.ch = uint16_t(ch);
    g.x = g.y = kNotResident;
    g.w = int16_t(width);
    g.h = int16_t(rows);  // from the cell's top once that is known
    g.shift = Clamp16(Ceil26(slot->metrics.horiAdvance));
    g.offset = Clamp16(slot->bitmap_left);
    records.push_back(g);
    bitmapTops.push_back(bitmapTop);
    if (width > 0 && rows > 0) {
      cellWidth = std::max(cellWidth, width);
      top = std::max(top, bitmapTop);
      bottom = std::min(bottom, bitmapTop - rows);
    }
  }
  // Each glyph's rectangle runs from the cell's top to the bottom of its bitmap.
  for (size_t i = 1; i < records.size(); ++i)
    if (records[i].w > 0 && records[i].h > 0) records[i].h = Clamp16(int64_t(top) - bitmapTops[i] + records[i].h);
  const int32_t side = GlyphCache_PageSide(cellWidth + 4, top - bottom + 4);
  auto* cache = new GlyphCache();
  cache->cellWidth = cellWidth;
  cache->cellHeight = top - bottom;
  cache->top = top;
  if (side == 0 || !cache->Init(side, side, face)) {
    DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", 0, 0);
    if (cache->texturePage >= 0) GR_Texture_Free(cache->texturePage);
    delete cache;
    FT_Done_Face(face);
    return;
  }
  SetGlyphs(records.data(), int32_t(records.size()));
  lineHeight = faceLineHeight;
  glyphRaise = top - ascender;
  glyphCache = cache;
  cacheCells = static_cast<void**>(MEM_ALLOC(uint32_t(records.size() * sizeof(void*)), true));
  texture = cache->texturePage;
  textureWidth = textureHeight = side;
  edgeMargin = 0;
}

int32_t GlyphCache_PageSide(int32_t paddedCellWidth, int32_t paddedCellHeight) {
  const int64_t area = int64_t(paddedCellWidth) * int64_t(paddedCellHeight);
  if (area <= 0) return 0;
  for (int64_t side = 512; side <= Texture_GetMaxSize(); side *= 2) {
    if (side * side / area >= 20) return int32_t(side);
  }
  return 0;
}

void CFontTL::CreateFromFile(const char* fileName, int32_t fontSize, bool isBold, bool isItalic, int32_t firstChar,
                             int32_t lastChar, bool systemFile) {
  Clear();
  name = String_Dup(fileName ? fileName : "");
  size = fontSize;
  bold = isBold;
  italic = isItalic;
  first = std::max(firstChar, 0);
  last = std::min(lastChar, 255);
  charset = 0;
  antialias = 3;
  LoadFreeType(systemFile);
}

void CFontTL::CreateFromSystemFile(const char* path, int32_t fontSize) {
  CreateFromFile(path, fontSize, false, false, 32, 255, true);
}

void Font_StartFreeType() { Library(); }

void Font_MakeResident(CFontTL* font, int32_t glyphIndex) {
  GlyphCache* cache = CacheOf(font);
  if (!cache || glyphIndex < 0 || glyphIndex >= font->glyphCount || !font->cacheCells) return;
  FontGlyph* glyph = font->glyphs[glyphIndex];
  const int32_t frame = GR_D3D_Frame_Number();
  if (glyph->x == kNotResident && glyph->y == kNotResident) {
    font->cacheCells[glyphIndex] = cache->AddGlyph(glyph, frame);
  }
  if (auto* cell = static_cast<GlyphCacheCell*>(font->cacheCells[glyphIndex])) cell->lastUse = frame;
}

void Font_CloseFace(CFontTL* font) {
  GlyphCache* cache = CacheOf(font);
  if (!cache) return;
  if (cache->face) FT_Done_Face(cache->face);
  delete cache;
  font->glyphCache = nullptr;
}

void Font_FreeGlyphCache(CFontTL* font) { Font_CloseFace(font); }

int32_t Font_CacheCellCount(const CFontTL* font) {
  const GlyphCache* cache = CacheOf(font);
  return cache ? int32_t(cache->cells.size()) : 0;
}

int32_t Font_CacheRenders(const CFontTL* font) {
  const GlyphCache* cache = CacheOf(font);
  return cache ? cache->renders : 0;
}
