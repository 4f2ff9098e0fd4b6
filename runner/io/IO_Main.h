// The keyboard and mouse state that scripts see. Two copies are kept: the pending copy, written at
// any time by the view's input handlers (io/IO_View.h), and the current copy, which scripts read
// and which IO_Update refreshes exactly once per frame, so that a whole step sees one snapshot and
// "pressed" and "released" last exactly one frame.
//
// Key codes index arrays of 256 entries; every entry point range-checks a code before it touches an
// array (codes outside 0..255 answer false or 0 and are ignored by the setters). Mouse devices are
// 0..9 and buttons 1 left, 2 right, 3 middle.
#pragma once
#include <cstdint>

constexpr int32_t IO_KEY_COUNT = 256;
constexpr int32_t IO_MOUSE_DEVICES = 10;
constexpr int32_t IO_MOUSE_BUTTONS = 3;
constexpr int32_t IO_TEXT_UNITS = 1025;  // 1024 characters and the terminator
constexpr int32_t IO_TOUCH_SLOTS = 128;

// ---- Life cycle ----

// Start-up (after the command line): clears the state and the touch slots, resets the key map,
// opens the recording or playback file the command line named, makes the virtual-button slots and
// reads the virtual buttons of "options.ini". Running it again (a restarted game) starts afresh.
void IO_Init();
// The end of a game (the shutdown of every game end): closes the recording file and frees the
// virtual-button slots. The next IO_Init starts them again.
void IO_EndRecording();
// The end of the process: the gamepads too (the gamepad layer starts once per process, with the
// registration of its builtins).
void IO_End();
// The per-frame refresh of the current state from the pending one (or from the playback file),
// the gamepad poll and the virtual buttons; in recording mode the frame is then written out.
void IO_Update();
// Clears the typed text, last character, last and current key (both copies), the current key
// arrays and device 0's buttons and wheel. The pending key arrays stay: a key still held is held
// again after the next update.
void IO_Clear();

// ---- Keyboard queries and setters ----

bool IO_KeyDown(int32_t key);
bool IO_KeyPressed(int32_t key);
bool IO_KeyReleased(int32_t key);
// Clears the key's held, pressed and released flags (keyboard_clear).
void IO_KeyClear(int32_t key);
int32_t IO_GetLastKey();
int32_t IO_GetCurrentKey();
// Sets the last key in both copies and clears the pending current key.
void IO_SetLastKey(int32_t code);
// Sets the current key for codes 0..255.
void IO_SetCurrentKey(int32_t code);
uint16_t IO_GetLastChar();
// Stores the byte, widened with its sign to 16 bits, in both copies.
void IO_SetLastChar(int32_t byte);
// The typed text as UTF-8, in one shared buffer that the next call overwrites.
const char* IO_GetTypedText();
// Takes at most 1024 characters of the UTF-8 text into both copies; null or "" empties the text.
void IO_SetTypedText(const char* text);

// ---- Mouse queries and setters ----

int32_t IO_MouseLastButton(int32_t device);
int32_t IO_MouseButton(int32_t device);
// Store only buttons 1..3.
void IO_SetMouseLastButton(int32_t button, int32_t device);
void IO_SetMouseButton(int32_t button, int32_t device);
bool IO_ButtonDown(int32_t button, int32_t device);
bool IO_ButtonPressed(int32_t button, int32_t device);
bool IO_ButtonReleased(int32_t button, int32_t device);
void IO_ButtonClear(int32_t button, int32_t device);
bool IO_WheelUp(int32_t device = 0);
bool IO_WheelDown(int32_t device = 0);
// The device's pointer position in drawable pixels, y from the top (0 for other devices).
int32_t IO_MouseX(int32_t device);
int32_t IO_MouseY(int32_t device);

// ---- Key map (keyboard_set_map, keyboard_get_map, keyboard_unset_map) ----

// The mapped code for 0..255; any other code unchanged.
int32_t IO_KeyMap_Get(int32_t code);
// Sets the entry of a code 0..255; other codes are ignored.
void IO_KeyMap_Set(int32_t code, int32_t mapped);
void IO_KeyMap_Reset();

// ---- Recording and playback ----

// The recording file's frame record: 3034 bytes, little-endian, no header.
constexpr int32_t IO_RECORD_SIZE = 3034;
bool IO_IsRecording();
bool IO_IsPlayingBack();
// Opens a recording (w+b) or playback (rb) file as IO_Init does from the command line; playback
// wins when both are asked for. An open file is closed first; a null name changes nothing else.
void IO_OpenRecording(const char* recordName, const char* playbackName);
void IO_CloseRecording();
