// Fuzz target: the input layer's readers of outside data. The first byte picks the reader:
//   0: frame records of an input recording (each whole 3034-byte record in turn), then a frame;
//   1: the virtual-button block of a saved game, which when accepted must save and load again the same;
//   2: the virtual buttons of an "options.ini" text, then touches over them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_IniFile.h"
#include "code/Code_Constant.h"
#include "io/IO_Main.h"
#include "io/IO_State.h"
#include "io/IO_View.h"
#include "io/IO_VirtualButton.h"

namespace {

void Frame() {
  IO_View_UpdateEvents();
  IO_Update();
}

// Reads every key, button and text the scripts can read.
void ReadEverything() {
  int sum = 0;
  for (int32_t k = -1; k <= IO_KEY_COUNT; ++k) sum += IO_KeyDown(k) + IO_KeyPressed(k) + IO_KeyReleased(k);
  for (int32_t d = -1; d <= IO_MOUSE_DEVICES; ++d)
    for (int32_t b = -1; b <= 4; ++b) sum += IO_ButtonDown(b, d) + IO_ButtonPressed(b, d) + IO_ButtonReleased(b, d);
  if (std::strlen(IO_GetTypedText()) > (IO_TEXT_UNITS - 1) * 3) __builtin_trap();
  (void)sum;
}

void Records(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + IO_RECORD_SIZE <= size; at += IO_RECORD_SIZE) {
    IO_Record_Read(data + at);
    ReadEverything();
  }
  Frame();
  ReadEverything();
}

void SavedBlock(const uint8_t* data, size_t size) {
  if (size == 0) return;
  IBuffer block(int32_t(size), buffer_fixed, 1);
  std::memcpy(block.Data(), data, size);
  if (!IO_VirtualButtons_Load(&block)) return;
  IO_VirtualButton before[IO_VIRTUAL_BUTTON_COUNT];
  std::memcpy(before, IO_VirtualButton_Get(0), sizeof before);
  IBuffer again;
  IO_VirtualButtons_Save(&again);
  again.Seek(0, 0);
  if (!IO_VirtualButtons_Load(&again)) __builtin_trap();
  if (std::memcmp(before, IO_VirtualButton_Get(0), sizeof before) != 0) __builtin_trap();
  IO_View_MouseButton(0, true);
  Frame();
  Frame();
  ReadEverything();
  IO_View_MouseButton(0, false);
}

void Options(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  IniFile ini;
  ini.OpenFromString(text.c_str());
  IO_VirtualButtons_ReadOptions(&ini);
  for (int32_t i = 0; i < IO_VIRTUAL_BUTTON_COUNT; ++i) {
    const IO_VirtualButton* b = IO_VirtualButton_Get(i);
    if (!b->flags) continue;
    IO_View_MousePosition(b->x, b->y);
    IO_View_MouseButton(0, true);
    Frame();
  }
  IO_View_MouseButton(0, false);
  Frame();
  ReadEverything();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    Code_Constant_AddBuiltins();
    return true;
  }();
  (void)started;
  IO_Init();
  IO_View_ClearKeys();
  if (size > 0) {
    switch (data[0] % 3) {
      case 0:
        Records(data + 1, size - 1);
        break;
      case 1:
        SavedBlock(data + 1, size - 1);
        break;
      default:
        Options(data + 1, size - 1);
        break;
    }
  }
  IO_EndRecording();
  return 0;
}
