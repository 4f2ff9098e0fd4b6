#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Entry.h"
#include "code/Code_Function.h"
#include "code/Code_Profiler.h"
#include "script/Script_Main.h"

namespace {

struct Seen {
  uint32_t resultKindOnEntry = 0;
  int32_t argCount = -1;
  // Plain bit copies that own no reference: they must not be freed, and their strings are gone
  // once the test frees its own values.
  std::vector<RValue> args;
  std::string current;
  std::string currentAfterNested;
};
Seen g_seen;
int32_t g_nestedId = -1;

void RecordCall(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  // Read before the result is written, so it shows the state in which the caller hands the result
  // over.
  g_seen.resultKindOnEntry = result.Kind();
  g_seen.argCount = argc;
  g_seen.args.assign(args, args + argc);
  g_seen.current = VM_CurrentBuiltinName();
  RValue_SetReal(&result, 5);
}

void CallsAnother(RValue& result, CInstance* self, CInstance* other, int32_t, RValue*) {
  // Starts as undefined, so the nested call finds nothing to release in it.
  RValue inner = {};
  inner.kind = KIND_UNDEFINED;
  VM_CallBuiltin(self, other, inner, 0, g_nestedId, nullptr);
  g_seen.currentAfterNested = VM_CurrentBuiltinName();
  RValue_SetReal(&result, 1);
}

void ReportsAnError(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  VM_RuntimeError("%s: argument 1 incorrect type", VM_CurrentBuiltinName());
}

class BuiltinRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    Builtin_FreeTable();
    Script_Init();
    g_seen = Seen();
    VM_SetRuntimeErrorHook([](const char* m) { Messages().emplace_back(m); });
    Messages().clear();
  }
  void TearDown() override {
    VM_SetRuntimeErrorHook(nullptr);
    Builtin_FreeTable();
    // One test switches to bytecode mode; this puts compiled mode back for whatever runs next.
    Code_SetCompiledCodeMode(true);
  }
  // A static behind a function, so that the hook, a lambda without captures, can reach the list.
  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }
};

TEST_F(BuiltinRegistry, IdsFollowRegistrationOrderAndLookupsFindTheFirstEntry) {
  Builtin_Register("abs", RecordCall, 1, 1);
  Builtin_Register("choose", RecordCall, -1, 0);
  Builtin_Register("abs", CallsAnother, 1, 0);  // registered twice: the first wins
  for (int i = 0; i < 600; ++i) Builtin_Register(("filler_" + std::to_string(i)).c_str(), RecordCall, 0, 0);
  Builtin_Register("last", RecordCall, 2, 1);
  // Three entries, 600 fillers and "last" make 604. The second "abs" takes up id 2 although no
  // lookup returns it, so filler_599 has id 3 + 599 = 602.
  EXPECT_EQ(Builtin_Count(), 604);

  struct Case {
    const char* name;
    bool found;
    int32_t id;
  };
  const Case cases[] = {{"abs", true, 0},   {"choose", true, 1}, {"filler_599", true, 602}, {"last", true, 603},
                        {"ABS", false, -1}, {"", false, -1},     {nullptr, false, -1},      {"missing", false, -1}};
  for (const Case& c : cases) {
    // A value no lookup returns here, which proves that a miss writes -1 instead of leaving the
    // variable alone.
    int32_t id = 12345;
    EXPECT_EQ(Builtin_FindId(c.name, &id), c.found) << (c.name ? c.name : "null");
    EXPECT_EQ(id, c.id) << (c.name ? c.name : "null");
  }

  const char* name = nullptr;
  BuiltinFn fn = nullptr;
  int32_t argc = 0, flag = 0;
  Builtin_GetInfo(603, &name, &fn, &argc, &flag);
  EXPECT_STREQ(name, "last");
  EXPECT_EQ(fn, &RecordCall);
  EXPECT_EQ(argc, 2);
  EXPECT_EQ(flag, 1);
  const char* untouched = "untouched";
  name = untouched;
  // 604 is the first id past the end. For it and for -1 the outputs must stay as they were, which
  // the pointer comparison below checks.
  Builtin_GetInfo(604, &name, &fn, &argc, &flag);
  Builtin_GetInfo(-1, &name, &fn, &argc, &flag);
  EXPECT_EQ(name, untouched);
}

TEST_F(BuiltinRegistry, ReplaceChangesOnlyTheFirstEntryOfAName) {
  Builtin_Register("ds_grid_get", RecordCall, 3, 0);
  Builtin_Register("ds_grid_get", RecordCall, 3, 0);
  Builtin_Replace("ds_grid_get", CallsAnother);
  Builtin_Replace("not_there", CallsAnother);
  const char* name;
  BuiltinFn fn;
  int32_t argc, flag;
  Builtin_GetInfo(0, &name, &fn, &argc, &flag);
  EXPECT_EQ(fn, &CallsAnother);
  Builtin_GetInfo(1, &name, &fn, &argc, &flag);
  EXPECT_EQ(fn, &RecordCall);
}

TEST_F(BuiltinRegistry, ArgumentCountsByIdRange) {
  Builtin_Register("fixed", RecordCall, 3, 0);
  Builtin_Register("any", RecordCall, -1, 0);
  // -1 stands for a variable count and -100 for an id without an entry, such as 2, the first past
  // this table. The high ids 100001 and 499999 answer -1 although nothing is registered there.
  const std::pair<int32_t, int32_t> cases[] = {{0, 3}, {1, -1}, {2, -100}, {-5, -100}, {100001, -1}, {499999, -1}};
  for (auto [id, expected] : cases) EXPECT_EQ(Builtin_ArgCount(id), expected) << id;
}

TEST_F(BuiltinRegistry, ScriptExecuteIsSpecialOnlyForBytecode) {
  Builtin_Register("script_execute", RecordCall, -1, 0);
  int32_t id;
  EXPECT_TRUE(Builtin_FindId("script_execute", &id));
  EXPECT_EQ(id, 0);
  // In bytecode mode the lookup gives the fixed id CALLABLE_SCRIPT_EXECUTE instead of the table
  // position 0.
  Code_SetCompiledCodeMode(false);
  EXPECT_TRUE(Builtin_FindId("script_execute", &id));
  EXPECT_EQ(id, CALLABLE_SCRIPT_EXECUTE);
}

TEST_F(BuiltinRegistry, OverlongNamesKeepTheirIdButAreNotFound) {
  // 63 characters is the longest name that can be found. One of 64 still uses up id 0, so the
  // entries after it keep their positions.
  std::string longName(64, 'n');
  Builtin_Register(longName.c_str(), RecordCall, 0, 0);
  Builtin_Register("after", RecordCall, 0, 0);
  int32_t id;
  EXPECT_FALSE(Builtin_FindId(longName.c_str(), &id));
  EXPECT_TRUE(Builtin_FindId("after", &id));
  EXPECT_EQ(id, 1);
  std::string longest(63, 'm');
  Builtin_Register(longest.c_str(), RecordCall, 0, 0);
  EXPECT_TRUE(Builtin_FindId(longest.c_str(), &id));
  EXPECT_EQ(id, 2);
}

TEST_F(BuiltinRegistry, CallReleasesTheResultAndLendsTheArgumentsBitForBit) {
  Builtin_Register("record", RecordCall, -1, 0);
  RValue result = {};
  RValue_SetString(&result, "old result");
  StringRecord* oldRecord = result.str;
  RValue keep = {};
  // The record now has two references. The call must drop the result's one, so a count of 1
  // afterwards means it was released exactly once.
  RValue_Copy(&keep, &result);  // keeps the old record alive to watch its count

  RValue a = {}, b = {};
  RValue_SetString(&a, "text");
  RValue_SetReal(&b, 2.5);
  // The caller passes pointers to separate values, while the builtin receives one contiguous array
  // of them.
  RValue* args[] = {&a, &b};
  RValue& out = VM_CallBuiltin(nullptr, nullptr, result, 2, 0, args);

  EXPECT_EQ(&out, &result);
  EXPECT_EQ(g_seen.resultKindOnEntry, uint32_t(KIND_UNDEFINED));
  EXPECT_EQ(oldRecord->refCount, 1);  // the result's reference was dropped
  ASSERT_EQ(g_seen.argCount, 2);
  EXPECT_EQ(std::memcmp(&g_seen.args[0], &a, sizeof(RValue)), 0);
  EXPECT_EQ(std::memcmp(&g_seen.args[1], &b, sizeof(RValue)), 0);
  EXPECT_EQ(a.str->refCount, 1);  // no reference was added or dropped for the argument
  EXPECT_EQ(g_seen.current, "record");
  EXPECT_EQ(std::string(VM_CurrentBuiltinName()), "<no builtin>");
  EXPECT_EQ(result.val, 5);
  // The arguments were only lent, so the test still owns the string in a; b and the result hold
  // plain numbers by now.
  RValue_Free(&a);
  RValue_Free(&keep);
}

// An operator that releases its operand and leaves it undefined, as the delete operator does.
void ReleasesItsOperand(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  if (argc > 0) RValue_Free(&args[0]);
  RValue_SetReal(&result, 1);
}

// The interpreter's values reach the builtin themselves, with the profiler sampling or not: what
// the builtin releases and leaves undefined is undefined in the interpreter's place, which then
// releases nothing twice.
TEST_F(BuiltinRegistry, InterpreterValuesAreTheBuiltinsOwnWhileSampled) {
  Builtin_Register("release", ReleasesItsOperand, 1, 0);
  const int32_t id = 0;
  const bool sampling = Profiler_Sampling;
  for (bool sampled : {false, true}) {
    Profiler_Sampling = sampled;
    RValue stack[1] = {};
    RValue_SetString(&stack[0], "operand");
    RValue result = {};
    result.kind = KIND_UNDEFINED;
    // Unlike VM_CallBuiltin, this takes the array of values itself, so a release inside the
    // builtin shows in stack[0]. The RValue_Free below then meets an undefined value.
    VM_CallBuiltinValues(nullptr, nullptr, result, 1, id, stack);
    EXPECT_EQ(stack[0].Kind(), uint32_t(KIND_UNDEFINED)) << sampled;
    EXPECT_EQ(result.val, 1.0) << sampled;
    RValue_Free(&stack[0]);
  }
  Profiler_Sampling = sampling;
}

TEST_F(BuiltinRegistry, ManyArgumentsAreLentAsOneArray) {
  Builtin_Register("record", RecordCall, -1, 0);
  // Sized before any address is taken, because growth would leave the collected pointers dangling.
  std::vector<RValue> values(40);
  std::vector<RValue*> pointers;
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = {};
    RValue_SetReal(&values[i], double(i));
    pointers.push_back(&values[i]);
  }
  RValue result = {};
  VM_CallBuiltin(nullptr, nullptr, result, 40, 0, pointers.data());
  ASSERT_EQ(g_seen.args.size(), 40u);
  EXPECT_EQ(g_seen.args[39].val, 39);
}

TEST_F(BuiltinRegistry, NestedCallsRestoreTheCurrentBuiltinAndErrorsNameIt) {
  Builtin_Register("outer", CallsAnother, 0, 0);
  Builtin_Register("inner_fails", ReportsAnError, 0, 0);
  // "inner_fails" is registered second and so has id 1. Its error doesn't unwind "outer", which
  // goes on and records the current name.
  g_nestedId = 1;
  RValue result = {};
  VM_CallBuiltin(nullptr, nullptr, result, 0, 0, nullptr);
  EXPECT_EQ(g_seen.currentAfterNested, "outer");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "inner_fails: argument 1 incorrect type");
  EXPECT_EQ(g_CurrentBuiltin, nullptr);
}

TEST_F(BuiltinRegistry, IdsOutsideTheTableAreRuntimeErrorsThatNameThem) {
  Builtin_Register("only", RecordCall, 0, 0);
  int32_t unbound;
  // The failed lookup leaves -1 in unbound, and a call with that id gets a message of its own,
  // unlike -7.
  Builtin_FindId("no_such_builtin", &unbound);
  struct Case {
    int32_t id;
    const char* message;
  };
  // The table holds one entry, so id 1 is already outside it. 100003 is refused as well, although
  // Builtin_ArgCount answers -1 for ids on both sides of it.
  const Case cases[] = {
      {unbound, "Call of an unknown function: its name was not found when the game was loaded (id -1)"},
      {1, "Call of function id 1, which is not a builtin (the table holds 1)"},
      {100003, "Call of function id 100003, which is not a builtin (the table holds 1)"},
      {-7, "Call of function id -7, which is not a builtin (the table holds 1)"},
  };
  for (const Case& c : cases) {
    Messages().clear();
    RValue result = {};
    // A string from earlier use must not survive a failed call: the result has to come back
    // undefined.
    RValue_SetString(&result, "stale");
    VM_CallBuiltin(nullptr, nullptr, result, 0, c.id, nullptr);
    ASSERT_EQ(Messages().size(), 1u) << c.id;
    EXPECT_EQ(Messages()[0], c.message);
    EXPECT_EQ(result.Kind(), uint32_t(KIND_UNDEFINED));
  }
  EXPECT_EQ(g_seen.argCount, -1);  // nothing was called
}

}  // namespace
