/*
 * Checks a map with integer keys: when it grows, how colliding keys are kept, which keys it
 * refuses, and whether it agrees with std::map over a long run of random changes.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "support/Support_IdMap.h"

TEST(IdMap, GrowsAtTheEighthKeyOfEightCellsAndKeepsValues) {
  IdMap<int*> map(8);
  int values[20];
  // The threshold is four fifths of the capacity, rounded down: 6.4 gives 6, 12.8 gives 12 and
  // 102.4 gives 102.
  EXPECT_EQ(map.Threshold(), 6);
  for (int k = 0; k < 7; ++k) ASSERT_TRUE(map.Insert(k, &values[k]));
  EXPECT_EQ(map.Capacity(), 8);
  ASSERT_TRUE(map.Insert(7, &values[7]));
  EXPECT_EQ(map.Capacity(), 16);
  EXPECT_EQ(map.Threshold(), 12);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(map.Find(k), &values[k]);
  EXPECT_EQ(map.Find(8), nullptr);
  IdMap<int*> room(128);
  EXPECT_EQ(room.Threshold(), 102);
}

TEST(IdMap, CollidingKeysAreFoundInAnyOrderAndReplaceKeepsOneEntry) {
  int a = 0, b = 0, c = 0;
  // With both orders, each key has a turn at finding the home cell already taken.
  for (bool reversed : {false, true}) {
    IdMap<int*> map(8);
    // Slots 3 and 11 share a home cell in a map of eight.
    map.Insert(reversed ? 11 : 3, reversed ? &b : &a);
    map.Insert(reversed ? 3 : 11, reversed ? &a : &b);
    EXPECT_EQ(map.Find(3), &a);
    EXPECT_EQ(map.Find(11), &b);
    map.Insert(3, &c);
    EXPECT_EQ(map.Find(3), &c);
    EXPECT_EQ(map.Used(), 2);
  }
}

TEST(IdMap, KeysWithoutAHashAreRefused) {
  IdMap<int*> map(8);
  int v = 0;
  // -1 and 0x7FFFFFFF differ only in the sign bit, as do -2 and 0x7FFFFFFE below. The first pair
  // is refused and takes no cell.
  EXPECT_FALSE(map.Insert(-1, &v));
  EXPECT_FALSE(map.Insert(0x7FFFFFFF, &v));
  EXPECT_EQ(map.Used(), 0);
  EXPECT_FALSE(map.Remove(-1));
  // -2 and 0x7FFFFFFE share a hash: both are kept apart by their keys.
  int w = 0;
  map.Insert(-2, &v);
  map.Insert(0x7FFFFFFE, &w);
  EXPECT_EQ(map.Find(-2), &v);
  EXPECT_EQ(map.Find(0x7FFFFFFE), &w);
}

TEST(IdMap, RandomInsertsAndRemovesMatchAnOrderedMap) {
  std::mt19937 rng(7);
  IdMap<intptr_t> map(8);
  std::map<int32_t, intptr_t> model;
  for (int step = 0; step < 20000; ++step) {
    // Only 600 keys over 20000 steps, so replacing, removing and adding again happen often, as do
    // removals of absent keys.
    const int32_t key = static_cast<int32_t>(rng() % 600);
    if (rng() % 3 == 0) {
      EXPECT_EQ(map.Remove(key), model.erase(key) == 1);
    } else {
      // Values start at 1 because Find answers 0 for an absent key.
      map.Insert(key, step + 1);
      model[key] = step + 1;
    }
  }
  EXPECT_EQ(map.Used(), static_cast<int32_t>(model.size()));
  for (int32_t key = 0; key < 600; ++key) {
    auto it = model.find(key);
    EXPECT_EQ(map.Find(key), it == model.end() ? 0 : it->second) << key;
  }
  int visited = 0;
  map.ForEach([&](int32_t key, intptr_t value) {
    EXPECT_EQ(model.at(key), value);
    ++visited;
  });
  EXPECT_EQ(visited, static_cast<int>(model.size()));
  map.Clear();
  EXPECT_EQ(map.Used(), 0);
  EXPECT_EQ(map.Find(model.begin()->first), 0);
}
