// The sprite name index: name → sprite index in an open-addressing table with Robin Hood probing,
// keyed by the 31-bit MurmurHash3 of the name. Keys are the sprite table's name texts (not copied).
#pragma once
#include <cstdint>
#include <memory>

// MurmurHash3 x86 32-bit, seed 0, over the bytes of a zero-terminated text, ANDed with 0x7FFFFFFF.
uint32_t Sprite_NameHash(const char* text);

class SpriteNameMap {
 public:
  explicit SpriteNameMap(uint32_t capacity = 128);
  ~SpriteNameMap();
  SpriteNameMap(const SpriteNameMap&) = delete;
  SpriteNameMap& operator=(const SpriteNameMap&) = delete;

  // Inserts the key text under the index; the same key text (by address) replaces its index.
  void Insert(const char* key, int32_t value);
  // The index stored for a name equal to the text, −1 when none. Hash and text both must match.
  int32_t Find(const char* name) const;
  // Removes the element of that key: the element with the same key address when there is one on
  // the probe path, else the first whose text equals it. An absent name changes nothing.
  void Delete(const char* key);
  // Empties the map, keeping its capacity.
  void Clear();

  uint32_t Capacity() const { return m_capacity; }
  uint32_t Used() const { return m_used; }
  uint32_t GrowThreshold() const { return m_growThreshold; }

 private:
  struct Element {
    const char* key;
    int32_t value;
    uint32_t hash;  // 0: empty
  };
  uint32_t Distance(uint32_t slot, uint32_t hash) const { return (m_capacity + slot - (hash & m_mask)) & m_mask; }
  int64_t FindSlot(const char* key, uint32_t hash, bool byAddress) const;
  void Grow();
  void Allocate(uint32_t capacity);

  uint32_t m_capacity = 0, m_used = 0, m_mask = 0, m_growThreshold = 0;
  std::unique_ptr<Element[]> m_elements;
};
