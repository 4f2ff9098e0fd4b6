// The script object model: conversions, number texts, comparisons, properties along prototype
// chains, and assembled programs that use object members, accessors and exceptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "VM_TestGame.h"
#include "base/Base_Flags.h"
#include "code/Code_Entry.h"
#include "object/Object_Base.h"
#include "object/Object_VariableNames.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Exec.h"

namespace {

using vmtest::Real;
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
    Flags_SetScriptObjectMode(true);
    JS_Setup();
  }
  void TearDown() override {
    JS_Release();
    Flags_SetScriptObjectMode(false);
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
  // The NaN of the conversions has every bit but the sign set, for a text and for undefined.
  const auto bits = [](double d) {
    uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
  };
  EXPECT_EQ(bits(JS_StringToNumber("12px")), 0x7FFFFFFFFFFFFFFFull);
  RValue number = Undefined();
  const RValue undefined = Undefined();
  EXPECT_EQ(JS_ToNumber(&number, &undefined), JS_DONE);
  EXPECT_EQ(bits(number.val), 0x7FFFFFFFFFFFFFFFull);
  // A hexadecimal text of any length reads in one pass: 4,000 digits give infinity, and 2,000
  // leading zeros change nothing.
  EXPECT_EQ(JS_StringToNumber(("0x" + std::string(4000, 'F')).c_str()), inf);
  EXPECT_EQ(JS_StringToNumber(("0x" + std::string(2000, '0') + "10").c_str()), 16.0);
}

TEST(Conversions, ParseIntReadsDigitsOfItsRadixInOnePass) {
  struct Case {
    std::vector<RValue> args;
    double expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{Text("0x1A")}, 26},
      {{Text("0x1A"), RValue_MakeReal(16)}, 26},
      {{Text("0x1A"), RValue_MakeReal(10)}, 0},
      {{Text("  -42px")}, -42},
      {{Text("z"), RValue_MakeReal(36)}, 35},
      {{Text("12"), RValue_MakeReal(37)}, nan},
      {{Text("x")}, nan},
      {{Text("101"), RValue_MakeReal(2)}, 5},
      {{Text("9007199254740993")}, 9007199254740992.0},  // rounded once, to even
      // Radices that are neither 10 nor a power of two round the exact integer once, at the end.
      {{Text("20122002210212221220112121201021120122221012200211120101"), RValue_MakeReal(3)}, 3.857354144776844e+26},
      {{Text("bawe0cyzepwmmthz0ow"), RValue_MakeReal(36)}, 1.1658156518611724e+29},
      {{Text(std::string(800, 'z').c_str()), RValue_MakeReal(36)}, std::numeric_limits<double>::infinity()},
      {{Text(("1" + std::string(400, '0')).c_str())}, std::numeric_limits<double>::infinity()},
      {{Text(("0x1" + std::string(100000, '0')).c_str())}, std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    RValue result = Undefined();
    std::vector<RValue> args = c.args;
    F_JS_parseInt(result, nullptr, nullptr, int32_t(args.size()), args.data());
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(result.val)) << TextOf(args[0]);
    else
      EXPECT_EQ(result.val, c.expected) << TextOf(args[0]).substr(0, 20);
    for (RValue& a : args) RValue_Free(&a);
  }
  RValue result = Undefined();
  RValue text = Text(" 3.25e1x");
  F_JS_parseFloat(result, nullptr, nullptr, 1, &text);
  EXPECT_EQ(result.val, 32.5);
  RValue_Free(&text);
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
  EXPECT_FALSE(JS_StrictEqualityComparison(&nan, &nan));
  EXPECT_FALSE(JS_StrictEqualityComparison(&undefined, &null));
  EXPECT_FALSE(JS_StrictEqualityComparison(&int32, &one));
  struct Equality {
    const RValue* x;
    const RValue* y;
    double answer;
  };
  const Equality equalities[] = {
      {&nan, &nan, 0}, {&undefined, &null, 1}, {&tenText, &ten, 1}, {&yes, &one, 1}, {&int32, &one, 0}};
  for (const Equality& e : equalities) {
    // The answer is the payload alone: the kind stays the caller's.
    RValue result = JS_Unset();
    result.val = -1;
    EXPECT_EQ(JS_AbstractEqualityComparison(&result, e.x, e.y), JS_DONE);
    EXPECT_EQ(result.val, e.answer);
    EXPECT_EQ(result.Kind(), KIND_UNSET);
  }

  struct Order {
    const char* a;
    const char* b;
    double outcome;
  };
  const Order orders[] = {
      {"abc", "abd", 1},
      {"ab", "abc", 1},
      {"abc", "ab", 0},
      {"", "", 0},
      {"b", "a", 0},
      {"\xC3\xA9", "\xD0\xB6", 1},
      {"\xD0\xB6", "\xE4\xB8\xAD", 1},
      // Malformed texts are read never past their ends.
      {"a\xE2", "a\xE2\x82", 1},
      {"\xE2", "\xE3", 1},
      // ... and by code points, not bytes: a cut sequence reads as a smaller code point.
      {"\xE3\x41", "\xE2\x41\x42", 1},
  };
  for (const Order& o : orders) {
    RValue a = Text(o.a), b = Text(o.b), result = JS_Unset();
    EXPECT_EQ(JS_AbstractRelationalComparison(&result, &a, &b, true), JS_DONE);
    EXPECT_EQ(result.Kind(), KIND_REAL) << o.a << " < " << o.b;
    EXPECT_EQ(result.val, o.outcome) << o.a << " < " << o.b;
    RValue_Free(&a);
    RValue_Free(&b);
  }
  RValue result = JS_Unset();
  JS_AbstractRelationalComparison(&result, &one, &nan, true);
  EXPECT_EQ(result.Kind(), KIND_UNDEFINED);
  RValue_Free(&tenText);
}

// Two malformed texts whose code points read alike to their ends, though their bytes differ: the
// comparison reports it and answers true.
TEST_F(Model, TextsThatEndBeforeTheyDifferAreAFatalComparison) {
  RValue a = Text("\xE4\x41\x42"), b = Text("\xE4\x81\x82"), result = JS_Unset();
  EXPECT_EQ(JS_AbstractRelationalComparison(&result, &a, &b, true), JS_DONE);
  EXPECT_EQ(result.val, 1.0);
  EXPECT_EQ(game_.Messages(), std::vector<std::string>{"I don't think we should get here..."});
  RValue_Free(&a);
  RValue_Free(&b);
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
  JS_Put(derived, "fixed", &six, false);
  JS_GetProperty(derived, &got, "fixed");
  EXPECT_EQ(got.val, 5.0);
  JS_Put(derived, "size", &six, false);
  JS_GetProperty(base, &got, "size");
  EXPECT_EQ(got.val, 5.0);
  JS_GetProperty(derived, &got, "size");
  EXPECT_EQ(got.val, 6.0);
}

TEST_F(Model, LookupsCallTheGetOwnPropertyTheChainHoldsAndNoOther) {
  KxObjectBase* base = JS_NewObject("Object", g_JSPrototypes.object);
  RValue two = RValue_MakeReal(2), one = RValue_MakeReal(1);
  JS_SetOwn(base, "size", &two, PROP_ALL);
  const RValue toBase = JS_ObjectValue(base);
  // Without a method of its own the object is searched by its prototype's method.
  KxObjectBase* heir = KxObjectBase_AllocScriptObject();
  JS_SetOwn(heir, "[[Prototype]]", &toBase, 0);
  JS_SetOwn(heir, "size", &one, PROP_ALL);
  // A method entry holding no pointer answers nothing: the walk goes on to the prototype.
  KxObjectBase* silent = KxObjectBase_AllocScriptObject();
  JS_SetOwn(silent, "[[Prototype]]", &toBase, 0);
  const RValue none = JS_PointerValue(nullptr);
  JS_SetOwn(silent, "[[GetOwnProperty]]", &none, 0);
  JS_SetOwn(silent, "size", &one, PROP_ALL);
  // An object whose chain holds no method at all has no properties for the model.
  KxObjectBase* bare = KxObjectBase_AllocScriptObject();
  JS_SetOwn(bare, "size", &one, PROP_ALL);
  struct Case {
    const char* what;
    KxObjectBase* object;
    uint32_t kind;
    double size;
  };
  const Case cases[] = {{"inherited method, own value", heir, KIND_REAL, 1},
                        {"null method, the prototype's value", silent, KIND_REAL, 2},
                        {"no method", bare, KIND_UNSET, 0}};
  for (const Case& c : cases) {
    RValue got = JS_Unset();
    JS_GetProperty(c.object, &got, "size");
    EXPECT_EQ(got.Kind(), c.kind) << c.what;
    if (c.kind == KIND_REAL) EXPECT_EQ(got.val, c.size) << c.what;
    EXPECT_EQ(JS_HasProperty(c.object, "size"), c.kind != KIND_UNSET) << c.what;
    RValue_Free(&got);
  }
}

TEST_F(Model, DeletabilityFollowsTheOwnPropertysAttributesAndRemovesNothing) {
  KxObjectBase* base = JS_NewObject("Object", g_JSPrototypes.object);
  KxObjectBase* o = JS_NewObject("Object", base);
  RValue five = RValue_MakeReal(5), undefined = Undefined();
  JS_SetOwn(base, "inherited", &five, 0);
  JS_SetOwn(o, "open", &five, PROP_CONFIGURABLE);
  JS_SetOwn(o, "fixed", &five, PROP_ENUMERABLE | PROP_WRITABLE);
  JS_SetOwn(o, "empty", &undefined, 0);
  struct Case {
    const char* name;
    bool deletable;
  };
  const Case cases[] = {
      {"open", true}, {"missing", true}, {"empty", true}, {"inherited", true}, {"fixed", false},
  };
  for (const Case& c : cases) EXPECT_EQ(JS_IsDeletable(o, c.name, false), c.deletable) << c.name;
  EXPECT_FALSE(g_JSException.pending);
  EXPECT_NE(JS_FindOwn(o, "open"), nullptr);  // the test removes nothing
  // With the throw flag, a property that may not be deleted is a TypeError first.
  EXPECT_FALSE(JS_IsDeletable(o, "fixed", true));
  EXPECT_EQ(game_.Messages(), std::vector<std::string>{"Unable to find a handler for exception TypeError: NoMessage"});
  game_.ClearErrors();
  EXPECT_TRUE(JS_IsDeletable(o, "open", true));
  EXPECT_TRUE(game_.Messages().empty());

  // A definition by a name value is the definition by its text.
  RValue name = JS_Unset(), desc = RValue_MakeReal(7);
  RValue_SetString(&name, "named");
  desc.flags = PROP_ALL;
  EXPECT_EQ(JS_DefineOwnPropertyNamed(o, &name, &desc, 0), 1);
  EXPECT_EQ(JS_FindOwn(o, "named")->val, 7.0);
  RValue_AssignString(&name, "fixed");
  desc.flags = PROP_CONFIGURABLE;
  EXPECT_EQ(JS_DefineOwnPropertyNamed(o, &name, &desc, 1), 2);
  EXPECT_EQ(JS_FindOwn(o, "fixed")->val, 5.0);
  RValue_Free(&name);
}

TEST_F(Model, DefinitionsFollowTheAttributesAndChangeBetweenDataAndAccessor) {
  KxObjectBase* o = JS_NewObject("Object", g_JSPrototypes.object);
  RValue one = RValue_MakeReal(1), two = RValue_MakeReal(2);
  one.flags = PROP_ALL;
  EXPECT_EQ(JS_DefineOwnProperty(o, "open", &one, 0), 1);
  one.flags = 0;  // neither configurable nor writable
  EXPECT_EQ(JS_DefineOwnProperty(o, "fixed", &one, 0), 1);

  struct Case {
    const char* what;
    const char* name;
    RValue desc;
    uint32_t throwFlag;
    int32_t result;
  };
  RValue configurable = two;
  configurable.flags = PROP_CONFIGURABLE;
  RValue writable = two;
  writable.flags = PROP_WRITABLE;
  RValue same = RValue_MakeReal(1);
  const Case cases[] = {
      {"a fixed property cannot become configurable", "fixed", configurable, 0, 0},
      {"the rejection with the throw flag", "fixed", configurable, 1, 2},
      {"a fixed property cannot become writable", "fixed", writable, 0, 0},
      {"the same value and flags change nothing", "fixed", same, 0, 1},
      {"an open property takes a new value", "open", writable, 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(JS_DefineOwnProperty(o, c.name, &c.desc, c.throwFlag), c.result) << c.what;

  // A data property that becomes an accessor is reported; the default [[GetOwnProperty]] reads an
  // accessor through its getter, so one without a getter then counts as absent and is redefined
  // freely; a fixed data property does not become an accessor.
  const std::string changed = "one of these is an accessor i guess??", both = "these are both accessors i guess??";
  KxObjectBase* pair = JS_NewAccessorPair();
  RValue accessor = JS_ObjectValue(pair);
  accessor.flags = PROP_CONFIGURABLE;
  RValue data = RValue_MakeReal(3);
  data.flags = PROP_ALL;
  JS_DefineOwnProperty(o, "switch", &data, 0);
  EXPECT_TRUE(game_.Messages().empty());
  EXPECT_EQ(JS_DefineOwnProperty(o, "switch", &accessor, 0), 1);
  EXPECT_TRUE(JS_IsAccessor(JS_FindOwn(o, "switch")));
  RValue other = JS_ObjectValue(JS_NewAccessorPair());
  other.flags = PROP_CONFIGURABLE;
  EXPECT_EQ(JS_DefineOwnProperty(o, "switch", &other, 0), 1);
  EXPECT_EQ(JS_FindOwn(o, "switch")->obj, other.obj);
  data.flags = PROP_CONFIGURABLE;
  EXPECT_EQ(JS_DefineOwnProperty(o, "switch", &data, 0), 1);
  EXPECT_EQ(JS_FindOwn(o, "switch")->val, 3.0);
  accessor.flags = 0;
  EXPECT_EQ(JS_DefineOwnProperty(o, "fixed", &accessor, 0), 0);
  EXPECT_FALSE(JS_IsAccessor(JS_FindOwn(o, "fixed")));
  EXPECT_EQ(game_.Messages(), (std::vector<std::string>{changed, changed}));
  game_.ClearErrors();
  // Undefined over a data property is the value undefined, not a change to an accessor.
  RValue undefinedValue = Undefined();
  undefinedValue.flags = PROP_ALL;
  EXPECT_EQ(JS_DefineOwnProperty(o, "switch", &undefinedValue, 0), 1);
  EXPECT_EQ(JS_FindOwn(o, "switch")->Kind(), KIND_UNDEFINED);
  EXPECT_TRUE(game_.Messages().empty());
  // A [[GetOwnProperty]] that hands out the pair itself reaches the accessor cases.
  KxObjectBase* raw = JS_NewObject("Object", g_JSPrototypes.object);
  const RValue stored = JS_PointerValue(reinterpret_cast<void*>(+[](KxObjectBase* self, RValue* out, const char* n) {
    RValue_Free(out);
    *out = JS_Unset();
    if (RValue* v = JS_FindOwn(self, n)) RValue_Copy(out, v);
  }));
  JS_SetOwn(raw, "[[GetOwnProperty]]", &stored, 0);
  accessor.flags = PROP_CONFIGURABLE;
  EXPECT_EQ(JS_DefineOwnProperty(raw, "acc", &accessor, 0), 1);
  EXPECT_TRUE(game_.Messages().empty());
  EXPECT_EQ(JS_DefineOwnProperty(raw, "acc", &other, 0), 1);
  EXPECT_EQ(JS_DefineOwnProperty(raw, "acc", &data, 0), 1);
  EXPECT_EQ(JS_FindOwn(raw, "acc")->val, 3.0);
  EXPECT_EQ(game_.Messages(), (std::vector<std::string>{both, changed}));
  game_.ClearErrors();

  // A new name needs "[[Extensible]]" (own or inherited) above 0.5: 0.0 and a missing one refuse.
  KxObjectBase* closed = JS_NewObject("Object", nullptr);
  RValue zero = RValue_MakeReal(0);
  JS_SetOwn(closed, "[[Extensible]]", &zero, 0);
  KxObjectBase* bare = KxObjectBase_AllocScriptObject();
  KxObjectBase* heir = KxObjectBase_AllocScriptObject();
  const RValue link = JS_ObjectValue(o);
  JS_SetOwn(heir, "[[Prototype]]", &link, 0);
  struct Grow {
    KxObjectBase* object;
    int32_t result;
  };
  const Grow grows[] = {{closed, 2}, {bare, 2}, {heir, 1}};
  one.flags = PROP_ALL;
  for (const Grow& g : grows) EXPECT_EQ(JS_DefineOwnProperty(g.object, "new", &one, 1), g.result);
  EXPECT_EQ(JS_FindOwn(bare, "new"), nullptr);
  EXPECT_NE(JS_FindOwn(heir, "new"), nullptr);

  // The kinds of descriptor.
  struct Kind {
    RValue desc;
    bool data, accessorKind, generic;
  };
  const Kind kinds[] = {{JS_Unset(), false, false, true},           {Undefined(), false, false, false},
                        {RValue_MakeReal(1), true, false, false},   {JS_Null(), true, false, false},
                        {JS_ObjectValue(pair), false, true, false}, {JS_ObjectValue(o), true, false, false}};
  for (const Kind& k : kinds) {
    EXPECT_EQ(JS_IsDataDescriptor(&k.desc), k.data) << k.desc.Kind();
    EXPECT_EQ(JS_IsAccessorDescriptor(&k.desc), k.accessorKind) << k.desc.Kind();
    EXPECT_EQ(JS_IsGenericDescriptor(&k.desc), k.generic) << k.desc.Kind();
  }

  // A descriptor object that is both data and accessor is invalid.
  RValue sourceValue = JS_Unset();
  JS_NewPlainObject(&sourceValue);
  const RValue getter =
      JS_ObjectValue(JS_NewNativeFunction([](RValue&, CInstance*, CInstance*, int32_t, RValue*) {}, 0));
  JS_SetOwn(sourceValue.obj, "get", &getter, PROP_ALL);
  RValue desc = JS_Unset();
  EXPECT_EQ(JS_ToPropertyDescriptor(&desc, &sourceValue), JS_DONE);
  EXPECT_TRUE(JS_IsAccessor(&desc));
  JS_SetOwn(sourceValue.obj, "value", &two, PROP_ALL);
  EXPECT_EQ(JS_ToPropertyDescriptor(&desc, &sourceValue), JS_FAILED);
}

// Calls a method of a prototype directly, with an object as this.
RValue CallMethod(KxObjectBase* prototype, const char* name, KxObjectBase* self, std::vector<RValue> args) {
  RValue method = JS_Unset(), result = Undefined();
  JS_GetProperty(prototype, &method, name);
  JS_CallValue(self, &result, &method, int32_t(args.size()), args.data());
  return result;
}

TEST_F(Model, ApplyTakesItsCountAsA32BitLengthAndRefusesHugeOnes) {
  // The function: a native that answers its argument count.
  KxObjectBase* count = JS_NewNativeFunction(
      [](RValue& result, CInstance*, CInstance*, int32_t argCount, RValue*) { RValue_SetReal(&result, argCount); }, 0);
  struct Case {
    double length;
    double expected;  // NaN: a RangeError
  };
  const Case cases[] = {{3, 3}, {std::nan(""), 0}, {-1, NAN}, {1e12, NAN}, {4294967298.0, 2}};
  for (const Case& c : cases) {
    game_.ClearErrors();
    KxObjectBase* list = JS_NewObject("Object", g_JSPrototypes.object);
    RValue length = RValue_MakeReal(c.length);
    JS_SetOwn(list, "length", &length, PROP_ALL);
    RValue result = CallMethod(g_JSPrototypes.function, "apply", count, {Undefined(), JS_ObjectValue(list)});
    if (std::isnan(c.expected)) {
      ASSERT_EQ(game_.Messages().size(), 1u) << c.length;
      EXPECT_EQ(game_.Messages()[0],
                "Unable to find a handler for exception RangeError: Function.prototype.apply: too many arguments");
    } else {
      EXPECT_TRUE(game_.Messages().empty()) << c.length;
      EXPECT_EQ(result.val, c.expected) << c.length;
    }
    RValue_Free(&result);
  }
  // call and apply with no arguments at all read none.
  RValue none = CallMethod(g_JSPrototypes.function, "call", count, {});
  EXPECT_EQ(none.val, 0.0);
  none = CallMethod(g_JSPrototypes.function, "apply", count, {});
  EXPECT_EQ(none.val, 0.0);
  RValue text = CallMethod(g_JSPrototypes.object, "toString", JS_NewObject("Date", g_JSPrototypes.object), {});
  EXPECT_EQ(TextOf(text), "[object Date]");
  RValue_Free(&text);
}

TEST_F(Model, MathFollowsItsSpecialCases) {
  RValue math = JS_Unset();
  JS_GetProperty(Run_GlobalObject, &math, "Math");
  ASSERT_EQ(math.Kind(), KIND_OBJECT);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    const char* name;
    std::vector<double> args;
    double expected;  // NaN: NaN
  };
  const Case cases[] = {
      {"pow", {2, 10}, 1024},
      {"pow", {nan, 0}, 1},
      {"pow", {1, inf}, nan},
      {"pow", {-inf, 3}, -inf},
      {"pow", {-inf, 2}, inf},
      {"pow", {-0.0, -3}, -inf},
      {"pow", {-8, 1.0 / 3}, nan},
      {"pow", {0.5, -inf}, inf},
      {"round", {2.5}, 2},
      {"round", {-1.5}, -2},
      {"round", {1e10 + 0.5}, 1e10},
      {"round", {3e15 + 1}, 3e15 + 1},
      {"round", {-2.5}, -2},
      {"max", {}, -inf},
      {"max", {1, nan, 3}, nan},
      {"min", {4, -2, 7}, -2},
      {"abs", {-3}, 3},
      {"sqrt", {}, nan},
      {"atan2", {1}, nan},
  };
  for (const Case& c : cases) {
    std::vector<RValue> args;
    for (double d : c.args) args.push_back(RValue_MakeReal(d));
    RValue result = CallMethod(math.obj, c.name, nullptr, args);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(result.val)) << c.name;
    else
      EXPECT_EQ(result.val, c.expected) << c.name << " " << (c.args.empty() ? 0 : c.args[0]);
  }
  // round answers a 32-bit integer: -0.4 rounds to +0, not -0.
  RValue rounded = CallMethod(math.obj, "round", nullptr, {RValue_MakeReal(-0.4)});
  EXPECT_EQ(rounded.val, 0.0);
  EXPECT_FALSE(std::signbit(rounded.val));
  // max keeps the first of equal numbers: -0 before +0.
  RValue zero = CallMethod(math.obj, "max", nullptr, {RValue_MakeReal(-0.0), RValue_MakeReal(0.0)});
  EXPECT_TRUE(std::signbit(zero.val));
}

class Programs : public Model {
 protected:
  // The body inside a try whose catch block returns the caught value; a body that ends gives 1.
  static std::string Caught(const std::string& body) {
    return "push.i -1\npush.i @handler\ncall.i @@try_hook@@ 2\npopz.v\n" + body + "push.d 1\nret.d\nhandler:\nret.v\n";
  }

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
    // A handler with both positions -1 catches nothing. Run as a script under a caller that catches,
    // the search stops at the script's activation, whose first handler catches nothing, and goes on
    // in the caller frame (there is none), not in the caller's activation.
    game_.Entry("scr_passes", R"(
        push.i -1
        push.i -1
        call.i @@try_hook@@ 2
        popz.v
        push.s "through"
        conv.s.v
        call.i @@throw@@ 1
        popz.v
        push.d 0
        ret.d
    )");
    game_.Entry("calls_passes", Caught("call.i scr_passes 0\npopz.v\n"));
    // The object model's store and member errors are script exceptions: a delete under an unset
    // key, a store of an unset value, a member of an unset value.
    game_.Entry("delete_unset_key", "push.v unset.#100000\npush.v self.argument0\npop.v.del key.#0\npopz.i\n");
    game_.Entry("store_unset", "push.v unset.#100000\npop.v.v self.stored\n");
    game_.Entry("member_of_unset", "push.v unset.#100000\npush.v member.size\nret.v\n");
    game_.Entry("member_of_undefined", "push.v self.undefined\npush.v member.size\nret.v\n");
    game_.Entry("caught_store", Caught("push.v unset.#100000\npop.v.v self.stored\n"));
    // A handler position inside an operand is refused.
    game_.Entry("bad_hook", R"(
        push.i -1
        push.i 4
        call.i @@try_hook@@ 2
        popz.v
    )");
    // A getter that throws, read inside a try: the exception leaves the getter's frame and is caught.
    game_.Entry("getter_throws", "push.s \"from getter\"\nconv.s.v\ncall.i @@throw@@ 1\nret.v\n");
    game_.Entry("read_getter", Caught("push.v self.argument0\npush.v member.size\nret.v\n"));
    // A getter that reads its own property again, without end.
    game_.Entry("getter_loops", "push.v global.holder\npush.v member.size\nret.v\n");
    game_.Entry("typeof", "push.v self.argument0\ncall.i @@typeof@@ 1\nret.v\n");
    // A closure: scr_inner reads count from the scope it was made in, after that call returned.
    game_.Entry("scr_inner", "push.v enclosing.count\npush.d 1\nadd.d.v\nret.v\n");
    game_.Script("scr_inner", "scr_inner");
    game_.Entry("make_closure", R"(
        push.d 41
        conv.d.v
        pop.v.v local.count
        push.i 100000
        call.i @@script_ref@@ 1
        ret.v
    )");
    game_.Entry("ref_at_limit", "push.i -2147483648\ncall.i @@script_ref@@ 1\nret.v\n");
    game_.Entry("call_value", "push.v self.argument0\npush.v self.argument0\ncall.v 0\nret.v\n");
    // A script function that answers its other instance's first variable.
    game_.Entry("scr_other", "push.v other.#100000\nret.v\n");
    // A script function's body finds the call's arguments object in its locals' slot 0.
    game_.Entry("scr_arguments", "push.v local.#100000\nret.v\n");
    game_.Script("scr_arguments", "scr_arguments");
    game_.Script("scr_other", "scr_other");
    game_.Entry("ref_other", "push.i 100002\ncall.i @@script_ref@@ 1\nret.v\n");
    game_.Entry("arguments_of_call", R"(
        push.d 8
        conv.d.v
        push.d 9
        conv.d.v
        push.v self.argument0
        push.i 100001
        call.i @@script_ref@@ 1
        call.v 2
        ret.v
    )");
    // Operands and a `this` that the model's rules refuse, each with its own text.
    game_.Entry("discard_unset", "push.v unset.#100000\npopz.v\n");
    game_.Entry("in_unset_left", "push.v unset.#100000\npush.v self.argument0\nset.v.v 13\npopz.i\n");
    game_.Entry("in_unset_right", "push.s \"a\"\nconv.s.v\npush.v unset.#100000\nset.v.v 13\npopz.i\n");
    game_.Entry("strict_unset_left", "push.v unset.#100000\npush.d 1\nconv.d.v\nset.v.v 14\npopz.i\n");
    game_.Entry("strict_unset_right", "push.d 1\nconv.d.v\npush.v unset.#100000\nset.v.v 15\npopz.i\n");
    game_.Entry("call_undefined_this", "push.v self.undefined\npush.v self.argument0\ncall.v 0\nret.v\n");
    // new F(): an object whose prototype is F's prototype object, and instanceof agrees.
    game_.Entry("construct", R"(
        push.v self.argument0
        call.i @@new@@ 1
        pop.v.v local.made
        push.v self.argument0
        push.v local.made
        pop.e.v 4 0
        call.i @@instanceof@@ 2
        ret.v
    )");
    // for (name in o) { names += name + ","; delete o.a; delete o.b; delete o.c; }
    std::string forIn = R"(
        push.v self.argument0
        call.i @@ForInIterator@@ 1
        pop.v.v local.it
        push.s ""
        conv.s.v
        pop.v.v local.names
      loop:
        push.v local.it
        call.i @@ForInIteratorGetNext@@ 1
        pop.v.v local.name
        push.v local.name
        call.i @@typeof@@ 1
        push.s "undefined"
        set.s.v eq
        bt done
        push.v local.names
        push.v local.name
        add.v.v
        push.s ","
        conv.s.v
        add.v.v
        pop.v.v local.names
        push.v self.argument1
        conv.v.b
        bf loop
)";
    for (const char* name : {"a", "b", "c"})
      forIn += std::string("        push.s \"") + name +
               "\"\n        conv.s.v\n        push.v self.argument0\n        pop.v.del key.#0\n        popz.i\n";
    forIn += R"(
        b loop
      done:
        push.v local.it
        call.i @@ForInIteratorDelete@@ 1
        popz.v
        push.v local.names
        ret.v
)";
    game_.Entry("forin", forIn);
    game_.Script("scr_passes", "scr_passes");  // after the scripts the entries above name by number
  }

  // An object whose "size" is an accessor with the entry as its getter.
  KxObjectBase* WithGetter(CCode* code) {
    KxObjectBase* o = JS_NewObject("Object", g_JSPrototypes.object);
    auto* pair = new KxObjectBase(2, KIND_UNSET);
    pair->m_objectTag = OBJECT_TAG_ACCESSOR;
    pair->RegisterInTable();
    const RValue getter = JS_ObjectValue(JS_NewScriptFunction(nullptr, code, nullptr, 0));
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
  game_.Run("scr_passes");
  game_.Run("calls_passes");
  EXPECT_EQ(game_.Messages(), (std::vector<std::string>{"Unable to find a handler for exception boom",
                                                        "Unable to find a handler for exception through",
                                                        "Unable to find a handler for exception through"}));
  game_.ClearErrors();
  game_.Run("bad_hook");
  ASSERT_EQ(game_.Messages().size(), 1u);
  EXPECT_EQ(game_.Messages()[0], "@@try_hook@@: a handler position that is no instruction of the running code (4, -1)");
}

TEST_F(Programs, StoreAndMemberErrorsAreScriptExceptions) {
  KxObjectBase* o = JS_NewObject("Object", g_JSPrototypes.object);
  struct Case {
    const char* entry;
    const char* message;  // after "Unable to find a handler for exception "
    const char* end;      // the end of a text that holds the variable id, or null
  };
  const Case cases[] = {
      {"delete_unset_key", "ReferenceError: Cannot find variable to delete", nullptr},
      {"store_unset", "ReferenceError: Attempting to set variable stored to an invalid value", nullptr},
      {"member_of_unset", "ReferenceError: Variable <unknown_object>.size(", ", -2147483648) cannot be resolved."},
      {"member_of_undefined", "TypeError: Variable <unknown_object>.size(", ", -2147483648) cannot be resolved."},
  };
  for (const Case& c : cases) {
    game_.ClearErrors();
    RValue v = game_.Run(c.entry, nullptr, {JS_ObjectValue(o)});
    RValue_Free(&v);
    ASSERT_EQ(game_.Messages().size(), 1u) << c.entry;
    const std::string& got = game_.Messages()[0];
    const std::string start = std::string("Unable to find a handler for exception ") + c.message;
    if (!c.end) {
      EXPECT_EQ(got, start) << c.entry;
      continue;
    }
    EXPECT_EQ(got.rfind(start, 0), 0u) << got;
    EXPECT_GE(got.size(), start.size() + std::strlen(c.end)) << got;
    EXPECT_EQ(got.substr(got.size() - std::strlen(c.end)), c.end) << got;
  }
  // A try catches the store's error.
  game_.ClearErrors();
  RValue caught = game_.Run("caught_store");
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];
  ASSERT_EQ(caught.Kind(), KIND_OBJECT);
  RValue name = JS_Unset();
  JS_GetProperty(caught.obj, &name, "name");
  EXPECT_EQ(TextOf(name), "ReferenceError");
  RValue_Free(&name);
  RValue_Free(&caught);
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

// The names of a "name,name," text (the value is released).
std::vector<std::string> SplitNames(RValue* v) {
  std::vector<std::string> names;
  const std::string text = TextOf(*v);
  for (size_t at = 0, comma; (comma = text.find(',', at)) != std::string::npos; at = comma + 1)
    names.push_back(text.substr(at, comma - at));
  RValue_Free(v);
  return names;
}

TEST_F(Programs, ForInListsVisibleNamesOnceAndSurvivesDeletionsUnderIt) {
  KxObjectBase* proto = JS_NewObject("Object", g_JSPrototypes.object);
  KxObjectBase* o = JS_NewObject("Object", proto);
  RValue one = RValue_MakeReal(1);
  for (const char* name : {"a", "b", "c"}) JS_SetOwn(o, name, &one, PROP_ALL);
  JS_SetOwn(o, "quiet", &one, PROP_WRITABLE);  // not enumerable
  RValue two = RValue_MakeReal(2);
  JS_SetOwn(proto, "a", &two, PROP_ALL);  // hidden by the object's own a
  JS_SetOwn(proto, "inherited", &one, PROP_ALL);
  RValue keep = RValue_MakeReal(0);
  RValue v = game_.Run("forin", nullptr, {JS_ObjectValue(o), keep});
  std::vector<std::string> names = SplitNames(&v);
  // Bucket by bucket (the name's CRC-32, low six bits): b 6, c 16, a 60; then the prototype's names.
  EXPECT_EQ(names, (std::vector<std::string>{"b", "c", "a", "inherited"}));
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];

  // A String object lists its index names the same way: 1 in bucket 8, 0 in 30, 2 in 50.
  RValue text = JS_Undefined();
  RValue_SetString(&text, "abc");
  RValue wrapped = JS_Unset();
  ASSERT_EQ(F_JS_ToObject(&wrapped, &text), JS_DONE);
  RValue_Free(&text);
  v = game_.Run("forin", nullptr, {wrapped, keep});
  EXPECT_EQ(SplitNames(&v), (std::vector<std::string>{"1", "0", "2"}));
  RValue_Free(&wrapped);
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];

  // Deleting every own name in the first pass: the loop goes on past the deleted names.
  RValue drop = RValue_MakeReal(1);
  v = game_.Run("forin", nullptr, {JS_ObjectValue(o), drop});
  names = SplitNames(&v);
  ASSERT_EQ(names.size(), 3u);  // one own name, then the prototype's a (no longer hidden) and inherited
  EXPECT_TRUE(names[0] == "a" || names[0] == "b" || names[0] == "c");
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];

  // An object whose slots are a flat array (the global object, locals) lists its named
  // properties only, not its slots.
  // (The slot is given a name, which the game reloaded by the next test forgets.)
  Variable_InitSlotNames(0, 4);
  Variable_SetSlotName("slotted", TARGET_SELF, 2);
  KxObjectBase* flat = KxObjectBase::Alloc(4, KIND_UNSET, true);
  RValue* slot = flat->GetSlot(2);
  *slot = RValue_MakeReal(3);
  slot->flags = PROP_ALL;
  JS_SetOwn(flat, "named", &one, PROP_ALL);
  JSPropertyIterator* it = JS_PropertyIterator_Init(flat, PROP_ENUMERABLE, false);
  std::vector<std::string> listed;
  for (std::string name; JS_PropertyIterator_Next(it, &name);) listed.push_back(name);
  JS_PropertyIterator_Delete(it);
  EXPECT_EQ(listed, (std::vector<std::string>{"named"}));
  // A step gives the level's raw pairs one by one, then ends the level.
  it = JS_PropertyIterator_Init(flat, PROP_ENUMERABLE, false);
  std::string raw;
  const RValue* value = nullptr;
  ASSERT_TRUE(JS_PropertyIterator_Step(it, &raw, &value));
  EXPECT_EQ(raw, "named");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->val, one.val);
  EXPECT_FALSE(JS_PropertyIterator_Step(it, &raw, &value));
  JS_PropertyIterator_Delete(it);
}

TEST_F(Programs, ScriptFunctionsKeepTheLocalsTheyWereMadeIn) {
  RValue closure = game_.Run("make_closure");
  ASSERT_EQ(closure.Kind(), KIND_OBJECT);
  RValue typeName = game_.Run("typeof", nullptr, {closure});
  EXPECT_EQ(TextOf(typeName), "function");
  RValue_Free(&typeName);
  EXPECT_EQ(game_.Real("call_value", nullptr, {closure}), 42.0);
  RValue answer = game_.Run("construct", nullptr, {closure});
  EXPECT_EQ(answer.Kind(), KIND_BOOL);
  EXPECT_EQ(answer.val, 1.0);
  // A reference at the integer limit names no script: no function is made.
  RValue none = game_.Run("ref_at_limit");
  EXPECT_NE(none.Kind(), KIND_OBJECT);
  RValue_Free(&none);
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];
}

TEST_F(Programs, UnsetOperandsAndAnUndefinedThisAreRefusedWithTheirTexts) {
  RValue closure = game_.Run("make_closure");
  RValue object = JS_ObjectValue(JS_NewObject("Object", g_JSPrototypes.object));
  struct Case {
    const char* entry;
    std::vector<RValue> args;
    const char* message;
  };
  const Case cases[] = {
      {"discard_unset",
       {},
       "Unable to find a handler for exception ReferenceError: DoPopNull : Could not find variable"},
      {"in_unset_left",
       {object},
       "Unable to find a handler for exception ReferenceError: could not find variable before 'in'"},
      {"in_unset_right",
       {},
       "Unable to find a handler for exception ReferenceError: could not find variable after 'in'"},
      {"strict_unset_left",
       {},
       "Unable to find a handler for exception ReferenceError: could not find variable before '==='/'!=='"},
      {"strict_unset_right",
       {},
       "Unable to find a handler for exception ReferenceError: could not find variable after '==='/'!=='"},
      {"call_undefined_this", {closure}, "could not convert rvalue of kind=5 to object"},
  };
  for (const Case& c : cases) {
    game_.ClearErrors();
    RValue v = game_.Run(c.entry, nullptr, c.args);
    RValue_Free(&v);
    ASSERT_FALSE(game_.Messages().empty()) << c.entry;
    EXPECT_EQ(game_.Messages()[0], c.message) << c.entry;
  }
  RValue_Free(&closure);
}

// A function value called from bytecode runs with its `this` as self and the calling frame's other.
CInstance* g_nativeSelf = nullptr;
CInstance* g_nativeOther = nullptr;
void NoteSelfAndOther(RValue& result, CInstance* self, CInstance* other, int32_t, RValue*) {
  g_nativeSelf = self;
  g_nativeOther = other;
  RValue_SetReal(&result, 1);
}

TEST_F(Programs, AFunctionValueRunsWithTheCallersOther) {
  KxObjectBase* caller = KxObjectBase::Alloc(1, KIND_UNSET, false);
  RValue five = Real(5);
  RValue_Assign(caller->GetSlot(0), &five);
  auto* other = reinterpret_cast<CInstance*>(caller);
  auto callWithOther = [&](const RValue& function) {
    CCode code(game_.Index("call_value"), 0);
    RValue args[1] = {function};
    RValue result = JS_Undefined();
    VM_ExecuteCode(&code, nullptr, other, &result, nullptr, 1, args, nullptr);
    return result;
  };
  KxObjectBase* native = JS_NewNativeFunction(NoteSelfAndOther, 0, false);
  RValue v = callWithOther(JS_ObjectValue(native));
  EXPECT_EQ(g_nativeSelf, reinterpret_cast<CInstance*>(native));  // `this` is the function itself here
  EXPECT_EQ(g_nativeOther, other);
  RValue_Free(&v);
  RValue script = game_.Run("ref_other");
  ASSERT_EQ(script.Kind(), KIND_OBJECT);
  v = callWithOther(script);
  EXPECT_EQ(v.Kind(), KIND_REAL);
  EXPECT_EQ(v.val, 5.0);
  RValue_Free(&v);
  RValue_Free(&script);
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];
  KxObjectBase::Free(caller);
}

TEST_F(Programs, AFunctionsBodyFindsItsArgumentsObjectInLocalSlotZero) {
  RValue object = JS_ObjectValue(JS_NewObject("Object", g_JSPrototypes.object));
  RValue arguments = game_.Run("arguments_of_call", nullptr, {object});
  ASSERT_EQ(arguments.Kind(), KIND_OBJECT);
  const RValue* kind = JS_FindOwn(arguments.obj, "[[Class]]");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(TextOf(*kind), "Arguments");
  const RValue* length = JS_FindOwn(arguments.obj, "length");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->val, 2.0);
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];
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

// The operators in the modes of the model: an unset operand is a ReferenceError and an operand that
// does not convert to a number a TypeError, each with its operator's text for the side and mode.
const char* const kBinaryOperators[] = {"mul", "div", "mod", "add", "sub", "and", "or", "xor", "shl", "shr"};

class OperatorModes : public Model {
 protected:
  void Prepare() override {
    for (const char* op : kBinaryOperators)
      for (int mode : {1, 2})
        game_.Entry(std::string(op) + std::to_string(mode), "push.v self.argument0\npush.v self.argument1\n" +
                                                                std::string(op) + ".v.v mode=" + std::to_string(mode) +
                                                                "\nret.v\n");
    for (const char* op : {"neg", "not"})
      for (int mode : {1, 2})
        game_.Entry(std::string(op) + std::to_string(mode),
                    "push.v self.argument0\n" + std::string(op) + ".v mode=" + std::to_string(mode) + "\nret.v\n");
    game_.Entry("conv2", "push.v self.argument0\nconv.v.d mode=2\nret.d\n");
  }
  // The message of the exception nobody caught when the entry ran on the two operands.
  std::string Thrown(const std::string& entry, std::vector<RValue> args) {
    game_.ClearErrors();
    RValue v = game_.Run(entry, nullptr, args);
    RValue_Free(&v);
    if (game_.Messages().empty()) return "(nothing thrown)";
    const std::string m = game_.Messages().back();
    const std::string prefix = "Unable to find a handler for exception ";
    return m.compare(0, prefix.size(), prefix) == 0 ? m.substr(prefix.size()) : m;
  }
  // An object with neither valueOf nor toString: no number can be made of it.
  static RValue Inconvertible() { return JS_ObjectValue(JS_NewObject("Object", nullptr)); }
};

TEST_F(OperatorModes, EachOperatorNamesTheSideThatFailed) {
  struct Texts {
    const char* entry;
    const char* unsetLeft;
    const char* unsetRight;
    const char* left;
    const char* right;
  };
  const Texts table[] = {
      {"mul1", "could not find lhs variable on multiply", "could not find lhs variable on multiply",
       "Could not convert left-hand-side of '*' operator to a number",
       "Could not convert right-hand-side of '*' operator to a number"},
      {"div2", "could not find lhs variable on div", "could not find lhs variable on div",
       "Could not convert left-hand-side of '*' operator to a number",
       "Could not convert right-hand-side of '*' operator to a number"},
      {"mod1", "could not find lhs variable on mod", "could not find lhs variable on mod",
       "Could not convert left-hand-side of '%' operator to a number",
       "Could not convert right-hand-side of '%' operator to a number"},
      {"add2", "could not find variable before '+'", "could not find variable after '+'",
       "Could not convert left-hand-side of add operator to a number # 2",
       "Could not convert right-hand-side of add operator to a number # 2"},
      {"add1", "could not find variable before '+' operator", "could not find variable after '+' operator",
       "Could not convert left-hand-side of add operator to a primitive",
       "Could not convert right-hand-side of add operator to a primitive"},
      {"sub2", "could not find variable before '-'", "could not find variable after '-'",
       "Could not convert left-hand-side of subtraction operator to a number",
       "Could not convert right-hand-side of subtraction operator to a number"},
      {"and1", "could not find variable before '&'", "could not find variable after '&'",
       "DoAdd - could not convert lhs expr to a number", "DoAdd - could not convert rhs expr to a number"},
      {"or2", "could not find variable before '|'", "could not find variable after '|'",
       "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"},
      {"xor1", "could not find variable before '^'", "could not find variable after '^'",
       "DoXor - could not convert lhs expr to a number", "DoXor - could not convert rhs expr to a number"},
      {"shl2", "could not find variable before '<<'", "could not find variable after '<<'",
       "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"},
      {"shr1", "could not find variable before '>>'", "could not find variable after '>>'",
       "DoOr - could not convert lhs expr to a number #1", "DoOr - could not convert rhs expr to a number #1"},
      {"shr2", "could not find variable before '>>'", "could not find variable after '>>'",
       "DoOr - could not convert lhs expr to a number #2", "DoOr - could not convert rhs expr to a number #2"},
  };
  for (const Texts& t : table) {
    SCOPED_TRACE(t.entry);
    EXPECT_EQ(Thrown(t.entry, {JS_Unset(), Real(1)}), std::string("ReferenceError: ") + t.unsetLeft);
    EXPECT_EQ(Thrown(t.entry, {Real(1), JS_Unset()}), std::string("ReferenceError: ") + t.unsetRight);
    EXPECT_EQ(Thrown(t.entry, {Inconvertible(), Real(1)}), std::string("TypeError: ") + t.left);
    EXPECT_EQ(Thrown(t.entry, {Real(1), Inconvertible()}), std::string("TypeError: ") + t.right);
  }
  struct Unary {
    const char* entry;
    const char* unset;
    const char* inconvertible;  // null: every value converts
  };
  const Unary unary[] = {
      {"neg1", "could not find lhs variable in unary-", "Unary - could not convert expr to a number"},
      {"neg2", "could not find lhs variable in unary - #2", "Unary - could not convert expr to a number"},
      {"not1", "could not find lhs variable in logical not", nullptr},
      {"not2", "could not find lhs variable in binary not", "Unary ~ could not convert expr to a number"},
      {"conv2", "could not find lhs variable on conv", "DoConv - could not convert expr to a number"},
  };
  for (const Unary& u : unary) {
    SCOPED_TRACE(u.entry);
    EXPECT_EQ(Thrown(u.entry, {JS_Unset()}), std::string("ReferenceError: ") + u.unset);
    if (u.inconvertible) EXPECT_EQ(Thrown(u.entry, {Inconvertible()}), std::string("TypeError: ") + u.inconvertible);
  }
}

TEST_F(OperatorModes, ComputeOnTheNumbersOfTheirOperands) {
  RValue two = Text("2");
  EXPECT_EQ(game_.Real("add2", nullptr, {two, Real(3)}), 5.0);
  RValue joined = game_.Run("add1", nullptr, {two, Real(3)});
  EXPECT_EQ(TextOf(joined), "23");
  RValue_Free(&joined);
  RValue_Free(&two);
  EXPECT_EQ(game_.Real("shr2", nullptr, {Real(-8), Real(33)}), -4.0);  // the count's low five bits
  EXPECT_EQ(game_.Real("not2", nullptr, {Real(0)}), -1.0);
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];
}

}  // namespace
