// The engine's window requests carried out on the SDL window.
#include "Shell_WindowLink.h"

#include <SDL.h>

#include <algorithm>

#include "Shell_GL.h"
#include "Shell_Input.h"
#include "Shell_Window.h"
#include "code/Code_Log.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Links.h"

namespace {

SDL_Window* g_window = nullptr;
// The content size the window takes whenever it is not in full screen, and whether it was asked
// for since the last window update.
int g_windowedWidth = 0, g_windowedHeight = 0;
bool g_sizeAsked = false;
// The view's measure of the window after an update changed it.
void (*g_measure)() = nullptr;

bool FullScreen() { return g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) != 0; }

// The title shows the caption as the display name is shown: written between double quotes, it
// loses them.
void SetGameNameM(const char* text) {
  char title[512];
  Shell_StripQuotes(text, title, sizeof title);
  SDL_SetWindowTitle(g_window, title);
}

void SetBordered(bool bordered) { SDL_SetWindowBordered(g_window, bordered ? SDL_TRUE : SDL_FALSE); }

// The cursor the engine now keeps decides; the flag only says which way it went.
void ShowCursor(bool) { Shell_Input_SetCursor(GR_Window_Get_Cursor()); }

// Position and centring are ignored in full screen.
void SetWindowPositionM(int32_t x, int32_t y) {
  if (!FullScreen()) SDL_SetWindowPosition(g_window, x, y);
}

void CentreWindowM() {
  if (!FullScreen()) SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

int32_t GetWindowXM() {
  int x = 0, y = 0;
  SDL_GetWindowPosition(g_window, &x, &y);
  return x;
}

int32_t GetWindowYM() {
  int x = 0, y = 0;
  SDL_GetWindowPosition(g_window, &x, &y);
  return y;
}

// The content size follows the request through the window creation's sizing (setwindowsize).
void SetSize(int32_t width, int32_t height) {
  if (const GRWindowLink& link = GR_Window_Link(); link.setWindowSize)
    link.setWindowSize(width, height);
  else
    SDL_SetWindowSize(g_window, width, height);
}

void SetMousePositionM(int32_t x, int32_t y) { SDL_WarpMouseInWindow(g_window, x, y); }

int32_t DisplayCount() {
  const int count = SDL_GetNumVideoDisplays();
  return count > 0 ? count : 0;
}

bool DisplayBounds(int32_t index, int32_t bounds[4]) {
  SDL_Rect r;
  if (SDL_GetDisplayBounds(index, &r) != 0) return false;
  bounds[0] = r.x;
  bounds[1] = r.y;
  bounds[2] = r.x + r.w;
  bounds[3] = r.y + r.h;
  return true;
}

// SDL keeps the content size within the limits whenever the user or the game sizes the window.
void SetLimits(const int32_t limits[4]) {
  SDL_SetWindowMinimumSize(g_window, std::max(limits[0], 1), std::max(limits[2], 1));
  // SDL takes 0 as "no maximum".
  SDL_SetWindowMaximumSize(g_window, std::max(limits[1], 0), std::max(limits[3], 0));
}

// The full-screen wish it hands over is carried out by the window update before the frame is drawn.
void GraphicsResetM(bool, bool vsync) {
  Run_Log("Calling GraphicsResetM\n");
  SetVSyncM(vsync);
}

// Puts the window in full screen on its display (at the display's desktop size) or back into a
// window of the size asked for, centred on the display.
void SwitchFullScreen(bool on) {
  if (on) {
    // The window takes its display's place and size first: a window manager then spreads it over
    // the display, and without one (where nothing else moves or sizes it) it covers the display
    // all the same, whatever size it had in a window.
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(g_window);
    if (SDL_GetDisplayBounds(display > 0 ? display : 0, &bounds) == 0) {
      SDL_SetWindowPosition(g_window, bounds.x, bounds.y);
      SDL_SetWindowSize(g_window, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(g_window, 0);
    // The size asked for while in full screen is the window's now (a window manager would give the
    // window back the size it had before full screen).
    if (g_windowedWidth > 0 && g_windowedHeight > 0) SDL_SetWindowSize(g_window, g_windowedWidth, g_windowedHeight);
    SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

// The window update: what the game asked for during its step reaches the window at once, so a
// switch and a size that follow each other in one step (a saved mode applied over the defaults)
// give the window its final form without a frame in between.
void Update(bool fullscreen) {
  bool changed = false;
  if (fullscreen != FullScreen()) {
    SwitchFullScreen(fullscreen);
    changed = true;
  } else if (g_sizeAsked && !fullscreen && g_windowedWidth > 0 && g_windowedHeight > 0) {
    int w = 0, h = 0;
    SDL_GetWindowSize(g_window, &w, &h);
    if (w != g_windowedWidth || h != g_windowedHeight) {
      // The window keeps its middle where it was: one centred on the display (as every window opens,
      // at the game's own size, before a saved size replaces it) stays centred at its new size, and
      // one the player moved stays about where it was put.
      int x = 0, y = 0;
      SDL_GetWindowPosition(g_window, &x, &y);
      SDL_SetWindowSize(g_window, g_windowedWidth, g_windowedHeight);
      SDL_SetWindowPosition(g_window, x + (w - g_windowedWidth) / 2, y + (h - g_windowedHeight) / 2);
      changed = true;
    }
  }
  g_sizeAsked = false;
  if (changed && g_measure) g_measure();
}

}  // namespace

void Shell_WindowLink_Install(SDL_Window* window, void (*measure)()) {
  g_window = window;
  g_measure = measure;
  if (!window) {
    GR_Window_Install_Platform(GRPlatformWindowLink{});
    return;
  }
  GRPlatformWindowLink link;
  link.setCaption = SetGameNameM;
  link.showCursor = ShowCursor;
  link.setPosition = SetWindowPositionM;
  link.center = CentreWindowM;
  link.getX = GetWindowXM;
  link.getY = GetWindowYM;
  link.setSize = SetSize;
  link.mouseSet = SetMousePositionM;
  link.displayCount = DisplayCount;
  link.displayBounds = DisplayBounds;
  link.displayReset = GraphicsResetM;
  link.setBordered = SetBordered;
  link.setLimits = SetLimits;
  link.update = Update;
  GR_Window_Install_Platform(link);
  int32_t limits[4];
  GR_Window_Get_Limits(limits);
  SetLimits(limits);
}

void Shell_WindowLink_UserResized(uint32_t infoFlags, int32_t gameWidth, int32_t gameHeight) {
  if (!g_window) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(g_window, &w, &h);
  int32_t limits[4];
  GR_Window_Get_Limits(limits);
  // The window is resizable only when the game allows it, so the rules start from the size the
  // user chose; SDL has already applied the limits, the aspect ratio is applied here.
  const ShellResizeRules rules{false, infoFlags, limits[0], limits[1], limits[2], limits[3], gameWidth, gameHeight};
  const ShellSize fitted = Shell_ConstrainResize(rules, {float(w), float(h)}, {0, 0}, {float(w), float(h)});
  const int fw = int(fitted.width + 0.5f), fh = int(fitted.height + 0.5f);
  if (fw != w || fh != h) SDL_SetWindowSize(g_window, fw, fh);
}

void Shell_WindowLink_SetWindowedSize(int width, int height) {
  g_windowedWidth = width;
  g_windowedHeight = height;
  g_sizeAsked = true;
}

bool Shell_WindowLink_AvailableArea(SDL_Window* window, ShellSize* area) {
  SDL_Rect usable;
  if (!window || SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &usable) != 0) return false;
  int minWidth = 0, minHeight = 0;
  SDL_GetWindowMinimumSize(window, &minWidth, &minHeight);
  // SDL keeps a minimum of at least one pixel; the one pixel set for "no minimum" takes nothing off.
  *area = ShellSize{float(usable.w), float(usable.h - (minHeight > 1 ? minHeight : 0))};
  return true;
}

void Shell_WindowLink_Remove() {
  g_window = nullptr;
  g_measure = nullptr;
  g_sizeAsked = false;
  GR_Window_Install_Platform(GRPlatformWindowLink{});
}
