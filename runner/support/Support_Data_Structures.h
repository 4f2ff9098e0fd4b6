// The script-visible data structures: stacks, queues, lists, maps, priority queues and grids, the
// tolerance comparison they share and their hexadecimal text forms. The builtins address them through
// the handle tables of Support_Data_Structures_Tables.h.
#pragma once
#include <cstdint>
#include <vector>

#include "base/RValue.h"
#include "support/Support_Data_Structures_Hash.h"

class MemoryStream;

// Marks in the top byte of a stored value's kind word: the entry is the handle of a ds_list (or a
// ds_map) that the list or map holding it owns. A mark counts only while the kind is KIND_REAL.
constexpr uint32_t DS_MARK_LIST = 0x40000000;
constexpr uint32_t DS_MARK_MAP = 0x80000000;
constexpr uint32_t DS_MARK_BITS = 0xFF000000;

// The most slots any container holds: its storage stays below 2 GB.
constexpr int32_t DS_MAX_SLOTS = int32_t(0x7FFFFFFF / sizeof(RValue));

// Comparison tolerance of the data structures (initially 1e-8).
extern double g_DSPrecision;
void DS_SetPrecision(double x);

// Tolerance comparison with a fast path for two reals; otherwise RValue_Compare.
inline int32_t DS_Compare(const RValue* a, const RValue* b) {
  if (((a->kind | b->kind) & KIND_MASK) == KIND_REAL) {
    double d = a->val - b->val;
    if (d > g_DSPrecision) return 1;
    if (d < -g_DSPrecision) return -1;
    return 0;
  }
  return RValue_Compare(a, b, g_DSPrecision);
}

// Visitor over the values a structure holds (the script-object collector marks through it).
using DS_ValueVisitor = void (*)(RValue* value, void* context);

// Releases a stored value without acting on its marks and makes it undefined.
inline void DS_FreeSlot(RValue* v) {
  v->kind &= KIND_MASK;
  RValue_Free(v);
}

// Stores a copy into a slot that holds a value (released first, its marks ignored). The copy is
// taken before the release, so a value that lives in the slot itself stays valid.
inline void DS_StoreCopy(RValue* slot, const RValue* value) {
  RValue copy{};
  RValue_Copy(&copy, value);
  DS_FreeSlot(slot);
  *slot = copy;
}

// A copy of a value with its marks dropped: what lists and maps hand out and what their copies hold.
inline void DS_CopyWithoutMarks(RValue* target, const RValue* source) {
  RValue_Copy(target, source);
  target->kind &= KIND_MASK;
}

// Grows a slot array from oldCapacity to newCapacity slots (new slots real 0); false when the count
// is above DS_MAX_SLOTS or the memory cannot be had (nothing changes then).
bool DS_GrowSlots(RValue** items, int32_t oldCapacity, int32_t newCapacity);
// Makes a slot array hold exactly `wanted` slots for an assignment: grows it (new slots real 0) or
// releases the slots above; false when it cannot grow.
bool DS_SetSlotCount(RValue** items, int32_t* capacity, int32_t wanted);
// The assignment of slot arrays: exactly the source's slots, each a copy with its marks.
bool DS_CopySlots(RValue** items, int32_t* capacity, const RValue* source, int32_t sourceCapacity);

// ---- Linear containers ----

class CDS_Stack {
 public:
  CDS_Stack() = default;
  virtual ~CDS_Stack();
  CDS_Stack(const CDS_Stack&) = delete;
  CDS_Stack& operator=(const CDS_Stack&) = delete;

  void Push(const RValue* value);
  RValue* Pop();
  RValue* Top();
  bool Empty() const { return m_count == 0; }
  int32_t Size() const { return m_count; }
  void Clear();
  void Assign(const CDS_Stack* source);
  void MarkReferences(DS_ValueVisitor visit, void* context);
  char* WriteToString() const;
  bool ReadFromString(const char* text, bool legacy);

  int32_t m_count = 0;
  int32_t m_capacity = 0;
  RValue* m_items = nullptr;
};

class CDS_Queue {
 public:
  CDS_Queue() = default;
  virtual ~CDS_Queue();
  CDS_Queue(const CDS_Queue&) = delete;
  CDS_Queue& operator=(const CDS_Queue&) = delete;

  void Enqueue(const RValue* value);
  // Removes the oldest value and answers it (null when empty); it stays valid until the next change.
  // Once half of the slots before the tail hold removed values, the rest move to the start.
  RValue* Dequeue() {
    if (m_head == m_tail) return nullptr;
    const int32_t h = m_head++;
    return h >= 16 && h >= m_tail / 2 ? Compact(h) : &m_items[h];
  }
  RValue* Head();
  RValue* Tail();
  bool Empty() const { return m_head == m_tail; }
  int32_t Size() const { return m_tail - m_head; }
  void Clear();
  void Assign(const CDS_Queue* source);
  void MarkReferences(DS_ValueVisitor visit, void* context);
  char* WriteToString() const;
  bool ReadFromString(const char* text, bool legacy);

  int32_t m_tail = 0;
  int32_t m_head = 0;
  int32_t m_capacity = 0;
  RValue* m_items = nullptr;

 private:
  RValue* Compact(int32_t h);
};

// What lists and maps share as owners of nested structures. Each has a serial number that no other
// structure of the run shares; a nested list or map records the serials of the structures that
// marked it (every marker and every copy of a marker owns it), and only their clears destroy it. A
// stale mark left on a recycled handle names a structure made later, which no one marked, so it
// destroys nothing.
class CDS_Nestable {
 public:
  CDS_Nestable();
  virtual ~CDS_Nestable() = default;
  bool OwnedBy(uint64_t serial) const;
  void AddOwner(uint64_t serial);
  uint64_t m_serial;
  std::vector<uint64_t> m_owners;  // serials of the lists and maps that own it
  bool m_clearing = false;         // a clear of this structure is running
};

class CDS_List : public CDS_Nestable {
 public:
  CDS_List() = default;
  ~CDS_List() override;
  CDS_List(const CDS_List&) = delete;
  CDS_List& operator=(const CDS_List&) = delete;

  void Add(const RValue* value);
  void Insert(int32_t index, const RValue* value);
  void Set(int32_t index, const RValue* value, RValue* previous);
  void Replace(int32_t index, const RValue* value);
  void Delete(int32_t index);
  int32_t FindIndex(const RValue* value) const;
  RValue* GetValue(int32_t index);
  bool Empty() const { return m_count == 0; }
  int32_t Size() const { return m_count; }
  void Sort(bool ascending);
  void Shuffle();
  void Clear();
  void Assign(const CDS_List* source);
  // Sets the list or map mark on entry index (which must be a real) and makes this list the
  // owner of the structure it names; false when the entry does not exist.
  bool Mark(int32_t index, uint32_t mark);
  void MarkReferences(DS_ValueVisitor visit, void* context);
  char* WriteToString() const;
  bool ReadFromString(const char* text, bool legacy);

  int32_t m_count = 0;
  int32_t m_capacity = 0;
  RValue* m_items = nullptr;
};

// A map entry: key then value.
struct DSMapEntry {
  RValue key;
  RValue value;
};

class CDS_Map : public CDS_Nestable {
 public:
  explicit CDS_Map(int32_t buckets = 4096);
  ~CDS_Map() override;
  CDS_Map(const CDS_Map&) = delete;
  CDS_Map& operator=(const CDS_Map&) = delete;

  static uint32_t KeyHash(const RValue* key);

  DSMapEntry* Find(const RValue* key) const;
  bool Exists(const RValue* key) const { return Find(key) != nullptr; }
  bool Add(const RValue* key, const RValue* value);
  void Set(const RValue* key, const RValue* value, RValue* previous);
  bool Replace(const RValue* key, const RValue* value);
  bool AddNamed(const char* name, double number, const char* text);
  bool Delete(const RValue* key);
  bool Empty() const { return m_hash.Count() == 0; }
  int32_t Size() const { return m_hash.Count(); }
  RValue* FindFirst() const;
  RValue* FindLast() const;
  RValue* FindNext(const RValue* key) const;
  RValue* FindPrevious(const RValue* key) const;
  void Clear();
  void Assign(const CDS_Map* source);
  // Adds the pair with the value marked as a nested list or map that this map owns.
  bool AddMarked(const RValue* key, const RValue* value, uint32_t mark);
  bool ReplaceMarked(const RValue* key, const RValue* value, uint32_t mark);
  void MarkReferences(DS_ValueVisitor visit, void* context);
  char* WriteToString() const;
  bool ReadFromString(const char* text);

  BucketHash& Hash() { return m_hash; }
  const BucketHash& Hash() const { return m_hash; }

 private:
  // Releases every key and value (marked structures are left alone) and frees the entries.
  void ReleaseAll();
  // Inserts a new entry holding copies, without a duplicate test.
  void InsertNew(const RValue* key, const RValue* value);
  BucketHash::Node* FindNode(const RValue* key) const;

  BucketHash m_hash;
};

// ---- Priority queues and grids ----

class CDS_Priority {
 public:
  CDS_Priority() = default;
  virtual ~CDS_Priority();
  CDS_Priority(const CDS_Priority&) = delete;
  CDS_Priority& operator=(const CDS_Priority&) = delete;

  void Add(const RValue* value, const RValue* priority);
  void ChangePriority(const RValue* value, const RValue* priority);
  RValue* GetPriority(const RValue* value);
  void DeleteValue(const RValue* value);
  void DeleteMin(RValue* result) { DeleteSelected(result, false); }
  void DeleteMax(RValue* result) { DeleteSelected(result, true); }
  RValue* FindMin() { return m_count ? &m_values[Select(false)] : nullptr; }
  RValue* FindMax() { return m_count ? &m_values[Select(true)] : nullptr; }
  bool Empty() const { return m_count == 0; }
  int32_t Size() const { return m_count; }
  void Clear();
  void Assign(const CDS_Priority* source);
  void MarkReferences(DS_ValueVisitor visit, void* context);
  char* WriteToString() const;
  bool ReadFromString(const char* text, bool legacy);

  int32_t m_count = 0;
  int32_t m_valueCapacity = 0;
  RValue* m_values = nullptr;
  int32_t m_priorityCapacity = 0;
  RValue* m_priorities = nullptr;

 private:
  int32_t Select(bool highest) const;
  int32_t FindValue(const RValue* value) const;
  void DeleteSelected(RValue* result, bool highest);
};

// Cell operations of grids.
enum DSGridOperation { DS_GRID_SET = 1, DS_GRID_ADD = 2, DS_GRID_MULTIPLY = 3 };

// A clipped area of a grid: columns x0..x1, rows y0..y1, and for a disk its centre and radius.
struct DSGridArea {
  int32_t x0, y0, x1, y1;
  bool disk;
  double xm, ym, r;
  bool Empty() const { return x1 < x0 || y1 < y0; }
};

class CDS_Grid {
 public:
  // Grids hold at most this many cells (width × height); larger sizes are refused.
  static constexpr int64_t kMaxCells = DS_MAX_SLOTS;

  CDS_Grid(int32_t width, int32_t height);
  ~CDS_Grid();
  CDS_Grid(const CDS_Grid&) = delete;
  CDS_Grid& operator=(const CDS_Grid&) = delete;

  // Whether a width × height grid is allowed: each side, and the product, at most kMaxCells
  // (a side below 1 counts as 1).
  static bool SizeAllowed(int64_t width, int64_t height);

  // Every cell real 0 at the new size; a refused size leaves a 0 × 0 grid and gives false.
  bool SetSize(int32_t width, int32_t height);
  void Assign(const CDS_Grid* source);
  bool Resize(int32_t width, int32_t height);
  void Clear(const RValue* value);
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  RValue* Cell(int32_t x, int32_t y) { return &m_cells[x + int64_t(y) * m_width]; }
  const RValue* Cell(int32_t x, int32_t y) const { return &m_cells[x + int64_t(y) * m_width]; }

  static void CellOperation(int operation, RValue* cell, const RValue* value);
  // False (after the console line) when the cell is outside the grid.
  bool ApplyCell(int32_t gridIndex, int operation, int32_t x, int32_t y, const RValue* value);
  void ApplyRegion(int operation, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
  void ApplyDisk(int operation, double xm, double ym, double r, const RValue* value);
  void ApplyGridRegion(int operation, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x,
                       int32_t y);

  DSGridArea Region(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  DSGridArea Disk(double xm, double ym, double r) const;
  // Calls fn(x, y, cell) for every cell of the area in walk order (x outer, y inner) until fn
  // returns false.
  template <class Fn>
  void Walk(const DSGridArea& area, Fn fn) {
    if (area.Empty()) return;
    double r2 = area.r * area.r;
    for (int32_t x = area.x0; x <= area.x1; ++x) {
      for (int32_t y = area.y0; y <= area.y1; ++y) {
        if (area.disk) {
          double dx = x - area.xm, dy = y - area.ym;
          if (dx * dx + dy * dy > r2) continue;
        }
        if (!fn(x, y, Cell(x, y))) return;
      }
    }
  }

  // Region statistics (an area from Region) and disk statistics (an area from Disk).
  void GetSum(const DSGridArea& region, RValue* result);
  void GetMax(const DSGridArea& region, RValue* result) { GetExtreme(region, result, true, "ds_grid_get_max"); }
  void GetMin(const DSGridArea& region, RValue* result) { GetExtreme(region, result, false, "ds_grid_get_min"); }
  void GetMean(const DSGridArea& region, RValue* result) { MeanOfReals(region, result); }
  void GetDiskSum(const DSGridArea& disk, RValue* result);
  // The disk maximum's warning names ds_grid_get_max, as the region maximum's does.
  void GetDiskMax(const DSGridArea& disk, RValue* result) { GetExtreme(disk, result, true, "ds_grid_get_max"); }
  void GetDiskMin(const DSGridArea& disk, RValue* result) { GetExtreme(disk, result, false, "ds_grid_get_disk_min"); }
  void GetDiskMean(const DSGridArea& disk, RValue* result) { MeanOfReals(disk, result); }
  // Searches: the result is 1 when a cell equals the value (else 0), or that cell's x or y (else -1).
  void ValueExists(const DSGridArea& region, const RValue* value, RValue* result) { Search(region, value, 0, result); }
  void ValueX(const DSGridArea& region, const RValue* value, RValue* result) { Search(region, value, 1, result); }
  void ValueY(const DSGridArea& region, const RValue* value, RValue* result) { Search(region, value, 2, result); }
  void ValueDiskExists(const DSGridArea& disk, const RValue* value, RValue* result) { Search(disk, value, 0, result); }
  void ValueDiskX(const DSGridArea& disk, const RValue* value, RValue* result) { Search(disk, value, 1, result); }
  void ValueDiskY(const DSGridArea& disk, const RValue* value, RValue* result) { Search(disk, value, 2, result); }
  void Shuffle();
  void SortColumn(int32_t column, int32_t direction);
  void MarkReferences(DS_ValueVisitor visit, void* context);
  char* WriteToString() const;
  bool ReadFromString(const char* text, bool legacy);

  RValue* m_cells = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;

 private:
  void ReleaseCells();
  // Maximum (highest) or minimum of the area; the warning names the builtin.
  void GetExtreme(const DSGridArea& area, RValue* result, bool highest, const char* warningName);
  // The mean of the area's real cells.
  void MeanOfReals(const DSGridArea& area, RValue* result);
  // The first cell equal to the value: 0 exists, 1 its x, 2 its y.
  void Search(const DSGridArea& area, const RValue* value, int what, RValue* result);
};

// Stores a copy of the value in cell (x, y) (old content released first); no bounds check.
void DsGrid_SetCell(CDS_Grid* grid, int32_t x, int32_t y, const RValue* value);
// The same by grid handle, with the handle and the cell checked; false when either is bad.
bool DsGrid_SetCellByIndex(int32_t index, int32_t x, int32_t y, const RValue* value);

// The engine's validation flag as the grid extremes see it (set by DsGrid_SelectAccessors).
extern const bool& g_DSValidating;
void DS_SetValidating(bool validating);

// ---- Text forms ----

// Appends the serialised value.
void DS_WriteValue(MemoryStream* stream, const RValue* value);
// Reads one serialised value into v (released first). Mode 0 current layout, 1 legacy (kind, real,
// text), 2 first layout. False when the record is damaged (a count or length beyond the bytes left,
// or arrays nested too deeply); v is undefined then.
bool DS_ReadValue(RValue* v, MemoryStream* stream, int mode);

// ---- CSV ----

// Reads a comma-separated text into a new grid; the grid's handle, or -1.
int32_t CSV_LoadGrid(const char* name);
int32_t CSV_LoadGridFromBytes(const uint8_t* data, int64_t size);
