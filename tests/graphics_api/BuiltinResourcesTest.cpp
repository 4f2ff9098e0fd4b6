// The built-in resource table: layout, the images it holds and the debug font's glyph table.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_BuiltinResources.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "support/GLTestContext.h"

namespace {

// Checks the table of built-in images, first as the builder makes it and then as hand-written
// bytes. The fixture builds a table and installs it globally before each of its tests, which then
// read entries by index. A raw entry is a 16-byte header of four little-endian words (tag, width,
// height, zero) followed by four bytes a pixel, so pixel reads start at offset 16. The last test
// uses no fixture and installs small tables of its own.
uint32_t Word(const uint8_t* p) { return uint32_t{p[0]} | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

class BuiltinResources : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    size_t length = 0;
    table_ = BuiltinResources_Build(&length);
    length_ = length;
    BuiltinResources_Set(table_, length_);
  }
  const uint8_t* table_ = nullptr;
  size_t length_ = 0;
};

TEST_F(BuiltinResources, TheTableHoldsSeventeenImagesOfTheDocumentedKinds) {
  ASSERT_EQ(BuiltinResources_Count(), kBuiltinEntryCount);
  for (int i = 0; i < kBuiltinEntryCount; ++i) {
    const uint8_t* data = BuiltinResources_GetData(i);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(BuiltinResources_Contains(data)) << i;
    // Entry 16 is the one PNG. It has no raw header, so its dimensions are checked by decoding it
    // further down.
    const bool png = i == 16;
    EXPECT_EQ(std::memcmp(data, png ? "\x89PNG" : "RAW ", 4), 0) << i;
    if (!png) {
      const uint32_t width = Word(data + 4), height = Word(data + 8);
      EXPECT_EQ(width, i == kBuiltinDebugFont ? 256u : 64u) << i;
      EXPECT_EQ(height, i == kBuiltinDebugFont ? 128u : 64u) << i;
      EXPECT_EQ(Word(data + 12), 0u);
      // A 64 x 64 image takes 16 + 64 * 64 * 4 = 16400 bytes, the 256 x 128 font 131088.
      EXPECT_EQ(BuiltinResources_GetSize(i), 16 + width * height * 4);
    }
  }
  EXPECT_EQ(BuiltinResources_GetData(kBuiltinEntryCount), nullptr);
  EXPECT_EQ(BuiltinResources_GetSize(-1), 0u);
  EXPECT_EQ(GetBuiltinTexture(kBuiltinEntryCount), nullptr);
  EXPECT_FALSE(BuiltinResources_Contains(table_ + length_ + 1));
  int w = 0, h = 0;
  const uint8_t* pixels =
      DecodePNGImage(BuiltinResources_GetData(16), static_cast<int32_t>(BuiltinResources_GetSize(16)), &w, &h, false);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  FreePNGImage();
}

TEST_F(BuiltinResources, ParticleShapesAreWhiteWithTheirShapeInAlpha) {
  for (int shape = 0; shape < kBuiltinParticleShapeCount; ++shape) {
    const uint8_t* pixels = BuiltinResources_GetData(kBuiltinFirstParticleShape + shape) + 16;
    int opaque = 0, clear = 0;
    for (int i = 0; i < 64 * 64; ++i) {
      EXPECT_EQ(pixels[4 * i], 255);
      opaque += pixels[4 * i + 3] > 200;
      clear += pixels[4 * i + 3] == 0;
    }
    // Holds with one pixel above alpha 200 or with at least 64 fully clear ones, since the
    // division drops smaller counts.
    EXPECT_GT(opaque + clear / 64, 0) << "shape " << shape;
    if (shape != 0) {
      EXPECT_GT(clear, 0) << "shape " << shape << " leaves the corners empty";
    }
  }
  // The disk is opaque in the middle and clear in a corner.
  const uint8_t* disk = BuiltinResources_GetData(2) + 16;
  EXPECT_EQ(disk[(32 * 64 + 32) * 4 + 3], 255);
  EXPECT_EQ(disk[3], 0);
}

TEST_F(BuiltinResources, FontTextureIsMadeAtItsFirstBind) {
  TextureRecord* font = GetBuiltinTexture(kBuiltinDebugFont);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Width(), 256);
  EXPECT_EQ(font->Height(), 128);
  EXPECT_EQ(font->format, kTextureFormatRGBA);
  // Minus one marks a record that has no GL texture yet: looking it up must not create one.
  EXPECT_EQ(font->glTexture, -1);
  EXPECT_FALSE(font->flags & kTextureFlagKeepFullSize);
  Texture_Bind(0, font);
  EXPECT_NE(font->glTexture, -1);
}

TEST_F(BuiltinResources, DebugFontGlyphsMatchTheTellingRowsAndLieInTheImage) {
  struct Row {
    int code, x, y, advance, height;
  };
  const Row rows[] = {{'!', 7, 2, 7, 13},    {'0', 0, 17, 11, 13}, {'A', 14, 32, 11, 13}, {'M', 144, 32, 12, 13},
                      {'W', 81, 48, 15, 15}, {'a', 11, 65, 9, 14}, {'i', 98, 65, 5, 14},  {'m', 129, 65, 15, 14}};
  for (const Row& row : rows) {
    const DebugFontGlyph* glyph = BuiltinResources_DebugFontGlyph(row.code);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->x, row.x) << char(row.code);
    EXPECT_EQ(glyph->y, row.y) << char(row.code);
    EXPECT_EQ(glyph->advance, row.advance) << char(row.code);
    EXPECT_EQ(glyph->height, row.height) << char(row.code);
  }
  EXPECT_EQ(BuiltinResources_DebugFontGlyph(' ')->advance, 7);
  EXPECT_EQ(BuiltinResources_DebugFontGlyph('@')->height, 13);
  EXPECT_EQ(BuiltinResources_DebugFontGlyph(31), nullptr);
  EXPECT_EQ(BuiltinResources_DebugFontGlyph(137), nullptr);
  const uint8_t* image = BuiltinResources_GetData(kBuiltinDebugFont) + 16;
  for (int code = kDebugFontFirstCode; code <= kDebugFontLastCode; ++code) {
    const DebugFontGlyph* glyph = BuiltinResources_DebugFontGlyph(code);
    EXPECT_LE(glyph->x + glyph->advance, kDebugFontWidth) << code;
    EXPECT_LE(glyph->y + glyph->height, kDebugFontHeight) << code;
    // Counts the pixels in the glyph's cell that are not fully transparent. For 'A' these are
    // columns 14 to 24 of rows 32 to 44, the first alpha byte being (32 * 256 + 14) * 4 + 3 =
    // 32827.
    int ink = 0;
    for (int y = glyph->y; y < glyph->y + glyph->height; ++y)
      for (int x = glyph->x; x < glyph->x + glyph->advance; ++x) ink += image[(y * kDebugFontWidth + x) * 4 + 3] != 0;
    // Comparing the two conditions tests both ways: the space must be blank and every other code
    // must show ink.
    EXPECT_EQ(ink > 0, code != ' ') << code;
  }
}

TEST(BuiltinResourceTable, AnEntryOutsideTheBlockRefusesTheTable) {
  // A count of 1, then the entry's size 8 and offset 12, then four data bytes: 16 bytes in all.
  std::vector<uint8_t> table = {1, 0, 0, 0, 8, 0, 0, 0, 12, 0, 0, 0, 'R', 'A', 'W', ' '};
  BuiltinResources_Set(table.data(), table.size());  // 8 bytes at 12 would end at 20
  EXPECT_EQ(BuiltinResources_Count(), 0);
  EXPECT_EQ(BuiltinResources_GetData(0), nullptr);
  // Size 4 ends the entry at 16, exactly the block's length, which is accepted.
  table[4] = 4;
  BuiltinResources_Set(table.data(), table.size());
  EXPECT_EQ(BuiltinResources_Count(), 1);
  // The entry points into the caller's block, not into a copy, so the block must outlive the
  // table's use.
  EXPECT_EQ(BuiltinResources_GetData(0), table.data() + 12);
  // Claims 268435455 entries in a block that ends right after the count.
  const uint8_t lying[] = {0xFF, 0xFF, 0xFF, 0x0F};
  BuiltinResources_Set(lying, sizeof lying);
  EXPECT_EQ(BuiltinResources_Count(), 0);
  // Replaces the table before the local arrays go out of scope.
  BuiltinResources_Set(nullptr, 0);
}

}  // namespace
