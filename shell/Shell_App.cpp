// The application layer over SDL2: the window and its OpenGL view (through the context of
// Shell_GL), the frame timer, window and quit events, and the dialogs of the engine.
#include "Shell_App.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "Shell_Audio.h"
#include "Shell_GL.h"
#include "Shell_Http.h"
#include "Shell_Input.h"
#include "Shell_Platform.h"
#include "Shell_Splash.h"
#include "Shell_Window.h"
#include "Shell_WindowLink.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Device.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "io/IO_Dialog.h"
#include "option/Option_Ini.h"
#include "run/Run_Engine.h"
#include "run/Run_General.h"
#include "base/Base_GamePath.h"
#include "code/Code_Log.h"
#include "platform/Platform_Shell.h"
#include "run/Run_State.h"
#include "sound/Audio_Main.h"
#include "steam/Steam_PlatformServices.h"

namespace {

bool g_headless = false;
bool g_requiresClear = true;
bool g_minimised = false;
bool g_splashPrepared = false;
// The splash is on the (visible) window; this frame would only draw it again.
bool g_splashOnWindow = false, g_drawsSplash = false, g_repeatsSplash = false;
bool g_frameLevel = false;  // the frame entered its level of the render-target stack
SplashTexture g_splash;
SDL_Window* g_window = nullptr;
int CurrentWindowWidth = 0, CurrentWindowHeight = 0;

double Seconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

void DrawableSize(int* width, int* height) {
  *width = *height = 0;
  if (g_window) SDL_GL_GetDrawableSize(g_window, width, height);
}

// The window as the engine sees it: the size of its drawable in pixels, whatever the window manager
// granted (full screen, maximised, a resize by the user), and the desktop size of the display it
// is on. Measured when the window is made and at the start of every frame, so that the picture,
// the GUI layer and the pointer all go through the size the window has; a new size clears the
// whole window once.
void MeasureWindow() {
  if (!g_window) return;
  int width = 0, height = 0;
  DrawableSize(&width, &height);
  if (width > 0 && height > 0 &&
      (!GR_Window_Size_Reported() || width != GR_Window_Get_Width() || height != GR_Window_Get_Height())) {
    GR_Window_Report_Size(width, height);
    g_requiresClear = true;
  }
  // A headless run's display is its window.
  if (g_headless) return;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(g_window);
  if (SDL_GetDesktopDisplayMode(display > 0 ? display : 0, &mode) == 0 && mode.w > 0 && mode.h > 0 &&
      (mode.w != GR_Display_Reported_Width() || mode.h != GR_Display_Reported_Height()))
    GR_Display_Report_Size(mode.w, mode.h);
}

// The game size the view renders at, as the window is made and as the game sizes it.
float g_renderWidth = 0, g_renderHeight = 0;

// Drawable pixels per window point (1 without a window).
float BackingScale() {
  int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
  if (g_window) SDL_GetWindowSize(g_window, &windowWidth, &windowHeight);
  DrawableSize(&width, &height);
  return windowWidth > 0 && width > 0 ? float(width) / float(windowWidth) : 1.0f;
}

// The view's render size: before the context exists only a console line; a new size clears the
// window once and is logged, in drawable pixels, with the drawable it is shown in.
void SetRenderSize(float width, float height) {
  if (!Shell_GL_HasContext()) {
    Run_Log("Nil context detected \n");
    return;
  }
  if (width == g_renderWidth && height == g_renderHeight) return;
  g_requiresClear = true;
  g_renderWidth = width;
  g_renderHeight = height;
  const float scale = BackingScale();
  int displayWidth = 0, displayHeight = 0;
  DrawableSize(&displayWidth, &displayHeight);
  Run_Log("!!!!########  rendersize=(%f,%f) - displayWidthHeight(%d,%d)\n", double(width * scale),
          double(height * scale), displayWidth, displayHeight);
}

// The window's content size follows the game's size (setwindowsize).
void SetWindowSize(int width, int height) {
  if (!g_window || width <= 0 || height <= 0) return;
  if (width == CurrentWindowWidth && height == CurrentWindowHeight) return;
  ShellSize available{float(width), float(height)};
  if (!g_headless) Shell_WindowLink_AvailableArea(g_window, &available);
  const ShellSize fit = Shell_FitToScreen(float(width), float(height), available.width, available.height);
  std::printf("Setting content size to %f %f\n", double(fit.width), double(fit.height));
  if (g_headless)
    SDL_SetWindowSize(g_window, int(fit.width), int(fit.height));
  else
    Shell_WindowLink_SetWindowedSize(int(fit.width), int(fit.height));
  CurrentWindowWidth = width;
  CurrentWindowHeight = height;
  // The drawn area becomes the window's content, as the screen saves read it.
  GR_Set_Backbuffer_Size(int(fit.width), int(fit.height));
  g_requiresClear = true;
  SetRenderSize(float(width), float(height));
}

// The window options of the general-information flags.
void SetWindowOptionsM() {
  if (!g_window) return;
  const uint32_t flags = g_General.infoFlags;
  SDL_SetWindowResizable(g_window, (flags & kInfoSizeable) ? SDL_TRUE : SDL_FALSE);
  if (!(flags & kInfoShowCursor) && !g_headless) HideMouseCursorM();
  SetVSyncM((flags & kInfoVSync) != 0);
  GR_Display_Set_VSync((flags & kInfoVSync) != 0);
  if (!g_headless) SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  char title[512];
  Shell_WindowTitle(g_MacOptions.displayName.c_str(), g_General.displayName.c_str(), title, sizeof title);
  SDL_SetWindowTitle(g_window, title);
}

void BeginRender(bool drawSplash);

// A window update changed the window before the frame is drawn: the frame is drawn at its new size,
// onto a window cleared once.
void Remeasure() { BeginRender(false); }

bool CreateWindow(int32_t width, int32_t height) {
  std::string error;
  // The view takes the game's size as it is made, before its context exists, and again once it has one.
  SetRenderSize(float(width), float(height));
  // The window stays hidden until the first splash frame is drawn (the state machine shows it).
  if (!Shell_GL_CreateContext(width, height, true, &error)) {
    Run_Log("Create Window failed: %s\n", error.c_str());
    return false;
  }
  g_window = SDL_GL_GetCurrentWindow();
  // The view's splash picture comes with its context.
  Splash_LoadTextureFile("splash.png", &g_splash);
  g_requiresClear = true;
  SetRenderSize(float(width), float(height));
  GR_Window_Install(GRWindowLink{SetWindowSize, SetWindowOptionsM});
  if (!g_headless) Shell_WindowLink_Install(g_window, Remeasure);
  MeasureWindow();
  Window_Create(width, height);
  MeasureWindow();
  // The view's first frame: the splash stretched over the whole drawable (not shown until a swap).
  int drawableWidth = 0, drawableHeight = 0;
  DrawableSize(&drawableWidth, &drawableHeight);
  Splash_RenderFullScreen(g_splash, drawableWidth, drawableHeight);
  g_GL.Finish();
  return true;
}

void BeginRender(bool drawSplash) {
  if (!Shell_GL_HasContext()) return;
  // The start-up's switch to full screen reaches the window before the splash shows; the game's
  // own wishes reach it before each of its frames is drawn.
  if (drawSplash) GR_Window_Update();
  MeasureWindow();
  // A splash frame whose picture the window already shows is neither drawn nor swapped again.
  g_repeatsSplash = drawSplash && g_splashOnWindow && !g_requiresClear;
  g_drawsSplash = drawSplash;
  if (g_repeatsSplash) return;
  int width = 0, height = 0;
  DrawableSize(&width, &height);
  // The frame's own level of the render-target stack, entered once however often the frame begins
  // again (a window update, the prepared splash); the frame's end leaves it.
  if (!g_frameLevel) g_frameLevel = RenderTargetStack_Push();
  const uint32_t colourMask = GRDevice_BeginView(width, height);
  if (g_requiresClear || drawSplash) {
    g_requiresClear = false;
    g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // The splash frames show "splash.png" of the game's folder when it has one (else black).
  if (drawSplash) Splash_RenderFullScreenProportional(g_splash, width, height);
  GRDevice_EndView(colourMask);
}

void PrepareSplash() {
  if (g_splashPrepared || g_headless || !Shell_GL_HasContext()) return;
  g_splashPrepared = true;
  BeginRender(true);  // drawn into the back buffer only: nothing is swapped
}

void EndRender(bool show) {
  if (!Shell_GL_HasContext()) return;
  // The frame ends on the window's own frame buffer, drawing to its back buffer, with all of its
  // drawing finished before the swap.
  if (g_frameLevel) RenderTargetStack_Pop();
  g_frameLevel = false;
  GR_Set_FrameBuffer(0);
  g_GL.DrawBuffer(GL_BACK);
  g_GL.Finish();
  if (show && !g_repeatsSplash) {
    Shell_GL_Swap();
    // (A headless run's window, never shown, holds what it was last given.)
    g_splashOnWindow = g_drawsSplash && g_window && (g_headless || (SDL_GetWindowFlags(g_window) & SDL_WINDOW_SHOWN));
  }
  g_repeatsSplash = false;
}

bool HasContext() { return Shell_GL_HasContext(); }

void ShowView() {
  if (g_window && !g_headless) SDL_ShowWindow(g_window);
}

// The start-up's switch: the wish changes, and the next window update carries it out.
void ToggleFullScreen() {
  if (!g_window || g_headless) return;
  GR_Window_Record_Fullscreen(!GR_Window_Get_Fullscreen());
}

void DownloadMessage(const char* text) { Run_Log("%s\n", text ? text : ""); }

// The shell's own keys open the about and debug windows; the game does not see them.
bool HandleShellKey(const SDL_Event& event) {
  switch (Shell_Input_ShellCommand(event)) {
    case ShellKeyCommand::AboutWindow:
      g_About = About_FromOptions();
      ShowAboutWindow();
      return true;
    case ShellKeyCommand::DebugWindow:
      DebugWindow_Show();
      return true;
    default:
      return false;
  }
}

void HandleEvent(const SDL_Event& event) {
  if (HandleShellKey(event)) return;
  Shell_Input_HandleEvent(event);
  switch (event.type) {
    case SDL_QUIT:
      // A close already under way (state 12) finishes through its shutdown first.
      if (Engine_State() != kStateGameEnded && Engine_State() != kStateTerminate) Engine_ApplicationShouldTerminate();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          if (Engine_WindowShouldClose()) Engine_WindowWillClose();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // The game does not step while the window is minimised; its audio threads rest too.
          g_minimised = true;
          Audio_Suspend();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          g_minimised = false;
          Audio_Resume();
          break;
        case SDL_WINDOWEVENT_RESIZED:
          Shell_WindowLink_UserResized(g_General.infoFlags, g_General.windowWidth, g_General.windowHeight);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          PlatformServices_SetPauseEvent(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          PlatformServices_SetPauseEvent(false);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          g_requiresClear = true;  // the window lost what it showed: the next frame draws it again
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Run_Log("window width = %f, window height = %f\n", double(event.window.data1), double(event.window.data2));
          g_requiresClear = true;
          MeasureWindow();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

// Whether a person can answer a panel: there is a window, on a display (SDL's offscreen and dummy
// drivers show nothing to anyone).
bool UserCanAnswer() {
  if (g_headless || !g_window) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// The loop of a panel the game waits for: the window's events reach the input state; a quit or a
// close request ends the panel and is put back for the frame timer to handle.
bool PanelPollSleepM() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    const bool close =
        event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
    if (close) {
      SDL_PushEvent(&event);
      return false;
    }
    Shell_Input_HandleEvent(event);
  }
  SDL_Delay(10);
  return true;
}

}  // namespace

void Shell_Install(bool headless) {
  g_headless = headless;
  g_frameLevel = false;
  g_Shell = ShellOps{};
  g_Shell.createWindow = CreateWindow;
  g_Shell.beginRender = BeginRender;
  g_Shell.endRender = EndRender;
  g_Shell.prepareSplash = PrepareSplash;
  g_Shell.hasContext = HasContext;
  g_Shell.showView = ShowView;
  g_Shell.setWindowOptions = SetWindowOptionsM;
  g_Shell.toggleFullScreen = ToggleFullScreen;
  g_Shell.startDownload = Shell_Http_Start;
  g_Shell.cancelDownload = Shell_Http_Cancel;
  g_Shell.downloadMessage = DownloadMessage;
  Shell_HttpRequests_Install();
  g_Shell.pumpEvents = PanelPollSleepM;
  g_Shell.userCanAnswer = UserCanAnswer;
  SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
  Shell_Input_Install();
  Shell_Audio_Install();
  Shell_Platform_Install();
}

int Shell_Run() {
  const double tick = 0.002;
  double next = Seconds();
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    Shell_Http_Poll();
    if (Engine_TimerTick(g_minimised)) break;
    next += tick;
    const double now = Seconds();
    if (next < now)
      next = now;  // a long frame does not make the timer race to catch up
    else if (next - now > 0.001)
      SDL_Delay(Uint32((next - now) * 1000.0));
  }
  return Run_ExitStatus;
}

void Shell_Shutdown() {
  Shell_Http_Cancel();
  Shell_HttpRequests_CancelAll();
  Shell_Input_Shutdown();
  Shell_Audio_Shutdown();
  Shell_WindowLink_Remove();
  GR_Window_Install(GRWindowLink{});
  Shell_GL_DestroyContext();
  g_window = nullptr;
  SDL_Quit();
}
