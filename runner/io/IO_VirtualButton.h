// Virtual buttons: rectangles in GUI coordinates that turn touches (on this platform the mouse
// pointer) into key or mouse-button presses. They are defined in "options.ini" (section
// "IO_VIRTUAL_BUTTONS" with "NUM_BUTTONS", then "IO_BUTTON_<n>" with "X", "Y", "W", "H", "U", "V",
// "KEY" and "BUTTON") or by virtual_key_add, drawn when their drawn bit is set, and saved with a
// saved game.
#pragma once
#include <cstdint>

class IBuffer;
class IniFile;

constexpr int32_t IO_VIRTUAL_BUTTON_COUNT = 128;
// Touches are tracked in 32-bit masks: only slots 0..31 respond.
constexpr int32_t IO_VIRTUAL_BUTTON_TOUCHABLE = 32;
// The marker of the saved-game block.
constexpr int32_t IO_VIRTUAL_BUTTON_MARKER = 851;

enum : uint16_t {
  IO_VB_IN_USE = 1,
  IO_VB_DRAWN = 2,
};

struct IO_VirtualButton {
  uint16_t flags;  // IO_VB_IN_USE, IO_VB_DRAWN
  int16_t index;   // the slot's own position; the script handle is index + 1
  int32_t x, y;    // top-left corner in GUI coordinates
  int32_t right, bottom;
  int32_t width, height;
  int32_t u, v;    // texture position (kept, not drawn)
  int32_t key;     // key code to drive, 0 for none
  int32_t button;  // mouse button 1..3 of device 0 to drive when key is 0
};

// The slot of that index (0..127), or null (also before IO_Init).
IO_VirtualButton* IO_VirtualButton_Get(int32_t index);
// The first slot whose flags are 0, or null.
IO_VirtualButton* IO_VirtualButton_FindFree();
// Frees a slot (flags 0) when the index is in range.
void IO_VirtualButton_Delete(int32_t index);
// Frees every slot (a room ends).
void IO_VirtualButton_ClearAll();

// Reads the buttons of "options.ini" into free slots (extra ones are skipped); null reads nothing.
void IO_VirtualButtons_ReadOptions(const IniFile* ini);
// Draws the slots whose drawn bit is set, over the window.
void IO_VirtualButtons_Draw();

// The saved-game block: marker 851 (s32), slot count (s32), then per slot flags and index (s16)
// and x, y, right, bottom, width, height, u, v, key, button (s32).
void IO_VirtualButtons_Save(IBuffer* buffer);
// Loads a block written by IO_VirtualButtons_Save. False, with the slots unchanged, when the
// marker is not 851, the count is negative or above 128, or the block is cut short. Without apply
// the block is only read and checked (a saved game is checked whole before anything changes).
bool IO_VirtualButtons_Load(IBuffer* buffer, bool apply = true);
