/*
 * Builds small script chunks in memory, loads them into the script table and checks lookup,
 * binding to compiled code and calls. ScriptChunk writes the bytes and passes them to Script_Load;
 * Script_Prepare then ties each script's code index to an entry of kCode, which has to happen
 * before Script_Call can run a body. The compiled bodies report through the globals g_log and
 * g_eventCalls, which the ScriptTable fixture resets before each test, along with the code table
 * and the error capture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "platform/MemoryManager.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "support/ChunkImageBuilder.h"

namespace {

struct ScriptSpec {
  std::optional<std::string> name;  // none: an empty slot
  // Position in kCode: 0 records its arguments, 1 makes a nested call, 2 is the event-shaped body.
  // 3 is the first index outside the table.
  int32_t codeIndex;
};

// Writes an 8-byte file header, then the chunk {count, offsets}, then the records and names.
struct ScriptChunk {
  ChunkImageBuilder b;
  uint32_t chunk = 0;
  uint32_t chunkSize = 0;

  explicit ScriptChunk(const std::vector<ScriptSpec>& scripts) {
    b.Text("FORM");
    b.Word(0);
    chunk = b.Here();
    std::vector<uint32_t> slots = b.SlotTable(scripts.size());
    // The size covers the count and the offsets alone, 16 bytes for three scripts; records and
    // names lie behind it and are reached through image offsets.
    chunkSize = b.Here() - chunk;
    for (size_t i = 0; i < scripts.size(); ++i) {
      // The slot stays unpatched, yet it still counts, so later scripts keep their indices.
      if (!scripts[i].name) continue;
      // A record is a name offset followed by a code index. The offset is written as 0 first and
      // patched once the name's position is known.
      uint32_t record = b.Word(0);
      b.Int(scripts[i].codeIndex);
      b.Patch(record, b.Text(*scripts[i].name));
      b.Patch(slots[i], record);
    }
  }
  // The image is built from the bytes as they are now, so damage has to be applied before this
  // call. It is a local, so the tests query the table after it has gone out of scope.
  bool Load() {
    BuiltImage built(b.Bytes());
    return Script_Load(built.At(chunk), chunkSize, built.image);
  }
};

// Compiled scripts that record how they were called.
struct CallLog {
  int calls = 0;
  // Starts at -1 so that a call with zero arguments differs from no call.
  int32_t argCount = -1;
  int32_t globalCountInside = -1;
  std::vector<std::string> args;
  CInstance* self = nullptr;
};
CallLog g_log;

RValue& ScriptRecordArgs(CInstance* self, CInstance* other, RValue& result, int32_t argc, RValue** args) {
  ++g_log.calls;
  g_log.self = self;
  g_log.argCount = argc;
  g_log.globalCountInside = g_ArgumentCount;
  for (int32_t i = 0; i < argc; ++i) {
    const char* text = RValue_StringText(args[i]);
    // The text is copied because the arguments are released when the call ends; a null text is
    // logged as an empty string.
    g_log.args.emplace_back(text ? text : "");
  }
  RValue_SetReal(&result, 42);
  return result;
}

// Calls script 0 from inside a script: its own arguments are seen, the caller's come back after.
RValue& ScriptNested(CInstance* self, CInstance* other, RValue& result, int32_t argc, RValue** args) {
  // The caller's count, compared after the inner call: the result is 1 if it was restored and 0 if
  // the inner count of 1 leaked out.
  int32_t before = g_ArgumentCount;
  RValue inner[1];
  // Not freed here, since Script_Call consumes the arguments it is given.
  RValue_SetString(&inner[0], "inner");
  ArgumentBlock block{1, inner};
  RValue innerResult = {};
  innerResult.kind = KIND_UNDEFINED;
  Script_Call(0, self, other, 1, &innerResult, &block);
  RValue_SetReal(&result, before == g_ArgumentCount ? 1 : 0);
  return result;
}

int g_eventCalls = 0;
void EventShaped(CInstance*, CInstance*) { ++g_eventCalls; }

// Order matters: the tests name these entries by position and compare their addresses with
// m_compiled.
const CodeTableEntry kCode[] = {
    {"pvl_Script_record", Code_StoreScriptFunction(ScriptRecordArgs)},
    {"pvl_Script_nested", Code_StoreScriptFunction(ScriptNested)},
    {"pvl_Object_obj_a_Create_0", EventShaped},
};

class ScriptTable : public ::testing::Test {
 protected:
  void SetUp() override {
    Error_SetCapture(&capture);
    Code_SetCompiledTable(kCode, 3);
    Script_Init();
    g_log = CallLog();
    g_eventCalls = 0;
  }
  void TearDown() override {
    Script_Free();
    Code_SetCompiledTable(nullptr, 0);
    // The capture is a member of the fixture, so it must be detached before the fixture is
    // destroyed.
    Error_SetCapture(nullptr);
  }
  ErrorReportCapture capture;
};

TEST_F(ScriptTable, EmptySlotsAndBadIndicesReadAsUndefined) {
  ScriptChunk chunk({{"scr_a", 0}, {std::nullopt, 0}, {"scr_c", 0}});
  ASSERT_TRUE(chunk.Load());
  EXPECT_EQ(Script_Count(), 3);
  EXPECT_TRUE(Script_Exists(0));
  EXPECT_FALSE(Script_Exists(1));
  EXPECT_EQ(std::string(Script_GetName(0)), "scr_a");
  // An empty slot, a negative index and the first index past the end get the same answers.
  for (int32_t index : {1, -1, 3}) {
    EXPECT_EQ(std::string(Script_GetName(index)), "<undefined>") << index;
    EXPECT_FALSE(Script_Call(index, nullptr, nullptr, 0, nullptr, nullptr)) << index;
  }
  EXPECT_EQ(Script_Data(-1), nullptr);
}

TEST_F(ScriptTable, FindGivesTheHighestIndexOfAName) {
  ScriptChunk chunk({{"dup", 0}, {"other", 0}, {"dup", 1}});
  ASSERT_TRUE(chunk.Load());
  EXPECT_EQ(Script_Find("dup"), 2);
  EXPECT_EQ(Script_Find("other"), 1);
  EXPECT_EQ(Script_Find("Dup"), -1);
  EXPECT_EQ(Script_Find(nullptr), -1);
}

TEST_F(ScriptTable, ScriptsHideBuiltinsInTheIdSpace) {
  // The builtin table is shared beyond this fixture, so the test empties it before and after its
  // own registration.
  Builtin_FreeTable();
  Builtin_Register("show_debug_message", nullptr, 1, 0);
  ScriptChunk chunk({{"a", 0}, {"show_debug_message", 0}});
  ASSERT_TRUE(chunk.Load());
  int32_t id = 0;
  EXPECT_TRUE(Builtin_FindId("show_debug_message", &id));
  // The script sits in slot 1, hence base + 1; the builtin of the same name is no longer what the
  // lookup finds.
  EXPECT_EQ(id, CALLABLE_SCRIPT_BASE + 1);
  Builtin_FreeTable();
}

TEST_F(ScriptTable, DamagedChunksAreRefusedAndLeaveTheTableAsItWas) {
  ScriptChunk good({{"kept", 0}});
  ASSERT_TRUE(good.Load());

  struct Case {
    const char* what;
    std::function<void(ScriptChunk&)> damage;
  };
  // Positions relative to the chunk for one script: count at 0, slot at 4, record at 8, its code
  // index at 12. Truncating at 8 + 4 therefore keeps the name offset and cuts off the code index.
  const Case cases[] = {
      {"count past the chunk", [](ScriptChunk& c) { c.b.Patch(c.chunk, 1000); }},
      {"record offset past the image", [](ScriptChunk& c) { c.b.Patch(c.chunk + 4, 0xFFFFFFF0u); }},
      {"record cut by the end of the file", [](ScriptChunk& c) { c.b.Truncate(c.chunk + 8 + 4); }},
      {"name without terminator", [](ScriptChunk& c) { c.b.Truncate(c.b.Here() - 1); }},
      {"name offset past the image",
       [](ScriptChunk& c) {
         uint32_t record = c.chunk + 4 + 4;  // the first record follows the one-slot table
         c.b.Patch(record, 0x7FFFFFFF);
       }},
  };
  for (const Case& c : cases) {
    ScriptChunk chunk({{"scr_damaged", 0}});
    c.damage(chunk);
    EXPECT_FALSE(chunk.Load()) << c.what;
    EXPECT_EQ(Script_Count(), 1) << c.what;
    // The damaged chunk also holds one script, so the name, not the count, proves that the old
    // table survived.
    EXPECT_EQ(std::string(Script_GetName(0)), "kept") << c.what;
  }
}

TEST_F(ScriptTable, PrepareBindsCodeIndicesAndRefusesOnesOutsideTheCodeTable) {
  ScriptChunk chunk({{"scr_record", 0}, {"scr_nested", 1}});
  ASSERT_TRUE(chunk.Load());
  ASSERT_TRUE(Script_Prepare());
  EXPECT_EQ(Script_Data(0)->m_compiled, &kCode[0]);
  EXPECT_EQ(Script_Data(1)->m_compiled, &kCode[1]);
  EXPECT_TRUE(capture.reports.empty());

  ScriptChunk bad({{"scr_ok", 0}, {"scr_far", 3}});
  // Loading does not check code indices; the bad one surfaces in Script_Prepare.
  ASSERT_TRUE(bad.Load());
  EXPECT_FALSE(Script_Prepare());
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.reports[0],
            "COMPILATION ERROR in Script: scr_far\ncode index 3 is outside the code table (3 entries)");
  EXPECT_EQ(capture.pendingRoom, -400);
}

TEST_F(ScriptTable, CallPassesArgumentsAndConsumesThem) {
  ScriptChunk chunk({{"scr_record", 0}});
  ASSERT_TRUE(chunk.Load());
  ASSERT_TRUE(Script_Prepare());

  RValue keep;
  RValue_SetString(&keep, "first");  // a second holder of the first string
  RValue args[2];
  RValue_Copy(&args[0], &keep);
  RValue_SetString(&args[1], "second");
  // keep and args[0] share one string, which makes the release of the argument visible as a drop
  // from 2 to 1.
  ASSERT_EQ(keep.str->refCount, 2);
  ArgumentBlock block{99, args};  // only the pointer of the block is used
  RValue result = {};
  result.kind = KIND_UNDEFINED;
  // A caller's count of 7, unlike the 2 passed below, shows whether the call restores it.
  Script_SetArguments(g_ArgumentValues, 7);

  // Just a distinct non-null address; the recording script stores it without reading through it.
  CInstance* self = reinterpret_cast<CInstance*>(&block);
  EXPECT_TRUE(Script_Call(0, self, nullptr, 2, &result, &block));
  EXPECT_EQ(g_log.calls, 1);
  EXPECT_EQ(g_log.self, self);
  EXPECT_EQ(g_log.argCount, 2);
  EXPECT_EQ(g_log.globalCountInside, 2);
  EXPECT_EQ(g_log.args, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(result.Kind(), uint32_t(KIND_REAL));
  EXPECT_EQ(result.val, 42);

  EXPECT_EQ(args[0].Kind(), uint32_t(KIND_UNDEFINED));
  EXPECT_EQ(args[1].Kind(), uint32_t(KIND_UNDEFINED));
  EXPECT_EQ(keep.str->refCount, 1);
  EXPECT_EQ(g_ArgumentCount, 7);
  RValue_Free(&keep);
  // The count is global and would otherwise carry over into later tests.
  Script_SetArguments(g_ArgumentValues, 0);
}

TEST_F(ScriptTable, CallWithoutArgumentsOrBlockSeesCountZero) {
  ScriptChunk chunk({{"scr_record", 0}});
  ASSERT_TRUE(chunk.Load());
  ASSERT_TRUE(Script_Prepare());
  RValue result = {};
  result.kind = KIND_UNDEFINED;
  EXPECT_TRUE(Script_Call(0, nullptr, nullptr, 0, &result, nullptr));
  EXPECT_EQ(g_log.globalCountInside, 0);
  // A count without a block has no values behind it: the script sees none.
  EXPECT_TRUE(Script_Call(0, nullptr, nullptr, 3, &result, nullptr));
  EXPECT_EQ(g_log.argCount, 0);
  EXPECT_EQ(g_log.globalCountInside, 0);
}

TEST_F(ScriptTable, NestedCallsSeeTheirOwnArgumentsAndRestoreTheCallers) {
  ScriptChunk chunk({{"scr_record", 0}, {"scr_nested", 1}});
  ASSERT_TRUE(chunk.Load());
  ASSERT_TRUE(Script_Prepare());
  RValue args[2] = {};
  RValue_SetReal(&args[0], 1);
  RValue_SetReal(&args[1], 2);
  ArgumentBlock block{2, args};
  RValue result = {};
  result.kind = KIND_UNDEFINED;
  EXPECT_TRUE(Script_Call(1, nullptr, nullptr, 2, &result, &block));
  // Just script 0 writes to the log, so the outer values 1 and 2 do not appear.
  EXPECT_EQ(g_log.args, (std::vector<std::string>{"inner"}));
  EXPECT_EQ(result.val, 1);  // the outer script saw its own count again after the inner call
  EXPECT_EQ(g_ArgumentCount, 0);
}

TEST_F(ScriptTable, AnEventShapedBodyIsCalledWithSelfAndOther) {
  ScriptChunk chunk({{"scr_event", 2}});
  ASSERT_TRUE(chunk.Load());
  ASSERT_TRUE(Script_Prepare());
  // This body has no result or argument parameters, so null is passed for both.
  EXPECT_TRUE(Script_Call(0, nullptr, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(g_eventCalls, 1);
}

TEST_F(ScriptTable, ScriptsFromTheChunkKeepNoText) {
  ScriptChunk chunk({{"scr_record", 0}});
  ASSERT_TRUE(chunk.Load());
  // The caller owns the returned text, even an empty one, and releases it with MEM_FREE.
  char* text = Script_Data(0)->GetText();
  EXPECT_STREQ(text, "");
  MEM_FREE(text);
}

}  // namespace
