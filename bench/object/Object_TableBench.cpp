// The containers of the object code that are arrays or open-addressing maps where a chained form
// would serve the same answers: the object table, an object's own-instance list and the instance-id
// map.
//
// BM_ObjectLookupTable finds 1,024 objects by index (the order of a frame's dispatch: every object
// of a list in turn, then again) in the table as it is, an array indexed by object index;
// BM_ObjectLookupBucketHash finds the same objects in a bucket hash of 512 buckets keyed by index AND
// 511 (walking the bucket's chain to the node of the index), the chained form of the table.
// BM_OwnInstancesArray walks the own instances of one object as the frame passes do (the dense array
// of pointers); BM_OwnInstancesList walks the same instances through a list of nodes {next, previous,
// instance}, the chained form. BM_InstanceFindIdMap finds n instances (ids from 100000 on) by id
// through Instance_Find, 4,096 finds an iteration of ids drawn from the n (a fixed random sequence, as
// scripts name other instances); BM_InstanceFindBucketHash512 finds the same ids in a chained hash of
// 512 buckets keyed by id AND 511, walking the bucket's chain, the map's chained form. The argument is
// the number of objects (instances); compare each pair's times at one argument.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "support/Support_Data_Structures_Hash.h"

namespace {

// A fresh table of n objects.
void MakeObjects(int32_t n) {
  Object_FreeEventLists();
  Object_DeleteAll();
  Object_InitTable();
  for (int32_t k = 0; k < n; ++k) Object_Add();
}

struct ObjectNode {
  int32_t index;
  CObjectTL* object;
};

}  // namespace

static void BM_ObjectLookupTable(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  MakeObjects(n);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t round = 0; round < 1024 / n + 1; ++round)
      for (int32_t i = 0; i < n; ++i) sum += Object_Data(i)->m_index;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ObjectLookupTable)->Arg(128)->Arg(512)->Arg(1024);

static void BM_ObjectLookupBucketHash(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  MakeObjects(n);
  BucketHash hash(512);
  std::vector<ObjectNode> nodes(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    nodes[size_t(i)] = ObjectNode{i, Object_Data(i)};
    hash.Insert(uint32_t(i), &nodes[size_t(i)]);
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t round = 0; round < 1024 / n + 1; ++round) {
      for (int32_t i = 0; i < n; ++i) {
        for (BucketHash::Node* node = hash.BucketFirst(uint32_t(i)); node; node = node->next) {
          const auto* entry = static_cast<const ObjectNode*>(node->element);
          if (entry->index == i) {
            sum += entry->object->m_index;
            break;
          }
        }
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  hash.Clear(BucketHash::kLeave);
}
BENCHMARK(BM_ObjectLookupBucketHash)->Arg(128)->Arg(512)->Arg(1024);

namespace {

// Stand-ins for instances: what a pass reads first of each (its pass stamp).
struct FakeInstance {
  uint64_t stamp;
  char rest[504];
};

std::vector<FakeInstance>& Instances(int32_t n) {
  static std::vector<FakeInstance> all;
  all.assign(static_cast<size_t>(n), FakeInstance{});
  for (int32_t i = 0; i < n; ++i) all[size_t(i)].stamp = uint64_t(i);
  return all;
}

}  // namespace

static void BM_OwnInstancesArray(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  std::vector<FakeInstance>& all = Instances(n);
  ObjectInstanceArray array;
  for (FakeInstance& i : all) array.Append(reinterpret_cast<CInstance*>(&i));
  for (auto _ : state) {
    uint64_t sum = 0;
    for (int32_t k = 0; k < array.size; ++k)
      if (CInstance* i = array.items[k]) sum += reinterpret_cast<const FakeInstance*>(i)->stamp;
    benchmark::DoNotOptimize(sum);
  }
  array.Clear();
}
BENCHMARK(BM_OwnInstancesArray)->Arg(128)->Arg(1024)->Arg(8192);

static void BM_OwnInstancesList(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  std::vector<FakeInstance>& all = Instances(n);
  ObjectInstanceList list;
  for (FakeInstance& i : all) list.Append(reinterpret_cast<CInstance*>(&i));
  for (auto _ : state) {
    uint64_t sum = 0;
    for (ObjectInstanceNode* node = list.first; node; node = node->next)
      sum += reinterpret_cast<const FakeInstance*>(node->instance)->stamp;
    benchmark::DoNotOptimize(sum);
  }
  list.Clear();
}
BENCHMARK(BM_OwnInstancesList)->Arg(128)->Arg(1024)->Arg(8192);

namespace {

// n instances entered in the instance-id map (ids 100000 on), and the ids of the finds.
struct InstanceSet {
  explicit InstanceSet(int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
      made.push_back(new CInstance(0, 0, 100000 + k, -1, false));
      Instance_MapAdd(made.back());
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> pick(0, n - 1);
    for (int32_t k = 0; k < 4096; ++k) finds.push_back(100000 + pick(random));
  }
  ~InstanceSet() {
    for (CInstance* i : made) delete i;
  }
  std::vector<CInstance*> made;
  std::vector<int32_t> finds;
};

}  // namespace

static void BM_InstanceFindIdMap(benchmark::State& state) {
  MakeObjects(1);
  InstanceSet set(int32_t(state.range(0)));
  for (auto _ : state) {
    int64_t sum = 0;
    for (const int32_t id : set.finds) sum += Instance_Find(id)->i_id;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_InstanceFindIdMap)->Arg(128)->Arg(1024)->Arg(8192);

static void BM_InstanceFindBucketHash512(benchmark::State& state) {
  MakeObjects(1);
  InstanceSet set(int32_t(state.range(0)));
  BucketHash hash(512);
  for (CInstance* i : set.made) hash.Insert(uint32_t(i->i_id), i);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const int32_t id : set.finds) {
      for (BucketHash::Node* node = hash.BucketFirst(uint32_t(id)); node; node = node->next) {
        const auto* i = static_cast<const CInstance*>(node->element);
        if (i->i_id == id) {
          sum += i->i_id;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  hash.Clear(BucketHash::kLeave);
}
BENCHMARK(BM_InstanceFindBucketHash512)->Arg(128)->Arg(1024)->Arg(8192);
