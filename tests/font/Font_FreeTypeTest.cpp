// File fonts rendered with FreeType from a font of the save area: the cache page size, measuring and
// drawing on the offscreen context, failures that still make a font, and cells reused under pressure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../graphics/DrawTestSupport.h"
#include "../sprite/SpriteDrawSupport.h"
#include "buffer/Buffer_SaveArea.h"
#include "font/Font_Class.h"
#include "font/Font_FreeType.h"
#include "font/Font_Main.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "support/BuiltinHarness.h"
#include "support/Support_TempFolder.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<uint16_t> Units(const std::string& text) {
  std::vector<uint16_t> units(text.begin(), text.end());
  units.push_back(0);
  return units;
}

class FileFonts : public DrawTest {
 protected:
  TempFolder save_{"font_save_"};

  void SetUp() override {
    DrawTest::SetUp();
    LoadSave_SetRoots(save_.Path().c_str(), save_.Path().c_str(), save_.Path().c_str());
    Harness_RegisterBuiltins();
    Font_Init();
    int32_t length = 0;
    uint8_t* data = LoadSave_ReadPath(kDejaVu, &length);
    ASSERT_NE(data, nullptr) << "the DejaVu fonts are installed by scripts/setup";
    ASSERT_TRUE(LoadSave_WriteFile("sans.ttf", data, length));
    MEM_FREE(data);
  }
  void TearDown() override {
    Font_End();
    LoadSave_SetRoots(nullptr, nullptr, nullptr);
    DrawTest::TearDown();
  }
  double Add(int size) { return call("font_add", {"sans.ttf", size, 0, 0, -5, 300}).Real(); }
};

TEST(GlyphCachePage, TheFirstSideHoldingTwentyCells) {
  struct Case {
    int width, height, side;
  };
  for (const Case& c : {Case{40, 30, 512}, Case{150, 130, 1024}, Case{114, 114, 512}, Case{115, 115, 1024},
                        Case{4000, 4000, 0}, Case{0, 10, 0}}) {
    EXPECT_EQ(GlyphCache_PageSide(c.width, c.height), c.side) << c.width << " x " << c.height;
  }
}

TEST_F(FileFonts, TextIsMeasuredAndDrawnFromTheFace) {
  const double index = Add(24);
  CFontTL* font = Font_Data(int32_t(index));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(call("font_get_first", {index}).Real(), 0);
  EXPECT_EQ(call("font_get_last", {index}).Real(), 255);
  EXPECT_EQ(call("font_get_size", {index}).Real(), 24);
  EXPECT_EQ(call("font_get_fontname", {index}).Text(), "sans.ttf");
  EXPECT_GT(font->GetHeight(), 24);
  EXPECT_GT(Font_CacheCellCount(font), 19);

  // Widths add up glyph by glyph; "W" is wider than "i"; a character above 255 the face maps is there.
  const int32_t wide = font->TextWidth(Units("W").data()), narrow = font->TextWidth(Units("i").data());
  EXPECT_GT(wide, narrow);
  EXPECT_GT(narrow, 0);
  EXPECT_EQ(font->TextWidth(Units("Wi").data()), wide + narrow);
  const uint16_t omega[] = {0x03A9, 0};
  ASSERT_NE(font->GetGlyph(0x03A9), nullptr);
  EXPECT_EQ(font->GetGlyph(0x03A9)->ch, 0x03A9);
  EXPECT_GT(font->TextWidth(omega), 0);

  // A solid block glyph fills its middle with the drawing colour.
  const uint16_t block[] = {0x2588, 0};
  font->DrawLine(10, 10, block, 0x0000FF, 1);
  const std::vector<uint8_t> window = drawtest::Window();
  const int lit = drawtest::CountColoured(window, 1);
  EXPECT_GT(lit, 100);
  EXPECT_EQ(drawtest::CountColoured(window, 7), 0);
}

TEST_F(FileFonts, MissingAndDamagedFilesStillMakeAFontWithoutGlyphs) {
  const std::vector<uint8_t> junk(300, 0x5A);
  ASSERT_TRUE(LoadSave_WriteFile("junk.ttf", junk.data(), int64_t(junk.size())));
  struct Case {
    const char* file;
    const char* line;
  };
  spritetest::DebugConsoleCapture lines;
  for (const Case& c : {Case{"missing.ttf", "FreeType :: unable to find font file missing.ttf\n"},
                        Case{"junk.ttf", ":: Unable to open font file junk.ttf\n"},
                        Case{"../sans.ttf", "FreeType :: unable to find font file ../sans.ttf\n"}}) {
    const int32_t before = Font_Number();
    const double index = call("font_add", {c.file, 12, 0, 0, 32, 128}).Real();
    EXPECT_EQ(index, before) << c.file;
    EXPECT_NE(lines.Text().find(c.line), std::string::npos) << c.file << ": " << lines.Text();
    CFontTL* font = Font_Data(int32_t(index));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->TextWidth(Units("abc").data()), 0);
    EXPECT_EQ(font->GetTextureId(), -1);
  }
  EXPECT_TRUE(
      call("font_replace", {99, "sans.ttf", 12, 0, 0, 32, 128}).Reported("Trying to replace non-existing font."));
  EXPECT_EQ(call("font_get_size", {99}).Real(), 0);
  EXPECT_EQ(call("font_get_first", {99}).Real(), -1);
}

TEST_F(FileFonts, ResidentGlyphsCostNoRenderAndCellsAreReusedOldestFirst) {
  const double index = Add(160);  // large cells: a cache of few of them
  CFontTL* font = Font_Data(int32_t(index));
  ASSERT_NE(font, nullptr);
  const int32_t cells = Font_CacheCellCount(font);
  ASSERT_GT(cells, 19);
  ASSERT_LT(cells, 200);

  const std::vector<uint16_t> text = Units("ab");
  font->DrawLine(0, 0, text.data(), 0xFFFFFF, 1);
  const int32_t renders = Font_CacheRenders(font);
  font->DrawLine(0, 0, text.data(), 0xFFFFFF, 1);
  EXPECT_EQ(Font_CacheRenders(font), renders);  // resident: nothing rendered again

  // More distinct characters than cells in one frame: 'a' loses its cell to the first that overflows.
  const FontGlyph* a = font->GetGlyph('a');
  const int16_t ax = a->x, ay = a->y;
  // Characters the face maps, not yet looked up (a look-up would make them resident).
  std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZcdefghijklmnopqrstuvwxyz0123456789!?#$%&()*+,-./:;<=>@[]^_{|}~";
  ASSERT_GE(letters.size(), size_t(cells - 1));
  std::vector<uint16_t> many = Units(letters.substr(0, size_t(cells - 1)));
  const uint32_t flushes = GR_Batch_Flushes();
  font->DrawLine(0, 0, many.data(), 0xFFFFFF, 1);
  EXPECT_EQ(a->x, -1);
  EXPECT_EQ(a->y, -1);
  const FontGlyph* last = font->GetGlyph(many[many.size() - 2]);
  EXPECT_EQ(last->x, ax);
  EXPECT_EQ(last->y, ay);
  EXPECT_GT(GR_Batch_Flushes(), flushes);  // the reused cell had been drawn in this frame
  EXPECT_NE(font->GetGlyph('a')->x, -1);   // asked again: resident once more
}

}  // namespace
