// The debug overlay's drawing: its own drawing state, text in the debug font, rectangles, the
// frames-per-second line with the timing bars, and the banner with its menu.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics/Graphics_Stats.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_BuiltinResources.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "platform/Platform_Console.h"
#include "base/Base_RunState.h"
#include "base/Base_Truncate.h"
#include "code/Code_General.h"
#include "option/Option_Main.h"

namespace {

// One slot holds what GR_Overlay_Begin changes until GR_Overlay_End puts it back. A second Begin
// before the End would overwrite it with the overlay's own state, so the pairs must not nest.
struct Saved {
  bool depthTest, lighting, fog;
  uint32_t cull;
  Matrix4 projection, view;
} g_saved;

// Counts the terminator, so a printer's text holds at most 1023 characters.
constexpr int32_t kMaxPrinted = 1024;

// Never below 1, because both sizes serve as divisors in GR_Overlay_Begin, where a window of size
// 0 would otherwise divide by zero.
int32_t Width() { return std::max(GR_Window_Get_Width(), 1); }
int32_t Height() { return std::max(GR_Window_Get_Height(), 1); }

// A filled quad of the batch's triangle list (24-byte vertices).
void Quad(Vertex24* v, float x1, float y1, float x2, float y2, float z, uint32_t colour) {
  // Corners run round the rectangle from x1, y1. The triangles a-b-c and c-d-a share a diagonal,
  // so v must have room for six vertices.
  const Vertex24 a{x1, y1, z, colour, 0, 0}, b{x2, y1, z, colour, 0, 0}, c{x2, y2, z, colour, 0, 0},
      d{x1, y2, z, colour, 0, 0};
  v[0] = a;
  v[1] = b;
  v[2] = c;
  v[3] = c;
  v[4] = d;
  v[5] = a;
}

// Draws the frame's markers as coloured bars along the top. It relies on the window-pixel matrices
// and the disabled depth test of GR_Overlay_Begin: with no depth test, the later quads cover the
// white one.
void TimingBars() {
  const FrameStats stats = GR_Stats_Get();
  const TimingMarker* markers = GR_Timing_Markers();
  const float W = float(Width());
  // Maps a time to a window x. With a barScale of 1000 and a window 800 wide, a time 250 after the
  // frame start lands at 200. Subtracting as 64-bit integers before the cast keeps the small
  // difference exact, where a large time as a float would lose its low digits.
  auto at = [&](int64_t t) { return float(t - stats.frameStart) / stats.barScale * W; };
  // One quad more than there are markers: quad 0 is the white bar and marker i takes quad i + 1.
  auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, nullptr, 24, 6 * (stats.markerCount + 1)));
  if (v) {
    // The frame bar: the whole frame in white.
    Quad(v, 0, 10, at(markers[0].end), 20, 0.5f, 0xFFFFFFFFu);
    for (int32_t i = 0; i < stats.markerCount; ++i)
      Quad(v + 6 * (i + 1), at(markers[i].start), 10, at(markers[i].end), 20, 0.5f, markers[i].colour);
  }
  // Ticks at every sixtieth of a second.
  if (auto* l = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(pr_linelist, nullptr, 16, 10))) {
    // Whole-pixel spacing: a width of 1366 gives 341, so the five ticks stand at 0, 341, 682, 1023
    // and 1364.
    const int32_t quarter = Width() / 4;
    for (int32_t k = 0; k < 5; ++k) {
      const float x = float(k * quarter);
      // Two vertices a tick, at 2k and 2k + 1, which makes the ten allocated.
      l[2 * k] = Vertex16{x, 8, 0.4f, 0xFFFFFFFFu};
      l[2 * k + 1] = Vertex16{x, 20, 0.4f, 0xFFFFFFFFu};
    }
  }
}

// Lays a translucent black strip over the top 100 pixels and then prints on it. The strip has to
// come first, since with the depth test off the later drawing covers the earlier.
void Banner(uint32_t flags) {
  const float W = float(Width());
  if (auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(pr_trianglestrip, nullptr, 16, 4))) {
    // Strip order is bottom left, top left, bottom right, top right. Alpha 0xC0 lets about a
    // quarter of the picture through (63 of 255), which needs the blending that GR_Overlay_Begin
    // turns on.
    v[0] = Vertex16{0, 100, 0, 0xC0000000u};
    v[1] = Vertex16{0, 0, 0, 0xC0000000u};
    v[2] = Vertex16{W, 100, 0, 0xC0000000u};
    v[3] = Vertex16{W, 0, 0, 0xC0000000u};
  }
  GR_Debug_Printf_Centred(40, W, 0xFFFFFFFFu, "Varn Games Runner v%d.%d(%d)[%s]%c", 1, 0, 1200, "r20000",
                          GR_Debug_LoaderMarker() ? '*' : ' ');
  // Without a loaded game the name and version line is left out.
  if (g_General.read)
    GR_Debug_Printf_Centred(54, W, 0xFFFFFFFFu, "Game : %s v%d.%d", g_General.displayName.c_str(),
                            g_GameOptions.versionMajor, g_GameOptions.versionMinor);
  GR_Debug_Print(W - 80, 80, 0xFFFFFFFFu, "CLOSE");
  // The menu's lines show the state of the same flags that choose which parts are drawn.
  if (flags & kOverlayMenu) {
    GR_Debug_Print(10, 10, 0xFFFFFFFFu, "%s", (flags & kOverlayFps) ? "FPS : ON" : "FPS : OFF");
    GR_Debug_Print(10, 30, 0xFFFFFFFFu, "%s", (flags & kOverlayAudio) ? "AUDIO : ON" : "AUDIO : OFF");
  }
}

}  // namespace

// Saves the state and switches to window pixels with 0, 0 at the top left. Each call needs a
// matching GR_Overlay_End.
void GR_Overlay_Begin() {
  g_saved.depthTest = g_GPUState.GetRenderState(RS_ZTestEnable) != 0;
  g_saved.lighting = g_GPUState.GetRenderState(RS_Lighting) != 0;
  g_saved.fog = g_GPUState.GetRenderState(RS_FogEnable) != 0;
  g_saved.cull = g_GPUState.GetRenderState(RS_CullMode);
  GR_D3D_Get_Matrix(MATRIX_PROJECTION, &g_saved.projection);
  GR_D3D_Get_Matrix(MATRIX_VIEW, &g_saved.view);
  const int32_t W = Width(), H = Height();
  Matrix4 view = Matrix4::Identity();
  // Moves the window's centre to the origin, as the projection is centred. At 800 by 600 the shift
  // is about -400 and -300, plus a tiny fraction of a pixel.
  view.m[12] = -float(W / 2) - 1.0f / float(W);
  view.m[13] = 1.0f / float(H) - float(H / 2);
  // Puts the overlay about midway between the planes at 1 and 32000, so the small z values used
  // here (0 to 0.7) are never clipped.
  view.m[14] = 16000.0f;
  GR_D3D_Set_Matrix(MATRIX_VIEW, view);
  Matrix4 projection;
  // The negative height turns the y axis, so y grows downwards as the text and rectangles expect.
  Matrix_Build_Ortho(&projection, float(W), -float(H), 1.0f, 32000.0f);
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, projection);
  g_GPUState.SetRenderState(RS_CullMode, 0);
  g_GPUState.SetRenderState(RS_ZTestEnable, 0);
  g_GPUState.SetRenderState(RS_Lighting, 0);
  g_GPUState.SetRenderState(RS_FogEnable, 0);
  g_GPUState.SetRenderState(RS_BlendEnable, 1);
  GR_D3D_Set_Matrix(MATRIX_WORLD, Matrix4::Identity());
}

void GR_Overlay_End() {
  // Vertices still queued must be drawn under the overlay's state, so the flush comes before
  // anything is put back.
  GR_Batch_Flush();
  g_GPUState.SetRenderState(RS_CullMode, g_saved.cull);
  g_GPUState.SetRenderState(RS_ZTestEnable, g_saved.depthTest ? 1 : 0);
  g_GPUState.SetRenderState(RS_Lighting, g_saved.lighting ? 1 : 0);
  g_GPUState.SetRenderState(RS_FogEnable, g_saved.fog ? 1 : 0);
  // Blending is not among the saved values; it is on after the overlay whatever it was before.
  g_GPUState.SetRenderState(RS_BlendEnable, 1);
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, g_saved.projection);
  GR_D3D_Set_Matrix(MATRIX_VIEW, g_saved.view);
}

// Pairs with GR_Debug_End_Draw and shares the one saved state with GR_Overlay_Begin, so it must
// not be called inside another overlay.
void GR_Debug_Begin_Draw() {
  GR_Overlay_Begin();
  GR_Debug_Bind_Font();
}

void GR_Debug_End_Draw() {
  // The queued text still needs the font, so it is flushed before the texture is unbound.
  GR_Batch_Flush();
  GR_Batch_UnbindTexture();
  GR_Overlay_End();
}

void GR_Debug_Bind_Font() { GR_Batch_BindTexture(GR_Debug_FontTexture()); }

// Draws the parts the flags ask for, in window pixels, and sets up no state of its own. The frame
// rate comes from the caller, while GR_Debug_Print_Fps takes it from the statistics.
void GR_Debug_Draw_Overlay_Parts(uint32_t flags, int32_t fps) {
  if (flags & kOverlayFps) {
    // No timing bars while the debugger is paused; the text line is still drawn.
    if (!DebuggerPaused) TimingBars();
    const FrameStats stats = GR_Stats_Get();
    GR_Debug_Printf(0, 0, 0xFF000000u, 0xFFFFFFFFu, "%dfps\t\t(%d)(%d)", fps, stats.textureBinds, stats.batchFlushes);
  }
  if (flags & kOverlayBanner) Banner(flags);
  if (flags & kOverlayAudio) Audio_DrawDebugSources();
  if (flags & kOverlaySyncGroups) Audio_DebugDraw();
}

// Sums unscaled advances, skipping characters without a glyph just as GR_Debug_Draw_Text does.
// Null text gives 0. Tabs are not moved to their stops here, so the sum can differ from the drawn
// width of a text with tabs.
int32_t GR_Debug_Text_Width(const char* text, int32_t maxCharacters) {
  int32_t width = 0;
  for (int32_t i = 0; text && text[i] && i < maxCharacters; ++i)
    if (const DebugFontGlyph* g = BuiltinResources_DebugFontGlyph(uint8_t(text[i]))) width += g->advance;
  return width;
}

float GR_Debug_Draw_Text(float x, float y, float xscale, float yscale, uint32_t colour, const char* text,
                         int32_t maxCharacters) {
  if (!text) return 0;
  // The smallest of the three limits: the text's length, the caller's maximum and the printers'
  // buffer.
  const int32_t n = std::min({int32_t(std::strlen(text)), maxCharacters, kMaxPrinted});
  if (n <= 0) return 0;
  TextureRecord* font = GR_Debug_FontTexture();
  // Room for every character is taken at once, because the number of visible ones is known only
  // after the loop.
  auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, font, 24, 6 * n));
  if (!v) return 0;
  // A whole-pixel start keeps the glyphs' texels on pixels at scale 1: an x of 10.9 starts at 10.
  const float left = std::trunc(x), top = std::trunc(y);
  float pen = left;
  int32_t used = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t c = uint8_t(text[i]);
    if (c == '\t') {
      // Tab stops lie every 64 window pixels, not counted from x: a pen at 70 moves to 128. A pen
      // already on a stop stays there, so two tabs in a row move as one.
      pen = std::ceil(pen / 64.0f) * 64.0f;
      continue;
    }
    const DebugFontGlyph* g = BuiltinResources_DebugFontGlyph(c);
    if (!g) continue;  // no glyph: nothing drawn, no advance
    const float w = float(g->advance) * xscale, h = float(g->height) * yscale;
    // A space moves the pen but uses no quad.
    if (c != ' ') {
      // The font texture is taken as 256 by 128 texels, so a glyph at x 64, y 32 starts at 0.25,
      // 0.25.
      const float u0 = float(g->x) / 256.0f, v0 = float(g->y) / 128.0f;
      const float u1 = float(g->x + g->advance) / 256.0f, v1 = float(g->y + g->height) / 128.0f;
      Vertex24* q = v + 6 * used++;
      q[0] = Vertex24{pen, top, 0.7f, colour, u0, v0};
      q[1] = Vertex24{pen + w, top, 0.7f, colour, u1, v0};
      q[2] = Vertex24{pen + w, top + h, 0.7f, colour, u1, v1};
      q[3] = q[2];
      q[4] = Vertex24{pen, top + h, 0.7f, colour, u0, v1};
      q[5] = q[0];
    }
    pen += w;
  }
  // Gives back the vertices of characters that drew nothing. For "a b" n is 3 and used is 2, so 6
  // go back; kept, they would be drawn with whatever they contain.
  GR_Batch_Return(6 * (n - used));
  return pen - left;
}

// The printers' formatted text in a buffer of kMaxPrinted characters (longer texts are cut).
#define FORMAT_PRINTED(text, format)                 \
  char text[kMaxPrinted];                            \
  do {                                               \
    va_list args;                                    \
    va_start(args, format);                          \
    std::vsnprintf(text, kMaxPrinted, format, args); \
    va_end(args);                                    \
  } while (false)

// Draws four diagonal copies in the outline colour, then the text over them, so the order matters.
// The answer is the text's width plus 2, a pixel of outline on either side.
float GR_Debug_Printf(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
  FORMAT_PRINTED(text, format);
  for (const auto& d : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{-1, 1}, std::pair{1, 1}})
    GR_Debug_Draw_Text(x + float(d.first), y + float(d.second), 1, 1, outline, text, kMaxPrinted);
  return GR_Debug_Draw_Text(x, y, 1, 1, colour, text, kMaxPrinted) + 2;
}

void GR_Debug_Print(float x, float y, uint32_t colour, const char* format, ...) {
  FORMAT_PRINTED(text, format);
  GR_Debug_Draw_Text(x, y, 1, 1, colour, text, kMaxPrinted);
}

void GR_Debug_Printf_Centred(float y, float width, uint32_t colour, const char* format, ...) {
  FORMAT_PRINTED(text, format);
  // With a width of 800 and a text of 101 pixels x is 350; a half pixel is dropped when the text
  // is drawn.
  const float x = (width + 1 - float(GR_Debug_Text_Width(text, kMaxPrinted))) / 2;
  GR_Debug_Draw_Text(x, y, 1, 1, colour, text, kMaxPrinted);
}

void GR_Debug_Printf_Centred_Window(float y, uint32_t colour, const char* format, ...) {
  FORMAT_PRINTED(text, format);
  const float x = (float(Width()) + 1 - float(GR_Debug_Text_Width(text, kMaxPrinted))) / 2;
  GR_Debug_Draw_Text(x, y, 1, 1, colour, text, kMaxPrinted);
}

void GR_Debug_Print_Fps() {
  const FrameStats stats = GR_Stats_Get();
  GR_Debug_Printf(0, 0, 0xFF000000u, 0xFFFFFFFFu, "%dfps\t\t(%d)(%d)", Double_ToInt32(double(stats.currentFps)),
                  stats.textureBinds, stats.batchFlushes);
}

namespace {

// The wrapping printers' work on a formatted text; answers the lines printed.
int32_t PrintWrapped(int32_t x, float y, uint32_t outline, uint32_t colour, const char* text) {
  // Leaves 4 pixels of the window's width free.
  const int32_t limit = Width() - 4;
  int32_t lines = 0;
  const char* p = text;
  for (;;) {
    while (*p == ' ' || *p == '\n') ++p;
    if (!*p) break;
    // The longest run that fits, cut after its last space when a later character does not fit.
    int32_t length = 0, width = 0, lastSpace = -1;
    // With advances of 10 and a limit of 80, "HELLO WORLD" fits up to its eighth character; the
    // ninth would reach 90, so the line is cut at the space, at length 5, and the next one starts
    // with "WORLD".
    while (p[length] && p[length] != '\n') {
      const DebugFontGlyph* g = BuiltinResources_DebugFontGlyph(uint8_t(p[length]));
      const int32_t advance = g ? g->advance : 0;
      // The first character is accepted even when wider than the limit; otherwise length would
      // stay 0 and the outer loop would never advance.
      if (length > 0 && width + advance > limit) {
        // Leading spaces were skipped, so a recorded space is never at 0. A word with no space
        // before it is cut where it stops fitting.
        if (lastSpace > 0) length = lastSpace;
        break;
      }
      if (p[length] == ' ') lastSpace = length;
      width += advance;
      ++length;
    }
    // Measured again, because width may include characters after the cut.
    const int32_t lineWidth = GR_Debug_Text_Width(p, length);
    const float lx = x == kDebugCentred ? float(limit - lineWidth) / 2 : float(x);
    // An outline colour of 0 means no outline.
    if (outline != 0) {
      for (const auto& d :
           {std::pair{-1.0f, 0.0f}, std::pair{1.0f, 0.0f}, std::pair{0.0f, -1.0f}, std::pair{0.0f, 2.0f}})
        GR_Debug_Draw_Text(lx + d.first, y + d.second, 1, 1, outline, p, length);
    }
    GR_Debug_Draw_Text(lx, y, 1, 1, colour, p, length);
    y += float(GR_Debug_Line_Height());
    ++lines;
    // The space or line break at the cut is skipped at the top of the loop, so empty lines in the
    // text take no height.
    p += length;
  }
  return lines;
}

}  // namespace

void GR_Debug_Printf_Wrapped(int32_t x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
  FORMAT_PRINTED(text, format);
  PrintWrapped(x, y, outline, colour, text);
}

// Undoes the scrambling byte by byte, formats the result and answers the number of lines printed.
// A null format prints nothing and gives 0.
int32_t GR_Debug_Printf_Wrapped_Scrambled(int32_t x, float y, uint32_t outline, uint32_t colour,
                                          const char* scrambledFormat, ...) {
  char format[kMaxPrinted];
  size_t n = 0;
  // The end is the zero byte of the scrambled text, so a format cannot contain the mask's own
  // character, which would scramble to 0. The n + 1 leaves room for the terminator.
  for (; scrambledFormat && scrambledFormat[n] && n + 1 < sizeof format; ++n)
    format[n] = char(uint8_t(scrambledFormat[n]) ^ kDebugScrambleMask);
  format[n] = 0;
  char text[kMaxPrinted];
  va_list args;
  // va_start needs the last named parameter while vsnprintf needs the decoded copy, so
  // FORMAT_PRINTED, which uses one name for both, does not fit.
  va_start(args, scrambledFormat);
  std::vsnprintf(text, kMaxPrinted, format, args);
  va_end(args);
  return PrintWrapped(x, y, outline, colour, text);
}

// Draws four bars side by side, each in its own quarter of the window and filled by its share of
// full. The 24 vertices are four quads of six.
void GR_Debug_Draw_Counter_Bars(const int32_t counts[4], const uint32_t colours[4], int32_t full) {
  auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, nullptr, 24, 24));
  if (!v) return;
  const float quarter = float(Width() / 4);
  for (int32_t k = 0; k < 4; ++k) {
    // A full of 0 or less gives empty bars instead of a division by zero, and a count beyond full
    // stops at the quarter's edge. In a window 800 wide, 50 of 200 in bar 1 runs from 200 to 250.
    const float share = full > 0 ? std::clamp(float(counts[k]) / float(full), 0.0f, 1.0f) : 0.0f;
    const float left = float(k) * quarter;
    Quad(v + 6 * k, left, 30, left + share * quarter, 40, 0.5f, colours[k]);
  }
}

void GR_Debug_Draw_Rect(float x, float y, float width, float height, uint32_t colour) {
  if (auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(pr_trianglestrip, nullptr, 16, 4))) {
    // A strip needs the corners in zigzag order: bottom left, top left, bottom right, top right.
    v[0] = Vertex16{x, y + height, 0, colour};
    v[1] = Vertex16{x, y, 0, colour};
    v[2] = Vertex16{x + width, y + height, 0, colour};
    v[3] = Vertex16{x + width, y, 0, colour};
  }
}

void GR_Debug_Print_Fps_Stats() {
  const FrameStats s = GR_Stats_Get();
  const char* dashes = "---------------------------------------------------------------";
  DebugConsole->Output("%s\n", dashes);
  DebugConsole->Output("minFPS, maxFPS, avgFPS\n");
  DebugConsole->Output("%d, %d, %d\n", s.minimumFps, s.maximumFps, s.averageFps);
  DebugConsole->Output("%s\n", dashes);
}
