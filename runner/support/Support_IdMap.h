// An open-addressing map from a 32-bit id to a value, with Robin Hood probing. It serves the
// variable slot maps of objects and every id-keyed map of the engine (layers, layer elements).
//
// The hash of key k is (k + 1) AND 0x7FFFFFFF and a cell whose hash is 0 is empty, so the key -1
// (and 0x7FFFFFFF) cannot be stored. The map doubles when the used cells exceed its threshold,
// (int)(capacity * 0.8) computed in single precision. Cells come from the system heap.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

template <typename V>
class IdMap {
  static_assert(std::is_trivially_copyable_v<V>, "IdMap cells are raw heap memory");

 public:
  struct Cell {
    int32_t key;
    V value;
    uint32_t hash;  // 0 marks an empty cell
  };

  // A power-of-two capacity (8 for slot maps, 128 for the room maps).
  explicit IdMap(int32_t capacity) { Allocate(capacity); }
  // A map without cells yet (an object's slot map before its first slot): Create makes them.
  IdMap() = default;
  ~IdMap() { std::free(m_cells); }

  bool Allocated() const { return m_cells != nullptr; }
  void Create(int32_t capacity) {
    Release();
    Allocate(capacity);
  }
  // Frees the cells; the map is unallocated again.
  void Release() {
    std::free(m_cells);
    m_cells = nullptr;
    m_capacity = m_used = m_mask = m_threshold = 0;
  }
  IdMap(const IdMap&) = delete;
  IdMap& operator=(const IdMap&) = delete;

  static uint32_t Hash(int32_t key) { return (static_cast<uint32_t>(key) + 1u) & 0x7FFFFFFFu; }
  static bool Storable(int32_t key) { return Hash(key) != 0; }

  int32_t Capacity() const { return m_capacity; }
  int32_t Used() const { return m_used; }
  int32_t Threshold() const { return m_threshold; }
  const Cell* Cells() const { return m_cells; }

  // The cell the key's probe starts at (null before the map has cells): it holds the key when the
  // key sits at distance 0.
  const Cell* HomeCell(int32_t key) const {
    return m_cells ? &m_cells[static_cast<int32_t>(Hash(key)) & m_mask] : nullptr;
  }

  // The value under the key, or null when absent.
  V* FindPtr(int32_t key) const {
    if (!m_cells) return nullptr;
    const uint32_t h = Hash(key);
    int32_t i = static_cast<int32_t>(h) & m_mask;
    int32_t d = 0;
    for (;;) {
      Cell& c = m_cells[i];
      if (c.hash == h && c.key == key) return &c.value;
      if (c.hash == 0 || d > Distance(c, i)) return nullptr;
      i = (i + 1) & m_mask;
      ++d;
    }
  }

  // The value under the key, or a value-initialised V (null for pointers) when absent.
  V Find(int32_t key) const {
    V* p = FindPtr(key);
    return p ? *p : V{};
  }

  // Stores the value under the key (replacing an existing one). False for a key that cannot be
  // stored (-1, 0x7FFFFFFF).
  bool Insert(int32_t key, V value) {
    const uint32_t h = Hash(key);
    if (h == 0) return false;
    if (!m_cells) Allocate(8);
    if (m_used > m_threshold) Grow();
    Place(Cell{key, std::move(value), h});
    return true;
  }

  // Removes the key with backward-shift deletion. False when absent.
  bool Remove(int32_t key) {
    const uint32_t h = Hash(key);
    if (h == 0 || !m_cells) return false;
    int32_t i = static_cast<int32_t>(h) & m_mask;
    int32_t d = 0;
    for (;;) {
      Cell& c = m_cells[i];
      if (c.hash == 0 || d > Distance(c, i)) return false;
      if (c.hash == h && c.key == key) break;
      i = (i + 1) & m_mask;
      ++d;
    }
    for (;;) {
      const int32_t n = (i + 1) & m_mask;
      Cell& next = m_cells[n];
      if (next.hash == 0 || Distance(next, n) == 0) break;
      m_cells[i] = std::move(next);
      i = n;
    }
    m_cells[i] = Cell{0, V{}, 0};
    --m_used;
    return true;
  }

  // Empties the map in place, keeping its capacity.
  void Clear() {
    for (int32_t i = 0; i < m_capacity; ++i) m_cells[i] = Cell{0, V{}, 0};
    m_used = 0;
    m_threshold = ThresholdFor(m_capacity);
  }

  // Calls fn(key, value&) for every occupied cell in cell order.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (int32_t i = 0; i < m_capacity; ++i)
      if (m_cells[i].hash != 0) fn(m_cells[i].key, m_cells[i].value);
  }

 private:
  static int32_t ThresholdFor(int32_t capacity) { return static_cast<int32_t>(static_cast<float>(capacity) * 0.8f); }

  // How far a resident sits from its home cell.
  int32_t Distance(const Cell& c, int32_t i) const {
    return (m_capacity + i - static_cast<int32_t>(c.hash & static_cast<uint32_t>(m_mask))) & m_mask;
  }

  void Allocate(int32_t capacity) {
    if (capacity < 2 || (capacity & (capacity - 1)) != 0) capacity = 8;
    Cell* cells = static_cast<Cell*>(std::calloc(static_cast<size_t>(capacity), sizeof(Cell)));
    if (!cells) throw std::bad_alloc();
    for (int32_t i = 0; i < capacity; ++i) new (&cells[i]) Cell{0, V{}, 0};
    m_cells = cells;
    m_capacity = capacity;
    m_mask = capacity - 1;
    m_used = 0;
    m_threshold = ThresholdFor(capacity);
  }

  // Robin Hood placement: the carried entry displaces a resident that sits closer to its home.
  void Place(Cell carried) {
    int32_t i = static_cast<int32_t>(carried.hash) & m_mask;
    int32_t d = 0;
    for (;;) {
      Cell& c = m_cells[i];
      if (c.hash == 0) {
        c = std::move(carried);
        ++m_used;
        return;
      }
      const int32_t r = Distance(c, i);
      if (r < d) {
        std::swap(c, carried);
        d = r;
      } else if (c.hash == carried.hash && r == d && c.key == carried.key) {
        c.value = std::move(carried.value);
        return;
      }
      i = (i + 1) & m_mask;
      ++d;
    }
  }

  void Grow() {
    Cell* old = m_cells;
    const int32_t oldCapacity = m_capacity;
    Allocate(oldCapacity * 2);
    for (int32_t i = 0; i < oldCapacity; ++i)
      if (old[i].hash != 0) Place(std::move(old[i]));
    std::free(old);
  }

  Cell* m_cells = nullptr;
  int32_t m_capacity = 0;
  int32_t m_used = 0;
  int32_t m_mask = 0;
  int32_t m_threshold = 0;
};
