// The view's input side: what the window's key, modifier, mouse and wheel events write into the
// pending input state, which IO_Update copies into the current state once per frame. The
// application layer (shell/Shell_Input.cpp) translates its platform events into these calls;
// keyboard_key_press and keyboard_key_release reach them through FakeKeyDownM and FakeKeyUpM.
//
// Key codes are engine key codes (vk_* values). Every code is range-checked after the key map has
// been applied: a code outside 0..255 leaves the key arrays alone.
#pragma once
#include <cstdint>

// A key went down: the code is passed through the key map (keyboard_set_map); the last and current
// key take it, and unless the key was already held it is pressed. Answers whether this was a new
// press (false for a repeat while held); a code the map sends outside 0..255 counts as new and
// changes nothing.
bool IO_View_KeyDown(int32_t code);
// A key went up: through the key map; released, no longer held, and the current key becomes 0
// when it was this key.
void IO_View_KeyUp(int32_t code);
// A typed character: 32..255 enter the text (127, the delete character, removes the last one);
// any other character only clears the last character. A text about to outgrow its 1024 characters
// starts again from its last character.
void IO_View_AppendChar(int32_t c);

// Modifier groups (the flags word of IO_View_ModifiersChanged).
enum : uint32_t {
  IO_MOD_SHIFT = 1,    // general code 16, left 160, right 161
  IO_MOD_CONTROL = 2,  // general code 17, left 162, right 163
  IO_MOD_OPTION = 4,   // general code 18, left 164, right 165
  IO_MOD_COMMAND = 8,  // no general code, left 91, right 92
};
// A modifier key changed: flags holds the groups down after the event; sideCode is the left or
// right code of the key that changed (0 for none) and sideDown its new state. Every group's
// general code is refreshed from the flags (shift, control, option, in that order); the side code
// follows the key itself. These codes bypass the key map.
void IO_View_ModifiersChanged(uint32_t flags, int32_t sideCode, bool sideDown);

// keyboard_key_press and keyboard_key_release: the key through the key map, as if typed (no
// character), without the view's lock.
void IO_View_FakeKeyDown(int32_t key);
void IO_View_FakeKeyUp(int32_t key);
// The plain entry points of the builtins.
void FakeKeyDownM(int32_t key);
void FakeKeyUpM(int32_t key);

// Mouse buttons by bit: 0 left, 1 right. A press also marks a new mouse-down for the pointer's
// touch slot; a release clears that mark.
void IO_View_MouseButton(int32_t bit, bool down);
// The pointer position in drawable pixels, y from the top.
void IO_View_MousePosition(int32_t x, int32_t y);
// A window point (x, y) of a view of boundsWidth x boundsHeight points whose drawable has
// deviceWidth x deviceHeight pixels, in drawable pixels (truncated); an empty view gives 0.
void IO_View_PointToPixels(double x, double y, double boundsWidth, double boundsHeight, int32_t deviceWidth,
                           int32_t deviceHeight, int32_t* outX, int32_t* outY);
// The wheel: above 0 up, below 0 down, 0 nothing.
void IO_View_Wheel(double delta);

// Once per frame before the engine step: the pointer's touch slot takes the buttons (new press,
// held, or none) and the position; the new-press mark is cleared.
void IO_View_UpdateEvents();
// Zeroes the pending held, pressed and released key arrays.
void IO_View_ClearKeys();
