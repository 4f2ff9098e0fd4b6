// Text forms of the data structures: a little-endian byte record (a version, the counts, then the
// serialised values) written as upper-case hexadecimal digit pairs, and the readers that rebuild a
// structure from such a text. Texts come from files, INI entries and saves, so a reader checks every
// count and length against the bytes really present before it allocates, and a damaged text leaves
// the structure as it was.
#include <cstring>
#include <string>
#include <vector>

#include "base/RValue_ArrayInternal.h"
#include "platform/MemoryManager.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Env.h"
#include "support/Support_Data_Structures_Tables.h"
#include "support/Support_Stream.h"

namespace {

// Arrays nested deeper than this are written without rows, and arrays with rows that deep are
// refused when read; an array that holds itself therefore ends in an empty array instead of
// recursing forever.
constexpr int kMaxDepth = 64;

// The fewest bytes one serialised value takes: its kind word, plus a real and a text length in the
// legacy layout.
int64_t MinValueBytes(int mode) { return mode == 1 ? 16 : 4; }

void WriteValueAt(MemoryStream* s, const RValue* v, int depth) {
  s->WriteInteger(int32_t(v->kind));
  switch (v->kind) {
    case KIND_REAL:
    case KIND_BOOL:
      s->WriteReal(v->val);
      break;
    case KIND_STRING:
      s->WriteString(RValue_StringText(v));
      break;
    case KIND_ARRAY: {
      const ArrayRecord* a = v->arr;
      int32_t rows = a && depth < kMaxDepth ? a->rowCount : 0;
      s->WriteInteger(rows);
      for (int32_t r = 0; r < rows; ++r) {
        const ArrayRow& row = a->rows[r];
        s->WriteInteger(row.length);
        for (int32_t i = 0; i < row.length; ++i) WriteValueAt(s, &row.items[i], depth + 1);
      }
      break;
    }
    case KIND_PTR:
      // The low half of the address and a zero high half; it never reads back as a pointer.
      s->WriteInteger(int32_t(uint32_t(reinterpret_cast<uintptr_t>(v->ptr))));
      s->WriteInteger(0);
      break;
    case KIND_UNDEFINED:
      break;
    case KIND_INT32:
      s->WriteInteger(v->v32);
      break;
    case KIND_INT64:
      s->WriteInt64(v->v64);
      break;
    default:
      DS_ConsoleOutput("Attempting to WriteValue for unsupported type %d\n", int32_t(v->kind));
      break;
  }
}

// A length-prefixed text whose length fits what is left; false otherwise.
bool ReadText(MemoryStream* s, char** text) {
  *text = nullptr;
  if (s->Remaining() < 4) return false;
  int64_t at = s->GetPosition();
  int32_t length = s->ReadInteger();
  if (length < 0 || length > s->Remaining()) return false;
  s->SetPosition(at);
  *text = s->ReadString();
  return true;
}

bool ReadStringValue(RValue* v, MemoryStream* s) {
  char* text;
  if (!ReadText(s, &text)) return false;
  RValue_SetString(v, text);
  v->flags = 0;
  MEM_FREE(text);
  return true;
}

bool ReadValueAt(RValue* v, MemoryStream* s, int mode, int depth);

bool ReadArrayValue(RValue* v, MemoryStream* s, int mode, int depth) {
  if (s->Remaining() < 4) return false;
  int32_t rows = s->ReadInteger();
  if (rows < 0 || rows > s->Remaining() / 4 || (rows > 0 && depth >= kMaxDepth)) return false;
  v->kind = KIND_ARRAY;
  v->flags = 0;
  v->arr = ArrayRecord_Create(v);
  if (!v->arr) return false;
  if (rows > 0 && !ArrayRecord_GrowRows(v->arr, rows)) return false;
  for (int32_t r = 0; r < rows; ++r) {
    if (s->Remaining() < 4) return false;
    int32_t length = s->ReadInteger();
    if (length < 0 || length > s->Remaining() / MinValueBytes(mode)) return false;
    ArrayRow* row = &v->arr->rows[r];
    if (length > 0 && !ArrayRow_Grow(row, length)) return false;
    for (int32_t i = 0; i < length; ++i) {
      if (!ReadValueAt(&row->items[i], s, mode, depth + 1)) return false;
    }
  }
  return true;
}

// Kinds that the first layout keeps with a zero payload. Pointers, objects, unset values, unknown
// kind words and words carrying nested-structure marks read as undefined instead.
bool KeepsKindWord(uint32_t kind) {
  switch (kind) {
    case KIND_VEC3:
    case KIND_UNDEFINED:
    case KIND_INT32:
    case KIND_VEC4:
    case KIND_MATRIX:
    case KIND_INT64:
    case KIND_ACCESSOR:
    case KIND_NULL:
    case KIND_BOOL:
    case KIND_ITERATOR:
      return true;
    default:
      return false;
  }
}

bool ReadValueAt(RValue* v, MemoryStream* s, int mode, int depth) {
  RValue_Free(v);
  if (s->Remaining() < 4) return false;
  uint32_t kind = uint32_t(s->ReadInteger());

  if (mode == 1) {  // legacy: kind, real, text for every value
    if (s->Remaining() < 8) return false;
    double d = s->ReadReal();
    char* text;
    if (!ReadText(s, &text)) return false;
    if (kind == KIND_STRING) {
      RValue_SetString(v, text);
      v->flags = 0;
    } else {
      RValue_SetReal(v, d);
    }
    MEM_FREE(text);
    return true;
  }

  switch (kind) {
    case KIND_REAL:
      if (s->Remaining() < 8) return false;
      RValue_SetReal(v, s->ReadReal());
      return true;
    case KIND_STRING:
      return ReadStringValue(v, s);
    case KIND_ARRAY:
      if (ReadArrayValue(v, s, mode, depth)) return true;
      RValue_Free(v);
      return false;
    default:
      break;
  }

  if (mode == 2) {
    if (KeepsKindWord(kind)) {
      v->v64 = 0;
      v->kind = kind;
    }
    return true;
  }

  switch (kind) {
    case KIND_BOOL:
      if (s->Remaining() < 8) return false;
      v->val = s->ReadReal();
      v->kind = KIND_BOOL;
      return true;
    case KIND_PTR:
      // Eight bytes of an address from another run: never a pointer here.
      if (s->Remaining() < 8) return false;
      s->ReadInt64();
      return true;
    case KIND_UNDEFINED:
      return true;
    case KIND_INT32:
      if (s->Remaining() < 4) return false;
      v->v64 = 0;
      v->v32 = s->ReadInteger();
      v->kind = KIND_INT32;
      return true;
    case KIND_INT64:
      if (s->Remaining() < 8) return false;
      v->v64 = s->ReadInt64();
      v->kind = KIND_INT64;
      return true;
    default:
      DS_ConsoleOutput("Attempting to ReadValue for unsupported type %d\n", int32_t(kind));
      return true;
  }
}

// Value-reading mode of a record: 1 with the legacy flag, else 2 for the first version of a pair
// and 0 for the second.
int ModeFor(int32_t version, int32_t current, bool legacy) {
  if (legacy) return 1;
  return version == current - 1 ? 2 : 0;
}

// Opens a record: the bytes of the text and its version, which must be one of the pair.
bool OpenRecord(MemoryStream* s, const char* text, int32_t current, int32_t* version) {
  if (!text) return false;
  s->FromHexText(text);
  if (s->Remaining() < 4) return false;
  *version = s->ReadInteger();
  return *version == current || *version == current - 1;
}

// Reads a count that must be non-negative and fit the bytes left at `perItem` bytes at least each.
bool ReadCount(MemoryStream* s, int64_t perItem, int32_t* count) {
  if (s->Remaining() < 4) return false;
  *count = s->ReadInteger();
  return *count >= 0 && *count <= s->Remaining() / perItem && *count <= DS_MAX_SLOTS;
}

// A block of n values read in record order, or null (everything read so far released).
RValue* ReadValues(MemoryStream* s, int32_t n, int mode) {
  if (n == 0) return nullptr;
  auto* items = static_cast<RValue*>(MEM_ALLOC(uint32_t(size_t(n) * sizeof(RValue)), true));
  if (!items) return nullptr;
  for (int32_t i = 0; i < n; ++i) {
    if (!ReadValueAt(&items[i], s, mode, 0)) {
      for (int32_t j = 0; j <= i; ++j) DS_FreeSlot(&items[j]);
      MEM_FREE(items);
      return nullptr;
    }
  }
  return items;
}

char* Finish(MemoryStream* s) { return s->ToHexText(); }

// The record of stacks and lists: the version, a count and that many values.
char* WriteCounted(int32_t version, const RValue* items, int32_t count) {
  MemoryStream s;
  s.WriteInteger(version);
  s.WriteInteger(count);
  for (int32_t i = 0; i < count; ++i) DS_WriteValue(&s, &items[i]);
  return Finish(&s);
}

bool ReadCounted(const char* text, int32_t current, bool legacy, RValue** items, int32_t* count) {
  MemoryStream s;
  int32_t version;
  if (!OpenRecord(&s, text, current, &version)) return false;
  int mode = ModeFor(version, current, legacy);
  if (!ReadCount(&s, MinValueBytes(mode), count)) return false;
  *items = ReadValues(&s, *count, mode);
  return *count == 0 || *items;
}

}  // namespace

void DS_WriteValue(MemoryStream* stream, const RValue* value) { WriteValueAt(stream, value, 0); }

bool DS_ReadValue(RValue* v, MemoryStream* stream, int mode) {
  if (ReadValueAt(v, stream, mode, 0)) return true;
  RValue_Free(v);
  return false;
}

// ---- Stacks ----

char* CDS_Stack::WriteToString() const { return WriteCounted(102, m_items, m_count); }

bool CDS_Stack::ReadFromString(const char* text, bool legacy) {
  RValue* items;
  int32_t count;
  if (!ReadCounted(text, 102, legacy, &items, &count)) return false;
  Clear();
  m_items = items;
  m_count = m_capacity = count;
  return true;
}

// ---- Queues ----

char* CDS_Queue::WriteToString() const {
  MemoryStream s;
  s.WriteInteger(202);
  s.WriteInteger(m_tail);
  s.WriteInteger(m_head);
  s.WriteInteger(m_capacity);
  for (int32_t i = 0; i < m_capacity; ++i) DS_WriteValue(&s, &m_items[i]);
  return Finish(&s);
}

// Head and tail must satisfy 0 <= head <= tail <= slot count.
bool CDS_Queue::ReadFromString(const char* text, bool legacy) {
  MemoryStream s;
  int32_t version, count;
  if (!OpenRecord(&s, text, 202, &version)) return false;
  int mode = ModeFor(version, 202, legacy);
  if (s.Remaining() < 8) return false;
  int32_t tail = s.ReadInteger();
  int32_t head = s.ReadInteger();
  if (!ReadCount(&s, MinValueBytes(mode), &count)) return false;
  if (head < 0 || head > tail || tail > count) return false;
  RValue* items = ReadValues(&s, count, mode);
  if (count > 0 && !items) return false;
  Clear();
  MEM_FREE(m_items);
  m_items = items;
  m_capacity = count;
  m_tail = tail;
  m_head = head;
  return true;
}

// ---- Lists ----

char* CDS_List::WriteToString() const { return WriteCounted(302, m_items, m_count); }

bool CDS_List::ReadFromString(const char* text, bool legacy) {
  RValue* items;
  int32_t count;
  if (!ReadCounted(text, 302, legacy, &items, &count)) return false;
  Clear();
  MEM_FREE(m_items);
  m_items = items;
  m_count = m_capacity = count;
  return true;
}

// ---- Priority queues ----

char* CDS_Priority::WriteToString() const {
  MemoryStream s;
  s.WriteInteger(502);
  s.WriteInteger(m_count);
  for (int32_t i = 0; i < m_count; ++i) DS_WriteValue(&s, &m_priorities[i]);
  for (int32_t i = 0; i < m_count; ++i) DS_WriteValue(&s, &m_values[i]);
  return Finish(&s);
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy) {
  MemoryStream s;
  int32_t version, count;
  if (!OpenRecord(&s, text, 502, &version)) return false;
  int mode = ModeFor(version, 502, legacy);
  if (!ReadCount(&s, 2 * MinValueBytes(mode), &count)) return false;
  RValue* priorities = ReadValues(&s, count, mode);
  if (count > 0 && !priorities) return false;
  RValue* values = ReadValues(&s, count, mode);
  if (count > 0 && !values) {
    for (int32_t i = 0; i < count; ++i) DS_FreeSlot(&priorities[i]);
    MEM_FREE(priorities);
    return false;
  }
  Clear();
  m_values = values;
  m_priorities = priorities;
  m_count = m_valueCapacity = m_priorityCapacity = count;
  return true;
}

// ---- Grids ----

char* CDS_Grid::WriteToString() const {
  MemoryStream s;
  s.WriteInteger(602);
  s.WriteInteger(m_width);
  s.WriteInteger(m_height);
  for (int32_t x = 0; x < m_width; ++x) {
    for (int32_t y = 0; y < m_height; ++y) DS_WriteValue(&s, Cell(x, y));
  }
  return Finish(&s);
}

bool CDS_Grid::ReadFromString(const char* text, bool legacy) {
  MemoryStream s;
  int32_t version;
  if (!OpenRecord(&s, text, 602, &version)) return false;
  int mode = ModeFor(version, 602, legacy);
  if (s.Remaining() < 8) return false;
  int32_t width = s.ReadInteger();
  int32_t height = s.ReadInteger();
  if (width < 0 || height < 0) return false;
  int64_t cells = int64_t(width) * height;
  if (cells > s.Remaining() / MinValueBytes(mode) || !SizeAllowed(width, height)) return false;
  RValue* block = nullptr;
  if (cells > 0) {
    block = static_cast<RValue*>(MEM_ALLOC(uint32_t(cells * int64_t(sizeof(RValue))), true));
    if (!block) return false;
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t y = 0; y < height; ++y) {
        if (!ReadValueAt(&block[x + int64_t(y) * width], &s, mode, 0)) {
          for (int64_t i = 0; i < cells; ++i) DS_FreeSlot(&block[i]);
          MEM_FREE(block);
          return false;
        }
      }
    }
  }
  ReleaseCells();
  MEM_FREE(m_cells);
  m_cells = block;
  m_width = width;
  m_height = height;
  return true;
}

// ---- Maps ----

char* CDS_Map::WriteToString() const {
  MemoryStream s;
  s.WriteInteger(402);
  s.WriteInteger(m_hash.Count());
  for (BucketHash::Node* n = m_hash.First(); n; n = m_hash.Next(n)) {
    auto* entry = static_cast<const DSMapEntry*>(n->element);
    DS_WriteValue(&s, &entry->key);
    DS_WriteValue(&s, &entry->value);
  }
  return Finish(&s);
}

namespace {

int LegacyDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool EndsField(char c) { return c == '\0' || c == ',' || c == ':'; }

// One field of the colon form: the hexadecimal digit pairs up to ',', ':' or the end. A string field
// becomes its bytes; a real field is the double's bytes, most significant first, at most 16 digits,
// missing low bytes 0. False for anything else in the field.
bool LegacyField(const char** cursor, bool isString, RValue* out) {
  const char* p = *cursor;
  std::string bytes;
  while (!EndsField(*p)) {
    int hi = LegacyDigit(p[0]);
    int lo = hi >= 0 ? LegacyDigit(p[1]) : -1;
    if (lo < 0) return false;
    bytes.push_back(char(hi * 16 + lo));
    p += 2;
  }
  *cursor = p;
  if (isString) {
    RValue_SetString(out, bytes.c_str());
    out->flags = 0;
    return true;
  }
  if (bytes.size() > 8) return false;
  uint64_t bits = 0;
  for (size_t i = 0; i < 8; ++i) bits = bits << 8 | (i < bytes.size() ? uint8_t(bytes[i]) : 0);
  double d;
  std::memcpy(&d, &bits, 8);
  RValue_SetReal(out, d);
  return true;
}

}  // namespace

// A text whose second character is ':' is the colon form of the earlier engine generation, added
// entry by entry without clearing the map or testing for keys already present; otherwise the
// hexadecimal record of versions 401 and 402, which replaces the map's content. A damaged text
// changes nothing.
bool CDS_Map::ReadFromString(const char* text) {
  if (!text || !text[0] || !text[1]) return false;
  std::vector<DSMapEntry> pairs;
  auto releasePairs = [&pairs]() {
    for (DSMapEntry& e : pairs) {
      DS_FreeSlot(&e.key);
      DS_FreeSlot(&e.value);
    }
  };

  if (text[1] != ':') {
    MemoryStream s;
    int32_t version, count;
    if (!OpenRecord(&s, text, 402, &version)) return false;
    if (!ReadCount(&s, 8, &count)) return false;
    pairs.resize(size_t(count));
    for (DSMapEntry& e : pairs) e = DSMapEntry{};
    for (int32_t i = 0; i < count; ++i) {
      if (!ReadValueAt(&pairs[i].key, &s, 0, 0) || !ReadValueAt(&pairs[i].value, &s, 0, 0)) {
        releasePairs();
        return false;
      }
    }
    Clear();
    for (DSMapEntry& e : pairs) Add(&e.key, &e.value);
    releasePairs();
    return true;
  }

  const char* p = text;
  for (;;) {
    int flag = *p - '0';
    if (flag < 0 || flag > 3 || p[1] == '\0') {
      releasePairs();
      return false;
    }
    p += 2;
    DSMapEntry e{};
    bool ok = LegacyField(&p, (flag & 1) != 0, &e.key);
    if (ok && *p == ':') {
      ++p;
      ok = LegacyField(&p, (flag & 2) != 0, &e.value);
    } else {
      ok = false;
    }
    if (!ok) {
      DS_FreeSlot(&e.key);
      DS_FreeSlot(&e.value);
      releasePairs();
      return false;
    }
    pairs.push_back(e);
    if (*p == ',' && p[1] != '\0') {
      ++p;
      continue;
    }
    break;
  }
  for (DSMapEntry& e : pairs) InsertNew(&e.key, &e.value);
  releasePairs();
  return true;
}
