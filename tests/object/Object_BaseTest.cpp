/*
 * Exercises the storage behind script objects: slots kept in a flat array, in pages or in a map,
 * the free list and the object table, the marking pass of the garbage collector, and named
 * properties. Objects are allocated, filled through GetSlot and freed by hand, since no collector
 * runs here. Free list, table and value pool are shared by the whole process, so what a test
 * leaves allocated would show in counts and reused addresses. A marking run needs its links in
 * place first, then a new epoch, then a mark array as long as the table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "object/Object_Base.h"
#include "object/ObjectTestFixture.h"
#include "base/Base_GamePath.h"
#include "object/Object_VariableList.h"

namespace {

using objtest::GameFixture;

class ObjectBase : public GameFixture {};

TEST_F(ObjectBase, SlotsAreMadeOnDemandWithTheDefaultKindAndKeepTheirAddress) {
  // The last argument chooses the storage: false gives no flat array, so the first GetSlot has to
  // create the map.
  KxObjectBase* o = KxObjectBase::Alloc(10, KIND_UNSET, false);
  EXPECT_EQ(o->SlotMapPtr(), nullptr);
  RValue* first = o->GetSlot(3);
  ASSERT_NE(o->SlotMapPtr(), nullptr);
  EXPECT_EQ(o->SlotMapPtr()->Capacity(), 8);
  EXPECT_EQ(first->Kind(), KIND_UNSET);
  EXPECT_EQ(o->GetSlotRef(3), first);
  std::vector<RValue*> cells;
  // Slot 3 exists already, so this makes six new entries, seven in all, and the map stays at 8.
  // The eighth entry, slot 20, doubles it to 16 before it is full.
  for (int32_t s = 0; s < 7; ++s) cells.push_back(o->GetSlot(s));
  EXPECT_EQ(o->SlotMapPtr()->Capacity(), 8);
  o->GetSlot(20);
  EXPECT_EQ(o->SlotMapPtr()->Capacity(), 16);
  // Growing moves the map's entries but not the cells, so a pointer from GetSlot stays good while
  // other slots are added.
  for (int32_t s = 0; s < 7; ++s) EXPECT_EQ(o->GetSlot(s), cells[size_t(s)]);
  KxObjectBase::Free(o);
}

TEST_F(ObjectBase, SlotsThatCannotExistNeverKeepAValue) {
  KxObjectBase* o = KxObjectBase::Alloc(4, KIND_UNSET, true);
  // An impossible slot still answers a cell that can be written to, so callers need no null check.
  // What is written there is gone at the next request.
  RValue* bad = o->GetSlot(-1);
  bad->val = 5;
  bad->kind = KIND_REAL;
  EXPECT_EQ(o->GetSlot(-1)->Kind(), KIND_UNSET);
  // A number beyond a flat array's length lands in the slot map, never past the array.
  RValue* far = o->GetSlot(1000);
  EXPECT_NE(far, o->GetSlot(3));
  EXPECT_EQ(o->GetSlot(1000), far);
  KxObjectBase::Free(o);
}

TEST_F(ObjectBase, FreeReturnsCellsAndTheNextAllocReusesTheObject) {
  const int64_t usedBefore = ValuePool_Stats().used;
  KxObjectBase* o = KxObjectBase::Alloc(10, KIND_UNSET, false);
  // Each of the nine slots takes one cell from the value pool. The strings themselves do not count
  // there.
  for (int32_t s = 0; s < 9; ++s) RValue_AssignString(o->GetSlot(s), "text");
  EXPECT_EQ(ValuePool_Stats().used, usedBefore + 9);
  const int32_t index = o->m_tableIndex;
  ASSERT_GE(index, 0);
  KxObjectBase::Free(o);
  EXPECT_EQ(ValuePool_Stats().used, usedBefore);
  // The object may still be read after Free because it went to the free list and was not deleted.
  // Its table entry is emptied at the same time, so nothing can reach it through the table.
  EXPECT_EQ(o->m_tableIndex, -1);
  EXPECT_EQ(g_ObjectTable.entries[index], nullptr);
  // The reuse is exact: same object and same table entry, but the slot map of the earlier life is
  // gone and the new default kind applies.
  KxObjectBase* again = KxObjectBase::Alloc(2, KIND_UNDEFINED, true);
  EXPECT_EQ(again, o);
  EXPECT_EQ(again->SlotMapPtr(), nullptr);
  EXPECT_EQ(again->m_tableIndex, index);
  EXPECT_EQ(again->GetSlot(1)->Kind(), KIND_UNDEFINED);
  KxObjectBase::Free(again);
}

// An object taken again from the free list answers as a new one of the size asked for: no cell of
// its earlier life (a flat array of more slots, or one where none is asked for) reads as a value.
TEST_F(ObjectBase, AnObjectTakenAgainHasTheSlotsOfANewOne) {
  struct Case {
    int32_t before;
    bool flatBefore;
    int32_t after;
    bool flatAfter;
  } cases[] = {{12, true, 4, false}, {12, true, 4, true}, {3, true, 8, true}, {12, false, 4, true}};
  for (const Case& c : cases) {
    KxObjectBase* first = KxObjectBase::Alloc(c.before, KIND_UNDEFINED, c.flatBefore);
    // The cells are marked with a kind other than the KIND_UNSET asked for next, so that a
    // leftover cell can be told from a new one.
    for (int32_t s = 0; s < c.before; ++s) first->GetSlot(s)->kind = KIND_UNDEFINED;
    KxObjectBase::Free(first);
    KxObjectBase* again = KxObjectBase::Alloc(c.after, KIND_UNSET, c.flatAfter);
    ASSERT_EQ(again, first) << c.before;
    KxObjectBase* fresh = KxObjectBase::Alloc(c.after, KIND_UNSET, c.flatAfter);
    // The range runs past both sizes: 12 slots before and 4 after means slots 0 to 15. It thus
    // covers the numbers that only the earlier life had.
    for (int32_t s = 0; s < c.before + c.after; ++s) {
      // Peeking returns null for a slot that is not there and makes none. GetSlot would create the
      // cells and hide the difference.
      const RValue* seen = again->PeekSlot(s);
      const RValue* wanted = fresh->PeekSlot(s);
      EXPECT_EQ(seen != nullptr, wanted != nullptr) << c.before << " " << s;
      if (seen && wanted) EXPECT_EQ(seen->Kind(), wanted->Kind()) << c.before << " " << s;
    }
    KxObjectBase::Free(fresh);
    KxObjectBase::Free(again);
  }
}

TEST_F(ObjectBase, InstancesAreDestroyedNotPooled) {
  const int32_t object = AddObject();
  auto* inst = new CInstance(0, 0, 100001, object, true);
  KxObjectBase::Free(inst);  // deleted: ASan would report a leak otherwise
  KxObjectBase* fresh = KxObjectBase::Alloc(1, KIND_UNSET, false);
  EXPECT_NE(static_cast<void*>(fresh), static_cast<void*>(inst));
  KxObjectBase::Free(fresh);
}

TEST_F(ObjectBase, TableGrowsByHalfAndReusesTheEntryJustFreed) {
  std::vector<KxObjectBase*> objects;
  while (g_ObjectTable.count < g_ObjectTable.capacity) objects.push_back(KxObjectBase::Alloc(1, KIND_UNSET, false));
  const int32_t capacity = g_ObjectTable.capacity;
  // The table is full at this point, so this one allocation makes it grow: 100 entries, for
  // instance, would become 150.
  objects.push_back(KxObjectBase::Alloc(1, KIND_UNSET, false));
  EXPECT_EQ(g_ObjectTable.capacity, capacity * 3 / 2);
  // Read before the Free, which sets the object's index to -1.
  const int32_t freedIndex = objects[5]->m_tableIndex;
  KxObjectBase::Free(objects[5]);
  objects[5] = KxObjectBase::Alloc(1, KIND_UNSET, false);
  EXPECT_EQ(objects[5]->m_tableIndex, freedIndex);
  for (KxObjectBase* o : objects) KxObjectBase::Free(o);
}

TEST_F(ObjectBase, MarkVisitsCyclesOnceAndFollowsAccessors) {
  KxObjectBase* a = KxObjectBase::Alloc(4, KIND_UNSET, false);
  KxObjectBase* b = KxObjectBase::Alloc(4, KIND_UNSET, true);
  KxObjectBase* c = KxObjectBase::Alloc(4, KIND_UNSET, false);
  KxObjectBase* unreachable = KxObjectBase::Alloc(4, KIND_UNSET, false);
  // The links form a cycle from a to b and back, and b also leads to c through an accessor. One
  // object keeps its slots in a map and the other in a flat array, so both kinds of storage are
  // walked.
  RValue* ab = a->GetSlot(0);
  ab->obj = b;
  ab->kind = KIND_OBJECT;
  RValue* ba = b->GetSlot(1);
  ba->obj = a;
  ba->kind = KIND_OBJECT;
  RValue* bc = b->GetSlot(2);
  bc->obj = c;
  bc->kind = KIND_ACCESSOR;
  // Marked objects carry the number of the current epoch, so a run has to begin with a new one to
  // tell its own marks from those of an earlier run.
  Object_NextGCEpoch();
  // One byte for each table entry, indexed by m_tableIndex. It is sized after the last allocation,
  // because an allocation can make the table grow.
  std::vector<uint8_t> marks(size_t(g_ObjectTable.capacity), 0);
  a->Mark(marks.data(), g_ObjectTable.capacity);
  EXPECT_EQ(marks[size_t(a->m_tableIndex)], 1);
  EXPECT_EQ(marks[size_t(b->m_tableIndex)], 1);
  EXPECT_EQ(marks[size_t(c->m_tableIndex)], 1);
  EXPECT_EQ(marks[size_t(unreachable->m_tableIndex)], 0);
  EXPECT_EQ(a->m_markEpoch, g_GCEpoch);
  for (KxObjectBase* o : {a, b, c, unreachable}) KxObjectBase::Free(o);
}

TEST_F(ObjectBase, MarkFollowsAnInstancesPagedAndMappedSlots) {
  auto* inst = new CInstance(0, 0, 100001, AddObject(), true);
  KxObjectBase* paged = KxObjectBase::Alloc(4, KIND_UNSET, false);
  KxObjectBase* mapped = KxObjectBase::Alloc(4, KIND_UNSET, false);
  RValue* low = inst->GetSlot(5);
  low->obj = paged;
  low->kind = KIND_OBJECT;
  // A number past m_slotCount is outside the instance's pages and goes to its slot map, so the two
  // links lie in different storage.
  RValue* beyond = inst->GetSlot(inst->m_slotCount + 3);
  beyond->obj = mapped;
  beyond->kind = KIND_OBJECT;
  Object_NextGCEpoch();
  std::vector<uint8_t> marks(size_t(g_ObjectTable.capacity), 0);
  inst->Mark(marks.data(), g_ObjectTable.capacity);
  EXPECT_EQ(marks[size_t(paged->m_tableIndex)], 1);
  EXPECT_EQ(marks[size_t(mapped->m_tableIndex)], 1);
  // The links are cut before the instance is freed, so that it holds nothing of the two objects,
  // which the test frees itself.
  low->kind = beyond->kind = KIND_UNSET;
  KxObjectBase::Free(inst);
  for (KxObjectBase* o : {paged, mapped}) KxObjectBase::Free(o);
}

TEST_F(ObjectBase, MarkingALongChainDoesNotRecurse) {
  std::vector<KxObjectBase*> chain;
  // One nested call per link would mean 100000 stack frames. The last object is reachable only
  // through all the others, so its mark proves that the whole chain was walked.
  for (int i = 0; i < 100000; ++i) {
    chain.push_back(KxObjectBase::Alloc(1, KIND_UNSET, true));
    if (i > 0) {
      RValue* link = chain[size_t(i - 1)]->GetSlot(0);
      link->obj = chain.back();
      link->kind = KIND_OBJECT;
    }
  }
  Object_NextGCEpoch();
  std::vector<uint8_t> marks(size_t(g_ObjectTable.capacity), 0);
  chain.front()->Mark(marks.data(), g_ObjectTable.capacity);
  EXPECT_EQ(marks[size_t(chain.back()->m_tableIndex)], 1);
  for (KxObjectBase* o : chain) KxObjectBase::Free(o);
}

class ObjectProperties : public GameFixture {
 protected:
  void SetUp() override {
    // The mode has to be on before the base SetUp, which already creates the global object, and it
    // goes off only after the base TearDown has freed everything. The flag is global and would
    // otherwise carry over into other tests.
    Flags_SetScriptObjectMode(true);
    GameFixture::SetUp();
  }
  void TearDown() override {
    GameFixture::TearDown();
    Flags_SetScriptObjectMode(false);
  }
};

TEST_F(ObjectProperties, ANonExtensibleObjectIgnoresTheSetters) {
  KxObjectBase* o = KxObjectBase::Alloc(2, KIND_UNSET, false);
  ASSERT_NE(o->m_varList, nullptr);
  EXPECT_TRUE(o->IsExtensible());
  // The arguments are name, value and flags. The integer is stored as a real, hence the comparison
  // with 3.0.
  o->AddIntProperty("count", 3, 1);
  ASSERT_NE(o->m_varList->FindByName("count"), nullptr);
  EXPECT_EQ(o->m_varList->FindByName("count")->value.val, 3.0);
  EXPECT_EQ(o->m_varList->FindByName("count")->value.flags, 1u);
  // This name is special: setting it to false closes the object. Later additions are dropped
  // without an error, and no entry is made for them.
  o->AddBoolProperty("[[Extensible]]", false, 0);
  EXPECT_FALSE(o->IsExtensible());
  o->AddIntProperty("other", 4, 0);
  EXPECT_EQ(o->m_varList->FindByName("other"), nullptr);
  KxObjectBase::Free(o);
}

TEST_F(ObjectProperties, ValuePropertySharesStringsAndOwnsUnownedArrays) {
  KxObjectBase* o = KxObjectBase::Alloc(2, KIND_UNSET, false);
  RValue s = Undefined();
  RValue_AssignString(&s, "shared");
  o->AddValueProperty("s", &s, 7);
  // The count of 2 stands for the local value and the property: the string is shared, not copied.
  EXPECT_EQ(s.str->refCount, 2);
  RValue a = Undefined();
  RValue_ArrayWriteSlot(&a, 0);
  // Clearing the owner makes the array unowned, so that adding it has to claim it. The new owner
  // is the cell stored in the object, not the local value.
  a.arr->owner = nullptr;
  o->AddValueProperty("a", &a, 7);
  RValue* stored = &o->m_varList->FindByName("a")->value;
  EXPECT_EQ(a.arr->owner, stored);
  EXPECT_EQ(stored->flags, 7u);
  // The locals give up their own references first; the object's Free then releases the ones held
  // by its properties.
  RValue_Free(&s);
  RValue_Free(&a);
  KxObjectBase::Free(o);
}

TEST_F(ObjectProperties, NamedSlotsBelowTheCountAreUsedFirst) {
  Variable_SetSlotName("hp", TARGET_SELF, 1);
  KxObjectBase* o = KxObjectBase::Alloc(4, KIND_UNSET, false);
  // "hp" is named as slot 1, which is below the object's 4 slots, so the property is that very
  // cell. "mp" has no slot and goes to the variable list, which therefore holds one entry and not
  // two.
  EXPECT_EQ(o->FindOrAddProperty("hp"), o->GetSlot(1));
  EXPECT_NE(o->FindOrAddProperty("mp"), nullptr);
  EXPECT_EQ(o->m_varList->count, 1);
  KxObjectBase::Free(o);
}

}  // namespace
