// File fonts rendered with FreeType from a font of the save area: the cache page size, measuring and
// drawing on the offscreen context, failures that still make a font, and cells reused under pressure.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../graphics/DrawTestSupport.h"
#include "../sprite/SpriteDrawSupport.h"
#include "buffer/Buffer_SaveArea.h"
#include "font/Font_Class.h"
#include "font/Font_FreeType.h"
#include "font/Font_Main.h"
#include "graphics/Graphics_Surface.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "support/BuiltinHarness.h"
#include "support/Support_TempFolder.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Monospaced and slanted: "W" and "A" reach past their advance on both sides.
const char* const kMonoOblique = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf";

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
    Install(kDejaVu, "sans.ttf");
  }
  // Copies a font file of the system into the save area.
  static void Install(const char* path, const char* name) {
    int32_t length = 0;
    uint8_t* data = LoadSave_ReadPath(path, &length);
    ASSERT_NE(data, nullptr) << path << " is installed by scripts/setup";
    ASSERT_TRUE(LoadSave_WriteFile(name, data, length));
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

// The coverage (0 to 255) FreeType itself renders for the text with its top-left corner at (x, y):
// each glyph's bitmap at the pen plus its left bearing and below the baseline by its top, the pen
// moving by the advance, overlapping glyphs laid over each other as the blending does.
std::vector<float> RenderedByFreeType(const char* path, int size, const std::vector<uint16_t>& text, int x, int y,
                                      int width, int height) {
  std::vector<float> out(size_t(width) * size_t(height), 0.0f);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return out;
  if (FT_New_Face(library, path, 0, &face) == 0 && FT_Set_Char_Size(face, size * 64, size * 64, 0, 0) == 0) {
    const int baseline = y + int(face->size->metrics.ascender / 64);
    int pen = x;
    for (uint16_t ch : text) {
      if (ch == 0 || FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = face->glyph;
      for (unsigned r = 0; r < g->bitmap.rows; ++r)
        for (unsigned c = 0; c < g->bitmap.width; ++c) {
          const int px = pen + g->bitmap_left + int(c), py = baseline - g->bitmap_top + int(r);
          if (px < 0 || py < 0 || px >= width || py >= height) continue;
          const float a = g->bitmap.buffer[r * unsigned(g->bitmap.pitch) + c] / 255.0f;
          float& d = out[size_t(py) * size_t(width) + size_t(px)];
          d = a * 255.0f + d * (1 - a);
        }
      pen += int(g->advance.x / 64);
    }
  }
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return out;
}

// Glyphs that overhang their advance (left of the pen, past the next pen) or reach above the
// ascender or below the line are drawn whole: the text drawn white on black matches FreeType's own
// rendering pixel for pixel, at small and large sizes, by each way of drawing a line (a full turn
// takes the rotated road).
TEST_F(FileFonts, OverhangingGlyphsAreDrawnAsFreeTypeRendersThem) {
  Install(kMonoOblique, "oblique.ttf");
  // "W", "A" and "j" overhang; "!" is tall; U+01D7 and U+0318 reach above the ascender and below the
  // line's bottom.
  const std::vector<uint16_t> text = {'W', 'A', '!', 'j', 'f', 'W', 0x01D7, 0x0318, 'g', 0};
  constexpr int kWidth = 320, kHeight = 96, kX = 12, kY = 16;
  constexpr uint32_t kWhite = 0xFFFFFF;
  struct Way {
    const char* name;
    void (*draw)(CFontTL* font, const uint16_t* text);
  };
  const Way ways[] = {
      {"plain", [](CFontTL* f, const uint16_t* t) { f->DrawLine(kX, kY, t, kWhite, 1); }},
      {"turned", [](CFontTL* f, const uint16_t* t) { f->DrawLineTransformed(kX, kY, t, 1, 1, 360, kWhite, 1); }},
      {"coloured",
       [](CFontTL* f, const uint16_t* t) { f->DrawLineColour(kX, kY, t, kWhite, kWhite, kWhite, kWhite, 1); }},
      {"turned coloured",
       [](CFontTL* f, const uint16_t* t) {
         f->DrawLineTransformedColour(kX, kY, t, 1, 1, 360, kWhite, kWhite, kWhite, kWhite, 1);
       }},
  };
  const int32_t surface = Surface_Create(kWidth, kHeight, -1);
  ASSERT_GE(surface, 0);
  for (int size : {12, 24, 48}) {
    const double index = call("font_add", {"oblique.ttf", size, 0, 0, 32, 128}).Real();
    CFontTL* font = Font_Data(int32_t(index));
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->GetTextureId(), -1);
    const std::vector<float> expected = RenderedByFreeType(kMonoOblique, size, text, kX, kY, kWidth, kHeight);
    for (const Way& way : ways) {
      SCOPED_TRACE(std::to_string(size) + " px, " + way.name);
      ASSERT_TRUE(GR_Surface_Set_Target(0, surface));
      GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
      way.draw(font, text.data());
      GR_Batch_Flush();
      ASSERT_TRUE(GR_Surface_Reset_Target());
      int32_t x = 0, y = 0, w = kWidth, h = kHeight;
      uint8_t* pixels = GR_Surface_Read_Pixels(surface, &x, &y, &w, &h);
      ASSERT_NE(pixels, nullptr);
      int differing = 0, lit = 0;
      for (size_t i = 0; i < expected.size(); ++i) {
        differing += std::fabs(pixels[4 * i] - expected[i]) > 2.0f ? 1 : 0;
        lit += expected[i] > 0 ? 1 : 0;
      }
      MemoryManager::Free(pixels);
      EXPECT_GT(lit, 20 * size);
      EXPECT_EQ(differing, 0);
    }
  }
  GR_Surface_Free(surface, 0);
}

}  // namespace
