// Variable lists and their process-wide node pool.
#include "object/Object_VariableList.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "buffer/Buffer_IBuffer.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Digest.h"
#include "object/Object_VariableNames.h"

namespace {

// Keeps variables as linked nodes in hash buckets, with one free list of nodes shared by the
// lists. A node is taken from the pool, given a key and a hash, then linked into the bucket that
// the low six bits of the hash pick. Lookups walk that one bucket, so a node's hash must stay
// fixed while it is linked. Removing or clearing frees the contents and hands the nodes back for
// reuse. The saved form goes by name, so loading can map each entry to the id the running game
// uses.
VariableNode* g_nodePool = nullptr;
// Goes up when the pool is empty and a node has to be allocated, so it covers nodes in use as well
// as free ones.
int64_t g_nodeCount = 0;

void SetReal(RValue* v, double d) {
  v->val = d;
  v->flags = 0;
  v->kind = KIND_REAL;
}

// SetReal overwrites without releasing. That loses nothing here, because NodeReturn has already
// freed a pooled node's value and a new node starts undefined.
VariableNode* NodeTake() {
  VariableNode* n = g_nodePool;
  if (n) {
    g_nodePool = n->poolNext;
  } else {
    n = static_cast<VariableNode*>(MemoryManager::Alloc(sizeof(VariableNode), __FILE__, __LINE__, true));
    n->key.kind = KIND_UNDEFINED;
    n->value.kind = KIND_UNDEFINED;
    g_nodeCount++;
  }
  n->next = nullptr;
  n->poolNext = nullptr;
  SetReal(&n->value, 0.0);
  return n;
}

// Releases key and value (both become undefined) and pushes the node on the pool.
void NodeReturn(VariableNode* n) {
  RValue_Free(&n->key);
  RValue_Free(&n->value);
  n->next = nullptr;
  n->poolNext = g_nodePool;
  g_nodePool = n;
}

// The id serves as its own hash, so neighbouring ids fall into neighbouring buckets: 100005 & 63
// is 37 and 100006 goes to 38. FindById relies on this to pick the bucket.
VariableNode* NodeForId(int32_t id) {
  VariableNode* n = NodeTake();
  n->key.v64 = 0;
  n->key.v32 = id;
  n->key.flags = 0;
  n->key.kind = KIND_INT32;
  n->hash = static_cast<uint32_t>(id);
  return n;
}

}  // namespace

int64_t VariableNode_PoolSize() { return g_nodeCount; }

VariableNode* VariableNode_NewByName(const char* name) {
  VariableNode* n = NodeTake();
  n->key.v64 = 0;
  n->key.flags = 0;
  n->key.kind = KIND_UNDEFINED;
  RValue_AssignString(&n->key, name);
  n->hash = Crc32_Text(name);
  return n;
}

VariableNode* VariableNode_NewByValue(const RValue* key) {
  VariableNode* n = NodeTake();
  RValue_Copy(&n->key, key);
  // Must be the same hash function that FindByValue uses, or the node would sit in a bucket that
  // the search does not visit.
  n->hash = RValue_ToHash(&n->key);
  return n;
}

CVariableList::CVariableList() = default;

CVariableList::~CVariableList() { ReturnAll(); }

void CVariableList::ReturnAll() {
  for (VariableNode*& head : m_buckets) {
    VariableNode* n = head;
    while (n) {
      // Read before NodeReturn, which clears the node's link.
      VariableNode* next = n->next;
      NodeReturn(n);
      n = next;
    }
    head = nullptr;
  }
}

// The node's hash must be set and the node must not be linked elsewhere. With a repeated key the
// newest node hides the older one, since lookups stop at the first match.
void CVariableList::Add(VariableNode* node) {
  VariableNode*& head = m_buckets[node->hash & (kBuckets - 1)];
  node->next = head;
  head = node;
  count++;
}

VariableNode* CVariableList::FindByName(const char* name) const {
  if (!name) return nullptr;
  return FindByNameHash(name, Crc32_Text(name));
}

VariableNode* CVariableList::FindByNameHash(const char* name, uint32_t h) const {
  if (!name) return nullptr;
  for (VariableNode* n = m_buckets[h & (kBuckets - 1)]; n; n = n->next) {
    // The kind test is needed because an id or value key can have the same number as its hash.
    // Comparing hashes first spares most string comparisons.
    if (n->hash != h || n->key.Kind() != KIND_STRING) continue;
    const char* text = RValue_StringText(&n->key);
    if (text && std::strcmp(text, name) == 0) return n;
  }
  return nullptr;
}

VariableNode* CVariableList::FindByValue(RValue* key) const {
  const uint32_t h = RValue_ToHash(key);
  for (VariableNode* n = m_buckets[h & (kBuckets - 1)]; n; n = n->next)
    if (n->hash == h && RValue_Compare(&n->key, key, Math_Epsilon) == 0) return n;
  return nullptr;
}

VariableNode* CVariableList::FindById(int32_t id) const {
  for (VariableNode* n = m_buckets[static_cast<uint32_t>(id) & (kBuckets - 1)]; n; n = n->next)
    if (n->key.Kind() == KIND_INT32 && n->key.v32 == id) return n;
  return nullptr;
}

bool CVariableList::GetById(int32_t id, int32_t arrayIndex, RValue* out) const {
  g_ArrayBoundsError.flag = false;
  Variable_SetNotFound(false);
  if (VariableNode* n = FindById(id)) return RValue_GetArrayElement(out, &n->value, arrayIndex);
  // SetReal does not free what it overwrites, so the caller's old value is released first.
  RValue_Release(out);
  if (Variable_UnsetIsError()) {
    SetReal(out, 12345678.9);
    return false;
  }
  SetReal(out, 0.0);
  return true;
}

void CVariableList::SetById(int32_t id, int32_t arrayIndex, const RValue* value) {
  g_ArrayBoundsError.flag = false;
  VariableNode* n = FindById(id);
  if (!n) {
    n = NodeForId(id);
    Add(n);
  }
  RValue_SetIndexed(&n->value, value, arrayIndex);
}

void CVariableList::Remove(VariableNode* node) {
  if (!node) return;
  // Walking by the address of the link lets the bucket head and later nodes be unlinked the same
  // way. A node not found here is left alone and does not go to the pool.
  for (VariableNode** link = &m_buckets[node->hash & (kBuckets - 1)]; *link; link = &(*link)->next) {
    if (*link == node) {
      *link = node->next;
      NodeReturn(node);
      return;
    }
  }
}

void CVariableList::Clear() {
  ReturnAll();
  count = 0;
}

void CVariableList::Assign(const CVariableList& other) {
  // Clearing first would empty the source when both are the same list.
  if (&other == this) return;
  Clear();
  // Copy in iteration order; each copy goes to the head of its bucket, as a new node would.
  other.ForEach([this](VariableNode* src) {
    // Adding at the head turns a bucket around: A, B, C in the source becomes C, B, A in the copy.
    VariableNode* n = NodeTake();
    RValue_Copy(&n->key, &src->key);
    RValue_Release(&n->value);
    RValue_Copy(&n->value, &src->value);
    n->hash = src->hash;
    Add(n);
  });
}

// ---- Saved form ----

void CVariableList::Save(IBuffer* buffer) const {
  // The number of entries that follow: the count also holds the removed nodes, and a loader
  // reading that many entries would take whatever the save holds after the list for more.
  int32_t entries = 0;
  ForEach([&entries](VariableNode*) { ++entries; });
  buffer->WriteInt(buffer_s32, entries);
  ForEach([buffer](VariableNode* n) {
    const int32_t id = n->key.Kind() == KIND_INT32 ? n->key.v32 : -1;
    const char* text = n->key.Kind() == KIND_STRING ? RValue_StringText(&n->key) : nullptr;
    buffer->WriteString(text ? text : Variable_NameOfId(nullptr, TARGET_SELF, id));
    RValue_WriteToBuffer(&n->value, buffer);
  });
}

void CVariableList::Load(IBuffer* buffer) {
  Clear();
  double d = 0;
  // A nonzero result counts as a failed read. The negated test also turns away NaN, and the list
  // stays empty in these cases.
  if (buffer->ReadReal(buffer_s32, d) != 0 || !(d > 0)) return;
  const int64_t entries = d < 2147483647.0 ? static_cast<int64_t>(d) : 2147483647;
  for (int64_t i = 0; i < entries; ++i) {
    char* name = buffer->ReadString();
    if (!name) break;  // the buffer ran out: nothing more can be read
    // In the new code format a user variable's id is its slot; the name finds the slot.
    const int32_t id = Variable_UserIdForSavedName(name);
    bool ok;
    if (id < 0) {
      DebugConsole->Output("WARNING: Load game failed to find variable \"%s\"\n", name);
      // The value of an unknown name is still read, into a scratch value, so that the buffer moves
      // on to the next name.
      RValue skip;
      skip.v64 = 0;
      skip.flags = 0;
      skip.kind = KIND_UNDEFINED;
      ok = RValue_ReadFromBuffer(&skip, buffer);
      RValue_Free(&skip);
    } else {
      VariableNode* n = NodeForId(id);
      ok = RValue_ReadFromBuffer(&n->value, buffer);
      // The node is linked after its value was read in full; on failure it goes back to the pool
      // and the list keeps the entries before it.
      if (ok)
        Add(n);
      else
        NodeReturn(n);
    }
    MemoryManager::Free(name);
    // After a failed value the position need not be at the start of an entry, so reading on could
    // take value bytes for a name.
    if (!ok) break;
  }
}

// ---- Debug text ----

namespace {
void PrintValue(std::string& out, const RValue* v) {
  char buf[64];
  switch (v->Kind()) {
    case KIND_REAL: {
      const double d = v->val;
      // Whole numbers below 2^31 in size fit an int and print without decimals: 3.0 gives "3", 2.5
      // gives "2.500000", and 2147483648.0 takes the second form.
      if (d == std::nearbyint(d) && std::fabs(d) < 2147483648.0)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(d));
      else
        std::snprintf(buf, sizeof buf, "%f", d);
      out += buf;
      break;
    }
    case KIND_STRING: {
      const char* t = RValue_StringText(v);
      out += '"';
      out += t ? t : "";
      out += '"';
      break;
    }
    case KIND_ARRAY: {
      out += "{ ";
      const ArrayRecord* a = v->arr;
      const int32_t rows = a ? a->rowCount : 0;
      // Nested arrays recurse through PrintValue, and the limit of 30 rows and 30 items applies
      // anew at each level. One row holding 1 and 2 prints as "{ { 1 ,2},   }".
      for (int32_t r = 0; r < rows && r < 30; ++r) {
        out += "{ ";
        const ArrayRow& row = a->rows[r];
        for (int32_t c = 0; c < row.length && c < 30; ++c) {
          if (c > 0) out += " ,";
          PrintValue(out, &row.items[c]);
        }
        if (row.length > 30) out += " ... ";
        out += "},  ";
      }
      if (rows > 30) out += " ... ";
      out += " }";
      break;
    }
    case KIND_PTR:
      std::snprintf(buf, sizeof buf, "%p", v->ptr);
      out += buf;
      break;
    case KIND_UNDEFINED:
      out += "undefined";
      break;
    case KIND_INT32:
      std::snprintf(buf, sizeof buf, "%d", v->v32);
      out += buf;
      break;
    case KIND_INT64:
      std::snprintf(buf, sizeof buf, "%" PRId64, v->v64);
      out += buf;
      break;
    case KIND_BOOL:
      out += v->val != 0.0 ? "true" : "false";
      break;
    case KIND_UNSET:
      out += "unset";
      break;
    default:
      break;
  }
}
}  // namespace

std::string RValue_PrintDebug(const RValue* value) {
  std::string s;
  PrintValue(s, value);
  return s;
}

namespace {
std::string NodeLine(const VariableNode* n) {
  const int32_t id = n->key.Kind() == KIND_INT32 ? n->key.v32 : -1;
  char buf[300];
  // The fixed buffer takes just the name and id, cut off if too long; the value is appended to the
  // string and may have any length.
  std::snprintf(buf, sizeof buf, "%s(%d) = ", Variable_NameOfId(nullptr, TARGET_SELF, id), id);
  std::string line = buf;
  PrintValue(line, &n->value);
  line += "\n";
  return line;
}
}  // namespace

std::string CVariableList::DumpText() const {
  std::string out;
  ForEach([&out](VariableNode* n) { out += NodeLine(n); });
  return out;
}

void CVariableList::Dump(tagIConsole* console) const {
  // Passed as an argument, so that a percent sign in a string value is not taken for a format.
  ForEach([console](VariableNode* n) { console->Output("%s", NodeLine(n).c_str()); });
}
