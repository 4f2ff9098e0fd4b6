// The view's input handlers: key, modifier, character, mouse and wheel events written into the
// pending input state under the view's lock.
#include "io/IO_View.h"

#include <cstring>

#include "base/Base_Truncate.h"
#include "code/Code_KeyCodes.h"
#include "io/IO_State.h"
#include "platform/Platform_Mutex.h"

namespace {

// The view's lock: the key handlers and the per-frame update take it while they write.
Mutex& ViewLock() {
  static Mutex lock("ViewMutex");
  return lock;
}

// A key going down or up as the modifier and synthetic keys see it (no key map, no character).
void PendingKeyDown(int32_t c) {
  if (!IO_ValidKey(c)) return;
  IOPendingState& p = g_IOPending;
  p.LastKey = p.CurrentKey = c;
  if (!p.KeyHeld[c]) p.KeyPressed[c] = 1;
  p.KeyHeld[c] = 1;
}

void PendingModifierUp(int32_t c) {
  if (!IO_ValidKey(c)) return;
  IOPendingState& p = g_IOPending;
  if (p.KeyHeld[c]) p.KeyReleased[c] = 1;
  p.KeyHeld[c] = 0;
  if (p.CurrentKey == c) p.CurrentKey = 0;
}

struct ModifierGroup {
  uint32_t flag;
  int32_t general;  // 0: none
  int32_t left, right;
};
constexpr ModifierGroup kModifierGroups[] = {
    {IO_MOD_SHIFT, vk_shift, vk_lshift, vk_rshift},
    {IO_MOD_CONTROL, vk_control, vk_lcontrol, vk_rcontrol},
    {IO_MOD_OPTION, vk_alt, vk_lalt, vk_ralt},
    {IO_MOD_COMMAND, 0, 91, 92},
};

}  // namespace

bool IO_View_KeyDown(int32_t code) {
  MutexLock lock(ViewLock());
  const int32_t c = IO_KeyMap_Get(code);
  if (!IO_ValidKey(c)) return true;
  IOPendingState& p = g_IOPending;
  p.LastKey = p.CurrentKey = c;
  const bool fresh = !p.KeyHeld[c];
  if (fresh) p.KeyPressed[c] = 1;
  p.KeyHeld[c] = 1;
  return fresh;
}

void IO_View_KeyUp(int32_t code) {
  MutexLock lock(ViewLock());
  const int32_t c = IO_KeyMap_Get(code);
  if (!IO_ValidKey(c)) return;
  IOPendingState& p = g_IOPending;
  p.KeyReleased[c] = 1;
  p.KeyHeld[c] = 0;
  if (p.CurrentKey == c) p.CurrentKey = 0;
}

void IO_View_AppendChar(int32_t c) {
  IOPendingState& p = g_IOPending;
  if (c < 32 || c > 255) {
    p.LastChar = 0;
    return;
  }
  p.LastChar = c;
  if (p.textLength < 0 || p.textLength > IO_TEXT_UNITS - 1) p.textLength = 0;
  if (p.textLength > IO_TEXT_UNITS - 3) {
    // Full: start again from its last character, unit 1023 of a text of 1024. A text typed to 1023
    // holds its terminator there, which would leave the text empty and hide all typed after it.
    p.KeyboardText[0] = p.KeyboardText[p.textLength - 1];
    p.textLength = 1;
  }
  if (c == 127) {
    // The delete character removes the last character (nothing in an empty text). Only it: "(" is
    // typed like any other character, so a bracket never eats what was typed before it.
    if (p.textLength > 0) --p.textLength;
  } else {
    p.KeyboardText[p.textLength++] = uint16_t(c);
  }
  p.KeyboardText[p.textLength] = 0;
}

void IO_View_ModifiersChanged(uint32_t flags, int32_t sideCode, bool sideDown) {
  MutexLock lock(ViewLock());
  for (const ModifierGroup& g : kModifierGroups) {
    if (g.general) {
      if (flags & g.flag)
        PendingKeyDown(g.general);
      else
        PendingModifierUp(g.general);
    }
    // The side code follows its own key, not the group's flag: a left shift let go while the right
    // one is held is released, where the flag alone would leave it held until pressed again.
    if (sideCode != 0 && (sideCode == g.left || sideCode == g.right)) {
      if (sideDown)
        PendingKeyDown(sideCode);
      else
        PendingModifierUp(sideCode);
    }
  }
}

void IO_View_FakeKeyDown(int32_t key) { PendingKeyDown(IO_KeyMap_Get(key)); }

void IO_View_FakeKeyUp(int32_t key) {
  const int32_t c = IO_KeyMap_Get(key);
  if (!IO_ValidKey(c)) return;
  g_IOPending.KeyReleased[c] = 1;
  g_IOPending.KeyHeld[c] = 0;
}

void FakeKeyDownM(int32_t key) { IO_View_FakeKeyDown(key); }
void FakeKeyUpM(int32_t key) { IO_View_FakeKeyUp(key); }

void IO_View_MouseButton(int32_t bit, bool down) {
  if (bit < 0 || bit > 1) return;
  IOPendingState& p = g_IOPending;
  if (down) {
    p.MouseButtons |= 1 << bit;
    p.bNewMouseDown = true;
  } else {
    p.MouseButtons &= ~(1 << bit);
    p.bNewMouseDown = false;
  }
}

void IO_View_MousePosition(int32_t x, int32_t y) {
  g_IOPending.MouseX = x;
  g_IOPending.MouseY = y;
}

void IO_View_PointToPixels(double x, double y, double boundsWidth, double boundsHeight, int32_t deviceWidth,
                           int32_t deviceHeight, int32_t* outX, int32_t* outY) {
  *outX = boundsWidth > 0 ? Double_ToInt32(double(deviceWidth) * x / boundsWidth) : 0;
  *outY = boundsHeight > 0 ? Double_ToInt32(double(deviceHeight) * y / boundsHeight) : 0;
}

void IO_View_Wheel(double delta) {
  if (delta > 0)
    g_IOPending.WheelUp = 1;
  else if (delta < 0)
    g_IOPending.WheelDown = 1;
}

void IO_View_UpdateEvents() {
  MutexLock lock(ViewLock());
  IOPendingState& p = g_IOPending;
  IOTouch& PointerEvent = p.touches[0];  // the pointer's touch slot
  if (p.MouseButtons == 0)
    PointerEvent.state = 0;
  else
    PointerEvent.state = int32_t(p.bNewMouseDown ? 0x80000003u : 0x80000002u);
  PointerEvent.x = p.MouseX;
  PointerEvent.y = p.MouseY;
  p.bNewMouseDown = false;
}

void IO_View_ClearKeys() {
  std::memset(g_IOPending.KeyHeld, 0, sizeof g_IOPending.KeyHeld);
  std::memset(g_IOPending.KeyPressed, 0, sizeof g_IOPending.KeyPressed);
  std::memset(g_IOPending.KeyReleased, 0, sizeof g_IOPending.KeyReleased);
}
