// The input layer's state records, shared by the files of runner/io only (the rest of the engine
// goes through IO_Main.h and IO_View.h).
#pragma once
#include <cstdint>

#include "io/IO_Main.h"

// A touch slot: the state word is negative while it holds a touch not yet processed.
struct IOTouch {
  int32_t state;
  int32_t x, y;
};

// What the view writes at any time (the raw input state).
struct IOPendingState {
  uint8_t KeyHeld[IO_KEY_COUNT];
  uint8_t KeyPressed[IO_KEY_COUNT];
  uint8_t KeyReleased[IO_KEY_COUNT];
  int32_t LastKey;
  int32_t CurrentKey;
  int32_t LastChar;  // the last character accepted into the typed text; 0 after a rejected one
  uint16_t KeyboardText[IO_TEXT_UNITS];
  int32_t textLength;  // the view appends at this index
  int32_t MouseX, MouseY;
  int32_t MouseButtons;  // bit 0 left, bit 1 right
  uint8_t WheelUp, WheelDown;
  bool bNewMouseDown;               // a button went down since the last updateEvents
  IOTouch touches[IO_TOUCH_SLOTS];  // slot 0 is the pointer
};

// What scripts read; refreshed once per frame.
struct IOCurrentState {
  uint8_t keyHeld[IO_KEY_COUNT];
  uint8_t keyPressed[IO_KEY_COUNT];
  uint8_t keyReleased[IO_KEY_COUNT];
  int32_t lastKey;
  int32_t currentKey;
  uint16_t lastChar;
  uint16_t text[IO_TEXT_UNITS];
  int32_t mouseLastButton[IO_MOUSE_DEVICES];
  int32_t mouseButton[IO_MOUSE_DEVICES];
  // Index device * 3 + button - 1.
  uint8_t mouseHeld[IO_MOUSE_DEVICES * IO_MOUSE_BUTTONS];
  uint8_t mouseReleased[IO_MOUSE_DEVICES * IO_MOUSE_BUTTONS];
  uint8_t mousePressed[IO_MOUSE_DEVICES * IO_MOUSE_BUTTONS];
  uint8_t wheelUp[IO_MOUSE_DEVICES];
  uint8_t wheelDown[IO_MOUSE_DEVICES];
  int32_t IO_PointerRawX[IO_MOUSE_DEVICES];  // pointer positions of devices 0..9
  int32_t IO_PointerRawY[IO_MOUSE_DEVICES];
  int32_t keyMap[IO_KEY_COUNT];
  int32_t previousButtons;  // the pending flags word of the previous frame
};

extern IOPendingState g_IOPending;
extern IOCurrentState g_IOCurrent;

inline bool IO_ValidKey(int32_t key) { return key >= 0 && key < IO_KEY_COUNT; }
// The index of a device's button in the mouse arrays, or -1.
inline int32_t IO_ButtonIndex(int32_t button, int32_t device) {
  if (device < 0 || device >= IO_MOUSE_DEVICES || button < 1 || button > IO_MOUSE_BUTTONS) return -1;
  return device * IO_MOUSE_BUTTONS + button - 1;
}

// The frame record of the recording file (io/IO_Record.cpp).
void IO_Record_Write(uint8_t* out);  // IO_RECORD_SIZE bytes from the current state
// Takes a whole record into the current state (and the pending and current pointer position).
void IO_Record_Read(const uint8_t* in);
// Playback: reads the next record of the open file; false at its end.
bool IO_Record_ReadFrame();
// Recording: appends the frame to the open file.
void IO_Record_WriteFrame();

// The virtual buttons of this frame's touches (io/IO_VirtualButton.cpp).
void IO_VirtualButtons_Process();
void IO_VirtualButtons_Init();
void IO_VirtualButtons_Free();
