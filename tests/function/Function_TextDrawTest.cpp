// Text drawing builtins on the offscreen context with the built-in font: any value as the text of a
// draw, strings only for measuring, "#" line breaks, the defaults of separation and width, the
// alignment fallback and the colour variants.
#include <gtest/gtest.h>

#include <string>

#include "../graphics/DrawTestSupport.h"
#include "function/Function_Graphics.h"
#include "font/Font_Text.h"
#include "support/BuiltinHarness.h"

using drawtest::CountColoured;
using drawtest::Window;

namespace {

// 65,537 lines.
const std::string kManyLines = [] {
  std::string text;
  for (int k = 0; k < 65536; ++k) text += "a#";
  return text + "a";
}();

class DrawText : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    GR_Text_Shutdown();  // the built-in font is made again on this test's renderer
    GR_Draw_Set_Colour(0xFFFFFF);
  }
  void TearDown() override {
    GR_Text_Shutdown();
    DrawTest::TearDown();
  }
  // The window after drawing with one call on a cleared target.
  std::vector<uint8_t> Drawn(const char* name, std::initializer_list<BuiltinArg> args) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    BuiltinCall r = call(name, args);
    EXPECT_TRUE(r.Quiet()) << name << ": " << r.Describe();
    return Window();
  }
  double Measure(const char* name, std::initializer_list<BuiltinArg> args) { return call(name, args).Real(); }
  // The window after drawing through a plain-text entry point on a cleared target.
  template <typename Draw>
  std::vector<uint8_t> DrawnPlain(Draw draw) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    draw();
    return Window();
  }
};

TEST_F(DrawText, AnyValueIsDrawnAsItsText) {
  const struct {
    BuiltinArg value;
    const char* text;
  } cases[] = {{12, "12"}, {1.25, "1.25"}, {1.0 / 3.0, "0.33"}, {0.5, "0.50"}, {UndefinedValue(), "undefined"}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> asValue = Drawn("draw_text", {2, 2, c.value});
    const std::vector<uint8_t> asText = Drawn("draw_text", {2, 2, c.text});
    EXPECT_GT(CountColoured(asText, 7), 0) << c.text;
    EXPECT_EQ(asValue, asText) << c.text;
  }
}

TEST_F(DrawText, MeasuringTakesStringsOnly) {
  EXPECT_EQ(Measure("string_width", {""}), 0);
  EXPECT_EQ(Measure("string_height", {""}), 0);
  BuiltinCall number = call("string_width", {12});
  EXPECT_EQ(number.Real(), 0);
  ASSERT_EQ(number.errors.size(), 1u);
  EXPECT_EQ(number.errors[0], "string_width argument 1 incorrect type (0) expecting a String (KXRS)");

  const double line = Measure("string_height", {"Ag"});
  const double wide = Measure("string_width", {"aaa bbb"});
  ASSERT_GT(line, 0);
  ASSERT_GT(wide, 0);
  const struct {
    const char* name;
    std::initializer_list<BuiltinArg> args;
    double expected;
  } cases[] = {
      {"string_height", {"a#b"}, 2 * line},
      {"string_height", {"a\\#b"}, line},  // an escaped "#" is no line break
      {"string_width", {"aaa bbb#a"}, wide},
      {"string_width_ext", {"aaa bbb", -1, -5}, wide},  // any negative width: no wrapping
      {"string_height_ext", {"aaa bbb", -1, -5}, line},
      {"string_height_ext", {"a#b", -7, -1}, 2 * line},  // any negative separation: the line height
      {"string_height_ext", {"a#b", 30, -1}, line + 30},
      // More height than a measure holds: the largest one.
      {"string_height_ext", {kManyLines.c_str(), 65535, -1}, 2147483647.0},
  };
  for (const auto& c : cases) {
    BuiltinCall r = call(c.name, c.args);
    EXPECT_EQ(r.Real(), c.expected) << c.name << ": " << r.Describe();
    EXPECT_TRUE(r.Quiet()) << c.name;
  }
  // Wrapped at the space.
  const double firstWord = Measure("string_width", {"aaa"});
  EXPECT_EQ(Measure("string_width_ext", {"aaa aaa", -1, int(firstWord) + 2}), firstWord);
  EXPECT_EQ(Measure("string_height_ext", {"aaa aaa", 20, int(firstWord) + 2}), line + 20);
}

TEST_F(DrawText, FontAndAlignmentSetters) {
  const int halign[][2] = {{1, 1}, {2, 2}, {7, 0}, {-1, 0}};
  for (const auto& h : halign) {
    callReals("draw_set_halign", {double(h[0])});
    EXPECT_EQ(GR_Text_Get_HAlign(), h[1]) << h[0];
    callReals("draw_set_valign", {double(h[0])});
    EXPECT_EQ(GR_Text_Get_VAlign(), h[1]) << h[0];
  }
  F_DrawSetHalign(2);
  F_DrawSetValign(1);
  EXPECT_EQ(GR_Text_Get_HAlign(), 2);
  EXPECT_EQ(GR_Text_Get_VAlign(), 1);
  // A font index that names no font selects the built-in font.
  callReals("draw_set_font", {55});
  EXPECT_EQ(GR_Text_Current_Font(), GR_Text_Default_Font());
  F_DrawSetFont(-3);
  EXPECT_EQ(GR_Text_Current_Font(), GR_Text_Default_Font());
}

TEST_F(DrawText, HashBreaksLinesAndTheVariantsTakeTheirArguments) {
  const std::vector<uint8_t> oneLine = Drawn("draw_text", {2, 2, "AB"});
  const std::vector<uint8_t> twoLines = Drawn("draw_text", {2, 2, "A#B"});
  EXPECT_NE(oneLine, twoLines);
  // The ext form with default separation and width draws as the plain one.
  EXPECT_EQ(Drawn("draw_text_ext", {2, 2, "A#B", -1, -1}), twoLines);
  EXPECT_EQ(Drawn("draw_text_transformed", {2, 2, "A#B", 1, 1, 0}), twoLines);
  EXPECT_EQ(Drawn("draw_text_ext_transformed", {2, 2, "A#B", -4, -9, 1, 1, 0}), twoLines);
  // Twice the scale covers more pixels.
  EXPECT_GT(CountColoured(Drawn("draw_text_transformed", {2, 2, "AB", 2, 2, 0}), 7), CountColoured(oneLine, 7));

  const int red = 0x0000FF;
  const struct {
    const char* name;
    std::initializer_list<BuiltinArg> args;
  } coloured[] = {
      {"draw_text_colour", {2, 2, "AB", red, red, red, red, 1}},
      {"draw_text_color", {2, 2, "AB", red, red, red, red, 1}},
      {"draw_text_ext_colour", {2, 2, "AB", -1, -1, red, red, red, red, 1}},
      {"draw_text_transformed_colour", {2, 2, "AB", 1, 1, 0, red, red, red, red, 1}},
      {"draw_text_ext_transformed_color", {2, 2, "AB", -1, -1, 1, 1, 0, red, red, red, red, 1}},
  };
  const int whitePixels = CountColoured(oneLine, 7);
  for (const auto& c : coloured) {
    const std::vector<uint8_t> w = Drawn(c.name, c.args);
    EXPECT_EQ(CountColoured(w, 1), whitePixels) << c.name;  // the same glyphs, in red
    EXPECT_EQ(CountColoured(w, 7), 0) << c.name;
  }
  // Alpha 0 draws nothing.
  EXPECT_EQ(CountColoured(Drawn("draw_text_colour", {2, 2, "AB", red, red, red, red, 0}), 1), 0);
}

// A block of lines whose height (separation times lines) is beyond 32 bits is aligned in 64 bits:
// 4096 lines 2^20 apart stand 2^32 high, so aligned at the bottom they all lie above the window, and
// aligned in the middle the middle line (the second text) stands where the text was asked for.
TEST_F(DrawText, ABlockTallerThan32BitsIsAlignedByItsWholeHeight) {
  std::string text = "A";
  for (int k = 1; k < 4096; ++k) text += k == 2048 ? "#B" : "#A";
  const std::vector<uint8_t> middleLine = Drawn("draw_text", {2, 0, "B"});
  ASSERT_GT(CountColoured(middleLine, 7), 0);
  callReals("draw_set_valign", {2});
  EXPECT_EQ(CountColoured(Drawn("draw_text_ext", {2, 0, text.c_str(), 1 << 20, -1}), 7), 0);
  callReals("draw_set_valign", {1});
  EXPECT_EQ(Drawn("draw_text_ext", {2, 0, text.c_str(), 1 << 20, -1}), middleLine);
  callReals("draw_set_valign", {0});
}

// The plain-text entry points draw what their builtins draw, from a copy: the "#" of the caller's
// text stays as it was.
TEST_F(DrawText, ThePlainTextFormsDrawAsTheirBuiltinsAndLeaveTheTextAlone) {
  char text[] = "A#B";
  const int red = 0x0000FF, green = 0x00FF00;
  const std::vector<uint8_t> plain = DrawnPlain([&] { F_DrawText(2, 2, text); });
  EXPECT_EQ(plain, Drawn("draw_text", {2, 2, "A#B"}));
  EXPECT_GT(CountColoured(plain, 7), 0);
  EXPECT_EQ(DrawnPlain([&] { F_DrawTextTransformed(2, 2, text, 2, 1, 0); }),
            Drawn("draw_text_transformed", {2, 2, "A#B", 2, 1, 0}));
  EXPECT_EQ(DrawnPlain([&] { F_DrawTextColour(2, 2, text, red, green, red, green, 1); }),
            Drawn("draw_text_colour", {2, 2, "A#B", red, green, red, green, 1}));
  EXPECT_EQ(DrawnPlain([&] { F_DrawTextExtColour(2, 2, text, 30, -1, red, red, red, red, 1); }),
            Drawn("draw_text_ext_colour", {2, 2, "A#B", 30, -1, red, red, red, red, 1}));
  EXPECT_EQ(DrawnPlain([&] { F_DrawTextTransformedColour(2, 2, text, 1, 2, 0, red, red, green, green, 1); }),
            Drawn("draw_text_transformed_colour", {2, 2, "A#B", 1, 2, 0, red, red, green, green, 1}));
  EXPECT_EQ(DrawnPlain([&] { F_DrawTextExtTransformedColour(2, 2, text, 30, -1, 1, 1, 0, red, red, red, red, 1); }),
            Drawn("draw_text_ext_transformed_colour", {2, 2, "A#B", 30, -1, 1, 1, 0, red, red, red, red, 1}));
  EXPECT_STREQ(text, "A#B");
  // No text draws nothing.
  EXPECT_EQ(CountColoured(DrawnPlain([] { F_DrawText(2, 2, nullptr); }), 7), 0);
}

}  // namespace
