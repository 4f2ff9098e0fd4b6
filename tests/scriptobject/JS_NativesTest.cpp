// The natives of the built-in objects, called the way bytecode calls them (looked up on the global
// object and called with a this), family by family: the set-up, Boolean and Error, Number, Date,
// JSON, String, Array and Math.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Iospack_Objects.h"
#include "VM_TestGame.h"
#include "support/DebugConsoleCapture.h"
#include "base/Base_Flags.h"
#include "code/Code_Function.h"
#include "object/Object_Base.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

using vmtest::TestGame;
using vmtest::Text;
using vmtest::TextOf;

// Serves in two roles: as an input and expected value, and as a marker in the set-up table for a
// row that has no length to check. NaN compares unequal even to itself, so code that meets it
// tests with std::isnan and not with ==.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

RValue Num(double d) { return RValue_MakeReal(d); }

// Each test gets a loaded game with script object mode on and the natives set up. The helpers hand
// out references to values stored in held_, so a test can nest calls freely and need not free
// their results; what it builds by hand it frees itself or passes to Keep.
class Natives : public ::testing::Test {
 protected:
  // The order matters: Prepare adds code entries while the game can still take them, Load builds
  // the game, and the mode flag is on before JS_Setup runs. A failed load is a fatal failure, so
  // googletest skips the test body but still calls TearDown.
  void SetUp() override {
    Prepare();
    ASSERT_TRUE(game_.Load()) << (game_.Reports().empty() ? "" : game_.Reports()[0]);
    Flags_SetScriptObjectMode(true);
    JS_Setup();
  }
  // Undoes SetUp in reverse. The kept values are released while the script objects still stand,
  // then the set-up itself goes, and the process-wide flag is put back last so that the next test
  // starts without it.
  void TearDown() override {
    for (RValue& v : held_) RValue_Free(&v);
    held_.clear();
    JS_Release();
    Flags_SetScriptObjectMode(false);
  }

  // Hook for derived fixtures. It runs before the game is loaded, which is the time to add code
  // entries; Program uses it for its assembled code.
  virtual void Prepare() {}

  // Keeps a value until the test ends (its release included).
  const RValue& Keep(RValue v) {
    held_.push_back(v);
    return held_.back();
  }
  // Converts the target first, so a plain number or text can be asked for a property through its
  // wrapper. The result starts unset and stays so when the conversion fails or the name is not
  // found, which lets tests tell an absent property (KIND_UNSET) from one that holds undefined.
  const RValue& Get(const RValue& target, const char* name) {
    RValue object = JS_Unset(), v = JS_Unset();
    if (F_JS_ToObject(&object, &target) == JS_DONE) JS_Get(object.obj, &v, name);
    RValue_Free(&object);
    return Keep(v);
  }
  const RValue& Global(const char* name) { return Get(JS_ObjectValue(Run_GlobalObject), name); }
  // target.method(args...) with the target converted to an object; the arguments are released.
  const RValue& Call(const RValue& target, const char* method, std::vector<RValue> args = {}) {
    // The result starts as undefined, so a failed conversion, a missing method or an exception in
    // the callee still gives the caller a defined value to look at. Such a test then checks
    // Error() for what happened.
    RValue object = JS_Unset(), f = JS_Unset(), out = JS_Undefined();
    if (F_JS_ToObject(&object, &target) == JS_DONE) {
      // The lookup follows the prototype chain, so an object's own method of that name hides the
      // one further up. Tests that need the hidden one, such as Object's toString for an Array,
      // call the native function directly.
      JS_Get(object.obj, &f, method);
      if (f.Kind() == KIND_OBJECT && f.obj)
        JS_CallFunction(object.obj, &out, f.obj, int32_t(args.size()), args.data());
      else
        ADD_FAILURE() << "no method " << method;
    }
    RValue_Free(&object);
    RValue_Free(&f);
    // The argument list belongs to this call and is freed here whether or not the method was
    // found. A caller must not free those values again or use them afterwards.
    for (RValue& a : args) RValue_Free(&a);
    return Keep(out);
  }
  // A function of the global object called with no this.
  const RValue& CallGlobal(const char* path, std::vector<RValue> args = {}) {
    // Splits at the first dot: "Math.max" gives the owner "Math" and the name "max", and the
    // method runs with that owner as its this. A path without a dot, such as "Boolean", is looked
    // up and called on the global object.
    std::string owner(path), name;
    const size_t dot = owner.find('.');
    if (dot == std::string::npos) return Call(JS_ObjectValue(Run_GlobalObject), path, std::move(args));
    name = owner.substr(dot + 1);
    owner.resize(dot);
    return Call(Global(owner.c_str()), name.c_str(), std::move(args));
  }
  // new C(args...)
  const RValue& New(const char* constructor, std::vector<RValue> args = {}) {
    // F_JS_New takes the constructor as its first argument, so the count passed is one more than
    // the constructor's own arguments: new Array(1, 2) passes three values.
    args.insert(args.begin(), Global(constructor));
    // The constructor value is freed twice, once by the loop below with the other arguments and
    // once by TearDown through held_. The entry therefore goes through RValue_Copy before the
    // call, and leaving that out would unbalance the two releases.
    RValue_Copy(&args[0], &args[0]);
    RValue out = JS_Undefined();
    F_JS_New(out, nullptr, nullptr, int32_t(args.size()), args.data());
    for (RValue& a : args) RValue_Free(&a);
    return Keep(out);
  }
  // The last runtime error (an exception nobody caught), then forgotten.
  std::string Error() {
    // An empty text means that nothing was reported. Clearing here makes checks independent of
    // each other: a second Error() with no failure in between returns "", and an error a test has
    // read is not seen again by a later check.
    const std::string last = game_.Messages().empty() ? "" : game_.Messages().back();
    game_.ClearErrors();
    return last;
  }
  // An Array object's cells: holes as "_", undefined as "u", numbers by %g, texts as they are.
  static std::string Cells(const RValue& array) {
    // A value that is no array gives a marker text, so a wrong result shows up as a readable
    // mismatch. Cells 1, hole, undefined print as "1,_,u" and an empty store as "". Texts go in
    // unquoted, so one cell "a,b" looks like two cells; where that matters the tests check the
    // length as well.
    KxObjectBase* store = array.Kind() == KIND_OBJECT ? JS_ArrayStoreOf(array.obj) : nullptr;
    if (!store) return "<not an array>";
    std::string out;
    for (int32_t i = 0; i < store->m_slotCount; ++i) {
      const RValue& c = store->m_flatSlots[i];
      if (i) out += ",";
      char buffer[32];
      switch (c.Kind()) {
        case KIND_UNSET:
          out += "_";
          break;
        case KIND_UNDEFINED:
          out += "u";
          break;
        case KIND_REAL:
        case KIND_BOOL:
          // %g keeps six significant digits, so 1234567 would print as 1.23457e+06; cells compared
          // through this text should hold small numbers. Booleans come out as 1 and 0.
          std::snprintf(buffer, sizeof buffer, "%g", c.val);
          out += buffer;
          break;
        default:
          out += TextOf(c);
      }
    }
    return out;
  }
  // Sizes the array first and writes the cells straight into its store, so an unset value stays a
  // hole and an undefined one stays undefined. As with Call, the caller gives the values away:
  // they are released once stored.
  const RValue& ArrayOf(std::vector<RValue> values) {
    RValue a = JS_Undefined();
    JS_NewArrayObject(&a, uint32_t(values.size()));
    KxObjectBase* store = JS_ArrayStoreOf(a.obj);
    for (uint32_t i = 0; i < values.size(); ++i) JS_ArrayStorePut(store, i, &values[i]);
    for (RValue& v : values) RValue_Free(&v);
    return Keep(a);
  }

  TestGame game_;
  // A deque, because push_back leaves references to its existing elements valid. Tests hold the
  // const RValue& of one helper call across many later ones, and a vector would invalidate those
  // references when it grew.
  std::deque<RValue> held_;
};

// Gives -1 for a name that is not registered. Tests that compare neighbouring ids should rule out
// -1 first, or a missing name could pass for the one before id 0.
int32_t BuiltinId(const char* name) {
  int32_t id = -1;
  return Builtin_FindId(name, &id) ? id : -1;
}

// Compares exactly, with no tolerance, and treats an expected NaN as its own case because
// EXPECT_EQ on two NaNs fails. Negative and positive zero compare equal here, so the sign of a
// zero needs a separate signbit check.
void ExpectNumber(double got, double expected, const std::string& what) {
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(got)) << what << " gave " << got;
  else
    EXPECT_EQ(got, expected) << what;
}

// ---- Set-up ----

TEST_F(Natives, SetUpGivesPropertiesTheirKindsAttributesAndLengths) {
  struct Case {
    const char* owner;  // a global name, or "" for the global object
    const char* name;
    uint32_t attributes;
    double length;  // of a function; NaN for a value
  };
  // Attributes of 0 mean a property that is neither enumerable, writable nor configurable, as for
  // Math.PI. A length is registered data and not a measure of what the function reads: Math.pow
  // reports 0 and still works with two arguments.
  const Case cases[] = {
      {"", "NaN", 0, kNaN},
      {"", "parseInt", PROP_CONFIGURABLE | PROP_WRITABLE, 0},
      {"", "isNaN", PROP_CONFIGURABLE | PROP_WRITABLE, 0},
      {"Object", "keys", PROP_CONFIGURABLE | PROP_WRITABLE, 1},
      {"Object", "length", 0, kNaN},
      {"Math", "PI", 0, kNaN},
      {"Math", "pow", 0, 0},
      {"Number", "MAX_VALUE", 0, kNaN},
      {"Date", "UTC", 0, 7},
      {"String", "fromCharCode", 0, 1},
      {"Array", "isArray", 0, 0},
      {"JSON", "parse", PROP_CONFIGURABLE | PROP_WRITABLE, 0},
  };
  for (const Case& c : cases) {
    KxObjectBase* owner = *c.owner ? Global(c.owner).obj : Run_GlobalObject;
    ASSERT_NE(owner, nullptr) << c.owner;
    // JS_FindOwn looks at the owner alone, not its chain, and gives the stored slot itself, so the
    // attribute bits can be read from its flags. An inherited property of the same name would not
    // satisfy this check.
    RValue* stored = JS_FindOwn(owner, c.name);
    ASSERT_NE(stored, nullptr) << c.owner << "." << c.name;
    // The flags are masked with PROP_ALL so that just the enumerable, writable and configurable
    // bits are compared, whatever else the field may hold.
    EXPECT_EQ(stored->flags & PROP_ALL, c.attributes) << c.owner << "." << c.name;
    if (!std::isnan(c.length)) {
      ASSERT_EQ(stored->Kind(), KIND_OBJECT) << c.name;
      EXPECT_EQ(Get(*stored, "length").val, c.length) << c.owner << "." << c.name;
    }
  }
  // Methods of the prototypes (slot 0 of their constructors) report the lengths their rows give.
  auto prototype = [&](const char* constructor) { return JS_ObjectValue(JS_SlotObject(Global(constructor).obj, 0)); };
  EXPECT_EQ(Get(Get(prototype("Object"), "hasOwnProperty"), "length").val, 0.0);
  EXPECT_EQ(Get(Get(prototype("Date"), "setHours"), "length").val, 0.0);
  EXPECT_EQ(Get(Get(prototype("Array"), "push"), "length").val, 1.0);
  EXPECT_EQ(Get(Get(prototype("String"), "substring"), "length").val, 2.0);
}

TEST_F(Natives, GlobalObjectAndBuiltinNamespaceEndTheirChains) {
  // The global object does not inherit from Object.prototype; Function.prototype does.
  EXPECT_EQ(Get(JS_ObjectValue(Run_GlobalObject), "toString").Kind(), KIND_UNSET);
  // A null prototype is what ends a lookup. Object.prototype is the root and Function.prototype
  // sits one step below it, so functions find Object's methods through two links.
  EXPECT_EQ(JS_Prototype(g_JSPrototypes.object), nullptr);
  EXPECT_EQ(JS_Prototype(g_JSPrototypes.function), g_JSPrototypes.object);
  // Number does not inherit apply.
  EXPECT_NE(Get(Global("Number"), "apply").Kind(), KIND_OBJECT);
  // "global" is the global object itself, not the constant of that name.
  EXPECT_EQ(Global("global").obj, Run_GlobalObject);
  // Prototype classes keep their brackets.
  const RValue& text = Call(JS_ObjectValue(g_JSPrototypes.array), "toString");
  EXPECT_EQ(TextOf(text), "");  // Array.prototype joins its (no) elements
  RValue self = JS_ObjectValue(g_JSPrototypes.array), out = JS_Undefined();
  // Called directly because Array.prototype has its own toString, which would hide this one. A
  // native takes its result first, then this as a CInstance pointer, the other instance, the
  // argument count and the arguments; the array prototype's class text already has brackets, which
  // is why they appear doubled.
  F_JS_Object_toString(out, reinterpret_cast<CInstance*>(self.obj), nullptr, 0, nullptr);
  EXPECT_EQ(TextOf(out), "[object [[Array]]]");
  RValue_Free(&out);
  // BuiltinNamespace carries the engine's builtins (with their argument counts) and global
  // built-in variables, but no accessor for "webgl_enabled"; RangeError.prototype has its own
  // toString.
  KxObjectBase* ns = g_JSBuiltinNamespace;
  ASSERT_NE(ns, nullptr);
  EXPECT_EQ(JS_FindOwn(ns, "webgl_enabled"), nullptr);
  EXPECT_NE(JS_FindOwn(ns, "view_yview"), nullptr);
  EXPECT_NE(JS_FindOwn(ns, "@@NewArray@@"), nullptr);
  EXPECT_NE(JS_FindOwn(g_JSPrototypes.rangeError, "toString"), nullptr);
  EXPECT_EQ(JS_FindOwn(ns, "global"), nullptr);
}

TEST_F(Natives, OperatorBuiltinsAreRegisteredInTheirOrder) {
  const char* const order[] = {"@@NewPVLArray@@", "@@NewArray@@"};
  // Ids follow the order of registration, so neighbours differ by one. If a builtin were
  // registered between these two, or ahead of just the second, the equality would fail even though
  // both names still exist.
  EXPECT_EQ(BuiltinId(order[0]) + 1, BuiltinId(order[1]));
  const int32_t error = BuiltinId("$ERROR");
  // Without this guard a missing "$ERROR" would be -1, and the checks below would then compare
  // against ids 0 and 1 and report a misleading failure.
  ASSERT_GE(error, 0);
  EXPECT_EQ(BuiltinId("ERROR"), error + 1);
  EXPECT_EQ(BuiltinId("testFailed"), error + 2);
  // They are the last act of the platform-service registration: right behind its last row.
  EXPECT_EQ(error, BuiltinId("video_set_volume") + 1);
  // Each is also on BuiltinNamespace with its registered argument count as length.
  for (const char* name : {"@@NewArray@@", "@@try_hook@@", "@@typeof@@"}) {
    const char* n = nullptr;
    BuiltinFn fn = nullptr;
    int32_t argc = 0, flag = 0;
    Builtin_GetInfo(BuiltinId(name), &n, &fn, &argc, &flag);
    EXPECT_EQ(argc, Builtin_ArgCount(BuiltinId(name)));
    RValue* f = JS_FindOwn(g_JSBuiltinNamespace, name);
    ASSERT_NE(f, nullptr) << name;
    // Ties three sources together: the count from Builtin_GetInfo, the one from Builtin_ArgCount
    // and the length property on the namespace function. Changing a builtin's registered argument
    // count changes what scripts see as its length.
    EXPECT_EQ(Get(*f, "length").val, double(argc)) << name;
  }
}

TEST_F(Natives, ASecondSetUpReplacesTheFirst) {
  KxObjectBase* firstArray = g_JSPrototypes.array;
  // A second set-up with no JS_Release in between; TearDown then releases once for both. The
  // globals must point at the new prototypes, or objects made afterwards would inherit from one
  // set while the natives compare against another.
  JS_Setup();
  EXPECT_NE(g_JSPrototypes.array, nullptr);
  // One set of prototypes: the global Array's prototype is the new one.
  EXPECT_EQ(JS_SlotObject(Global("Array").obj, 0), g_JSPrototypes.array);
  (void)firstArray;
  const RValue& a = New("Array", {Num(1), Num(2)});
  EXPECT_EQ(TextOf(Call(a, "join", {Text("-")})), "1-2");
}

// ---- Wrappers, the Object constructor and the prototypes' methods ----

TEST_F(Natives, WrappersHoldTheirPrimitiveValues) {
  // Returns the stored value as it lies in the object, without a release of its own: it stays
  // owned by the wrapper, which Keep holds until the test ends. Unset means the wrapper has no
  // such property.
  auto held = [&](const RValue& o) {
    RValue* v = JS_FindOwn(o.obj, "[[PrimitiveValue]]");
    return v ? *v : JS_Unset();
  };
  struct Case {
    const char* constructor;
    std::vector<RValue> args;
    double expected;
  };
  std::vector<Case> cases;
  cases.push_back({"Boolean", {}, 0});
  cases.push_back({"Boolean", {Text("")}, 0});
  cases.push_back({"Boolean", {Text("x")}, 1});
  cases.push_back({"Boolean", {Num(kNaN)}, 0});
  cases.push_back({"Number", {}, 0});
  cases.push_back({"Number", {Text("12")}, 12});
  for (Case& c : cases) {
    // The row gives its arguments away, and New releases them, so each row can be used once.
    const RValue v = held(New(c.constructor, std::move(c.args)));
    // A Boolean wrapper stores its value as a real 0 or 1 and not as KIND_BOOL, so the same check
    // serves Boolean and Number.
    EXPECT_EQ(v.Kind(), KIND_REAL) << c.constructor;
    EXPECT_EQ(v.val, c.expected) << c.constructor;
  }
  // The text is six bytes but five units, since C3 A9 is the single letter at index 1. Index 4 is
  // therefore the final "o", and index 5, just past the end, is found but undefined.
  const RValue& s = New("String", {Text("h\xC3\xA9llo")});
  EXPECT_EQ(Get(s, "length").val, 5.0);
  EXPECT_EQ(TextOf(Get(s, "4")), "o");
  EXPECT_EQ(Get(s, "5").Kind(), KIND_UNDEFINED);
  const RValue& empty = New("String");
  EXPECT_EQ(Get(empty, "length").val, 0.0);
  EXPECT_EQ(TextOf(held(empty)), "");

  // Object(value) and new Object(value).
  EXPECT_STREQ(JS_Class(CallGlobal("Object", {Num(5)}).obj), "Number");
  EXPECT_STREQ(JS_Class(CallGlobal("Object").obj), "Object");
  EXPECT_STREQ(JS_Class(CallGlobal("Object", {JS_Undefined()}).obj), "Object");
  const RValue& plain = CallGlobal("Object");
  // An object argument comes back as the same object, compared by address, while a number is
  // wrapped, and undefined or no argument gives a fresh plain object.
  EXPECT_EQ(CallGlobal("Object", {JS_ObjectValue(plain.obj)}).obj, plain.obj);
  EXPECT_STREQ(JS_Class(New("Object", {Num(5)}).obj), "Number");
  EXPECT_STREQ(JS_Class(New("Object", {JS_Null()}).obj), "Object");
}

TEST_F(Natives, ObjectFunctionsReflectOwnProperties) {
  const RValue& o = CallGlobal("Object");
  RValue one = Num(1);
  JS_SetOwn(o.obj, "shown", &one, PROP_ALL);
  // With PROP_WRITABLE alone the property exists but is not enumerable, so Object.keys skips it
  // and getOwnPropertyNames lists it. The names come in bucket order, hence the sort before
  // comparing.
  JS_SetOwn(o.obj, "hidden", &one, PROP_WRITABLE);
  EXPECT_EQ(Cells(CallGlobal("Object.keys", {JS_ObjectValue(o.obj)})), "shown");
  EXPECT_EQ(Cells(Call(CallGlobal("Object.getOwnPropertyNames", {JS_ObjectValue(o.obj)}), "sort")), "hidden,shown");
  // isFrozen does not look at non-enumerable properties; isSealed needs a closed object.
  const RValue& f = CallGlobal("Object");
  // The one property here is still writable, so isFrozen could not answer 1 if it looked at it. It
  // is not enumerable and is passed over, and once the object is closed nothing else stands
  // against frozen.
  JS_SetOwn(f.obj, "w", &one, PROP_WRITABLE);
  EXPECT_EQ(CallGlobal("Object.isSealed", {JS_ObjectValue(f.obj)}).val, 0.0);
  CallGlobal("Object.preventExtensions", {JS_ObjectValue(f.obj)});
  EXPECT_EQ(CallGlobal("Object.isFrozen", {JS_ObjectValue(f.obj)}).val, 1.0);
  EXPECT_EQ(CallGlobal("Object.isExtensible", {JS_ObjectValue(f.obj)}).val, 0.0);
  const RValue& sealed = CallGlobal("Object");
  CallGlobal("Object.preventExtensions", {JS_ObjectValue(sealed.obj)});
  // A closed object with no properties counts as sealed, because there is no configurable property
  // left to contradict it.
  EXPECT_EQ(CallGlobal("Object.isSealed", {JS_ObjectValue(sealed.obj)}).val, 1.0);
  // freeze makes every property read-only.
  const RValue& frozen = CallGlobal("JSON.parse", {Text("{\"a\": 1}")});
  CallGlobal("Object.freeze", {JS_ObjectValue(frozen.obj)});
  RValue two = Num(2);
  // JS_Put honours the attributes. After the freeze the write of 2 is refused and the property
  // keeps 1; a put that ignored the attributes would show here as 2.
  JS_Put(frozen.obj, "a", &two, false);
  EXPECT_EQ(Get(frozen, "a").val, 1.0);
  EXPECT_EQ(CallGlobal("Object.isFrozen", {JS_ObjectValue(frozen.obj)}).val, 1.0);

  // create with a prototype and properties; with null; with a number.
  const RValue& props = CallGlobal("JSON.parse", {Text("{\"p\": {\"value\": 3, \"enumerable\": true}}")});
  const RValue& made = CallGlobal("Object.create", {JS_ObjectValue(o.obj), JS_ObjectValue(props.obj)});
  EXPECT_EQ(JS_Prototype(made.obj), o.obj);
  EXPECT_EQ(Get(made, "p").val, 3.0);
  EXPECT_EQ(Get(made, "shown").val, 1.0);
  // The descriptor names just value and enumerable, and attributes it leaves out default to false.
  // The stored flags are therefore PROP_ENUMERABLE alone: no writable and no configurable bit.
  EXPECT_EQ(JS_FindOwn(made.obj, "p")->flags & PROP_ALL, PROP_ENUMERABLE);
  const RValue& bare = CallGlobal("Object.create", {JS_Null()});
  EXPECT_EQ(JS_Prototype(bare.obj), nullptr);
  EXPECT_EQ(Get(bare, "toString").Kind(), KIND_UNSET);
  CallGlobal("Object.create", {Num(1)});
  EXPECT_EQ(Error(), "Unable to find a handler for exception TypeError: NoMessage");
  // defineProperties defines nothing when one descriptor is invalid.
  const RValue& target = CallGlobal("Object");
  const RValue& mixed = CallGlobal("JSON.parse", {Text("{\"a\": {\"value\": 1}, \"b\": {\"value\": 2, \"get\": 5}}")});
  CallGlobal("Object.defineProperties", {JS_ObjectValue(target.obj), JS_ObjectValue(mixed.obj)});
  EXPECT_NE(Error(), "");
  // "a" is a valid descriptor and "b" is not, since it mixes value with get. Had the properties
  // been defined one by one as they were read, "a" would be on the target by the time "b" failed;
  // its absence shows that the descriptors are all checked first.
  EXPECT_EQ(JS_FindOwn(target.obj, "a"), nullptr);
  // Descriptors: missing and undefined-holding names give undefined.
  const RValue& desc = CallGlobal("Object.getOwnPropertyDescriptor", {JS_ObjectValue(o.obj), Text("hidden")});
  EXPECT_EQ(Get(desc, "writable").val, 1.0);
  EXPECT_EQ(Get(desc, "enumerable").val, 0.0);
  EXPECT_EQ(CallGlobal("Object.getOwnPropertyDescriptor", {JS_ObjectValue(o.obj), Text("none")}).Kind(),
            KIND_UNDEFINED);
  // An accessor is described through the object's [[GetOwnProperty]], which runs its getter: a
  // data descriptor of the getter's result.
  static int reads = 0;
  reads = 0;
  KxObjectBase* pair = JS_NewNativeAccessor(
      [](RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
        ++reads;
        RValue_SetReal(&result, 7);
      },
      nullptr);
  const RValue accessor = JS_ObjectValue(pair);
  JS_SetOwn(o.obj, "got", &accessor, PROP_ENUMERABLE | PROP_CONFIGURABLE);
  const RValue& got = CallGlobal("Object.getOwnPropertyDescriptor", {JS_ObjectValue(o.obj), Text("got")});
  // Exactly one read: describing the property runs the getter once, and looking at the resulting
  // descriptor does not run it again.
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(Get(got, "value").val, 7.0);
  EXPECT_EQ(Get(got, "get").Kind(), KIND_UNSET);
  // Internal names stay out of reach of reflection.
  EXPECT_EQ(CallGlobal("Object.getOwnPropertyDescriptor", {JS_ObjectValue(o.obj), Text("[[Prototype]]")}).Kind(),
            KIND_UNDEFINED);
  // Defining the internal name must fail and leave the object untouched. If it went through, a
  // script could swap an object's prototype by an ordinary property definition, so both the error
  // and the unchanged prototype are checked.
  CallGlobal("Object.defineProperty",
             {JS_ObjectValue(o.obj), Text("[[Prototype]]"), JS_ObjectValue(CallGlobal("Object").obj)});
  EXPECT_NE(Error(), "");
  EXPECT_EQ(JS_Prototype(o.obj), g_JSPrototypes.object);
  EXPECT_EQ(CallGlobal("Object.getPrototypeOf", {JS_ObjectValue(o.obj)}).obj, g_JSPrototypes.object);
  // At the root of the chain the script-level function answers with a null value, where the
  // engine's own JS_Prototype gives a null pointer.
  EXPECT_EQ(CallGlobal("Object.getPrototypeOf", {JS_ObjectValue(g_JSPrototypes.object)}).Kind(), KIND_NULL);
}

TEST_F(Natives, PrototypeMethodsAnswerByOwnProperties) {
  EXPECT_EQ(TextOf(Call(CallGlobal("Object"), "toString")), "[object Object]");
  RValue out = JS_Undefined();
  // Goes straight to Object's toString with the object as this, so the text depends on the
  // object's class and not on whichever toString the object would find through its own prototype.
  F_JS_Object_toString(out, reinterpret_cast<CInstance*>(New("Date", {Num(0)}).obj), nullptr, 0, nullptr);
  EXPECT_EQ(TextOf(out), "[object Date]");
  F_JS_Object_toString(out, reinterpret_cast<CInstance*>(New("Array").obj), nullptr, 0, nullptr);
  EXPECT_EQ(TextOf(out), "[object Array]");
  RValue_Free(&out);
  const RValue& base = CallGlobal("JSON.parse", {Text("{\"inherited\": 1}")});
  const RValue& o = CallGlobal("Object.create", {JS_ObjectValue(base.obj)});
  RValue undefined = JS_Undefined(), one = Num(1);
  // Holds undefined although its flags say enumerable. hasOwnProperty goes by the property being
  // there and answers 1, while propertyIsEnumerable answers 0 for it, as it does for a name that
  // is not an own property.
  JS_SetOwn(o.obj, "blank", &undefined, PROP_ALL);
  JS_SetOwn(o.obj, "hidden", &one, PROP_WRITABLE);
  JS_SetOwn(o.obj, "shown", &one, PROP_ALL);
  struct Case {
    const char* method;
    const char* name;
    double expected;
  };
  const Case cases[] = {
      {"hasOwnProperty", "inherited", 0},
      {"hasOwnProperty", "blank", 1},
      {"propertyIsEnumerable", "blank", 0},
      {"propertyIsEnumerable", "hidden", 0},
      {"propertyIsEnumerable", "shown", 1},
      // Internal properties are own properties like any other, never enumerable.
      {"hasOwnProperty", "[[Class]]", 1},
      {"propertyIsEnumerable", "[[Class]]", 0},
      {"hasOwnProperty", "[[Missing]]", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(o, c.method, {Text(c.name)}).val, c.expected) << c.method << " " << c.name;
  EXPECT_EQ(Call(JS_ObjectValue(g_JSPrototypes.object), "isPrototypeOf", {JS_ObjectValue(o.obj)}).val, 1.0);
  // An object is not its own prototype: the search starts one link above the argument. A number
  // has no chain to walk and gives 0 without an error.
  EXPECT_EQ(Call(o, "isPrototypeOf", {JS_ObjectValue(o.obj)}).val, 0.0);
  EXPECT_EQ(Call(o, "isPrototypeOf", {Num(1)}).val, 0.0);
  EXPECT_EQ(TextOf(Call(Global("parseInt"), "toString")), "function () {}");
  // apply with an array-like object, with null, with a number.
  const RValue& pair = CallGlobal("JSON.parse", {Text("{\"length\": 2, \"0\": 3, \"1\": 4}")});
  // The second argument of apply need not be an Array; any object with a length and index names
  // serves, here 3 and 4. Null stands for no arguments, so max falls back to negative infinity,
  // and a number is a TypeError.
  EXPECT_EQ(Call(Get(Global("Math"), "max"), "apply", {JS_Null(), JS_ObjectValue(pair.obj)}).val, 4.0);
  EXPECT_EQ(Call(Get(Global("Math"), "max"), "apply", {JS_Null(), JS_Null()}).val, -kInf);
  Call(Get(Global("Math"), "max"), "apply", {JS_Null(), Num(3)});
  EXPECT_EQ(Error(),
            "Unable to find a handler for exception TypeError: Second argument to Function.prototype.apply is not an "
            "object");
}

// ---- Boolean and Error ----

TEST_F(Natives, BooleanConvertsAndChecksItsThis) {
  struct Case {
    std::vector<RValue> args;
    bool expected;
  };
  std::vector<Case> cases;
  cases.push_back({{}, false});
  cases.push_back({{Num(0)}, false});
  cases.push_back({{Num(kNaN)}, false});
  cases.push_back({{Text("")}, false});
  cases.push_back({{JS_Undefined()}, false});
  cases.push_back({{JS_Null()}, false});
  // Texts are false when empty and true otherwise, whatever they spell, so "0" is true although
  // the number 0 is false.
  cases.push_back({{Text("0")}, true});
  for (Case& c : cases) EXPECT_EQ(CallGlobal("Boolean", std::move(c.args)).val, c.expected ? 1.0 : 0.0);
  RValue object = JS_Undefined();
  JS_NewPlainObject(&object);
  // This object is passed on to be released with the arguments, so it is not given to Keep. The
  // plain object made next is used as a this by a direct call, which releases nothing, and has to
  // be kept.
  EXPECT_EQ(CallGlobal("Boolean", {object}).val, 1.0);
  EXPECT_EQ(TextOf(Call(JS_ObjectValue(g_JSPrototypes.boolean), "toString")), "false");
  RValue plain = JS_Undefined();
  JS_NewPlainObject(&plain);
  Keep(plain);
  RValue out = JS_Undefined();
  // A plain object would not find Boolean's toString by lookup, so the native is called directly
  // with it as this to reach its type check. Boolean.prototype passes that check and prints as
  // false.
  F_JS_Boolean_toString(out, reinterpret_cast<CInstance*>(plain.obj), nullptr, 0, nullptr);
  EXPECT_EQ(Error(), "Unable to find a handler for exception TypeError: Boolean.toString : object is not a Boolean");
}

TEST_F(Natives, ErrorsCarryNameAndMessage) {
  EXPECT_EQ(TextOf(Call(New("Error", {Text("x")}), "toString")), "Error: x");
  EXPECT_EQ(TextOf(Call(New("Error"), "toString")), "Error");
  const RValue& e = New("Error", {Text("m")});
  // An own empty name hides the inherited "Error". toString then gives the message alone, with no
  // leading ": ", just as an empty message leaves the name alone.
  RValue empty = Text("");
  JS_SetOwn(e.obj, "name", &empty, PROP_ALL);
  RValue_Free(&empty);
  EXPECT_EQ(TextOf(Call(e, "toString")), "m");
  const RValue& r = New("RangeError", {Text("r")});
  EXPECT_EQ(TextOf(Get(r, "name")), "RangeError");
  EXPECT_EQ(TextOf(Get(r, "message")), "r");
  // The class stays "Error" for the derived kinds; what makes this a RangeError is its prototype,
  // which supplies the name.
  EXPECT_STREQ(JS_Class(r.obj), "Error");
  EXPECT_EQ(JS_Prototype(r.obj), g_JSPrototypes.rangeError);
  RValue plain = JS_Undefined();
  JS_NewPlainObject(&plain);
  Keep(plain);
  RValue out = JS_Undefined();
  F_JS_Error_toString(out, reinterpret_cast<CInstance*>(plain.obj), nullptr, 0, nullptr);
  EXPECT_EQ(Error(), "Unable to find a handler for exception TypeError: NoMessage");
}

// ---- Number ----

TEST_F(Natives, NumberFormats) {
  struct Case {
    double value;
    const char* method;
    std::vector<RValue> args;
    const char* expected;  // null: a RangeError
  };
  std::vector<Case> cases;
  cases.push_back({255, "toString", {Num(16)}, "ff"});
  cases.push_back({255, "toString", {}, "255"});
  cases.push_back({255, "toString", {Num(10)}, "255"});
  // The sign is written first and the digits come from the magnitude: 255 is eight ones in binary.
  // In the rows after it, 0.5 is 0.1 and -1.5 is -1.1 in the same radix.
  cases.push_back({-255, "toString", {Num(2)}, "-11111111"});
  cases.push_back({0.5, "toString", {Num(2)}, "0.1"});
  cases.push_back({-1.5, "toString", {Num(2)}, "-1.1"});
  // A radix must lie between 2 and 36, so 1 and 37 are refused. The value is cut to a whole number
  // first, which makes 10.9 a valid radix 10.
  cases.push_back({10, "toString", {Num(1)}, nullptr});
  cases.push_back({10, "toString", {Num(37)}, nullptr});
  cases.push_back({10, "toString", {Num(10.9)}, "10"});
  cases.push_back({0, "toString", {Num(2)}, "0"});
  // Negative zero prints without a sign, because the text depends on whether the value is below
  // zero and not on its sign bit.
  cases.push_back({-0.0, "toString", {Num(2)}, "0"});
  // Both values are exact ties in binary and go to the even digit: 1.5 becomes 2, and 1.25 with
  // one decimal becomes 1.2 and not 1.3.
  cases.push_back({1.5, "toFixed", {Num(0)}, "2"});
  cases.push_back({1.25, "toFixed", {Num(1)}, "1.2"});
  cases.push_back({1, "toFixed", {Num(21)}, nullptr});
  cases.push_back({1, "toFixed", {Num(-1)}, nullptr});
  // From 1e21 on toFixed ignores the digit count and gives the general text with an exponent, for
  // negative values too.
  cases.push_back({1e21, "toFixed", {Num(2)}, "1e+21"});
  cases.push_back({-1e21, "toFixed", {Num(2)}, "-1e+21"});
  cases.push_back({123.456, "toExponential", {}, "1.23456e+02"});
  cases.push_back({5, "toPrecision", {Num(3)}, "5.00"});
  cases.push_back({5, "toPrecision", {Num(1)}, "5"});
  cases.push_back({5, "toPrecision", {Num(0)}, nullptr});
  cases.push_back({5, "toPrecision", {Num(21)}, nullptr});
  cases.push_back({5, "toPrecision", {Num(kNaN)}, nullptr});
  for (Case& c : cases) {
    const std::string what = std::to_string(c.value) + "." + c.method;
    const std::string got = TextOf(Call(Num(c.value), c.method, std::move(c.args)));
    // Read on each turn, also when no error is expected: Error() clears the list, so a RangeError
    // from one row cannot be taken for a failure of the next.
    const std::string error = Error();
    if (c.expected) {
      EXPECT_EQ(got, c.expected) << what;
      EXPECT_EQ(error, "") << what;
    } else {
      EXPECT_NE(error.find("RangeError"), std::string::npos) << what << ": " << error;
    }
  }
  EXPECT_EQ(CallGlobal("Number").val, 0.0);
  EXPECT_EQ(CallGlobal("Number", {Text("12")}).val, 12.0);
}

TEST_F(Natives, RadixTextOfAnEndlessFractionStopsWhenFull) {
  // 0.5 has no end in radix 3: the text stops at its limit instead of running on.
  const std::string text = TextOf(Call(Num(0.5), "toString", {Num(3)}));
  // rfind with position 0 is a starts-with test. Half in radix 3 yields 1.5 at each step, so the
  // digit is 1 and half remains, for ever; the size check below bounds where the text must stop.
  EXPECT_EQ(text.rfind("0.1111", 0), 0u) << text.substr(0, 20);
  EXPECT_LE(text.size(), 1280u);
  // The nearest double to one third is not exactly a third, so the digits after the first are not
  // pinned down and just the beginning is compared.
  EXPECT_EQ(TextOf(Call(Num(1.0 / 3), "toString", {Num(3)})).substr(0, 3), "0.1");
}

// ---- Date ----

TEST_F(Natives, DateArithmetic) {
  // Months count from 0, so (2000, 1, 29) is 29 February 2000. MakeDay gives a day number and
  // MakeDate combines it with the milliseconds within that day.
  const double leap = JSDate_MakeDate(JSDate_MakeDay(2000, 1, 29), 0);
  struct Case {
    double got, expected;
    const char* what;
  };
  // Times before 1970 are negative and the divisions round down: -1 is the last millisecond of
  // 1969, so its hour is 23 and its milliseconds are 999. Months outside 0 to 11 carry into the
  // year, so month 12 of 2000 is January 2001 and month -1 is December 1999.
  const Case cases[] = {
      {JSDate_YearFromTime(0), 1970, "year of 0"},
      {JSDate_YearFromTime(-1), 1969, "year of -1"},
      {JSDate_YearFromTime(leap), 2000, "leap year"},
      {JSDate_MonthFromTime(leap), 1, "leap month"},
      {JSDate_DateFromTime(leap), 29, "leap date"},
      {JSDate_WeekDay(leap), 2, "leap week day"},
      {JSDate_HourFromTime(3600000), 1, "hour"},
      {JSDate_MinFromTime(3600000), 0, "minute"},
      {JSDate_HourFromTime(-1), 23, "hour of -1"},
      {JSDate_msFromTime(-1), 999, "ms of -1"},
      {JSDate_DaysInYear(1900), 365, "1900"},
      {JSDate_DaysInYear(2000), 366, "2000"},
      {JSDate_MakeDay(2000, 0, 1), 10957, "day 2000"},
      {JSDate_MakeDay(2000, 12, 1), JSDate_MakeDay(2001, 0, 1), "month 12"},
      {JSDate_MakeDay(2000, -1, 1), JSDate_MakeDay(1999, 11, 1), "month -1"},
      {JSDate_MakeDay(2000, 10, 1), 11262, "November"},
      {JSDate_TimeClip(8.64e15), 8.64e15, "clip edge"},
      {JSDate_TimeClip(8.64e15 + 1), kNaN, "clip beyond"},
      {JSDate_TimeClip(-0.5), -1, "clip -0.5"},
      {JSDate_MakeTime(kInf, 0, 0, 0), kNaN, "infinite hour"},
      {JSDate_LocalTime(leap + 1), leap + 1, "local time is UTC"},
      {JSDate_UTCFromLocal(-1), -1, "UTC of local time"},
      {JSDate_YearStart(2000.7), JSDate_MakeDate(JSDate_MakeDay(2000, 0, 1), 0), "start of 2000"},
      {JSDate_YearStart(1969), -31536000000.0, "start of 1969"},
  };
  // Day 10957 is 30 years of 365 days plus the 7 leap days from 1972 to 1996. November 2000 lies
  // 305 days later, the ten months before it in a leap year, giving 11262. The start of 1969 is
  // minus 365 days of 86400000 ms.
  for (const Case& c : cases) ExpectNumber(c.got, c.expected, c.what);
}

TEST_F(Natives, DateValuesAndIsoTexts) {
  const double instant = JSDate_MakeDate(JSDate_MakeDay(2000, 1, 29), JSDate_MakeTime(12, 34, 56, 789));
  const double y2000 = JSDate_MakeDate(JSDate_MakeDay(2000, 0, 1), 0);
  struct Case {
    const char* text;
    double expected;
  };
  // An offset is subtracted to reach UTC: midnight at +01:00 is 23:00 UTC the day before, 3600000
  // ms earlier. Missing parts default to the start of the year or month. Text that cannot be read
  // gives 0 without raising an error, not NaN.
  const Case parses[] = {
      {"2000-02-29T12:34:56.789Z", instant},
      {"2000-01-01T00:00:00+01:00", y2000 - 3600000},
      {"2000-01-01T00:00:00Z", y2000},
      {"2020", JSDate_MakeDate(JSDate_MakeDay(2020, 0, 1), 0)},
      {"2020-05", JSDate_MakeDate(JSDate_MakeDay(2020, 4, 1), 0)},
      {"hello", 0},
      {"20", 0},
  };
  for (const Case& c : parses) ExpectNumber(CallGlobal("Date.parse", {Text(c.text)}).val, c.expected, c.text);
  EXPECT_EQ(Error(), "");
  // The text is read by the string getter: a number is its runtime error, not a year.
  ExpectNumber(CallGlobal("Date.parse", {Num(2020)}).val, 0, "the number 2020");
  const std::string error = Error();
  EXPECT_NE(error.find("argument 1 incorrect type (0) expecting a String (KXRS)"), std::string::npos) << error;
  EXPECT_EQ(CallGlobal("Date.UTC", {Num(2000), Num(0)}).val, y2000);
  // A two-digit year has 1900 added, so 99 means 1999. With no arguments the year counts as 0 and
  // the same rule leads to the first of January 1900.
  EXPECT_EQ(CallGlobal("Date.UTC", {Num(99), Num(0)}).val, JSDate_MakeDate(JSDate_MakeDay(1999, 0, 1), 0));
  EXPECT_EQ(CallGlobal("Date.UTC").val, JSDate_MakeDate(JSDate_MakeDay(1900, 0, 1), 0));
  // The clock is read in whole seconds and scaled to milliseconds, so the last three digits are
  // zero. Two calls within one second can give the same time.
  EXPECT_EQ(fmod(CallGlobal("Date.now").val, 1000), 0.0);

  auto held = [&](const RValue& date) { return JS_FindOwn(date.obj, "[[PrimitiveValue]]")->val; };
  EXPECT_EQ(held(New("Date", {Num(2000), Num(0), Num(1)})), y2000);
  // A single number is stored as it is, even beyond the range of valid times. Separate components
  // go through the clipping arithmetic, so the year 2e20 in the next line ends as NaN.
  EXPECT_EQ(held(New("Date", {Num(1e20)})), 1e20);
  EXPECT_TRUE(std::isnan(held(New("Date", {Num(2e20), Num(0)}))));
  EXPECT_EQ(held(New("Date", {Text("2000-01-01T00:00:00Z")})), y2000);

  EXPECT_EQ(TextOf(Call(New("Date", {Num(0)}), "toISOString")), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(TextOf(Call(New("Date", {Num(-1)}), "toISOString")), "1969-12-31T23:59:59.999Z");
  const std::string iso = TextOf(Call(New("Date", {Num(instant)}), "toISOString"));
  // Formatting and parsing must be inverse to each other down to the millisecond, which is why the
  // instant has a different value in each field.
  EXPECT_EQ(CallGlobal("Date.parse", {Text(iso.c_str())}).val, instant);
  // Times a text cannot show are a RangeError, not an integer conversion of them.
  for (double t : {kNaN, kInf, 8.64e15 + 1, -1e300}) {
    Call(New("Date", {Num(t)}), "toISOString");
    EXPECT_EQ(Error(), "Unable to find a handler for exception RangeError: NoMessage") << t;
  }
  EXPECT_EQ(TextOf(Call(New("Date", {Num(8.64e15)}), "toISOString")), "275760-09-13T00:00:00.000Z");
  // Date() as a function gives text, and the other methods are not there yet.
  EXPECT_EQ(CallGlobal("Date").Kind(), KIND_STRING);
  Call(New("Date", {Num(0)}), "getFullYear");
  EXPECT_EQ(Error(), "Unable to find a handler for exception ReferenceError: unimplemented function");
}

// ---- JSON ----

TEST_F(Natives, JsonParseKeepsMemberOrderAndConvertsValues) {
  const RValue& o = CallGlobal("JSON.parse", {Text(R"({"a": 1, "b": "x", "c": true, "n": null, "d": {"e": 2}})")});
  ASSERT_EQ(o.Kind(), KIND_OBJECT);
  EXPECT_EQ(Get(o, "a").val, 1.0);
  EXPECT_EQ(TextOf(Get(o, "b")), "x");
  EXPECT_EQ(Get(o, "c").val, 1.0);
  // A null member is not stored at all: the name is unset afterwards and missing from the keys.
  // Within an array a null still takes up a cell, so the positions of the elements behind it hold.
  EXPECT_EQ(Get(o, "n").Kind(), KIND_UNSET);
  EXPECT_EQ(Get(Get(o, "d"), "e").val, 2.0);
  // Names come in the order of their buckets; sorted, they are the members that were not null.
  EXPECT_EQ(Cells(Call(CallGlobal("Object.keys", {JS_ObjectValue(o.obj)}), "sort")), "a,b,c,d");
  // Parsed members are ordinary properties with all three attributes, so scripts can change, list
  // and delete them.
  for (const char* name : {"a", "b", "c", "d"}) EXPECT_EQ(JS_FindOwn(o.obj, name)->flags & PROP_ALL, PROP_ALL);
}

TEST_F(Natives, JsonArraysAndTopLevelValuesKeepTheirData) {
  // Arrays become Array objects (holding objects too); other top-level values their script value.
  const RValue& o = CallGlobal("JSON.parse", {Text(R"({"list": [1, "two", [3], {"k": 4}, null]})")});
  const RValue& list = Get(o, "list");
  KxObjectBase* store = JS_ArrayStoreOf(list.obj);
  ASSERT_NE(store, nullptr);
  // Five cells for five elements, the null included. The nested array and the nested object are
  // script objects themselves, so they can be read with Cells and Get like any others.
  ASSERT_EQ(store->m_slotCount, 5);
  EXPECT_EQ(store->m_flatSlots[0].val, 1.0);
  EXPECT_EQ(TextOf(store->m_flatSlots[1]), "two");
  EXPECT_EQ(Cells(store->m_flatSlots[2]), "3");
  EXPECT_EQ(Get(store->m_flatSlots[3], "k").val, 4.0);
  EXPECT_EQ(Cells(CallGlobal("JSON.parse", {Text("[1,2]")})), "1,2");
  EXPECT_EQ(CallGlobal("JSON.parse", {Text("7.5")}).val, 7.5);
  EXPECT_EQ(TextOf(CallGlobal("JSON.parse", {Text("\"s\"")})), "s");
  EXPECT_EQ(CallGlobal("JSON.parse", {Text("true")}).val, 1.0);
  // A top-level null yields undefined, the value the result also has after a failed parse. Whether
  // an exception was raised is what tells the two apart.
  EXPECT_EQ(CallGlobal("JSON.parse", {Text("null")}).Kind(), KIND_UNDEFINED);
}

TEST_F(Natives, JsonErrorsAndStringify) {
  // Positions count from 0: the first object takes 0 and 1, the blank is 2, so the second brace is
  // at 3. Input that just breaks off has no offending character, and the message for it names no
  // position.
  CallGlobal("JSON.parse", {Text("{} {}")});
  EXPECT_EQ(Error(),
            "Unable to find a handler for exception SyntaxError: JSON.parse - unexpected non-whitespace character at "
            "pos 3 of input");
  CallGlobal("JSON.parse", {Text("{\"a\": ")});
  EXPECT_EQ(Error(), "Unable to find a handler for exception SyntaxError: JSON.parse - error parsing input data");
  // A fault inside the text is named by where the tokener stopped; white space after a value is
  // no second value.
  CallGlobal("JSON.parse", {Text("{\"a\": x}")});
  // In this text the braces, quotes, colon and blank take positions 0 to 5, which puts the stray x
  // at 6.
  EXPECT_EQ(Error(),
            "Unable to find a handler for exception SyntaxError: JSON.parse - unexpected non-whitespace character at "
            "pos 6 of input");
  EXPECT_EQ(Get(CallGlobal("JSON.parse", {Text("{\"a\": 1} \n")}), "a").val, 1.0);
  // Own enumerable properties only.
  const RValue& base = CallGlobal("JSON.parse", {Text(R"({"inherited": 1})")});
  const RValue& o = CallGlobal("Object.create", {JS_ObjectValue(base.obj)});
  RValue five = Num(5), text = Text("t");
  JS_Put(o.obj, "n", &five, false);
  JS_Put(o.obj, "s", &text, false);
  RValue_Free(&text);
  JS_SetOwn(o.obj, "hidden", &five, PROP_WRITABLE);
  // Of the four properties in reach just two appear: "inherited" belongs to the prototype and
  // "hidden" is not enumerable. A real is written with a decimal point even when whole, as 5.0.
  EXPECT_EQ(TextOf(CallGlobal("JSON.stringify", {JS_ObjectValue(o.obj)})), R"({ "n": 5.0, "s": "t" })");
  // Values as the engine writes them: a pointer as its address, a 64-bit integer by its low 32 bits.
  const RValue& kinds = CallGlobal("JSON.parse", {Text("{}")});
  static int target = 0;
  RValue pointer = JS_PointerValue(&target), wide = JS_Unset();
  // The value is 2^32 + 7, whose low 32 bits are 7, so the text shows 7. Unlike a real it is
  // written without a decimal point.
  wide.v64 = (int64_t(1) << 32) + 7;
  wide.kind = KIND_INT64;
  JS_Put(kinds.obj, "p", &pointer, false);
  JS_Put(kinds.obj, "w", &wide, false);
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<void*>(&target));
  EXPECT_EQ(TextOf(CallGlobal("JSON.stringify", {JS_ObjectValue(kinds.obj)})),
            std::string("{ \"p\": \"") + address + "\", \"w\": 7 }");
  // The conversion is json_encode's: a value marked as a map writes the map, a text the JSON
  // strings can carry, a real JSON has no number for null.
  const RValue& marked = CallGlobal("JSON.parse", {Text("{}")});
  const int32_t map = DsMap_Create();
  DsMap_Get(map)->AddNamed("k", 0.0, "v");
  RValue nested = Num(map);
  // The map is known by a plain number, its index. The extra bit in the kind marks that number as
  // a map; without it the text would hold the index and not the map's content.
  nested.kind |= DS_MARK_MAP;
  // The byte FF cannot occur in UTF-8, so it comes out as U+FFFD, the bytes EF BF BD. JSON has no
  // way to write infinity, so that member becomes null.
  RValue broken = Text("a\xFF"), infinite = Num(kInf);
  JS_Put(marked.obj, "m", &nested, false);
  JS_Put(marked.obj, "t", &broken, false);
  JS_Put(marked.obj, "i", &infinite, false);
  RValue_Free(&broken);
  const std::string written = TextOf(CallGlobal("JSON.stringify", {JS_ObjectValue(marked.obj)}));
  // The members are searched for one by one, since their order in the text follows the buckets and
  // not the order in which they were put.
  for (const char* part : {"\"m\": { \"k\": \"v\" }", "\"t\": \"a\xEF\xBF\xBD\"", "\"i\": null"})
    EXPECT_NE(written.find(part), std::string::npos) << part << " in " << written;
  DsMap_Destroy(map);
}

// ---- String ----

TEST_F(Natives, StringUnitsAndSurrogates) {
  const char* face = "\xF0\x9F\x98\x80";  // U+1F600
  const RValue& s = New("String", {Text(face)});
  // Length counts UTF-16 units and not bytes or characters. For U+1F600, taking off 0x10000 leaves
  // 0xF600; its upper bits 0x3D give D83D and its lower ten bits 0x200 give DE00, so four bytes
  // make two units.
  EXPECT_EQ(Get(s, "length").val, 2.0);
  EXPECT_EQ(Call(s, "charCodeAt", {Num(0)}).val, 0xD83D);
  EXPECT_EQ(Call(s, "charCodeAt", {Num(1)}).val, 0xDE00);
  // Half a pair is a text of its own, encoded as three bytes like any other unit: D83D becomes ED
  // A0 BD. fromCharCode does the same for a lone surrogate and joins the two when they stand side
  // by side.
  EXPECT_EQ(TextOf(Call(s, "charAt", {Num(0)})), "\xED\xA0\xBD");
  EXPECT_EQ(Get(New("String", {Text("\xD0\x9F\xD1\x80\xD0\xB8")}), "length").val, 3.0);
  // Index properties of a String object.
  const RValue& abc = New("String", {Text("abc")});
  EXPECT_EQ(TextOf(Get(abc, "1")), "b");
  RValue own = JS_Unset();
  JS_GetOwnProperty(abc.obj, &own, "1");
  // JS_GetOwnProperty works out the character and reports it as enumerable but neither writable
  // nor configurable. JS_FindOwn sees the stored placeholder instead, which holds undefined and
  // carries all three attributes.
  EXPECT_EQ(own.flags & PROP_ALL, PROP_ENUMERABLE);
  RValue_Free(&own);
  // "01" is not how the integer 1 is written, so it is an ordinary name and not an index; the name
  // "-1" is not found either.
  EXPECT_EQ(Get(abc, "01").Kind(), KIND_UNSET);
  EXPECT_EQ(Get(abc, "-1").Kind(), KIND_UNSET);
  // A name is an index when it is the text of its own integer's magnitude; past the end such a
  // name is found and undefined, any other name is not the String object's own.
  const struct {
    const char* name;
    uint32_t kind;
  } names[] = {{"5", KIND_UNDEFINED}, {"Infinity", KIND_UNDEFINED}, {"1e+21", KIND_UNDEFINED},
               {"1.0", KIND_UNSET},   {"+1", KIND_UNSET},           {"NaN", KIND_UNSET}};
  for (const auto& n : names) {
    RValue found = JS_Unset();
    JS_GetOwnProperty(abc.obj, &found, n.name);
    EXPECT_EQ(found.Kind(), n.kind) << n.name;
    RValue_Free(&found);
  }
  // One placeholder per unit: undefined, enumerable, writable and configurable, listed bucket by
  // bucket ("1" 8, "length" 13, "0" 30, "2" 50); "length" is not enumerable.
  for (const char* index : {"0", "1", "2"}) {
    const RValue* placeholder = JS_FindOwn(abc.obj, index);
    ASSERT_NE(placeholder, nullptr) << index;
    EXPECT_EQ(placeholder->Kind(), KIND_UNDEFINED) << index;
    EXPECT_EQ(placeholder->flags & PROP_ALL, PROP_ALL) << index;
  }
  // The keys come out by bucket, 8 before 30 before 50, so "1" is ahead of "0". A change to the
  // hash or to the table size would change this order.
  EXPECT_EQ(Cells(CallGlobal("Object.keys", {JS_ObjectValue(abc.obj)})), "1,0,2");
  EXPECT_EQ(Cells(CallGlobal("Object.getOwnPropertyNames", {JS_ObjectValue(abc.obj)})), "1,length,0,2");
  EXPECT_EQ(Cells(CallGlobal("Object.keys", {JS_ObjectValue(New("String", {}).obj)})), "");
  // fromCharCode joins pairs and stops at a zero unit.
  EXPECT_EQ(TextOf(CallGlobal("String.fromCharCode", {Num(0xD83D), Num(0xDE00)})), face);
  EXPECT_EQ(TextOf(CallGlobal("String.fromCharCode", {Num(0xD83D)})), "\xED\xA0\xBD");
  // The zero unit ends the text, since texts are zero-terminated, and the "I" behind it is lost.
  EXPECT_EQ(TextOf(CallGlobal("String.fromCharCode", {Num(72), Num(0), Num(73)})), "H");
}

TEST_F(Natives, StringSearchesAndSlices) {
  struct Case {
    const char* text;
    const char* method;
    std::vector<RValue> args;
    const char* expected;  // text, or a number as text
  };
  std::vector<Case> cases;
  // Start positions are clamped to the text: 10 becomes 3, where an empty text matches at the end,
  // and -5 becomes 0. A start of 2 is past the match of "bc" at 1, which gives -1.
  cases.push_back({"abc", "indexOf", {Text(""), Num(10)}, "3"});
  cases.push_back({"abc", "indexOf", {Text("c"), Num(-5)}, "2"});
  cases.push_back({"abc", "indexOf", {Text("bc"), Num(2)}, "-1"});
  cases.push_back({"aXa", "lastIndexOf", {Text("a")}, "2"});
  // A negative start for lastIndexOf gives -1 even though there is an "a" at index 0; it is not
  // clamped to 0 as indexOf does.
  cases.push_back({"aXa", "lastIndexOf", {Text("a"), Num(-1)}, "-1"});
  cases.push_back({"aXab", "lastIndexOf", {Text("ab")}, "2"});
  cases.push_back({"abc", "lastIndexOf", {Text("ax")}, "-1"});
  // Negative positions of slice count from the end: 5 - 2 is 3, leaving "lo". An end before the
  // start gives "", whereas substring swaps its two positions, so (4, 1) takes units 1 to 3, and
  // reads NaN as 0.
  cases.push_back({"hello", "slice", {Num(-2)}, "lo"});
  cases.push_back({"hello", "slice", {Num(2), Num(1)}, ""});
  cases.push_back({"hello", "slice", {Num(kInf)}, ""});
  cases.push_back({"hello", "substring", {Num(4), Num(1)}, "ell"});
  cases.push_back({"hello", "substring", {Num(kNaN), Num(2)}, "he"});
  cases.push_back({"a", "concat", {Num(1), JS_Null()}, "a1null"});
  cases.push_back({"a", "localeCompare", {Text("b")}, "-1"});
  cases.push_back({"a", "localeCompare", {Text("a")}, "0"});
  for (Case& c : cases) {
    const RValue& s = New("String", {Text(c.text)});
    const RValue& got = Call(s, c.method, std::move(c.args));
    std::string text = TextOf(got);
    // Numbers become text so that one column can hold both kinds of answer. Negative results are
    // folded to -1, because localeCompare promises a sign and not a particular value.
    if (got.Kind() == KIND_REAL) text = std::to_string(int(got.val < 0 ? -1 : got.val > 0 ? got.val : 0));
    EXPECT_EQ(text, c.expected) << c.text << "." << c.method;
  }
}

TEST_F(Natives, CutUtf8SequencesEndAtTheTerminator) {
  // A text that ends inside a sequence: the decoder never reads past the terminator.
  for (const char* cut : {"ab\xE2\x82", "\xF0\x9F", "\xC3", "a\xE2"}) {
    const std::string copy(cut);  // exactly sized, so a read past it is caught
    int32_t length = 0;
    // Points the decoder at the lead byte of the cut sequence: behind "ab" for the first text,
    // behind "a" for the last, at the start for the other two. Beginning at an ordinary letter
    // would test nothing about the cut.
    const char* p = copy.c_str() + (copy[0] == 'a' ? (copy[1] == 'b' ? 2 : 1) : 0);
    JS_DecodeUTF8(p, &length);
    // The length the decoder reports may take in the bytes that are there but not the terminator.
    // A loop that steps by this length would otherwise jump over the end of the text and go on
    // reading.
    EXPECT_LE(p + length, copy.c_str() + copy.size()) << copy.size();
    const RValue& s = New("String", {Text(copy.c_str())});
    EXPECT_GE(Get(s, "length").val, 1.0);
    EXPECT_EQ(Call(s, "toUpperCase").Kind(), KIND_STRING);
    EXPECT_EQ(Call(s, "split", {Text("")}).Kind(), KIND_OBJECT);
  }
}

// The bytes after a lead byte count as its continuation bytes whatever they are: "\xC3A" is one
// code point, U+00C1 (the low six bits of "A" after the lead byte's five).
TEST_F(Natives, BytesAfterALeadByteAreNotCheckedAsContinuations) {
  // For E2 'a' 'b' the lead byte gives 2 << 12, 'a' gives 0x21 << 6 and 'b' gives 0x22, together
  // 0x2862. F0 9F 98 'A' gives U+1F601, hence two units. The literals are split because a hex
  // escape would swallow the letters, which are hex digits too.
  const struct {
    const char* text;
    double units, first;
  } rows[] = {
      {"\xC3"
       "A",
       1, 0xC1},
      {"\xE2"
       "ab",
       1, 0x2862},
      {"\xF0\x9F\x98"
       "A",
       2, 0xD83D},
      {"\xC3\xA9", 1, 0xE9},
  };
  for (const auto& r : rows) {
    const RValue& s = New("String", {Text(r.text)});
    EXPECT_EQ(Get(s, "length").val, r.units) << r.text;
    EXPECT_EQ(Call(s, "charCodeAt", {Num(0)}).val, r.first) << r.text;
  }
}

TEST_F(Natives, StringSplitReplaceTrimAndCase) {
  struct Split {
    const char* text;
    std::vector<RValue> args;
    const char* cells;
  };
  std::vector<Split> splits;
  // Adjacent separators give an empty part between them. The limit caps the number of parts, and a
  // limit of 0 gives an empty array.
  splits.push_back({"a,b,,c", {Text(",")}, "a,b,,c"});
  splits.push_back({"a,b,,c", {Text(","), Num(2)}, "a,b"});
  splits.push_back({"a,b,,c", {Text(","), Num(0)}, ""});
  splits.push_back({"a,b,,c", {}, "a,b,,c"});
  splits.push_back({"ab", {Text("")}, "a,b"});
  splits.push_back({"", {Text("")}, ""});
  splits.push_back({"", {Text("x")}, ""});
  for (Split& c : splits) {
    const RValue& parts = Call(New("String", {Text(c.text)}), "split", std::move(c.args));
    EXPECT_EQ(Cells(parts), c.cells) << c.text;
  }
  // Without a separator the whole text is one part. Its cell text looks the same as four parts
  // joined by commas, so the length settles it. The next line does this for a single empty part,
  // which prints like an empty array.
  EXPECT_EQ(Get(Call(New("String", {Text("a,b,,c")}), "split"), "length").val, 1.0);
  EXPECT_EQ(Get(Call(New("String", {Text("")}), "split", {Text("x")}), "length").val, 1.0);
  // An empty separator cuts by bytes and not by characters: the two bytes of this one letter
  // become two parts, although the String's own length counts it as one unit.
  EXPECT_EQ(Get(Call(New("String", {Text("\xC3\xA9")}), "split", {Text("")}), "length").val, 2.0);

  struct Replace {
    const char* text;
    const char* pattern;
    const char* with;
    const char* expected;
  };
  // Just the first match is replaced. In the replacement "$&" stands for the match and "$$" for
  // one dollar, while "$1" stays as written because a text pattern captures nothing. An empty
  // pattern matches at the start, so "z" lands in front.
  const Replace replaces[] = {
      {"aXbXc", "X", "[$&]", "a[X]bXc"}, {"aXbXc", "X", "$$", "a$bXc"}, {"aXbXc", "X", "$1", "a$1bXc"},
      {"aXbXc", "Q", "-", "aXbXc"},      {"ab", "", "z", "zab"},
  };
  for (const Replace& r : replaces)
    EXPECT_EQ(TextOf(Call(New("String", {Text(r.text)}), "replace", {Text(r.pattern), Text(r.with)})), r.expected)
        << r.text << " " << r.with;
  // A replacement function gets the match, its offset and the text; a number result becomes text.
  KxObjectBase* seven = JS_NewNativeFunction(
      [](RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
        // The function checks its own arguments and answers -1 if they are wrong, which would
        // surface in the result as "a-1c" instead of "a7c".
        const bool ok = argCount == 3 && TextOf(args[0]) == "b" && args[1].val == 1 && TextOf(args[2]) == "abc";
        JS_SetReal(result, ok ? 7 : -1);
      },
      3);
  EXPECT_EQ(TextOf(Call(New("String", {Text("abc")}), "replace", {Text("b"), JS_ObjectValue(seven)})), "a7c");
  // A result beyond any fixed buffer is assembled whole.
  const std::string big(40000, 'x');
  const std::string replaced = TextOf(Call(New("String", {Text("a")}), "replace", {Text("a"), Text(big.c_str())}));
  EXPECT_EQ(replaced, big);

  EXPECT_EQ(TextOf(Call(New("String", {Text("  hi  ")}), "trim")), "hi");
  // White space here includes the no-break space, bytes C2 A0, but not the vertical tab in the
  // next row, in agreement with JS_IsWhiteSpaceChar.
  EXPECT_EQ(TextOf(Call(New("String", {Text(" \t\xC2\xA0 ")}), "trim")), "");
  EXPECT_EQ(TextOf(Call(New("String", {Text("\vx")}), "trim")), "\vx");
  // The sharp s has no single upper-case letter and stays as it is, so the text keeps its length
  // while the letters around it change.
  EXPECT_EQ(TextOf(Call(New("String", {Text("stra\xC3\x9F"
                                            "e")}),
                        "toUpperCase")),
            "STRA\xC3\x9F"
            "E");
  EXPECT_EQ(TextOf(Call(New("String", {Text("\xC4\xB0")}), "toLowerCase")), "i");
}

// The small tests the natives share: non-finite numbers, digits, white space, split's comparison,
// UTF-16 units of UTF-8 text, ToUint16, the Date NaN, and the conversion to an object that wraps
// nothing.
TEST_F(Natives, SharedTestsAndConversions) {
  for (const double d : {kNaN, kInf, -kInf}) EXPECT_TRUE(JS_IsNonFinite(d)) << d;
  for (const double d : {0.0, -1.0, 1.7976931348623157e308, 5e-324}) EXPECT_FALSE(JS_IsNonFinite(d)) << d;
  struct Digit {
    char c;
    int32_t radix;
    bool digit;
  };
  // Letters count in either case and go on from 9, so "z" is 35 and needs radix 36. A digit must
  // be below its radix: 7 is valid in radix 8 and 8 is not.
  for (const Digit& d : {Digit{'z', 36, true}, Digit{'Z', 36, true}, Digit{'z', 35, false}, Digit{'7', 8, true},
                         Digit{'8', 8, false}, Digit{'a', 10, false}, Digit{'-', 36, false}})
    EXPECT_EQ(JS_IsDigitOfRadix(d.c, d.radix), d.digit) << d.c << " radix " << d.radix;
  for (const int32_t c : {9, 10, 12, 13, 32, 0xA0, 0x2028, 0x2029}) EXPECT_TRUE(JS_IsWhiteSpaceChar(c)) << c;
  for (const int32_t c : {11, 0xFEFF, 0x3000, int32_t('a'), 0}) EXPECT_FALSE(JS_IsWhiteSpaceChar(c)) << c;

  // Starts at a value no match below can produce, so the check shows that a match writes it. "bc"
  // found at 1 ends at 3; an empty separator matches anywhere, even at the end, and moves the
  // position by nothing.
  size_t after = 99;
  EXPECT_TRUE(JS_SplitMatch("abc", 1, "bc", &after));
  EXPECT_EQ(after, 3u);
  EXPECT_TRUE(JS_SplitMatch("abc", 3, "", &after));
  EXPECT_EQ(after, 3u);
  // From position 2 just "c" is left, so the comparison meets the terminator and fails without
  // going past it.
  EXPECT_FALSE(JS_SplitMatch("abc", 2, "bc", &after));
  EXPECT_FALSE(JS_SplitMatch("abc", 0, "b", &after));

  uint16_t first = 0, second = 0;
  EXPECT_EQ(JS_EncodeUTF16(0x41, &first, &second), 1);
  EXPECT_EQ(first, 0x41);
  EXPECT_EQ(JS_EncodeUTF16(0x1F600, &first, &second), 2);
  EXPECT_EQ(std::vector<uint16_t>({first, second}), std::vector<uint16_t>({0xD83D, 0xDE00}));
  const char* text = "a\xF0\x9F\x98\x80\xC3\xA9";  // a, U+1F600, U+00E9
  // Unit 0 is the "a", units 1 and 2 are the two halves of U+1F600, and unit 3 is the accented
  // letter. Indices before the start or at the end give 0.
  const int32_t indices[] = {-1, 0, 1, 2, 3, 4};
  const uint16_t units[] = {0, 'a', 0xD83D, 0xDE00, 0xE9, 0};
  for (size_t i = 0; i < std::size(indices); ++i)
    EXPECT_EQ(JS_UTF8CodeUnitAt(text, indices[i]), units[i]) << "unit " << indices[i];

  struct Unit {
    double value;
    uint16_t unit;
  };
  // The value is cut toward zero and then taken modulo 65536: 65537 gives 1, -1 gives 65535, and
  // -3.9 becomes -3 and so 65533. NaN and infinity give 0.
  for (const Unit& u :
       {Unit{65537, 1}, Unit{-1, 65535}, Unit{3.9, 3}, Unit{-3.9, 65533}, Unit{kNaN, 0}, Unit{kInf, 0}}) {
    const RValue v = Num(u.value);
    EXPECT_EQ(JS_ToUint16(&v), u.unit) << u.value;
  }

  uint64_t bits = 0;
  // The bits are compared because no NaN equals another by ==. The date functions must return this
  // exact pattern, which is not necessarily the one other arithmetic yields.
  std::memcpy(&bits, &DateNaN, sizeof bits);
  EXPECT_EQ(bits, 0x7FFFFFFFFFFFFFFFull);
  const double invalid = JSDate_MakeTime(kInf, 0, 0, 0);
  EXPECT_EQ(std::memcmp(&invalid, &DateNaN, sizeof invalid), 0);

  // Objects pass through as they are; nothing else becomes an object here.
  const RValue& object = New("Object");
  RValue out = JS_Undefined();
  EXPECT_EQ(JS_ToObjectNoWrap(&out, &object), JS_DONE);
  EXPECT_EQ(out.obj, object.obj);
  RValue_Free(&out);
  RValue undefined = JS_Undefined();
  EXPECT_EQ(JS_ToObjectNoWrap(&out, &undefined), JS_FAILED);
  {
    // Scoped to the block, so the captured text holds just what these three conversions print.
    // There are two messages for three calls, joined with no line break, and the console is given
    // back before the next check.
    DebugConsoleCapture console;
    const RValue number = Num(2);
    EXPECT_EQ(JS_ToObjectNoWrap(&out, &number), JS_FAILED);
    EXPECT_EQ(JS_ToObjectNoWrap(&out, &Keep(Text("s"))), JS_FAILED);
    RValue boolean = Num(1);
    boolean.kind = KIND_BOOL;
    EXPECT_EQ(JS_ToObjectNoWrap(&out, &boolean), JS_FAILED);
    EXPECT_EQ(console.Text(),
              "should be converting this to a Boolean or Number but they don't exist yet"
              "should be converting this to a String but they don't exist yet");
  }
  EXPECT_EQ(Error(), "unhandled type for F_JS_ToObject");
  // The failed conversions left the result undefined, so a caller that ignores the status finds no
  // half-made object in it.
  EXPECT_EQ(out.Kind(), KIND_UNDEFINED);
  // [[DefaultValue]] with the string hint reads toString first.
  RValue primitive = JS_Undefined();
  EXPECT_EQ(JS_Object_DefaultValue(object.obj, &primitive, 1), JS_DONE);
  EXPECT_EQ(TextOf(primitive), "[object Object]");
  RValue_Free(&primitive);
}

// ---- Array ----

TEST_F(Natives, ArrayConstructionLengthAndHoles) {
  // A single number is a length and gives holes, while a single text is an element, even if it
  // looks like a number. Two or more arguments are always elements.
  EXPECT_EQ(Cells(New("Array", {Num(3)})), "_,_,_");
  EXPECT_EQ(Cells(New("Array", {Text("3")})), "3");
  EXPECT_EQ(Cells(New("Array")), "");
  EXPECT_EQ(Cells(New("Array", {Num(1), Num(2)})), "1,2");
  for (double bad : {3.5, -1.0, kNaN}) {
    New("Array", {Num(bad)});
    EXPECT_EQ(Error(), "Unable to find a handler for exception RangeError: NoMessage") << bad;
  }
  const RValue& a = New("Array");
  RValue x = Text("x");
  JS_Put(a.obj, "5", &x, false);
  RValue_Free(&x);
  EXPECT_EQ(Get(a, "length").val, 6.0);
  // Writing index 5 into an empty array sets the length to 6. The cells skipped are filled with
  // undefined, except the one right before the new element, which stays a hole.
  EXPECT_EQ(Cells(a), "u,u,u,u,_,x");
  // join writes an empty piece for undefined but leaves a hole out altogether, separator included.
  // Four undefined cells and the x make four commas; counting the hole there would be five.
  EXPECT_EQ(TextOf(Call(a, "join", {Text(",")})), ",,,,x");
  const RValue& b = New("Array", {Num(1), Num(2), Num(3)});
  RValue n = Num(2);
  // Setting a smaller length drops the cells beyond it, so the 3 is gone for good. The larger
  // length that follows extends the array and does not bring it back.
  JS_Put(b.obj, "length", &n, false);
  EXPECT_EQ(Cells(b), "1,2");
  n = Num(5);
  JS_Put(b.obj, "length", &n, false);
  EXPECT_EQ(Get(b, "length").val, 5.0);
  EXPECT_EQ(CallGlobal("Array.isArray", {JS_ObjectValue(g_JSPrototypes.array)}).val, 0.0);
  EXPECT_EQ(CallGlobal("Array.isArray", {JS_ObjectValue(b.obj)}).val, 1.0);
  EXPECT_EQ(TextOf(Call(ArrayOf({Num(1), JS_Unset(), Num(3)}), "join", {Text(",")})), "1,3");
  EXPECT_EQ(TextOf(Call(ArrayOf({Num(1), JS_Undefined(), Num(3)}), "join", {Text(",")})), "1,,3");
}

TEST_F(Natives, ArrayLengthsBeyondTheCellLimitAreRefused) {
  // Lengths up to 2^32 - 1 are valid array lengths, but the store has at most 2^28 cells.
  New("Array", {Num(4294967295.0)});
  EXPECT_EQ(Error(), "Unable to find a handler for exception RangeError: Unable to resize array");
  const RValue& a = New("Array", {Num(1)});
  // 2^28 is refused as a length, and writing index 2^28 - 1 further down is refused as well, since
  // it would need that same length. The array keeps its old length of 1 after the refusal.
  RValue big = Num(double(1u << 28));
  JS_Put(a.obj, "length", &big, false);
  EXPECT_EQ(Error(), "Unable to find a handler for exception RangeError: Unable to resize array");
  EXPECT_EQ(Get(a, "length").val, 1.0);
  RValue x = Num(1);
  JS_Put(a.obj, std::to_string((1u << 28) - 1).c_str(), &x, false);
  EXPECT_EQ(Error(), "Unable to find a handler for exception RangeError: Unable to resize array");
}

TEST_F(Natives, ArraySortOrders) {
  EXPECT_EQ(Cells(Call(ArrayOf({Num(3), Num(1), Num(2)}), "sort")), "1,2,3");
  // Without a comparison function the cells are ordered by their text, so 10 comes before 9.
  // Undefined goes to the end whatever the other cells hold.
  EXPECT_EQ(Cells(Call(ArrayOf({Num(10), Num(9), Num(1)}), "sort")), "1,10,9");
  EXPECT_EQ(Cells(Call(ArrayOf({JS_Undefined(), Num(2), Num(1)}), "sort")), "1,2,u");
  KxObjectBase* half = JS_NewNativeFunction(
      [](RValue& result, CInstance*, CInstance*, int32_t, RValue*) { JS_SetReal(result, 0.5); }, 2);
  // A constant 0.5 leaves the two cells as they stand. Results need not be whole numbers, and a
  // fraction must not upset the sort.
  EXPECT_EQ(Cells(Call(ArrayOf({Num(2), Num(1)}), "sort", {JS_ObjectValue(half)})), "2,1");
  KxObjectBase* big =
      JS_NewNativeFunction([](RValue& result, CInstance*, CInstance*, int32_t,
                              RValue* args) { JS_SetReal(result, args[0].val > args[1].val ? 1e10 : -1e10); },
                           2);
  // The results of plus and minus 1e10 do not fit into 32 bits. Just their sign may count, or a
  // narrowing conversion would scramble the order.
  EXPECT_EQ(Cells(Call(ArrayOf({Num(5), Num(3), Num(4), Num(1), Num(2)}), "sort", {JS_ObjectValue(big)})), "1,2,3,4,5");
  // Passing undefined is not the same as passing nothing: an argument that is present must be
  // callable, and this is checked even for one element, which needs no comparison.
  Call(ArrayOf({Num(1)}), "sort", {JS_Undefined()});
  EXPECT_EQ(Error(),
            "Unable to find a handler for exception TypeError: Could not call comparison function from "
            "Array.prototype.sort");
  // An exception in the comparison stops the sort and reaches the caller.
  KxObjectBase* throws =
      JS_NewNativeFunction([](RValue&, CInstance*, CInstance*, int32_t, RValue*) { JS_ThrowRangeError("cmp"); }, 2);
  Call(ArrayOf({Num(1), Num(2), Num(3)}), "sort", {JS_ObjectValue(throws)});
  EXPECT_EQ(Error(), "Unable to find a handler for exception RangeError: cmp");
}

TEST_F(Natives, SortStepsAndRangesAnswerTheirCodes) {
  struct Status {
    int32_t status, code;
  };
  // The step's status is turned into the code the sort returns: 1, nothing to call, becomes -5,
  // and 2, an exception, becomes -4. Any other status shown here means that the sort may go on.
  for (const Status& c : {Status{0, 0}, Status{1, -5}, Status{2, -4}, Status{7, 0}})
    EXPECT_EQ(JS_SortStatusCode(c.status), c.code) << c.status;
  RValue cells[5] = {Text("b"), Num(10), JS_Undefined(), Num(9), Text("a")};
  JS_ArraySwapCells(cells, 0, 4);
  EXPECT_EQ(TextOf(cells[0]), "a");
  EXPECT_EQ(TextOf(cells[4]), "b");
  // Both bounds are inclusive, so 0 and 4 cover all five cells. Compared as texts, "10" is below
  // "9", both are below "a", and undefined goes last.
  EXPECT_EQ(JS_ArraySortRange(cells, 0, 4, nullptr, JS_ArraySortDefaultCompare), 0);
  EXPECT_EQ(cells[0].val, 10.0);
  EXPECT_EQ(cells[1].val, 9.0);
  EXPECT_EQ(TextOf(cells[2]), "a");
  EXPECT_EQ(TextOf(cells[3]), "b");
  EXPECT_EQ(cells[4].Kind(), KIND_UNDEFINED);
  // The default step: undefined sorts last, texts by their bytes.
  const RValue undefined = JS_Undefined(), one = Num(1), two = Num(2);
  // Two undefined values answer 1 and not 0, so this step does not report them as equal. A sorting
  // loop built on it must stop by its bounds and not wait for an equal answer.
  EXPECT_EQ(JS_ArraySortDefaultCompare(nullptr, &undefined, &undefined), 1);
  EXPECT_EQ(JS_ArraySortDefaultCompare(nullptr, &one, &undefined), -1);
  EXPECT_EQ(JS_ArraySortDefaultCompare(nullptr, &two, &one), 1);
  // The calling step: no object to call is -5; a thrown exception -4 and the sort stops.
  EXPECT_EQ(JS_ArraySortCallCompare(&one, &one, &two), -5);
  const RValue minus =
      JS_ObjectValue(JS_NewNativeFunction([](RValue& result, CInstance*, CInstance*, int32_t,
                                             RValue* args) { JS_SetReal(result, args[0].val - args[1].val); },
                                          2));
  EXPECT_EQ(JS_ArraySortCallCompare(&minus, &two, &one), 1);
  EXPECT_EQ(JS_ArraySortCallCompare(&minus, &one, &two), -1);
  // A comparison that leaves an exception pending (as one caught further out does) stops the sort.
  static int32_t calls = 0;
  // Marks an exception as pending without throwing one, to reach the check the sort makes after a
  // comparison. It is a plain function with a static counter because a native cannot capture.
  const RValue pending = JS_ObjectValue(JS_NewNativeFunction(
      [](RValue&, CInstance*, CInstance*, int32_t, RValue*) {
        ++calls;
        g_JSException.pending = true;
      },
      2));
  RValue numbers[4] = {Num(3), Num(1), Num(2), Num(0)};
  EXPECT_EQ(JS_ArraySortRange(numbers, 0, 3, &pending, JS_ArraySortCallCompare), -4);
  // One call and no more: the sort looks at the pending mark right after the comparison and gives
  // up, instead of running more script code with an exception outstanding.
  EXPECT_EQ(calls, 1);
  // The test set the mark itself and no handler takes it down, so it is cleared by hand; otherwise
  // the natives that run later would find an exception pending.
  g_JSException.pending = false;
  for (RValue& c : cells) RValue_Free(&c);
}

// The array a comparison grows, so that its cells move while the sort runs.
RValue g_grown;
TEST_F(Natives, ASortWhoseComparisonGrowsTheArrayKeepsItsValues) {
  std::vector<RValue> values;
  // Fills in 63 down to 0, the reverse of the wanted order, so the sort has to move the cells and
  // compare many times.
  for (int i = 0; i < 64; ++i) values.push_back(Num(63 - i));
  // A second handle on a value that Keep already holds, so it is not released on its own. The
  // comparison reaches the array through it because a native cannot capture a local.
  g_grown = ArrayOf(values);
  KxObjectBase* grow = JS_NewNativeFunction(
      [](RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
        KxObjectBase* store = JS_ArrayStoreOf(g_grown.obj);
        const RValue one = RValue_MakeReal(1000);
        // Writes 100 places past the end, so the store grows on each comparison and its cells may
        // move in memory. A sort that kept a pointer into the old cells would read or write freed
        // memory.
        JS_ArrayStorePut(store, uint32_t(store->m_slotCount + 100), &one);
        JS_SetReal(result, args[0].val - args[1].val);
      },
      2);
  Call(g_grown, "sort", {JS_ObjectValue(grow)});
  // The cells are looked up after the sort, since any pointer taken before may be stale. The first
  // 64 must hold 0 to 63 in order, whatever the comparison appended behind them.
  KxObjectBase* store = JS_ArrayStoreOf(g_grown.obj);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(store->m_flatSlots[i].val, double(i)) << i;
}

TEST_F(Natives, ArraySearchesAndIterations) {
  const RValue& a = ArrayOf({Num(1), Num(2), Num(3)});
  EXPECT_EQ(Call(a, "indexOf", {Num(2)}).val, 1.0);
  // A start of -1 counts from the end and means index 2, which is past the 2 at index 1. Equality
  // is strict, so in the rows below NaN is never found and the text "1" does not match the number
  // 1.
  EXPECT_EQ(Call(a, "indexOf", {Num(2), Num(-1)}).val, -1.0);
  EXPECT_EQ(Call(ArrayOf({Num(kNaN)}), "indexOf", {Num(kNaN)}).val, -1.0);
  EXPECT_EQ(Call(ArrayOf({Num(1)}), "indexOf", {Text("1")}).val, -1.0);
  EXPECT_EQ(Call(ArrayOf({Num(1), Num(2), Num(1)}), "lastIndexOf", {Num(1), Num(10)}).val, 2.0);

  // Adds two numbers and joins anything else as text, so one function serves both reductions, and
  // the joined text shows the order in which the elements were visited.
  KxObjectBase* add = JS_NewNativeFunction(
      [](RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
        if (args[0].Kind() == KIND_REAL && args[1].Kind() == KIND_REAL) {
          JS_SetReal(result, args[0].val + args[1].val);
          return;
        }
        JS_SetText(result, TextOf(args[0]) + TextOf(args[1]));
      },
      2);
  KxObjectBase* truthy = JS_NewNativeFunction(
      [](RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
        // The third argument is the array itself.
        RValue is = JS_Undefined();
        // Answers true when the third argument is an Array and the value is above 1. If a caller
        // passed something else there, each answer would be false and the filter below would come
        // out empty.
        F_JS_Array_isArray(is, nullptr, nullptr, 1, &args[2]);
        JS_SetBool(result, is.val != 0 && args[0].val > 1);
      },
      1);
  EXPECT_EQ(Call(a, "reduce", {JS_ObjectValue(add)}).val, 6.0);
  // With a start value the running total begins at 10 and takes in all three elements. Without one
  // the first element is the start: 1 + 2 + 3.
  EXPECT_EQ(Call(a, "reduce", {JS_ObjectValue(add), Num(10)}).val, 16.0);
  EXPECT_EQ(TextOf(Call(ArrayOf({Text("a"), Text("b"), Text("c")}), "reduceRight", {JS_ObjectValue(add)})), "cba");
  EXPECT_EQ(Cells(Call(a, "filter", {JS_ObjectValue(truthy)})), "2,3");
  EXPECT_EQ(Call(a, "some", {JS_ObjectValue(truthy)}).val, 1.0);
  EXPECT_EQ(Call(a, "every", {JS_ObjectValue(truthy)}).val, 0.0);
  // With no elements nothing can fail, so every answers true; nothing can succeed either, so some
  // answers false.
  EXPECT_EQ(Call(ArrayOf({}), "every", {JS_ObjectValue(truthy)}).val, 1.0);
  EXPECT_EQ(Call(ArrayOf({}), "some", {JS_ObjectValue(truthy)}).val, 0.0);
  // The function is not called for the hole, which stays a hole in the result, so the elements
  // behind it keep their positions.
  EXPECT_EQ(Cells(Call(ArrayOf({Num(1), JS_Unset(), Num(3)}), "map", {JS_ObjectValue(truthy)})), "0,_,1");
  // reduce of an empty array without a start, and on a this without elements: TypeError.
  Call(ArrayOf({}), "reduce", {JS_ObjectValue(add)});
  EXPECT_EQ(Error(), "Unable to find a handler for exception TypeError: NoMessage");
  RValue plain = JS_Undefined();
  JS_NewPlainObject(&plain);
  Keep(plain);
  RValue args[1] = {JS_ObjectValue(add)}, out = JS_Undefined();
  // A plain object has no reduce to look up, so the native is called directly. It finds no
  // elements there and throws, as does indexOf below.
  F_JS_Array_reduce(out, reinterpret_cast<CInstance*>(plain.obj), nullptr, 1, args);
  EXPECT_EQ(Error(), "Unable to find a handler for exception TypeError: NoMessage");
  F_JS_Array_indexOf(out, reinterpret_cast<CInstance*>(plain.obj), nullptr, 1, args);
  EXPECT_EQ(Error(), "Unable to find a handler for exception TypeError: NoMessage");
}

TEST_F(Natives, ArrayRearranging) {
  const RValue& a = ArrayOf({Num(1), Num(2), Num(3)});
  EXPECT_EQ(Call(a, "push", {Num(4)}).val, 4.0);
  EXPECT_EQ(Call(a, "pop").val, 4.0);
  EXPECT_EQ(Call(a, "shift").val, 1.0);
  // At this point the array is 2, 3: the 4 was pushed and popped again and the 1 shifted off the
  // front. unshift puts its arguments in front in the order given and returns the new length, 4.
  EXPECT_EQ(Call(a, "unshift", {Num(0), Num(1)}).val, 4.0);
  EXPECT_EQ(Cells(a), "0,1,2,3");
  const RValue& b = ArrayOf({Num(0), Num(1), Num(2), Num(3)});
  // Reverses in place: the lines that follow work on 3, 2, 1, 0, so their order cannot be changed
  // freely.
  EXPECT_EQ(Cells(Call(b, "reverse")), "3,2,1,0");
  // The end of -1 means 4 - 1 = 3, so cells 1 and 2 are copied and the array itself is left alone.
  EXPECT_EQ(Cells(Call(b, "slice", {Num(1), Num(-1)})), "2,1");
  // Removes two cells from index 1 and puts "x" in their place. The result is what was removed,
  // and the array keeps 3, x, 0.
  EXPECT_EQ(Cells(Call(b, "splice", {Num(1), Num(2), Text("x")})), "2,1");
  EXPECT_EQ(Cells(b), "3,x,0");
  // An array argument is spread into its elements, while any other value is appended as one
  // element.
  EXPECT_EQ(Cells(Call(b, "concat", {JS_ObjectValue(ArrayOf({Num(7)}).obj), Num(8)})), "3,x,0,7,8");
  EXPECT_EQ(TextOf(Call(b, "toString")), "3,x,0");
  EXPECT_EQ(Call(ArrayOf({Num(1)}), "push").val, 1.0);
  EXPECT_EQ(Call(ArrayOf({}), "pop").Kind(), KIND_UNDEFINED);
  // An array that takes no new properties refuses the pushed elements; its length is still set.
  const RValue& fixed = ArrayOf({Num(1), Num(2)});
  CallGlobal("Object.preventExtensions", {JS_ObjectValue(fixed.obj)});
  EXPECT_EQ(Call(fixed, "push", {Num(9)}).val, 3.0);
  EXPECT_EQ(Get(fixed, "length").val, 3.0);
  // Compares just the two original cells, and the next line that no 9 got in. What the third cell
  // holds instead, a hole or undefined, is left open on purpose of the check.
  EXPECT_EQ(Cells(fixed).substr(0, 4), "1,2,");
  EXPECT_EQ(Cells(fixed).find('9'), std::string::npos) << Cells(fixed);
}

// ---- Math ----

TEST_F(Natives, MathEdgeValues) {
  struct Case {
    const char* name;
    std::vector<RValue> args;
    double expected;
  };
  std::vector<Case> cases;
  // A missing argument counts as undefined and becomes NaN, and texts are converted to numbers
  // first. max and min of nothing give the infinity that any number would replace, and one NaN
  // among the arguments makes the whole result NaN.
  cases.push_back({"abs", {}, kNaN});
  cases.push_back({"abs", {Text("-3")}, 3});
  cases.push_back({"max", {}, -kInf});
  cases.push_back({"min", {}, kInf});
  cases.push_back({"max", {Num(1), Num(kNaN), Num(3)}, kNaN});
  cases.push_back({"min", {Num(1), Text("0")}, 0});
  // Ties go to the even number: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The larger rows show
  // that nothing passes through an integer type, where 1e300 and infinity would not fit.
  cases.push_back({"round", {Num(2.5)}, 2});
  cases.push_back({"round", {Num(3.5)}, 4});
  cases.push_back({"round", {Num(-2.5)}, -2});
  cases.push_back({"round", {Num(1e300)}, 1e300});
  cases.push_back({"round", {Num(-5e12 - 0.5)}, -5e12});
  cases.push_back({"round", {Num(-kInf)}, -kInf});
  cases.push_back({"pow", {Num(2), Num(10)}, 1024});
  cases.push_back({"pow", {Num(kNaN), Num(0)}, 1});
  // Differs from C's pow, which gives 1 for a base of 1 with any exponent, so the library call
  // alone would not do. For a negative zero base, an odd negative exponent gives minus infinity
  // and an even one plus infinity.
  cases.push_back({"pow", {Num(1), Num(kInf)}, kNaN});
  cases.push_back({"pow", {Num(-8), Num(1.0 / 3)}, kNaN});
  cases.push_back({"pow", {Num(-kInf), Num(3)}, -kInf});
  cases.push_back({"pow", {Num(-0.0), Num(-1)}, -kInf});
  cases.push_back({"pow", {Num(-0.0), Num(-2)}, kInf});
  cases.push_back({"atan2", {Num(1)}, kNaN});
  for (Case& c : cases) {
    const std::string what = std::string("Math.") + c.name;
    ExpectNumber(CallGlobal(what.c_str(), std::move(c.args)).val, c.expected, what);
  }
  // An equality check would accept -0.0 here, since both zeros compare equal, so the sign bit
  // itself is read.
  EXPECT_FALSE(std::signbit(CallGlobal("Math.abs", {Num(-0.0)}).val));
}

// ---- An assembled program ----

// Pushes the arguments (last first), then this and its method, and calls it.
std::string MethodCall(const std::string& target, const char* method, const std::vector<std::string>& args) {
  std::string text;
  // Walks the arguments backwards, so the first one is pushed last and lies nearest to this. Each
  // argument is a piece of assembly and may be several instructions long, as long as it leaves one
  // value on the stack.
  for (auto it = args.rbegin(); it != args.rend(); ++it) text += *it;
  // Pushes the target and duplicates it: one copy is used up in fetching the method, the other
  // stays as this. The count given to the call leaves out this and the method, so a method without
  // arguments is called with 0.
  text += "    push.v " + target + "\n    dup.v 0\n    push.v member." + method + "\n    call.v " +
          std::to_string(args.size()) + "\n";
  return text;
}
// The text goes between the quotes as it is, so quotes inside it must already be escaped for the
// assembler, as the JSON text in the program below does. The conversion makes it a variable, which
// the calls work with.
std::string PushText(const char* text) { return std::string("    push.s \"") + text + "\"\n    conv.s.v\n"; }
// std::to_string writes six decimals, so 3 becomes 3.000000 and anything finer than a millionth
// would be lost.
std::string PushReal(double d) { return "    push.d " + std::to_string(d) + "\n    conv.d.v\n"; }

// Adds two assembled code entries before the game is loaded, then runs one of them, so the natives
// are reached through real instructions and not through the helpers of the base fixture.
class Program : public Natives {
 protected:
  void Prepare() override {
    // Instance slots 0 and 1 belong to the model (the prototype link and the element store), so
    // the first two instance variable names are those a compiler reserves for them.
    game_.Entry("reserved", "    push.v self.prototype\n    popz.v\n    push.v self.elements\n    popz.v\n    exit\n");
    // a = new Array(); a.push(3, 10, 2); a.sort();   (texts compared: 10, 2, 3)
    // o = JSON.parse('{"k": 4.5, "name": "quorrin"}');
    // return a.join("-") + "|" + Math.max(o.k, 2) + "|" + new String(o.name).toUpperCase()
    std::string text = "    push.v global.Array\n    call.i @@new@@ 1\n    pop.v.v local.a\n";
    // popz.v discards the new length that push returns. A method call leaves one value on the
    // stack, and one left behind here would end up under the text assembled later.
    text += MethodCall("local.a", "push", {PushReal(3), PushReal(10), PushReal(2)}) + "    popz.v\n";
    text += MethodCall("local.a", "sort", {}) + "    popz.v\n";
    text += MethodCall("global.JSON", "parse", {PushText(R"({\"k\": 4.5, \"name\": \"quorrin\"})")}) +
            "    pop.v.v local.o\n";
    text += MethodCall("local.a", "join", {PushText("-")});
    text += PushText("|") + "    add.v.v mode=1\n";
    // The first argument takes two instructions, pushing the object and then fetching its member
    // k. That works because MethodCall treats an argument as text and counts list entries, not
    // instructions.
    text += MethodCall("global.Math", "max", {"    push.v local.o\n    push.v member.k\n", PushReal(2)});
    text += "    add.v.v mode=1\n" + PushText("|") + "    add.v.v mode=1\n";
    // For @@new@@ the constructor is the first argument and so is pushed last; the count of 2
    // covers it and the one text. The Array above has no arguments and is made with a count of 1.
    text +=
        "    push.v local.o\n    push.v member.name\n    push.v global.String\n    call.i @@new@@ 2\n"
        "    pop.v.v local.s\n";
    text += MethodCall("local.s", "toUpperCase", {});
    text += "    add.v.v mode=1\n    ret.v\n";
    game_.Entry("program", text);
  }
};

TEST_F(Program, UsesArrayStringJsonAndMath) {
  RValue result = game_.Run("program");
  // The three parts follow from the values used: 3, 10, 2 sorted as texts are 10, 2, 3; the larger
  // of 4.5 and 2 is 4.5; and the name comes back in capitals.
  EXPECT_EQ(TextOf(result), "10-2-3|4.5|QUORRIN");
  // googletest evaluates the streamed message just when the check fails, and then the list has a
  // first entry to show.
  EXPECT_TRUE(game_.Messages().empty()) << game_.Messages()[0];
  RValue_Free(&result);
}

// ---- The resource object ----

TEST(ResourceObject, NamesEveryResourceByItsIndex) {
  TestGame game;
  game.Entry("scr_body", "exit\n");
  game.game.objects.push_back(iospack::Object{"obj_player"});
  // An empty slot still takes up its index, so the object "shared" is number 2 and not 1. Indices
  // are positions in the table and not a count of the objects that exist.
  game.game.objects.push_back(std::nullopt);
  game.game.objects.push_back(iospack::Object{"shared"});
  game.Script("shared", "scr_body");
  game.Script("scr_other", "scr_body");
  ASSERT_TRUE(game.Load());
  Flags_SetScriptObjectMode(true);
  JS_Setup();
  // Comes after JS_Setup, because it hangs its result on the global object that the set-up has
  // prepared.
  JS_CreateResourceObject();
  RValue* resource = JS_FindOwn(Run_GlobalObject, "resource");
  ASSERT_NE(resource, nullptr);
  ASSERT_EQ(resource->Kind(), KIND_OBJECT);
  EXPECT_EQ(resource->flags & PROP_ALL, PROP_ENUMERABLE);
  struct Case {
    const char* name;
    double index;
  };
  // A name two kinds share keeps the later kind's index (scripts come after objects).
  for (const Case& c : {Case{"obj_player", 0}, Case{"shared", 0}, Case{"scr_other", 1}}) {
    RValue* v = JS_FindOwn(resource->obj, c.name);
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(v->Kind(), KIND_REAL) << c.name;
    EXPECT_EQ(v->val, c.index) << c.name;
    EXPECT_EQ(v->flags & PROP_ALL, PROP_ENUMERABLE) << c.name;
  }
  // The empty object slot adds nothing: three names in all.
  RValue keys = JS_Undefined(), arg = JS_ObjectValue(resource->obj);
  F_JS_Object_keys(keys, nullptr, nullptr, 1, &arg);
  // Three names from four named resources, since the shared name is a single property, and the
  // empty slot contributes none.
  EXPECT_EQ(JS_ArrayStoreOf(keys.obj)->m_slotCount, 3);
  RValue_Free(&keys);
  JS_Release();
  Flags_SetScriptObjectMode(false);
}

}  // namespace
