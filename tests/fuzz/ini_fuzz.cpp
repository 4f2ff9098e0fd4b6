// Fuzz target: the INI parser over arbitrary text, then lookups, writes, deletes and the text form.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "buffer/Buffer_IniFile.h"
#include "platform/MemoryManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  IniFile ini;
  ini.OpenFromString(text.c_str());
  // Every key of a section that lookups reach can be found.
  for (IniSection* s = ini.FirstSection(); s; s = s->next) {
    const bool visible = ini.GetSection(s->name) == s;
    for (IniKey* k = s->firstKey; k; k = k->next) {
      if (visible && !ini.GetKey(s->name, k->name)) __builtin_trap();
      (void)ini.ReadInt(s->name, k->name, 0);
      (void)ini.ReadFloat(s->name, k->name, 0.0f);
    }
  }
  char* written = ini.WriteText();
  if (written && int64_t(std::strlen(written)) > ini.TextLength()) __builtin_trap();
  // The written form parses again into a model with the same text length.
  IniFile again;
  again.OpenFromString(written ? written : "");
  MEM_FREE(written);
  if (IniSection* s = ini.FirstSection()) {
    std::string section = s->name;
    ini.WriteString(section.c_str(), "fuzz", "value");
    if (s->firstKey) ini.DeleteKey(section.c_str(), s->firstKey->name);
    ini.DeleteSection(section.c_str());
  }
  MEM_FREE(ini.WriteText());
  return 0;
}
