// Windows of at most 50 entries of one data structure, and the element setters, for the debugger.
//
// Window rule (list, map, stack, queue, priority queue): a negative start sends every entry when
// there are at most 50 and none otherwise, from entry 0; a start of 0 or more sends up to 50 from
// it (a start past the end gives a negative count, written as u32, and no entries). A grid sends
// whole columns: all of them for a negative start when it has at most 400 cells, else the one
// column at the start when that column exists.
#include <algorithm>

#include "buffer/Buffer_IBuffer.h"
#include "debug/Debug_State.h"
#include "platform/Platform_Console.h"
#include "support/Support_Data_Structures_Hash.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

constexpr int32_t kWindow = 50;
constexpr int32_t kGridCells = 400;

// The count of a window, and its start made 0 or more.
int32_t WindowCount(int32_t size, int32_t& start) {
  if (start < 0) {
    start = 0;
    return size <= kWindow ? size : 0;
  }
  return int32_t(std::min<int64_t>(int64_t(size) - start, kWindow));
}

void Missing(IBuffer* buffer) { Debug_PutU32(buffer, 0xFFFFFFFFu); }

void WriteList(IBuffer* buffer, const CDS_List* list, int32_t start) {
  const int32_t count = WindowCount(list->m_count, start);
  Debug_PutU32(buffer, uint32_t(list->m_count));
  Debug_PutU32(buffer, uint32_t(count));
  for (int32_t n = 0; n < count; ++n) Debug_WriteValue(&list->m_items[start + n], buffer);
}

void WriteStack(IBuffer* buffer, const CDS_Stack* stack, int32_t start) {
  const int32_t count = WindowCount(stack->m_count, start);
  Debug_PutU32(buffer, uint32_t(stack->m_count));
  Debug_PutU32(buffer, uint32_t(count));
  for (int32_t n = 0; n < count; ++n) Debug_WriteValue(&stack->m_items[stack->m_count - start - 1 - n], buffer);
}

void WriteQueue(IBuffer* buffer, const CDS_Queue* queue, int32_t start) {
  const int32_t size = queue->m_tail - queue->m_head;
  const int32_t count = WindowCount(size, start);
  Debug_PutU32(buffer, uint32_t(size));
  Debug_PutU32(buffer, uint32_t(count));
  for (int32_t n = 0; n < count; ++n) Debug_WriteValue(&queue->m_items[queue->m_head + start + n], buffer);
}

void WritePriority(IBuffer* buffer, const CDS_Priority* priority, int32_t start) {
  const int32_t count = WindowCount(priority->m_count, start);
  Debug_PutU32(buffer, uint32_t(priority->m_count));
  Debug_PutU32(buffer, uint32_t(count));
  for (int32_t n = 0; n < count; ++n) {
    Debug_WriteValue(&priority->m_values[start + n], buffer);
    Debug_PutF64(buffer, priority->m_priorities[start + n].val);
  }
}

// The entry after skipping `skip` entries of the map's storage order, or null.
DSMapEntry* MapEntryAt(const CDS_Map* map, int32_t skip) {
  const BucketHash& hash = map->Hash();
  BucketHash::Node* node = hash.First();
  for (int32_t n = 0; node && n < skip; ++n) node = hash.Next(node);
  return node ? static_cast<DSMapEntry*>(node->element) : nullptr;
}

void WriteMap(IBuffer* buffer, const CDS_Map* map, int32_t start) {
  const int32_t size = map->Size();
  const int32_t count = WindowCount(size, start);
  Debug_PutU32(buffer, uint32_t(size));
  Debug_PutU32(buffer, uint32_t(count));
  const BucketHash& hash = map->Hash();
  BucketHash::Node* node = hash.First();
  for (int32_t n = 0; node && n < start; ++n) node = hash.Next(node);
  for (int32_t n = 0; n < count; ++n) {
    if (!node) {
      DebugConsole->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", size, start, count);
      continue;
    }
    const auto* entry = static_cast<const DSMapEntry*>(node->element);
    Debug_WriteValue(&entry->key, buffer);
    Debug_WriteValue(&entry->value, buffer);
    node = hash.Next(node);
  }
}

void WriteGrid(IBuffer* buffer, const CDS_Grid* grid, int32_t start) {
  int32_t columns = 0;
  if (start < 0) {
    columns = int64_t(grid->m_width) * grid->m_height <= kGridCells ? grid->m_width : 0;
    start = 0;
  } else {
    // A column at or past the width does not exist: none is sent.
    columns = start < grid->m_width ? 1 : 0;
  }
  Debug_PutU32(buffer, uint32_t(grid->m_width));
  Debug_PutU32(buffer, uint32_t(grid->m_height));
  Debug_PutU32(buffer, uint32_t(columns));
  for (int32_t x = start; x < start + columns; ++x)
    for (int32_t y = 0; y < grid->m_height; ++y) Debug_WriteValue(grid->Cell(x, y), buffer);
}

// The window of a structure, or the mark of a missing one.
template <typename Structure>
void WriteWindow(IBuffer* buffer, const Structure* structure, int32_t start,
                 void (*write)(IBuffer*, const Structure*, int32_t)) {
  if (structure)
    write(buffer, structure, start);
  else
    Missing(buffer);
}

// The element a setter replaces, or null.
bool SetElement(RValue* element, const RValue* value) {
  if (!element) return false;
  RValue_Assign(element, value);
  return true;
}

}  // namespace

void Debug_WriteDSList(IBuffer* buffer, int32_t index, int32_t start) {
  WriteWindow(buffer, g_DsLists.Get(index), start, WriteList);
}

void Debug_WriteDSMap(IBuffer* buffer, int32_t index, int32_t start) {
  WriteWindow(buffer, g_DsMaps.Get(index), start, WriteMap);
}

void Debug_WriteDSStack(IBuffer* buffer, int32_t index, int32_t start) {
  WriteWindow(buffer, g_DsStacks.Get(index), start, WriteStack);
}

void Debug_WriteDSQueue(IBuffer* buffer, int32_t index, int32_t start) {
  WriteWindow(buffer, g_DsQueues.Get(index), start, WriteQueue);
}

void Debug_WriteDSPriority(IBuffer* buffer, int32_t index, int32_t start) {
  WriteWindow(buffer, g_DsPriorities.Get(index), start, WritePriority);
}

void Debug_WriteDSGrid(IBuffer* buffer, int32_t index, int32_t start) {
  WriteWindow(buffer, g_DsGrids.Get(index), start, WriteGrid);
}

void Debug_WriteDSWindow(IBuffer* buffer, uint32_t kind, int32_t index, int32_t start) {
  switch (kind) {
    case kDebugDSList:
      return Debug_WriteDSList(buffer, index, start);
    case kDebugDSMap:
      return Debug_WriteDSMap(buffer, index, start);
    case kDebugDSStack:
      return Debug_WriteDSStack(buffer, index, start);
    case kDebugDSQueue:
      return Debug_WriteDSQueue(buffer, index, start);
    case kDebugDSPriority:
      return Debug_WriteDSPriority(buffer, index, start);
    case kDebugDSGrid:
      return Debug_WriteDSGrid(buffer, index, start);
    default:
      return;
  }
}

bool Debug_SetDSListElement(int32_t index, int32_t position, const RValue* value) {
  CDS_List* s = g_DsLists.Get(index);
  return s && position >= 0 && position < s->m_count && SetElement(&s->m_items[position], value);
}

bool Debug_SetDSMapValue(int32_t index, int32_t position, const RValue* value) {
  CDS_Map* s = g_DsMaps.Get(index);
  if (!s || position < 0 || position >= s->Size()) return false;
  DSMapEntry* entry = MapEntryAt(s, position);
  return entry && SetElement(&entry->value, value);
}

bool Debug_SetDSStackElement(int32_t index, int32_t position, const RValue* value) {
  CDS_Stack* s = g_DsStacks.Get(index);
  return s && position >= 0 && position < s->m_count && SetElement(&s->m_items[s->m_count - position - 1], value);
}

bool Debug_SetDSQueueElement(int32_t index, int32_t position, const RValue* value) {
  CDS_Queue* s = g_DsQueues.Get(index);
  return s && position >= 0 && position < s->m_tail - s->m_head && SetElement(&s->m_items[s->m_head + position], value);
}

bool Debug_SetDSPriorityValue(int32_t index, int32_t position, const RValue* value) {
  CDS_Priority* s = g_DsPriorities.Get(index);
  return s && position >= 0 && position < s->m_count && SetElement(&s->m_values[position], value);
}

bool Debug_SetDSElement(uint32_t kind, int32_t index, int32_t position, int32_t secondPosition, const RValue* value) {
  switch (kind) {
    case kDebugDSList:
      return Debug_SetDSListElement(index, position, value);
    case kDebugDSMap:
      return Debug_SetDSMapValue(index, position, value);
    case kDebugDSStack:
      return Debug_SetDSStackElement(index, position, value);
    case kDebugDSQueue:
      return Debug_SetDSQueueElement(index, position, value);
    case kDebugDSPriority:
      return Debug_SetDSPriorityValue(index, position, value);
    case kDebugDSGrid:
      return position >= 0 && DsGrid_SetCellByIndex(index, position, secondPosition, value);
    default:
      return false;
  }
}
