// Priority queues: unsorted (value, priority) pairs selected by a linear scan.
#include "platform/MemoryManager.h"
#include "support/Support_Data_Structures.h"

// Keeps values and their priorities in two parallel slot arrays, where index i in both forms one
// pair and the order carries no meaning. Adding appends a pair; lookups and selection scan the
// pairs linearly, and deletion moves the last pair into the hole. Slots above the count may still
// hold values, so clearing, copying and marking cover the full capacities.
CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Add(const RValue* value, const RValue* priority) {
  // Each array has its own capacity, recorded as soon as it has grown. If the second growth fails,
  // the lengths differ and a later call grows only the shorter array.
  if (m_count >= m_valueCapacity || m_count >= m_priorityCapacity) {
    int64_t target = int64_t(m_count) + 16;
    if (target > DS_MAX_SLOTS) return;
    if (m_valueCapacity < target) {
      if (!DS_GrowSlots(&m_values, m_valueCapacity, int32_t(target))) return;
      m_valueCapacity = int32_t(target);
    }
    if (m_priorityCapacity < target) {
      if (!DS_GrowSlots(&m_priorities, m_priorityCapacity, int32_t(target))) return;
      m_priorityCapacity = int32_t(target);
    }
  }
  DS_StoreCopy(&m_values[m_count], value);
  DS_StoreCopy(&m_priorities[m_count], priority);
  ++m_count;
}

// With duplicate values the lowest index wins, so changing or deleting by value affects a single
// pair.
int32_t CDS_Priority::FindValue(const RValue* value) const {
  for (int32_t i = 0; i < m_count; ++i) {
    if (DS_Compare(&m_values[i], value) == 0) return i;
  }
  return -1;
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority) {
  int32_t i = FindValue(value);
  if (i >= 0) DS_StoreCopy(&m_priorities[i], priority);
}

// Points into the slot array itself, so an add that grows the array can invalidate it.
RValue* CDS_Priority::GetPriority(const RValue* value) {
  int32_t i = FindValue(value);
  return i >= 0 ? &m_priorities[i] : nullptr;
}

// The last pair fills the hole; its own slots keep their content until they are written again.
void CDS_Priority::DeleteValue(const RValue* value) {
  int32_t i = FindValue(value);
  if (i < 0) return;
  DS_FreeSlot(&m_values[i]);
  DS_FreeSlot(&m_priorities[i]);
  int32_t last = m_count - 1;
  DS_StoreCopy(&m_values[i], &m_values[last]);
  DS_StoreCopy(&m_priorities[i], &m_priorities[last]);
  --m_count;
}

// The earliest pair with the lowest (or highest) priority: later pairs win only when strictly better.
int32_t CDS_Priority::Select(bool highest) const {
  int32_t best = 0;
  if (highest) {
    for (int32_t i = 1; i < m_count; ++i) {
      if (DS_Compare(&m_priorities[i], &m_priorities[best]) > 0) best = i;
    }
  } else {
    for (int32_t i = 1; i < m_count; ++i) {
      if (DS_Compare(&m_priorities[i], &m_priorities[best]) < 0) best = i;
    }
  }
  return best;
}

void CDS_Priority::DeleteSelected(RValue* result, bool highest) {
  RValue_SetReal(result, 0.0);
  if (m_count == 0) return;
  int32_t a = Select(highest);
  RValue_Copy(result, &m_values[a]);
  DS_FreeSlot(&m_values[a]);
  DS_FreeSlot(&m_priorities[a]);
  int32_t last = m_count - 1;
  if (a != last) {
    // A raw move hands over ownership, so the last slots are reset below without being released.
    // It also reorders ties: after removing the first of priorities 1, 3, 3, the later 3 comes
    // first.
    m_values[a] = m_values[last];
    m_priorities[a] = m_priorities[last];
  }
  m_values[last] = RValue{};
  m_priorities[last] = RValue{};
  --m_count;
}

void CDS_Priority::Clear() {
  m_count = 0;
  for (int32_t i = 0; i < m_valueCapacity; ++i) DS_FreeSlot(&m_values[i]);
  for (int32_t i = 0; i < m_priorityCapacity; ++i) DS_FreeSlot(&m_priorities[i]);
  MEM_FREE(m_values);
  MEM_FREE(m_priorities);
  m_values = m_priorities = nullptr;
  m_valueCapacity = m_priorityCapacity = 0;
}

void CDS_Priority::Assign(const CDS_Priority* source) {
  if (source == this) return;
  if (!source) {
    Clear();
    return;
  }
  if (!DS_CopySlots(&m_values, &m_valueCapacity, source->m_values, source->m_valueCapacity) ||
      !DS_CopySlots(&m_priorities, &m_priorityCapacity, source->m_priorities, source->m_priorityCapacity)) {
    // A half-finished copy could leave values without matching priorities, so the queue is emptied
    // instead.
    Clear();
    return;
  }
  m_count = source->m_count;
}

void CDS_Priority::MarkReferences(DS_ValueVisitor visit, void* context) {
  for (int32_t i = 0; i < m_valueCapacity; ++i) visit(&m_values[i], context);
  for (int32_t i = 0; i < m_priorityCapacity; ++i) visit(&m_priorities[i], context);
}
