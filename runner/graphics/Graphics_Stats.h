// Frame statistics and the debug overlay: named timing markers opened and closed during a frame,
// frames per second (current, minimum, maximum, running average), and the end-of-frame overlay
// (frames-per-second line, timing bars, banner and menu) drawn with the debug font.
#pragma once
#include <cstdint>

#include "base/Base_Flags.h"

struct TextureRecord;

constexpr int32_t kTimingMarkerCount = 1024;

struct TimingMarker {
  int64_t start = 0, end = 0;
  uint32_t colour = 0;
  const char* label = nullptr;  // not owned
};

// The overlay flags: the global DebugBits, whose bits (kOverlayFps ...) base/Base_Flags.h names.
uint32_t GR_Debug_Flags();
void GR_Debug_SetFlags(uint32_t flags);

// Graphics start-up: bar scale, marker depth, the debug font texture, timing inactive, and the line
// height of the wrapping printers (the at sign's height + 2).
void GR_Debug_Init();
int32_t GR_Debug_Line_Height();
void GR_Debug_Prepare_Overlay();  // the same, as graphics start-up calls it
// The frame's markers and counters reset, "Total" opened.
void GR_Timing_Reset();
void GR_Timing_Start_Frame();  // the same, as the frame's start calls it
void GR_Timing_Begin(uint32_t colour, const char* label);
void GR_Timing_End();

// The end-of-frame overlay (statistics, then the drawing that the flags ask for).
void GR_Debug_Draw_Overlay();
// Window-space drawing: saves the render states it changes and the view and projection matrices,
// then draws in window pixels over the whole window; GR_Overlay_End flushes and restores them.
void GR_Overlay_Begin();
void GR_Overlay_End();
// The debug overlay's pair: the same, with the debug font bound on the batch's texture stage for
// the overlay and that stage left with no texture after it.
void GR_Debug_Begin_Draw();
void GR_Debug_End_Draw();
// Binds the debug font texture on the stage the batch draws its base texture from.
void GR_Debug_Bind_Font();

// Debug-font text: returns the width drawn; the outlined printer returns the width + 2.
float GR_Debug_Draw_Text(float x, float y, float xscale, float yscale, uint32_t colour, const char* text,
                         int32_t maxCharacters);
float GR_Debug_Printf(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void GR_Debug_Print(float x, float y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
void GR_Debug_Printf_Centred(float y, float width, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// The sum of the advances of the characters (at most maxCharacters of them).
int32_t GR_Debug_Text_Width(const char* text, int32_t maxCharacters);
void GR_Debug_Draw_Rect(float x, float y, float width, float height, uint32_t colour);
void GR_Debug_Print_Fps_Stats();
// The overlay's frames-per-second line alone, at (0, 0), without the timing bars.
void GR_Debug_Print_Fps();
// Text centred in the window's width.
void GR_Debug_Printf_Centred_Window(float y, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The word-wrapping printers: the text in lines no wider than the window's width less 4, broken at
// the last space that fits or at "\n" (spaces and line feeds that would start a line are skipped),
// each line at x, or centred in that width when x is kDebugCentred, with a one-pixel outline first
// (at x - 1, x + 1, y - 1 and y + 2) unless the outline colour is 0; lines are the line height apart.
// The twin takes its format scrambled (every byte XORed with kDebugScrambleMask, the terminating
// zero left as it is) and answers how many lines it printed.
constexpr int32_t kDebugCentred = int32_t(0x81234567u);
constexpr uint8_t kDebugScrambleMask = 0xA5;
void GR_Debug_Printf_Wrapped(int32_t x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int32_t GR_Debug_Printf_Wrapped_Scrambled(int32_t x, float y, uint32_t outline, uint32_t colour,
                                          const char* scrambledFormat, ...);
// Whether the overlay's mouse position lies strictly inside the rectangle.
bool GR_Debug_Mouse_In_Rect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// A row of four bars for counters, from y 30 to 40: bar k fills the k-th quarter of the window's
// width to counts[k] / full of it (clamped to 0..1) in colours[k].
void GR_Debug_Draw_Counter_Bars(const int32_t counts[4], const uint32_t colours[4], int32_t full);
// The overlay's drawn parts for the flags (between GR_Debug_Begin_Draw and GR_Debug_End_Draw).
void GR_Debug_Draw_Overlay_Parts(uint32_t flags, int32_t fps);

// The audio views of the overlay (bits 4 and 5), drawn by the audio code (runner/sound).
void Audio_DrawDebugSources();
void Audio_DebugDraw();

// The debug font texture (built-in image 15), made on first use; forgetting it drops the record.
TextureRecord* GR_Debug_FontTexture();
void GR_Debug_ForgetFont();

// Statistics the runner and the debugger read.
struct FrameStats {
  float currentFps;
  int32_t minimumFps, maximumFps, averageFps;
  int32_t framesCounted;
  int32_t markerCount;
  int32_t textureBinds, batchFlushes;
  bool timingActive;
  int64_t frameStart;
  float barScale;  // microseconds that fill the whole width
};
FrameStats GR_Stats_Get();
const TimingMarker* GR_Timing_Markers();
// The clock of the markers (microseconds); tests install their own, null restores Timing_Time.
void GR_Stats_SetClock(int64_t (*clock)());
// Back to the start values (minimum, maximum and average, frames counted).
void GR_Stats_ResetCounters();

// The overlay's input: the mouse in window pixels and the left button released this frame.
struct OverlayInput {
  int32_t mouseX, mouseY;
  bool released;
};
// The input layer installs its source; without one the overlay takes no input.
void GR_Debug_SetInputSource(bool (*source)(OverlayInput* out));
// The size the overlay maps the mouse into: the current room's, or the port of its first view when
// views are on and that view is visible. Start-up installs it; without one, or outside a room, the
// mouse stays in window pixels.
void GR_Debug_SetRoomSizeSource(bool (*source)(int32_t* width, int32_t* height));
// Whether the object loader met a sprite index carrying its marker bit (the banner shows a "*");
// start-up installs it, and without one the banner shows a blank.
void GR_Debug_SetLoaderMarkerSource(bool (*source)());
bool GR_Debug_LoaderMarker();
