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
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Texture.h"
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

// The first glyph quad's left edge of each line the recorded draws hold, top to bottom as drawn.
std::vector<float> DebugFontLineStarts() {
  std::vector<float> starts;
  float lineY = -1e9f;
  for (const drawtest::Draw& draw : Draws()) {
    if (draw.format != 24 || draw.texture != GR_Debug_FontTexture()) continue;
    for (int q = 0; q + 6 <= draw.count; q += 6) {
      const Vertex24& corner = draw.Vertex<Vertex24>(q);
      if (starts.empty() || corner.y != lineY) starts.push_back(corner.x);
      lineY = corner.y;
    }
  }
  return starts;
}

int32_t Advance(char c) { return BuiltinResources_DebugFontGlyph(uint8_t(c))->advance; }

TEST_F(Overlay, TheOverlayDrawsWithTheDebugFontBoundAndLeavesTheStageEmpty) {
  GR_Debug_Begin_Draw();
  EXPECT_EQ(Texture_GetBound(0), GR_Debug_FontTexture());
  GR_Debug_End_Draw();
  GLint bound = -1;
  g_GL.ActiveTexture(GL_TEXTURE0);
  g_GL.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  GR_Batch_BindTexture(nullptr);
  GR_Debug_Bind_Font();
  EXPECT_EQ(Texture_GetBound(0), GR_Debug_FontTexture());
}

// The wrapping printers break at the last space that fits in the window's width less 4, or at a
// line feed, skip the spaces that would start a line, and centre each line when asked.
TEST_F(Overlay, TheWrappingPrintersBreakAtSpacesAndLineFeeds) {
  const int32_t limit = drawtest::kSize - 4;
  const int32_t first = 2 * Advance('A') + Advance(' ') + 2 * Advance('B');  // "AA BB"
  ASSERT_LE(first, limit);
  ASSERT_GT(first + Advance(' ') + Advance('C'), limit);  // "AA BB C" does not fit
  {
    SinkScope sink;
    GR_Debug_Printf_Wrapped(3, 10, 0, 0xFFFFFFFFu, "AA BB %s", "CC\n  DD");
    GR_Batch_Flush();
    EXPECT_EQ(DebugFontLines(), (std::vector<std::string>{"AABB", "CC", "DD"}));
    EXPECT_EQ(DebugFontLineStarts(), (std::vector<float>{3, 3, 3}));
    const float line = float(GR_Debug_Line_Height());
    EXPECT_EQ(line, float(BuiltinResources_DebugFontGlyph('@')->height + 2));
    std::vector<float> ys;
    for (const drawtest::Draw& draw : Draws())
      for (int q = 0; q + 6 <= draw.count; q += 6)
        if (ys.empty() || ys.back() != draw.Vertex<Vertex24>(q).y) ys.push_back(draw.Vertex<Vertex24>(q).y);
    EXPECT_EQ(ys, (std::vector<float>{10, 10 + line, 10 + 2 * line}));
  }
  {
    SinkScope sink;
    GR_Debug_Printf_Wrapped(kDebugCentred, 0, 0, 0xFFFFFFFFu, "AA BB CC");
    GR_Batch_Flush();
    EXPECT_EQ(DebugFontLineStarts(), (std::vector<float>{std::trunc(float(limit - first) / 2),
                                                         std::trunc(float(limit - 2 * Advance('C')) / 2)}));
  }
  {
    // With an outline each line is drawn five times: four outline copies, then the text.
    SinkScope sink;
    GR_Debug_Printf_Wrapped(3, 20, 0xFF000000u, 0xFFFFFFFFu, "A");
    GR_Batch_Flush();
    int quads = 0;
    for (const drawtest::Draw& draw : Draws()) quads += draw.count / 6;
    EXPECT_EQ(quads, 5);
  }
  // The scrambled twin prints the same and counts its lines.
  std::string scrambled = "AA BB %s";
  for (char& c : scrambled) c = char(uint8_t(c) ^ kDebugScrambleMask);
  SinkScope sink;
  EXPECT_EQ(GR_Debug_Printf_Wrapped_Scrambled(3, 10, 0, 0xFFFFFFFFu, scrambled.c_str(), "CC\nDD"), 3);
  GR_Batch_Flush();
  EXPECT_EQ(DebugFontLines(), (std::vector<std::string>{"AABB", "CC", "DD"}));
}

TEST_F(Overlay, TheFpsLineAloneAndTextCentredInTheWindow) {
  Frame(20000);  // 50 frames a second
  {
    SinkScope sink;
    GR_Debug_Print_Fps();
    GR_Batch_Flush();
    const std::vector<std::string> lines = DebugFontLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("50fps(", 0), 0u) << lines.back();                // drawn last, over its outline
    for (const drawtest::Draw& draw : Draws()) EXPECT_NE(draw.kind, pr_linelist);  // no timing bars
  }
  SinkScope sink;
  GR_Debug_Printf_Centred_Window(40, 0xFFFFFFFFu, "%c", 'A');
  GR_Batch_Flush();
  EXPECT_EQ(DebugFontLineStarts(), (std::vector<float>{std::trunc(float(drawtest::kSize + 1 - Advance('A')) / 2)}));
}

TEST_F(Overlay, TheMouseTestIsStrictlyInsideAndTheCounterBarsFillTheirQuarters) {
  GR_Debug_SetInputSource(Input);
  g_click = OverlayInput{10, 20, false};
  Frame(1000);
  EXPECT_TRUE(GR_Debug_Mouse_In_Rect(9, 19, 11, 21));
  EXPECT_FALSE(GR_Debug_Mouse_In_Rect(10, 19, 11, 21));
  EXPECT_FALSE(GR_Debug_Mouse_In_Rect(9, 19, 11, 20));

  const int32_t counts[4] = {0, 5, 10, 20};
  const uint32_t colours[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
  SinkScope sink;
  GR_Debug_Draw_Counter_Bars(counts, colours, 10);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  const drawtest::Draw& bars = Draws()[0];
  ASSERT_EQ(bars.count, 24);
  const float quarter = float(drawtest::kSize / 4);
  const float rights[4] = {0, quarter * 1.5f, quarter * 3, quarter * 4};  // clamped to its quarter
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(bars.Vertex<Vertex24>(6 * k).x, quarter * float(k)) << k;
    EXPECT_EQ(bars.Vertex<Vertex24>(6 * k + 1).x, rights[k]) << k;
    EXPECT_EQ(bars.Vertex<Vertex24>(6 * k).y, 30.0f) << k;
    EXPECT_EQ(bars.Vertex<Vertex24>(6 * k + 2).y, 40.0f) << k;
    EXPECT_EQ(bars.Vertex<Vertex24>(6 * k).colour, colours[k]) << k;
  }
}

}  // namespace
