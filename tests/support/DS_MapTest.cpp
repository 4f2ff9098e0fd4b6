// Maps and the bucket hash: key hashing and equality, bucket order, collisions and nested values.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "DS_TestSupport.h"
#include "platform/Platform_Digest.h"
#include "platform/Platform_Digest.h"

using MapTest = DSTest;

namespace {
// FindNext finds its place from the key it is given and returns the one after it, so null ends the
// walk. The order is the map's own, not sorted.
std::vector<std::string> Keys(const CDS_Map& map) {
  std::vector<std::string> keys;
  for (RValue* k = map.FindFirst(); k; k = map.FindNext(k)) keys.push_back(DSText(k));
  return keys;
}

// Two different texts with the same CRC-32, by a birthday search over random 8-letter texts.
bool FindCollision(std::string* a, std::string* b) {
  std::vector<std::pair<uint32_t, std::string>> seen;
  // The seed is fixed, so the same texts are drawn on each run. With evenly spread 32-bit hashes,
  // 300000 draws give about 300000 * 300000 / 2 / 2^32, or ten, colliding pairs.
  std::mt19937 rng(11);
  for (int i = 0; i < 300000; ++i) {
    std::string t(8, 'a');
    for (char& c : t) c = char('a' + rng() % 26);
    seen.emplace_back(Crc32_Text(t.c_str()), t);
  }
  // Pairs sort by hash and then by text, which puts equal hashes side by side. If a run of equal
  // hashes holds two different texts, some neighbours in it differ, so comparing each entry with
  // the one before is enough.
  std::sort(seen.begin(), seen.end());
  for (size_t i = 1; i < seen.size(); ++i) {
    // The same text may be drawn twice; the second condition keeps that from passing as a
    // collision.
    if (seen[i].first == seen[i - 1].first && seen[i].second != seen[i - 1].second) {
      *a = seen[i - 1].second;
      *b = seen[i].second;
      return true;
    }
  }
  return false;
}
}  // namespace

TEST_F(MapTest, AddKeepsTheFirstValueAndReplaceAddsWhenAbsent) {
  CDS_Map map;
  DSValue a("a");
  RValue one = DSReal(1), two = DSReal(2), three = DSReal(3);
  EXPECT_TRUE(map.Add(&a, &one));
  EXPECT_FALSE(map.Add(&a, &two));
  EXPECT_EQ(map.Find(&a)->value.val, 1);
  EXPECT_TRUE(map.Replace(&a, &three));
  EXPECT_EQ(map.Find(&a)->value.val, 3);
  DSValue b("b");
  // False means the key was not there, not that nothing was stored: b is added with 2, which is
  // why the size is now 2.
  EXPECT_FALSE(map.Replace(&b, &two));
  EXPECT_EQ(map.Size(), 2);
  EXPECT_TRUE(map.Delete(&a));
  EXPECT_FALSE(map.Delete(&a));
  EXPECT_FALSE(map.Exists(&a));
}

TEST_F(MapTest, NumericKeysHashByValueAndStringsAreOtherKeys) {
  CDS_Map map;
  RValue one = DSReal(1);
  RValue v = DSReal(10);
  map.Add(&one, &v);
  RValue int32One = DSKind(KIND_INT32);
  int32One.v32 = 1;
  RValue int64One = DSKind(KIND_INT64, 1);
  // Numeric keys hash as the real of the same value, so an int32 1 and an int64 1 both find the
  // real key 1. The text "1" is hashed from its characters.
  EXPECT_TRUE(map.Exists(&int32One));
  EXPECT_TRUE(map.Exists(&int64One));
  DSValue textOne("1");
  EXPECT_FALSE(map.Exists(&textOne));

  // Equal within the tolerance but hashed apart: different keys.
  RValue point3 = DSReal(0.3), sum = DSReal(0.1 + 0.2);
  map.Add(&point3, &v);
  EXPECT_FALSE(map.Exists(&sum));
  // 1.000000001 is 1e-9 away from the key 1, inside the 1e-8 tolerance set by the fixture, yet Add
  // returns true because the hashes differ.
  RValue nearOne = DSReal(1.000000001);
  EXPECT_TRUE(map.Add(&nearOne, &v));

  RValue undefinedKey = DSKind(KIND_UNDEFINED);
  EXPECT_TRUE(map.Add(&undefinedKey, &v));
  EXPECT_TRUE(map.Exists(&undefinedKey));
}

TEST_F(MapTest, SetReplacesKeyAndValueAndReportsThePreviousValue) {
  CDS_Map map;
  RValue realKey = DSReal(4), intKey = DSKind(KIND_INT32, 4);
  DSValue first("first"), second("second"), previous;
  map.Set(&realKey, &first, &previous);
  EXPECT_EQ(previous.v.kind, uint32_t(KIND_UNDEFINED));  // absent: no previous value
  map.Set(&intKey, &second, &previous);
  EXPECT_EQ(DSText(&previous), "first");
  EXPECT_EQ(map.Size(), 1);
  EXPECT_EQ(map.FindFirst()->kind, uint32_t(KIND_INT32));  // the key was replaced too
  EXPECT_EQ(DSText(&map.Find(&realKey)->value), "second");
  // One reference is held by first and one by previous; the map let go of its own when the value
  // was replaced.
  EXPECT_EQ(first.v.str->refCount, 2);  // previous holds one
  map.Set(&realKey, &second, nullptr);
  EXPECT_EQ(first.v.str->refCount, 2);
}

TEST_F(MapTest, IterationRunsByBucketThenInsertionOrder) {
  CDS_Map map(1);  // a single bucket: insertion order
  for (const char* k : {"c", "a", "b"}) {
    DSValue key(k);
    RValue v = DSReal(0);
    map.Add(&key, &v);
  }
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"c", "a", "b"}));
  DSValue b("b"), c("c"), missing("zz");
  EXPECT_EQ(map.FindNext(&b), nullptr);
  EXPECT_EQ(map.FindPrevious(&c), nullptr);
  EXPECT_EQ(DSText(map.FindPrevious(&b)), "a");
  EXPECT_EQ(DSText(map.FindLast()), "b");
  EXPECT_EQ(map.FindNext(&missing), nullptr);

  CDS_Map big;
  for (int i = 0; i < 300; ++i) {
    RValue k = DSReal(i);
    big.Add(&k, &k);
  }
  uint32_t previousBucket = 0;
  int visited = 0;
  for (RValue* k = big.FindFirst(); k; k = big.FindNext(k), ++visited) {
    // With 4096 buckets the low 12 bits of the hash pick one. The bucket numbers must not fall
    // during the walk; equal ones are allowed, since keys may share a bucket.
    uint32_t bucket = CDS_Map::KeyHash(k) & 4095u;
    EXPECT_GE(bucket, previousBucket);
    previousBucket = bucket;
  }
  EXPECT_EQ(visited, 300);

  CDS_Map empty;
  EXPECT_EQ(empty.FindFirst(), nullptr);
  EXPECT_EQ(empty.FindLast(), nullptr);
}

TEST_F(MapTest, KeysWithEqualHashesStayApart) {
  std::string a, b;
  ASSERT_TRUE(FindCollision(&a, &b));
  CDS_Map map;
  DSValue ka(a.c_str()), kb(b.c_str());
  RValue one = DSReal(1), two = DSReal(2), nine = DSReal(9);
  map.Add(&ka, &one);
  map.Add(&kb, &two);
  // A lookup that went by the hash alone would have refused to add kb and would return 1 here. The
  // keys themselves have to be compared too, in Add, Find, Set and Delete alike.
  EXPECT_EQ(map.Find(&kb)->value.val, 2);
  map.Set(&kb, &nine, nullptr);
  EXPECT_EQ(map.Find(&ka)->value.val, 1);
  EXPECT_TRUE(map.Delete(&kb));
  EXPECT_EQ(map.Find(&ka)->value.val, 1);
  EXPECT_FALSE(map.Exists(&kb));
}

// A copy keeps the order and the marks of the values, and then both maps own the marked list: the
// first to be cleared destroys it; a delete leaves it alive.
TEST_F(MapTest, CopyKeepsOrderAndMarksAndBothMapsOwnTheMarkedStructures) {
  int32_t nested = DsList_Create();
  int32_t m = DsMap_Create();
  DSValue key("l");
  RValue handle = DSReal(nested);
  ASSERT_TRUE(DsMap_Get(m)->AddMarked(&key, &handle, DS_MARK_LIST));
  EXPECT_EQ(DsMap_Get(m)->Find(&key)->value.kind, DS_MARK_LIST);

  CDS_Map copy;
  copy.Assign(DsMap_Get(m));
  // Assigning a map to itself must leave its entries in place; clearing the target first would
  // empty the source as well.
  copy.Assign(&copy);
  EXPECT_EQ(copy.Find(&key)->value.kind, DS_MARK_LIST);
  EXPECT_EQ(Keys(copy), Keys(*DsMap_Get(m)));
  DsMap_Get(m)->Delete(&key);  // delete leaves it alive
  EXPECT_NE(DsList_Get(nested), nullptr);
  copy.Clear();
  EXPECT_EQ(DsList_Get(nested), nullptr);

  nested = DsList_Create();
  handle = DSReal(nested);
  DsMap_Get(m)->AddMarked(&key, &handle, DS_MARK_LIST);
  DsMap_Destroy(m);
  EXPECT_EQ(DsList_Get(nested), nullptr);
}

TEST_F(MapTest, BucketCountsAreClampedAndNonPowersOfTwoStillWork) {
  for (int32_t buckets : {0, -5, 1, 3, 16}) {
    CDS_Map map(buckets);
    for (int i = 0; i < 40; ++i) {
      RValue k = DSReal(i);
      map.Add(&k, &k);
    }
    for (int i = 0; i < 40; ++i) {
      RValue k = DSReal(i);
      ASSERT_TRUE(map.Exists(&k)) << buckets;
    }
    EXPECT_EQ(map.Size(), 40);
  }
}

TEST_F(MapTest, IndexHelpersBuildMapsAndQueues) {
  DSMapPair pairs[] = {{"id", 3, nullptr}, {"status", 0, "ok"}, {"id", 4, nullptr}};
  int32_t m = DsMap_CreateFromPairs(3, pairs);
  ASSERT_NE(DsMap_Get(m), nullptr);
  EXPECT_EQ(DsMap_Get(m)->Size(), 2);
  DSValue id("id"), status("status");
  // The second "id" pair, with 4, is refused because the key exists, so 3 stays and the size is 2.
  // A null text in a pair selects the number.
  EXPECT_EQ(DsMap_Get(m)->Find(&id)->value.val, 3);
  EXPECT_EQ(DSText(&DsMap_Get(m)->Find(&status)->value), "ok");
  EXPECT_EQ(DsMap_Get(-1), nullptr);
  EXPECT_EQ(DsMap_Get(g_DsMaps.capacity), nullptr);
  EXPECT_TRUE(DsMap_AddReal(m, "x", 1.5));
  EXPECT_FALSE(DsMap_AddString(m, "x", "y"));

  int32_t q = DsQueue_Create();
  DSQueuePair values[] = {{1, nullptr}, {0, "two"}};
  DsQueue_EnqueueValues(q, 2, values);
  EXPECT_EQ(DsQueue_Size(q), 2);
  DSValue out;
  DsQueue_Dequeue(q, &out);
  EXPECT_EQ(out.v.val, 1);
  DsQueue_Dequeue(q, &out);
  EXPECT_EQ(DSText(&out), "two");
  DsQueue_Dequeue(q, &out);
  EXPECT_EQ(out.v.kind, uint32_t(KIND_UNDEFINED));
  EXPECT_EQ(DsQueue_Size(-1), 0);
  // Neither the dequeue from an empty queue nor the size of index -1 made a report; asking for
  // index q + 1 does.
  EXPECT_TRUE(Reports().empty());
  DsQueue_Size(q + 1);
  EXPECT_TRUE(Reported("Data structure with index does not exist."));
}

TEST_F(MapTest, KeyHashIsTheEngineCrc) {
  DSValue text("enemy_spawn_7919");
  EXPECT_EQ(CDS_Map::KeyHash(&text), Crc32_Text("enemy_spawn_7919"));
  RValue real = DSReal(2.5), int32 = DSKind(KIND_INT32, 3), three = DSReal(3);
  double d = 2.5;
  EXPECT_EQ(CDS_Map::KeyHash(&real), Crc32_Buffer(&d, 8));
  EXPECT_EQ(CDS_Map::KeyHash(&int32), CDS_Map::KeyHash(&three));
  DSValue none(static_cast<const char*>(nullptr));
  // A string with no text hashes to 0xFFFFFFFF and an undefined key to 0, so under a mask of 4095
  // they fall in buckets 4095 and 0.
  EXPECT_EQ(CDS_Map::KeyHash(&none), 0xFFFFFFFFu);
  RValue undefinedKey = DSKind(KIND_UNDEFINED);
  EXPECT_EQ(CDS_Map::KeyHash(&undefinedKey), 0u);
}
