// The runner's own images: one table of encoded images (the particle shapes, the debug overlay's font and
// two spare images), made at start-up by drawing them, and turned into textures on request.
#pragma once
#include <cstddef>
#include <cstdint>

struct TextureRecord;

constexpr int kBuiltinEntryCount = 17;
constexpr int kBuiltinFirstParticleShape = 1;  // entries 1..14, in the order of the particle shapes
constexpr int kBuiltinParticleShapeCount = 14;
constexpr int kBuiltinDebugFont = 15;  // "RAW " 256 x 128
constexpr int kDebugFontWidth = 256;
constexpr int kDebugFontHeight = 128;
constexpr int kDebugFontFirstCode = 32;
constexpr int kDebugFontLastCode = 136;

// The table: a little-endian entry count, then per entry its size and its offset from the table start.
// Made once; the same block is answered on every call.
const uint8_t* BuiltinResources_Build(size_t* length);

// Remembers a table (length bytes) and sums its entry sizes; entries outside the block are dropped.
void BuiltinResources_Set(const uint8_t* table, size_t length);
const uint8_t* BuiltinResources_GetData(int i);
uint32_t BuiltinResources_GetSize(int i);
int BuiltinResources_Count();
bool BuiltinResources_Contains(const void* address);

// A new texture record for entry i (scaling by the texture scale allowed); null for an index outside the
// table. The GL texture is made at the first bind.
TextureRecord* GetBuiltinTexture(int i);

// One glyph of the debug font: top-left corner in the font image, advance and height in pixels.
struct DebugFontGlyph {
  uint8_t x;
  uint8_t y;
  uint8_t advance;
  uint8_t height;
};
// The glyph of a character code 32..136; null outside.
const DebugFontGlyph* BuiltinResources_DebugFontGlyph(int code);
