// Fuzz target: the JSON reader over arbitrary text (as HTTP answers and saved maps bring it), then
// the printing of what it built; a failed read leaves no structure behind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "function/Function_Json.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

int32_t LiveStructures() {
  int32_t n = 0;
  for (int32_t i = 0; i < g_DsMaps.used; ++i) n += g_DsMaps.slots[i] != nullptr;
  for (int32_t i = 0; i < g_DsLists.used; ++i) n += g_DsLists.slots[i] != nullptr;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int32_t before = LiveStructures();
  const int32_t map = JSON_DecodeToMap(text.data(), text.size(), -1);
  if (map < 0 && LiveStructures() != before) __builtin_trap();
  if (map >= 0) {
    std::string printed;
    if (!JSON_EncodeMap(map, printed)) __builtin_trap();
    // What was printed is JSON the reader takes back.
    if (JSON_DecodeToMap(printed.data(), printed.size(), -1) < 0) __builtin_trap();
  }
  (void)JSON_DecodeText(text.c_str());
  DS_FreeAll();
  return 0;
}
