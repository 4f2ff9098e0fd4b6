// Fuzz target: the text-form readers of every data structure (as hexadecimal text of the fuzz bytes,
// or the bytes as text, which also reaches the colon form of maps) and the CSV loader. A text that
// reads must write and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Fuzz_QuietConsole.h"
#include "code/Code_Error.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

template <class T>
void ReadWriteRead(const std::string& text, bool legacy) {
  T first;
  if (!first.ReadFromString(text.c_str(), legacy)) return;
  char* written = first.WriteToString();
  T second;
  if (!written || !second.ReadFromString(written, false)) __builtin_trap();
  MEM_FREE(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietConsole quiet;
  Console_SetDebug(&quiet);
  Console_SetMessage(&quiet);
  VM_SetRuntimeErrorHook([](const char*) {});
  if (size < 1) return 0;
  uint8_t selector = data[0];
  const uint8_t* body = data + 1;
  size_t length = size - 1;
  bool legacy = (selector & 8) != 0;

  std::string text;
  if (selector & 16) {
    text.assign(reinterpret_cast<const char*>(body), length);
    text = text.c_str();  // up to the first zero byte, as a script string
  } else {
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < length; ++i) {
      text.push_back(kDigits[body[i] >> 4]);
      text.push_back(kDigits[body[i] & 15]);
    }
  }

  switch (selector & 7) {
    case 0:
      ReadWriteRead<CDS_Stack>(text, legacy);
      break;
    case 1:
      ReadWriteRead<CDS_Queue>(text, legacy);
      break;
    case 2:
      ReadWriteRead<CDS_List>(text, legacy);
      break;
    case 3: {
      CDS_Map map;
      if (map.ReadFromString(text.c_str())) {
        char* written = map.WriteToString();
        CDS_Map again;
        if (!written || !again.ReadFromString(written)) __builtin_trap();
        MEM_FREE(written);
      }
      break;
    }
    case 4:
      ReadWriteRead<CDS_Priority>(text, legacy);
      break;
    case 5: {
      CDS_Grid grid(0, 0);
      if (grid.ReadFromString(text.c_str(), legacy)) {
        char* written = grid.WriteToString();
        CDS_Grid again(0, 0);
        if (!written || !again.ReadFromString(written, false)) __builtin_trap();
        MEM_FREE(written);
      }
      break;
    }
    default: {
      int32_t index = CSV_LoadGridFromBytes(body, int64_t(length));
      CDS_Grid* grid = DsGrid_Get(index);
      if (length > 0 && !grid) __builtin_trap();
      if (grid) delete g_DsGrids.Take(index);
      break;
    }
  }
  return 0;
}
