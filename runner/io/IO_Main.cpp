// The keyboard and mouse state: life cycle, the per-frame take-over from the pending copy, the
// queries and setters behind the builtins and built-in variables, and the key map.
#include "io/IO_Main.h"

#include <cstring>

#include "support/Support_UTF8.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Gamepad.h"
#include "io/IO_State.h"
#include "io/IO_VirtualButton.h"
#include "option/Option_Ini.h"
#include "base/Base_CommandLine.h"

// IO_Update drives each frame: it clears the one-frame flags, then either loads a recorded frame
// or moves g_IOPending into g_IOCurrent, runs the gamepads and virtual buttons, and writes the
// frame when recording. The queries read only g_IOCurrent. A setter whose value must outlast the
// next update therefore writes both copies, since the take-over overwrites the current one. Mouse
// flags sit in flat arrays whose slot comes from IO_ButtonIndex, and a negative index marks an
// invalid button or device.
IOPendingState g_IOPending;
IOCurrentState g_IOCurrent;

namespace {

// The typed text as UTF-8: at most 1024 characters of at most three bytes, and the terminator.
char g_typedTextUtf8[(IO_TEXT_UNITS - 1) * 3 + 1];

void ClearText(uint16_t* text) { std::memset(text, 0, sizeof(uint16_t) * IO_TEXT_UNITS); }

// Step 3 of the update: the current state takes over the pending one.
void TakeOverPending() {
  IOPendingState& p = g_IOPending;
  IOCurrentState& c = g_IOCurrent;
  c.IO_PointerRawX[0] = p.MouseX;
  c.IO_PointerRawY[0] = p.MouseY;
  for (int32_t bit = 0; bit < 2; ++bit) {
    // Bit 0 is button 1 and bit 1 is button 2, because button numbers start at 1.
    const int32_t index = IO_ButtonIndex(bit + 1, 0);
    const bool down = (p.MouseButtons >> bit) & 1;
    const bool was = (c.previousButtons >> bit) & 1;
    c.mouseHeld[index] = down;
    // Only a change against the previous frame sets an edge. If previousButtons is 1 and
    // MouseButtons is now 2, button 1 gets released and button 2 gets pressed.
    if (down != was) {
      if (down)
        c.mousePressed[index] = 1;
      else
        c.mouseReleased[index] = 1;
    }
  }
  c.wheelUp[0] = p.WheelUp ? 1 : 0;
  // When both directions came in during one frame, up wins and down is dropped.
  c.wheelDown[0] = (p.WheelDown && !p.WheelUp) ? 1 : 0;
  // The pending wheel flags are used up here, so one turn of the wheel shows for a single frame.
  p.WheelUp = p.WheelDown = 0;
  std::memcpy(c.text, p.KeyboardText, sizeof c.text);
  c.text[IO_TEXT_UNITS - 1] = 0;
  c.lastChar = uint16_t(p.LastChar);
  // Saved only after the loop above, which needs the old bits for its comparison.
  c.previousButtons = p.MouseButtons;
  c.currentKey = p.CurrentKey;
  c.lastKey = p.LastKey;
  // Code 255 is not taken over.
  std::memcpy(c.keyHeld, p.KeyHeld, IO_KEY_COUNT - 1);
  std::memcpy(c.keyPressed, p.KeyPressed, IO_KEY_COUNT - 1);
  std::memcpy(c.keyReleased, p.KeyReleased, IO_KEY_COUNT - 1);
  // Pending edges are cleared once copied so that each is reported in one frame only. KeyHeld is
  // not cleared, because it describes keys that are still down.
  std::memset(p.KeyPressed, 0, sizeof p.KeyPressed);
  std::memset(p.KeyReleased, 0, sizeof p.KeyReleased);
}

}  // namespace

// ---- Life cycle ----

void IO_Init() {
  // IO_Clear does not touch the touch slots, so start-up clears them itself.
  std::memset(g_IOPending.touches, 0, sizeof g_IOPending.touches);
  IO_Clear();
  // IO_Clear keeps this value too. With 0 here, a button already down at start counts as a fresh
  // press in the first update.
  g_IOCurrent.previousButtons = 0;
  IO_KeyMap_Reset();
  IO_OpenRecording(g_CommandLine.recording ? g_CommandLine.recordFile : nullptr,
                   g_CommandLine.playback ? g_CommandLine.playbackFile : nullptr);
  IO_VirtualButtons_Init();
  // The buttons of "options.ini" are read once their slots exist (read at load, before the slots are
  // made, they would be wiped here).
  IO_VirtualButtons_ReadOptions(Option_IniFile());
}

void IO_EndRecording() {
  IO_CloseRecording();
  IO_VirtualButtons_Free();
}

void IO_End() {
  Gamepad_Quit();
  IO_EndRecording();
}

void IO_Update() {
  IOCurrentState& c = g_IOCurrent;
  // These arrays must be emptied first: the take-over sets mouse edges to 1 but never back to 0,
  // and without this a press would last for good.
  std::memset(c.keyPressed, 0, sizeof c.keyPressed);
  std::memset(c.keyReleased, 0, sizeof c.keyReleased);
  std::memset(c.mousePressed, 0, sizeof c.mousePressed);
  std::memset(c.mouseReleased, 0, sizeof c.mouseReleased);
  std::memset(c.wheelUp, 0, sizeof c.wheelUp);
  std::memset(c.wheelDown, 0, sizeof c.wheelDown);
  // Playback replaces live input altogether. Once the file has no full record left, ReadFrame
  // changes nothing, so held keys and the pointer keep their last recorded values while the edges
  // stay cleared.
  if (IO_IsPlayingBack()) {
    IO_Record_ReadFrame();
    return;
  }
  TakeOverPending();
  Gamepad_Update();
  IO_VirtualButtons_Process();
  // Written last, so the record is taken after the gamepads and virtual buttons have run.
  if (IO_IsRecording()) IO_Record_WriteFrame();
}

// previousButtons is deliberately outside this reset: a mouse button still down reads as held
// again after the next update, but without a new press.
void IO_Clear() {
  IOPendingState& p = g_IOPending;
  IOCurrentState& c = g_IOCurrent;
  ClearText(c.text);
  ClearText(p.KeyboardText);
  p.textLength = 0;
  c.lastChar = 0;
  p.LastChar = 0;
  c.lastKey = c.currentKey = 0;
  p.LastKey = p.CurrentKey = 0;
  std::memset(c.keyHeld, 0, sizeof c.keyHeld);
  std::memset(c.keyPressed, 0, sizeof c.keyPressed);
  std::memset(c.keyReleased, 0, sizeof c.keyReleased);
  c.mouseLastButton[0] = c.mouseButton[0] = 0;
  for (int32_t b = 1; b <= IO_MOUSE_BUTTONS; ++b) {
    const int32_t i = IO_ButtonIndex(b, 0);
    c.mouseHeld[i] = c.mousePressed[i] = c.mouseReleased[i] = 0;
  }
  c.wheelUp[0] = c.wheelDown[0] = 0;
}

// ---- Keyboard ----

bool IO_KeyDown(int32_t key) { return IO_ValidKey(key) && g_IOCurrent.keyHeld[key]; }
bool IO_KeyPressed(int32_t key) { return IO_ValidKey(key) && g_IOCurrent.keyPressed[key]; }
bool IO_KeyReleased(int32_t key) { return IO_ValidKey(key) && g_IOCurrent.keyReleased[key]; }

// Clears the current copy only, so a key that is still down in the pending state reads as held
// again after the next update.
void IO_KeyClear(int32_t key) {
  if (!IO_ValidKey(key)) return;
  g_IOCurrent.keyHeld[key] = g_IOCurrent.keyPressed[key] = g_IOCurrent.keyReleased[key] = 0;
}

int32_t IO_GetLastKey() { return g_IOCurrent.lastKey; }
int32_t IO_GetCurrentKey() { return g_IOCurrent.currentKey; }

void IO_SetLastKey(int32_t code) {
  // Any code is accepted, as it is stored and not used as an index here. Without the pending write
  // below, the next update would bring back the old key.
  g_IOCurrent.lastKey = code;
  g_IOPending.LastKey = code;
  g_IOPending.CurrentKey = 0;
}

void IO_SetCurrentKey(int32_t code) {
  // Lasts only until the next update, which takes the pending current key instead.
  if (IO_ValidKey(code)) g_IOCurrent.currentKey = code;
}

uint16_t IO_GetLastChar() { return g_IOCurrent.lastChar; }

void IO_SetLastChar(int32_t byte) {
  // The casts keep the low byte and extend its sign: 65 stays 65, while 233 becomes -23 and is
  // stored as 65513.
  const uint16_t c = uint16_t(int16_t(int8_t(uint8_t(byte))));
  g_IOCurrent.lastChar = c;
  g_IOPending.LastChar = c;
}

const char* IO_GetTypedText() {
  char* out = g_typedTextUtf8;
  for (int32_t i = 0; i < IO_TEXT_UNITS - 1 && g_IOCurrent.text[i]; ++i) UTF8_EncodeChar(&out, g_IOCurrent.text[i]);
  *out = 0;
  return g_typedTextUtf8;
}

void IO_SetTypedText(const char* text) {
  uint16_t* units = g_IOCurrent.text;
  ClearText(units);
  int32_t n = 0;
  if (text) {
    const char* cursor = text;
    // Stops at 1024 units; the cleared array leaves the last one as the terminator.
    while (n < IO_TEXT_UNITS - 1 && *cursor) {
      const uint16_t c = UTF8_DecodeChar(&cursor);
      if (c == 0) break;
      units[n++] = c;
    }
  }
  // Without this copy the next update would replace the new text with the old pending one.
  // textLength is kept in step with it.
  std::memcpy(g_IOPending.KeyboardText, units, sizeof g_IOPending.KeyboardText);
  g_IOPending.textLength = n;
}

// ---- Mouse ----

int32_t IO_MouseLastButton(int32_t device) {
  return device >= 0 && device < IO_MOUSE_DEVICES ? g_IOCurrent.mouseLastButton[device] : 0;
}
int32_t IO_MouseButton(int32_t device) {
  return device >= 0 && device < IO_MOUSE_DEVICES ? g_IOCurrent.mouseButton[device] : 0;
}
void IO_SetMouseLastButton(int32_t button, int32_t device) {
  // The index is used only as a check: it covers both the button and the device, so the array
  // access stays in range.
  if (IO_ButtonIndex(button, device) >= 0) g_IOCurrent.mouseLastButton[device] = button;
}
void IO_SetMouseButton(int32_t button, int32_t device) {
  if (IO_ButtonIndex(button, device) >= 0) g_IOCurrent.mouseButton[device] = button;
}

bool IO_ButtonDown(int32_t button, int32_t device) {
  const int32_t i = IO_ButtonIndex(button, device);
  return i >= 0 && g_IOCurrent.mouseHeld[i];
}
bool IO_ButtonPressed(int32_t button, int32_t device) {
  const int32_t i = IO_ButtonIndex(button, device);
  return i >= 0 && g_IOCurrent.mousePressed[i];
}
bool IO_ButtonReleased(int32_t button, int32_t device) {
  const int32_t i = IO_ButtonIndex(button, device);
  return i >= 0 && g_IOCurrent.mouseReleased[i];
}
void IO_ButtonClear(int32_t button, int32_t device) {
  const int32_t i = IO_ButtonIndex(button, device);
  // previousButtons is unchanged, so a button of device 0 that stays down becomes held again at
  // the next update but not pressed.
  if (i >= 0) g_IOCurrent.mouseHeld[i] = g_IOCurrent.mousePressed[i] = g_IOCurrent.mouseReleased[i] = 0;
}

bool IO_WheelUp(int32_t device) { return device >= 0 && device < IO_MOUSE_DEVICES && g_IOCurrent.wheelUp[device]; }
bool IO_WheelDown(int32_t device) { return device >= 0 && device < IO_MOUSE_DEVICES && g_IOCurrent.wheelDown[device]; }

int32_t IO_MouseX(int32_t device) {
  return device >= 0 && device < IO_MOUSE_DEVICES ? g_IOCurrent.IO_PointerRawX[device] : 0;
}
int32_t IO_MouseY(int32_t device) {
  return device >= 0 && device < IO_MOUSE_DEVICES ? g_IOCurrent.IO_PointerRawY[device] : 0;
}

// ---- Key map ----

int32_t IO_KeyMap_Get(int32_t code) { return IO_ValidKey(code) ? g_IOCurrent.keyMap[code] : code; }

// The map is a single step and is not followed further: with 65 set to 66 and 66 set to 67,
// IO_KeyMap_Get(65) gives 66.
void IO_KeyMap_Set(int32_t code, int32_t mapped) {
  if (IO_ValidKey(code)) g_IOCurrent.keyMap[code] = mapped;
}

void IO_KeyMap_Reset() {
  // Every code maps to itself, which is what an unmapped key means here.
  for (int32_t i = 0; i < IO_KEY_COUNT; ++i) g_IOCurrent.keyMap[i] = i;
}
