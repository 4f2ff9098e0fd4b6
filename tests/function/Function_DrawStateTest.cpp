// Draw state and colour builtins: argument decoding, clamping, the colour arithmetic, the state they
// leave for later draws, and clears read back from the offscreen context.
#include <gtest/gtest.h>

#include "../graphics/DrawTestSupport.h"
#include "function/Function_Graphics.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "run/Run_Room.h"
#include "support/BuiltinHarness.h"

using drawtest::Pixel;

namespace {

// One table row: the builtin's name, its arguments as reals, and the exact result it must return.
// The alpha table leaves the name empty because its calls are fixed.
struct Case {
  const char* name;
  std::vector<double> args;
  double expected;
};

// Red sits in the low byte, green in the next and blue in the third, so (1, 2, 3) is 1 + 512 +
// 196608 = 197121. Components are not clamped: a red of 256 spills into green's byte and gives
// 256. Hue wraps, so 256 + 85 acts as 85 and yields pure green, 65280. Halfway between 0 and 255
// is 127.5, which merging rounds up to 0x80.
TEST(FunctionDrawState, ColourArithmetic) {
  const Case cases[] = {
      {"make_colour_rgb", {255, 255, 255}, 16777215},
      {"make_color_rgb", {256, 0, 0}, 256},
      {"make_colour", {1, 2, 3}, 1 + 2 * 256 + 3 * 65536},
      {"make_color", {-1, 0, 0}, -1},
      {"make_colour_hsv", {0, 255, 255}, 255},
      {"make_color_hsv", {256 + 85, 255, 255}, 65280},
      {"colour_get_red", {-1}, -1},
      {"color_get_red", {0x123456}, 0x56},
      {"colour_get_green", {0x123456}, 0x34},
      {"colour_get_blue", {16777215}, 255},
      {"color_get_blue", {0x7F123456}, 0x12},
      {"colour_get_green", {-65536}, 0},
      {"colour_get_hue", {65280}, 85},
      {"colour_get_saturation", {0x808080}, 0},
      {"color_get_value", {0x0000FF}, 255},
      {"merge_colour", {0, 0xFFFFFF, 0.5}, 0x808080},
      {"merge_color", {0x0000FF, 0xFF0000, 0}, 0x0000FF},
  };
  for (const Case& c : cases) {
    BuiltinCall r = callReals(c.name, c.args);
    EXPECT_EQ(r.Kind(), KIND_REAL) << c.name;
    EXPECT_EQ(r.Real(), c.expected) << c.name << ": " << r.Describe();
    EXPECT_TRUE(r.Quiet()) << c.name;
  }
  // The typed function must agree with the builtin reached by name, including the unclamped red of
  // 256.
  EXPECT_EQ(F_MakeColourRGB(256, 0, 0), 256);
  EXPECT_EQ(F_MakeColourRGB(10, 20, 30), callReals("make_colour_rgb", {10, 20, 30}).Real());
}

TEST(FunctionDrawState, AlphaAndColourShareOneWord) {
  GR_Draw_Reset_Colour();
  // Alpha is kept as one byte: 0.5 * 255 = 127.5 is cut to 127, which reads back near 127/255 and
  // not as 0.5. Values outside 0 to 1 are clamped, so 2 reads as 1 and -1 as 0.
  const Case alphas[] = {{"", {0.5}, 0.49803924560546875}, {"", {2}, 1}, {"", {-1}, 0}, {"", {1}, 1}};
  for (const Case& c : alphas) {
    callReals("draw_set_alpha", c.args);
    EXPECT_EQ(callReals("draw_get_alpha", {}).Real(), c.expected) << c.args[0];
  }
  callReals("draw_set_alpha", {0.5});
  callReals("draw_set_colour", {double(int32_t(0xFF0000FFu))});  // a top byte in the argument is not an alpha
  EXPECT_EQ(callReals("draw_get_colour", {}).Real(), 255);
  EXPECT_EQ(callReals("draw_get_color", {}).Real(), 255);
  // The raw word shows that setting the colour replaced the low three bytes and kept alpha byte
  // 127 from the call before.
  EXPECT_EQ(GR_Draw_Get_Colour() >> 24, 127u);
  EXPECT_EQ(callReals("draw_get_alpha", {}).Real(), 0.49803924560546875);
  // A string argument goes through the number conversion; a missing value is the getter's error.
  EXPECT_TRUE(call("draw_set_color", {"65280"}).Quiet());
  EXPECT_EQ(callReals("draw_get_colour", {}).Real(), 65280);
  BuiltinCall bad = call("draw_set_colour", {UndefinedValue()});
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_NE(bad.errors[0].find("draw_set_colour argument 1 incorrect type"), std::string::npos) << bad.errors[0];
  GR_Draw_Reset_Colour();
}

TEST(FunctionDrawState, GPUStateSettersAndReaders) {
  // The four flags become bits 1, 2, 4 and 8. Here 1 and 0.6 count as true, 0 and 0.4 as false,
  // giving 1 + 4 = 5.
  callReals("draw_set_colour_write_enable", {1, 0, 0.6, 0.4});  // bool rule: above 0.5
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ColourWriteEnable), 1u + 4u);
  callReals("draw_set_color_write_enable", {1, 1, 1, 1});
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ColourWriteEnable), 15u);

  callReals("draw_set_alpha_test_ref_value", {300});  // not clamped
  EXPECT_EQ(callReals("draw_get_alpha_test_ref_value", {}).Real(), 300);
  callReals("draw_set_alpha_test_ref_value", {0});

  // Pairs of argument and stored precision. The value is held between 4 and 64 and brought down to
  // a multiple of 4, so 30 becomes 28 while 24 stays.
  const int precisions[][2] = {{2, 4}, {30, 28}, {100, 64}, {24, 24}};
  for (const auto& p : precisions) {
    callReals("draw_set_circle_precision", {double(p[0])});
    EXPECT_EQ(GR_Draw_Get_Circle_Precision(), p[1]) << p[0];
  }

  // Pairs of argument and level read back, clamped to 0 to 1. The last row leaves the level at 1.
  const double levels[][2] = {{3, 1}, {-2, 0}, {0.25, 0.25}, {1, 1}};
  for (const auto& l : levels) {
    callReals("draw_set_swf_aa_level", {l[0]});
    EXPECT_EQ(callReals("draw_get_swf_aa_level", {}).Real(), l[1]) << l[0];
  }

  callReals("draw_enable_drawevent", {0});
  EXPECT_FALSE(g_Game.DrawEventsEnabled);
  callReals("draw_enable_drawevent", {1});
  EXPECT_TRUE(g_Game.DrawEventsEnabled);

  callReals("shader_enable_corner_id", {1});
  EXPECT_TRUE(CornerIdEnabled);
  callReals("shader_enable_corner_id", {0});
  EXPECT_FALSE(CornerIdEnabled);
}

TEST(FunctionDrawState, BlendModesReachTheGPUStateAsTheCoreSetsThem) {
  // The builtin, its typed core and the state core agree on every mode.
  for (int mode = 0; mode <= 3; ++mode) {
    GR_D3D_Set_Blend_Mode(mode);
    const uint32_t src = g_GPUState.GetRenderState(RS_SrcBlend), dst = g_GPUState.GetRenderState(RS_DestBlend);
    // Moves to a different mode first, so that a builtin which did nothing would fail the
    // comparison. Modes 0 and 1 share a source factor, so the destination factor is what tells
    // those two apart.
    GR_D3D_Set_Blend_Mode(0 == mode ? 1 : 0);
    callReals("draw_set_blend_mode", {double(mode)});
    EXPECT_EQ(g_GPUState.GetRenderState(RS_SrcBlend), src) << mode;
    EXPECT_EQ(g_GPUState.GetRenderState(RS_DestBlend), dst) << mode;
    GR_D3D_Set_Blend_Mode(0 == mode ? 1 : 0);
    F_DrawSetBlendMode(mode);
    EXPECT_EQ(g_GPUState.GetRenderState(RS_DestBlend), dst) << mode;
  }
  callReals("draw_set_blend_mode_ext", {5, 6});
  EXPECT_EQ(g_GPUState.GetRenderState(RS_SrcBlend), 5u);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_DestBlend), 6u);
  F_DrawSetBlendMode(0);
}

using DrawStateRender = DrawTest;

TEST_F(DrawStateRender, AlphaTestSwitchesOnceGraphicsStarted) {
  callReals("draw_set_alpha_test", {1});
  EXPECT_EQ(callReals("draw_get_alpha_test", {}).Real(), 1);
  callReals("draw_set_alpha_test", {0.4});
  EXPECT_EQ(callReals("draw_get_alpha_test", {}).Real(), 0);
}

TEST_F(DrawStateRender, ClearsAreOpaqueUnlessGivenAnAlpha) {
  callReals("draw_clear", {double(0x00FF00)});
  EXPECT_EQ(Pixel(5, 5), (std::vector<uint8_t>{0, 255, 0, 255}));
  callReals("draw_clear_alpha", {0, 0});
  EXPECT_EQ(Pixel(5, 5), (std::vector<uint8_t>{0, 0, 0, 0}));
  // Red is the low byte, so 0xFF0000 is blue, while Pixel lists red, green, blue, alpha. The alpha
  // 0.5 is cut to 127 as in draw_set_alpha.
  callReals("draw_clear_alpha", {double(0xFF0000), 0.5});
  EXPECT_EQ(Pixel(60, 60), (std::vector<uint8_t>{0, 0, 255, 127}));
  // The alpha byte is ORed into the colour's own top bits, which stay.
  callReals("draw_clear_alpha", {double(0x400000FF), 0});
  EXPECT_EQ(Pixel(5, 5), (std::vector<uint8_t>{255, 0, 0, 64}));
  // 0x40 | 0x7F is 0x7F, so alpha ends at 127 and not at the sum 191.
  callReals("draw_clear_alpha", {double(0x400000FF), 0.5});
  EXPECT_EQ(Pixel(5, 5), (std::vector<uint8_t>{255, 0, 0, 127}));
}

}  // namespace
