/*
 * Tests printing and creating script objects without a script engine, by filling the global table
 * of object services with small fakes. Converting an object to text marks it as visited, looks up
 * its toString, checks that it is callable and calls it. The table is shared by the whole test
 * program, so each test puts the previous one back.
 */
#include <gtest/gtest.h>

#include <string>

#include "ValueTestSupport.h"
#include "base/RValue_ScriptObject.h"
#include "platform/MemoryManager.h"

namespace {

// A stand-in for a script object: its visit mark and whether its toString prints itself again.
struct FakeObject {
  int64_t mark = 0;
  bool printsItself = false;
};

FakeObject* Fake(KxObjectBase* o) { return reinterpret_cast<FakeObject*>(o); }

// Saves the whole table and restores it afterwards, so a test may also replace entries that SetUp
// leaves alone, such as allocObject.
class ObjectServices : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_ScriptObjectServices;
    g_ScriptObjectServices.markVisited = [](KxObjectBase* o, int64_t passStart, int64_t counter) {
      // A mark at or above the start of the pass means the object was already printed in it. Marks
      // from earlier passes are lower, so they never need clearing.
      if (Fake(o)->mark >= passStart) return false;
      Fake(o)->mark = counter;
      return true;
    };
    g_ScriptObjectServices.getProperty = [](KxObjectBase* o, RValue* out, const char* name) {
      if (std::string(name) != "toString") return;
      out->kind = KIND_PTR;  // stands for a callable function value
      out->ptr = o;
    };
    g_ScriptObjectServices.isCallable = [](RValue* v) { return v->Kind() == KIND_PTR; };
    g_ScriptObjectServices.callValue = [](KxObjectBase* self, RValue* result, RValue*, int, RValue*) {
      std::string text = "obj(";
      if (Fake(self)->printsItself) {
        RValue me = MakeKind(KIND_OBJECT);
        me.obj = self;
        // This nested conversion belongs to the pass already running, so the object counts as
        // visited and adds nothing; otherwise toString would call itself without end.
        text += ValueText(&me);
      }
      text += ")";
      RValue_AssignString(result, text.c_str());
    };
  }
  void TearDown() override { g_ScriptObjectServices = saved_; }
  ScriptObjectServices saved_;
};

}  // namespace

TEST_F(ObjectServices, ObjectsPrintThroughToStringOncePerPass) {
  FakeObject object;
  RValue v = MakeKind(KIND_OBJECT);
  v.obj = reinterpret_cast<KxObjectBase*>(&object);
  EXPECT_EQ(ValueText(&v), "obj()");
  object.printsItself = true;
  EXPECT_EQ(ValueText(&v), "obj()");  // the nested occurrence prints nothing
  ScopedValue arr;
  RValue_SetIndexed(&arr, &v, 0);
  RValue_SetIndexed(&arr, &v, 1);
  // The second element prints nothing, but its separating comma stays.
  EXPECT_EQ(ValueText(&arr), "{ { obj(), },  }");  // one pass prints the object once
}

TEST_F(ObjectServices, NewObjectComesFromTheInstalledFactory) {
  // Static because the factory lambda captures nothing and still has to reach it.
  static FakeObject made;
  g_ScriptObjectServices.allocObject = [] { return reinterpret_cast<KxObjectBase*>(&made); };
  RValue v = MakeKind(KIND_UNDEFINED);
  v.flags = 2;
  RValue_SetNewObject(&v);
  EXPECT_EQ(v.kind, uint32_t(KIND_OBJECT));
  EXPECT_EQ(v.obj, reinterpret_cast<KxObjectBase*>(&made));
  EXPECT_EQ(v.flags, 2u);
}

TEST(ObjectWithoutServices, NewObjectReportsAndObjectsPrintNothing) {
  // This test has no fixture and restores the table itself at the end. Its checks are therefore
  // EXPECT, since a failing ASSERT would return early and leave the table empty for later tests.
  const ScriptObjectServices installed = g_ScriptObjectServices;
  g_ScriptObjectServices = ScriptObjectServices{};
  ErrorCapture errors;
  RValue v = MakeKind(KIND_REAL);
  RValue_SetNewObject(&v);
  EXPECT_EQ(v.kind, uint32_t(KIND_UNDEFINED));
  EXPECT_EQ(errors.messages().size(), 1u);
  int dummy;
  RValue o = MakeKind(KIND_OBJECT);
  o.ptr = &dummy;
  EXPECT_EQ(ValueText(&o), "");
  g_ScriptObjectServices = installed;
}
