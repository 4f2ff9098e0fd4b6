// The records that describe the game to the remote debugger: values, variable blocks, instances,
// the instance list, the data-structure counts and windows, and the game state that combines
// them. Everything is written into an IBuffer item by item, little-endian, alignment 1. A count
// block is a u32 count followed by its entries (the count is written first as 0 and filled in).
// Main thread only.
#pragma once
#include <cstdint>

#include "base/RValue.h"

class CInstance;
class IBuffer;
class KxObjectBase;

// Items of the records.
void Debug_PutU32(IBuffer* buffer, uint32_t v);
void Debug_PutS32(IBuffer* buffer, int32_t v);
void Debug_PutU64(IBuffer* buffer, uint64_t v);
void Debug_PutF32(IBuffer* buffer, float v);
void Debug_PutF64(IBuffer* buffer, double v);

// A count block: the placeholder is written at once, the count when the block ends.
class DebugCountBlock {
 public:
  explicit DebugCountBlock(IBuffer* buffer);
  ~DebugCountBlock();
  DebugCountBlock(const DebugCountBlock&) = delete;
  DebugCountBlock& operator=(const DebugCountBlock&) = delete;
  void Add() { ++m_count; }

 private:
  IBuffer* m_buffer;
  int64_t m_at;
  uint32_t m_count = 0;
};

// The value: its kind word, then by kind a f64 (real, bool), a text (string; "<null>" without
// one), the address as u64 (array, pointer, object), a s32 (int32) or a u64 (int64); nothing else.
// The addresses of arrays and objects are remembered as sent (Debug_Addresses.h).
void Debug_WriteValue(const RValue* value, IBuffer* buffer);
// Globals: {s32 slot, value} over the set slots of the global object; count 0 when flag is 0.
void Debug_WriteGlobals(IBuffer* buffer, bool flag);
// An instance's variables: {s32 id base + slot, value} over its slot map in cell order.
void Debug_WriteInstanceVariables(IBuffer* buffer, CInstance* instance, bool flag, int32_t idBase);
// An object's properties: {name, value}; count 0 for a null object or flag false.
void Debug_WriteObjectProperties(IBuffer* buffer, KxObjectBase* object, bool flag);
// The full record of an instance.
void Debug_WriteInstance(IBuffer* buffer, CInstance* instance);
// {u32 id, u32 object} over the current room's active instances; only the placeholder when flag
// is false.
void Debug_WriteInstanceList(IBuffer* buffer, bool flag);
// The slot counts of the list, stack, map, queue, priority and grid tables.
void Debug_WriteDSCounts(IBuffer* buffer);
// Globals (flags bit 3), the data-structure counts and the instance list (flags bit 0).
void Debug_WriteStructure(IBuffer* buffer, int32_t flags);
// The game state while paused (see Debug_State.cpp for its parts).
void Debug_WriteGameState(IBuffer* buffer, int32_t flags);

// ---- Data-structure windows ----

// Kinds as the debugger names them.
enum DebugDSKind : uint32_t {
  kDebugDSList = 0,
  kDebugDSMap = 1,
  kDebugDSStack = 2,
  kDebugDSQueue = 3,
  kDebugDSPriority = 4,
  kDebugDSGrid = 5,
};
// The window of at most 50 entries from `start` of one structure of each kind (see
// Debug_DSViews.cpp); a structure that does not exist writes u32 0xFFFFFFFF only.
void Debug_WriteDSList(IBuffer* buffer, int32_t index, int32_t start);
void Debug_WriteDSMap(IBuffer* buffer, int32_t index, int32_t start);
void Debug_WriteDSStack(IBuffer* buffer, int32_t index, int32_t start);
void Debug_WriteDSQueue(IBuffer* buffer, int32_t index, int32_t start);
void Debug_WriteDSPriority(IBuffer* buffer, int32_t index, int32_t start);
void Debug_WriteDSGrid(IBuffer* buffer, int32_t index, int32_t start);
// The window of the structure of a kind the debugger names; an unknown kind writes nothing.
void Debug_WriteDSWindow(IBuffer* buffer, uint32_t kind, int32_t index, int32_t start);
// Each replaces one element with a copy of the value: true when the element existed. The stack's
// position counts from the top, the map's in the order its window is written, and the priority
// queue's value is set, not its priority.
bool Debug_SetDSListElement(int32_t index, int32_t position, const RValue* value);
bool Debug_SetDSMapValue(int32_t index, int32_t position, const RValue* value);
bool Debug_SetDSStackElement(int32_t index, int32_t position, const RValue* value);
bool Debug_SetDSQueueElement(int32_t index, int32_t position, const RValue* value);
bool Debug_SetDSPriorityValue(int32_t index, int32_t position, const RValue* value);
// The setter of a kind the debugger names (a grid cell by its two positions).
bool Debug_SetDSElement(uint32_t kind, int32_t index, int32_t position, int32_t secondPosition, const RValue* value);
