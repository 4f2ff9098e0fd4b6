// The drawing actions on the offscreen context: each against the drawing builtin it stands for, with
// the relative flag set and clear; the health bar's colour tables; and the life images, which draw
// only the copies inside what the target shows however many lives there are.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../sprite/SpriteDrawSupport.h"
#include "../sprite/SpriteTestSupport.h"
#include "font/Font_Text.h"
#include "function/Function_Action.h"
#include "function/Function_ActionParts.h"
#include "graphics/Graphics_3D.h"
#include "object/Object_Instance.h"
#include "room/Room_RunState.h"
#include "support/BuiltinHarness.h"

using namespace spritetest;
using drawtest::Pixel;
using drawtest::Window;

namespace {

constexpr int32_t kFrames = 0, kRed = 1;  // sprites
constexpr int32_t kBackground = 0;

// A colour of the script language (red + green x 256 + blue x 65536) as the pixel reads it.
std::vector<uint8_t> Opaque(uint32_t bgr) { return {uint8_t(bgr), uint8_t(bgr >> 8), uint8_t(bgr >> 16), 255}; }

class ActionDraw : public ResourceDrawTest {
 protected:
  void SetUp() override {
    ResourceDrawTest::SetUp();
    if (HasFatalFailure()) return;
    GR_Text_Shutdown();  // the built-in font is made again on this test's renderer
    iospack::Game game = testsupport::MinimalGame();
    auto page = [&](uint32_t c) { return iospack::AddImagePage(game, MakeImage(8, 8, [c](int, int) { return c; })); };
    const int32_t white = page(kWhite), red = page(spritetest::kRed), green = page(kGreen), blue = page(kBlue);
    game.sprites = {WriterSprite("spr_frames", 8, 8, {white, red, green, blue}), WriterSprite("spr_red", 8, 8, {red})};
    iospack::Background b;
    b.name = "bg_blue";
    b.entry = blue;
    game.backgrounds = {b};
    ASSERT_TRUE(Load(game));
    self = std::make_unique<CInstance>(10.0f, 20.0f, 100001, -5, false);
    F_ActionSetRelative(false);
    GR_Draw_Set_Colour(0xFFFFFF);
  }
  void TearDown() override {
    F_ActionSetRelative(false);
    GR_D3D_Set_Cull_Bypass(false);
    self.reset();
    GR_Text_Shutdown();
    ResourceDrawTest::TearDown();
  }
  static void Clear() { GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll); }
  // The window after one call on a cleared target, the relative flag as given.
  std::vector<uint8_t> Drawn(const char* name, std::vector<BuiltinArg> args, bool relative = false) {
    Clear();
    F_ActionSetRelative(relative);
    std::vector<RValue*> values;
    for (const BuiltinArg& a : args) values.push_back(a.Value());
    BuiltinCall r = call(name, values, self.get());
    EXPECT_TRUE(r.Quiet()) << name << ": " << r.Describe();
    F_ActionSetRelative(false);
    return Window();
  }
  std::unique_ptr<CInstance> self;
};

// Each action draws what its builtin draws at the same place, or at the place offset by self's
// position (10, 20) when the relative flag is set.
TEST_F(ActionDraw, ActionsDrawWhatTheirBuiltinsDraw) {
  const struct {
    const char* action;
    std::vector<BuiltinArg> args;
    bool relative;
    const char* builtin;
    std::vector<BuiltinArg> builtinArgs;
  } cases[] = {
      {"action_draw_sprite", {kFrames, 4, 4, 1}, false, "draw_sprite", {kFrames, 1, 4, 4}},
      {"action_draw_sprite", {kFrames, 4, 4, 2}, true, "draw_sprite", {kFrames, 2, 14, 24}},
      {"action_draw_background", {kBackground, 4, 6, 0}, false, "draw_background", {kBackground, 4, 6}},
      {"action_draw_background", {kBackground, 4, 6, 1}, true, "draw_background_tiled", {kBackground, 14, 26}},
      {"action_draw_text", {"A#B", 3, 4}, false, "draw_text", {3, 4, "A#B"}},
      // The action turns "#" into line breaks before the text core does, so "\\#" breaks too.
      {"action_draw_text", {"A\\#B", 3, 4}, false, "draw_text", {3, 4, "A#B"}},
      {"action_draw_text_transformed",
       {"A\\#B", 3, 4, 2, 1, 0},
       false,
       "draw_text_transformed",
       {3, 4, "A#B", 2, 1, 0}},
      {"action_draw_text", {12, 3, 4}, true, "draw_text", {13, 24, "12"}},
      {"action_draw_text_transformed", {"Ab", 3, 4, 2, 1, 0}, true, "draw_text_transformed", {13, 24, "Ab", 2, 1, 0}},
      {"action_draw_variable", {1.5, 3, 4}, true, "draw_text", {13, 24, "1.50"}},
      {"action_draw_rectangle", {4, 4, 30, 20, 0}, true, "draw_rectangle", {14, 24, 40, 40, 0}},
      {"action_draw_rectangle", {4, 4, 30, 20, 1}, false, "draw_rectangle", {4, 4, 30, 20, 1}},
      {"action_draw_gradient_hor",
       {4, 4, 40, 30, 0x0000FF, 0xFF0000},
       false,
       "draw_rectangle_colour",
       {4, 4, 40, 30, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 0}},
      {"action_draw_gradient_vert",
       {4, 4, 40, 30, 0x0000FF, 0xFF0000},
       true,
       "draw_rectangle_colour",
       {14, 24, 50, 50, 0x0000FF, 0x0000FF, 0xFF0000, 0xFF0000, 0}},
      {"action_draw_ellipse", {4, 4, 40, 30, 0}, true, "draw_ellipse", {14, 24, 50, 50, 0}},
      {"action_draw_ellipse", {4, 4, 40, 30, 1}, false, "draw_ellipse", {4, 4, 40, 30, 1}},
      {"action_draw_ellipse_gradient",
       {4, 4, 40, 30, 0x00FF00, 0xFF0000},
       false,
       "draw_ellipse_colour",
       {4, 4, 40, 30, 0x00FF00, 0xFF0000, 0}},
      {"action_draw_line", {4, 4, 40, 30}, true, "draw_line", {14, 24, 50, 50}},
      {"action_draw_arrow", {4, 4, 40, 30, 8}, false, "draw_arrow", {4, 4, 40, 30, 8}},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> action = Drawn(c.action, c.args, c.relative);
    const std::vector<uint8_t> builtin = Drawn(c.builtin, c.builtinArgs);
    EXPECT_NE(builtin, Drawn("draw_point", {-10, -10})) << c.action << ": the builtin drew nothing";
    EXPECT_EQ(action, builtin) << c.action << (c.relative ? " (relative)" : "");
  }
}

TEST_F(ActionDraw, ANegativeSubimageDrawsSelfsFrameAndMissingResourcesAreReported) {
  self->i_imageindex = 3.7f;
  Clear();
  call("action_draw_sprite", {kFrames, 4, 4, -1}, self.get());
  EXPECT_EQ(Pixel(6, 6), RGBA(kBlue));
  Clear();
  EXPECT_TRUE(call("action_draw_sprite", {9, 4, 4, 0}, self.get()).Reported("Trying to draw a non-existing sprite."));
  EXPECT_TRUE(call("action_draw_background", {9, 4, 4, 0}).Reported("Trying to draw a non-existing background."));
  EXPECT_EQ(Pixel(6, 6), drawtest::kBlack);
}

TEST_F(ActionDraw, ColourAndFontActionsSetTheDrawState) {
  call("action_colour", {0x00FF00});
  EXPECT_EQ(GR_Draw_Get_Colour() & 0xFFFFFF, 0x00FF00u);
  call("action_color", {0x0000FF});
  EXPECT_EQ(GR_Draw_Get_Colour() & 0xFFFFFF, 0x0000FFu);
  call("action_font", {-1, 2});
  EXPECT_EQ(GR_Text_Get_HAlign(), 2);
  EXPECT_EQ(GR_Text_Get_Font(), -1);
}

TEST_F(ActionDraw, ScoreAndLivesAreDrawnAfterTheirCaptions) {
  g_Score.score = 75;
  g_Score.lives = 3;
  EXPECT_EQ(Drawn("action_draw_score", {2, 2, "Score: "}), Drawn("draw_text", {2, 2, "Score: 75"}));
  EXPECT_EQ(Drawn("action_draw_life", {2, 2, "Lives: "}, true), Drawn("draw_text", {12, 22, "Lives: 3"}));
  // The caption's "#" become line breaks before the text core's own turn: "\\#" breaks the line too.
  EXPECT_EQ(Drawn("action_draw_score", {2, 2, "Score\\#"}), Drawn("draw_text", {2, 2, "Score#75"}));
  EXPECT_EQ(Drawn("action_draw_life", {2, 2, "L\\#"}), Drawn("draw_text", {2, 2, "L#3"}));
  EXPECT_NE(Drawn("draw_text", {2, 2, "Score#75"}), Drawn("draw_text", {2, 2, "Score\\#75"}));
  g_Score.score = 0;
  g_Score.lives = -1;
}

// Back colour 0 draws no back; bar colours 0 and 1 run through three colours by health, 2 to 17
// are one colour; numbers outside the tables are black.
TEST_F(ActionDraw, HealthBarColoursComeFromTheTables) {
  const struct {
    int32_t back, bar;
    double health;
    uint32_t barColour, backColour;
  } cases[] = {
      {11, 0, 50, 0x00FFFF, 0x0000FF},  {11, 0, 100, 0x00FF00, 0x00FF00}, {0, 0, 50, 0x00FFFF, 0x000000},
      {4, 1, 100, 0xFFFFFF, 0xFFFFFF},  {4, 1, 50, 0x808080, 0xFFFFFF},   {12, 14, 50, 0x00FFFF, 0x00FF00},
      {16, 18, 50, 0x000000, 0xFFFF00}, {17, 2, 50, 0x000000, 0x000000},  {5, 17, 50, 0xFFFF00, 0x000080},
  };
  const double saved = g_Score.health;
  for (const auto& c : cases) {
    g_Score.health = c.health;
    Clear();
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    call("action_draw_health", {10, 10, 50, 30, c.back, c.bar});
    EXPECT_EQ(Pixel(20, 20), Opaque(c.barColour)) << c.back << "/" << c.bar << " at " << c.health;
    EXPECT_EQ(Pixel(40, 20), Opaque(c.backColour)) << c.back << "/" << c.bar << " at " << c.health;
  }
  // Relative, both corners move with self.
  g_Score.health = 100;
  EXPECT_EQ(Drawn("action_draw_health", {0, 0, 30, 20, 1, 12}, true),
            Drawn("action_draw_health", {10, 20, 40, 40, 1, 12}));
  g_Score.health = saved;
}

TEST_F(ActionDraw, LifeImagesDrawOneCopyPerLife) {
  const int32_t saved = g_Score.lives;
  g_Score.lives = 3;
  Clear();
  call("action_draw_life_images", {0, 4, kRed});
  for (int x : {2, 10, 18}) EXPECT_EQ(Pixel(x, 6), RGBA(spritetest::kRed)) << x;
  EXPECT_EQ(Pixel(26, 6), drawtest::kBlack);
  // Relative, from self's position; no lives or no sprite draw nothing.
  EXPECT_EQ(Drawn("action_draw_life_images", {0, 4, kRed}, true), Drawn("action_draw_life_images", {10, 24, kRed}));
  for (int32_t lives : {0, -2}) {
    g_Score.lives = lives;
    EXPECT_EQ(Drawn("action_draw_life_images", {0, 4, kRed}), Drawn("draw_point", {-10, -10})) << lives;
  }
  g_Score.lives = 3;
  EXPECT_TRUE(call("action_draw_life_images", {0, 4, 9}).Quiet());
  g_Score.lives = saved;
}

// However many lives there are, copies stop at the right edge of what the target shows: with the
// sprites' own culling switched off, the batch receives only the copies that can be seen.
TEST_F(ActionDraw, LifeImagesStopAtTheTargetsRightEdge) {
  const int32_t saved = g_Score.lives;
  g_Score.lives = 8;  // exactly the window's width of copies
  const std::vector<uint8_t> row = Drawn("action_draw_life_images", {0, 4, kRed});
  GR_D3D_Set_Cull_Bypass(true);
  g_Score.lives = 1000;
  int32_t quads = 0;
  {
    drawtest::SinkScope sink;
    call("action_draw_life_images", {0, 4, kRed});
    GR_Batch_Flush();
    for (const drawtest::Draw& d : drawtest::Draws()) quads += d.count / 6;
  }
  EXPECT_GE(quads, 8);
  EXPECT_LE(quads, 9);
  g_Score.lives = 2147483647;
  EXPECT_EQ(Drawn("action_draw_life_images", {0, 4, kRed}), row);
  g_Score.lives = saved;
}

// Copies left of the left edge are skipped as those past the right one are: a row that starts a
// hundred copies to the left shows the same copies as one that starts at 0, and a row that starts
// further left than any number of lives reaches shows none, at once.
TEST_F(ActionDraw, LifeImagesSkipTheCopiesLeftOfTheTarget) {
  const int32_t saved = g_Score.lives;
  g_Score.lives = 8;
  const std::vector<uint8_t> row = Drawn("action_draw_life_images", {0, 4, kRed});
  g_Score.lives = 108;
  EXPECT_EQ(Drawn("action_draw_life_images", {-800, 4, kRed}), row);
  g_Score.lives = 2147483647;
  const std::vector<uint8_t> none = Drawn("draw_point", {-10, -10});
  for (double x : {-1e300, -3e38, -1e18}) EXPECT_EQ(Drawn("action_draw_life_images", {x, 4, kRed}), none) << x;
  g_Score.lives = saved;
}

}  // namespace
