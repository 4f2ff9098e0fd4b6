/*
 * Exercises user variables from names down to storage: names become ids, ids become slots on an
 * instance, the global object or a scope chain, and targets select which instances a read, a write
 * or a with block reaches. Built-in ids come first, and user ids are VARIABLE_USER_BASE plus a
 * slot number, which is why many tests write through an id and check the slot. The target tests
 * share three instances whose creation order decides what is found first. The last test writes the
 * globals to a buffer and reads them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "script/Script_Main.h"
#include "platform/MemoryManager.h"
#include "object/ObjectTestFixture.h"
#include "run/Run_General.h"
#include "object/Object_VariableList.h"
#include "variable/Variable_Main.h"
#include "variable/Variable_With.h"

namespace {

using objtest::GameFixture;

// Shared base for the tests here, with short access to slots by number.
class Variables : public GameFixture {
 protected:
  void TearDown() override {
    // Some tests switch this global on to look names up by scope; it must not leak into the next
    // test.
    g_General.newCodeFormat = false;
    GameFixture::TearDown();
  }
  // Reads the number without checking the kind, so it is meaningful for slots that hold a real.
  double Slot(CInstance* i, int32_t slot) { return i->GetSlot(slot)->val; }
  void SetSlot(CInstance* i, int32_t slot, double d) {
    RValue v = Real(d);
    RValue_Assign(i->GetSlot(slot), &v);
  }
};

TEST_F(Variables, NamesGetIdsBuiltInsFirst) {
  EXPECT_EQ(Variable_IdForName("x"), 0);
  EXPECT_EQ(Variable_IdForName("layer"), 83);
  EXPECT_EQ(Variable_IdForName("score"), 113);
  // Looking up does not create: "speedy" is unknown here and gets its id from Variable_IdForName
  // on the next line.
  EXPECT_EQ(Variable_FindUserId("speedy"), -1);
  EXPECT_EQ(Variable_IdForName("speedy"), VARIABLE_USER_BASE);
  // "x" is built-in but "X" is not, so it becomes the second user variable.
  EXPECT_EQ(Variable_IdForName("X"), VARIABLE_USER_BASE + 1);
  EXPECT_EQ(Variable_UserId("speedy"), VARIABLE_USER_BASE);
  EXPECT_STREQ(Variable_UserName(VARIABLE_USER_BASE + 1), "X");
  EXPECT_STREQ(Variable_UserName(VARIABLE_USER_BASE + 2), "<unknown variable>");
  EXPECT_STREQ(Variable_UserName(5), "<unknown variable>");
}

TEST_F(Variables, SlotNamesByScope) {
  EXPECT_EQ(Variable_SetSlotName("hp", TARGET_SELF, 3), VARIABLE_USER_BASE + 3);
  EXPECT_EQ(Variable_SetSlotName("level", TARGET_GLOBAL, 2), VARIABLE_USER_BASE + 2);
  // For the built-in scope the slot number 77 is ignored: the name is looked up in the table, and
  // a name that isn't there gives -1.
  EXPECT_EQ(Variable_SetSlotName("y", TARGET_BUILTIN, 77), 1);
  EXPECT_EQ(Variable_SetSlotName("nothing", TARGET_BUILTIN, 77), -1);
  EXPECT_EQ(Variable_SetSlotName("local", TARGET_LOCAL, 1), VARIABLE_USER_BASE + 1);
  // Slots beyond the sized tables are not stored (they come from the data file).
  EXPECT_EQ(Variable_SetSlotName("far", TARGET_SELF, 5000), VARIABLE_USER_BASE + 5000);
  EXPECT_EQ(Variable_SetSlotName("neg", TARGET_SELF, -3), VARIABLE_USER_BASE - 3);
  EXPECT_EQ(Variable_FindInstanceSlot("hp"), 3);
  // The id for "far" was still computed, but with no stored name the search by name can't find it.
  EXPECT_EQ(Variable_FindInstanceSlot("far"), -1);
  EXPECT_EQ(Variable_FindGlobalSlot("level"), 2);
  EXPECT_EQ(Variable_FindGlobalSlot("hp"), -1);
  EXPECT_EQ(Variable_FindSlot(Run_GlobalObject, "level"), 2);
  // The checks below resolve a name by scope and slot, so the same number can be "hp" on an
  // instance and something else globally. Built-in ids such as 1 resolve whatever the scope.
  g_General.newCodeFormat = true;
  EXPECT_STREQ(Variable_NameOfId(nullptr, TARGET_SELF, VARIABLE_USER_BASE + 3), "hp");
  EXPECT_STREQ(Variable_NameOfId(nullptr, TARGET_GLOBAL, VARIABLE_USER_BASE + 2), "level");
  EXPECT_STREQ(Variable_NameOfId(nullptr, TARGET_GLOBAL, VARIABLE_USER_BASE + 99), "<unknown variable>");
  EXPECT_STREQ(Variable_NameOfId(nullptr, TARGET_LOCAL_OR_SELF, VARIABLE_USER_BASE + 3), "<unknown variable>");
  EXPECT_STREQ(Variable_NameOfId(nullptr, TARGET_SELF, 1), "y");
}

TEST_F(Variables, LocalNamesComeFromTheLocalsPartOfTheImage) {
  // Image: texts at 4.. then the part: 1 entry {2 locals, "pvl_f"}, {0,"i"}, {1,"j"}.
  std::vector<uint8_t> image(64, 0);
  // The texts contain zero bytes, so exactly ten bytes are copied by length. Placed at offset 4,
  // "pvl_f" starts at 4, "i" at 4 + 6 = 10 and "j" at 12.
  const char* texts = "pvl_f\0i\0j\0";
  std::copy(texts, texts + 10, image.begin() + 4);
  // Read as: one entry; two locals, name at 4; local 0, name at 10; local 1, name at 12. Name
  // positions count from the start of the image, not of the part.
  const uint32_t part[] = {1, 2, 4, 0, 10, 1, 12};
  std::memcpy(image.data() + 24, part, sizeof part);
  ASSERT_TRUE(Variable_LoadLocalNames(image.data() + 24, image.data(), image.size()));
  g_General.newCodeFormat = true;
  EXPECT_STREQ(Variable_NameOfId("pvl_f", TARGET_LOCAL, VARIABLE_USER_BASE + 1), "j");
  // Local names belong to one code entry, so the same id under another entry's name is unknown.
  EXPECT_STREQ(Variable_NameOfId("pvl_g", TARGET_LOCAL, VARIABLE_USER_BASE + 1), "<unknown variable>");
  // A count that does not fit the image is refused.
  const uint32_t lying[] = {1, 1000, 4};
  std::memcpy(image.data() + 24, lying, sizeof lying);
  EXPECT_FALSE(Variable_LoadLocalNames(image.data() + 24, image.data(), image.size()));
}

TEST_F(Variables, DeclaredGlobalsGrowInStepsOfAThousand) {
  EXPECT_EQ(Variable_GlobalDeclaredLength(), 10000);
  EXPECT_FALSE(Variable_IsDeclaredGlobal(99999));
  // An id below the user base is ignored and must not be taken for slot 5 or slot 0.
  Variable_DeclareGlobal(5);
  EXPECT_FALSE(Variable_IsDeclaredGlobal(VARIABLE_USER_BASE));
  // Slot 10499 needs a length of at least 10500, which rounds up to 11000. Slot 13499 likewise
  // gives 14000, and the mark set here has to survive that second growth.
  Variable_DeclareGlobal(VARIABLE_USER_BASE + 10499);
  EXPECT_EQ(Variable_GlobalDeclaredLength(), 11000);
  EXPECT_TRUE(Variable_IsDeclaredGlobal(VARIABLE_USER_BASE + 10499));
  Variable_DeclareGlobal(VARIABLE_USER_BASE + 13499);
  EXPECT_EQ(Variable_GlobalDeclaredLength(), 14000);
  EXPECT_TRUE(Variable_IsDeclaredGlobal(VARIABLE_USER_BASE + 10499));
}

TEST_F(Variables, GetAndSetByIdOnAnInstance) {
  CInstance* i = Create(AddObject(), 10, 20);
  RValue out = Undefined();
  struct Case {
    int32_t id;
    int32_t index;
    double value;
    bool settable;
  } cases[] = {{0, ARRAY_INDEX_NONE, 33, true},
               {1, ARRAY_INDEX_NONE, -4, true},
               {15, 3, 17, true},
               {14, ARRAY_INDEX_NONE, 5, false},
               {VARIABLE_USER_BASE + 2, ARRAY_INDEX_NONE, 8, true},
               {VARIABLE_USER_BASE + 5, 2, 6, true}};
  // A read-only variable must refuse the write and still be readable, so its value is not
  // compared.
  for (const Case& c : cases) {
    RValue v = Real(c.value);
    EXPECT_EQ(Variable_SetValue(i, c.id, c.index, &v), c.settable) << c.id;
    ASSERT_TRUE(Variable_GetValue(i, c.id, c.index, &out)) << c.id;
    if (c.settable) {
      EXPECT_EQ(out.val, c.value) << c.id;
    }
  }
  EXPECT_EQ(i->i_x, 33.0f);
  EXPECT_EQ(i->i_timer[3], 17);
  EXPECT_EQ(Slot(i, 2), 8.0);
  // Writing index 2 of a slot that was never set turns the slot into an array.
  EXPECT_EQ(i->GetSlot(5)->Kind(), KIND_ARRAY);
  // Ids that name nothing give no value.
  EXPECT_FALSE(Variable_GetValue(i, -1, ARRAY_INDEX_NONE, &out));
  EXPECT_FALSE(Variable_GetValue(i, 300, ARRAY_INDEX_NONE, &out));
  RValue v = Real(1);
  EXPECT_FALSE(Variable_SetValue(nullptr, VARIABLE_USER_BASE, ARRAY_INDEX_NONE, &v));
}

TEST_F(Variables, InstanceVariablesOfTheGlobalObjectGiveNoValue) {
  RValue out = Undefined();
  CInstance* global = Script_GlobalObject();
  // Id 0 is x, which needs a real instance. The global object has slots but no position, so both
  // reading and writing fail.
  EXPECT_FALSE(Variable_GetValue(global, 0, ARRAY_INDEX_NONE, &out));
  RValue v = Real(3);
  EXPECT_FALSE(Variable_SetValue(global, 0, ARRAY_INDEX_NONE, &v));
  EXPECT_TRUE(Variable_SetValue(global, 113, ARRAY_INDEX_NONE, &v));  // score: global
  // A global built-in needs no instance at all, so null serves as well as the global object.
  EXPECT_TRUE(Variable_GetValue(nullptr, 113, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 3.0);
}

TEST_F(Variables, AGlobalSetForTheFirstTimeGetsAllAttributesAndKeepsThem) {
  RValue v = Real(1);
  ASSERT_TRUE(Variable_SetGlobal(VARIABLE_USER_BASE + 3, ARRAY_INDEX_NONE, &v));
  // The first write sets all three low bits, 7. The test then lowers them to 5, and a second write
  // must change the value without restoring 7.
  EXPECT_EQ(Run_GlobalObject->GetSlot(3)->flags, 7u);
  Run_GlobalObject->GetSlot(3)->flags = 5;
  v = Real(2);
  Variable_SetGlobal(VARIABLE_USER_BASE + 3, ARRAY_INDEX_NONE, &v);
  EXPECT_EQ(Run_GlobalObject->GetSlot(3)->flags, 5u);
  RValue out = Undefined();
  ASSERT_TRUE(Variable_GetGlobal(VARIABLE_USER_BASE + 3, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 2.0);
}

// The scope chain reads an object's slot whatever the object's slot count, as the chain's write
// stores it: a variable never set reads as unset, and one stored beyond the count reads back.
TEST_F(Variables, TheScopeChainReadsTheSlotsItsWriteStores) {
  KxObjectBase* inner = KxObjectBase::Alloc(4, KIND_UNSET, false);
  KxObjectBase* outer = KxObjectBase::Alloc(4, KIND_UNSET, false);
  inner->m_scopeNext = outer;
  Variable_SetScopeChainHead(inner);
  RValue out = Undefined();
  // Slot 2 was never set on either object. The read still succeeds and hands back the unset kind,
  // so callers must look at the kind and not just the result.
  EXPECT_TRUE(Variable_GetOnScopeChain(VARIABLE_USER_BASE + 2, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.Kind(), KIND_UNSET);
  RValue v = Real(6);
  RValue_Assign(outer->GetSlot(9), &v);  // set beyond the count on the outer object
  ASSERT_TRUE(Variable_GetOnScopeChain(VARIABLE_USER_BASE + 9, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 6.0);
  v = Real(8);
  // Slot 12 is set nowhere on the chain, so the write goes to the innermost object even though it
  // was allocated with a count of 4.
  ASSERT_TRUE(Variable_SetOnScopeChain(VARIABLE_USER_BASE + 12, ARRAY_INDEX_NONE, &v));  // lands on the head
  EXPECT_EQ(inner->GetSlot(12)->val, 8.0);
  ASSERT_TRUE(Variable_GetOnScopeChain(VARIABLE_USER_BASE + 12, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 8.0);
  // Detached before the objects are freed; otherwise the chain head would point at released
  // memory.
  Variable_SetScopeChainHead(nullptr);
  KxObjectBase::Free(inner);
  KxObjectBase::Free(outer);
}

// Sets up a small family: a is an instance of parent, b of child, which inherits from parent, and
// c of an unrelated object. They are created in the order a, b, c, and the expectations about
// first and last depend on it.
class Targets : public Variables {
 protected:
  void SetUp() override {
    Variables::SetUp();
    parent = AddObject();
    child = AddObject(parent);
    other = AddObject();
    a = Create(parent);
    b = Create(child);
    c = Create(other);
  }
  int32_t parent = 0, child = 0, other = 0;
  CInstance *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Targets, ReadsFindTheFirstEligibleInstanceOfTheTarget) {
  SetSlot(a, 1, 10);
  SetSlot(b, 1, 20);
  SetSlot(c, 1, 30);
  RValue out = Undefined();
  struct Case {
    int32_t target;
    bool found;
    // An object target also matches its descendants, yet parent finds a because it was created
    // before b.
    double value;
  } cases[] = {{TARGET_ALL, true, 10},    {parent, true, 10},  {child, true, 20},
               {other, true, 30},         {b->i_id, true, 20}, {TARGET_NOONE, false, 0},
               {TARGET_GLOBAL, false, 0}, {999, false, 0},     {123456, false, 0}};
  for (const Case& k : cases) {
    EXPECT_EQ(Variable_GetValueOnTarget(k.target, VARIABLE_USER_BASE + 1, ARRAY_INDEX_NONE, &out), k.found) << k.target;
    // The result is mirrored in a global flag, which must be cleared again by each successful
    // read.
    EXPECT_EQ(Variable_NotFound, !k.found) << k.target;
    if (k.found) {
      EXPECT_EQ(out.val, k.value) << k.target;
    }
    // The slot form takes the bare slot number, 1, for the same variable that the id form calls
    // VARIABLE_USER_BASE + 1.
    EXPECT_EQ(Variable_GetSlotOnTarget(k.target, 1, ARRAY_INDEX_NONE, &out), k.found) << k.target;
    if (k.found) {
      EXPECT_EQ(out.val, k.value) << k.target;
    }
  }
}

TEST_F(Targets, DeactivatedInstancesAreReadByIdButNotThroughTheirObject) {
  SetSlot(b, 1, 20);
  // Deactivates by hand: out of the active list, flagged, then into the deactivated list.
  room.Unlink(b);
  b->i_deactivated = true;
  room.AppendDeactivated(b);
  RValue out = Undefined();
  EXPECT_TRUE(Variable_GetValueOnTarget(b->i_id, VARIABLE_USER_BASE + 1, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 20.0);
  EXPECT_FALSE(Variable_GetValueOnTarget(child, VARIABLE_USER_BASE + 1, ARRAY_INDEX_NONE, &out));
  // Marked for destruction and no longer flagged as deactivated, it can't be read even by its own
  // id.
  Instance_Mark(b);
  b->i_deactivated = false;
  EXPECT_FALSE(Variable_GetValueOnTarget(b->i_id, VARIABLE_USER_BASE + 1, ARRAY_INDEX_NONE, &out));
}

TEST_F(Targets, WritesThroughAnObjectReachDescendantsAndPendingInstances) {
  RValue v = Real(5);
  ASSERT_TRUE(Variable_SetValueOnTarget(parent, VARIABLE_USER_BASE + 1, ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(Slot(a, 1), 5.0);
  EXPECT_EQ(Slot(b, 1), 5.0);
  // The write through parent must not touch the unrelated instance.
  EXPECT_EQ(c->GetSlot(1)->Kind(), KIND_UNSET);
  // An instance changed to `other` in this step is found through its new object.
  a->ChangeObject(other);
  v = Real(6);
  Variable_SetValueOnTarget(other, VARIABLE_USER_BASE + 1, ARRAY_INDEX_NONE, &v);
  EXPECT_EQ(Slot(a, 1), 6.0);
  EXPECT_EQ(Slot(c, 1), 6.0);
  v = Real(7);
  ASSERT_TRUE(Variable_SetSlotOnTarget(TARGET_ALL, 2, ARRAY_INDEX_NONE, &v));
  for (CInstance* i : {a, b, c}) EXPECT_EQ(Slot(i, 2), 7.0);
  // Built-in variables through targets use their setters: false for a read-only one.
  EXPECT_TRUE(Variable_SetValueOnTarget(c->i_id, 0, ARRAY_INDEX_NONE, &v));
  // The write went through the setter of x, so the position itself changed and not a user slot.
  EXPECT_EQ(c->i_x, 7.0f);
  EXPECT_FALSE(Variable_SetValueOnTarget(c->i_id, 14, ARRAY_INDEX_NONE, &v));
  EXPECT_TRUE(capture.messages.empty());
}

TEST_F(Targets, WritesThatFindNoInstanceReportOrStaySilent) {
  RValue v = Real(1);
  const int32_t empty = AddObject();
  EXPECT_FALSE(Variable_SetValueOnTarget(empty, VARIABLE_USER_BASE, ARRAY_INDEX_NONE, &v));
  EXPECT_FALSE(Variable_SetValueOnTarget(123456, VARIABLE_USER_BASE, ARRAY_INDEX_NONE, &v));
  EXPECT_FALSE(Variable_SetValueOnTarget(TARGET_NOONE, VARIABLE_USER_BASE, ARRAY_INDEX_NONE, &v));
  // Three writes failed but two reported: TARGET_NOONE is a deliberate "nobody" and stays silent.
  ASSERT_EQ(capture.messages.size(), 2u);
  // A known object is named in the message; for a number that matches no object the name part is
  // left out.
  EXPECT_EQ(capture.messages[0], "Unable to find any instance for object index '" + std::to_string(empty) +
                                     "' name '__newobject" + std::to_string(empty) + "'");
  EXPECT_EQ(capture.messages[1], "Unable to find any instance for object index '123456'");
  // The slot form reports nothing.
  EXPECT_TRUE(Variable_SetSlotOnTarget(empty, 0, ARRAY_INDEX_NONE, &v));
  EXPECT_FALSE(Variable_SetSlotOnTarget(TARGET_NOONE, 0, ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(capture.messages.size(), 2u);
  // An instance id gives the name of its object, and b belongs to the second object added, number
  // 1.
  EXPECT_STREQ(Variable_TargetName(b->i_id), "__newobject1");
  EXPECT_STREQ(Variable_TargetName(TARGET_NOONE), "<unknown_object>");
  EXPECT_STREQ(Variable_TargetName(TARGET_ALL), "__newobject0");
}

// Uses the plain fixture, not Targets, because the room must hold no instances. The number in the
// message is the target value itself.
TEST_F(Variables, WritingThroughAllInAnEmptyRoomReports) {
  RValue v = Real(1);
  EXPECT_FALSE(Variable_SetValueOnTarget(TARGET_ALL, VARIABLE_USER_BASE, ARRAY_INDEX_NONE, &v));
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0], "Unable to find any instance for object index '-3'");
}

// Runs a compiled-style with block and returns the ids it ran for, in order.
std::vector<int32_t> RunWith(int32_t target, CInstance*& self, CInstance*& other,
                             std::vector<int32_t>* others = nullptr) {
  std::vector<int32_t> ran;
  WithState state;
  // Begin replaces self, and the loop body may run just when the count is positive, since zero or
  // a negative count leaves nothing to visit.
  const int32_t count = VM_WithBegin(&state, &self, &other, target);
  if (count > 0) {
    do {
      ran.push_back(self->i_id);
      if (others) others->push_back(other ? other->i_id : -1);
    } while (VM_WithNext(&state, &self));
  }
  // Called even when nothing was selected, so each begin has its matching end.
  VM_WithEnd(&state, &self, &other);
  return ran;
}

TEST_F(Targets, WithRunsBackwardsAndRestoresSelfAndOther) {
  // Created last, so it is visited first: the order is newest to oldest.
  CInstance* d = Create(parent);
  CInstance* self = c;
  CInstance* other = nullptr;
  std::vector<int32_t> others;
  EXPECT_EQ(RunWith(parent, self, other, &others), (std::vector<int32_t>{d->i_id, b->i_id, a->i_id}));
  // Inside the block, other is the self from outside, here c, on each of the three passes.
  EXPECT_EQ(others, (std::vector<int32_t>(3, c->i_id)));
  EXPECT_EQ(self, c);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(RunWith(TARGET_ALL, self, other), (std::vector<int32_t>{d->i_id, c->i_id, b->i_id, a->i_id}));
  EXPECT_EQ(RunWith(b->i_id, self, other), (std::vector<int32_t>{b->i_id}));
  EXPECT_EQ(RunWith(TARGET_SELF, self, other), (std::vector<int32_t>{c->i_id}));
  // TARGET_OTHER refers to the other from outside the block, so it has to be set before the call.
  other = a;
  EXPECT_EQ(RunWith(TARGET_OTHER, self, other), (std::vector<int32_t>{a->i_id}));
  for (int32_t nothing : {int32_t(TARGET_NOONE), int32_t(TARGET_GLOBAL), int32_t(TARGET_LOCAL), 999, 123456})
    EXPECT_TRUE(RunWith(nothing, self, other).empty()) << nothing;
  WithState state;
  // Nothing selected through TARGET_NOONE is reported as -1, which is why RunWith tests for a
  // count above zero.
  EXPECT_EQ(VM_WithBegin(&state, &self, &other, TARGET_NOONE), -1);
  VM_WithEnd(&state, &self, &other);
}

TEST_F(Targets, WithSkipsMarkedAndDeactivatedButKeepsInstancesDestroyedDuringTheBlock) {
  // Marked before the block starts, so it is left out of the selection, in contrast to the marks
  // made inside the block below.
  Instance_Mark(b);
  CInstance* self = c;
  CInstance* other = c;
  EXPECT_EQ(RunWith(parent, self, other), (std::vector<int32_t>{a->i_id}));
  b->i_marked = false;
  // The block destroys (marks) every instance it visits; all are still visited once.
  objtest::HandlerBody() = nullptr;
  WithState state;
  std::vector<int32_t> ran;
  // The selection is fixed at this call. Marking a, b and c on the first pass does not shorten it,
  // and instances created in the loop do not extend it.
  if (VM_WithBegin(&state, &self, &other, TARGET_ALL) > 0) {
    do {
      ran.push_back(self->i_id);
      for (CInstance* i : {a, b, c}) Instance_Mark(i);
      Create(other == c ? parent : child);  // made during the block: not visited
    } while (VM_WithNext(&state, &self));
  }
  VM_WithEnd(&state, &self, &other);
  EXPECT_EQ(ran, (std::vector<int32_t>{c->i_id, b->i_id, a->i_id}));
}

TEST_F(Targets, NestedWithBlocksKeepTheirOwnSelections) {
  CInstance* self = c;
  CInstance* other = nullptr;
  std::vector<std::pair<int32_t, int32_t>> pairs;
  WithState outer;
  if (VM_WithBegin(&outer, &self, &other, child) > 0) {
    do {
      WithState inner;
      // Remembered because the inner block overwrites the same self pointer; its end has to bring
      // this value back or the outer loop would continue on the wrong instance.
      CInstance* outerSelf = self;
      if (VM_WithBegin(&inner, &self, &other, parent) > 0) {
        do pairs.emplace_back(self->i_id, other->i_id);
        while (VM_WithNext(&inner, &self));
      }
      VM_WithEnd(&inner, &self, &other);
      EXPECT_EQ(self, outerSelf);
    } while (VM_WithNext(&outer, &self));
  }
  VM_WithEnd(&outer, &self, &other);
  // The outer block visits b alone. The inner one visits b and then a, both times with other set
  // to b, the self of the outer block.
  EXPECT_EQ(pairs, (std::vector<std::pair<int32_t, int32_t>>{{b->i_id, b->i_id}, {a->i_id, b->i_id}}));
  EXPECT_EQ(self, c);
}

TEST_F(Targets, SelectionIncludesInstancesNotYetInTheirObjectsLists) {
  c->ChangeObject(child);  // still in `other`'s lists until the relink
  CInstance* first = nullptr;
  CInstance** array = nullptr;
  // The first instance is returned through its own pointer and its place in the array is null, so
  // the array holds what is left to visit. c comes first although the object lists don't have it
  // under child yet.
  EXPECT_EQ(With_SelectObject(nullptr, &first, &array, child), 2);
  EXPECT_EQ(first, c);
  EXPECT_EQ(array[0], nullptr);
  EXPECT_EQ(array[1], b);
  // The array belongs to the caller and must go back to the same memory manager. The gathering
  // list used while selecting is already empty again.
  MemoryManager::Free(array);
  EXPECT_EQ(With_GatheredCount(), 0);
}

TEST_F(Targets, SavedGlobalsRoundTrip) {
  RValue v = Real(4);
  Variable_SetGlobal(VARIABLE_USER_BASE + 1, ARRAY_INDEX_NONE, &v);
  RValue_AssignString(&v, "name");
  Variable_SetGlobal(VARIABLE_USER_BASE + 2, ARRAY_INDEX_NONE, &v);
  RValue_Free(&v);
  Variable_DeclareGlobal(VARIABLE_USER_BASE + 7);
  // Starts with no space and grows as the globals are written.
  IBuffer buffer(0, buffer_grow, 1);
  ASSERT_TRUE(Variable_SaveGlobals(&buffer));
  // Replaces the global object and clears the declared marks, so the values checked below can come
  // from nowhere but the buffer.
  Variable_CreateGlobalObject(16);
  Variable_InitGlobalDeclared();
  buffer.Seek(0, 0);
  ASSERT_TRUE(Variable_LoadGlobals(&buffer));
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_EQ(Run_GlobalObject->GetSlot(1)->val, 4.0);
  EXPECT_STREQ(RValue_StringText(Run_GlobalObject->GetSlot(2)), "name");
  EXPECT_TRUE(Variable_IsDeclaredGlobal(VARIABLE_USER_BASE + 7));
  EXPECT_EQ(Variable_GlobalDeclaredLength(), 10000);
  // A game whose global count changed reports it.
  Variable_InitSlotNames(5, 16);
  // Rewound again because the previous load left the position at the end of the saved data.
  buffer.Seek(0, 0);
  Variable_LoadGlobals(&buffer);
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0], "Save game format has changed");
}

}  // namespace
