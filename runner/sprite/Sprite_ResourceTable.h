// The table shape that sprites, backgrounds and fonts share: a slot count, an array of record
// pointers (null for an empty slot) and an array of names (memory-manager texts), both grown
// through the memory manager; slots are appended and never reused. The chunk loaders fill one from
// a list of record offsets.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/RValue.h"
#include "bytes/Bytes_Reader.h"
#include "platform/MemoryManager.h"

template <typename T>
struct ResourceTable {
  int32_t count = 0;
  int32_t capacity = 0;
  T** items = nullptr;
  char** names = nullptr;

  // Deletes every record and name and both arrays.
  void Free() {
    for (int32_t i = 0; i < count; ++i) {
      delete items[i];
      MEM_FREE(names[i]);
    }
    MEM_FREE(items);
    MEM_FREE(names);
    count = capacity = 0;
    items = nullptr;
    names = nullptr;
  }

  T* Data(int32_t index) const { return index >= 0 && index < count ? items[index] : nullptr; }
  // "<undefined>" for a bad index, an empty slot or a slot without a name.
  const char* Name(int32_t index) const { return Data(index) && names[index] ? names[index] : "<undefined>"; }
  // The lowest index holding a record whose name equals the text exactly; −1 when none.
  int32_t Find(const char* name) const {
    if (!name) return -1;
    for (int32_t i = 0; i < count; ++i)
      if (items[i] && names[i] && std::strcmp(names[i], name) == 0) return i;
    return -1;
  }
  // Deletes a slot's record and name; the slot stays, empty. False for a bad index or empty slot.
  bool Delete(int32_t index) {
    if (!Data(index)) return false;
    delete items[index];
    items[index] = nullptr;
    MEM_FREE(names[index]);
    names[index] = nullptr;
    return true;
  }
  // Appends a slot holding the record, named by a printf pattern with the new index; the arrays
  // grow by `step` slots when full. Answers the index.
  int32_t Append(T* record, const char* pattern, int32_t step = 1) {
    if (count == capacity) {
      capacity = count + step;
      MEM_RESIZE(&items, size_t(capacity) * sizeof(T*));
      MEM_RESIZE(&names, size_t(capacity) * sizeof(char*));
    }
    const int32_t index = count++;
    char name[48];
    std::snprintf(name, sizeof name, pattern, index);
    items[index] = record;
    names[index] = String_Dup(name);
    return index;
  }

  // Fills an empty table from n record offsets read from r (0: an empty slot). Each record lies
  // inside the reader's range and starts with its name offset; `load` reads the record (reader at
  // its start) into a new T. False, with the table emptied again, for any damage.
  template <typename Load>
  bool LoadSlots(ChunkReader& r, uint32_t n, Load load) {
    count = capacity = int32_t(n);
    if (n > 0) {
      items = static_cast<T**>(MEM_ALLOC(size_t(n) * sizeof(T*), true));
      names = static_cast<char**>(MEM_ALLOC(size_t(n) * sizeof(char*), true));
    }
    for (uint32_t i = 0; i < n && r.Ok(); ++i) {
      const uint32_t offset = r.U32();
      if (!r.Ok() || offset == 0) continue;
      ChunkReader record = r.Sub(offset);
      const char* name = record.Text();
      // A record always names its resource; one without a name gets the empty name.
      names[i] = String_Dup(name ? name : "");
      items[i] = new T();
      record.Seek(offset);
      if (!record.Ok() || !load(items[i], record, int32_t(i))) r.Fail();
    }
    if (r.Ok()) return true;
    Free();
    return false;
  }
};
