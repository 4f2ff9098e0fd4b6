// BucketHash: the engine's chained hash container. Buckets hold doubly linked nodes in insertion
// order; the container compares stored hashes only and leaves the meaning of elements to its user.
#pragma once
#include <cstdint>

class BucketHash {
 public:
  struct Node {
    Node* prev;
    Node* next;
    uint32_t hash;
    void* element;
  };
  struct Bucket {
    Node* first;
    Node* last;
  };

  // How clear and delete dispose of an element: 0 leave it, 1 a map entry (key and value released,
  // entry deleted), 2 free the block, 3 release both values of a map-entry-shaped block and free it.
  enum Disposal { kLeave = 0, kMapEntry = 1, kFreeBlock = 2, kFreeEntryBlock = 3 };

  // Bucket counts below 1 give one bucket; counts above 2^24 are capped there.
  static constexpr int32_t kMaxBuckets = 1 << 24;

  explicit BucketHash(int32_t buckets = 4096);
  ~BucketHash();
  BucketHash(const BucketHash&) = delete;
  BucketHash& operator=(const BucketHash&) = delete;

  void Insert(uint32_t hash, void* element);
  void DeleteNode(Node* node, int disposal);
  // Walks the buckets from the last to the first, disposing of every element.
  void Clear(int disposal);

  Node* BucketFirst(uint32_t hash) const { return m_buckets[hash & uint32_t(m_mask)].first; }
  Node* First() const;
  Node* Last() const;
  Node* Next(const Node* node) const;
  Node* Previous(const Node* node) const;
  int32_t Count() const { return m_count; }
  int32_t Mask() const { return m_mask; }

 private:
  static void Dispose(void* element, int disposal);

  Bucket* m_buckets = nullptr;
  int32_t m_mask = 0;
  int32_t m_count = 0;
};
