// Stacks, queues and lists, and what every container shares: the comparison tolerance and slot
// storage growth.
#include <cmath>
#include <cstring>

#include "platform/MemoryManager.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Env.h"
#include "support/Support_Random.h"
#include "support/Support_Data_Structures_Sort.h"
#include "support/Support_Data_Structures_Tables.h"

double g_DSPrecision = 1e-8;

void DS_SetPrecision(double x) { g_DSPrecision = std::fabs(x); }

bool DS_GrowSlots(RValue** items, int32_t oldCapacity, int32_t newCapacity) {
  if (newCapacity <= oldCapacity) return true;
  if (newCapacity > DS_MAX_SLOTS) return false;
  auto* grown = static_cast<RValue*>(MEM_REALLOC(*items, uint32_t(size_t(newCapacity) * sizeof(RValue))));
  if (!grown) return false;
  std::memset(static_cast<void*>(grown + oldCapacity), 0, size_t(newCapacity - oldCapacity) * sizeof(RValue));
  *items = grown;
  return true;
}

// Makes a slot array hold exactly `wanted` slots for an assignment: grows it (new slots real 0) or
// releases the slots above; false when it cannot grow.
bool DS_SetSlotCount(RValue** items, int32_t* capacity, int32_t wanted) {
  if (wanted > *capacity) {
    if (!DS_GrowSlots(items, *capacity, wanted)) return false;
  } else {
    for (int32_t i = wanted; i < *capacity; ++i) DS_FreeSlot(&(*items)[i]);
  }
  *capacity = wanted;
  return true;
}

bool DS_CopySlots(RValue** items, int32_t* capacity, const RValue* source, int32_t sourceCapacity) {
  if (!DS_SetSlotCount(items, capacity, sourceCapacity)) return false;
  for (int32_t i = 0; i < sourceCapacity; ++i) DS_StoreCopy(&(*items)[i], &source[i]);
  return true;
}

namespace {

// A slot array grows to `needed` + extra slots (never beyond the limit); false when it cannot.
bool GrowTo(RValue** items, int32_t* capacity, int64_t needed, int64_t extra) {
  if (needed <= *capacity) return true;
  int64_t target = needed + extra;
  if (target > DS_MAX_SLOTS) target = DS_MAX_SLOTS;
  if (target < needed) return false;
  if (!DS_GrowSlots(items, *capacity, int32_t(target))) return false;
  *capacity = int32_t(target);
  return true;
}

}  // namespace

// ---- CDS_Stack ----

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::Push(const RValue* value) {
  RValue copy{};
  RValue_Copy(&copy, value);
  if (m_count >= m_capacity && !GrowTo(&m_items, &m_capacity, int64_t(m_count) + 1, 15)) {
    DS_FreeSlot(&copy);
    return;
  }
  DS_FreeSlot(&m_items[m_count]);
  m_items[m_count++] = copy;
}

RValue* CDS_Stack::Pop() {
  if (m_count <= 0) return nullptr;
  return &m_items[--m_count];
}

RValue* CDS_Stack::Top() { return m_count > 0 ? &m_items[m_count - 1] : nullptr; }

void CDS_Stack::Clear() {
  for (int32_t i = 0; i < m_capacity; ++i) DS_FreeSlot(&m_items[i]);
  MEM_FREE(m_items);
  m_items = nullptr;
  m_count = 0;
  m_capacity = 0;
}

void CDS_Stack::Assign(const CDS_Stack* source) {
  if (source == this) return;
  if (!source) {
    Clear();
    return;
  }
  if (DS_CopySlots(&m_items, &m_capacity, source->m_items, source->m_capacity)) m_count = source->m_count;
}

void CDS_Stack::MarkReferences(DS_ValueVisitor visit, void* context) {
  for (int32_t i = 0; i < m_count; ++i) visit(&m_items[i], context);
}

// ---- CDS_Queue ----

CDS_Queue::~CDS_Queue() {
  Clear();
  MEM_FREE(m_items);
}

void CDS_Queue::Enqueue(const RValue* value) {
  RValue copy{};
  RValue_Copy(&copy, value);
  if (m_tail >= m_capacity) {
    int64_t target = int64_t(m_tail) + 16;
    if (target > DS_MAX_SLOTS || !DS_GrowSlots(&m_items, m_capacity, int32_t(target))) {
      DS_FreeSlot(&copy);
      return;
    }
    m_capacity = int32_t(target);
  }
  DS_FreeSlot(&m_items[m_tail]);
  m_items[m_tail++] = copy;
}

RValue* CDS_Queue::Compact(int32_t h) {
  // The values after the removed one are copied to the start, each over a removed value that is
  // released first; the slots they came from keep their values until they are written again. The two
  // ranges never overlap, since h is at least half the tail, and slot h lies at or beyond the new
  // tail, so the removed value stays there for the caller.
  const int32_t moved = m_tail - (h + 1);
  for (int32_t i = 0; i < moved; ++i) DS_StoreCopy(&m_items[i], &m_items[h + 1 + i]);
  m_tail = moved;
  m_head = 0;
  return &m_items[h];
}

RValue* CDS_Queue::Head() { return m_head == m_tail ? nullptr : &m_items[m_head]; }

RValue* CDS_Queue::Tail() { return m_head == m_tail ? nullptr : &m_items[m_tail - 1]; }

// The storage block stays allocated; the logical capacity becomes 0 and the next enqueue grows it.
void CDS_Queue::Clear() {
  for (int32_t i = 0; i < m_capacity; ++i) DS_FreeSlot(&m_items[i]);
  m_tail = 0;
  m_head = 0;
  m_capacity = 0;
}

void CDS_Queue::Assign(const CDS_Queue* source) {
  if (source == this) return;
  if (!source) {
    Clear();
    return;
  }
  if (!DS_CopySlots(&m_items, &m_capacity, source->m_items, source->m_capacity)) return;
  m_tail = source->m_tail;
  m_head = source->m_head;
}

void CDS_Queue::MarkReferences(DS_ValueVisitor visit, void* context) {
  for (int32_t i = 0; i < m_capacity; ++i) visit(&m_items[i], context);
}

// ---- CDS_List ----

namespace {
uint64_t g_nextSerial = 1;
}  // namespace

CDS_Nestable::CDS_Nestable() : m_serial(g_nextSerial++) {}

bool CDS_Nestable::OwnedBy(uint64_t serial) const {
  for (uint64_t owner : m_owners)
    if (owner == serial) return true;
  return false;
}

void CDS_Nestable::AddOwner(uint64_t serial) {
  if (!OwnedBy(serial)) m_owners.push_back(serial);
}

CDS_List::~CDS_List() {
  Clear();
  MEM_FREE(m_items);
}

void CDS_List::Add(const RValue* value) {
  RValue copy{};
  RValue_Copy(&copy, value);
  if (m_count >= m_capacity) {
    int32_t increment = m_capacity / 8 >= 16 ? m_capacity / 8 : 16;
    if (!GrowTo(&m_items, &m_capacity, int64_t(m_count) + 1, increment - 1)) {
      DS_FreeSlot(&copy);
      return;
    }
  }
  DS_FreeSlot(&m_items[m_count]);
  m_items[m_count++] = copy;
}

void CDS_List::Insert(int32_t index, const RValue* value) {
  if (index < 0 || index > m_count) return;
  RValue copy{};
  RValue_Copy(&copy, value);
  if (m_count >= m_capacity && !GrowTo(&m_items, &m_capacity, int64_t(m_count) + 1, 15)) {
    DS_FreeSlot(&copy);
    return;
  }
  // The slot at count may hold a value left by an earlier clear or delete; it is released before
  // the raw move overwrites it.
  DS_FreeSlot(&m_items[m_count]);
  std::memmove(static_cast<void*>(&m_items[index + 1]), &m_items[index], size_t(m_count - index) * sizeof(RValue));
  m_items[index] = copy;
  ++m_count;
}

void CDS_List::Set(int32_t index, const RValue* value, RValue* previous) {
  if (index < 0) return;
  if (index >= m_count) {
    if (int64_t(index) + 1 > DS_MAX_SLOTS) return;
    if (!GrowTo(&m_items, &m_capacity, int64_t(index) + 1, 16)) return;
    m_count = index + 1;
  }
  if (previous) {
    RValue old{};
    DS_CopyWithoutMarks(&old, &m_items[index]);
    RValue_Free(previous);
    *previous = old;
  }
  DS_StoreCopy(&m_items[index], value);
}

void CDS_List::Replace(int32_t index, const RValue* value) {
  if (index < 0 || index >= m_count) return;
  DS_StoreCopy(&m_items[index], value);
}

void CDS_List::Delete(int32_t index) {
  if (index < 0 || index >= m_count) return;
  DS_FreeSlot(&m_items[index]);
  std::memmove(static_cast<void*>(&m_items[index]), &m_items[index + 1], size_t(m_count - index - 1) * sizeof(RValue));
  std::memset(static_cast<void*>(&m_items[m_count - 1]), 0, sizeof(RValue));
  --m_count;
}

int32_t CDS_List::FindIndex(const RValue* value) const {
  for (int32_t i = 0; i < m_count; ++i) {
    if (DS_Compare(&m_items[i], value) == 0) return i;
  }
  return -1;
}

RValue* CDS_List::GetValue(int32_t index) { return index >= 0 && index < m_count ? &m_items[index] : nullptr; }

namespace {

void SwapRaw(RValue* a, RValue* b) {
  RValue t = *a;
  *a = *b;
  *b = t;
}

// The list's sort: an insertion sort in place. Each entry moves left, one swap at a time, while the
// comparison of its left neighbour with it is greater than 0 (ascending) or at most 0 (descending).
void InsertionSort(RValue* items, int32_t count, bool ascending) {
  for (int32_t i = 1; i < count; ++i) {
    for (int32_t j = i; j > 0; --j) {
      const int32_t c = DS_Compare(&items[j - 1], &items[j]);
      if (ascending ? c <= 0 : c > 0) break;
      SwapRaw(&items[j - 1], &items[j]);
    }
  }
}

bool IsNumber(uint32_t kind) { return kind == KIND_REAL || kind == KIND_BOOL; }

// Whether a list holds only entries among which the comparison may be a consistent order: reals and
// bools that are no NaN, and strings with a record, but not bools beside strings (a bool and a string
// compare greater both ways).
bool SortableByMerging(const RValue* items, int32_t count) {
  bool bools = false, strings = false;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t kind = items[i].kind & KIND_MASK;
    if (IsNumber(kind)) {
      if (items[i].val != items[i].val) return false;
      bools |= kind == KIND_BOOL;
    } else if (kind == KIND_STRING && items[i].str) {
      strings = true;
    } else {
      return false;
    }
  }
  return !(bools && strings);
}

// Whether two neighbours of a merged list stand in an order on which the comparison agrees for
// every pair of the list: numbers in order and either equal or further apart than the tolerance,
// strings in byte order, reals before strings (ascending; the reverse descending).
bool InOrder(const RValue& left, const RValue& right, bool ascending) {
  const RValue& low = ascending ? left : right;
  const RValue& high = ascending ? right : left;
  const uint32_t kl = low.kind & KIND_MASK, kh = high.kind & KIND_MASK;
  if (IsNumber(kl) && IsNumber(kh))
    return low.val == high.val || (low.val < high.val && high.val - low.val > g_DSPrecision);
  if (kl == KIND_STRING && kh == KIND_STRING)
    return std::strcmp(low.str->text ? low.str->text : "", high.str->text ? high.str->text : "") <= 0;
  return kl == KIND_REAL && kh == KIND_STRING;
}

}  // namespace

// The order is that of the insertion sort above. Where the comparison is a consistent order on the
// entries (no two of them closer than the tolerance without being equal, no kinds that compare
// greater both ways), a stable merge sort gives that same order in O(n log n) comparisons: ascending
// directly, descending after reversing the list (equal entries then end in the reverse of their
// earlier order, as the insertion sort leaves them). The merged order is checked neighbour by
// neighbour; when the check fails the list is put back and sorted by insertion. Insertion alone
// takes about 80 times as long for 10,000 unsorted reals (bench_ds BM_ListSortByInsertion); a list
// already in order costs it one comparison an entry (BM_ListSortMixedKinds).
void CDS_List::Sort(bool ascending) {
  if (m_count < 2) return;
  const size_t bytes = size_t(m_count) * sizeof(RValue);
  auto* original =
      SortableByMerging(m_items, m_count) ? static_cast<RValue*>(MEM_ALLOC(uint32_t(bytes), false)) : nullptr;
  if (!original) {
    InsertionSort(m_items, m_count, ascending);
    return;
  }
  std::memcpy(static_cast<void*>(original), m_items, bytes);
  if (ascending) {
    DS_MergeSort(m_items, m_count, [](const RValue& l, const RValue& r) { return DS_Compare(&l, &r) > 0; });
  } else {
    for (int32_t i = 0, j = m_count - 1; i < j; ++i, --j) SwapRaw(&m_items[i], &m_items[j]);
    DS_MergeSort(m_items, m_count, [](const RValue& l, const RValue& r) { return DS_Compare(&l, &r) < 0; });
  }
  for (int32_t i = 1; i < m_count; ++i) {
    if (InOrder(m_items[i - 1], m_items[i], ascending)) continue;
    std::memcpy(static_cast<void*>(m_items), original, bytes);
    InsertionSort(m_items, m_count, ascending);
    break;
  }
  MEM_FREE(original);
}

void CDS_List::Shuffle() {
  if (m_count <= 0) return;
  for (int64_t n = 0; n < int64_t(m_count) * 8; ++n) {
    int32_t i1 = int32_t(Random_Int(m_count));
    int32_t i2 = int32_t(Random_Int(m_count));
    if (i1 < 0 || i1 >= m_count) {
      DS_ConsoleOutput("ind1=%d", i1);
      continue;
    }
    if (i2 < 0 || i2 >= m_count) {
      DS_ConsoleOutput("ind2=%d", i2);
      continue;
    }
    RValue t = m_items[i1];
    m_items[i1] = m_items[i2];
    m_items[i2] = t;
  }
}

// Marked entries name structures this list owns: those are taken out of their tables first and
// destroyed once the entries are released.
void CDS_List::Clear() {
  bool outer = !m_clearing;
  m_clearing = true;
  for (int32_t i = 0; i < m_count; ++i) {
    RValue* v = &m_items[i];
    if (v->kind >= DS_MARK_LIST && (v->kind & 0xFFFF) == 0) {
      DS_QueueNestedForDestroy(v->kind & (DS_MARK_LIST | DS_MARK_MAP), v->val, m_serial);
    }
    DS_FreeSlot(v);
  }
  m_count = 0;
  if (outer) {
    DS_DestroyQueuedNested();
    m_clearing = false;
  }
}

// The copy holds the source's values with their marks, and owns the structures they mark as the
// source does.
void CDS_List::Assign(const CDS_List* source) {
  if (source == this) return;
  if (!source) {
    Clear();
    return;
  }
  if (!DS_CopySlots(&m_items, &m_capacity, source->m_items, source->m_capacity)) return;
  m_count = source->m_count;
  for (int32_t i = 0; i < m_count; ++i) {
    const RValue* v = &m_items[i];
    if (v->kind >= DS_MARK_LIST && (v->kind & 0xFFFF) == 0)
      DS_ClaimNested(v->kind & (DS_MARK_LIST | DS_MARK_MAP), v->val, m_serial);
  }
}

bool CDS_List::Mark(int32_t index, uint32_t mark) {
  RValue* v = GetValue(index);
  if (!v) return false;
  v->kind |= mark;
  if ((v->kind & KIND_MASK) == KIND_REAL) DS_ClaimNested(mark, v->val, m_serial);
  return true;
}

void CDS_List::MarkReferences(DS_ValueVisitor visit, void* context) {
  for (int32_t i = 0; i < m_count; ++i) visit(&m_items[i], context);
}
