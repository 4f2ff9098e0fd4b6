// Variable lists: the 64-bucket variable store of an object whose variables are not in numbered
// slots (script objects keeping their variables by name). Keys are variable ids, names or any
// value; nodes come from one process-wide pool so adding and removing variables does not allocate
// in the steady state.
#pragma once
#include <cstdint>
#include <string>

#include "base/RValue.h"

class IBuffer;
class tagIConsole;

// One variable of a list.
struct VariableNode {
  VariableNode* next;      // next node of the same bucket
  VariableNode* poolNext;  // link of the node pool while free
  RValue key;              // KIND_INT32 id, KIND_STRING name, or a copy of a key value
  RValue value;            // the variable's value (real 0 when fresh)
  uint32_t hash;           // the id, the CRC-32 of the name, or the key's value hash
};

// A node keyed by a copy of the name (hash: its CRC-32), value real 0.
VariableNode* VariableNode_NewByName(const char* name);
// A node keyed by a copy of the value (hash: RValue_ToHash), value real 0.
VariableNode* VariableNode_NewByValue(const RValue* key);

class CVariableList {
 public:
  static constexpr int kBuckets = 64;

  CVariableList();
  virtual ~CVariableList();
  CVariableList(const CVariableList&) = delete;
  CVariableList& operator=(const CVariableList&) = delete;

  // Puts the node at the head of its bucket; no check for an existing key.
  void Add(VariableNode* node);
  VariableNode* FindByName(const char* name) const;
  // The same with the name's CRC-32 computed by the caller.
  VariableNode* FindByNameHash(const char* name, uint32_t hash) const;
  VariableNode* FindByValue(RValue* key) const;
  VariableNode* FindById(int32_t id) const;
  bool ContainsId(int32_t id) const { return FindById(id) != nullptr; }
  // Reads the variable (or one element of it). A missing id gives real 0 and true, or 12345678.9
  // and false while reading unset variables is an error.
  bool GetById(int32_t id, int32_t arrayIndex, RValue* out) const;
  // Writes the variable (or one element of it), adding it when missing.
  void SetById(int32_t id, int32_t arrayIndex, const RValue* value);
  // Unlinks the node (when it is in the list) and returns it to the pool; the count stays.
  void Remove(VariableNode* node);
  // Returns every node to the pool; count 0.
  void Clear();
  // Clears the list and copies every node of the other list in iteration order.
  void Assign(const CVariableList& other);

  // The saved form: the count, then per node its name and value.
  void Save(IBuffer* buffer) const;
  // Reads a saved list; a name the game no longer has is warned about and its value skipped.
  void Load(IBuffer* buffer);
  // The debug text, one "name(id) = value" line per node.
  std::string DumpText() const;
  void Dump(tagIConsole* console) const;

  // Visits bucket 0 to 63, newest node first in each bucket.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (VariableNode* head : m_buckets)
      for (VariableNode* n = head; n; n = n->next) fn(n);
  }

  int32_t count = 0;  // nodes added since the list was last emptied (Remove does not lower it)

 private:
  void ReturnAll();
  VariableNode* m_buckets[kBuckets] = {};
};

// Nodes in the process-wide pool (never returned to the heap).
int64_t VariableNode_PoolSize();

// The text of a value in debug dumps.
std::string RValue_PrintDebug(const RValue* value);
