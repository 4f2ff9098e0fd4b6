/*
 * Checks how a code entry finds its compiled function by index, what running it does, and how
 * entries are kept in the global linked list and in the indexed list. The fixture installs a table
 * of four functions before a test builds entries, because an entry looks up its function and name
 * while it is constructed. The functions record their calls in globals, which the tests then read.
 */
#include <gtest/gtest.h>

#include <string>

#include "code/Code_Bytecode.h"
#include "code/Code_ChunkState.h"
#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "script/Script_Main.h"

namespace {

struct Call {
  int count = 0;
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  // -1 means never called, which keeps it apart from a call with zero arguments.
  int32_t argCount = -1;
};
// Table entries are plain function pointers with no context of their own, so the records have to
// be global.
Call g_a, g_b, g_script;

void EventA(CInstance* self, CInstance* other) {
  ++g_a.count;
  g_a.self = self;
  g_a.other = other;
}
void EventB(CInstance*, CInstance*) { ++g_b.count; }
// An event whose code raises an error, as the debugger's evaluation would catch it.
void EventFails(CInstance*, CInstance*) { VM_RuntimeError("caught"); }
RValue& ScriptBody(CInstance* self, CInstance*, RValue& result, int32_t argc, RValue**) {
  ++g_script.count;
  g_script.self = self;
  g_script.argCount = argc;
  // The 9 is a marker: it would show up in a caller's result if the script's result were passed
  // on.
  RValue_SetReal(&result, 9);
  return result;
}

// The position in this table is the index that the tests give to CCode. The script has another
// signature than the events and so is stored through a conversion.
const CodeTableEntry kCode[] = {
    {"pvl_Object_obj_a_Step_0", EventA},
    {"pvl_Object_obj_b_Step_0", EventB},
    {"pvl_Object_obj_c_Step_0", EventFails},
    {"pvl_Script_scr_body", Code_StoreScriptFunction(ScriptBody)},
};

class CodeEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    Code_SetCompiledTable(kCode, 4);
    g_a = g_b = g_script = Call();
  }
  void TearDown() override {
    // Listed entries point into the table, so they are freed before it is withdrawn.
    CodeList_Free();
    Code_SetCompiledTable(nullptr, 0);
  }
};

TEST_F(CodeEntries, RunCallsExactlyTheCompiledFunctionOfTheIndex) {
  CCode code(0, 0);
  EXPECT_EQ(code.m_kind, 1);
  EXPECT_STREQ(code.m_name, "pvl_Object_obj_a_Step_0");
  EXPECT_EQ(code.m_compiled, &kCode[0]);
  // EventA only stores the pointers it gets, so two distinct addresses are enough and no instance
  // is built.
  auto* self = reinterpret_cast<CInstance*>(&g_a);
  auto* other = reinterpret_cast<CInstance*>(&g_b);
  EXPECT_TRUE(Code_Run(self, other, &code, nullptr, 0));
  EXPECT_EQ(g_a.count, 1);
  EXPECT_EQ(g_a.self, self);
  EXPECT_EQ(g_a.other, other);
  EXPECT_EQ(g_b.count, 0);
}

TEST_F(CodeEntries, RunClearsTheCaughtFlagAndAnswersTrueWhenTheCodeFails) {
  CCode code(2, 0);
  VM_SetErrorFlag(true);
  Error_SetCatching(true);
  EXPECT_TRUE(Code_Run(nullptr, nullptr, &code, nullptr, 0));
  EXPECT_TRUE(VM_ErrorFlag);  // raised again by the code itself
  // Catching and the error flag are process-wide and must be off again for later tests.
  Error_SetCatching(false);
  VM_SetErrorFlag(false);
}

TEST_F(CodeEntries, AScriptRunAsCodeGetsNoArgumentsAndKeepsTheResultUntouched) {
  CCode code(3, 0);
  RValue result = {};
  RValue_SetReal(&result, 1);
  EXPECT_TRUE(Code_Execute(nullptr, nullptr, &code, &result, 0));
  EXPECT_EQ(g_script.count, 1);
  EXPECT_EQ(g_script.argCount, 0);
  EXPECT_EQ(result.val, 1);
}

TEST_F(CodeEntries, IndicesOutsideTheCodeTableRunNothing) {
  // 4 is the first index past the table. Running such an entry still answers true.
  for (int32_t index : {4, 1000, -1}) {
    CCode code(index, 0);
    EXPECT_EQ(code.m_compiled, nullptr) << index;
    EXPECT_EQ(code.m_name, nullptr) << index;
    EXPECT_TRUE(Code_Run(nullptr, nullptr, &code, nullptr, 0));
  }
  EXPECT_EQ(g_a.count + g_b.count + g_script.count, 0);
}

TEST_F(CodeEntries, AConstantEntryYieldsACopyOfItsValue) {
  CCode code(-1, 2);
  // The second constructor argument 2 gives kind 3, a constant, where 0 gave kind 1.
  EXPECT_EQ(code.m_kind, 3);
  RValue_SetString(&code.m_value, "constant");
  RValue result = {};
  RValue_SetString(&result, "old");
  EXPECT_TRUE(Code_Run(nullptr, nullptr, &code, &result, 0));
  EXPECT_STREQ(RValue_StringText(&result), "constant");
  // The entry and the result share the string; freeing the result drops only its own reference.
  EXPECT_EQ(code.m_value.str->refCount, 2);
  RValue_Free(&result);
}

TEST_F(CodeEntries, TheGlobalListHoldsListedEntriesNewestFirst) {
  // Other entries may already be listed, so the test compares differences. An entry with index -1
  // is not listed at all.
  int32_t before = Code_ListCount();
  auto* first = new CCode(0, 0);
  auto* second = new CCode(1, 0);
  auto* third = new CCode(2, 0);
  CCode unlistedByIndex(-1, 0);
  EXPECT_EQ(Code_ListCount(), before + 3);
  EXPECT_EQ(Code_ListHead(), third);
  delete second;  // not the head
  EXPECT_EQ(Code_ListCount(), before + 2);
  EXPECT_EQ(third->m_next, first);
  delete third;
  delete first;
  EXPECT_EQ(Code_ListCount(), before);
}

TEST_F(CodeEntries, TheIndexedListKeepsNullEntriesAndAnswersPositions) {
  EXPECT_EQ(CodeList_Add(1, 0), 0);
  EXPECT_EQ(CodeList_Add(-1, 0), 1);
  for (int i = 0; i < 10; ++i) CodeList_Add(0, 0);  // past the first capacity (4 entries)
  // The first entry took position 0, the null entry 1 and the loop 2 to 11, so this one gets 12.
  EXPECT_EQ(CodeList_Add(3, 0), 12);
  ASSERT_NE(CodeList_Get(0), nullptr);
  EXPECT_EQ(CodeList_Get(0)->m_compiled, &kCode[1]);
  EXPECT_EQ(CodeList_Get(1), nullptr);
  EXPECT_EQ(CodeList_Get(12)->m_compiled, &kCode[3]);
  EXPECT_EQ(CodeList_Get(13), nullptr);
  EXPECT_EQ(CodeList_Get(-1), nullptr);
}

// The game data holds bytecode for every index; only a bytecode game's entries take it.
const uint8_t kWord[4] = {0, 0, 0, 0};
// Having bytecode for any index leaves the game's mode as the one thing that decides whether an
// entry takes it.
bool AnyIndexHasBytecode(int32_t, CodeBytecode* out) {
  out->name = "bytecode_entry";
  out->words = kWord;
  out->size = 4;
  return true;
}

TEST_F(CodeEntries, OnlyABytecodeGameGivesItsEntriesBytecode) {
  const BytecodeHooks saved = g_BytecodeHooks;
  g_BytecodeHooks.source = AnyIndexHasBytecode;
  for (int32_t index : {1, 9}) {  // with a compiled function, and outside the compiled table
    CCode code(index, 0);
    EXPECT_EQ(code.m_code, nullptr) << index;
  }
  Code_SetCompiledCodeMode(false);
  {
    CCode code(9, 0);
    EXPECT_NE(code.m_code, nullptr);
    EXPECT_EQ(code.m_compiled, nullptr);
    EXPECT_STREQ(code.m_name, "bytecode_entry");
  }
  Code_SetCompiledCodeMode(true);
  g_BytecodeHooks = saved;
}

// A list array that cannot be had adds nothing: the answer is 0 and the list stays empty.
TEST_F(CodeEntries, TheIndexedListAddsNothingWhenItsArrayCannotBeHad) {
  const uint32_t savedCount = g_CodeChunk.count;
  g_CodeChunk.count = 0x1FFFFFFF;  // 8 bytes an entry: more than a block can hold
  // The claimed size is 536870911 * 8 = 4294967288 bytes for the list. kCode still has four
  // functions, so until the count is restored only index -1, which looks nothing up, may be added.
  Code_SetCompiledTable(kCode, 0x1FFFFFFF);
  EXPECT_EQ(CodeList_Add(-1, 0), 0);
  // A first addition that had worked would make this answer 1.
  EXPECT_EQ(CodeList_Add(-1, 0), 0);
  EXPECT_EQ(CodeList_Get(0), nullptr);
  g_CodeChunk.count = savedCount;
  Code_SetCompiledTable(kCode, 4);
  EXPECT_EQ(CodeList_Add(0, 0), 0);
  EXPECT_EQ(CodeList_Add(-1, 0), 1);
  EXPECT_NE(CodeList_Get(0), nullptr);
}

TEST(CodeEntryList, GrowsFromAnEmptyCodeTable) {
  Code_SetCompiledTable(nullptr, 0);
  EXPECT_EQ(CodeList_Add(-1, 0), 0);
  EXPECT_EQ(CodeList_Add(-1, 0), 1);
  EXPECT_EQ(CodeList_Add(5, 0), 2);
  // Index 5 lies outside the table but still makes an entry, one without a function, while -1
  // makes a null entry.
  EXPECT_EQ(CodeList_Get(2)->m_compiled, nullptr);
  CodeList_Free();
}

TEST(CodeRuntimeHelpers, AllocationAndTheRelativeFlag) {
  void* block = Code_MemAlloc(16);
  ASSERT_NE(block, nullptr);
  block = Code_MemRealloc(block, 64);
  ASSERT_NE(block, nullptr);
  Code_MemFree(block);
  Code_MemFree(nullptr);
  // Only exactly 1 turns the flag on; other non-zero values count as off.
  for (auto [value, expected] : {std::pair{1, true}, {2, false}, {0, false}, {-1, false}}) {
    ArgumentRelative_Set(value);
    EXPECT_EQ(ArgumentRelative_Get(), expected) << value;
  }
}

}  // namespace
