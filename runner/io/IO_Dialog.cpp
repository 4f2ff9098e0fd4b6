// The runner's panels in the game window: layout, input, drawing, the modal loop of the panels a
// script waits for, and the message and error windows built on them.
#include "io/IO_Dialog.h"

#include <algorithm>
#include <cstdio>

#include "background/Background_Class.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Primitive.h"
#include "font/Font_Text.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "io/IO_Main.h"
#include "io/IO_State.h"
#include "io/IO_View.h"
#include "io/IO_WindowDraw.h"
#include "option/Option_Ini.h"
#include "base/Base_RunState.h"
#include "base/Base_Flags.h"
#include "code/Code_Log.h"
#include "platform/Platform_Shell.h"
#include "platform/Platform_Timing.h"
#include "sprite/Sprite_Class.h"
#include "support/Support_UTF8.h"

int32_t PendingDialogId = -1;

namespace {

constexpr int32_t kReturn = 13, kEscape = 27;

struct OpenPanel {
  bool open = false;
  DialogPanel panel;
  DialogAnswer answer;
  bool answered = false;
  bool mouseWasDownOver[3] = {false, false, false};
  DialogAnsweredFn onAnswer = nullptr;  // asynchronous panels
};

OpenPanel g_open;
DialogAnswerHook g_hook = nullptr;
CBackground* g_background = nullptr;
CSprite* g_buttonSprite = nullptr;
bool g_inMessageMode = false;

// What one frame of input gives a panel.
struct DialogInput {
  int32_t x = 0, y = 0;
  bool down = false;
  bool enter = false, escape = false;
  std::string typed;
};

std::string Utf8FromUnits(const uint16_t* units, int32_t count) {
  std::string out;
  for (int32_t i = 0; i < count && units[i]; ++i) UTF8_AppendCodePoint(out, units[i]);
  return out;
}

// The modal loop reads the view's raw state (no frame refreshes the current one meanwhile) and
// takes the Return and Escape presses it uses.
DialogInput PendingInput() {
  DialogInput in;
  in.x = g_IOPending.MouseX;
  in.y = g_IOPending.MouseY;
  in.down = g_IOPending.MouseButtons != 0;
  in.enter = g_IOPending.KeyPressed[kReturn] != 0;
  in.escape = g_IOPending.KeyPressed[kEscape] != 0;
  g_IOPending.KeyPressed[kReturn] = g_IOPending.KeyPressed[kEscape] = 0;
  in.typed = Utf8FromUnits(g_IOPending.KeyboardText, std::min<int32_t>(g_IOPending.textLength, IO_TEXT_UNITS));
  return in;
}

// A panel over the running game reads the frame's input snapshot.
DialogInput CurrentInput() {
  DialogInput in;
  in.x = IO_MouseX(0);
  in.y = IO_MouseY(0);
  in.down = IO_ButtonDown(1, 0) || IO_ButtonDown(2, 0) || IO_ButtonDown(3, 0);
  in.enter = IO_KeyPressed(kReturn);
  in.escape = IO_KeyPressed(kEscape);
  in.typed = IO_GetTypedText();
  return in;
}

bool HasField(DialogKind kind) { return kind == DialogKind::String || kind == DialogKind::Login; }

// The index of the k-th shown button.
int32_t ShownButton(const DialogPanel& panel, int32_t k) {
  for (int32_t i = 0; i < 3; ++i)
    if (!panel.buttons[i].empty() && k-- == 0) return i;
  return 0;
}

DialogRect RenderWindow() { return Dialog_WindowRect(GR_Window_Get_Width(), GR_Window_Get_Height()); }

void SpriteSize(int32_t* w, int32_t* h) {
  *w = g_buttonSprite ? g_buttonSprite->width : 0;
  *h = g_buttonSprite ? g_buttonSprite->height : 0;
}

void Finish(int32_t button) {
  g_open.answer.button = button;
  g_open.answered = true;
  g_open.open = false;
  Window_ReleaseFont();
  if (g_inMessageMode) {
    g_inMessageMode = false;
    Run_SetDebuggerPaused(false);
    IO_View_ClearKeys();
  }
  Run_Log("Dialog answered: \"%s\"\n", g_open.panel.buttons[button].c_str());
  if (g_open.onAnswer) {
    const DialogAnsweredFn fn = g_open.onAnswer;
    g_open.onAnswer = nullptr;
    const DialogPanel panel = g_open.panel;
    const DialogAnswer answer = g_open.answer;
    fn(panel, answer);
  }
}

int32_t LastButton(const DialogPanel& panel) {
  const int32_t n = Dialog_ButtonCount(panel);
  return ShownButton(panel, n > 0 ? n - 1 : 0);
}

// One step of the open panel: the text field follows the typed text; a mouse press released over a
// button presses it. The panels that stand for the desktop's own (text input, question, error and
// login windows) also answer Return with the first button and Escape with the last, as the
// desktop's panels do; the in-window message answers the mouse only.
void Step(const DialogInput& in) {
  if (!g_open.open) return;
  DialogPanel& p = g_open.panel;
  if (HasField(p.kind)) {
    p.field = in.typed;
    g_open.answer.text = in.typed;
  }
  if (p.kind != DialogKind::Message) {
    if (in.enter) return Finish(ShownButton(p, 0));
    if (in.escape) return Finish(LastButton(p));
  }
  const DialogRect window = RenderWindow();
  int32_t sw = 0, sh = 0;
  SpriteSize(&sw, &sh);
  const int32_t n = Dialog_ButtonCount(p);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = ShownButton(p, k);
    const bool over = Dialog_ButtonRect(window, n, k, sw, sh).Contains(in.x, in.y);
    const bool clicked = !in.down && g_open.mouseWasDownOver[i] && over;
    g_open.mouseWasDownOver[i] = in.down;
    if (clicked) return Finish(i);
  }
}

void Open(const DialogPanel& panel) {
  g_open = OpenPanel{};
  g_open.open = true;
  Window_AcquireFont();
  g_open.panel = panel;
  // A message whose button texts are all empty still gets a button to close it.
  if (Dialog_ButtonCount(g_open.panel) == 0) g_open.panel.buttons[0] = "OK";
  if (HasField(panel.kind)) {
    IO_SetTypedText(panel.field.c_str());
    g_open.answer.text = panel.field;
  }
  Run_Log("Dialog shown: \"%s\" \"%s\"\n", panel.title.c_str(), panel.text.c_str());
}

bool AnsweredByHook() {
  if (!g_hook) return false;
  DialogAnswer answer;
  answer.text = g_open.panel.field;
  if (!g_hook(g_open.panel, &answer)) return false;
  if (answer.button < 0 || answer.button > 2 || g_open.panel.buttons[answer.button].empty())
    answer.button = ShownButton(g_open.panel, 0);
  g_open.answer.text = answer.text;
  Finish(answer.button);
  return true;
}

// A panel waits for its answer only where a person can give it: never headless, never without a
// context, never where the shell says no one sees the window.
bool Interactive() {
  return !CommandLine_Headless && g_Shell.pumpEvents && g_Shell.hasContext && g_Shell.hasContext() &&
         (!g_Shell.userCanAnswer || g_Shell.userCanAnswer());
}

}  // namespace

// ---- Layout ----

DialogRect Dialog_WindowRect(int32_t renderWidth, int32_t renderHeight) {
  return {int32_t(renderWidth * 0.25), int32_t(renderHeight * 0.25), int32_t(renderWidth * 0.5),
          int32_t(renderHeight * 0.5)};
}

DialogRect Dialog_TextRect(const DialogRect& w) { return {w.x + 30, w.y + 50, w.width - 60, w.height - 100}; }

DialogRect Dialog_FieldRect(const DialogRect& w) { return {w.x + 30, w.y + w.height / 2 - 12, w.width - 60, 24}; }

int32_t Dialog_ButtonCount(const DialogPanel& panel) {
  int32_t n = 0;
  for (const std::string& b : panel.buttons) n += b.empty() ? 0 : 1;
  return n;
}

DialogRect Dialog_ButtonRect(const DialogRect& window, int32_t count, int32_t k, int32_t spriteWidth,
                             int32_t spriteHeight) {
  const int32_t n = std::clamp(count, 1, 3);
  const int32_t w = window.width;
  const int32_t distance = n == 1 ? w / 4 : w / (n + 1);
  int32_t width = spriteWidth;
  if (spriteWidth <= 0) width = n == 1 ? w - 2 * distance : std::max(distance - 10, distance * 3 / 4);
  width = std::max(width, 1);
  const int32_t height = spriteHeight > 0 ? spriteHeight : 20;
  int32_t centre = w / 2;
  if (n == 2)
    centre = (w / 3) * (k + 1);
  else if (n == 3)
    centre = (w / 4) * (k + 1);
  return {centre - width / 2 + window.x, window.y + window.height - 20 - height, width, height};
}

// ---- The open panel ----

bool Dialog_IsOpen() { return g_open.open; }

namespace {

// The first bytes of a text that fit a conversion buffer of `size` bytes with its terminator, cut
// at a character's start.
std::string Fitting(const std::string& text, size_t size) {
  if (text.size() < size) return text;
  size_t n = size - 1;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

// A text measured and drawn as the message draws its texts: its block's left edge half its width
// left of the centre, its top at y, in black.
void MessageText(const std::string& text, float centreX, float y, int32_t separation, int32_t maxWidth) {
  GR_Draw_Set_Colour(0x000000);
  const int32_t width = GR_Text_Width(text.c_str(), separation, maxWidth);
  GR_Text_Draw(centreX - float(width / 2), y, text.c_str(), separation, maxWidth);
}

}  // namespace

// The in-window message has its own look: the background (or a grey rectangle), the message text in
// black, and buttons that show the sprite's frame 0, 1 under the pointer and 2 pressed there, or a
// dark grey face, light blue under the pointer and light grey pressed there, with a black outline.
// The other panels stand for the desktop's windows and take the window look. The buttons show the
// pointer of the given input.
namespace {
void DrawPanel(const DialogInput& in) {
  if (!g_open.open) return;
  const DialogPanel& p = g_open.panel;
  const bool message = p.kind == DialogKind::Message;
  int32_t ww = 0, wh = 0;
  if (!Window_BeginDraw(&ww, &wh)) return;
  const DialogRect r = Dialog_WindowRect(ww, wh);
  if (g_background)
    g_background->DrawStretched(float(r.x), float(r.y), float(r.width), float(r.height), 0xFFFFFF, 1.0f);
  else
    Window_Fill(r, message ? 0x808080 : kWindowFace);
  const DialogRect text = Dialog_TextRect(r);
  if (message) {
    MessageText(Fitting(p.text, 250), float(text.x) + float(text.width) * 0.5f, float(text.y), 20, text.width);
  } else {
    Window_Outline(r, kButtonEdge);
    if (!p.title.empty()) {
      const DialogRect bar{r.x, r.y, r.width, std::min(r.height, Window_LineHeight() + 8)};
      Window_Fill(bar, kWindowTitle);
      Window_TextCentred(p.title, r.x + r.width / 2, r.y + 4, kWindowText);
    }
    Window_TextCentred(p.text, text.x + text.width / 2, text.y, kWindowText, text.width);
  }
  if (HasField(p.kind)) {
    const DialogRect f = Dialog_FieldRect(r);
    Window_Fill(f, 0xFFFFFF);
    Window_Outline(f, kButtonEdge);
    Window_Text(p.field, f.x + 4, f.y + (f.height - Window_LineHeight()) / 2, f.width - 8, kWindowText);
  }

  int32_t sw = 0, sh = 0;
  SpriteSize(&sw, &sh);
  const int32_t n = Dialog_ButtonCount(p);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = ShownButton(p, k);
    const DialogRect b = Dialog_ButtonRect(r, n, k, sw, sh);
    const bool over = b.Contains(in.x, in.y);
    if (g_buttonSprite) {
      int32_t frame = over ? (in.down ? 2 : 1) : 0;
      if (frame >= g_buttonSprite->numFrames) frame = 0;
      g_buttonSprite->DrawStretched(frame, float(b.x), float(b.y), float(b.width), float(b.height), 0xFFFFFF, 1.0f);
    } else if (message) {
      Window_Fill(b, over ? (in.down ? 0xC0C0C0 : 0xFFC0C0) : 0x404040);
      Window_Outline(b, 0x000000);
    } else {
      // Return presses the first button.
      Window_Button(b, p.buttons[i], over, in.down, k == 0);
      continue;
    }
    if (message)
      MessageText(Fitting(p.buttons[i], 100), float(b.x) + float(b.width) * 0.5f, float(b.y), 10, b.width);
    else
      Window_TextCentred(p.buttons[i], b.x + b.width / 2, b.y + (b.height - Window_LineHeight()) / 2, kWindowText);
  }
  Window_EndDraw();
}
}  // namespace

void Dialog_Draw() { DrawPanel(CurrentInput()); }

void Dialog_Frame() {
  if (!g_open.open || !g_open.onAnswer) return;
  Step(CurrentInput());
  if (g_open.open) Dialog_Draw();
}

DialogAnswer Dialog_RunModal(const DialogPanel& panel) {
  const OpenPanel saved = g_open;  // an asynchronous panel waits under the modal one
  Open(panel);
  if (panel.kind == DialogKind::Message) {
    g_inMessageMode = true;
    Run_SetDebuggerPaused(true);
  }
  if (!AnsweredByHook()) {
    if (!Interactive()) {
      Finish(ShownButton(g_open.panel, 0));
    } else {
      const bool message = panel.kind == DialogKind::Message;
      while (g_open.open) {
        // The in-window message waits 0.05 s a step: 0.04 s here and the 0.01 s of the event pump.
        if (message) Timing_Sleep(40000);
        // A request to close the window answers as Escape and leaves the close to the game.
        if (!g_Shell.pumpEvents()) {
          Finish(LastButton(g_open.panel));
          break;
        }
        const DialogInput in = PendingInput();
        // The in-window message draws its step and then takes the click it saw, so the step that
        // closes it is drawn too; the other panels take their input first.
        if (!message) {
          Step(in);
          if (!g_open.open) break;
        }
        DrawPanel(in);
        if (g_Shell.endRender) g_Shell.endRender(true);
        if (message) Step(in);
      }
    }
  }
  const DialogAnswer answer = g_open.answer;
  g_open = saved;
  return answer;
}

void Dialog_OpenAsync(const DialogPanel& panel, DialogAnsweredFn answered) {
  Open(panel);
  g_open.onAnswer = answered;
  if (AnsweredByHook()) return;
  // A hook that lets a panel pass leaves it open for the input of the frames that follow.
  if (!g_hook && !Interactive()) Finish(ShownButton(g_open.panel, 0));
}

void Dialog_Close() {
  if (!g_open.open) return;
  if (g_open.panel.kind == DialogKind::Error) {
    // The error window's close box ends it without the OK its request waits for.
    g_open.open = false;
    g_open.onAnswer = nullptr;
    Window_ReleaseFont();
    return;
  }
  Finish(LastButton(g_open.panel));
}

void Dialog_SetAnswerHook(DialogAnswerHook hook) { g_hook = hook; }

// ---- The message window ----

void MessageSetBackgroundM(CBackground* background) { g_background = background; }
void MessageSetButtonSpriteM(CSprite* sprite) { g_buttonSprite = sprite; }
bool Message_IsInMessageMode() { return g_inMessageMode; }

int32_t ShowMessageM(const char* message, const char* button1, const char* button2, const char* button3) {
  if (!GameRunning) {
    Run_Log("Messages are disabled whilst game is quitting on Mac (%s)\n", message ? message : "");
    return 0;
  }
  DialogPanel panel;
  panel.kind = DialogKind::Message;
  panel.text = message ? message : "";
  panel.buttons[0] = button1 ? button1 : "";
  panel.buttons[1] = button2 ? button2 : "";
  panel.buttons[2] = button3 ? button3 : "";
  Dialog_RunModal(panel);
  return 0;
}

// ---- The about window ----

AboutInfo g_About;

std::string About_Text(const AboutInfo& info) {
  if (info.gameName.empty()) return "Tessaloom";
  char version[64];
  std::snprintf(version, sizeof version, "%d.%d.%d", info.major, info.minor, info.build);
  const std::string copyright = info.copyright.empty() ? "Made with the Tessaloom runner" : info.copyright;
  return info.gameName + "\rVersion " + version + " (" + version + ")\r" + copyright;
}

namespace {

// A text of "options.ini" as the window layer takes it: a leading double quote and the last
// character with it are dropped.
std::string Unquoted(const std::string& text) {
  return text.size() >= 1 && text[0] == '"' ? text.substr(1, text.size() >= 2 ? text.size() - 2 : 0) : text;
}

}  // namespace

AboutInfo About_FromOptions() {
  AboutInfo info;
  const char* caption = GR_Window_Get_Caption();
  info.gameName = !g_MacOptions.displayName.empty() ? Unquoted(g_MacOptions.displayName) : caption ? caption : "";
  info.major = g_MacOptions.majorVersion;
  info.minor = g_MacOptions.minorVersion;
  info.build = g_MacOptions.buildVersion;
  info.copyright = Unquoted(g_MacOptions.copyright);
  return info;
}

void ShowAboutWindow() {
  DialogPanel panel;
  panel.kind = DialogKind::Error;
  panel.title = "About";
  panel.text = About_Text(g_About);
  panel.buttons[0] = "OK";
  Dialog_RunModal(panel);
}

// ---- The error window ----

void ShowErrorWindowM(const char* message) {
  GR_Prepare_For_Message();
  DialogPanel panel;
  panel.kind = DialogKind::Error;
  panel.title = GR_Window_Get_Caption() ? GR_Window_Get_Caption() : "";
  panel.text = message ? message : "";
  panel.buttons[0] = "OK";
  Dialog_RunModal(panel);
  Run_Log("Tessaloom: %s\n", panel.text.c_str());
}

bool ErrorWindow_Ask(const char* message, bool abortAllowed) {
  DialogPanel panel;
  panel.kind = DialogKind::Error;
  panel.title = GR_Window_Get_Caption() ? GR_Window_Get_Caption() : "";
  panel.text = message ? message : "";
  // One answer, OK: every reported error ends the game, whether or not the caller could go on.
  panel.buttons[0] = "OK";
  Dialog_RunModal(panel);
  Run_Log("Tessaloom: %s\n", panel.text.c_str());
  return true;
}
