// The base of every object that holds script variables: instances, the global-variables object and
// the script objects of the object model. Variables live in a flat slot array, in slot pages (an
// instance's declared variables) or in a slot map made on demand whose values are cells of one
// process-wide value pool; every object is registered in the global object table, plain objects are
// recycled through a free list, and the collector marks reachable objects by epoch.
#pragma once
#include <cstdint>
#include <memory>

#include "base/RValue.h"
#include "support/Support_IdMap.h"

class CVariableList;

// Slot number -> pooled value cell; a cell holds the slot number, the value and the hash.
using SlotMap = IdMap<RValue*>;
using SlotMapCell = SlotMap::Cell;

// The object tag: what kind of object a KxObjectBase is.
enum ObjectTag : int32_t {
  OBJECT_TAG_PLAIN = 0,     // plain script object, recycled through the free list
  OBJECT_TAG_INSTANCE = 1,  // CInstance
  OBJECT_TAG_ACCESSOR = 2,  // accessor pair: getter in slot 0, setter in slot 1
};

// The abstract root with no state of its own.
class CInstanceBase {
 public:
  virtual ~CInstanceBase() = default;
};

class KxObjectBase : public CInstanceBase {
 public:
  // A plain object with the given slot count and default kind; it is not registered.
  KxObjectBase(int32_t slotCount, uint32_t defaultKind);
  ~KxObjectBase() override;
  KxObjectBase(const KxObjectBase&) = delete;
  KxObjectBase& operator=(const KxObjectBase&) = delete;

  // The address of the value of a variable slot, created on demand (the compiled code's road to
  // every user variable).
  virtual RValue* GetSlotRef(int32_t slot);

  // Same as GetSlotRef without the virtual call. A flat or paged slot is found in place, and a slot
  // of the slot map that sits in its home cell; a longer probe, or a slot to be made, out of line.
  RValue* GetSlot(int32_t n) {
    if (static_cast<uint32_t>(n) < m_slotCapacity) {
      if (m_flatSlots) return &m_flatSlots[n];
      if (m_slotPages) {
        if (RValue* page = m_slotPages[n >> kSlotPageShift]) return &page[n & kSlotPageMask];
        return GetSlotSlow(n);
      }
    }
    if (const SlotMapCell* home = m_slots.HomeCell(n); home && home->key == n && home->hash != 0) return home->value;
    return GetMappedSlot(n);
  }
  // The slot map, or null before the first slot of an object without flat slots that lands there.
  SlotMap* SlotMapPtr() { return m_slots.Allocated() ? &m_slots : nullptr; }
  const SlotMap* SlotMapPtr() const { return m_slots.Allocated() ? &m_slots : nullptr; }
  // Keeps the slots below the slot capacity in pages instead of the slot map (an instance's declared
  // variables): each page of kSlotPageSize values is made on the first use of one of its slots and
  // lives as long as the object, so the address of such a slot stays valid until the object is
  // destroyed. Only for an object without a flat array or slots yet, that is never pooled.
  void UsePagedSlots();
  // The slot when its address holds for the object's whole life, else null: a declared slot of a
  // paged object (pages are freed only with the object; copies and loads refill them in place).
  RValue* LastingSlot(int32_t n) {
    if (!m_slotPages || m_flatSlots || static_cast<uint32_t>(n) >= m_slotCapacity) return nullptr;
    return GetSlot(n);
  }
  // Whether the object holds any slot outside a flat array (a page or the slot map).
  bool HasPagedOrMappedSlots() const { return m_slotPages != nullptr || m_slots.Allocated(); }
  // Empties every slot outside a flat array: page values are released and get the default kind again
  // (the pages stay), the slot-map values are released and the map dropped (its cells go back to the
  // pool).
  void ClearSlots();
  // The value of a slot when it exists, without creating it (a paged slot exists once it is set).
  RValue* PeekSlot(int32_t n) const;
  // Calls f(slot, value) for every paged value that is set, then for every slot-map value.
  template <typename F>
  void ForEachPagedOrMappedSlot(F&& f) const {
    if (m_slotPages)
      for (uint32_t p = 0; p < PageCount(); ++p)
        if (RValue* page = m_slotPages[p])
          for (uint32_t k = 0; k < kSlotPageSize && (p << kSlotPageShift) + k < m_slotCapacity; ++k)
            if (page[k].Kind() != KIND_UNSET) f(static_cast<int32_t>((p << kSlotPageShift) + k), &page[k]);
    m_slots.ForEach([&](int32_t slot, RValue* value) { f(slot, value); });
  }
  static constexpr uint32_t kSlotPageShift = 5;
  static constexpr uint32_t kSlotPageSize = 1u << kSlotPageShift;
  static constexpr uint32_t kSlotPageMask = kSlotPageSize - 1;

  // Makes or reuses a plain object with n slots of the given default kind, a flat slot array when
  // asked, and registers it in the object table.
  static KxObjectBase* Alloc(int32_t n, uint32_t defaultKind, bool flat);
  // Unregisters the object; instances and accessor pairs are deleted, plain objects are emptied and
  // put on the free list.
  static void Free(KxObjectBase* object);
  // Deletes every pooled object (at shutdown, after the global object is freed).
  static void DeleteFreeList();

  // Marks the object and everything reachable from it for the current collection epoch.
  void Mark(uint8_t* marks, int32_t length);

  // True when "[[Extensible]]" is missing or non-zero.
  bool IsExtensible();
  // The value that holds a named variable: its slot when the name has one below the slot count,
  // else its variable-list entry (created when missing). Null without a variable list.
  RValue* FindOrAddProperty(const char* name);

  // Named property setters; each does nothing on an object that is not extensible.
  void AddObjectProperty(const char* name, KxObjectBase* value, uint32_t flags);
  void AddBoolProperty(const char* name, bool value, uint32_t flags);
  void AddIntProperty(const char* name, int32_t value, uint32_t flags);
  void AddInt64Property(const char* name, int64_t value, uint32_t flags);
  void AddRealProperty(const char* name, double value, uint32_t flags);
  void AddStringProperty(const char* name, const char* value, uint32_t flags);
  void AddPtrProperty(const char* name, void* value, uint32_t flags);
  void AddValueProperty(const char* name, const RValue* value, uint32_t flags);
  void AddNullProperty(const char* name, uint32_t flags);

  // Registers the object in the global object table (the constructors of derived kinds call it).
  void RegisterInTable();
  // Clears the object's table entry (nothing when it is not registered).
  void UnregisterFromTable();

  // The fields of every slot access come first, in one cache line.
  RValue* m_flatSlots = nullptr;  // all slots, when present
  uint32_t m_slotCapacity = 0;    // length of the flat array (kept across reuse)
  int32_t m_slotCount = 0;        // slots the object was made with
  SlotMap m_slots;                // other slots of an object without a flat array (made on first use)
  // A paged object is never pooled, a pooled one holds no slots: the two share their place.
  union {
    RValue** m_slotPages = nullptr;  // the page table of a paged object (a null entry: page not made yet)
    KxObjectBase* m_freeNext;        // next object of the free list while pooled
  };
  std::unique_ptr<CVariableList> m_varList;  // variables by name (by-name variables option)
  uint32_t m_markEpoch = 0;                  // last collection epoch that marked the object
  int32_t m_tableIndex = -1;                 // entry in the object table, -1 when not registered
  ObjectTag m_objectTag = OBJECT_TAG_PLAIN;
  uint32_t m_defaultKind = KIND_UNSET;  // kind of a newly created slot
  KxObjectBase* m_scopeNext = nullptr;  // next object of the object model's global scope chain

 private:
  RValue* GetSlotSlow(int32_t n);
  // The slot-map part of GetSlot: the slot when the map holds it, else made by GetSlotSlow.
  RValue* GetMappedSlot(int32_t n);
  RValue* MakeSlotPage(int32_t n);
  uint32_t PageCount() const { return (m_slotCapacity + kSlotPageMask) >> kSlotPageShift; }
  void ReleaseSlots();
  // Releases every paged value; the pages and their table are freed too when `keep` is false.
  void ReleasePages(bool keep);
};

// The global table of registered objects.
struct ObjectTable {
  KxObjectBase** entries = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t searchStart = 0;
};
extern ObjectTable g_ObjectTable;
// Makes the table (128 entries) when it does not exist yet.
void ObjectTable_Init();

// The collection epoch; the collector raises it before marking, through Object_NextGCEpoch.
extern const uint32_t& g_GCEpoch;
void Object_NextGCEpoch();
// Marks the object a value refers to (KIND_OBJECT or KIND_ACCESSOR), and those an array holds.
void GCMarkValue(const RValue* value, uint8_t* marks, int32_t length);

// A new empty script object: as many slots as an instance, unset, no flat array (the service
// behind RValue_SetNewObject, installed when the object table is made).
KxObjectBase* KxObjectBase_AllocScriptObject();

// The process-wide pool of 16-byte value cells behind the slot maps.
struct ValuePoolStats {
  int64_t used;
  int64_t free;
  int32_t blocks;
};
ValuePoolStats ValuePool_Stats();
// Whether a pointer is a cell of one of the pool's blocks.
bool ValuePool_Owns(const RValue* cell);
