// Object variable storage: slot maps over the value pool, the object table, the free list of plain
// objects, collector marks and the named property setters.
#include "object/Object_Base.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "base/RValue_ScriptObject.h"
#include "platform/MemoryManager.h"
#include "object/Object_VariableList.h"
#include "object/Object_VariableNames.h"

ObjectTable g_ObjectTable;
namespace {
uint32_t g_epoch = 0;
}
const uint32_t& g_GCEpoch = g_epoch;
void Object_NextGCEpoch() { ++g_epoch; }

namespace {

// ---- The value pool ----

// One block: a link to the next block, then 65,535 cells of 16 bytes.
constexpr uint32_t kPoolCellsPerBlock = 0xFFFF;
constexpr uint32_t kPoolBlockBytes = 0x100014;
constexpr uint8_t kPoolFill = 0x78;

struct PoolBlock {
  PoolBlock* next;
};

struct ValuePool {
  bool ready = false;
  PoolBlock* blocks = nullptr;
  int32_t blockCount = 0;
  RValue* freeList = nullptr;  // threaded through the first word of each free cell
  int64_t used = 0;
  int64_t free = 0;
};
ValuePool g_pool;

// The pool's list is made empty by the first object constructed, not by a static initialiser.
void ValuePool_Setup() {
  if (g_pool.ready) return;
  g_pool.ready = true;
  g_pool.blocks = nullptr;
  g_pool.freeList = nullptr;
  g_pool.used = 0;
  g_pool.free = 0;
}

RValue* CellsOf(PoolBlock* block) {
  // The first 16-byte boundary at or below the block start + 20 (blocks are 16-byte aligned).
  uintptr_t p = (reinterpret_cast<uintptr_t>(block) + 20) & ~uintptr_t(15);
  return reinterpret_cast<RValue*>(p);
}

void ValuePool_AddBlock() {
  auto* block = static_cast<PoolBlock*>(MemoryManager::AllocAligned(kPoolBlockBytes, 16, __FILE__, __LINE__, false));
  if (!block) std::abort();
  std::memset(reinterpret_cast<uint8_t*>(block) + sizeof(PoolBlock), kPoolFill, kPoolBlockBytes - sizeof(PoolBlock));
  block->next = g_pool.blocks;
  g_pool.blocks = block;
  g_pool.blockCount++;
  // Chain the cells so that the highest one is handed out first.
  RValue* cells = CellsOf(block);
  for (uint32_t i = 0; i < kPoolCellsPerBlock; ++i) {
    *reinterpret_cast<RValue**>(&cells[i]) = g_pool.freeList;
    g_pool.freeList = &cells[i];
  }
  g_pool.free += kPoolCellsPerBlock;
}

RValue* ValuePool_Take() {
  if (!g_pool.freeList) ValuePool_AddBlock();
  RValue* cell = g_pool.freeList;
  g_pool.freeList = *reinterpret_cast<RValue**>(cell);
  g_pool.used++;
  g_pool.free--;
  return cell;
}

void ValuePool_Return(RValue* cell) {
  *reinterpret_cast<RValue**>(cell) = g_pool.freeList;
  g_pool.freeList = cell;
  g_pool.used--;
  g_pool.free++;
}

// ---- The free list of plain objects ----

KxObjectBase* g_freeObjects = nullptr;

// A value standing in for slots that cannot exist (negative numbers and the one unstorable key);
// refreshed to the object's default kind on every request so nothing written to it is kept.
RValue g_noSlot;

void Value_MakeUndefined(RValue* v) { RValue_Free(v); }

}  // namespace

ValuePoolStats ValuePool_Stats() { return {g_pool.used, g_pool.free, g_pool.blockCount}; }

bool ValuePool_Owns(const RValue* cell) {
  const auto p = reinterpret_cast<uintptr_t>(cell);
  for (PoolBlock* b = g_pool.blocks; b; b = b->next) {
    const auto first = reinterpret_cast<uintptr_t>(CellsOf(b));
    if (p >= first && p < first + uintptr_t(kPoolCellsPerBlock) * sizeof(RValue)) return true;
  }
  return false;
}

// ---- The object table ----

void ObjectTable_Init() {
  if (g_ObjectTable.entries) return;
  g_ObjectTable.capacity = 128;
  g_ObjectTable.entries =
      static_cast<KxObjectBase**>(MemoryManager::Alloc(sizeof(KxObjectBase*) * 128, __FILE__, __LINE__, true));
  g_ObjectTable.count = 0;
  g_ObjectTable.searchStart = 0;
}

void KxObjectBase::RegisterInTable() {
  ObjectTable_Init();
  ObjectTable& t = g_ObjectTable;
  if (t.count >= t.capacity) {
    const int32_t newCapacity = t.capacity * 3 / 2;
    t.entries = static_cast<KxObjectBase**>(MemoryManager::ReAlloc(
        t.entries, static_cast<uint32_t>(sizeof(KxObjectBase*) * size_t(newCapacity)), __FILE__, __LINE__));
    for (int32_t i = t.capacity; i < newCapacity; ++i) t.entries[i] = nullptr;
    t.capacity = newCapacity;
  }
  int32_t found = -1;
  int32_t i = t.searchStart;
  for (int32_t tries = 0; tries < t.capacity; ++tries) {
    if (i >= t.capacity) i = 0;
    if (!t.entries[i]) {
      found = i;
      break;
    }
    ++i;
  }
  if (found >= 0) {
    t.entries[found] = this;
    t.searchStart = found;
  }
  t.count++;
  m_tableIndex = found;
}

void KxObjectBase::UnregisterFromTable() {
  if (m_tableIndex < 0) return;
  ObjectTable& t = g_ObjectTable;
  if (m_tableIndex < t.capacity && t.entries[m_tableIndex] == this) t.entries[m_tableIndex] = nullptr;
  t.searchStart = m_tableIndex;
  t.count--;
  m_tableIndex = -1;
}

// ---- Construction and destruction ----

KxObjectBase::KxObjectBase(int32_t slotCount, uint32_t defaultKind) {
  ValuePool_Setup();
  if (Variable_ScriptObjectMode()) m_varList = std::make_unique<CVariableList>();
  m_slotCount = slotCount;
  m_slotCapacity = slotCount > 0 ? static_cast<uint32_t>(slotCount) : 0;
  m_defaultKind = defaultKind;
}

void KxObjectBase::ReleaseSlots() {
  if (m_slots.Allocated()) {
    m_slots.ForEach([](int32_t, RValue* cell) {
      Value_MakeUndefined(cell);
      if (ValuePool_Owns(cell)) ValuePool_Return(cell);
    });
    m_slots.Release();
  }
}

void KxObjectBase::ReleasePages(bool keep) {
  if (!m_slotPages) return;
  for (uint32_t p = 0; p < PageCount(); ++p) {
    RValue* page = m_slotPages[p];
    if (!page) continue;
    for (uint32_t k = 0; k < kSlotPageSize; ++k) {
      RValue_Release(&page[k]);
      if (!keep) continue;
      page[k].v64 = 0;
      page[k].flags = 0;
      page[k].kind = m_defaultKind;
    }
    if (!keep) MemoryManager::Free(page);
  }
  if (!keep) {
    MemoryManager::Free(m_slotPages);
    m_slotPages = nullptr;
  }
}

void KxObjectBase::ClearSlots() {
  ReleasePages(true);
  ReleaseSlots();
}

void KxObjectBase::UsePagedSlots() {
  if (m_flatSlots || HasPagedOrMappedSlots() || m_slotCapacity == 0) return;
  m_slotPages = static_cast<RValue**>(
      MemoryManager::Alloc(static_cast<uint32_t>(sizeof(RValue*) * PageCount()), __FILE__, __LINE__, true));
}

KxObjectBase::~KxObjectBase() {
  ReleasePages(false);
  ReleaseSlots();
  if (m_flatSlots) {
    for (uint32_t i = 0; i < m_slotCapacity; ++i) RValue_Release(&m_flatSlots[i]);
    MemoryManager::Free(m_flatSlots);
    m_flatSlots = nullptr;
  }
  m_varList.reset();
  m_slotCount = 0;
}

KxObjectBase* KxObjectBase::Alloc(int32_t n, uint32_t defaultKind, bool flat) {
  if (n < 0) n = 0;
  KxObjectBase* o;
  if (g_freeObjects) {
    o = g_freeObjects;
    g_freeObjects = o->m_freeNext;
    o->m_freeNext = nullptr;
    // The object taken again has the slots of a new one of n slots: a flat array only when asked
    // for, and no more cells than n (those of its earlier life would answer as values).
    if (o->m_flatSlots && !flat) {
      MemoryManager::Free(o->m_flatSlots);
      o->m_flatSlots = nullptr;
    }
    if (o->m_flatSlots && o->m_slotCapacity < static_cast<uint32_t>(n)) {
      o->m_flatSlots = static_cast<RValue*>(MemoryManager::ReAlloc(
          o->m_flatSlots, static_cast<uint32_t>(sizeof(RValue) * size_t(n)), __FILE__, __LINE__));
      for (uint32_t i = o->m_slotCapacity; i < static_cast<uint32_t>(n); ++i) {
        o->m_flatSlots[i].v64 = 0;
        o->m_flatSlots[i].flags = 0;
        o->m_flatSlots[i].kind = KIND_UNDEFINED;
      }
    }
    o->m_slotCapacity = static_cast<uint32_t>(n);
    o->m_slotCount = n;
    o->m_defaultKind = defaultKind;
    if (defaultKind != KIND_UNDEFINED && o->m_flatSlots)
      for (int32_t i = 0; i < n; ++i) o->m_flatSlots[i].kind = defaultKind;
  } else {
    o = new KxObjectBase(n, defaultKind);
  }
  if (flat && !o->m_flatSlots && n > 0) {
    o->m_flatSlots = static_cast<RValue*>(
        MemoryManager::Alloc(static_cast<uint32_t>(sizeof(RValue) * size_t(n)), __FILE__, __LINE__, true));
    o->m_slotCapacity = static_cast<uint32_t>(n);
    // Every new slot starts with the default kind (an undefined one too, not as real 0).
    for (int32_t i = 0; i < n; ++i) o->m_flatSlots[i].kind = defaultKind;
  }
  o->RegisterInTable();
  return o;
}

void KxObjectBase::Free(KxObjectBase* o) {
  if (!o) return;
  o->UnregisterFromTable();
  if (o->m_objectTag == OBJECT_TAG_INSTANCE || o->m_objectTag == OBJECT_TAG_ACCESSOR) {
    delete o;
    return;
  }
  if (o->m_flatSlots)
    for (uint32_t i = 0; i < o->m_slotCapacity; ++i) Value_MakeUndefined(&o->m_flatSlots[i]);
  o->ReleasePages(false);
  o->ReleaseSlots();
  if (o->m_varList && o->m_varList->count != 0) o->m_varList->Clear();
  o->m_scopeNext = nullptr;
  o->m_freeNext = g_freeObjects;
  g_freeObjects = o;
}

void KxObjectBase::DeleteFreeList() {
  while (g_freeObjects) {
    KxObjectBase* o = g_freeObjects;
    g_freeObjects = o->m_freeNext;
    o->m_freeNext = nullptr;
    delete o;
  }
}

// ---- Slots ----

RValue* KxObjectBase::GetSlotRef(int32_t slot) { return GetSlot(slot); }

RValue* KxObjectBase::PeekSlot(int32_t n) const {
  if (m_flatSlots && static_cast<uint32_t>(n) < m_slotCapacity) return &m_flatSlots[n];
  if (m_slotPages && static_cast<uint32_t>(n) < m_slotCapacity) {
    RValue* page = m_slotPages[n >> kSlotPageShift];
    return page && page[n & kSlotPageMask].Kind() != KIND_UNSET ? &page[n & kSlotPageMask] : nullptr;
  }
  return m_slots.Find(n);
}

RValue* KxObjectBase::MakeSlotPage(int32_t n) {
  auto* page = static_cast<RValue*>(
      MemoryManager::Alloc(static_cast<uint32_t>(sizeof(RValue) * kSlotPageSize), __FILE__, __LINE__, true));
  for (uint32_t k = 0; k < kSlotPageSize; ++k) page[k].kind = m_defaultKind;
  m_slotPages[n >> kSlotPageShift] = page;
  return &page[n & kSlotPageMask];
}

RValue* KxObjectBase::GetMappedSlot(int32_t n) {
  if (RValue* v = m_slots.Find(n)) return v;
  return GetSlotSlow(n);
}

RValue* KxObjectBase::GetSlotSlow(int32_t n) {
  if (m_slotPages && !m_flatSlots && static_cast<uint32_t>(n) < m_slotCapacity) {
    RValue* page = m_slotPages[n >> kSlotPageShift];
    return page ? &page[n & kSlotPageMask] : MakeSlotPage(n);
  }
  if (!SlotMap::Storable(n) || n < 0) {
    // No variable has such a number; hand out a scratch value that keeps nothing.
    RValue_Release(&g_noSlot);
    g_noSlot.v64 = 0;
    g_noSlot.flags = 0;
    g_noSlot.kind = m_defaultKind;
    return &g_noSlot;
  }
  if (!m_slots.Allocated()) m_slots.Create(8);
  RValue* cell = ValuePool_Take();
  cell->v64 = 0;
  cell->flags = 0;
  cell->kind = m_defaultKind;
  m_slots.Insert(n, cell);
  return cell;
}

// ---- Collector marks ----

namespace {
// Marks iteratively so that a long chain of objects cannot exhaust the stack.
// The root is an object, or a value (an object, an accessor or an array of them).
void MarkFrom(KxObjectBase* root, const RValue* rootValue, uint8_t* marks, int32_t length) {
  std::vector<KxObjectBase*> work;
  std::vector<const ArrayRecord*> arrays;  // arrays still to enter
  std::unordered_set<const ArrayRecord*> entered;
  if (root) work.push_back(root);
  auto visitValue = [&](const RValue* v) {
    const uint32_t kind = v->Kind();
    if ((kind == KIND_ACCESSOR || kind == KIND_OBJECT) && v->obj) work.push_back(v->obj);
    // Objects held in array elements are reached too.
    if (kind == KIND_ARRAY && v->arr && entered.insert(v->arr).second) arrays.push_back(v->arr);
  };
  auto enterArrays = [&] {
    while (!arrays.empty()) {
      const ArrayRecord* a = arrays.back();
      arrays.pop_back();
      for (int32_t r = 0; r < a->rowCount; ++r)
        for (int32_t c = 0; c < a->rows[r].length; ++c) visitValue(&a->rows[r].items[c]);
    }
  };
  if (rootValue) {
    visitValue(rootValue);
    enterArrays();
  }
  while (!work.empty()) {
    KxObjectBase* o = work.back();
    work.pop_back();
    // An object of the table is visited once by its mark byte: the epoch field is also written by
    // the walk that writes values as text, with a counter that can run ahead of the epoch.
    const bool inTable = o->m_tableIndex >= 0 && o->m_tableIndex < length;
    if (inTable ? marks[o->m_tableIndex] != 0 : o->m_markEpoch == g_GCEpoch) continue;
    o->m_markEpoch = g_GCEpoch;
    if (inTable) marks[o->m_tableIndex] = 1;
    // The enclosing scope of a closure's locals lives as long as they do.
    if (o->m_scopeNext) work.push_back(o->m_scopeNext);
    o->ForEachPagedOrMappedSlot([&](int32_t, RValue* cell) { visitValue(cell); });
    if (o->m_varList)
      o->m_varList->ForEach([&](VariableNode* node) {
        visitValue(&node->key);
        visitValue(&node->value);
      });
    if (o->m_flatSlots) {
      const uint32_t n = o->m_slotCount > 0 ? static_cast<uint32_t>(o->m_slotCount) : 0;
      for (uint32_t i = 0; i < n && i < o->m_slotCapacity; ++i) visitValue(&o->m_flatSlots[i]);
    }
    enterArrays();
  }
}
}  // namespace

void KxObjectBase::Mark(uint8_t* marks, int32_t length) { MarkFrom(this, nullptr, marks, length); }

void GCMarkValue(const RValue* value, uint8_t* marks, int32_t length) { MarkFrom(nullptr, value, marks, length); }

// ---- Named properties ----

namespace {
// The object model's look-up along the prototype chain; until it installs one, the object's own
// variable list.
void GetProperty(KxObjectBase* object, RValue* out, const char* name) {
  if (g_ScriptObjectServices.getProperty) {
    g_ScriptObjectServices.getProperty(object, out, name);
    return;
  }
  if (!object->m_varList) return;
  if (VariableNode* node = object->m_varList->FindByName(name)) RValue_Assign(out, &node->value);
}

}  // namespace

KxObjectBase* KxObjectBase_AllocScriptObject() {
  const int32_t n = Game_InstanceSlotCount() > 0 ? Game_InstanceSlotCount() : 1;
  return KxObjectBase::Alloc(n, KIND_UNSET, false);
}

bool KxObjectBase::IsExtensible() {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = KIND_UNSET;
  GetProperty(this, &v, "[[Extensible]]");
  bool result;
  if (v.Kind() == KIND_UNSET) {
    result = true;
  } else {
    // The payload read as a double: 0.0 and NaN count as not extensible.
    const double d = v.val;
    result = d != 0.0 && d == d;
  }
  RValue_Release(&v);
  return result;
}

RValue* KxObjectBase::FindOrAddProperty(const char* name) {
  const int32_t slot = (this == Run_GlobalObject) ? Variable_FindGlobalSlot(name) : Variable_FindInstanceSlot(name);
  if (slot >= 0 && slot < m_slotCount) return GetSlot(slot);
  if (!m_varList) return nullptr;
  VariableNode* node = m_varList->FindByName(name);
  if (!node) {
    node = VariableNode_NewByName(name);
    m_varList->Add(node);
  }
  return &node->value;
}

namespace {
// The property's value after the common steps: extensible test, lookup, release of the old content.
RValue* PrepareProperty(KxObjectBase* o, const char* name) {
  if (!o->IsExtensible()) return nullptr;
  RValue* v = o->FindOrAddProperty(name);
  if (v) RValue_Release(v);
  return v;
}
}  // namespace

void KxObjectBase::AddObjectProperty(const char* name, KxObjectBase* value, uint32_t flags) {
  if (RValue* v = PrepareProperty(this, name)) {
    v->v64 = 0;
    v->obj = value;
    v->kind = KIND_OBJECT;
    v->flags = flags;
  }
}

void KxObjectBase::AddBoolProperty(const char* name, bool value, uint32_t flags) {
  if (RValue* v = PrepareProperty(this, name)) {
    v->val = value ? 1.0 : 0.0;
    v->kind = KIND_REAL;
    v->flags = flags;
  }
}

void KxObjectBase::AddIntProperty(const char* name, int32_t value, uint32_t flags) {
  if (RValue* v = PrepareProperty(this, name)) {
    v->val = static_cast<double>(value);
    v->kind = KIND_REAL;
    v->flags = flags;
  }
}

void KxObjectBase::AddInt64Property(const char* name, int64_t value, uint32_t flags) {
  if (RValue* v = PrepareProperty(this, name)) {
    v->v64 = value;
    v->kind = KIND_INT64;
    v->flags = flags;
  }
}

void KxObjectBase::AddRealProperty(const char* name, double value, uint32_t flags) {
  if (RValue* v = PrepareProperty(this, name)) {
    v->val = value;
    v->kind = KIND_REAL;
    v->flags = flags;
  }
}

void KxObjectBase::AddStringProperty(const char* name, const char* value, uint32_t flags) {
  if (RValue* v = PrepareProperty(this, name)) {
    v->v64 = 0;
    v->kind = KIND_UNDEFINED;
    RValue_SetString(v, value);
    v->flags = flags;
  }
}

void KxObjectBase::AddPtrProperty(const char* name, void* value, uint32_t flags) {
  if (RValue* v = PrepareProperty(this, name)) {
    v->v64 = 0;
    v->ptr = value;
    v->kind = KIND_PTR;
    v->flags = flags;
  }
}

void KxObjectBase::AddValueProperty(const char* name, const RValue* value, uint32_t flags) {
  if (!IsExtensible()) return;
  RValue* v = FindOrAddProperty(name);
  if (!v || v == value) return;
  RValue_Assign(v, value);
  v->flags = flags;
}

void KxObjectBase::AddNullProperty(const char* name, uint32_t flags) {
  if (RValue* v = PrepareProperty(this, name)) {
    v->v64 = 0;
    v->kind = KIND_NULL;
    v->flags = flags;
  }
}
