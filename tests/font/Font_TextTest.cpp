// The text layer: splitting at line breaks and at a width with a fake advance table, measuring,
// alignment; then real glyphs on the offscreen context from a font rasterised with FreeType.
#include <gtest/gtest.h>

#include <string>

#include "../sprite/SpriteDrawSupport.h"
#include "../sprite/SpriteTestSupport.h"
#include "font/Font_Class.h"
#include "font/Font_Main.h"
#include "font/Font_Text.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"

using namespace spritetest;
using drawtest::Draws;
using drawtest::Pixel;
using drawtest::SinkScope;

namespace {

std::u16string LineText(const TextLineList& l, int i) {
  std::u16string s;
  for (const uint16_t* p = l.Line(i); *p; ++p) s += char16_t(*p);
  return s;
}

std::vector<std::u16string> Lines(const TextLineList& l) {
  std::vector<std::u16string> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(LineText(l, i));
  return out;
}

// A font whose printable characters all advance 1 and stand 12 high; '@' advances 5; the box 9.
iospack::Game FakeFontGame() {
  iospack::Game game = testsupport::MinimalGame();
  iospack::Font f;
  f.name = "fnt_fake";
  for (int c = 32; c < 127; ++c) {
    iospack::FontGlyph g;
    g.ch = uint16_t(c);
    g.width = 1;
    g.height = 12;
    g.shift = c == '@' ? 5 : 1;
    f.glyphs.push_back(g);
  }
  iospack::FontGlyph box;
  box.ch = kFallbackGlyph;
  box.height = 12;
  box.shift = 9;
  f.glyphs.push_back(box);
  game.fonts = {f};
  return game;
}

class TextLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(FakeFontGame())));
    font_ = Font_Data(0);
    GR_Text_Set_Font(0);
  }
  void TearDown() override {
    GR_Text_Reset();
    GR_Text_Shutdown();
  }
  std::vector<std::u16string> Split(const char* text, int32_t width) {
    TextLineList l;
    GR_Text_Split(text, width, &l, font_);
    return Lines(l);
  }
  testsupport::LoaderScope scope_;
  CFontTL* font_ = nullptr;
};

TEST_F(TextLayout, BreaksAndWrapping) {
  using V = std::vector<std::u16string>;
  struct Case {
    const char* what;
    const char* text;
    int32_t width;
    V lines;
  };
  const Case cases[] = {
      {"hash breaks", "a#b", -1, V{u"a", u"b"}},
      {"escaped hash", "a\\#b", -1, V{u"a#b"}},
      {"CR LF then LF", "A\r\n\nB", -1, V{u"A", u"", u"B"}},
      {"LF CR is one break", "A\n\rB", -1, V{u"A", u"B"}},
      {"no empty last line", "A\r\n", -1, V{u"A"}},
      {"wrapping ignores LF", "A\nB", 100, V{u"A\nB"}},
      {"wrapping breaks at CR", "AB#CD", 100, V{u"AB", u"CD"}},
      {"wrapping keeps the LF after a CR", "NEW\r\nAGE", 100, V{u"NEW", u"\nAGE"}},
      {"wrapping keeps every LF after a CR", "A\r\n\nB", 100, V{u"A", u"\n\nB"}},
      {"words at a space", "hello world", 8, V{u"hello", u"world"}},
      {"long words are cut", "abcdefgh", 3, V{u"abc", u"def", u"gh"}},
      {"spaces at a wrap point", "ab   cd", 3, V{u"ab", u"  cd"}},
      {"first character too wide", "@bc", 3, V{}},
      {"empty text", "", -1, V{}},
      {"zero width", "abc", 0, V{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Split(c.text, c.width), c.lines);
  }
  TextLineList none;
  GR_Text_Split(nullptr, -1, &none, font_);
  EXPECT_EQ(none.Count(), 0);
}

// A long word is cut into lines of the width, each reading its own part of the word, at a cost
// that grows with the text's length: a word of a million characters wraps at once.
TEST_F(TextLayout, LongWordsAreCutInOnePass) {
  std::string text;
  for (int i = 0; i < (1 << 20); ++i) text += char('a' + i % 26);
  const std::vector<std::u16string> lines = Split(text.c_str(), 7);
  ASSERT_EQ(lines.size(), text.size() / 7 + 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u16string expected;
    for (size_t k = i * 7; k < std::min<size_t>(text.size(), i * 7 + 7); ++k) expected += char16_t(text[k]);
    ASSERT_EQ(lines[i], expected) << i;
  }
}

TEST_F(TextLayout, MeasuringAndSettings) {
  EXPECT_EQ(GR_Text_Height("a#b#c", -1, -1), 36);
  EXPECT_EQ(GR_Text_Height("a#b#c", 20, -1), 52);
  EXPECT_EQ(GR_Text_Height("", 20, -1), 0);
  EXPECT_EQ(GR_Text_Width("abc#de", 0, -1), 3);
  EXPECT_EQ(GR_Text_Width("hello world", 0, 8), 5);
  EXPECT_EQ(GR_Text_Width("\xE4\xB8\x80", 0, -1), 9);  // a missing character measures as the box
  EXPECT_EQ(GR_Text_Width(nullptr, 0, -1), 0);
  // A CR LF pair is one break with and without wrapping; wrapped, its LF is a character of the next
  // line, which this font measures as the box.
  EXPECT_EQ(GR_Text_Height("NEW\r\nAGE", -1, -1), GR_Text_Height("NEW\r\nAGE", -1, 1000));
  EXPECT_EQ(GR_Text_Width("NEW\r\nAGE", 0, -1), GR_Text_Width("NEW", 0, -1));
  EXPECT_EQ(GR_Text_Width("NEW\r\nAGE", 0, 1000), GR_Text_Width("\xE4\xB8\x80"
                                                                "AGE",
                                                                0, -1));
  GR_Text_Set_HAlign(5);
  EXPECT_EQ(GR_Text_Get_HAlign(), 0);
  GR_Text_Set_VAlign(2);
  EXPECT_EQ(GR_Text_Get_VAlign(), 2);
  GR_Text_Set_Font(42);  // no such font: the built-in one
  EXPECT_EQ(GR_Text_Get_Font(), -1);
  EXPECT_STREQ(GR_Text_Current_Font()->GetName(), "debug");
  EXPECT_EQ(GR_Text_Current_Font()->edgeMargin, 0.5f);
  EXPECT_EQ(GR_Text_Current_Font()->GetHeight(), 15);
  EXPECT_EQ(GR_Text_Width("Wi", 0, -1), 20);
}

// Real glyphs: DejaVu Sans rasterised at 16 pixels into a page of the game data.
class TextDraw : public ResourceDrawTest {
 protected:
  void SetUp() override {
    ResourceDrawTest::SetUp();
    if (HasFatalFailure()) return;
    iospack::Game game = testsupport::MinimalGame();
    iospack::Font f;
    f.name = "fnt_sans";
    const iospack::Image image = iospack::RasteriseFont(iospack::kDefaultFontFile, 16, 32, 126, &f);
    f.entry = iospack::AddImagePage(game, image);
    game.fonts = {f};
    ASSERT_TRUE(Load(game));
    GR_Text_Set_Font(0);
    GR_Draw_Set_Colour(0xFFFFFF);
    GR_Draw_Set_Alpha(1);
  }
  void TearDown() override {
    GR_Text_Reset();
    GR_Text_Shutdown();
    ResourceDrawTest::TearDown();
  }
  // The columns and rows holding lit pixels (any channel above 64): left, top, right, bottom.
  std::array<int, 4> LitBox(int mask = 7) {
    const std::vector<uint8_t> w = drawtest::Window();
    std::array<int, 4> box{drawtest::kSize, drawtest::kSize, -1, -1};
    for (int y = 0; y < drawtest::kSize; ++y)
      for (int x = 0; x < drawtest::kSize; ++x) {
        const uint8_t* p = &w[(size_t(y) * drawtest::kSize + size_t(x)) * 4];
        bool lit = false;
        for (int c = 0; c < 3; ++c) lit = lit || (((mask >> c) & 1) && p[c] > 64);
        if (!lit) continue;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
    return box;
  }
};

TEST_F(TextDraw, GlyphsLandInsideTheirMeasuredBox) {
  const int32_t width = GR_Text_Width("Hi", 0, -1);
  const int32_t height = GR_Text_Height("Hi", -1, -1);
  ASSERT_GT(width, 8);
  GR_Text_Draw(10, 10, "Hi", -1, -1);
  const auto box = LitBox();
  EXPECT_GE(box[0], 10);
  EXPECT_LE(box[2], 10 + width);
  EXPECT_GE(box[1], 10);
  EXPECT_LE(box[3], 10 + height);
  EXPECT_GT(box[2] - box[0], width / 2);
}

TEST_F(TextDraw, AlignmentAndWrappingMoveTheLines) {
  const int32_t width = GR_Text_Width("H", 0, -1);
  const int32_t height = GR_Text_Height("H", -1, -1);
  GR_Text_Set_HAlign(2);
  GR_Text_Set_VAlign(2);
  GR_Text_Draw(60, 60, "H", -1, -1);  // right and bottom aligned: ends at (60, 60)
  auto box = LitBox();
  EXPECT_LE(box[2], 60);
  EXPECT_GE(box[0], 60 - width);
  EXPECT_LE(box[3], 60);
  EXPECT_GE(box[1], 60 - height);

  GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
  GR_Text_Set_HAlign(0);
  GR_Text_Set_VAlign(0);
  GR_Text_Draw(2, 2, "H H", -1, width + 1);  // wrapped: two lines of H
  box = LitBox();
  EXPECT_GT(box[3], 2 + height);
  EXPECT_LT(box[2], 2 + 2 * width);
}

TEST_F(TextDraw, ColoursAndRotation) {
  // A line graded from red on the left to blue on the right.
  GR_Text_Draw_Colour(4, 4, "HHHH", -1, -1, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 1);
  const auto red = LitBox(1), blue = LitBox(4);
  EXPECT_LT(red[0], blue[0]);
  EXPECT_LT(red[2], blue[2]);
  // Turned 90°: the line runs upwards from its start.
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
  GR_Text_Draw_Transformed(10, 60, "HHH", -1, -1, 1, 1, 90);
  const auto up = LitBox();
  EXPECT_LT(up[1], 40);
  EXPECT_LE(up[3], 61);
  EXPECT_LT(up[2] - up[0], 20);
}

TEST_F(TextDraw, BatchQuadsOfTheBuiltInFontAreWidened) {
  GR_Text_Set_Font(-1);
  SinkScope sink;
  GR_Text_Draw(10, 20, "!", -1, -1);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  ASSERT_EQ(Draws()[0].count, 6);
  const Vertex24& tl = Draws()[0].Vertex<Vertex24>(0);
  EXPECT_FLOAT_EQ(tl.x, 9.5f);  // half a pixel on every side
  EXPECT_FLOAT_EQ(tl.y, 19.5f);
  EXPECT_EQ(tl.colour, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(tl.u, (7 - 0.5f) / 256);  // '!' lies at (7, 2) of the 256 × 128 image
  EXPECT_FLOAT_EQ(tl.v, (2 - 0.5f) / 128);
  CornerIdEnabled = true;
  GR_Text_Draw(10, 20, "!", -1, -1);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Draws()[1].Vertex<Vertex24>(0).colour & 0x010001u, 0x000000u);  // top-left
  EXPECT_EQ(Draws()[1].Vertex<Vertex24>(1).colour & 0x010001u, 0x000001u);  // top-right
  EXPECT_EQ(Draws()[1].Vertex<Vertex24>(2).colour & 0x010001u, 0x010000u);  // bottom-right
  EXPECT_EQ(Draws()[1].Vertex<Vertex24>(4).colour & 0x010001u, 0x010001u);  // bottom-left
}

}  // namespace

// Text of a font of the game data drawn smaller than its size samples the font's page as the stages
// sample every texture: its one image, linearly or nearest as the interpolation is set (no
// reductions of the image are made or sampled).
TEST_F(TextDraw, TextDrawnSmallerSamplesItsPageAsTheStagesSample) {
  const CFontTL* font = Font_Data(0);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->pageEntry, nullptr);
  const TextureRecord* page = GR_Texture_Get_Record(font->pageEntry->texturePage);
  ASSERT_NE(page, nullptr);
  for (const bool linear : {true, false}) {
    SCOPED_TRACE(linear ? "linear" : "nearest");
    GR_Texture_Set_Interpolation(linear);
    GR_Text_Draw_Transformed(20.25f, 10, "l", -1, -1, 0.25f, 0.25f, 0);
    GR_Batch_Flush();
    ASSERT_NE(page->glTexture, -1);
    GLint bound = 0, minifying = 0, magnifying = 0, levels = 0;
    // The page's own settings, read through a binding of it that is put back at once.
    g_GL.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    g_GL.BindTexture(GL_TEXTURE_2D, GLuint(page->glTexture));
    g_GL.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minifying);
    g_GL.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnifying);
    g_GL.GetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levels);
    g_GL.BindTexture(GL_TEXTURE_2D, GLuint(bound));
    EXPECT_EQ(minifying, linear ? GL_LINEAR : GL_NEAREST);
    EXPECT_EQ(magnifying, linear ? GL_LINEAR : GL_NEAREST);
    EXPECT_EQ(levels, 0) << "no reduction of the image";
  }
  GR_Texture_Set_Interpolation(false);
}
