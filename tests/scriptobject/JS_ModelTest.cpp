// The script object model: conversions, number texts, comparisons, properties along prototype
// chains, and assembled programs that use object members, accessors and exceptions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "VM_TestGame.h"
#include "base/Base_Flags.h"
#include "code/Code_Entry.h"
#include "object/Object_Base.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Exec.h"

namespace {

using vmtest::TestGame;
using vmtest::Text;
using vmtest::TextOf;

RValue Undefined() {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = KIND_UNDEFINED;
  return v;
}

// A loaded game with the model set up, as a game whose script objects keep their variables by name.
class Model : public ::testing::Test {
 protected:
  void SetUp() override {
    Prepare();
    ASSERT_TRUE(game_.Load()) << (game_.Reports().empty() ? "" : game_.Reports()[0]);
    ScriptObjectMode = true;
    JS_Setup();
  }
  void TearDown() override {
    JS_Release();
    ScriptObjectMode = false;
  }
  virtual void Prepare() {}

  TestGame game_;
};

TEST(Conversions, TextsReadAsNumbersByTheEditionFiveGrammar) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {" 12 ", 12},
      {"\xC2\xA0"
       "12\xE2\x80\xA9",
       12},
      {"", 0},
      {"   ", 0},
      {"12px", nan},
      {"0x1F", 31},
      {"0X1f", 31},
      {"0x", nan},
      {"0xG", nan},
      {"0x1G", nan},
      {"0xFFFFFFFF", 4294967295.0},
      {"0x20000000000001", 9007199254740992.0},  // 2^53 + 1 rounds to even
      {"0x20000000000003", 9007199254740996.0},
      {"Infinity", inf},
      {"+Infinity", inf},
      {"-Infinity", -inf},
      {"infinity", nan},
      {"Infinityx", nan},
      {"+inf", inf},
      {"1e999", inf},
      {".5", 0.5},
      {"5.", 5},
      {"+", nan},
  };
  for (const Case& c : cases) {
    const double d = JS_StringToNumber(c.text);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(d)) << c.text;
    else
      EXPECT_EQ(d, c.expected) << c.text;
  }
  // A hexadecimal text of any length reads in one pass: 4,000 digits give infinity, and 2,000
  // leading zeros change nothing.
  EXPECT_EQ(JS_StringToNumber(("0x" + std::string(4000, 'F')).c_str()), inf);
  EXPECT_EQ(JS_StringToNumber(("0x" + std::string(2000, '0') + "10").c_str()), 16.0);
}

TEST(Conversions, NumbersPrintInTheShortestRoundTripLayout) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "0.1"},
      {100, "100"},
      {1e21, "1e+21"},
      {123456789012345680000.0, "123456789012345680000"},
      {1.23e22, "12300000000000000000000"},
      {1e21 * 10, "1e+22"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {-1.5, "-1.5"},
      {-0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {5e-324, "5e-324"},
  };
  for (const Case& c : cases) {
    char text[64];
    JS_NumberToText(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

TEST(Conversions, IntegersWrapModuloTwoToTheThirtyTwo) {
  struct Case {
    double value;
    double int32;
    double uint32;
  };
  const Case cases[] = {
      {2147483648.0, -2147483648.0, 2147483648.0},      {4294967301.0, 5, 5},   {-1.5, -1, 4294967295.0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0}, {-1, -1, 4294967295.0},
  };
  for (const Case& c : cases) {
    RValue v = RValue_MakeReal(c.value), a = Undefined(), b = Undefined();
    JS_ToInt32(&a, &v);
    JS_ToUint32(&b, &v);
    EXPECT_EQ(a.val, c.int32) << c.value;
    EXPECT_EQ(b.val, c.uint32) << c.value;
  }
  RValue zeroText = Text("0"), empty = Text(""), nan = RValue_MakeReal(NAN);
  EXPECT_TRUE(JS_ToBoolean(&zeroText));
  EXPECT_FALSE(JS_ToBoolean(&empty));
  EXPECT_FALSE(JS_ToBoolean(&nan));
  RValue_Free(&zeroText);
  RValue_Free(&empty);
}

TEST(Comparisons, EqualityAndOrderFollowTheirRules) {
  RValue nan = RValue_MakeReal(NAN), one = RValue_MakeReal(1), ten = RValue_MakeReal(10);
  RValue tenText = Text("10"), undefined = Undefined(), null = Undefined();
  null.kind = KIND_NULL;
  RValue yes = RValue_MakeReal(1);
  yes.kind = KIND_BOOL;
  RValue int32 = Undefined();
  int32.v32 = 1;
  int32.kind = KIND_INT32;
  bool equal = true;
  EXPECT_FALSE(JS_StrictEquals(&nan, &nan));
  JS_AbstractEquals(&nan, &nan, &equal);
  EXPECT_FALSE(equal);
  JS_AbstractEquals(&undefined, &null, &equal);
  EXPECT_TRUE(equal);
  EXPECT_FALSE(JS_StrictEquals(&undefined, &null));
  JS_AbstractEquals(&tenText, &ten, &equal);
  EXPECT_TRUE(equal);
  JS_AbstractEquals(&yes, &one, &equal);
  EXPECT_TRUE(equal);
  EXPECT_FALSE(JS_StrictEquals(&int32, &one));
  JS_AbstractEquals(&int32, &one, &equal);
  EXPECT_FALSE(equal);

  struct Order {
    const char* a;
    const char* b;
    int32_t outcome;
  };
  const Order orders[] = {
      {"abc", "abd", 1},
      {"ab", "abc", 1},
      {"abc", "ab", 0},
      {"", "", 0},
      {"b", "a", 0},
      {"\xC3\xA9", "\xD0\xB6", 1},
      {"\xD0\xB6", "\xE4\xB8\xAD", 1},
      // Malformed texts compare by their bytes, never past their ends.
      {"a\xE2", "a\xE2\x82", 1},
  };
  for (const Order& o : orders) {
    RValue a = Text(o.a), b = Text(o.b);
    int32_t outcome = -1;
    EXPECT_EQ(JS_LessThan(&a, &b, true, &outcome), JS_DONE);
    EXPECT_EQ(outcome, o.outcome) << o.a << " < " << o.b;
    RValue_Free(&a);
    RValue_Free(&b);
  }
  int32_t outcome = -1;
  JS_LessThan(&one, &nan, true, &outcome);
  EXPECT_EQ(outcome, 2);
  RValue_Free(&tenText);
}

TEST_F(Model, PropertiesAreFoundAlongThePrototypeChainAndDeletedByTheirAttributes) {
  KxObjectBase* base = JS_NewObject("Object", g_JSPrototypes.object);
  KxObjectBase* derived = JS_NewObject("Object", base);
  RValue five = RValue_MakeReal(5), undefined = Undefined();
  JS_SetOwn(base, "size", &five, PROP_ALL);
  JS_SetOwn(base, "hidden", &five, PROP_ALL);
  JS_SetOwn(derived, "hidden", &undefined, PROP_ALL);
  RValue got = Undefined();
  JS_GetProperty(derived, &got, "size");
  EXPECT_EQ(got.val, 5.0);
  JS_GetProperty(derived, &got, "hidden");  // undefined nearer hides the value further up
  EXPECT_EQ(got.Kind(), KIND_UNDEFINED);
  JS_GetProperty(derived, &got, "[[Class]]");
  EXPECT_EQ(TextOf(got), "Object");

  RValue answer = Undefined();
  JS_Delete(derived, &answer, "nowhere", false);
  EXPECT_EQ(answer.val, 1.0);
  JS_SetOwn(derived, "fixed", &five, 0);
  JS_Delete(derived, &answer, "fixed", false);
  EXPECT_EQ(answer.val, 0.0);
  EXPECT_FALSE(g_JSException.pending);
  // Strict: a TypeError nobody catches.
  JS_Delete(derived, &answer, "fixed", true);
  EXPECT_EQ(answer.val, 0.0);
  ASSERT_FALSE(game_.Messages().empty());
  EXPECT_EQ(game_.Messages().back(),
            "Unable to find a handler for exception TypeError: Trying to delete a non-configurable variable in a "
            "strict mode script.");
  // [[Put]] keeps a non-writable property and defines new ones on the object itself.
  RValue six = RValue_MakeReal(6);
  JS_PutProperty(derived, "fixed", &six, false);
  JS_GetProperty(derived, &got, "fixed");
  EXPECT_EQ(got.val, 5.0);
  JS_PutProperty(derived, "size", &six, false);
  JS_GetProperty(base, &got, "size");
  EXPECT_EQ(got.val, 5.0);
  JS_GetProperty(derived, &got, "size");
  EXPECT_EQ(got.val, 6.0);
}

class Programs : public Model {
 protected:
  void Prepare() override {
    // o.size = o.size + 1 through member access, then o["size"].
    game_.Entry("members", R"(
        push.v self.argument0
        pop.v.v local.o
        push.v local.o
        push.v member.size
        push.d 1
        add.d.v mode=1
        push.v local.o
        pop.v.v member.size
        push.s "size"
        conv.s.v
        push.v local.o
        push.v key.#0
        ret.v
    )");
    // Scripts cannot write or read the model's own names.
    game_.Entry("internal", R"(
        push.d 7
        conv.d.v
        push.s "[[Prototype]]"
        conv.s.v
        push.v self.argument0
        pop.v.v key.#0
        push.s "[[Class]]"
        conv.s.v
        push.v self.argument0
        push.v key.#0
        ret.v
    )");
    // try { throw "boom" } catch (e) { result = e + "!" }
    game_.Entry("caught", R"(
        push.i -1
        push.i @handler
        call.i @@try_hook@@ 2
        popz.v
        push.s "boom"
        conv.s.v
        call.i @@throw@@ 1
        popz.v
        push.d 1
        ret.d
      handler:
        pop.v.v local.e
        call.i @@try_unhook@@ 0
        popz.v
        call.i @@finish_catch@@ 0
        popz.v
        push.v local.e
        push.s "!"
        conv.s.v
        add.v.v mode=1
        ret.v
    )");
    game_.Entry("uncaught", "push.s \"boom\"\nconv.s.v\ncall.i @@throw@@ 1\npopz.v\n");
    // A handler with both positions -1 catches nothing.
    game_.Entry("passes", R"(
        push.i -1
        push.i -1
        call.i @@try_hook@@ 2
        popz.v
        push.s "through"
        conv.s.v
        call.i @@throw@@ 1
    )");
    // A handler position inside an operand is refused.
    game_.Entry("bad_hook", R"(
        push.i -1
        push.i 4
        call.i @@try_hook@@ 2
        popz.v
    )");
    // A getter that throws, read inside a try: the exception leaves the getter's frame and is caught.
    game_.Entry("getter_throws", "push.s \"from getter\"\nconv.s.v\ncall.i @@throw@@ 1\nret.v\n");
    game_.Entry("read_getter", R"(
        push.i -1
        push.i @handler
        call.i @@try_hook@@ 2
        popz.v
        push.v self.argument0
        push.v member.size
        ret.v
      handler:
        ret.v
    )");
    // A getter that reads its own property again, without end.
    game_.Entry("getter_loops", "push.v global.holder\npush.v member.size\nret.v\n");
    game_.Entry("typeof", "push.v self.argument0\ncall.i @@typeof@@ 1\nret.v\n");
  }

  // An object whose "size" is an accessor with the entry as its getter.
  KxObjectBase* WithGetter(CCode* code) {
    KxObjectBase* o = JS_NewObject("Object", g_JSPrototypes.object);
    auto* pair = new KxObjectBase(2, KIND_UNSET);
    pair->m_objectKind = OBJECT_KIND_ACCESSOR;
    pair->RegisterInTable();
    const RValue getter = JS_ObjectValue(JS_NewScriptFunction(code, nullptr, 0));
    RValue_Assign(pair->GetSlot(0), &getter);
    const RValue accessor = JS_ObjectValue(pair);
    JS_SetOwn(o, "size", &accessor, PROP_ALL);
    return o;
  }
};

TEST_F(Programs, MembersAreReadAndWrittenByNameAndByKey) {
  KxObjectBase* o = JS_NewObject("Object", g_JSPrototypes.object);
  RValue one = RValue_MakeReal(1);
  JS_SetOwn(o, "size", &one, PROP_ALL);
  EXPECT_EQ(game_.Real("members", nullptr, {JS_ObjectValue(o)}), 2.0);
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];

  RValue v = game_.Run("internal", nullptr, {JS_ObjectValue(o)});
  EXPECT_EQ(v.Kind(), KIND_UNDEFINED);
  EXPECT_EQ(JS_Prototype(o), g_JSPrototypes.object);
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];
}

TEST_F(Programs, ThrownValuesReachTheirHandlerOrEndTheGame) {
  RValue v = game_.Run("caught");
  EXPECT_EQ(TextOf(v), "boom!") << v.Kind() << " " << v.val;
  RValue_Free(&v);
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];

  game_.Run("uncaught");
  game_.Run("passes");
  EXPECT_EQ(game_.Messages(), (std::vector<std::string>{"Unable to find a handler for exception boom",
                                                        "Unable to find a handler for exception through"}));
  game_.ClearErrors();
  game_.Run("bad_hook");
  ASSERT_EQ(game_.Messages().size(), 1u);
  EXPECT_EQ(game_.Messages()[0], "@@try_hook@@: a handler position that is no instruction of the running code (4, -1)");
}

TEST_F(Programs, AnExceptionInAGetterLeavesItsFrameForTheCallersHandler) {
  CCode getter(game_.Index("getter_throws"), 0);
  KxObjectBase* o = WithGetter(&getter);
  RValue v = game_.Run("read_getter", nullptr, {JS_ObjectValue(o)});
  EXPECT_EQ(TextOf(v), "from getter");
  RValue_Free(&v);
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];
}

TEST_F(Programs, NativeReentryWithoutEndIsARangeError) {
  CCode getter(game_.Index("getter_loops"), 0);
  KxObjectBase* o = WithGetter(&getter);
  const int32_t slot = 0;
  RValue held = JS_ObjectValue(o);
  RValue_Assign(Run_GlobalObject->GetSlot(slot), &held);
  game_.Run("getter_loops");
  ASSERT_FALSE(game_.Messages().empty());
  EXPECT_EQ(game_.Messages()[0], "Unable to find a handler for exception RangeError: Maximum call stack size exceeded");
}

TEST_F(Programs, TypeofNamesTheKind) {
  struct Case {
    RValue value;
    const char* name;
  };
  RValue null = Undefined();
  null.kind = KIND_NULL;
  RValue boolean = RValue_MakeReal(1);
  boolean.kind = KIND_BOOL;
  RValue int64 = Undefined();
  int64.v64 = 5;
  int64.kind = KIND_INT64;
  const RValue function =
      JS_ObjectValue(JS_NewNativeFunction([](RValue&, CInstance*, CInstance*, int32_t, RValue*) {}, 0));
  const Case cases[] = {
      {null, "object"},       {boolean, "boolean"},
      {int64, "number"},      {Undefined(), "undefined"},
      {function, "function"}, {JS_ObjectValue(JS_NewObject("Object", g_JSPrototypes.object)), "object"}};
  for (const Case& c : cases) {
    RValue v = game_.Run("typeof", nullptr, {c.value});
    EXPECT_EQ(TextOf(v), c.name);
    RValue_Free(&v);
  }
}

}  // namespace
