// Frame statistics and the debug overlay: timing markers with a test clock, frames per second and
// the running figures, the timing bars, debug-font text and the overlay's clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SpriteDrawSupport.h"
#include "base/Base_GamePath.h"
#include "base/Base_RunState.h"
#include "code/Code_General.h"
#include "graphics/Graphics_Stats.h"
#include "graphics_api/GraphicsAPI_BuiltinResources.h"
#include "option/Option_Main.h"

using drawtest::Draws;
using drawtest::SinkScope;

namespace {

int64_t g_now = 0;
int64_t Clock() { return g_now; }

OverlayInput g_click{};
bool g_clicked = false;
bool Input(OverlayInput* out) {
  *out = g_click;
  out->released = g_clicked;
  g_clicked = false;
  return true;
}

class Overlay : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    GR_Stats_SetClock(Clock);
    GR_Stats_ResetCounters();
    savedBits = DebugBits;
    Flags_SetDebugBits(0);
    g_now = 0;
  }
  void TearDown() override {
    GR_Stats_SetClock(nullptr);
    GR_Debug_SetInputSource(nullptr);
    GR_Stats_ResetCounters();
    Flags_SetDebugBits(savedBits);
    DrawTest::TearDown();
  }
  // One frame of `length` microseconds.
  void Frame(int64_t length) {
    GR_Timing_Reset();
    g_now += length;
    GR_Debug_Draw_Overlay();
  }
  int32_t savedBits = 0;
};

TEST_F(Overlay, MarkersNestAndStopAtTheirLimit) {
  GR_Timing_Reset();
  g_now = 10;
  GR_Timing_Begin(0xFF00FF00u, "outer");
  g_now = 20;
  GR_Timing_Begin(0xFF0000FFu, "inner");
  g_now = 30;
  GR_Timing_End();
  g_now = 40;
  GR_Timing_End();
  GR_Timing_End();  // closes "Total"
  GR_Timing_End();  // nothing open: nothing happens
  const TimingMarker* m = GR_Timing_Markers();
  EXPECT_STREQ(m[0].label, "Total");
  EXPECT_EQ(m[0].colour, 0xFF000080u);
  EXPECT_EQ(m[1].start, 10);
  EXPECT_EQ(m[1].end, 40);
  EXPECT_EQ(m[2].start, 20);
  EXPECT_EQ(m[2].end, 30);
  EXPECT_EQ(GR_Stats_Get().markerCount, 3);
  for (int i = 0; i < 2000; ++i) GR_Timing_Begin(0, "many");
  EXPECT_EQ(GR_Stats_Get().markerCount, kTimingMarkerCount);
}

TEST_F(Overlay, FramesPerSecondAndTheRunningFigures) {
  Frame(20000);
  EXPECT_FLOAT_EQ(GR_Stats_Get().currentFps, 50.0f);
  for (int i = 0; i < 100; ++i) Frame(10000);  // 101 frames: the figures keep their start values
  FrameStats s = GR_Stats_Get();
  EXPECT_EQ(s.minimumFps, INT32_MAX);
  EXPECT_EQ(s.maximumFps, INT32_MIN);
  EXPECT_EQ(s.averageFps, 30);
  Frame(20000);  // the 102nd frame counts
  s = GR_Stats_Get();
  EXPECT_EQ(s.minimumFps, 50);
  EXPECT_EQ(s.maximumFps, 50);
  EXPECT_EQ(s.averageFps, 40);
  EXPECT_EQ(s.framesCounted, 102);
  EXPECT_FALSE(s.timingActive);
}

TEST_F(Overlay, TheTotalBarOfA20msFrameEndsAtThreeTenthsOfTheWidth) {
  Flags_SetDebugBits(int32_t(kOverlayFps));
  SinkScope sink;
  Frame(20000);
  GR_Batch_Flush();
  ASSERT_FALSE(Draws().empty());
  // The first draw holds the bars: the frame bar, then "Total".
  const drawtest::Draw& bars = Draws()[0];
  ASSERT_GE(bars.count, 12);
  const Vertex24& totalRight = bars.Vertex<Vertex24>(6 + 1);
  EXPECT_NEAR(totalRight.x, 0.3f * drawtest::kSize, 1e-3);
  EXPECT_EQ(bars.Vertex<Vertex24>(6).colour, 0xFF000080u);
}

TEST_F(Overlay, DebugFontTextWidthsAndTabs) {
  EXPECT_EQ(GR_Debug_Text_Width("Wi", 100), 20);
  EXPECT_EQ(GR_Debug_Text_Width("Wi", 1), 15);
  SinkScope sink;
  EXPECT_FLOAT_EQ(GR_Debug_Draw_Text(10, 0, 1, 1, 0xFFFFFFFFu, "\t", 10), 54.0f);  // to 64
  EXPECT_FLOAT_EQ(GR_Debug_Draw_Text(64, 0, 1, 1, 0xFFFFFFFFu, "\t", 10), 0.0f);   // stays
  EXPECT_FLOAT_EQ(GR_Debug_Draw_Text(0, 0, 2, 1, 0xFFFFFFFFu, "A B\x01", 10), 2.0f * (11 + 7 + 11));
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].count, 12);  // two glyphs: the space, the tabs and the unknown draw nothing
}

TEST_F(Overlay, ClicksCloseTheBannerAndToggleTheFpsLine) {
  GR_Debug_SetInputSource(Input);
  Flags_SetDebugBits(int32_t(kOverlayBanner | kOverlayMenu));
  const int32_t W = drawtest::kSize;
  g_click = OverlayInput{12, 20, true};  // "FPS : ON/OFF" with the menu open
  g_clicked = true;
  Frame(1000);
  EXPECT_EQ(uint32_t(DebugBits), kOverlayBanner | kOverlayMenu | kOverlayFps);
  g_click = OverlayInput{W - 40, 90, true};  // "CLOSE"
  g_clicked = true;
  Frame(1000);
  EXPECT_EQ(uint32_t(DebugBits), kOverlayFps);
}

// The lines of debug-font text that the recorded draws hold, top to bottom as drawn: each glyph
// quad is known by the corner of its glyph on the font image.
std::vector<std::string> DebugFontLines() {
  std::vector<std::string> lines;
  float lineY = -1e9f;
  for (const drawtest::Draw& draw : Draws()) {
    if (draw.format != 24 || draw.kind != pr_trianglelist || draw.texture != GR_Debug_FontTexture()) continue;
    for (int q = 0; q + 6 <= draw.count; q += 6) {
      const Vertex24& corner = draw.Vertex<Vertex24>(q);
      char found = '?';
      for (int c = 33; c <= 126; ++c) {
        const DebugFontGlyph* g = BuiltinResources_DebugFontGlyph(c);
        if (g && std::fabs(corner.u * 256 - g->x) < 0.01f && std::fabs(corner.v * 128 - g->y) < 0.01f) {
          found = char(c);
          break;
        }
      }
      if (lines.empty() || corner.y != lineY) lines.emplace_back();
      lineY = corner.y;
      lines.back() += found;
    }
  }
  return lines;
}

TEST_F(Overlay, TheBannerNamesTheGameVersionAndTheLoaderMarker) {
  const GeneralInfo savedGeneral = g_General;
  const GameOptions savedOptions = g_GameOptions;
  g_General.read = true;
  g_General.displayName = "Quiet";
  g_General.majorVersion = 2;  // the data file's generation, not the game's version
  g_GameOptions.versionMajor = 3;
  g_GameOptions.versionMinor = 7;
  for (const bool marked : {false, true}) {
    GR_Debug_SetLoaderMarkerSource(marked ? +[] { return true; } : +[] { return false; });
    Flags_SetDebugBits(int32_t(kOverlayBanner));
    SinkScope sink;
    Frame(1000);
    GR_Batch_Flush();
    // Spaces draw no glyph: the lines come without them.
    const std::vector<std::string> lines = DebugFontLines();
    ASSERT_GE(lines.size(), 2u) << marked;
    EXPECT_EQ(lines[0], marked ? "VarnGamesRunnerv1.0(1200)[r20000]*" : "VarnGamesRunnerv1.0(1200)[r20000]");
    EXPECT_EQ(lines[1], "Game:Quietv3.7");
  }
  GR_Debug_SetLoaderMarkerSource(nullptr);
  g_General = savedGeneral;
  g_GameOptions = savedOptions;
}

TEST_F(Overlay, TheTimingBarsAreLeftOutWhileTheDebuggerHasPausedTheGame) {
  Flags_SetDebugBits(int32_t(kOverlayFps));
  for (const bool paused : {false, true}) {
    Run_SetDebuggerPaused(paused);
    SinkScope sink;
    Frame(20000);
    GR_Batch_Flush();
    bool bars = false;
    for (const drawtest::Draw& draw : Draws()) bars = bars || draw.kind == pr_linelist;  // the ticks
    EXPECT_EQ(bars, !paused);
    EXPECT_FALSE(DebugFontLines().empty()) << paused;  // the fps line is drawn either way
  }
  Run_SetDebuggerPaused(false);
}

}  // namespace
