// Fuzz target: the INI parser over arbitrary text, then lookups, writes, deletes and the text form.
// The written text, parsed again, gives the model back with its sections, and the keys of each, in
// reverse order, whenever the model's names and values are ones the text can carry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "buffer/Buffer_IniFile.h"
#include "platform/MemoryManager.h"

namespace {

struct Section {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;
  bool operator==(const Section& o) const { return name == o.name && keys == o.keys; }
};

// The model's sections and keys in list order.
std::vector<Section> Model(IniFile& ini) {
  std::vector<Section> out;
  for (IniSection* s = ini.FirstSection(); s; s = s->next) {
    out.push_back({s->name, {}});
    for (IniKey* k = s->firstKey; k; k = k->next) out.back().keys.emplace_back(k->name, k->value);
  }
  return out;
}

// The bytes the parser skips between keys, and those it cuts from the end of a key's name.
bool Skipped(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ';' || c == '#'; }

// Whether the written text of the model parses back into it: a section name closes at the first
// ']' and ends at a line end; a key name has its leading and trailing skipped bytes dropped, ends
// at the first '=' and cannot start with '['; a quoted value ends at a double quote or a line end
// and has its trailing blanks cut.
bool CarriedByTheText(const std::vector<Section>& model) {
  for (const Section& s : model) {
    if (s.name.find_first_of("]\r\n") != std::string::npos) return false;
    for (const auto& [name, value] : s.keys) {
      if (!name.empty() && (name.front() == '[' || Skipped(name.front()) || Skipped(name.back()))) return false;
      if (name.find_first_of("=\r\n") != std::string::npos) return false;
      if (value.find_first_of("\"\r\n") != std::string::npos) return false;
      if (!value.empty() && (value.back() == ' ' || value.back() == '\t')) return false;
    }
  }
  return true;
}

}  // namespace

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
  const std::vector<Section> model = Model(ini);
  char* written = ini.WriteText();
  if (written && int64_t(std::strlen(written)) > ini.TextLength()) __builtin_trap();
  // The model says whether its text reads back as the grammar does.
  const bool carried = CarriedByTheText(model);
  if (written && ini.TextReadsBack() != carried) __builtin_trap();
  // The written form parses again into the model turned round.
  IniFile again;
  again.OpenFromString(written ? written : "");
  if (written && carried) {
    std::vector<Section> expected = model;
    std::reverse(expected.begin(), expected.end());
    for (Section& s : expected) std::reverse(s.keys.begin(), s.keys.end());
    if (Model(again) != expected) __builtin_trap();
    if (again.TextLength() != ini.TextLength()) __builtin_trap();
  }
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
