// Stacks, queues and lists: growth, removal, sorting order, tolerance comparison and nested ownership.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "DS_TestSupport.h"

using LinearTest = DSTest;

// A handle table doubles when full: making 100,000 lists moves its slots a few times, not once per
// sixteen lists, and every handle still names its list.
TEST_F(LinearTest, HandleTablesGrowByDoubling) {
  int moves = 0;
  CDS_List** slots = g_DsLists.slots;
  std::vector<int32_t> handles;
  for (int i = 0; i < 100000; ++i) {
    handles.push_back(DsList_Create());
    moves += g_DsLists.slots != slots;
    slots = g_DsLists.slots;
  }
  EXPECT_LE(moves, 16);
  for (size_t i = 0; i < handles.size(); ++i) ASSERT_EQ(handles[i], int32_t(i) + handles[0]);
  for (int32_t h : handles) DsList_Destroy(h);
  EXPECT_EQ(DsList_Create(), handles[0]);  // the lowest free slot comes first again
}

TEST_F(LinearTest, ComparisonToleranceDecidesListSearches) {
  CDS_List list;
  RValue one = DSReal(1.0);
  list.Add(&one);
  RValue near = DSReal(1.0 + 1e-9);
  EXPECT_EQ(list.FindIndex(&near), 0);
  DS_SetPrecision(0.0);
  EXPECT_EQ(list.FindIndex(&near), -1);

  DS_SetPrecision(-0.5);  // the absolute value is taken
  EXPECT_EQ(g_DSPrecision, 0.5);
  RValue a = DSReal(1.4), b = DSReal(1.6);
  EXPECT_EQ(list.FindIndex(&a), 0);
  EXPECT_EQ(list.FindIndex(&b), -1);
  DS_SetPrecision(1e-8);

  // An int32 and a real compare in single precision.
  CDS_List ints;
  RValue big = DSKind(KIND_INT32);
  big.v32 = 16777217;
  ints.Add(&big);
  RValue real = DSReal(16777216.0);
  EXPECT_EQ(ints.FindIndex(&real), 0);

  // A real and a string never compare equal, and an array never finds itself.
  DSValue text("1");
  EXPECT_EQ(list.FindIndex(&text), -1);
  DSValue arrayHolder;
  RValue_ArrayWriteSlot(&arrayHolder, 0);
  CDS_List arrays;
  arrays.Add(&arrayHolder);
  EXPECT_EQ(arrays.FindIndex(&arrayHolder), -1);
}

TEST_F(LinearTest, StackGrowsBySixteenAndReleasesEveryStringOnClear) {
  DSValue s("held");
  CDS_Stack stack;
  for (int i = 0; i < 17; ++i) {
    stack.Push(&s);
    EXPECT_EQ(stack.m_capacity, i < 16 ? 16 : 32);
  }
  EXPECT_EQ(s.v.str->refCount, 18);
  for (int i = 0; i < 17; ++i) ASSERT_NE(stack.Pop(), nullptr);
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.Top(), nullptr);
  EXPECT_EQ(s.v.str->refCount, 18);  // popped values stay in their slots
  stack.Clear();
  EXPECT_EQ(s.v.str->refCount, 1);
  EXPECT_EQ(stack.m_capacity, 0);
}

TEST_F(LinearTest, StackPushPopOrderAndCopy) {
  CDS_Stack stack, copy;
  for (int i = 1; i <= 3; ++i) {
    RValue v = DSReal(i);
    stack.Push(&v);
  }
  copy.Assign(&stack);
  copy.Assign(&copy);  // onto itself: unchanged
  for (double expected : {3.0, 2.0, 1.0}) EXPECT_EQ(copy.Pop()->val, expected);
  EXPECT_EQ(stack.Top()->val, 3.0);
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
}

TEST_F(LinearTest, QueueCompactsOnceHalfTheStorageLiesBeforeTheHead) {
  CDS_Queue q;
  for (int i = 1; i <= 20; ++i) {
    RValue v = DSReal(i);
    q.Enqueue(&v);
  }
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(q.Dequeue()->val, i);
  EXPECT_EQ(q.m_head, 16);
  RValue* seventeenth = q.Dequeue();  // head 16 >= 20 / 2: compacts
  EXPECT_EQ(seventeenth->val, 17);
  EXPECT_EQ(q.m_head, 0);
  EXPECT_EQ(q.m_tail, 3);
  EXPECT_EQ(q.m_items[0].val, 18);
  EXPECT_EQ(q.m_items[2].val, 20);
  // The values were copied: the slots they came from still hold them (ds_queue_write writes them).
  EXPECT_EQ(q.m_items[17].val, 18);
  EXPECT_EQ(q.m_items[19].val, 20);
  q.Dequeue();
  EXPECT_EQ(q.Size(), 2);
  EXPECT_EQ(q.Head()->val, 19);
  EXPECT_EQ(q.Tail()->val, 20);
}

// Every slot of a queue, stale ones included, against a model of the queue's rules over a long run of
// mixed reals and strings: enqueues grow by 16 slots, a dequeue answers the old head and compacts
// once that head is at least 16 and half the tail (the rest are copied to the start, the slots they
// came from keep their values), a clear empties every slot. The written text, a copy and a read-back of it hold
// the same layout, so what ds_queue_write answers stays as it is.
TEST_F(LinearTest, QueueSlotsFollowTheModelThroughEnqueuesDequeuesCompactionsAndClears) {
  struct Slot {
    uint32_t kind = KIND_REAL;
    double val = 0;
    std::string text;
  };
  std::vector<Slot> model;
  int32_t head = 0, tail = 0;
  auto same = [&](const CDS_Queue& q) {
    if (q.m_head != head || q.m_tail != tail || q.m_capacity != int32_t(model.size())) return false;
    for (size_t i = 0; i < model.size(); ++i) {
      const RValue& v = q.m_items[i];
      if ((v.kind & KIND_MASK) != model[i].kind) return false;
      if (model[i].kind == KIND_REAL && v.val != model[i].val) return false;
      if (model[i].kind == KIND_STRING && model[i].text != DSText(&v)) return false;
    }
    return true;
  };
  std::mt19937 random(7);
  CDS_Queue q;
  for (int op = 0; op < 4000; ++op) {
    const uint32_t pick = random() % 100;
    if (pick < 52) {
      Slot s;
      if (random() % 4 == 0) {
        s.kind = KIND_STRING;
        s.text = "s" + std::to_string(op);
      } else {
        s.val = op + 0.5;
      }
      if (tail >= int32_t(model.size())) model.resize(size_t(tail) + 16);
      model[size_t(tail++)] = s;
      if (s.kind == KIND_REAL) {
        RValue value = DSReal(s.val);
        q.Enqueue(&value);
      } else {
        DSValue value(s.text.c_str());
        q.Enqueue(&value);
      }
    } else if (pick < 99) {
      RValue* taken = q.Dequeue();
      if (head == tail) {
        ASSERT_EQ(taken, nullptr);
        continue;
      }
      const Slot answer = model[size_t(head)];
      const int32_t h = head++;
      if (h >= 16 && h >= tail / 2) {
        const int32_t moved = tail - (h + 1);
        for (int32_t i = 0; i < moved; ++i) model[size_t(i)] = model[size_t(h + 1 + i)];
        tail = moved;
        head = 0;
      }
      ASSERT_NE(taken, nullptr);
      ASSERT_EQ(taken->kind & KIND_MASK, answer.kind) << "at " << op;
      if (answer.kind == KIND_REAL) EXPECT_EQ(taken->val, answer.val);
      if (answer.kind == KIND_STRING) EXPECT_EQ(answer.text, DSText(taken));
    } else {
      q.Clear();
      model.clear();
      head = tail = 0;
    }
    ASSERT_TRUE(same(q)) << "after operation " << op;
    if (op % 97 == 0) {
      CDS_Queue copy, back;
      copy.Assign(&q);
      EXPECT_TRUE(same(copy)) << "copy after operation " << op;
      ASSERT_TRUE(back.ReadFromString(DSTake(q.WriteToString()).c_str(), false));
      EXPECT_TRUE(same(back)) << "read-back after operation " << op;
    }
  }
}

TEST_F(LinearTest, QueueClearKeepsStorageAndCopyTakesEverySlot) {
  DSValue s("x");
  CDS_Queue q, copy;
  q.Enqueue(&s);
  q.Enqueue(&s);
  q.Dequeue();
  copy.Assign(&q);
  EXPECT_EQ(copy.m_tail, 2);
  EXPECT_EQ(copy.m_head, 1);
  EXPECT_EQ(copy.m_capacity, 16);
  EXPECT_EQ(s.v.str->refCount, 5);
  q.Clear();
  EXPECT_EQ(q.m_capacity, 0);
  EXPECT_NE(q.m_items, nullptr);
  EXPECT_TRUE(q.Empty());
  EXPECT_EQ(q.Dequeue(), nullptr);
  q.Enqueue(&s);
  EXPECT_EQ(q.m_capacity, 16);
  EXPECT_EQ(q.Size(), 1);
}

TEST_F(LinearTest, ListPositionsInsertSetReplaceDelete) {
  CDS_List list;
  DSValue x("x");
  list.Set(5, &x, nullptr);
  EXPECT_EQ(list.Size(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.GetValue(i)->kind, uint32_t(KIND_REAL)) << i;
  EXPECT_EQ(DSText(list.GetValue(5)), "x");

  RValue seven = DSReal(7);
  list.Insert(6, &seven);  // at the count: appends
  EXPECT_EQ(list.Size(), 7);
  list.Insert(8, &seven);  // beyond: nothing
  list.Insert(-1, &seven);
  EXPECT_EQ(list.Size(), 7);
  list.Insert(0, &seven);
  EXPECT_EQ(list.GetValue(0)->val, 7);
  EXPECT_EQ(DSText(list.GetValue(6)), "x");

  DSValue previous;
  RValue eight = DSReal(8);
  list.Set(6, &eight, &previous);
  EXPECT_EQ(DSText(&previous), "x");
  list.Set(-1, &eight, &previous);  // nothing, the out value untouched
  EXPECT_EQ(DSText(&previous), "x");

  list.Replace(7, &eight);
  list.Replace(8, &eight);  // outside: nothing
  EXPECT_EQ(list.Size(), 8);
  list.Delete(0);
  EXPECT_EQ(list.Size(), 7);
  EXPECT_EQ(list.GetValue(5)->val, 8);
  EXPECT_EQ(list.GetValue(7), nullptr);
  EXPECT_EQ(list.GetValue(-1), nullptr);
  EXPECT_EQ(x.v.str->refCount, 2);  // x and previous
}

TEST_F(LinearTest, ListGrowthStepIsAnEighthForLongLists) {
  CDS_List list;
  RValue v = DSReal(1);
  for (int i = 0; i < 128; ++i) list.Add(&v);
  EXPECT_EQ(list.m_capacity, 128);
  list.Add(&v);
  EXPECT_EQ(list.m_capacity, 144);

  CDS_List full;
  ASSERT_TRUE(DS_GrowSlots(&full.m_items, 0, 256));
  full.m_capacity = 256;
  while (full.Size() < 256) full.Add(&v);
  EXPECT_EQ(full.m_capacity, 256);
  full.Add(&v);  // a full list of 256 slots grows by 32
  EXPECT_EQ(full.m_capacity, 288);
}

TEST_F(LinearTest, ListSetFarBeyondTheLimitIsRefused) {
  CDS_List list;
  RValue v = DSReal(1);
  list.Set(DS_MAX_SLOTS, &v, nullptr);
  list.Set(0x7FFFFFFF, &v, nullptr);
  EXPECT_EQ(list.Size(), 0);
}

namespace {
// The order of the documented insertion sort, for comparison.
std::vector<RValue> InsertionSorted(std::vector<RValue> v, bool ascending) {
  for (size_t i = 1; i < v.size(); ++i) {
    for (size_t j = i; j > 0; --j) {
      int c = DS_Compare(&v[j - 1], &v[j]);
      if (ascending ? c > 0 : c <= 0) {
        std::swap(v[j - 1], v[j]);
      } else {
        break;
      }
    }
  }
  return v;
}
}  // namespace

TEST_F(LinearTest, ListSortKeepsTheDocumentedOrderOfEqualEntries) {
  // Values equal within the tolerance but told apart by their exact bits.
  std::mt19937 rng(7);
  std::vector<RValue> values;
  for (int i = 0; i < 1500; ++i) values.push_back(DSReal(double(rng() % 40) + i * 1e-12));
  for (bool ascending : {true, false}) {
    CDS_List list;
    for (RValue& v : values) list.Add(&v);
    list.Sort(ascending);
    std::vector<RValue> expected = InsertionSorted(values, ascending);
    for (int i = 0; i < list.Size(); ++i) ASSERT_EQ(list.GetValue(i)->val, expected[size_t(i)].val) << i;
  }

  CDS_List small;
  RValue two = DSReal(2), oneA = DSReal(1), oneB = DSReal(1.000000001);
  for (RValue* v : {&two, &oneA, &oneB}) small.Add(v);
  small.Sort(true);
  EXPECT_EQ(small.GetValue(0)->val, 1.0);
  EXPECT_EQ(small.GetValue(1)->val, 1.000000001);
  small.Sort(false);
  EXPECT_EQ(small.GetValue(0)->val, 2.0);
  EXPECT_EQ(small.GetValue(1)->val, 1.000000001);
  EXPECT_EQ(small.GetValue(2)->val, 1.0);
}

// Lists on which the comparison is no consistent order still come out in the insertion sort's order:
// kinds that compare greater both ways (a string beside an int32 or a bool), reals that chain within
// the tolerance, int32s compared with reals in single precision, and a long list of all of them.
TEST_F(LinearTest, ListSortFollowsTheInsertionSortWhereTheComparisonIsNoOrder) {
  DSValue a("a"), b("b"), c("c");
  const RValue boolean = DSKind(KIND_BOOL), undefined = DSKind(KIND_UNDEFINED);
  auto int32 = [](int32_t i) { return DSKind(KIND_INT32, uint32_t(i)); };
  RValue truth = boolean;
  truth.val = 1;
  std::vector<std::vector<RValue>> lists = {
      {a.v, int32(5), b.v},
      {truth, a.v, DSReal(2), b.v, DSReal(-1)},
      {DSReal(1 + 1.2e-8), DSReal(1), DSReal(1 + 1.8e-8), DSReal(1 + 0.6e-8)},
      {int32(16777217), DSReal(16777216), DSReal(16777218.5), int32(3), DSReal(2.9)},
  };
  std::mt19937 rng(11);
  std::vector<RValue> mixed;
  const RValue pool[] = {a.v, b.v, c.v, truth, undefined, int32(2), int32(7), DSReal(2), DSReal(2 + 5e-9), DSReal(7)};
  for (int i = 0; i < 300; ++i) mixed.push_back(pool[rng() % std::size(pool)]);
  lists.push_back(mixed);
  for (size_t n = 0; n < lists.size(); ++n) {
    for (bool ascending : {true, false}) {
      CDS_List list;
      for (RValue& v : lists[n]) list.Add(&v);
      list.Sort(ascending);
      const std::vector<RValue> expected = InsertionSorted(lists[n], ascending);
      ASSERT_EQ(list.Size(), int32_t(expected.size()));
      for (int32_t i = 0; i < list.Size(); ++i) {
        EXPECT_EQ(list.GetValue(i)->kind, expected[size_t(i)].kind) << n << (ascending ? " up " : " down ") << i;
        EXPECT_EQ(list.GetValue(i)->v64, expected[size_t(i)].v64) << n << (ascending ? " up " : " down ") << i;
      }
    }
  }
}

TEST_F(LinearTest, ListSortPutsRealsBeforeStrings) {
  CDS_List list;
  DSValue b("b"), a("a");
  RValue three = DSReal(3), one = DSReal(1);
  list.Add(&three);
  list.Add(&b);
  list.Add(&one);
  list.Add(&a);
  list.Sort(true);
  EXPECT_EQ(list.GetValue(0)->val, 1);
  EXPECT_EQ(list.GetValue(1)->val, 3);
  EXPECT_EQ(DSText(list.GetValue(2)), "a");
  EXPECT_EQ(DSText(list.GetValue(3)), "b");
}

TEST_F(LinearTest, ListShuffleKeepsEveryValue) {
  CDS_List list;
  for (int i = 0; i < 50; ++i) {
    RValue v = DSReal(i);
    list.Add(&v);
  }
  list.Shuffle();
  std::vector<double> seen;
  for (int i = 0; i < 50; ++i) seen.push_back(list.GetValue(i)->val);
  std::sort(seen.begin(), seen.end());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[size_t(i)], i);
  CDS_List empty;
  empty.Shuffle();
}

// ---- Nested structures ----

namespace {
int32_t ListHoldingMarked(int32_t nested, uint32_t mark) {
  int32_t index = DsList_Create();
  RValue v = DSReal(nested);
  DsList_Get(index)->Add(&v);
  DsList_Get(index)->Mark(0, mark);
  return index;
}
}  // namespace

TEST_F(LinearTest, ClearDestroysOwnedNestedStructuresButDeleteDoesNot) {
  int32_t map = DsMap_Create();
  int32_t list = ListHoldingMarked(map, DS_MARK_MAP);
  DsList_Get(list)->Delete(0);
  EXPECT_NE(DsMap_Get(map), nullptr);

  RValue v = DSReal(map);
  DsList_Get(list)->Add(&v);
  DsList_Get(list)->Mark(0, DS_MARK_MAP);
  DsList_Get(list)->Clear();
  EXPECT_EQ(DsMap_Get(map), nullptr);
  EXPECT_EQ(g_DsMaps.used, 1);  // the slot is free for the next map
  EXPECT_EQ(DsMap_Create(), map);
}

// A copy keeps the entries' marks and owns what they name as the original does: the first of the two
// to be cleared destroys the nested list, and the other's mark then names nothing it owns.
TEST_F(LinearTest, ACopyKeepsTheMarksAndOwnsTheNestedStructuresToo) {
  int32_t nested = DsList_Create();
  int32_t original = ListHoldingMarked(nested, DS_MARK_LIST);
  int32_t copy = DsList_Create();
  DsList_Get(copy)->Assign(DsList_Get(original));
  EXPECT_EQ(DsList_Get(copy)->GetValue(0)->kind, DS_MARK_LIST);

  DsList_Get(copy)->Clear();
  EXPECT_EQ(DsList_Get(nested), nullptr);
  int32_t recycled = DsList_Create();
  ASSERT_EQ(recycled, nested);
  DsList_Get(original)->Clear();
  EXPECT_NE(DsList_Get(recycled), nullptr);
}

TEST_F(LinearTest, AStaleMarkNeverDestroysARecycledHandle) {
  int32_t map = DsMap_Create();
  int32_t list = ListHoldingMarked(map, DS_MARK_MAP);
  DsMap_Destroy(map);
  int32_t recycled = DsMap_Create();  // takes the freed slot
  ASSERT_EQ(recycled, map);
  DsList_Destroy(list);
  EXPECT_NE(DsMap_Get(recycled), nullptr);
}

TEST_F(LinearTest, EveryStructureThatMarksANestedOneOwnsIt) {
  int32_t nested = DsList_Create();
  int32_t first = ListHoldingMarked(nested, DS_MARK_LIST);
  int32_t second = ListHoldingMarked(nested, DS_MARK_LIST);
  DsList_Destroy(first);
  EXPECT_EQ(DsList_Get(nested), nullptr);
  DsList_Destroy(second);
  EXPECT_EQ(DsList_Get(nested), nullptr);
}

TEST_F(LinearTest, NestedCyclesEndAndDeepChainsDoNotRecurse) {
  int32_t a = DsList_Create();
  int32_t b = ListHoldingMarked(a, DS_MARK_LIST);  // b owns a
  RValue vb = DSReal(b);
  DsList_Get(a)->Add(&vb);
  DsList_Get(a)->Mark(0, DS_MARK_LIST);  // a owns b
  DsList_Get(a)->Clear();                // destroys b, which would destroy a: a is being cleared
  EXPECT_NE(DsList_Get(a), nullptr);
  EXPECT_EQ(DsList_Get(b), nullptr);

  int32_t self = DsList_Create();
  RValue vs = DSReal(self);
  DsList_Get(self)->Add(&vs);
  DsList_Get(self)->Mark(0, DS_MARK_LIST);
  DsList_Get(self)->Clear();
  EXPECT_NE(DsList_Get(self), nullptr);
  DsList_Get(self)->Add(&vs);
  DsList_Get(self)->Mark(0, DS_MARK_LIST);
  DsList_Destroy(self);
  EXPECT_EQ(DsList_Get(self), nullptr);

  // A chain of 20000 lists, each owning the next, then a map owning a list owning a map.
  int32_t head = DsList_Create();
  int32_t tail = head;
  for (int i = 0; i < 20000; ++i) {
    int32_t next = DsList_Create();
    RValue v = DSReal(next);
    DsList_Get(tail)->Add(&v);
    DsList_Get(tail)->Mark(0, DS_MARK_LIST);
    tail = next;
  }
  int32_t innerMap = DsMap_Create();
  RValue vm = DSReal(innerMap);
  DsList_Get(tail)->Add(&vm);
  DsList_Get(tail)->Mark(0, DS_MARK_MAP);
  DsList_Destroy(head);
  EXPECT_EQ(DsList_Get(tail), nullptr);
  EXPECT_EQ(DsMap_Get(innerMap), nullptr);
  int32_t live = 0;
  for (int32_t i = 0; i < g_DsLists.used; ++i) live += g_DsLists.slots[i] != nullptr;
  EXPECT_EQ(live, 1);  // only a is left
}
