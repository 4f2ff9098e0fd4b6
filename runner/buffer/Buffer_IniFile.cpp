// INI text: the forgiving parser, lookups, writes and the text form.
#include "buffer/Buffer_IniFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "platform/Platform_Console.h"
#include "buffer/Buffer_SaveArea.h"
#include "platform/MemoryManager.h"

namespace {

// What the parser reads otherwise where a byte stands, one bit a place: anywhere in a section name,
// anywhere in a key name, first in a key name, last in a key name, anywhere in a value, last in a
// value.
enum : uint8_t { kInSection = 1, kInKey = 2, kKeyFirst = 4, kKeyLast = 8, kInValue = 16, kValueLast = 32 };
struct ReadBackTable {
  uint8_t bits[256] = {};
  constexpr ReadBackTable() {
    for (uint8_t c : {'\r', '\n'}) bits[c] |= kInSection | kInKey | kInValue;
    bits[uint8_t(']')] |= kInSection;
    bits[uint8_t('=')] |= kInKey;
    bits[uint8_t('[')] |= kKeyFirst;
    for (uint8_t c : {'\t', ' ', ';', '#'}) bits[c] |= kKeyFirst | kKeyLast;
    bits[uint8_t('"')] |= kInValue;
    for (uint8_t c : {'\t', ' '}) bits[c] |= kValueLast;
  }
};
constexpr ReadBackTable kReadBack;

// Whether a text reads back as written: no byte refused `anywhere` in it, its first byte not
// refused `first`, its last not refused `last`.
bool ReadsBack(const char* text, uint8_t anywhere, uint8_t first, uint8_t last) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  if (!*p) return true;
  if (kReadBack.bits[*p] & first) return false;
  uint8_t previous = 0;
  for (; *p; ++p) {
    if (kReadBack.bits[*p] & anywhere) return false;
    previous = *p;
  }
  return !(kReadBack.bits[previous] & last);
}

// Whether a key's name and value, and a section's name, read back as written.
bool KeyReadsBack(const IniKey* k) {
  return ReadsBack(k->name, kInKey, kKeyFirst, kKeyLast) && ReadsBack(k->value, kInValue, 0, kValueLast);
}
bool SectionNameReadsBack(const char* name) { return ReadsBack(name, kInSection, 0, 0); }

bool IsWhitespaceClass(uint8_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ';' || c == '#'; }

char* CopyText(const void* bytes, size_t length) {
  char* p = static_cast<char*>(MEM_ALLOC(uint32_t(length + 1), false));
  if (!p) return nullptr;
  if (length) std::memcpy(p, bytes, length);
  p[length] = 0;
  return p;
}

char* CopyText(const char* text) { return CopyText(text ? text : "", text ? std::strlen(text) : 0); }

uint32_t HashName(const char* name, size_t length) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < length; ++i) h = (h ^ uint8_t(name[i])) * 16777619u;
  return h;
}

uint32_t HashName(const char* name) { return HashName(name, std::strlen(name)); }

// The bytes a key's block holds: the key, then its name and its value, each zero-terminated.
uint64_t KeyBlockSize(size_t nameLength, size_t valueLength) {
  return sizeof(IniKey) + uint64_t(nameLength) + uint64_t(valueLength) + 2;
}

// Fills a key's block (from the memory manager, or from the parse blocks when `parsed`).
IniKey* MakeKey(void* block, bool parsed, const char* name, size_t nameLength, const char* value, size_t valueLength) {
  if (!block) return nullptr;
  auto* k = new (block) IniKey();
  k->parsed = parsed;
  char* text = reinterpret_cast<char*>(k + 1);
  k->next = nullptr;
  k->name = text;
  std::memcpy(text, name, nameLength);
  text[nameLength] = 0;
  k->value = text + nameLength + 1;
  if (valueLength) std::memcpy(k->value, value, valueLength);
  k->value[valueLength] = 0;
  k->hash = HashName(name, nameLength);
  k->valueRoom = uint32_t(valueLength + 1);
  k->readsBack = KeyReadsBack(k);
  return k;
}

// A key in a block of its own.
IniKey* NewKey(const char* name, size_t nameLength, const char* value, size_t valueLength) {
  const uint64_t size = KeyBlockSize(nameLength, valueLength);
  if (size > UINT32_MAX) return nullptr;
  return MakeKey(MEM_ALLOC(uint32_t(size), false), false, name, nameLength, value, valueLength);
}

// A parsed key's block goes with the parse blocks; only a value it moved out of it is freed.
void FreeKey(IniKey* k) {
  if (k->valueRoom == 0) MEM_FREE(k->value);
  if (!k->parsed) MEM_FREE(k);
}

// Gives a key a new value: in its own block when there is room, else in a block of its own.
bool SetKeyValue(IniKey* k, const char* value) {
  const size_t length = value ? std::strlen(value) : 0;
  if (length < k->valueRoom) {
    std::memmove(k->value, value ? value : "", length + 1);
  } else {
    char* copy = CopyText(value ? value : "", length);
    if (!copy) return false;
    if (k->valueRoom == 0) MEM_FREE(k->value);
    k->value = copy;
    k->valueRoom = 0;
  }
  k->readsBack = KeyReadsBack(k);
  return true;
}

}  // namespace

template <typename Item>
IniNameTable<Item>::~IniNameTable() {
  MEM_FREE(m_slots);
}

template <typename Item>
Item* IniNameTable<Item>::Find(const char* name, uint32_t hash) const {
  if (!m_slots) return nullptr;
  for (uint32_t i = hash & m_mask;; i = (i + 1) & m_mask) {
    Item* item = m_slots[i];
    if (!item) return nullptr;
    if (item->hash == hash && std::strcmp(item->name, name) == 0) return item;
  }
}

template <typename Item>
bool IniNameTable<Item>::Grow() {
  const uint64_t slots = m_slots ? uint64_t(m_mask) + 1 : 0;
  const uint64_t bigger = slots ? slots * 2 : 4;
  if (bigger * sizeof(Item*) > UINT32_MAX) return false;
  auto** fresh = static_cast<Item**>(MEM_ALLOC(uint32_t(bigger * sizeof(Item*)), true));
  if (!fresh) return false;
  const uint32_t mask = uint32_t(bigger - 1);
  for (uint64_t i = 0; i < slots; ++i) {
    if (Item* item = m_slots[i]) {
      uint32_t j = item->hash & mask;
      while (fresh[j]) j = (j + 1) & mask;
      fresh[j] = item;
    }
  }
  MEM_FREE(m_slots);
  m_slots = fresh;
  m_mask = mask;
  return true;
}

template <typename Item>
bool IniNameTable<Item>::Put(Item* item) {
  // At most three quarters full; a refused growth still fills the table up to one free slot.
  const uint64_t slots = m_slots ? uint64_t(m_mask) + 1 : 0;
  if (uint64_t(m_count + 1) * 4 > slots * 3 && !Grow() && uint64_t(m_count) + 2 > slots) return false;
  uint32_t i = item->hash & m_mask;
  for (; m_slots[i]; i = (i + 1) & m_mask) {
    Item* old = m_slots[i];
    if (old->hash == item->hash && std::strcmp(old->name, item->name) == 0) {
      m_slots[i] = item;
      return true;
    }
  }
  m_slots[i] = item;
  ++m_count;
  return true;
}

template <typename Item>
void IniNameTable<Item>::Erase(const Item* item) {
  if (!m_slots) return;
  uint32_t i = item->hash & m_mask;
  while (m_slots[i] != item) {
    if (!m_slots[i]) return;
    i = (i + 1) & m_mask;
  }
  // Backward shift: later items of the run move up so that no probe meets a hole before them.
  for (uint32_t j = (i + 1) & m_mask; m_slots[j]; j = (j + 1) & m_mask) {
    const uint32_t home = m_slots[j]->hash & m_mask;
    // The item at j may fill the hole at i unless its home lies cyclically in (i, j].
    if (((j - home) & m_mask) >= ((j - i) & m_mask)) {
      m_slots[i] = m_slots[j];
      i = j;
    }
  }
  m_slots[i] = nullptr;
  --m_count;
}

template class IniNameTable<IniKey>;
template class IniNameTable<IniSection>;

double Ini_LeadingReal(const char* text) {
  if (!text) return 0.0;
  // Leading white space, an optional sign, digits with an optional point and fraction, an optional
  // exponent: only the decimal form counts (hexadecimal, infinity and not-a-number words give 0).
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  bool digits = false;
  while (digit(*p)) ++p, digits = true;
  if (*p == '.') {
    ++p;
    while (digit(*p)) ++p, digits = true;
  }
  if (!digits) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (digit(*e)) {
      p = e;
      while (digit(*p)) ++p;
    }
  }
  const std::string number(start, size_t(p - start));
  return std::strtod(number.c_str(), nullptr);
}

IniFile::IniFile() = default;

IniFile::IniFile(const char* name, bool log) {
  m_fileName = name ? CopyText(name) : nullptr;
  if (LoadText() && log) {
    DebugConsole->Output("%s file contents: %.*s\n", m_fileName, int(m_textLength),
                         reinterpret_cast<const char*>(m_text));
  }
  Parse();
}

IniFile::~IniFile() {
  IniSection* s = m_firstSection;
  while (s) {
    IniSection* next = s->next;
    FreeSection(s);
    s = next;
  }
  FreeParseBlocks();
  MEM_FREE(m_fileName);
  FreeText();
}

void IniFile::FreeSection(IniSection* s) {
  IniKey* k = s->firstKey;
  while (k) {
    IniKey* next = k->next;
    FreeKey(k);
    k = next;
  }
  const bool parsed = s->parsed;
  s->~IniSection();
  if (!parsed) MEM_FREE(s);
}

void* IniFile::ParseRoom(uint64_t size) {
  size = (size + 7) & ~uint64_t(7);
  if (!m_blocks || m_blocks->used + size > m_blocks->size) {
    // Blocks double from 16 KB to 1 MB as the text goes on; an item larger than that has its own.
    const uint64_t next = m_blocks ? std::min<uint64_t>(m_blocks->size * 2, kLargestParseBlock) : kFirstParseBlock;
    const uint64_t bytes = std::max(next, size);
    if (bytes + sizeof(ParseBlock) > UINT32_MAX) return nullptr;
    auto* block = static_cast<ParseBlock*>(MEM_ALLOC(uint32_t(bytes + sizeof(ParseBlock)), false));
    if (!block) return nullptr;
    block->next = m_blocks;
    block->size = bytes;
    block->used = 0;
    m_blocks = block;
  }
  void* p = reinterpret_cast<uint8_t*>(m_blocks + 1) + m_blocks->used;
  m_blocks->used += size;
  return p;
}

void IniFile::FreeParseBlocks() {
  while (m_blocks) {
    ParseBlock* next = m_blocks->next;
    MEM_FREE(m_blocks);
    m_blocks = next;
  }
}

void IniFile::FreeText() {
  if (!m_textBorrowed) MEM_FREE(m_text);
  m_text = nullptr;
  m_textLength = 0;
  m_textBorrowed = false;
}

bool IniFile::LoadText() {
  if (m_text) return true;
  if (!m_fileName) return false;
  int32_t length = 0;
  m_text = LoadSave_ReadBounded(m_fileName, &length, kIniFileMaxBytes, false);
  m_textLength = m_text ? length : 0;
  return m_text != nullptr;
}

void IniFile::OpenFromString(const char* text) {
  FreeText();
  size_t n = text ? std::strlen(text) : 0;
  if (n > size_t(INT32_MAX)) n = 0;
  // The caller's text is parsed where it lies (the parser only reads it) and let go afterwards.
  m_text = reinterpret_cast<uint8_t*>(const_cast<char*>(text ? text : ""));
  m_textLength = int32_t(n);
  m_textBorrowed = true;
  Parse();
}

void IniFile::SkipWhitespace() {
  while (m_position < m_textLength && IsWhitespaceClass(m_text[m_position])) {
    uint8_t c = m_text[m_position];
    if (c == ';' || c == '#') {
      // A comment runs to its line end, which is consumed with it.
      while (m_position < m_textLength && m_text[m_position] != '\n' && m_text[m_position] != '\r') {
        ++m_position;
      }
      ++m_line;
      if (m_position < m_textLength) {
        if (m_text[m_position] == '\r' && m_position + 1 < m_textLength && m_text[m_position + 1] == '\n') {
          m_position += 2;
        } else {
          ++m_position;
        }
      }
      continue;
    }
    if (c == '\n') ++m_line;
    ++m_position;
  }
}

IniSection* IniFile::ReadSectionHeader() {
  SkipWhitespace();
  const uint8_t* base = m_text;
  const int32_t end = m_textLength;
  const void* open = m_position < end ? std::memchr(base + m_position, '[', size_t(end - m_position)) : nullptr;
  if (!open) {
    m_position = end;
    return nullptr;
  }
  int32_t start = int32_t(static_cast<const uint8_t*>(open) - base) + 1;
  const void* close = start < end ? std::memchr(base + start, ']', size_t(end - start)) : nullptr;
  if (!close) {
    m_position = end;
    return nullptr;
  }
  int32_t stop = int32_t(static_cast<const uint8_t*>(close) - base);
  m_position = stop + 1;
  return AddSectionAtHead(reinterpret_cast<const char*>(base + start), size_t(stop - start), true);
}

IniKey* IniFile::ReadKey() {
  SkipWhitespace();
  if (m_position >= m_textLength) return nullptr;
  if (m_text[m_position] == '[') return nullptr;
  const int32_t nameStart = m_position;
  const void* eq = std::memchr(m_text + m_position, '=', size_t(m_textLength - m_position));
  if (!eq) {
    m_position = m_textLength;
    return nullptr;
  }
  int32_t eqPos = int32_t(static_cast<const uint8_t*>(eq) - m_text);
  int32_t nameEnd = eqPos;
  while (nameEnd > nameStart && IsWhitespaceClass(m_text[nameEnd - 1])) --nameEnd;
  m_position = eqPos + 1;
  const int32_t lineBefore = m_line;
  SkipWhitespace();
  if (m_line != lineBefore) return nullptr;  // no value on the key's line

  int32_t valueStart = m_position;
  int32_t valueEnd;
  bool closed = false;
  uint8_t quote = m_position < m_textLength ? m_text[m_position] : 0;
  if (quote == '"' || quote == '\'') {
    ++valueStart;
    int32_t p = valueStart;
    while (p < m_textLength && m_text[p] != quote && m_text[p] != '\n' && m_text[p] != '\r') ++p;
    valueEnd = p;
    closed = p < m_textLength && m_text[p] == quote;
    m_position = p;
  } else {
    int32_t p = valueStart;
    while (p < m_textLength && m_text[p] != '\n' && m_text[p] != '\r' && m_text[p] != ';' && m_text[p] != '#') {
      ++p;
    }
    valueEnd = p;
    m_position = p;
  }
  while (valueEnd > valueStart && (m_text[valueEnd - 1] == ' ' || m_text[valueEnd - 1] == '\t')) {
    --valueEnd;
  }
  if (closed) {
    // The rest of the line after the closing quote is skipped up to its line end.
    ++m_position;
    while (m_position < m_textLength && m_text[m_position] != '\n' && m_text[m_position] != '\r') {
      ++m_position;
    }
  }
  const size_t nameLength = size_t(nameEnd - nameStart), valueLength = size_t(valueEnd - valueStart);
  return MakeKey(ParseRoom(KeyBlockSize(nameLength, valueLength)), true,
                 reinterpret_cast<const char*>(m_text + nameStart), nameLength,
                 reinterpret_cast<const char*>(m_text + valueStart), valueLength);
}

IniSection* IniFile::AddSectionAtHead(const char* name, size_t length, bool parsed) {
  if (length > UINT32_MAX - sizeof(IniSection) - 1) return nullptr;
  const uint32_t size = uint32_t(sizeof(IniSection) + length + 1);
  void* mem = parsed ? ParseRoom(size) : MEM_ALLOC(size, false);
  if (!mem) return nullptr;
  IniSection* s = new (mem) IniSection();
  s->parsed = parsed;
  s->name = reinterpret_cast<char*>(s + 1);
  if (length) std::memcpy(s->name, name, length);
  s->name[length] = 0;
  s->hash = HashName(name, length);
  const bool hides = m_sectionIndex.Find(s->name, s->hash) != nullptr;
  if (!m_sectionIndex.Put(s)) {
    s->~IniSection();
    if (!parsed) MEM_FREE(s);
    return nullptr;
  }
  if (hides) {
    ++m_hiddenSections;
    ForgetRecentSections();
  }
  s->readsBack = SectionNameReadsBack(s->name);
  if (!s->readsBack) ++m_unreadable;
  // The head of the list in its order: the far end while the list runs the other way round.
  if (!m_sectionsReversed) {
    s->next = m_firstSection;
    (m_firstSection ? m_firstSection->prev : m_lastSection) = s;
    m_firstSection = s;
  } else {
    s->prev = m_lastSection;
    (m_lastSection ? m_lastSection->next : m_firstSection) = s;
    m_lastSection = s;
  }
  s->keysReversed = m_keysFlipped;
  return s;
}

bool IniFile::AddKeyAtHead(IniSection* s, IniKey* k) {
  PutKeysInOrder(s);
  const uint32_t names = s->index.Count();
  if (!s->index.Put(k)) return false;
  if (s->index.Count() == names) ++m_repeatedKeys;
  if (!k->readsBack) ++m_unreadable;
  ++s->keyCount;
  k->next = s->firstKey;
  s->firstKey = k;
  return true;
}

bool IniFile::Parse() {
  if (!LoadText()) return false;
  m_position = 0;
  m_line = 0;
  if (m_textLength >= 3 && m_text[0] == 0xEF && m_text[1] == 0xBB && m_text[2] == 0xBF) m_position = 3;
  IniSection* current = ReadSectionHeader();
  while (current && m_position < m_textLength) {
    if (IniKey* k = ReadKey()) {
      if (!AddKeyAtHead(current, k)) FreeKey(k);
      continue;
    }
    if (m_position < m_textLength && m_text[m_position] == '[') {
      IniSection* next = ReadSectionHeader();
      if (!next) break;
      current = next;
    }
  }
  FreeText();
  return true;
}

IniSection* IniFile::GetSection(const char* section) const {
  if (!section) return nullptr;
  // Callers writing many keys pass the same few name texts again and again.
  RecentSection& recent = m_recent[(reinterpret_cast<uintptr_t>(section) >> 4) % kRecentSections];
  if (recent.text == section && std::strcmp(recent.section->name, section) == 0) return recent.section;
  IniSection* s = m_sectionIndex.Find(section, HashName(section));
  if (s) recent = {section, s};
  return s;
}

void IniFile::ForgetRecentSections() {
  for (RecentSection& recent : m_recent) recent = {};
}

IniKey* IniFile::GetKey(const char* section, const char* key) const {
  IniSection* s = GetSection(section);
  return s && key ? s->index.Find(key, HashName(key)) : nullptr;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* def) const {
  IniKey* k = GetKey(section, key);
  return k ? k->value : def;
}

int IniFile::ReadInt(const char* section, const char* key, int def) const {
  IniKey* k = GetKey(section, key);
  if (!k) return def;
  const char* p = k->value;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v < int64_t(1) << 40) v = v * 10 + (*p - '0');
    ++p;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int(v);
}

float IniFile::ReadFloat(const char* section, const char* key, float def) const {
  IniKey* k = GetKey(section, key);
  if (!k) return def;
  double d = Ini_LeadingReal(k->value);
  if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
  if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return float(d);
}

bool IniFile::WriteString(const char* section, const char* key, const char* value) {
  m_dirty = true;
  if (section && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
    if (key && std::strcmp(key, "INI_FILE_FLUSH") == 0 && value && std::strcmp(value, "NOW") == 0) {
      MEM_FREE(WriteText());
    }
    return true;
  }
  if (!section || !key) return false;
  IniSection* s = GetSection(section);
  if (!s) s = AddSectionAtHead(section, std::strlen(section), false);
  if (!s) return false;
  if (IniKey* k = s->index.Find(key, HashName(key))) {
    const bool before = k->readsBack;
    const bool set = SetKeyValue(k, value);
    m_unreadable += int32_t(!k->readsBack) - int32_t(!before);
    return set;
  }
  IniKey* k = NewKey(key, std::strlen(key), value ? value : "", value ? std::strlen(value) : 0);
  if (!k) return false;
  if (!AddKeyAtHead(s, k)) {
    FreeKey(k);
    return false;
  }
  return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
  IniSection* s = GetSection(section);
  if (!s || !key) return false;
  PutKeysInOrder(s);
  IniKey** link = &s->firstKey;
  while (*link && std::strcmp((*link)->name, key) != 0) link = &(*link)->next;
  if (!*link) return false;
  IniKey* gone = *link;
  *link = gone->next;
  // The next key with the same name further down is the one lookups find now.
  IniKey* uncovered = gone->next;
  while (uncovered && std::strcmp(uncovered->name, key) != 0) uncovered = uncovered->next;
  s->index.Erase(gone);
  if (uncovered) {
    s->index.Put(uncovered);  // takes the slot just given up
    --m_repeatedKeys;
  }
  if (!gone->readsBack) --m_unreadable;
  --s->keyCount;
  FreeKey(gone);
  m_dirty = true;
  return true;
}

bool IniFile::DeleteSection(const char* section) {
  // The section lookups find is the first of its name in the list.
  IniSection* gone = GetSection(section);
  if (!gone) return false;
  IniSection* uncovered = nullptr;
  if (m_hiddenSections > 0) {
    uncovered = Next(gone);
    while (uncovered && std::strcmp(uncovered->name, section) != 0) uncovered = Next(uncovered);
  }
  (gone->prev ? gone->prev->next : m_firstSection) = gone->next;
  (gone->next ? gone->next->prev : m_lastSection) = gone->prev;
  m_repeatedKeys -= int64_t(gone->keyCount) - int64_t(gone->index.Count());
  m_sectionIndex.Erase(gone);
  ForgetRecentSections();
  if (uncovered) {
    m_sectionIndex.Put(uncovered);  // takes the slot just given up
    --m_hiddenSections;
  }
  if (!gone->readsBack) --m_unreadable;
  for (const IniKey* k = gone->firstKey; k; k = k->next)
    if (!k->readsBack) --m_unreadable;
  FreeSection(gone);
  m_dirty = true;
  return true;
}

int64_t IniFile::TextLength() const {
  int64_t n = 0;
  for (const IniSection* s = First(); s; s = Next(s)) {
    n += int64_t(std::strlen(s->name)) + 4;
    for (IniKey* k = s->firstKey; k; k = k->next) {
      n += int64_t(std::strlen(k->name)) + int64_t(std::strlen(k->value)) + 5;
    }
  }
  return n;
}

void IniFile::TakeOwnTextBack() {
  m_dirty = false;
  m_lastSaveOk = true;
  // The parser meets the sections and keys in list order and puts each at the head of its list,
  // where lookups then find it. Without repeated names lookups stay as they are and the lists are
  // only turned round, which is noted (a section's keys are turned when next added, deleted or
  // written, the section list read the other way round).
  if (m_hiddenSections == 0 && m_repeatedKeys == 0) {
    m_sectionsReversed = !m_sectionsReversed;
    m_keysFlipped = !m_keysFlipped;
    return;
  }
  PutSectionsInOrder();
  ForgetRecentSections();
  IniSection* s = m_firstSection;
  m_lastSection = s;
  m_firstSection = nullptr;
  while (s) {
    IniSection* next = s->next;
    if (m_hiddenSections > 0) m_sectionIndex.Put(s);
    // Only a section that repeats a key name has lookups that change.
    if (s->keyCount != s->index.Count()) {
      PutKeysInOrder(s);
      for (IniKey* k = s->firstKey; k; k = k->next) s->index.Put(k);
    }
    s->keysReversed = !s->keysReversed;
    s->prev = nullptr;
    s->next = m_firstSection;
    if (m_firstSection) m_firstSection->prev = s;
    m_firstSection = s;
    s = next;
  }
}

void IniFile::PutKeysInOrder(IniSection* s) {
  if (s->keysReversed == m_keysFlipped) return;
  s->keysReversed = m_keysFlipped;
  IniKey* k = s->firstKey;
  s->firstKey = nullptr;
  while (k) {
    IniKey* following = k->next;
    k->next = s->firstKey;
    s->firstKey = k;
    k = following;
  }
}

void IniFile::PutSectionsInOrder() {
  if (!m_sectionsReversed) return;
  m_sectionsReversed = false;
  for (IniSection* s = m_firstSection; s;) {
    IniSection* following = s->next;
    s->next = s->prev;
    s->prev = following;
    s = following;
  }
  std::swap(m_firstSection, m_lastSection);
}

IniSection* IniFile::FirstSection() {
  PutSectionsInOrder();
  for (IniSection* s = m_firstSection; s; s = s->next) PutKeysInOrder(s);
  return m_firstSection;
}

char* IniFile::WriteText() {
  // One walk over the model, into a block the size of the last text made, grown as it runs out.
  uint64_t capacity = std::max<uint64_t>(uint64_t(m_lastTextLength) + 1, 256);
  char* text = static_cast<char*>(MEM_ALLOC(uint32_t(capacity), false));
  if (!text) return nullptr;
  uint64_t length = 0;
  bool fits = true;
  auto put = [&](const char* s, size_t n) {
    if (!fits) return;
    if (length + n + 1 > capacity) {
      const uint64_t needed = length + n + 1;
      char* bigger = nullptr;
      if (needed <= uint64_t(INT32_MAX)) {
        const uint64_t grown = std::min<uint64_t>(std::max(capacity * 2, needed), uint64_t(INT32_MAX));
        bigger = static_cast<char*>(MEM_REALLOC(text, uint32_t(grown)));
        if (bigger) capacity = grown;
      }
      if (!bigger) {
        fits = false;
        return;
      }
      text = bigger;
    }
    std::memcpy(text + length, s, n);
    length += n;
  };
  for (IniSection* s = First(); s; s = Next(s)) {
    PutKeysInOrder(s);
    put("[", 1);
    put(s->name, std::strlen(s->name));
    put("]\r\n", 3);
    for (IniKey* k = s->firstKey; k; k = k->next) {
      put(k->name, std::strlen(k->name));
      put("=\"", 2);
      put(k->value, std::strlen(k->value));
      put("\"\r\n", 3);
    }
  }
  if (!fits) {
    MEM_FREE(text);
    return nullptr;
  }
  text[length] = 0;
  m_lastTextLength = int64_t(length);
  m_textReadsBack = m_unreadable == 0;
  if (m_dirty && m_fileName && int64_t(length) > kIniFileMaxBytes) {
    // A text no read would take back is not written over the file.
    const std::string path = LoadSave_SavePath(m_fileName);
    DebugConsole->Output("_WriteFile : %s : not written: its %llu bytes are more than the %lld an INI file holds\n",
                         path.empty() ? m_fileName : path.c_str(), static_cast<unsigned long long>(length),
                         static_cast<long long>(kIniFileMaxBytes));
    m_lastSaveOk = false;
  } else if (m_dirty && m_fileName) {
    m_lastSaveOk = LoadSave_WriteFile(m_fileName, text, int64_t(length));
    if (m_lastSaveOk) m_dirty = false;
  } else {
    m_lastSaveOk = true;
  }
  return text;
}
