// SDL2 key, text, mouse and wheel events into the view's input calls, the pointer entering and
// leaving the view, and the system cursor.
//
// Keys: a key-down gives the engine code of the key table (Shell_InputKeys.cpp) to
// IO_View_KeyDown; its character arrives separately as a text event and enters the typed text only
// when the key-down before it was a new press (a key held down repeats without typing again).
// Keys without a character clear the last character on a new press; Backspace deletes the last
// one. Modifier keys give their general and side codes (IO_View_ModifiersChanged).
// Mouse: the left button is bit 0 (bit 1 when pressed with control held), the right button bit 1;
// other buttons have no handler. Positions are scaled from window points to drawable pixels.
#include "Shell_Input.h"

#include <SDL.h>

#include "Shell_Gamepad.h"
#include "io/IO_View.h"
#include "platform/Platform_Shell.h"

namespace {

// The next text event may type: false after a key-down that repeated a held key.
bool g_textAllowed = true;
// The bit the left button's press set (a control-click is a right click until its release).
int32_t g_leftButtonBit = 0;

bool g_cursorHidden = false;       // this layer hid the system cursor
bool g_hiddenBeforeLeave = false;  // the cursor was hidden when the pointer left the view
int32_t g_currentCursor = 0;       // window_set_cursor's value; -1 is cr_none

// The side code of a modifier key, 0 for other keys.
int32_t ModifierSideCode(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_LSHIFT:
      return 160;
    case SDL_SCANCODE_RSHIFT:
      return 161;
    case SDL_SCANCODE_LCTRL:
      return 162;
    case SDL_SCANCODE_RCTRL:
      return 163;
    case SDL_SCANCODE_LALT:
      return 164;
    case SDL_SCANCODE_RALT:
      return 165;
    case SDL_SCANCODE_LGUI:
      return 91;
    case SDL_SCANCODE_RGUI:
      return 92;
    default:
      return 0;
  }
}

uint32_t ModifierFlags(uint16_t mod) {
  uint32_t flags = 0;
  if (mod & KMOD_SHIFT) flags |= IO_MOD_SHIFT;
  if (mod & KMOD_CTRL) flags |= IO_MOD_CONTROL;
  if (mod & KMOD_ALT) flags |= IO_MOD_OPTION;
  if (mod & KMOD_GUI) flags |= IO_MOD_COMMAND;
  return flags;
}

// A key whose press types no character of its own (SDL sends no text event for it).
bool TypesNothing(const SDL_Keysym& k) {
  if (k.mod & (KMOD_CTRL | KMOD_GUI)) return true;
  return k.sym < 32 || k.sym == SDLK_DELETE || (k.sym & SDLK_SCANCODE_MASK);
}

void HandleKey(const SDL_KeyboardEvent& key, bool down) {
  const int32_t side = ModifierSideCode(key.keysym.scancode);
  if (side != 0) {
    IO_View_ModifiersChanged(ModifierFlags(key.keysym.mod), side, down);
    return;
  }
  const int32_t code = Shell_Input_KeyCode(key.keysym.scancode);
  if (!down) {
    if (code != 0) IO_View_KeyUp(code);
    return;
  }
  const bool fresh = code == 0 || IO_View_KeyDown(code);
  g_textAllowed = fresh;
  if (!fresh) return;
  if (key.keysym.sym == SDLK_BACKSPACE)
    IO_View_AppendChar(127);
  else if (TypesNothing(key.keysym))
    IO_View_AppendChar(0);
}

// UTF-8 text of a text event, character by character.
void HandleText(const char* text) {
  if (g_textAllowed) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
      int32_t c = *p++;
      int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      if (more) c &= 0x3F >> more;
      for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
      IO_View_AppendChar(c);
    }
  }
  g_textAllowed = true;
}

// Window points to drawable pixels of the event's window (unscaled without one).
void SetPosition(uint32_t windowId, int32_t x, int32_t y) {
  int boundsWidth = 0, boundsHeight = 0, deviceWidth = 0, deviceHeight = 0;
  if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
    SDL_GetWindowSize(w, &boundsWidth, &boundsHeight);
    SDL_GL_GetDrawableSize(w, &deviceWidth, &deviceHeight);
  }
  if (boundsWidth <= 0 || boundsHeight <= 0) {
    IO_View_MousePosition(x, y);
    return;
  }
  int32_t px = 0, py = 0;
  IO_View_PointToPixels(x, y, boundsWidth, boundsHeight, deviceWidth, deviceHeight, &px, &py);
  IO_View_MousePosition(px, py);
}

void HandleButton(const SDL_MouseButtonEvent& b, bool down) {
  SetPosition(b.windowID, b.x, b.y);
  if (b.button == SDL_BUTTON_LEFT) {
    if (down) g_leftButtonBit = (SDL_GetModState() & KMOD_CTRL) ? 1 : 0;
    IO_View_MouseButton(g_leftButtonBit, down);
  } else if (b.button == SDL_BUTTON_RIGHT) {
    IO_View_MouseButton(1, down);
  }
}

void HandleWheel(const SDL_MouseWheelEvent& w) {
  double dy = w.preciseY != 0.0f ? double(w.preciseY) : double(w.y);
  if (w.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
  IO_View_Wheel(dy);
}

// The pointer entering the view: the cursor is hidden again when it was hidden as the pointer left
// or the game asked for no cursor; otherwise shown. Leaving shows it.
void PointerEntered() {
  if (g_hiddenBeforeLeave || g_currentCursor == -1)
    HideMouseCursorM();
  else
    ShowMouseCursorM();
  g_hiddenBeforeLeave = false;
}

void PointerLeft() {
  g_hiddenBeforeLeave = g_cursorHidden;
  ShowMouseCursorM();
}

}  // namespace

void Shell_Input_Install() {
  g_Shell.updateEvents = IO_View_UpdateEvents;
  g_textAllowed = true;
  g_cursorHidden = g_hiddenBeforeLeave = false;
  g_currentCursor = 0;
  Shell_Gamepad_Install();
}

void Shell_Input_HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(event.key, event.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      HandleText(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      SetPosition(event.motion.windowID, event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      HandleWheel(event.wheel);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_ENTER)
        PointerEntered();
      else if (event.window.event == SDL_WINDOWEVENT_LEAVE)
        PointerLeft();
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      Shell_Gamepad_HandleEvent(event);
      break;
    default:
      break;
  }
}

void Shell_Input_Shutdown() { Shell_Gamepad_Shutdown(); }

void HideMouseCursorM() {
  if (g_cursorHidden) return;
  g_cursorHidden = true;
  SDL_ShowCursor(SDL_DISABLE);
}

void ShowMouseCursorM() {
  if (!g_cursorHidden) return;
  g_cursorHidden = false;
  SDL_ShowCursor(SDL_ENABLE);
}

void Shell_Input_SetCursor(int32_t cursor) {
  g_currentCursor = cursor;
  g_hiddenBeforeLeave = false;
  if (cursor == -1 || cursor == -5)
    HideMouseCursorM();
  else
    ShowMouseCursorM();
}

bool Shell_Input_CursorHidden() { return g_cursorHidden; }

ShellKeyCommand Shell_Input_ShellCommand(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN || event.key.repeat || !(event.key.keysym.mod & KMOD_CTRL))
    return ShellKeyCommand::None;
  switch (event.key.keysym.sym) {
    case SDLK_F1:
      return ShellKeyCommand::AboutWindow;
    case SDLK_F12:
      return ShellKeyCommand::DebugWindow;
    default:
      return ShellKeyCommand::None;
  }
}
