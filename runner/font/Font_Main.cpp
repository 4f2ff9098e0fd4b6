// The font table and the "FONT" chunk.
#include "font/Font_Main.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/RValue.h"
#include "font/Font_Class.h"
#include "font/Font_FreeType.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "support/Support_ResourceTable.h"
#include "support/Support_UTF8.h"

namespace {

// Keeps the game's fonts in one table addressed by index, with a 256-entry character map beside
// it. Font_Init empties both and starts FreeType, Font_Load fills them from the chunk, and
// Font_End frees the textures before it clears the table. The add and replace functions build a
// complete CFontTL first and then hand its pointer to the table. The table itself is never
// deleted, so no static destructor runs on it at exit.
ResourceTable<CFontTL>& g_fonts = *new ResourceTable<CFontTL>();
uint16_t g_map[256];
bool g_hasMap = false;

// Appends a slot named "__newfont%d" holding the font.
int32_t Append(CFontTL* font) { return g_fonts.AddNumbered(font, "__newfont%d"); }

// Never null: CreateFromFile reports no failure, so an unreadable file still yields a font, one
// without glyphs, which is added or set like any other.
CFontTL* FileFont(const char* fileName, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
  auto* font = new CFontTL();
  font->CreateFromFile(fileName, size, bold, italic, first, last);
  return font;
}

CFontTL* SpriteFont(int32_t sprite, const char* characters, bool proportional, int32_t separation) {
  auto* font = new CFontTL();
  font->CreateFromSprite(sprite, characters, proportional, separation);
  return font;
}

// The UTF-8 text of the characters of a sprite's frames: frame i gets code(first + i).
template <typename Code>
std::string FrameCharacters(int32_t sprite, int32_t first, Code code) {
  const CSprite* s = Sprite_Data(sprite);
  std::string text;
  // A missing sprite gives an empty text. The index is 64-bit so that first + i cannot overflow; a
  // sum beyond INT32_MAX counts as 0 and ends the text.
  for (int64_t i = 0; s && i < s->numFrames; ++i) {
    const int64_t position = int64_t(first) + i;
    const uint32_t c = position > INT32_MAX ? 0 : code(int32_t(position));
    if (c == 0) break;  // a text ends at its first zero
    UTF8_AppendCodePoint(text, c);
  }
  return text;
}

}  // namespace

void Font_Init() {
  g_fonts.Clear();
  // Until a load succeeds, Font_MapCharacter answers 0 and Font_AddSprite therefore gets an empty
  // text.
  g_hasMap = false;
  Font_StartFreeType();
}

bool Font_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  // The count is tested by division because 4 * n could wrap in 32 bits. With 532 bytes left after
  // it, 20 remain beside the map, so n may be at most 5.
  const uint32_t n = r.U32();
  // The slot offsets and the 512-byte character map must both fit in the chunk.
  if (!r.Ok() || r.Remaining() < 512 || n > (r.Remaining() - 512) / 4) return false;
  if (!g_fonts.LoadNamedRecords(r, n, [](CFontTL& f, ChunkReader& record, int32_t) { return f.LoadFromChunk(record); }))
    return false;
  std::memcpy(g_map, data + size - 512, 512);
  g_hasMap = true;
  return true;
}

void Font_InitTextures() {
  for (auto font : g_fonts) font.item->InitTexture();
}

void Font_End() {
  for (auto font : g_fonts) font.item->FreeTexture();
  g_fonts.Clear();
  g_hasMap = false;
}

int32_t Font_Number() { return g_fonts.Count(); }

bool Font_Exists(int32_t index) { return Font_Data(index) != nullptr; }

CFontTL* Font_Data(int32_t index) { return g_fonts.Get(index); }

const char* Font_Name(int32_t index) { return g_fonts.Name(index); }

int32_t Font_Find(const char* name) { return g_fonts.Find(name); }

// The 0 for a position outside the map doubles as the end mark in FrameCharacters: from first 250,
// a sprite of ten frames gets at most six characters.
uint16_t Font_MapCharacter(int32_t position) {
  if (!g_hasMap || position < 0 || position > 255) return 0;
  return g_map[position];
}

int32_t Font_Add(const char* fileName, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
  return Append(FileFont(fileName, size, bold, italic, first, last));
}

int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  const std::string text = FrameCharacters(sprite, first, [](int32_t p) { return uint32_t(Font_MapCharacter(p)); });
  return Font_AddSpriteExt(sprite, text.c_str(), proportional, separation);
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* characters, bool proportional, int32_t separation) {
  return Append(SpriteFont(sprite, characters, proportional, separation));
}

bool Font_Replace(int32_t index, const char* fileName, int32_t size, bool bold, bool italic, int32_t first,
                  int32_t last) {
  // Tested before the font is built, so a bad index reads no file and leaves no new font behind.
  if (!g_fonts.InRange(index)) return false;
  return g_fonts.Set(index, FileFont(fileName, size, bold, italic, first, last));
}

// Frame codes count up from first without the map, so no loaded chunk is needed: first 65 with
// three frames gives "ABC".
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  // Codes beyond the 16-bit range end the text, as the end of the map does for Font_AddSprite.
  const std::string text =
      FrameCharacters(sprite, first, [](int32_t p) { return p < 0 || p > 0xFFFF ? 0u : uint32_t(p); });
  return Font_ReplaceSpriteExt(index, sprite, text.c_str(), proportional, separation);
}

bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characters, bool proportional,
                           int32_t separation) {
  if (!g_fonts.InRange(index)) return false;
  return g_fonts.Set(index, SpriteFont(sprite, characters, proportional, separation));
}

bool Font_Delete(int32_t index) { return g_fonts.Delete(index); }
