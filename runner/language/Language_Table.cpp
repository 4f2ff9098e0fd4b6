// Language tables: loading the "LANG" chunk and choosing the current language.
#include "language/Language_Table.h"

#include <cstring>

#include "base/RValue.h"
#include "platform/MemoryManager.h"

namespace {

// Keeps one global set of language tables, filled from a chunk by Language_Load and emptied by
// Language_Free. Loading checks the counts against the chunk's size before it allocates, and any
// failure leaves the set empty. Language_Set then moves the current index, which
// Language_GetCurrent turns into copies of the name and region.
LanguageTables g_tables;

// Null matches nothing, not even another null.
bool SameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

}  // namespace

const LanguageTables& Language_Tables() { return g_tables; }

void Language_Free() {
  if (g_tables.languages) {
    // Also runs after a load that stopped halfway, so records not yet filled must hold null texts.
    // Only the arrays are freed, not the strings they point to.
    for (int32_t i = 0; i < g_tables.languageCount; ++i) MEM_FREE(g_tables.languages[i].texts);
  }
  MEM_FREE(g_tables.languages);
  MEM_FREE(g_tables.entryNames);
  g_tables = LanguageTables{};
}

bool Language_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  // The old tables go first: a failed load does not bring them back.
  Language_Free();
  ChunkReader r(image, data, size);
  r.U32();  // not read by the runner
  const int32_t languages = r.I32();
  const int32_t entries = r.I32();
  if (!r.Ok()) return false;
  if (languages <= 0 || entries <= 0) return true;
  // Entry names, then one record of entries + 2 words per language, must fit the chunk.
  const uint64_t words = uint64_t(entries) + uint64_t(languages) * (uint64_t(entries) + 2);
  // 10 entries and 2 languages need 10 + 2 * 12 = 34 words, or 136 bytes. The 64-bit sum cannot
  // wrap, so huge counts are refused before any allocation.
  if (words > r.Remaining() / 4) return false;

  LanguageTables t;
  t.languageCount = languages;
  t.entryCount = entries;
  t.entryNames = static_cast<const char**>(MEM_ALLOC(uint32_t(sizeof(char*) * size_t(entries)), true));
  t.languages = static_cast<LanguageRecord*>(MEM_ALLOC(uint32_t(sizeof(LanguageRecord) * size_t(languages)), true));
  g_tables = t;  // from here Language_Free releases whatever was allocated
  if (!t.entryNames || !t.languages) {
    Language_Free();
    return false;
  }
  for (int32_t e = 0; e < entries; ++e) g_tables.entryNames[e] = r.Text();
  for (int32_t l = 0; l < languages && r.Ok(); ++l) {
    LanguageRecord& rec = g_tables.languages[l];
    rec.name = r.Text();
    rec.region = r.Text();
    rec.texts = static_cast<const char**>(MEM_ALLOC(uint32_t(sizeof(char*) * size_t(entries)), true));
    if (!rec.texts) {
      // Marks the reader as failed so that the check after the loop frees everything.
      r.Fail();
      break;
    }
    for (int32_t e = 0; e < entries; ++e) rec.texts[e] = r.Text();
  }
  if (!r.Ok()) {
    Language_Free();
    return false;
  }
  g_tables.current = 0;
  return true;
}

void Language_Set(const char* name, const char* region) {
  if (!name || !region || g_tables.languageCount <= 0) return;
  int32_t chosen = -1;
  for (int32_t i = 0; i < g_tables.languageCount; ++i) {
    const LanguageRecord& rec = g_tables.languages[i];
    if (!SameText(rec.name, name)) continue;
    if (SameText(rec.region, region)) {
      g_tables.current = i;
      return;
    }
    // Without an exact region the first record of that name is kept, but a later one with no
    // region replaces it. Asking for "en" and "GB" among "en"/"US" and "en"/"" gives the second.
    if (chosen < 0 || !rec.region || rec.region[0] == 0) chosen = i;
  }
  // An unknown name selects the first language.
  g_tables.current = chosen >= 0 ? chosen : 0;
}

void Language_GetCurrent(char** name, char** region) {
  *name = nullptr;
  *region = nullptr;
  if (g_tables.current < 0 || g_tables.current >= g_tables.languageCount) return;
  const LanguageRecord& rec = g_tables.languages[g_tables.current];
  *name = String_Dup(rec.name);
  *region = String_Dup(rec.region);
}
