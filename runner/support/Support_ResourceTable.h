// The table every resource kind keeps its records in: slots by index, each holding a record (null for
// an empty slot) and a name. The table owns both: records are deleted and names (memory-manager
// copies) freed when their slot is emptied or the table cleared. Slots are only appended; an emptied
// slot stays, so later indices never move, and no slot is reused.
//
// A kind's own table lives as long as the process and is emptied by the kind's free step, never by
// the exit's destructors (the records may still need the graphics and audio back ends then):
//   ResourceTable<CFontTL>& g_fonts = *new ResourceTable<CFontTL>();
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "base/RValue.h"
#include "bytes/Bytes_Reader.h"
#include "platform/MemoryManager.h"

template <typename T>
class ResourceTable {
 public:
  // What iteration yields for each slot that holds a record.
  struct Entry {
    int32_t index;
    T* item;
    const char* name;  // may be null
  };

  ResourceTable() = default;
  ~ResourceTable() { Clear(); }
  ResourceTable(const ResourceTable&) = delete;
  ResourceTable& operator=(const ResourceTable&) = delete;

  int32_t Count() const { return int32_t(m_slots.size()); }
  // 0 <= index < Count(): a slot, which may be empty.
  bool InRange(int32_t index) const { return index >= 0 && index < Count(); }
  // The slot's record; null for an index outside the slots or an empty slot.
  T* Get(int32_t index) const { return InRange(index) ? m_slots[size_t(index)].item : nullptr; }
  bool Exists(int32_t index) const { return Get(index) != nullptr; }
  // The slot's name as kept (null for an index outside the slots, or a slot without a name).
  const char* NameText(int32_t index) const { return InRange(index) ? m_slots[size_t(index)].name : nullptr; }
  // "<undefined>" for an index outside the slots, an empty slot or a slot without a name.
  const char* Name(int32_t index) const { return Exists(index) && NameText(index) ? NameText(index) : "<undefined>"; }

  // The lowest (Find) or highest (FindLast) index holding a record whose name equals the text
  // exactly; -1 when none or for a null text.
  int32_t Find(const char* name) const {
    if (!name) return -1;
    for (int32_t i = 0; i < Count(); ++i)
      if (Matches(i, name)) return i;
    return -1;
  }
  int32_t FindLast(const char* name) const {
    if (!name) return -1;
    for (int32_t i = Count() - 1; i >= 0; --i)
      if (Matches(i, name)) return i;
    return -1;
  }

  // Appends a slot holding the record under a copy of the name (null: no name); answers its index.
  int32_t Add(T* item, const char* name) {
    m_slots.push_back(Slot{item, String_Dup(name)});
    return Count() - 1;
  }
  // Appends a slot holding the record, named by a printf pattern with the new index ("__newfont%d").
  int32_t AddNumbered(T* item, const char* pattern) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, Count());
    return Add(item, name);
  }
  // Puts a record into a slot, deleting the one it held after the new one is in place; the slot keeps
  // its name. False, the record not taken, for an index outside the slots.
  bool Set(int32_t index, T* item) {
    if (!InRange(index)) return false;
    T* old = m_slots[size_t(index)].item;
    m_slots[size_t(index)].item = item;
    if (old != item) delete old;
    return true;
  }
  // The slot's record; an empty slot first gets a new default one (its name stays as it is). Null
  // for an index outside the slots.
  T* GetOrCreate(int32_t index) {
    if (!InRange(index)) return nullptr;
    T*& item = m_slots[size_t(index)].item;
    if (!item) item = new T();
    return item;
  }
  // Deletes a slot's record and frees its name; the slot stays, empty. False for an index outside
  // the slots or an empty slot.
  bool Delete(int32_t index) {
    if (!Exists(index)) return false;
    Empty(m_slots[size_t(index)]);
    return true;
  }
  // Gives up the last slot with its record and name (an add that failed after its slot was made).
  void RemoveLast() {
    if (m_slots.empty()) return;
    Empty(m_slots.back());
    m_slots.pop_back();
  }
  // Deletes every record and name; no slot is left.
  void Clear() {
    for (Slot& slot : m_slots) Empty(slot);
    m_slots.clear();
    m_slots.shrink_to_fit();
  }
  void Swap(ResourceTable& other) { m_slots.swap(other.m_slots); }

  // Fills the table (emptied first) from n record offsets read from `slots`; an offset of 0 is an
  // empty slot. For each other one `load(T& record, uint32_t offset, int32_t index, const char** name)`
  // reads the record into a new T and gives its name (copied; null: none). False, with the table
  // emptied again, when an offset cannot be read or a load fails; `slots` is then failed.
  template <typename Load>
  bool LoadSlots(ChunkReader& slots, uint32_t n, Load load) {
    Clear();
    m_slots.reserve(size_t(std::min<uint64_t>(n, slots.Remaining() / 4)));  // a lying count reserves no more
    for (uint32_t i = 0; i < n && slots.Ok(); ++i) {
      const uint32_t offset = slots.U32();
      if (!slots.Ok()) break;
      if (offset == 0) {
        m_slots.push_back(Slot{nullptr, nullptr});
        continue;
      }
      auto* item = new T();
      const char* name = nullptr;
      const bool ok = load(*item, offset, int32_t(i), &name);
      m_slots.push_back(Slot{item, String_Dup(name)});
      if (!ok) slots.Fail();
    }
    if (slots.Ok()) return true;
    Clear();
    return false;
  }
  // LoadSlots for records that lie inside the range of `slots` and start with their name offset (a
  // record without a name gets the empty name). `load(T& record, ChunkReader& record, int32_t index)`
  // reads from the record's start.
  template <typename Load>
  bool LoadNamedRecords(ChunkReader& slots, uint32_t n, Load load) {
    return LoadSlots(slots, n, [&slots, &load](T& item, uint32_t offset, int32_t index, const char** name) {
      ChunkReader record = slots.Sub(offset);
      const char* text = record.Text();
      *name = text ? text : "";
      record.Seek(offset);
      return record.Ok() && load(item, record, index);
    });
  }

  // The slots that hold a record, in index order.
  class Iterator {
   public:
    Iterator(const ResourceTable* table, int32_t index) : m_table(table), m_index(index) { SkipEmpty(); }
    Entry operator*() const { return Entry{m_index, m_table->Get(m_index), m_table->NameText(m_index)}; }
    Iterator& operator++() {
      ++m_index;
      SkipEmpty();
      return *this;
    }
    bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

   private:
    void SkipEmpty() {
      while (m_index < m_table->Count() && !m_table->Get(m_index)) ++m_index;
    }
    const ResourceTable* m_table;
    int32_t m_index;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, Count()); }

 private:
  struct Slot {
    T* item;
    char* name;  // memory-manager copy, or null
  };
  bool Matches(int32_t index, const char* name) const {
    const Slot& slot = m_slots[size_t(index)];
    return slot.item && slot.name && std::strcmp(slot.name, name) == 0;
  }
  static void Empty(Slot& slot) {
    delete slot.item;
    slot.item = nullptr;
    MEM_FREE(slot.name);
    slot.name = nullptr;
  }

  std::vector<Slot> m_slots;
};
