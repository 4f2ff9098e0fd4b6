// Frame statistics: the timing markers of a frame and the frames-per-second figures; the overlay's
// input (mouse position and the click sequences that open the banner and its menu).
#include "graphics/Graphics_Stats.h"

#include <algorithm>

#include "base/Base_Truncate.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_BuiltinResources.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/Platform_Timing.h"
#include "base/Base_Flags.h"

namespace {

TimingMarker g_markers[kTimingMarkerCount];
int32_t g_markerCount = 0;
// Indices into g_markers of the markers still open, innermost last. Each entry stands for a marker
// of its own, so the depth cannot pass g_markerCount.
int32_t g_stack[kTimingMarkerCount];
int32_t g_depth = 0;
bool g_active = false;
int64_t g_frameStart = 0;
float g_barScale = 1000000.0f / 15.0f;
int32_t g_textureBinds = 0, g_batchFlushes = 0;
float g_currentFps = 0;
// Reversed extremes, so that the first counted frame sets both; until then readers get these
// values.
int32_t g_minFps = INT32_MAX, g_maxFps = INT32_MIN, g_avgFps = 30;
int32_t g_framesCounted = 0;
int32_t g_mouseX = 0, g_mouseY = 0;
int32_t g_lineHeight = 15;
int32_t g_gestureProgress = 0;
TextureRecord* g_fontTexture = nullptr;
int64_t (*g_clock)() = nullptr;
bool (*g_input)(OverlayInput*) = nullptr;
bool (*g_roomSize)(int32_t* width, int32_t* height) = nullptr;
bool (*g_loaderMarker)() = nullptr;

int64_t Now() { return g_clock ? g_clock() : Timing_Time(); }

// Click sequences on a 10 × 10 grid of the back buffer: {cell x, cell y, tolerance}.
struct Step {
  int32_t x, y, tolerance;
};
constexpr Step kOpening[7] = {{0, 0, 1}, {9, 0, 1}, {9, 9, 1}, {0, 9, 1}, {0, 0, 1}, {9, 9, 1}, {5, 5, 1}};
constexpr Step kMenu[8] = {{0, 9, 1}, {9, 9, 1}, {0, 9, 1}, {9, 9, 1}, {5, 5, 1}, {5, 0, 1}, {5, 9, 1}, {5, 5, 1}};

// Advances the shared progress through a sequence; true when the release completes it.
template <size_t N>
bool Sequence(const Step (&steps)[N], int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x >= w || y >= h) return false;  // outside the grid
  // Multiplied in 64 bits so that a large size cannot overflow. With w = 1280, x = 640 gives cell
  // 5; x < w keeps the cell at 9 or less.
  const int32_t cx = int32_t(int64_t(x) * 10 / w), cy = int32_t(int64_t(y) * 10 / h);
  // The sequences have 7 and 8 steps but one progress, so a value of 7 left by the menu is held to
  // the last step of the opening.
  const Step& s = steps[std::min<size_t>(size_t(g_gestureProgress), N - 1)];
  if (std::abs(cx - s.x) <= s.tolerance && std::abs(cy - s.y) <= s.tolerance) {
    if (size_t(++g_gestureProgress) >= N) {
      g_gestureProgress = 0;
      return true;
    }
    return false;
  }
  // A miss goes back to the start and is not itself tried as the first step.
  g_gestureProgress = 0;
  return false;
}

void OverlayInputPass() {
  OverlayInput in{};
  if (!g_input || !g_input(&in)) return;
  const int32_t ww = std::max(GR_Window_Get_Width(), 1), wh = std::max(GR_Window_Get_Height(), 1);
  int32_t rw = ww, rh = wh;
  if (g_roomSize && !g_roomSize(&rw, &rh)) {
    rw = ww;
    rh = wh;
  }
  // Scales from window to room: mouse 400 in a 1280-wide window over a 640-wide room gives 200.
  g_mouseX = int32_t(int64_t(in.mouseX) * rw / ww);
  g_mouseY = int32_t(int64_t(in.mouseY) * rh / wh);
  // The position is refreshed on each pass for GR_Debug_Mouse_In_Rect; clicks count just on a
  // release.
  if (!in.released) return;
  uint32_t flags = GR_Debug_Flags();
  const int32_t W = ww, H = wh;
  if (!(flags & kOverlayBanner)) {
    if (Sequence(kOpening, g_mouseX, g_mouseY, W, H)) flags |= kOverlayBanner;
  } else {
    // Closing is tested ahead of the menu and clears both bits, so the banner reopens without its
    // menu. With W = 1280 it takes x 1201 to 1263.
    if (W - 80 < g_mouseX && g_mouseX < W - 16 && 81 <= g_mouseY && g_mouseY <= 95) {
      flags &= ~(kOverlayBanner | kOverlayMenu);
    } else if (flags & kOverlayMenu) {
      if (11 <= g_mouseX && g_mouseX <= 73) {
        if (10 < g_mouseY && g_mouseY <= 25)
          flags ^= kOverlayFps;
        else if (30 < g_mouseY && g_mouseY <= 45)
          flags ^= kOverlayAudio;
      }
    } else if (Sequence(kMenu, g_mouseX, g_mouseY, W, H)) {
      flags |= kOverlayMenu;
    }
  }
  GR_Debug_SetFlags(flags);
}

}  // namespace

uint32_t GR_Debug_Flags() { return uint32_t(DebugBits); }
void GR_Debug_SetFlags(uint32_t flags) { Flags_SetDebugBits(int32_t(flags)); }

// The record is the texture manager's: freeing every texture frees it too, so a kept pointer is
// used only while the manager still lists it.
TextureRecord* GR_Debug_FontTexture() {
  bool live = false;
  // Compares addresses alone, since g_fontTexture may point to a freed record until it is found in
  // the list.
  for (TextureRecord* r = TexturesM_ListHead(); r && g_fontTexture && !live; r = r->next) live = r == g_fontTexture;
  if (!live) {
    if (BuiltinResources_Count() == 0) {
      size_t length = 0;
      const uint8_t* table = BuiltinResources_Build(&length);
      BuiltinResources_Set(table, length);
    }
    g_fontTexture = GetBuiltinTexture(kBuiltinDebugFont);
  }
  return g_fontTexture;
}

void GR_Debug_ForgetFont() { g_fontTexture = nullptr; }

void GR_Debug_Init() {
  g_barScale = 1000000.0f / 15.0f;
  g_depth = 0;
  GR_Debug_FontTexture();
  g_active = false;
  // Without a glyph for the at sign the earlier height stays, 15 at first.
  if (const DebugFontGlyph* at = BuiltinResources_DebugFontGlyph('@')) g_lineHeight = at->height + 2;
}

int32_t GR_Debug_Line_Height() { return g_lineHeight; }

bool GR_Debug_Mouse_In_Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return left < g_mouseX && g_mouseX < right && top < g_mouseY && g_mouseY < bottom;
}

void GR_Debug_Prepare_Overlay() { GR_Debug_Init(); }

void GR_Timing_Reset() {
  g_depth = 0;
  g_active = true;
  g_frameStart = Now();
  g_markerCount = 0;
  g_textureBinds = g_batchFlushes = 0;
  // The sources are zeroed as well, so the figures copied at the frame's end cover one frame.
  TexturesM_ResetBindCount();
  GR_Batch_ResetFlushes();
  // Entry 0 stays "Total" for the whole frame; GR_Debug_Draw_Overlay reads the frame time from it.
  g_markers[0] = TimingMarker{g_frameStart, g_frameStart, 0xFF000080u, "Total"};
  g_stack[0] = 0;
  g_markerCount = 1;
  g_depth = 1;
}

void GR_Timing_Start_Frame() { GR_Timing_Reset(); }

void GR_Timing_Begin(uint32_t colour, const char* label) {
  if (!g_active) GR_Timing_Reset();
  if (g_markerCount > kTimingMarkerCount - 1) return;
  const int64_t now = Now();
  g_markers[g_markerCount] = TimingMarker{now, now, colour, label};
  g_stack[g_depth++] = g_markerCount++;
}

void GR_Timing_End() {
  if (g_depth <= 0) return;
  // Closes the innermost open marker, so calls must pair up with GR_Timing_Begin.
  g_markers[g_stack[--g_depth]].end = Now();
}

void GR_Stats_SetClock(int64_t (*clock)()) { g_clock = clock; }

void GR_Stats_ResetCounters() {
  g_minFps = INT32_MAX;
  g_maxFps = INT32_MIN;
  g_avgFps = 30;
  g_framesCounted = 0;
  g_currentFps = 0;
  g_gestureProgress = 0;
  g_active = false;
  g_depth = 0;
  g_markerCount = 0;
}

void GR_Debug_SetInputSource(bool (*source)(OverlayInput* out)) { g_input = source; }
void GR_Debug_SetRoomSizeSource(bool (*source)(int32_t* width, int32_t* height)) { g_roomSize = source; }
void GR_Debug_SetLoaderMarkerSource(bool (*source)()) { g_loaderMarker = source; }
bool GR_Debug_LoaderMarker() { return g_loaderMarker && g_loaderMarker(); }

FrameStats GR_Stats_Get() {
  // Filled by position: the order must follow the fields of FrameStats.
  return FrameStats{g_currentFps,   g_minFps,       g_maxFps, g_avgFps,     g_framesCounted, g_markerCount,
                    g_textureBinds, g_batchFlushes, g_active, g_frameStart, g_barScale};
}

const TimingMarker* GR_Timing_Markers() { return g_markers; }

// The end of a frame: statistics, input, then the drawing the flags ask for (Graphics_StatsDraw.cpp).
void GR_Debug_Draw_Overlay() {
  if (!g_active) GR_Timing_Reset();
  // Expects just "Total" to be open: a single marker is closed and the stack is emptied.
  if (g_depth > 0) {
    g_markers[g_stack[--g_depth]].end = Now();
    g_depth = 0;
  }
  // Copied before the overlay draws, so its own binds and flushes stay out of the figures.
  g_textureBinds = int32_t(TexturesM_BindCount());
  g_batchFlushes = int32_t(GR_Batch_Flushes());
  // Total's span plus the present time: 10,000 and 10,000 microseconds make 50 frames per second.
  const int64_t frameTime = g_markers[0].end - g_markers[0].start + GR_D3D_Present_Time();
  const float fps = 1000000.0f / float(frameTime);
  const int32_t shown = Double_ToInt32(double(fps));
  // The old count is tested, so the first 101 frames stay out of the minimum, maximum and average.
  if (g_framesCounted++ > 100) {
    g_minFps = std::min(g_minFps, shown);
    g_maxFps = std::max(g_maxFps, shown);
    // The newest frame weighs half: from 30, two frames at 60 give 45 and then 52, the half being
    // cut off.
    g_avgFps = int32_t((int64_t(shown) + g_avgFps) / 2);
  }
  // Runs before the flags are read, so a click shows in the same frame.
  OverlayInputPass();
  const uint32_t flags = GR_Debug_Flags();
  g_currentFps = fps;
  if (flags & (kOverlayFps | kOverlayBanner | kOverlayAudio | kOverlaySyncGroups)) {
    GR_Debug_Begin_Draw();
    GR_Debug_Draw_Overlay_Parts(flags, shown);
    GR_Debug_End_Draw();
  }
  g_active = false;
}
