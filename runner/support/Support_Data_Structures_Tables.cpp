// Handle tables of the data structures, nested-structure destruction and the typed helpers.
#include "support/Support_Data_Structures_Tables.h"

#include <cstring>
#include <vector>

#include "base/Base_Truncate.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_ArrayGrowth.h"
#include "support/Support_Data_Structures_Env.h"

// Hands out integer handles for six kinds of structure, one global table per kind, and turns a
// handle back into a pointer for the helpers below. The create functions build an object and pass
// it through Register into Allocate; destruction goes the other way, with Take emptying the slot
// before the object is deleted. Lists and maps can own further lists and maps through marked
// values, so their clearing feeds a shared work list that DS_DestroyQueuedNested drains. The
// tables, the work list and its draining flag are plain globals used without locking.
DSTable<CDS_Map> g_DsMaps;
DSTable<CDS_List> g_DsLists;
DSTable<CDS_Stack> g_DsStacks;
DSTable<CDS_Queue> g_DsQueues;
DSTable<CDS_Grid> g_DsGrids;
DSTable<CDS_Priority> g_DsPriorities;

namespace {
const char kNoSuchStructure[] = "Data structure with index does not exist.";
}  // namespace

// Scans from freeHint, so the lowest free index is reused first. With slots 0 to 4 filled, Take(2)
// sets the hint to 2; the next call returns 2 and moves the hint to 3; the one after finds 3 and 4
// occupied and appends at 5. Handles are therefore recycled, and a stale one may name a newer
// structure.
template <class T>
int32_t DSTable<T>::Allocate(T* structure) {
  for (int32_t i = freeHint; i < used; ++i) {
    if (!slots[i]) {
      slots[i] = structure;
      freeHint = i + 1;
      return i;
    }
  }
  // Nothing below used is free here. Once used has been incremented the hint equals it, so the
  // next call appends without scanning.
  freeHint = used + 1;
  if (used == capacity) {
    int64_t grown = MemoryManager::GrownCapacity(capacity, int64_t(used) + 1);
    // Keeps the byte size within a signed 32-bit range; with 8-byte pointers that is 268435455
    // slots. At that limit the capacity cannot rise, and the next line returns -1.
    if (grown * int64_t(sizeof(T*)) > 0x7FFFFFFF) grown = 0x7FFFFFFF / int64_t(sizeof(T*));
    if (grown <= capacity) return -1;
    // The result goes into a separate pointer so that a failed reallocation leaves the existing
    // table in use.
    auto* bigger = static_cast<T**>(MEM_REALLOC(slots, uint32_t(grown * int64_t(sizeof(T*)))));
    if (!bigger) return -1;
    std::memset(static_cast<void*>(bigger + capacity), 0, size_t(grown - capacity) * sizeof(T*));
    slots = bigger;
    capacity = int32_t(grown);
  }
  slots[used] = structure;
  return used++;
}

// Ownership passes to the caller. An index out of range or an empty slot gives null, which the
// callers here may hand straight to delete.
template <class T>
T* DSTable<T>::Take(int32_t index) {
  if (!InRange(index)) return nullptr;
  T* structure = slots[index];
  slots[index] = nullptr;
  if (index < freeHint) freeHint = index;
  return structure;
}

// Deleting one structure may take others out of this same table through the nested queue; their
// slots then read null and the loop deletes nothing for them. The zeroed fields leave the table
// ready for use again.
template <class T>
void DSTable<T>::FreeAll() {
  for (int32_t i = 0; i < used; ++i) delete Take(i);
  MEM_FREE(slots);
  slots = nullptr;
  used = 0;
  capacity = 0;
  freeHint = 0;
}

// The member definitions live in this source file, so other units link against these
// instantiations; a further element type needs its own line.
template struct DSTable<CDS_Map>;
template struct DSTable<CDS_List>;
template struct DSTable<CDS_Stack>;
template struct DSTable<CDS_Queue>;
template struct DSTable<CDS_Grid>;
template struct DSTable<CDS_Priority>;

// Each kind numbers its slots separately, so handle 0 can name a map and a list at once and only
// the kind tells them apart.
bool DS_Exists(int32_t handle, int32_t kind) {
  switch (kind) {
    case DS_TYPE_MAP:
      return g_DsMaps.Get(handle) != nullptr;
    case DS_TYPE_LIST:
      return g_DsLists.Get(handle) != nullptr;
    case DS_TYPE_STACK:
      return g_DsStacks.Get(handle) != nullptr;
    case DS_TYPE_QUEUE:
      return g_DsQueues.Get(handle) != nullptr;
    case DS_TYPE_GRID:
      return g_DsGrids.Get(handle) != nullptr;
    case DS_TYPE_PRIORITY:
      return g_DsPriorities.Get(handle) != nullptr;
    default:
      return false;
  }
}

void DS_FreeAll() {
  g_DsLists.FreeAll();
  g_DsMaps.FreeAll();
  g_DsStacks.FreeAll();
  g_DsQueues.FreeAll();
  g_DsGrids.FreeAll();
  g_DsPriorities.FreeAll();
}

// ---- Nested structures ----

namespace {
std::vector<CDS_Nestable*> g_pendingNested;
// True while the loop in DS_DestroyQueuedNested runs, so that a clear triggered by its deletes
// only adds to the work list.
bool g_draining = false;

// The map mark is tested first, and DS_QueueNestedForDestroy must test in the same order, or it
// would empty a slot in the wrong table.
CDS_Nestable* NestedAt(uint32_t mark, double handle) {
  int32_t index = Double_ToInt32(handle);
  if (mark & DS_MARK_MAP) return g_DsMaps.Get(index);
  if (mark & DS_MARK_LIST) return g_DsLists.Get(index);
  return nullptr;
}
}  // namespace

void DS_ClaimNested(uint32_t mark, double handle, uint64_t ownerSerial) {
  CDS_Nestable* nested = NestedAt(mark, handle);
  if (nested) nested->AddOwner(ownerSerial);
}

void DS_QueueNestedForDestroy(uint32_t mark, double handle, uint64_t ownerSerial) {
  CDS_Nestable* nested = NestedAt(mark, handle);
  // Skips a dead handle, a structure that ownerSerial does not own, and one whose own clear is
  // still running, as when nested structures form a cycle.
  if (!nested || !nested->OwnedBy(ownerSerial) || nested->m_clearing) return;
  int32_t index = Double_ToInt32(handle);
  if (mark & DS_MARK_MAP) {
    g_DsMaps.Take(index);
  } else {
    g_DsLists.Take(index);
  }
  // The slot is already empty, so the work list holds the only table-side pointer, and a second
  // value with the same handle finds nothing to queue.
  g_pendingNested.push_back(nested);
}

void DS_DestroyQueuedNested() {
  if (g_draining) return;
  g_draining = true;
  while (!g_pendingNested.empty()) {
    // Popped before the delete, because that delete can push more entries and reallocate the
    // vector.
    CDS_Nestable* nested = g_pendingNested.back();
    g_pendingNested.pop_back();
    delete nested;  // its clear queues what it owns in turn
  }
  g_draining = false;
  // Swapping with an empty vector releases the storage, which clear() would keep.
  std::vector<CDS_Nestable*>().swap(g_pendingNested);
}

// The slot is emptied before the destructor runs, so a list that contains its own handle cannot be
// found and deleted a second time. An unknown index does nothing.
void DsList_Destroy(int32_t index) { delete g_DsLists.Take(index); }

void DsMap_Destroy(int32_t index) { delete g_DsMaps.Take(index); }

// ---- Tables as others walk them ----

CDS_Stack** DsStack_GetTable(int32_t* count) {
  // The array may contain null slots, and the pointer goes stale when Allocate grows the table or
  // FreeAll releases it.
  if (count) *count = g_DsStacks.used;
  return g_DsStacks.slots;
}
CDS_Queue** DsQueue_GetTable(int32_t* count) {
  if (count) *count = g_DsQueues.used;
  return g_DsQueues.slots;
}
CDS_Priority** DsPriority_GetTable(int32_t* count) {
  if (count) *count = g_DsPriorities.used;
  return g_DsPriorities.slots;
}
CDS_Grid** DsGrid_GetTable(int32_t* count) {
  if (count) *count = g_DsGrids.used;
  return g_DsGrids.slots;
}
CDS_List** DsList_GetTable(int32_t* count) {
  if (count) *count = g_DsLists.used;
  return g_DsLists.slots;
}
CDS_Map** DsMap_GetTable(int32_t* count) {
  if (count) *count = g_DsMaps.used;
  return g_DsMaps.slots;
}

// ---- Creation ----

namespace {
// Takes ownership in either case: a structure that gets no slot is deleted here, so callers just
// pass on the -1.
template <class T>
int32_t Register(DSTable<T>& table, T* structure) {
  int32_t index = table.Allocate(structure);
  if (index < 0) delete structure;
  return index;
}
}  // namespace

int32_t DsStack_Create() { return Register(g_DsStacks, new CDS_Stack()); }

int32_t DsGrid_Create(int32_t width, int32_t height) {
  if (!CDS_Grid::SizeAllowed(width, height)) return -1;
  return Register(g_DsGrids, new CDS_Grid(width, height));
}

int32_t DsList_Create() { return Register(g_DsLists, new CDS_List()); }
int32_t DsMap_Create() { return Register(g_DsMaps, new CDS_Map()); }
int32_t DsList_NewSlot() { return DsList_Create(); }
int32_t DsMap_NewSlot() { return DsMap_Create(); }

CDS_List* DsList_Get(int32_t index) { return g_DsLists.Get(index); }
CDS_Map* DsMap_Get(int32_t index) { return g_DsMaps.Get(index); }
CDS_Grid* DsGrid_Get(int32_t index) { return g_DsGrids.Get(index); }

// ---- Checked helpers ----

namespace {
CDS_List* CheckedList(int32_t index) {
  CDS_List* list = g_DsLists.Get(index);
  if (!list) DS_ReportError(kNoSuchStructure, false);
  return list;
}

CDS_Map* CheckedMap(int32_t index) {
  CDS_Map* map = g_DsMaps.Get(index);
  if (!map) DS_ReportError(kNoSuchStructure, false);
  return map;
}

// A string key value for the duration of one call.
struct TextValue {
  RValue v{};
  explicit TextValue(const char* text) { RValue_SetString(&v, text); }
  ~TextValue() { RValue_Free(&v); }
};

// The temporary key is released when this returns; value stays the caller's to free.
void AddToMap(int32_t map, const char* key, const RValue* value) {
  CDS_Map* m = CheckedMap(map);
  if (!m) return;
  TextValue k(key);
  m->Add(&k.v, value);
}
}  // namespace

void DsList_Clear(int32_t index) {
  if (CDS_List* list = CheckedList(index)) list->Clear();
}

void DsMap_Clear(int32_t index) {
  if (CDS_Map* map = CheckedMap(index)) map->Clear();
}

void DsList_AddInt64Checked(int32_t list, int64_t value) {
  CDS_List* l = CheckedList(list);
  if (!l) return;
  RValue v{};
  v.v64 = value;
  v.kind = KIND_INT64;
  l->Add(&v);
}

void DsList_AddMapChecked(int32_t list, int32_t map) {
  CDS_List* l = CheckedList(list);
  if (!l) return;
  RValue v = RValue_MakeReal(map);
  l->Add(&v);
  // The mark is what turns the stored number into a nested map; it goes on the element just added,
  // at index 3 when the list held three.
  l->Mark(l->Size() - 1, DS_MARK_MAP);
}

void DsMap_AddIntChecked(int32_t map, const char* key, int32_t value) {
  RValue v = RValue_MakeReal(value);
  AddToMap(map, key, &v);
}

void DsMap_AddRealChecked(int32_t map, const char* key, double value) {
  RValue v = RValue_MakeReal(value);
  AddToMap(map, key, &v);
}

void DsMap_AddInt64Checked(int32_t map, const char* key, int64_t value) {
  RValue v{};
  v.v64 = value;
  v.kind = KIND_INT64;
  AddToMap(map, key, &v);
}

void DsMap_AddStringChecked(int32_t map, const char* key, const char* value) {
  TextValue v(value);
  AddToMap(map, key, &v.v);
}

// Any mark other than DS_MARK_MAP is treated as a list. When the target map or the value is
// rejected, result is left untouched.
bool DsMap_AddNested(int32_t map, const RValue* key, const RValue* value, uint32_t mark, bool replace, RValue* result) {
  CDS_Map* m = CheckedMap(map);
  if (!m) return false;
  bool live = false;
  if (value->kind == KIND_REAL) {  // a plain real: no other kind, no marks
    int32_t index = Double_ToInt32(value->val);
    live = mark == DS_MARK_MAP ? g_DsMaps.Get(index) != nullptr : g_DsLists.Get(index) != nullptr;
  }
  if (!live) {
    DS_ReportError(mark == DS_MARK_MAP ? "Invalid map index for value" : "Invalid list index for value", false);
    return false;
  }
  bool done = replace ? m->ReplaceMarked(key, value, mark) : m->AddMarked(key, value, mark);
  if (result) RValue_SetReal(result, done ? 1.0 : 0.0);
  return done;
}

void DsMap_AddListChecked(int32_t map, const char* key, int32_t list) {
  TextValue k(key);
  RValue v = RValue_MakeReal(list);
  DsMap_AddNested(map, &k.v, &v, DS_MARK_LIST, false, nullptr);
}

bool DsMap_AddReal(int32_t map, const char* key, double value) {
  CDS_Map* m = g_DsMaps.Get(map);
  if (!m) return false;
  return m->AddNamed(key, value, nullptr);
}

bool DsMap_AddString(int32_t map, const char* key, const char* value) {
  CDS_Map* m = g_DsMaps.Get(map);
  if (!m) return false;
  return m->AddNamed(key, 0.0, value);
}

// The map is filled before it gets a handle. A null pairs pointer or a count of 0 gives an empty
// map.
int32_t DsMap_CreateFromPairs(int32_t count, const DSMapPair* pairs) {
  auto* map = new CDS_Map();
  for (int32_t i = 0; i < count && pairs; ++i) map->AddNamed(pairs[i].key, pairs[i].number, pairs[i].text);
  return Register(g_DsMaps, map);
}

// ---- Maps of the asynchronous event pass ----

int32_t Async_CreateProgressMap(int32_t id, const char* url, int32_t expectedLength, int32_t received) {
  // A null url becomes an empty text, since a pair with null text would be stored as its number.
  const DSMapPair pairs[] = {
      {"id", double(id), nullptr},
      {"status", 1.0, nullptr},
      {"url", 0.0, url ? url : ""},
      {"contentLength", double(expectedLength), nullptr},
      {"sizeDownloaded", double(received), nullptr},
  };
  return DsMap_CreateFromPairs(int32_t(sizeof pairs / sizeof pairs[0]), pairs);
}

void Async_DestroyMap(int32_t index) { DsMap_Destroy(index); }

// ---- Queue helpers ----

int32_t DsQueue_Create() { return Register(g_DsQueues, new CDS_Queue()); }

// A negative index is ignored silently, while a non-negative one without a queue reports an error;
// the two functions below draw the same line.
void DsQueue_EnqueueValues(int32_t index, int32_t count, const DSQueuePair* pairs) {
  if (index < 0) return;
  CDS_Queue* queue = g_DsQueues.Get(index);
  if (!queue) {
    DS_ReportError(kNoSuchStructure, false);
    return;
  }
  for (int32_t i = 0; i < count && pairs; ++i) {
    if (pairs[i].text) {
      TextValue v(pairs[i].text);
      queue->Enqueue(&v.v);
    } else {
      RValue v = RValue_MakeReal(pairs[i].number);
      queue->Enqueue(&v);
    }
  }
}

void DsQueue_Dequeue(int32_t index, RValue* result) {
  if (index < 0 || !result) return;
  CDS_Queue* queue = g_DsQueues.Get(index);
  if (!queue) {
    DS_ReportError(kNoSuchStructure, false);
    return;
  }
  // An empty queue leaves result freed, whereas a missing queue returns earlier and leaves it as
  // it was.
  RValue* head = queue->Dequeue();
  RValue_Free(result);
  if (head) RValue_Copy(result, head);
}

// Returns 0 for a missing queue as well as an empty one.
int32_t DsQueue_Size(int32_t index) {
  if (index < 0) return 0;
  CDS_Queue* queue = g_DsQueues.Get(index);
  if (!queue) {
    DS_ReportError(kNoSuchStructure, false);
    return 0;
  }
  return queue->Size();
}
