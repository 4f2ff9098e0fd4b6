// The sprite name index. A lookup compares the stored hash first and then the text, so two names
// whose 31-bit hashes collide never answer each other's index.
#include "sprite/Sprite_NameMap.h"

#include <cstring>
#include <utility>

namespace {
// Hashes names and keeps them in a table where an entry far from its home slot pushes out one that
// is nearer to its own. Insert keeps probe runs in that order, FindSlot depends on it to stop
// early, and Delete shifts entries back to preserve it. Home slots come from masking the hash, so
// the capacity must be a power of two. Keys are held by address, so their texts must outlive the
// entries.
uint32_t Rotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }
}  // namespace

uint32_t Sprite_NameHash(const char* text) {
  const auto* data = reinterpret_cast<const uint8_t*>(text ? text : "");
  const size_t len = std::strlen(reinterpret_cast<const char*>(data));
  const uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
  uint32_t h = 0;
  const size_t blocks = len / 4;
  for (size_t i = 0; i < blocks; ++i) {
    uint32_t k;
    // Copying avoids an unaligned read; the word takes the machine's byte order.
    std::memcpy(&k, data + i * 4, 4);
    k *= c1;
    k = Rotl(k, 15);
    k *= c2;
    h ^= k;
    h = Rotl(h, 13);
    h = h * 5 + 0xe6546b64;
  }
  const uint8_t* tail = data + blocks * 4;
  uint32_t k = 0;
  switch (len & 3) {
    case 3:
      k ^= uint32_t(tail[2]) << 16;
      [[fallthrough]];
    case 2:
      k ^= uint32_t(tail[1]) << 8;
      [[fallthrough]];
    case 1:
      k ^= tail[0];
      k *= c1;
      k = Rotl(k, 15);
      k *= c2;
      h ^= k;
  }
  h ^= uint32_t(len);
  h ^= h >> 16;
  h *= 0x85ebca6b;
  h ^= h >> 13;
  h *= 0xc2b2ae35;
  h ^= h >> 16;
  return h & 0x7FFFFFFFu;
}

SpriteNameMap::SpriteNameMap(uint32_t capacity) { Allocate(capacity); }

SpriteNameMap::~SpriteNameMap() = default;

void SpriteNameMap::Allocate(uint32_t capacity) {
  m_capacity = capacity;
  m_mask = capacity - 1;
  // A capacity of 128 gives 102. Insert compares with greater-than, so growth comes when 103
  // elements are already stored.
  m_growThreshold = uint32_t(float(capacity) * 0.8f);
  m_used = 0;
  m_elements = std::make_unique<Element[]>(capacity);
}

void SpriteNameMap::Clear() {
  for (uint32_t i = 0; i < m_capacity; ++i) m_elements[i] = Element{};
  m_used = 0;
}

void SpriteNameMap::Grow() {
  const std::unique_ptr<Element[]> old = std::move(m_elements);
  const uint32_t oldCapacity = m_capacity;
  Allocate(oldCapacity * 2);
  for (uint32_t i = 0; i < oldCapacity; ++i)
    if (old[i].hash != 0) Insert(old[i].key, old[i].value);
}

void SpriteNameMap::Insert(const char* key, int32_t value) {
  if (m_used > m_growThreshold) Grow();
  Element carried{key, value, Sprite_NameHash(key)};
  // A zero hash marks an empty element; no name hashes to it in practice, but keep it apart.
  if (carried.hash == 0) carried.hash = 1;
  uint32_t slot = carried.hash & m_mask;
  uint32_t d = 0;
  while (m_elements[slot].hash != 0) {
    Element& occupant = m_elements[slot];
    const uint32_t od = Distance(slot, occupant.hash);
    // The occupant is closer to home than the carried element, so they trade places and the walk
    // goes on to find room for the displaced one.
    if (od < d) {
      std::swap(occupant, carried);
      d = od;
    } else if (occupant.hash == carried.hash && od == d && occupant.key == carried.key) {
      // Keys match by address here, so equal text at another address gets an element of its own.
      occupant = carried;
      return;
    }
    slot = (slot + 1) & m_mask;
    ++d;
  }
  m_elements[slot] = carried;
  ++m_used;
}

int64_t SpriteNameMap::FindSlot(const char* key, uint32_t hash, bool byAddress) const {
  if (!key) return -1;
  uint32_t slot = hash & m_mask;
  for (uint32_t d = 0; d <= m_capacity; ++d) {
    const Element& e = m_elements[slot];
    // Had the key been stored, Insert would have put it ahead of an element this close to its
    // home, so the search can end.
    if (e.hash == 0 || d > Distance(slot, e.hash)) return -1;
    if (e.hash == hash && (byAddress ? e.key == key : (e.key && std::strcmp(e.key, key) == 0))) return slot;
    slot = (slot + 1) & m_mask;
  }
  return -1;
}

int32_t SpriteNameMap::Find(const char* name) const {
  if (!name) return -1;
  uint32_t hash = Sprite_NameHash(name);
  if (hash == 0) hash = 1;
  const int64_t slot = FindSlot(name, hash, false);
  return slot < 0 ? -1 : m_elements[slot].value;
}

void SpriteNameMap::Delete(const char* key) {
  if (!key) return;
  uint32_t hash = Sprite_NameHash(key);
  if (hash == 0) hash = 1;
  // The address is tried first because several elements may hold the same text.
  int64_t found = FindSlot(key, hash, true);
  if (found < 0) found = FindSlot(key, hash, false);
  if (found < 0) return;
  uint32_t slot = uint32_t(found);
  for (;;) {
    const uint32_t next = (slot + 1) & m_mask;
    const Element& e = m_elements[next];
    // Followers move back one slot until a gap or an element already at home, so no hole breaks a
    // later search.
    if (e.hash == 0 || Distance(next, e.hash) == 0) break;
    m_elements[slot] = e;
    slot = next;
  }
  m_elements[slot] = Element{};
  --m_used;
}
