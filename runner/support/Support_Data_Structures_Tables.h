// The six handle tables of the data structures: a handle is a slot index, handed out first-free and
// validated on every use; plus the typed helpers through which other engine code makes and fills
// structures without the builtin frame.
#pragma once
#include <cstdint>

#include "support/Support_Data_Structures.h"

// Kind codes (the ds_type_* constants).
enum DSKind {
  DS_TYPE_MAP = 1,
  DS_TYPE_LIST = 2,
  DS_TYPE_STACK = 3,
  DS_TYPE_QUEUE = 4,
  DS_TYPE_GRID = 5,
  DS_TYPE_PRIORITY = 6,
};

template <class T>
struct DSTable {
  T** slots = nullptr;   // one structure per slot, null for a free slot
  int32_t used = 0;      // slots handed out so far; never shrinks
  int32_t capacity = 0;  // slots allocated
  int32_t freeHint = 0;  // no slot below this index is free

  // Stores the structure in the first free slot (doubling the table when every slot is used) and
  // returns the slot's index; -1 (and nothing stored) when the table cannot grow.
  int32_t Allocate(T* structure);
  bool InRange(int32_t index) const { return index >= 0 && index < used; }
  T* Get(int32_t index) const { return InRange(index) ? slots[index] : nullptr; }
  // Empties the slot and returns what it held.
  T* Take(int32_t index);
  // Deletes every structure and frees the table.
  void FreeAll();
};

extern DSTable<CDS_Map> g_DsMaps;
extern DSTable<CDS_List> g_DsLists;
extern DSTable<CDS_Stack> g_DsStacks;
extern DSTable<CDS_Queue> g_DsQueues;
extern DSTable<CDS_Grid> g_DsGrids;
extern DSTable<CDS_Priority> g_DsPriorities;

// Whether handle names a live structure of the kind code (1 to 6); false for any other code.
bool DS_Exists(int32_t handle, int32_t kind);

// Deletes every structure of every kind and frees the tables (end of the run, tests).
void DS_FreeAll();

// Destroys a list or map: takes it out of its table and deletes it with what it owns. Nested
// structures are destroyed by one loop over a work list, so deep nesting never deepens the stack and
// a structure reachable twice is destroyed once.
void DsList_Destroy(int32_t index);
void DsMap_Destroy(int32_t index);
// Nested structures that a clear has taken out of their tables wait here until the outermost clear
// deletes them. Called by CDS_List::Clear and CDS_Map::Clear after they release their entries.
void DS_QueueNestedForDestroy(uint32_t mark, double handle, uint64_t ownerSerial);
void DS_DestroyQueuedNested();
// Makes the structure that a marked value names owned by ownerSerial (when it exists).
void DS_ClaimNested(uint32_t mark, double handle, uint64_t ownerSerial);

// Tables as the collector and the debugger walk them: the slot array and its used count.
CDS_Stack** DsStack_GetTable(int32_t* count);
CDS_Queue** DsQueue_GetTable(int32_t* count);
CDS_Priority** DsPriority_GetTable(int32_t* count);
CDS_Grid** DsGrid_GetTable(int32_t* count);
CDS_List** DsList_GetTable(int32_t* count);
CDS_Map** DsMap_GetTable(int32_t* count);

int32_t DsStack_Create();
// A new grid (negative sizes count as 0); -1 when the size is refused.
int32_t DsGrid_Create(int32_t width, int32_t height);
int32_t DsList_Create();
int32_t DsMap_Create();
// Reserve a slot for a list or map that the caller fills: the slot holds a new empty structure at
// once, so no other create can take it meanwhile; the caller reaches it with DsList_Get/DsMap_Get.
int32_t DsList_NewSlot();
int32_t DsMap_NewSlot();
inline int32_t DsMap_FreeSlot() { return DsMap_NewSlot(); }

CDS_List* DsList_Get(int32_t index);
CDS_Map* DsMap_Get(int32_t index);
CDS_Grid* DsGrid_Get(int32_t index);

// Checked helpers: a bad handle reports "Data structure with index does not exist.".
void DsList_Clear(int32_t index);
void DsMap_Clear(int32_t index);
void DsList_AddInt64Checked(int32_t list, int64_t value);
void DsList_AddMapChecked(int32_t list, int32_t map);
void DsMap_AddIntChecked(int32_t map, const char* key, int32_t value);
void DsMap_AddRealChecked(int32_t map, const char* key, double value);
void DsMap_AddInt64Checked(int32_t map, const char* key, int64_t value);
void DsMap_AddStringChecked(int32_t map, const char* key, const char* value);
void DsMap_AddListChecked(int32_t map, const char* key, int32_t list);
// The core of ds_map_add_list, ds_map_add_map and their replace forms: the value must be a plain real
// naming a live list (mark DS_MARK_LIST) or map (DS_MARK_MAP), else "Invalid list index for value" or
// "Invalid map index for value"; the map then owns it. The result, when given, becomes 1 or 0.
bool DsMap_AddNested(int32_t map, const RValue* key, const RValue* value, uint32_t mark, bool replace, RValue* result);
// Unchecked: the caller passes a live map; true when the key was added.
bool DsMap_AddReal(int32_t map, const char* key, double value);
bool DsMap_AddString(int32_t map, const char* key, const char* value);

// A map of 4096 buckets with one entry per {key, number, text} triple (the text as a string value
// when given, else the number); its handle.
struct DSMapPair {
  const char* key;
  double number;
  const char* text;
};
int32_t DsMap_CreateFromPairs(int32_t count, const DSMapPair* pairs);

// Puts the validating (true) or the fast (false) ds_grid_set and ds_grid_get behind their names and
// sets the validation flag that the grid extremes read. Both pairs check handle and cell; the fast
// pair only skips the messages.
void DsGrid_SelectAccessors(bool validating);

// Queue helpers for engine code working by handle.
int32_t DsQueue_Create();
struct DSQueuePair {
  double number;
  const char* text;
};
void DsQueue_EnqueueValues(int32_t index, int32_t count, const DSQueuePair* pairs);
void DsQueue_Dequeue(int32_t index, RValue* result);
int32_t DsQueue_Size(int32_t index);

// The ds_map services the asynchronous event pass uses: a map of the five
// progress pairs, and the destruction of a map slot (nothing for an index that names no map).
int32_t Async_CreateProgressMap(int32_t id, const char* url, int32_t expectedLength, int32_t received);
void Async_DestroyMap(int32_t index);
