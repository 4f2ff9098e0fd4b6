#include <gtest/gtest.h>

#include <string>

#include "buffer/Buffer_IBuffer.h"
#include "platform/MemoryManager.h"
#include "object/ObjectTestFixture.h"
#include "option/Option_Main.h"
#include "run/Run_General.h"
#include "object/Object_VariableList.h"

namespace {

using objtest::GameFixture;

class VariableList : public GameFixture {
 protected:
  void TearDown() override {
    g_GameOptions.unsetVariableError = false;
    g_General.newCodeFormat = false;
    GameFixture::TearDown();
  }
};

TEST_F(VariableList, SettingAnIdTwiceKeepsOneNodeAndIdsInOneBucketAreBothFound) {
  CVariableList list;
  RValue one = Real(1), two = Real(2);
  list.SetById(100001, ARRAY_INDEX_NONE, &one);
  list.SetById(100001, ARRAY_INDEX_NONE, &two);
  EXPECT_EQ(list.count, 1);
  list.SetById(100000, ARRAY_INDEX_NONE, &one);
  list.SetById(100064, ARRAY_INDEX_NONE, &two);
  RValue out = Undefined();
  ASSERT_TRUE(list.GetById(100000, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 1.0);
  ASSERT_TRUE(list.GetById(100064, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 2.0);
  EXPECT_EQ(list.count, 3);
}

TEST_F(VariableList, MissingIdsReadAsZeroOrAsTheUnsetMarker) {
  CVariableList list;
  RValue out = Undefined();
  EXPECT_TRUE(list.GetById(100005, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.Kind(), KIND_REAL);
  EXPECT_EQ(out.val, 0.0);
  g_GameOptions.unsetVariableError = true;
  EXPECT_FALSE(list.GetById(100005, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 12345678.9);
}

TEST_F(VariableList, SettingAnElementOfAMissingIdMakesAnArray) {
  CVariableList list;
  RValue nine = Real(9);
  list.SetById(100002, 2, &nine);
  VariableNode* n = list.FindById(100002);
  ASSERT_NE(n, nullptr);
  ASSERT_EQ(n->value.Kind(), KIND_ARRAY);
  ASSERT_EQ(n->value.arr->rows[0].length, 3);
  EXPECT_EQ(n->value.arr->rows[0].items[0].Kind(), KIND_REAL);
  EXPECT_EQ(n->value.arr->rows[0].items[2].val, 9.0);
}

TEST_F(VariableList, RemovedNodesGoBackToThePoolAndAreReused) {
  CVariableList list;
  RValue v = Real(1);
  list.SetById(100001, ARRAY_INDEX_NONE, &v);
  const int64_t pool = VariableNode_PoolSize();
  list.Remove(list.FindById(100001));
  EXPECT_EQ(list.FindById(100001), nullptr);
  EXPECT_EQ(list.count, 1);
  list.SetById(100007, ARRAY_INDEX_NONE, &v);
  EXPECT_EQ(VariableNode_PoolSize(), pool);
}

TEST_F(VariableList, NamesAndValuesAreKeysToo) {
  CVariableList list;
  list.Add(VariableNode_NewByName("speed"));
  RValue key = Real(2.5);
  list.Add(VariableNode_NewByValue(&key));
  EXPECT_NE(list.FindByName("speed"), nullptr);
  EXPECT_EQ(list.FindByName("Speed"), nullptr);
  RValue near = Real(2.5 + 1e-12);
  EXPECT_NE(list.FindByValue(&near), nullptr);
  CVariableList copy;
  copy.Assign(list);
  EXPECT_NE(copy.FindByName("speed"), nullptr);
  EXPECT_EQ(copy.count, 2);
}

// Old code format: ids name positions in the user-variable list.
TEST_F(VariableList, SaveAndLoadRoundTripAndSkipUnknownNames) {
  const int32_t hp = Variable_UserId("hp");
  const int32_t gone = Variable_UserId("gone");
  const int32_t name = Variable_UserId("name");
  CVariableList list;
  RValue v = Real(12);
  list.SetById(hp, ARRAY_INDEX_NONE, &v);
  RValue_AssignString(&v, "hero");
  list.SetById(name, ARRAY_INDEX_NONE, &v);
  RValue_Free(&v);
  RValue arr = Real(3);
  list.SetById(gone, 4, &arr);
  IBuffer buffer(0, buffer_grow, 1);
  list.Save(&buffer);

  // A game without "gone": its value is skipped and the entries after it still load.
  Variable_FreeNames();
  const int32_t name2 = Variable_UserId("name");
  const int32_t hp2 = Variable_UserId("hp");
  buffer.Seek(0, 0);
  CVariableList loaded;
  loaded.Load(&buffer);
  EXPECT_EQ(loaded.count, 2);
  RValue out = Undefined();
  ASSERT_TRUE(loaded.GetById(hp2, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 12.0);
  ASSERT_TRUE(loaded.GetById(name2, ARRAY_INDEX_NONE, &out));
  ASSERT_EQ(out.Kind(), KIND_STRING);
  EXPECT_STREQ(RValue_StringText(&out), "hero");
  RValue_Free(&out);
  EXPECT_NE(ConsoleText().find("WARNING: Load game failed to find variable \"gone\"\n"), std::string::npos);
}

// New code format: a loaded variable must land on the slot of its name, not on its position in
// the user-variable name list.
TEST_F(VariableList, LoadingInTheNewFormatUsesSlotNumbers) {
  g_General.newCodeFormat = true;
  Variable_SetSlotName("hp", TARGET_SELF, 5);
  Variable_SetSlotName("mp", TARGET_SELF, 9);
  CVariableList list;
  RValue v = Real(40);
  list.SetById(VARIABLE_USER_BASE + 5, ARRAY_INDEX_NONE, &v);
  v = Real(7);
  list.SetById(VARIABLE_USER_BASE + 9, ARRAY_INDEX_NONE, &v);
  IBuffer buffer(0, buffer_grow, 1);
  list.Save(&buffer);
  Variable_UserId("mp");  // a user list whose positions differ from the slots
  buffer.Seek(0, 0);
  CVariableList loaded;
  loaded.Load(&buffer);
  RValue out = Undefined();
  ASSERT_NE(loaded.FindById(VARIABLE_USER_BASE + 5), nullptr);
  loaded.GetById(VARIABLE_USER_BASE + 5, ARRAY_INDEX_NONE, &out);
  EXPECT_EQ(out.val, 40.0);
  loaded.GetById(VARIABLE_USER_BASE + 9, ARRAY_INDEX_NONE, &out);
  EXPECT_EQ(out.val, 7.0);
}

// A removed variable leaves the count (it is not lowered) but not the saved form: what a save
// holds after the list still reads back as itself.
TEST_F(VariableList, ARemovedVariableIsNotCountedInTheSave) {
  const int32_t hp = Variable_UserId("hp");
  const int32_t mp = Variable_UserId("mp");
  CVariableList list;
  RValue v = Real(12);
  list.SetById(hp, ARRAY_INDEX_NONE, &v);
  list.SetById(mp, ARRAY_INDEX_NONE, &v);
  list.Remove(list.FindById(mp));
  EXPECT_EQ(list.count, 2);
  IBuffer buffer(0, buffer_grow, 1);
  list.Save(&buffer);
  buffer.WriteString("after the list");
  buffer.Seek(0, 0);
  CVariableList loaded;
  loaded.Load(&buffer);
  EXPECT_EQ(loaded.count, 1);
  EXPECT_EQ(loaded.FindById(mp), nullptr);
  char* next = buffer.ReadString();
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "after the list");
  MemoryManager::Free(next);
}

TEST_F(VariableList, ADamagedSaveStopsAtTheEndOfTheBuffer) {
  IBuffer buffer(0, buffer_grow, 1);
  buffer.WriteInt(buffer_s32, 1000000);  // claims a million entries and holds none
  buffer.Seek(0, 0);
  CVariableList loaded;
  loaded.Load(&buffer);
  EXPECT_EQ(loaded.count, 0);
}

TEST_F(VariableList, DebugTextPrintsNamesIdsAndValues) {
  const int32_t a = Variable_UserId("a");
  CVariableList list;
  RValue v = Real(2);
  list.SetById(a, ARRAY_INDEX_NONE, &v);
  EXPECT_EQ(list.DumpText(), "a(100000) = 2\n");
  struct Case {
    RValue value;
    const char* text;
  } cases[] = {{Real(2.5), "2.500000"}, {Real(-3), "-3"}, {Undefined(), "undefined"}};
  for (Case& c : cases) EXPECT_EQ(RValue_PrintDebug(&c.value), c.text);
  RValue b = Undefined();
  b.kind = KIND_BOOL;
  b.val = 1;
  EXPECT_EQ(RValue_PrintDebug(&b), "true");
  RValue s = Undefined();
  RValue_AssignString(&s, "x");
  EXPECT_EQ(RValue_PrintDebug(&s), "\"x\"");
  RValue_Free(&s);
}

TEST_F(VariableList, DebugTextOfABigArrayShowsThirtyByThirty) {
  RValue arr = Undefined();
  RValue one = Real(1);
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 40; ++c) RValue_SetIndexed(&arr, &one, r * ARRAY_ROW_STRIDE + c);
  const std::string text = RValue_PrintDebug(&arr);
  std::string row = "{ ";
  for (int c = 0; c < 30; ++c) row += c ? " ,1" : "1";
  row += " ... },  ";
  std::string expected = "{ ";
  for (int r = 0; r < 30; ++r) expected += row;
  expected += " ...  }";
  EXPECT_EQ(text, expected);
  RValue_Free(&arr);
}

}  // namespace
