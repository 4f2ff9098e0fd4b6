// Sprite and background drawing by pixels on the offscreen context: origin, scale, rotation, blend
// colour, alpha, frame wrapping and culling, and the console line of a failed draw.
#include <gtest/gtest.h>

#include "SpriteDrawSupport.h"
#include "SpriteTestSupport.h"
#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "code/Code_Profiler.h"
#include "graphics/Graphics_3D.h"
#include "sprite/Sprite_Main.h"

using namespace spritetest;
using drawtest::Draws;
using drawtest::Pixel;
using drawtest::SinkScope;

namespace {

class SpriteDraw : public ResourceDrawTest {
 protected:
  void SetUp() override {
    ResourceDrawTest::SetUp();
    if (HasFatalFailure()) return;
    iospack::Game game = testsupport::MinimalGame();
    // Page 0: left half red, right half green (8 × 8). Page 1: white. Page 2: blue.
    const int32_t split =
        iospack::AddImagePage(game, MakeImage(8, 8, [](int x, int) { return x < 4 ? kRed : kGreen; }));
    const int32_t white = iospack::AddImagePage(game, MakeImage(8, 8, [](int, int) { return kWhite; }));
    const int32_t blue = iospack::AddImagePage(game, MakeImage(8, 8, [](int, int) { return kBlue; }));
    iospack::Sprite s = WriterSprite("spr_split", 8, 8, {split});
    s.xOrigin = s.yOrigin = 4;
    iospack::Sprite frames = WriterSprite("spr_frames", 8, 8, {white, white, white, blue});
    iospack::Sprite broken = WriterSprite("spr_broken", 8, 8, {-1});
    game.sprites = {s, frames, broken};
    iospack::Background b;
    b.name = "bg_split";
    b.entry = split;
    game.backgrounds = {b};
    ASSERT_TRUE(Load(game));
    split_ = Sprite_Data(0);
    frames_ = Sprite_Data(1);
    broken_ = Sprite_Data(2);
    ASSERT_NE(split_, nullptr);
  }
  CSprite* split_ = nullptr;
  CSprite* frames_ = nullptr;
  CSprite* broken_ = nullptr;
};

TEST_F(SpriteDraw, OriginScaleAndRotation) {
  split_->Draw(0, 20, 20, 1, 1, 0, 0xFFFFFF, 1);  // origin (4, 4) at (20, 20)
  EXPECT_EQ(Pixel(16, 16), RGBA(kRed));
  EXPECT_EQ(Pixel(19, 23), RGBA(kRed));
  EXPECT_EQ(Pixel(20, 16), RGBA(kGreen));
  EXPECT_EQ(Pixel(23, 23), RGBA(kGreen));
  EXPECT_EQ(Pixel(15, 20), kBlack);
  EXPECT_EQ(Pixel(24, 20), kBlack);

  split_->Draw(0, 44, 20, 2, 2, 0, 0xFFFFFF, 1);  // twice the size around its origin
  EXPECT_EQ(Pixel(36, 12), RGBA(kRed));
  EXPECT_EQ(Pixel(51, 27), RGBA(kGreen));
  EXPECT_EQ(Pixel(35, 20), kBlack);

  // Turned 90° counter-clockwise: the right half (green) goes up.
  split_->Draw(0, 20, 44, 1, 1, 90, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(18, 41), RGBA(kGreen));
  EXPECT_EQ(Pixel(21, 41), RGBA(kGreen));
  EXPECT_EQ(Pixel(18, 46), RGBA(kRed));
  EXPECT_EQ(Pixel(21, 46), RGBA(kRed));
}

TEST_F(SpriteDraw, BlendColourAndAlpha) {
  frames_->Draw(0, 4, 4, 1, 1, 0, 0x0000FF, 1);  // white frame, red blend
  EXPECT_EQ(Pixel(6, 6), RGBA(kRed));
  frames_->Draw(0, 20, 4, 1, 1, 0, 0xFFFFFF, 0.5f);  // half over black
  const std::vector<uint8_t> half = Pixel(22, 6);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(half[size_t(c)], 128, 1);
  frames_->DrawStretched(0, 40, 40, 16, 8, 0xFF0000, 1);  // blue blend, 16 × 8 from the top-left
  EXPECT_EQ(Pixel(40, 40), RGBA(kBlue));
  EXPECT_EQ(Pixel(55, 47), RGBA(kBlue));
  EXPECT_EQ(Pixel(56, 44), kBlack);
  EXPECT_EQ(Pixel(50, 48), kBlack);
}

TEST_F(SpriteDraw, FramesWrapAndSimpleDrawsAreWhite) {
  frames_->DrawSimple(-1, 10, 10);  // −1: the last frame (blue)
  EXPECT_EQ(Pixel(12, 12), RGBA(kBlue));
  frames_->DrawSimple(7, 30, 10);  // 7 wraps to 3
  EXPECT_EQ(Pixel(32, 12), RGBA(kBlue));
  frames_->DrawSimple(4, 50, 10);  // 4 wraps to 0
  EXPECT_EQ(Pixel(52, 12), RGBA(kWhite));
  // Parts: the right half of the split frame with its corner at (10, 40).
  split_->DrawPart(0, 4, 0, 4, 8, 10, 40, 1, 1, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(10, 40), RGBA(kGreen));
  EXPECT_EQ(Pixel(13, 47), RGBA(kGreen));
  EXPECT_EQ(Pixel(14, 44), kBlack);
}

TEST_F(SpriteDraw, CullingAgainstTheView) {
  // The view is the 64 × 64 window. A sprite whose circle lies left of it is not drawn by Draw.
  struct Case {
    const char* what;
    float x, xscale;
    bool bypass;
    bool drawn;
  };
  const Case cases[] = {
      {"inside", 10, 1, false, true},
      {"left of the view", -10, 1, false, false},
      {"reached by its scaled circle", -10, 2, false, true},
      {"culling bypassed", -100, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GR_D3D_Set_Cull_Bypass(c.bypass);
    SinkScope sink;
    split_->Draw(0, c.x, 20, c.xscale, 1, 0, 0xFFFFFF, 1);
    GR_Batch_Flush();
    EXPECT_EQ(!Draws().empty(), c.drawn);
  }
  GR_D3D_Set_Cull_Bypass(false);
  // DrawSimple culls too; the general draw tests each axis with its own scale.
  SinkScope sink;
  split_->DrawSimple(0, -10, 20);
  split_->DrawGeneral(0, 0, 0, 8, 8, -10, 20, 1, 4, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
  GR_Batch_Flush();
  EXPECT_TRUE(Draws().empty());
}

TEST_F(SpriteDraw, DrawsAndPreciseTestsRunUnderTheirProfilerMarkers) {
  Profiler::SetClock(+[]() -> int64_t { return 0; });
  Profiler::Init(nullptr, 0);
  Profiler::SetEnabled(true);
  Profiler::FrameBegin();
  split_->Draw(0, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
  split_->Draw(0, 30, 20, 1, 1, 0, 0xFFFFFF, 1);
  frames_->DrawSimple(0, 10, 10);
  const SpritePlacement a{0, {16, 16, 23, 23}, 20, 20, 1, 1, 0}, b{0, {20, 20, 27, 27}, 20, 20, 1, 1, 0};
  split_->PreciseCollision(a, frames_, b);
  GR_Batch_Flush();
  Profiler::FrameEnd();
  uint64_t calls[3] = {};
  const uint32_t markers[3] = {kMarkerSpriteDraw, kMarkerSpriteDrawSimple, kMarkerPreciseCollision};
  for (const ProfilerNode& node : Profiler::Nodes())
    for (int k = 0; k < 3; ++k)
      if (node.key == (kProfileMarker << 28 | markers[k])) calls[k] += node.calls;
  Profiler::Shutdown();
  Profiler::SetClock(nullptr);
  EXPECT_EQ(calls[0], 2u);
  EXPECT_EQ(calls[1], 1u);
  EXPECT_EQ(calls[2], 1u);
  EXPECT_STREQ(Profiler::MarkerName(kMarkerSpriteDraw), "SpriteDraw");
  EXPECT_STREQ(Profiler::MarkerName(kMarkerSpriteDrawSimple), "SpriteDrawSimple");
  EXPECT_STREQ(Profiler::MarkerName(kMarkerPreciseCollision), "PreciseCollision");
}

TEST_F(SpriteDraw, AFailedDrawNamesTheSprite) {
  DebugConsoleCapture console;
  broken_->Draw(0, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
  broken_->DrawSimple(0, 20, 20);
  EXPECT_EQ(console.Text(), "Error attempting to draw sprite spr_broken\nError attempting to draw sprite spr_broken\n");
}

TEST_F(SpriteDraw, BackgroundsDrawFromTheirEntry) {
  CBackground* b = Background_Data(0);
  ASSERT_NE(b, nullptr);
  b->DrawSimple(2, 2);
  EXPECT_EQ(Pixel(2, 2), RGBA(kRed));
  EXPECT_EQ(Pixel(9, 9), RGBA(kGreen));
  b->DrawStretched(20, 20, 0, 10, 0xFFFFFF, 1);  // no width: nothing
  EXPECT_EQ(Pixel(20, 20), kBlack);
  // Tiled over a 32 × 16 area from (0, 32): the pattern repeats every 8 pixels.
  b->DrawTiled(0, 32, 1, 1, true, true, 0, 32, 32, 16, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(8, 32), RGBA(kRed));
  EXPECT_EQ(Pixel(28, 47), RGBA(kGreen));
  b->Draw(40, 0, 1, 1, 0, 0x00FF00, 1);  // green blend: the red half turns black
  EXPECT_EQ(Pixel(41, 1), kBlack);
  EXPECT_EQ(Pixel(45, 1), RGBA(kGreen));
}

}  // namespace
