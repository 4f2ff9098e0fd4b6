// Maps over the bucket hash: key hashing, lookup, insertion order within buckets, nested ownership.
#include <cstring>

#include "platform/MemoryManager.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Env.h"
#include "support/Support_Data_Structures_Tables.h"
#include "platform/Platform_Digest.h"

// ---- BucketHash ----

BucketHash::BucketHash(int32_t buckets) {
  if (buckets < 1) buckets = 1;
  if (buckets > kMaxBuckets) buckets = kMaxBuckets;
  m_buckets = static_cast<Bucket*>(MEM_ALLOC(uint32_t(size_t(buckets) * sizeof(Bucket)), true));
  m_mask = buckets - 1;
}

BucketHash::~BucketHash() {
  Clear(kLeave);
  MEM_FREE(m_buckets);
}

void BucketHash::Insert(uint32_t hash, void* element) {
  auto* node = static_cast<Node*>(MEM_ALLOC(sizeof(Node), true));
  if (!node) return;
  node->hash = hash;
  node->element = element;
  Bucket& b = m_buckets[hash & uint32_t(m_mask)];
  node->prev = b.last;
  if (b.last) {
    b.last->next = node;
  } else {
    b.first = node;
  }
  b.last = node;
  ++m_count;
}

void BucketHash::Dispose(void* element, int disposal) {
  switch (disposal) {
    case kMapEntry: {
      auto* entry = static_cast<DSMapEntry*>(element);
      DS_FreeSlot(&entry->key);
      DS_FreeSlot(&entry->value);
      delete entry;
      break;
    }
    case kFreeBlock:
      MEM_FREE(element);
      break;
    case kFreeEntryBlock: {
      auto* entry = static_cast<DSMapEntry*>(element);
      DS_FreeSlot(&entry->key);
      DS_FreeSlot(&entry->value);
      MEM_FREE(element);
      break;
    }
    default:
      break;
  }
}

void BucketHash::DeleteNode(Node* node, int disposal) {
  Bucket& b = m_buckets[node->hash & uint32_t(m_mask)];
  if (node->prev) {
    node->prev->next = node->next;
  } else {
    b.first = node->next;
  }
  if (node->next) {
    node->next->prev = node->prev;
  } else {
    b.last = node->prev;
  }
  --m_count;
  void* element = node->element;
  MEM_FREE(node);
  Dispose(element, disposal);
}

void BucketHash::Clear(int disposal) {
  if (!m_buckets) return;
  for (int64_t i = m_mask; i >= 0; --i) {
    Bucket& b = m_buckets[i];
    Node* n = b.first;
    b.first = b.last = nullptr;
    while (n) {
      Node* next = n->next;
      void* element = n->element;
      MEM_FREE(n);
      Dispose(element, disposal);
      n = next;
    }
  }
  m_count = 0;
}

BucketHash::Node* BucketHash::First() const {
  for (int64_t i = 0; i <= m_mask; ++i) {
    if (m_buckets[i].first) return m_buckets[i].first;
  }
  return nullptr;
}

BucketHash::Node* BucketHash::Last() const {
  for (int64_t i = m_mask; i >= 0; --i) {
    if (m_buckets[i].last) return m_buckets[i].last;
  }
  return nullptr;
}

BucketHash::Node* BucketHash::Next(const Node* node) const {
  if (node->next) return node->next;
  for (int64_t i = int64_t(node->hash & uint32_t(m_mask)) + 1; i <= m_mask; ++i) {
    if (m_buckets[i].first) return m_buckets[i].first;
  }
  return nullptr;
}

BucketHash::Node* BucketHash::Previous(const Node* node) const {
  if (node->prev) return node->prev;
  for (int64_t i = int64_t(node->hash & uint32_t(m_mask)) - 1; i >= 0; --i) {
    if (m_buckets[i].last) return m_buckets[i].last;
  }
  return nullptr;
}

// ---- Key hashing ----

// ---- CDS_Map ----

namespace {

DSMapEntry* EntryOf(const BucketHash::Node* node) { return static_cast<DSMapEntry*>(node->element); }

bool IsMarkedNested(const RValue* v) { return v->kind >= DS_MARK_LIST && (v->kind & 0xFFFF) == 0; }

}  // namespace

CDS_Map::CDS_Map(int32_t buckets) : m_hash(buckets) {}

CDS_Map::~CDS_Map() { Clear(); }

// Strings hash by their text, undefined by 0, reference kinds by their payload bytes and every
// numeric kind by its value as a double, so the int32 3 and the real 3 are the same key.
uint32_t CDS_Map::KeyHash(const RValue* key) {
  switch (key->kind & KIND_MASK) {
    case KIND_REAL: {
      double d = key->val;
      return Crc32_Short(&d, 8);
    }
    case KIND_STRING:
      // The record keeps the text's length, so the text is not measured again.
      if (!key->str || !key->str->text) return Crc32_Short(nullptr, 0);
      return Crc32_Short(key->str->text, key->str->length);
    case KIND_UNDEFINED:
    case KIND_UNSET:
      return 0;
    case KIND_ARRAY:
    case KIND_PTR:
    case KIND_VEC3:
    case KIND_OBJECT:
    case KIND_VEC4:
    case KIND_MATRIX:
    case KIND_ACCESSOR: {
      int64_t payload = key->v64;
      return Crc32_Short(&payload, 8);
    }
    default: {
      RValue number = *key;
      double d = RValue_ToReal(&number);
      return Crc32_Short(&d, 8);
    }
  }
}

namespace {
// Key equality: DS_Compare, with string keys compared directly (two strings are equal when both have
// a record and their texts are the same bytes).
bool KeysEqual(const RValue* entryKey, const RValue* key) {
  if ((entryKey->kind & KIND_MASK) == KIND_STRING && (key->kind & KIND_MASK) == KIND_STRING) {
    if (!entryKey->str || !key->str) return false;
    if (entryKey->str == key->str) return true;
    const char* a = entryKey->str->text ? entryKey->str->text : "";
    const char* b = key->str->text ? key->str->text : "";
    return std::strcmp(a, b) == 0;
  }
  return DS_Compare(entryKey, key) == 0;
}
}  // namespace

BucketHash::Node* CDS_Map::FindNode(const RValue* key) const {
  uint32_t hash = KeyHash(key);
  for (BucketHash::Node* n = m_hash.BucketFirst(hash); n; n = n->next) {
    if (n->hash == hash && KeysEqual(&EntryOf(n)->key, key)) return n;
  }
  return nullptr;
}

DSMapEntry* CDS_Map::Find(const RValue* key) const {
  BucketHash::Node* n = FindNode(key);
  return n ? EntryOf(n) : nullptr;
}

void CDS_Map::InsertNew(const RValue* key, const RValue* value) {
  auto* entry = new DSMapEntry{};
  DS_CopyWithoutMarks(&entry->key, key);
  DS_CopyWithoutMarks(&entry->value, value);
  m_hash.Insert(KeyHash(key), entry);
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
  if (FindNode(key)) return false;
  InsertNew(key, value);
  return true;
}

bool CDS_Map::AddMarked(const RValue* key, const RValue* value, uint32_t mark) {
  if (FindNode(key)) return false;
  auto* entry = new DSMapEntry{};
  DS_CopyWithoutMarks(&entry->key, key);
  DS_CopyWithoutMarks(&entry->value, value);
  entry->value.kind |= mark;
  m_hash.Insert(KeyHash(key), entry);
  DS_ClaimNested(mark, value->val, m_serial);
  return true;
}

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* previous) {
  BucketHash::Node* n = FindNode(key);
  if (!n) {
    // There was no previous value: the out value is undefined, as ds_map_set_post answers for a pair
    // it adds.
    if (previous) RValue_Free(previous);
    InsertNew(key, value);
    return;
  }
  DSMapEntry* entry = EntryOf(n);
  if (previous) {
    RValue old{};
    DS_CopyWithoutMarks(&old, &entry->value);
    RValue_Free(previous);
    *previous = old;
  }
  DS_StoreCopy(&entry->key, key);
  entry->key.kind &= KIND_MASK;
  DS_StoreCopy(&entry->value, value);
  entry->value.kind &= KIND_MASK;
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
  DSMapEntry* entry = Find(key);
  if (!entry) {
    Add(key, value);
    return false;
  }
  DS_StoreCopy(&entry->value, value);
  entry->value.kind &= KIND_MASK;
  return true;
}

bool CDS_Map::ReplaceMarked(const RValue* key, const RValue* value, uint32_t mark) {
  DSMapEntry* entry = Find(key);
  if (!entry) {
    AddMarked(key, value, mark);
    return false;
  }
  DS_StoreCopy(&entry->value, value);
  entry->value.kind = (entry->value.kind & KIND_MASK) | mark;
  DS_ClaimNested(mark, value->val, m_serial);
  return true;
}

bool CDS_Map::AddNamed(const char* name, double number, const char* text) {
  RValue key{}, value{};
  RValue_SetString(&key, name);
  if (text) {
    RValue_SetString(&value, text);
  } else {
    value.val = number;
    value.kind = KIND_REAL;
  }
  bool added = Add(&key, &value);
  RValue_Free(&key);
  RValue_Free(&value);
  return added;
}

bool CDS_Map::Delete(const RValue* key) {
  BucketHash::Node* n = FindNode(key);
  if (!n) return false;
  m_hash.DeleteNode(n, BucketHash::kMapEntry);
  return true;
}

RValue* CDS_Map::FindFirst() const {
  BucketHash::Node* n = m_hash.First();
  return n ? &EntryOf(n)->key : nullptr;
}

RValue* CDS_Map::FindLast() const {
  BucketHash::Node* n = m_hash.Last();
  return n ? &EntryOf(n)->key : nullptr;
}

namespace {
// The first entry in iteration order whose key equals the given one. A string key can only equal a
// string key with the same text, which has the same hash, so the bucket lookup finds that entry;
// other keys may equal, within the tolerance, keys of other buckets and take the full walk.
BucketHash::Node* FirstEqual(const BucketHash& hash, const RValue* key, BucketHash::Node* byHash) {
  if ((key->kind & KIND_MASK) == KIND_STRING) return byHash;
  for (BucketHash::Node* n = hash.First(); n; n = hash.Next(n)) {
    RValue entryKey = EntryOf(n)->key;
    entryKey.kind &= KIND_MASK;
    if (DS_Compare(key, &entryKey) == 0) return n;
  }
  return nullptr;
}
}  // namespace

RValue* CDS_Map::FindNext(const RValue* key) const {
  BucketHash::Node* n = FirstEqual(m_hash, key, FindNode(key));
  if (!n) return nullptr;
  n = m_hash.Next(n);
  return n ? &EntryOf(n)->key : nullptr;
}

RValue* CDS_Map::FindPrevious(const RValue* key) const {
  BucketHash::Node* n = FirstEqual(m_hash, key, FindNode(key));
  if (!n) return nullptr;
  n = m_hash.Previous(n);
  return n ? &EntryOf(n)->key : nullptr;
}

void CDS_Map::ReleaseAll() { m_hash.Clear(BucketHash::kMapEntry); }

// Values marked as nested structures that this map owns are taken out of their tables first and
// destroyed after every key and value has been released.
void CDS_Map::Clear() {
  bool outer = !m_clearing;
  m_clearing = true;
  for (BucketHash::Node* n = m_hash.First(); n; n = m_hash.Next(n)) {
    const RValue& v = EntryOf(n)->value;
    if (IsMarkedNested(&v)) DS_QueueNestedForDestroy(v.kind & (DS_MARK_LIST | DS_MARK_MAP), v.val, m_serial);
  }
  ReleaseAll();
  if (outer) {
    DS_DestroyQueuedNested();
    m_clearing = false;
  }
}

// The copy holds the source's pairs with the marks of their values, and owns the structures they
// mark as the source does.
void CDS_Map::Assign(const CDS_Map* source) {
  if (source == this || !source) return;
  ReleaseAll();
  for (BucketHash::Node* n = source->m_hash.First(); n; n = source->m_hash.Next(n)) {
    const RValue& value = EntryOf(n)->value;
    auto* entry = new DSMapEntry{};
    DS_CopyWithoutMarks(&entry->key, &EntryOf(n)->key);
    RValue_Copy(&entry->value, &value);
    m_hash.Insert(KeyHash(&entry->key), entry);
    if (IsMarkedNested(&value)) DS_ClaimNested(value.kind & (DS_MARK_LIST | DS_MARK_MAP), value.val, m_serial);
  }
}

void CDS_Map::MarkReferences(DS_ValueVisitor visit, void* context) {
  for (BucketHash::Node* n = m_hash.First(); n; n = m_hash.Next(n)) {
    visit(&EntryOf(n)->key, context);
    visit(&EntryOf(n)->value, context);
  }
}
