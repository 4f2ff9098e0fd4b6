// The debug window over the running game: Run, Pause, Step, Quit and OK, answered by the mouse and
// by the keyboard, drawn every frame while it is open, also while the game it paused holds.
#include <algorithm>

#include "base/Base_Flags.h"
#include "base/Base_RunState.h"
#include "code/Code_KeyCodes.h"
#include "code/Code_Log.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_TPage.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Dialog.h"
#include "io/IO_State.h"
#include "io/IO_WindowDraw.h"

namespace {

constexpr int32_t kTab = vk_tab, kReturn = vk_enter, kEscape = vk_escape;
constexpr const char* kLabels[kDebugButtonCount] = {"Run", "Pause", "Step", "Quit", "OK"};

struct DebugWindow {
  bool open = false;
  int32_t focus = kDebugRun;
  // Taken from the view's input since the window last answered.
  int32_t tabs = 0, backTabs = 0;
  bool enter = false, escape = false;
  int32_t mouseX = 0, mouseY = 0;
  bool mouseDown = false;
  int32_t pressedOver = -1;  // the button the pointer went down on
  int32_t frozen = -1;       // texture of the game's last picture while it holds
};
DebugWindow g_window;

void ForgetPicture() {
  if (g_window.frozen >= 0) GR_Texture_Free(g_window.frozen);
  g_window.frozen = -1;
}

// Keeps what the window shows of the game now (drawn, the window not yet over it).
void KeepPicture(int32_t width, int32_t height) {
  ForgetPicture();
  CBitmap32* picture = GR_Screen_Capture_Bitmap(0, 0, width, height);
  if (!picture) return;
  uint32_t* p = picture->GetData();
  for (size_t i = 0; i < size_t(picture->GetWidth()) * size_t(picture->GetHeight()); ++i) p[i] |= 0xFF000000u;
  g_window.frozen = GR_Texture_Create_From_Bitmap32(picture);
  delete picture;
}

// The pointer's effect: a press released over the button it went down on presses it.
void AnswerPointer(const DialogRect& window) {
  int32_t over = -1;
  for (int32_t b = 0; b < kDebugButtonCount; ++b)
    if (DebugWindow_ButtonRect(window, b).Contains(g_window.mouseX, g_window.mouseY)) over = b;
  if (g_window.mouseDown) {
    if (g_window.pressedOver < 0) g_window.pressedOver = over >= 0 ? over : kDebugButtonCount;
    return;
  }
  const int32_t pressed = g_window.pressedOver;
  g_window.pressedOver = -1;
  if (pressed >= 0 && pressed == over) DebugWindow_Press(pressed);
}

// Answers the keys and the pointer taken since the last answer.
void Answer(const DialogRect& window) {
  const int32_t moves = g_window.tabs - g_window.backTabs;
  g_window.focus = ((g_window.focus + moves) % kDebugButtonCount + kDebugButtonCount) % kDebugButtonCount;
  g_window.tabs = g_window.backTabs = 0;
  const bool enter = g_window.enter, escape = g_window.escape;
  g_window.enter = g_window.escape = false;
  if (escape) return DebugWindow_Close();
  if (enter) return DebugWindow_Press(g_window.focus);
  AnswerPointer(window);
}

void Draw(const DialogRect& r) {
  Window_Fill(r, kWindowFace);
  Window_Outline(r, kButtonEdge);
  const DialogRect bar{r.x, r.y, r.width, std::min(r.height, Window_LineHeight() + 8)};
  Window_Fill(bar, kWindowTitle);
  Window_TextCentred("Debug", r.x + r.width / 2, r.y + 4, kWindowText);
  const DialogRect text = Dialog_TextRect(r);
  Window_TextCentred(DebuggerPaused ? "The game is paused." : "The game is running.", text.x + text.width / 2, text.y,
                     kWindowText, text.width);
  Window_TextCentred("Tab moves between the buttons, Return presses one, Escape closes the window.",
                     text.x + text.width / 2, text.y + 2 * Window_LineHeight(), kWindowText, text.width);
  for (int32_t b = 0; b < kDebugButtonCount; ++b) {
    const DialogRect button = DebugWindow_ButtonRect(r, b);
    const bool over = button.Contains(g_window.mouseX, g_window.mouseY);
    Window_Button(button, kLabels[b], over, g_window.mouseDown && g_window.pressedOver == b, b == g_window.focus);
  }
}

}  // namespace

const char* DebugWindow_Label(int32_t button) {
  return button >= 0 && button < kDebugButtonCount ? kLabels[button] : "";
}

void DebugWindow_Run() { Run_SetDebuggerPaused(false); }

void DebugWindow_Pause() {
  if (!Message_IsInMessageMode()) Run_SetDebuggerPaused(true);
}

void DebugWindow_SingleStep() {
  if (Message_IsInMessageMode()) return;
  Run_SetDebuggerPaused(true);
  Engine_SetSingleStep(true);
}

void DebugWindow_Quit() { Engine_SetQuitRequested(true); }

void DebugWindow_Show() {
  if (g_window.open) return;
  if (CommandLine_Headless) {
    Run_Log("The debug window needs a window to show in\n");
    return;
  }
  g_window = DebugWindow{};
  g_window.open = true;
  Window_AcquireFont();
  Run_Log("Debug window shown\n");
}

bool DebugWindow_IsOpen() { return g_window.open; }

void DebugWindow_Close() {
  if (!g_window.open) return;
  ForgetPicture();
  g_window.open = false;
  Window_ReleaseFont();
  DebugWindow_Run();
  Run_Log("Debug window closed\n");
}

void DebugWindow_Press(int32_t button) {
  if (!g_window.open || button < 0 || button >= kDebugButtonCount) return;
  Run_Log("Debug window: \"%s\"\n", kLabels[button]);
  switch (button) {
    case kDebugRun:
      DebugWindow_Run();
      break;
    case kDebugPause:
      DebugWindow_Pause();
      break;
    case kDebugStep:
      DebugWindow_SingleStep();
      break;
    case kDebugQuit:
      DebugWindow_Quit();
      DebugWindow_Close();
      break;
    default:
      DebugWindow_Close();
      break;
  }
}

int32_t DebugWindow_Focus() { return g_window.focus; }

DialogRect DebugWindow_Rect(int32_t windowWidth, int32_t windowHeight) {
  return Dialog_WindowRect(windowWidth, windowHeight);
}

DialogRect DebugWindow_ButtonRect(const DialogRect& window, int32_t button) {
  constexpr int32_t kGap = 10, kInset = 20;
  const int32_t width = std::max((window.width - 2 * kInset - (kDebugButtonCount - 1) * kGap) / kDebugButtonCount, 1);
  const int32_t height = std::max(std::min(window.height / 6, 32), 1);
  return {window.x + kInset + button * (width + kGap), window.y + window.height - kInset - height, width, height};
}

void DebugWindow_TakeInput() {
  if (!g_window.open) return;
  IOPendingState& in = g_IOPending;
  const bool shift = in.KeyHeld[vk_shift] || in.KeyHeld[vk_lshift] || in.KeyHeld[vk_rshift];
  if (in.KeyPressed[kTab]) (shift ? g_window.backTabs : g_window.tabs)++;
  g_window.enter = g_window.enter || in.KeyPressed[kReturn];
  g_window.escape = g_window.escape || in.KeyPressed[kEscape];
  // The window's keys are its own while it is open.
  for (int32_t key : {kTab, kReturn, kEscape}) in.KeyPressed[key] = in.KeyHeld[key] = 0;
  g_window.mouseX = in.MouseX;
  g_window.mouseY = in.MouseY;
  g_window.mouseDown = (in.MouseButtons & 1) != 0;
}

void DebugWindow_Frame() {
  if (!g_window.open) return;
  int32_t width = 0, height = 0;
  if (!Window_BeginDraw(&width, &height)) {
    Answer(DebugWindow_Rect(GR_Window_Get_Width(), GR_Window_Get_Height()));
    return;
  }
  const DialogRect r = DebugWindow_Rect(width, height);
  Answer(r);
  // A game that holds after this frame keeps this frame's picture under the window; a running game
  // needs none (and a picture kept would not outlive the game's textures).
  if (g_window.open && (DebuggerPaused || Engine_SingleStep))
    KeepPicture(width, height);
  else
    ForgetPicture();
  if (g_window.open) Draw(r);
  Window_EndDraw();
}

void DebugWindow_PausedFrame() {
  if (!g_window.open || !GR_D3D_Start_Frame()) return;
  DebugWindow_TakeInput();
  int32_t width = 0, height = 0;
  if (Window_BeginDraw(&width, &height)) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearColour | kClearDepthStencil);
    if (g_window.frozen >= 0)
      GR_Texture_Draw_Stretched_Colour(g_window.frozen, 0, 0, float(width), float(height), 0xFFFFFF, 1.0f);
    const DialogRect r = DebugWindow_Rect(width, height);
    Answer(r);
    if (g_window.open) Draw(r);
    Window_EndDraw();
  }
  GR_D3D_Finish_Frame(true);
}
