// Sprite and background drawing builtins and their typed cores on the offscreen context: the
// subimage rules, the existence and kind checks with their messages, the current alpha of the
// forms without one, tiling, and background indices that name sprites in second-generation games.
#include <gtest/gtest.h>

#include <memory>

#include "../sprite/SpriteDrawSupport.h"
#include "../sprite/SpriteTestSupport.h"
#include "function/Function_Graphics.h"
#include "object/Object_Instance.h"
#include "base/Base_GamePath.h"
#include "code/Code_Error.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "support/BuiltinHarness.h"

using namespace spritetest;
using drawtest::Pixel;

namespace {

// The values are positions in the lists SetUp builds, so reordering game.sprites there changes
// what every test draws. Sprite 0 has four plain frames, white, red, green and blue, so the colour
// of a pixel tells which subimage was drawn.
constexpr int32_t kFrames = 0, kSplit = 1;  // sprites
constexpr int32_t kBackground = 0;

// Loads a small game before each test and gives it a calling instance. The tests draw, then read
// single pixels back. The builtins read process-wide state, namely the current alpha and the
// second-generation flag, so a test that changes either needs it put back.
class SpriteDrawBuiltins : public ResourceDrawTest {
 protected:
  void SetUp() override {
    ResourceDrawTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this test the
    // code below would go on with no drawing context.
    if (HasFatalFailure()) return;
    iospack::Game game = testsupport::MinimalGame();
    // Adds an 8 by 8 page of one colour and returns the index that sprite frames and backgrounds
    // use to name it.
    auto page = [&](uint32_t c) { return iospack::AddImagePage(game, MakeImage(8, 8, [c](int, int) { return c; })); };
    const int32_t white = page(kWhite), red = page(kRed), green = page(kGreen), blue = page(kBlue);
    // Columns 0 to 3 are red and 4 to 7 green. Drawn unscaled at x = 10, red covers 10 to 13 and
    // green 14 to 17, which is why later tests read x = 11 and x = 16.
    const int32_t split =
        iospack::AddImagePage(game, MakeImage(8, 8, [](int x, int) { return x < 4 ? kRed : kGreen; }));
    game.sprites = {WriterSprite("spr_frames", 8, 8, {white, red, green, blue}),
                    WriterSprite("spr_split", 8, 8, {split})};
    iospack::Background b;
    b.name = "bg_blue";
    b.entry = blue;
    game.backgrounds = {b};
    ASSERT_TRUE(Load(game));
    self = std::make_unique<CInstance>(0.0f, 0.0f, 100001, -5, false);
  }
  void TearDown() override {
    // The instance goes before the base class tears down. The flag is global and would otherwise
    // make background indices name sprites in the tests that follow.
    self.reset();
    Flags_SetSecondGeneration(false);
    ResourceDrawTest::TearDown();
  }
  // Clears to opaque black, so a pixel equal to kBlack afterwards means that nothing visible was
  // drawn there. Earlier pixels stay on the target until this is called, so each new check starts
  // with it.
  void Clear() { GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll); }
  std::unique_ptr<CInstance> self;
};

// A subimage below zero means the instance's image_index, and the result wraps over the four
// frames. With -0.5 the builtin floors to -1, which wraps to frame 3, blue, while the typed cores
// truncate to frame 0, white. A subimage of zero or more ignores image_index: 5 wraps to frame 1,
// red.
TEST_F(SpriteDrawBuiltins, NegativeSubimagesTakeTheCallersFrame) {
  const struct {
    float imageIndex;
    int32_t subimage;
    uint32_t builtin, core;  // floor for the builtin, truncation for the typed cores
  } cases[] = {
      {2.7f, -1, kGreen, kGreen},
      {-0.5f, -1, kBlue, kWhite},
      {1.2f, 3, kBlue, kBlue},
      {0.0f, 5, kRed, kRed},
  };
  // The three calls draw at x = 10, 30 and 50. Each image is 8 pixels wide, so they don't overlap
  // and one clear serves all three reads.
  for (const auto& c : cases) {
    self->i_imageindex = c.imageIndex;
    Clear();
    EXPECT_TRUE(call("draw_sprite", {kFrames, c.subimage, 10, 10}, self.get()).Quiet());
    EXPECT_EQ(Pixel(12, 12), RGBA(c.builtin)) << c.imageIndex;
    F_DrawSprite(self.get(), kFrames, c.subimage, 30, 10);
    EXPECT_EQ(Pixel(32, 12), RGBA(c.core)) << c.imageIndex;
    F_DrawSpriteExt(self.get(), kFrames, c.subimage, 50, 10, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Pixel(52, 12), RGBA(c.core)) << c.imageIndex;
  }
  // The typed cores leave a bad index undrawn.
  Clear();
  // Index 77 lies past the two sprites and -1 before them. Both draws aim at the same spot, so the
  // one pixel read below covers both.
  F_DrawSprite(self.get(), 77, 0, 10, 10);
  F_DrawSpriteExt(self.get(), -1, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(12, 12), kBlack);
}

// Each row names an index with nothing behind it: sprites end at 1 and backgrounds at 0. A call
// must give exactly one report and an undefined result, so a builtin that reported twice would
// fail here too.
TEST_F(SpriteDrawBuiltins, MissingSpritesAndBackgroundsAreReported) {
  const struct {
    const char* name;
    std::vector<double> args;
    const char* message;
  } cases[] = {
      {"draw_sprite", {9, 0, 10, 10}, "Trying to draw non-existing sprite."},
      {"draw_sprite_ext", {-1, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1}, "Trying to draw non-existing sprite."},
      {"draw_sprite_stretched", {9, 0, 10, 10, 5, 5}, "Trying to draw non-existing sprite."},
      {"draw_sprite_part", {9, 0, 0, 0, 4, 4, 10, 10}, "Trying to draw non-existing sprite."},
      {"draw_sprite_tiled", {9, 0, 0, 0}, "Trying to draw non-existing sprite."},
      {"draw_sprite_pos", {9, 0, 0, 0, 20, 0, 20, 20, 0, 20, 1}, "Trying to draw non-existing sprite."},
      {"draw_background", {3, 10, 10}, "Trying to draw non-existing background."},
      {"draw_background_ext", {-1, 10, 10, 1, 1, 0, 0xFFFFFF, 1}, "Trying to draw non-existing background."},
      {"draw_background_tiled", {3, 0, 0}, "Trying to draw non-existing background."},
  };
  for (const auto& c : cases) {
    Clear();
    BuiltinCall r = callReals(c.name, c.args, self.get());
    // An ASSERT, because the next line reads reports[0]. That line searches for the message rather
    // than comparing whole texts, so the report may carry other text around it.
    ASSERT_EQ(r.reports.size(), 1u) << c.name << ": " << r.Describe();
    EXPECT_NE(r.reports[0].find(c.message), std::string::npos) << c.name << ": " << r.reports[0];
    EXPECT_EQ(r.Kind(), KIND_UNDEFINED);
  }
  // draw_self takes its sprite from the instance and not from an argument, so it can't be a row of
  // the table.
  self->i_spriteindex = 9;
  EXPECT_TRUE(callReals("draw_self", {}, self.get()).Reported("Trying to draw non-existing sprite."));
}

// The two arrays run in parallel: args[i] belongs to names[i]. Every row covers the same square
// from (10, 10) to (18, 18), which draw_sprite_pos spells out as four corner points, so one pair
// of pixel reads fits all four builtins.
TEST_F(SpriteDrawBuiltins, PartGeneralAndPosRefuseVectorAndSkeletonSprites) {
  const char* names[] = {"draw_sprite_part", "draw_sprite_part_ext", "draw_sprite_general", "draw_sprite_pos"};
  const std::vector<double> args[] = {
      {kSplit, 0, 0, 0, 8, 8, 10, 10},
      {kSplit, 0, 0, 0, 8, 8, 10, 10, 1, 1, 0xFFFFFF, 1},
      {kSplit, 0, 0, 0, 8, 8, 10, 10, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1},
      {kSplit, 0, 10, 10, 18, 10, 18, 18, 10, 18, 1},
  };
  const struct {
    int32_t kind;
    const char* what;
  } kinds[] = {{SPRITE_KIND_VECTOR, "vector sprites"}, {SPRITE_KIND_SKELETON_DATA, "skeleton based sprites"}};
  for (const auto& k : kinds) {
    // Only the kind field changes and the sprite keeps its bitmap frames, so the refusal has to
    // come from the kind alone. It is set back to bitmap before the drawing half of the test.
    Sprite_Data(kSplit)->kind = k.kind;
    for (size_t i = 0; i < std::size(names); ++i) {
      BuiltinCall r = callReals(names[i], args[i]);
      ASSERT_EQ(r.reports.size(), 1u) << names[i];
      EXPECT_NE(r.reports[0].find(std::string(names[i]) + ": not supported for " + k.what), std::string::npos)
          << r.reports[0];
    }
  }
  Sprite_Data(kSplit)->kind = SPRITE_KIND_BITMAP;
  for (size_t i = 0; i < std::size(names); ++i) {
    Clear();
    EXPECT_TRUE(callReals(names[i], args[i]).Quiet()) << names[i];
    EXPECT_EQ(Pixel(11, 12), RGBA(kRed)) << names[i];
    EXPECT_EQ(Pixel(16, 12), RGBA(kGreen)) << names[i];
  }
}

TEST_F(SpriteDrawBuiltins, FormsWithoutAlphaUseTheCurrentAlphaInWhite) {
  // With the current alpha at 0, a form that reads it leaves the target black, while a form that
  // takes its own alpha of 1 still shows. The drawn column records which of the two each builtin
  // is.
  GR_Draw_Set_Alpha(0.0f);
  const struct {
    const char* name;
    std::vector<double> args;
    bool drawn;
  } cases[] = {
      {"draw_sprite_stretched", {kSplit, 0, 10, 10, 8, 8}, false},
      {"draw_sprite_part", {kSplit, 0, 0, 0, 8, 8, 10, 10}, false},
      {"draw_sprite_tiled", {kSplit, 0, 10, 10}, false},
      {"draw_background_stretched", {kBackground, 10, 10, 8, 8}, false},
      {"draw_background_part", {kBackground, 0, 0, 8, 8, 10, 10}, false},
      {"draw_background_tiled", {kBackground, 10, 10}, false},
      {"draw_sprite_ext", {kSplit, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1}, true},
      {"draw_sprite_stretched_ext", {kSplit, 0, 10, 10, 8, 8, 0xFFFFFF, 1}, true},
      {"draw_background_stretched_ext", {kBackground, 10, 10, 8, 8, 0xFFFFFF, 1}, true},
      {"draw_background_part_ext", {kBackground, 0, 0, 8, 8, 10, 10, 1, 1, 0xFFFFFF, 1}, true},
      {"draw_background_general",
       {kBackground, 0, 0, 8, 8, 10, 10, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1},
       true},
      {"draw_background_tiled_ext", {kBackground, 10, 10, 1, 1, 0xFFFFFF, 1}, true},
      {"draw_background_ext", {kBackground, 10, 10, 1, 1, 0, 0xFFFFFF, 1}, true},
  };
  for (const auto& c : cases) {
    Clear();
    EXPECT_TRUE(callReals(c.name, c.args).Quiet()) << c.name;
    // Only drawn or not drawn is compared here, because the rows leave different colours at this
    // pixel: red for the split sprite, blue for the background.
    EXPECT_EQ(Pixel(11, 12) == kBlack, !c.drawn) << c.name;
  }
  GR_Draw_Set_Alpha(1.0f);
  // Colour and alpha arguments: a blue blend on the white frame.
  Clear();
  // Colours hold red in the low byte, so 0xFF0000 is blue. At scale 2 the 8 by 8 frame covers 10
  // to 25, so pixel 24 is coloured only if the scale was applied.
  callReals("draw_sprite_ext", {kFrames, 0, 10, 10, 2, 2, 0, 0xFF0000, 1});
  EXPECT_EQ(Pixel(24, 24), RGBA(kBlue));
}

TEST_F(SpriteDrawBuiltins, TilesFillTheViewFromAFarOffset) {
  for (const char* name : {"draw_sprite_tiled", "draw_background_tiled"}) {
    Clear();
    callReals(name, {0, -1000, -1000});
    // The samples run down the diagonal, so tiling that stopped after a first row or column would
    // leave a later one black.
    for (int p : {0, 31, 63}) EXPECT_NE(Pixel(p, p), kBlack) << name << " " << p;
  }
  Clear();
  // At scale 2 a tile is 16 pixels wide. From -1000 to x = 63 is 1063 pixels, or 66 whole tiles
  // and 7 pixels, so this read needs the repeat to go far beyond the first tile.
  callReals("draw_sprite_tiled_ext", {kSplit, 0, -1000, -1000, 2, 2, 0xFFFFFF, 1});
  EXPECT_NE(Pixel(63, 0), kBlack);
}

TEST_F(SpriteDrawBuiltins, DrawSelfUsesTheInstancesImageSettings) {
  self->i_spriteindex = kFrames;
  self->i_imageindex = 1.9f;  // frame 1
  self->i_x = 20;
  self->i_y = 20;
  // Only the x scale changes: 8 pixels become 16, covering x = 20 to 35. Pixel 35 is the last one
  // drawn and 37 lies outside.
  self->i_imagescalex = 2;
  EXPECT_TRUE(callReals("draw_self", {}, self.get()).Quiet());
  EXPECT_EQ(Pixel(35, 22), RGBA(kRed));
  EXPECT_EQ(Pixel(37, 22), kBlack);
  Clear();
  self->i_imageblend = 0x00FF00;  // green on the white frame 0
  self->i_imageindex = 0;
  F_DrawSelf(self.get());
  EXPECT_EQ(Pixel(22, 22), RGBA(kGreen));
  // The pointer must be null once the draw is over. If it kept the instance, it would dangle after
  // TearDown frees it.
  EXPECT_EQ(Sprite_DrawInstance, nullptr);
}

// The plain entry point of draw_sprite_part draws what the builtin draws (white, the current alpha,
// unscaled), takes the cores' subimage rule, and refuses what the builtin refuses.
TEST_F(SpriteDrawBuiltins, ThePlainPartFormDrawsAsItsBuiltin) {
  F_DrawSpritePart(self.get(), kSplit, 0, 4, 0, 4, 8, 10, 10);  // the green half
  EXPECT_EQ(Pixel(11, 12), RGBA(kGreen));
  EXPECT_EQ(Pixel(15, 12), kBlack);
  // Keeps the whole window and not just a few pixels, so the comparison with the builtin also
  // catches stray drawing away from the sampled places.
  const std::vector<uint8_t> plain = drawtest::Window();
  Clear();
  callReals("draw_sprite_part", {kSplit, 0, 4, 0, 4, 8, 10, 10});
  EXPECT_EQ(drawtest::Window(), plain);
  // image_index -0.5 truncates to frame 0 (the builtin's floor would take the last frame).
  Clear();
  self->i_imageindex = -0.5f;
  F_DrawSpritePart(self.get(), kFrames, -1, 0, 0, 8, 8, 10, 10);
  EXPECT_EQ(Pixel(12, 12), RGBA(kWhite));
  GR_Draw_Set_Alpha(0.0f);
  Clear();
  F_DrawSpritePart(self.get(), kSplit, 0, 0, 0, 8, 8, 10, 10);
  EXPECT_EQ(Pixel(11, 12), kBlack);
  GR_Draw_Set_Alpha(1.0f);
  // A bad index draws nothing; a vector sprite is refused with the builtin's message.
  Clear();
  F_DrawSpritePart(self.get(), 77, 0, 0, 0, 8, 8, 10, 10);
  EXPECT_EQ(Pixel(12, 12), kBlack);
  ErrorReportCapture capture;
  // The capture is a local object installed through a global pointer. It is removed before the
  // ASSERT below, which can return early and would leave the pointer aimed at a dead object. The
  // sprite's kind is restored before that for the same reason.
  Error_SetCapture(&capture);
  Sprite_Data(kSplit)->kind = SPRITE_KIND_VECTOR;
  F_DrawSpritePart(self.get(), kSplit, 0, 0, 0, 8, 8, 10, 10);
  Sprite_Data(kSplit)->kind = SPRITE_KIND_BITMAP;
  Error_SetCapture(nullptr);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_NE(capture.reports[0].find("draw_sprite_part: not supported for vector sprites"), std::string::npos);
  EXPECT_EQ(Pixel(11, 12), kBlack);
}

TEST_F(SpriteDrawBuiltins, SecondGenerationBackgroundsAreSprites) {
  Flags_SetSecondGeneration(true);
  // kSplit is 1 and the only background is 0, so red and green can appear here only if the index
  // was looked up among the sprites.
  callReals("draw_background", {kSplit, 10, 10});  // frame 0 of the sprite
  EXPECT_EQ(Pixel(11, 12), RGBA(kRed));
  EXPECT_EQ(Pixel(16, 12), RGBA(kGreen));
  // A sprite index past the sprites is a missing background even where a background has it.
  EXPECT_TRUE(callReals("draw_background", {5, 10, 10}).Reported("Trying to draw non-existing background."));
  // No kind check on the background path.
  Sprite_Data(kSplit)->kind = SPRITE_KIND_VECTOR;
  EXPECT_TRUE(callReals("draw_background_part", {kSplit, 0, 0, 8, 8, 10, 10}).Quiet());
  Sprite_Data(kSplit)->kind = SPRITE_KIND_BITMAP;
}

}  // namespace
