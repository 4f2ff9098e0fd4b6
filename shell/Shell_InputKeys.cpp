// The one key table: SDL scancodes (physical key positions) to engine key codes (the vk_* values
// the scripts compare with). A key absent from the table has no engine code: it changes no key
// state (its characters still reach the typed text through SDL's text events).
//
//   SDL scancodes                         engine codes
//   A..Z                                  65..90
//   1..9, 0 (top row)                     49..57, 48
//   Return, keypad Enter                  13
//   Escape                                27
//   Backspace                             8
//   Tab                                   9
//   Space                                 32
//   minus                                 109 (as the keypad minus)
//   equals                                187
//   left bracket, right bracket           219, 221
//   backslash                             220
//   semicolon, apostrophe                 186, 222
//   grave                                 192
//   comma, period, slash                  188, 190, 191
//   F1..F10                               112..121
//   F11, F12                              128, 129
//   Pause, Print Screen                   19, 44
//   Insert, Home, Page Up                 45, 36, 33
//   Delete, End, Page Down                46, 35, 34
//   Right, Left, Down, Up                 39, 37, 40, 38
//   keypad 0..9                           96..105
//   keypad / * - + .                      111, 106, 109, 107, 110
//
// The modifier keys (shift, control, alt, the GUI keys) do not pass through this table: they give
// the general codes 16, 17 and 18 and the side codes 160..165, 91 and 92 (io/IO_View.h).
#include <SDL.h>

#include <cstdint>

#include "Shell_Input.h"
#include "code/Code_KeyCodes.h"

namespace {

struct KeyPair {
  SDL_Scancode scancode;
  int32_t code;
};

constexpr KeyPair kKeyTable[] = {
    // Letters.
    {SDL_SCANCODE_A, 65},
    {SDL_SCANCODE_B, 66},
    {SDL_SCANCODE_C, 67},
    {SDL_SCANCODE_D, 68},
    {SDL_SCANCODE_E, 69},
    {SDL_SCANCODE_F, 70},
    {SDL_SCANCODE_G, 71},
    {SDL_SCANCODE_H, 72},
    {SDL_SCANCODE_I, 73},
    {SDL_SCANCODE_J, 74},
    {SDL_SCANCODE_K, 75},
    {SDL_SCANCODE_L, 76},
    {SDL_SCANCODE_M, 77},
    {SDL_SCANCODE_N, 78},
    {SDL_SCANCODE_O, 79},
    {SDL_SCANCODE_P, 80},
    {SDL_SCANCODE_Q, 81},
    {SDL_SCANCODE_R, 82},
    {SDL_SCANCODE_S, 83},
    {SDL_SCANCODE_T, 84},
    {SDL_SCANCODE_U, 85},
    {SDL_SCANCODE_V, 86},
    {SDL_SCANCODE_W, 87},
    {SDL_SCANCODE_X, 88},
    {SDL_SCANCODE_Y, 89},
    {SDL_SCANCODE_Z, 90},
    // Digits of the top row.
    {SDL_SCANCODE_1, 49},
    {SDL_SCANCODE_2, 50},
    {SDL_SCANCODE_3, 51},
    {SDL_SCANCODE_4, 52},
    {SDL_SCANCODE_5, 53},
    {SDL_SCANCODE_6, 54},
    {SDL_SCANCODE_7, 55},
    {SDL_SCANCODE_8, 56},
    {SDL_SCANCODE_9, 57},
    {SDL_SCANCODE_0, 48},
    // Editing keys and punctuation.
    {SDL_SCANCODE_RETURN, vk_enter},
    {SDL_SCANCODE_ESCAPE, vk_escape},
    {SDL_SCANCODE_BACKSPACE, vk_backspace},
    {SDL_SCANCODE_TAB, vk_tab},
    {SDL_SCANCODE_SPACE, vk_space},
    {SDL_SCANCODE_MINUS, vk_subtract},
    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},
    // Function keys.
    {SDL_SCANCODE_F1, vk_f1},
    {SDL_SCANCODE_F2, vk_f2},
    {SDL_SCANCODE_F3, vk_f3},
    {SDL_SCANCODE_F4, vk_f4},
    {SDL_SCANCODE_F5, vk_f5},
    {SDL_SCANCODE_F6, vk_f6},
    {SDL_SCANCODE_F7, vk_f7},
    {SDL_SCANCODE_F8, vk_f8},
    {SDL_SCANCODE_F9, vk_f9},
    {SDL_SCANCODE_F10, vk_f10},
    {SDL_SCANCODE_F11, vk_f11},
    {SDL_SCANCODE_F12, vk_f12},
    // Movement.
    {SDL_SCANCODE_PAUSE, vk_pause},
    {SDL_SCANCODE_PRINTSCREEN, vk_printscreen},
    {SDL_SCANCODE_INSERT, vk_insert},
    {SDL_SCANCODE_HOME, vk_home},
    {SDL_SCANCODE_PAGEUP, vk_pageup},
    {SDL_SCANCODE_DELETE, vk_delete},
    {SDL_SCANCODE_END, vk_end},
    {SDL_SCANCODE_PAGEDOWN, vk_pagedown},
    {SDL_SCANCODE_RIGHT, vk_right},
    {SDL_SCANCODE_LEFT, vk_left},
    {SDL_SCANCODE_DOWN, vk_down},
    {SDL_SCANCODE_UP, vk_up},
    // Keypad.
    {SDL_SCANCODE_KP_DIVIDE, vk_divide},
    {SDL_SCANCODE_KP_MULTIPLY, vk_multiply},
    {SDL_SCANCODE_KP_MINUS, vk_subtract},
    {SDL_SCANCODE_KP_PLUS, vk_add},
    {SDL_SCANCODE_KP_ENTER, vk_enter},
    {SDL_SCANCODE_KP_1, vk_numpad1},
    {SDL_SCANCODE_KP_2, vk_numpad2},
    {SDL_SCANCODE_KP_3, vk_numpad3},
    {SDL_SCANCODE_KP_4, vk_numpad4},
    {SDL_SCANCODE_KP_5, vk_numpad5},
    {SDL_SCANCODE_KP_6, vk_numpad6},
    {SDL_SCANCODE_KP_7, vk_numpad7},
    {SDL_SCANCODE_KP_8, vk_numpad8},
    {SDL_SCANCODE_KP_9, vk_numpad9},
    {SDL_SCANCODE_KP_0, vk_numpad0},
    {SDL_SCANCODE_KP_PERIOD, vk_decimal},
};

// The table by scancode, made on the first key event and kept for the run.
struct VirtualKeyTable {
  int32_t codes[SDL_NUM_SCANCODES] = {};
  VirtualKeyTable() {
    for (const KeyPair& p : kKeyTable) codes[p.scancode] = p.code;
  }
};

}  // namespace

int32_t Shell_Input_KeyCode(int32_t scancode) {
  static const VirtualKeyTable table;
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return table.codes[scancode];
}
