// The collection of unreachable script objects: what keeps an object (the global object, room
// instances, deactivated instances, instances of rooms kept while elsewhere, data structures,
// arrays) and what frees it (nothing reaching it, a cycle alone, the holder gone).
#include <gtest/gtest.h>

#include <vector>

#include "VM_TestGame.h"
#include "base/Base_Flags.h"
#include "graphics/Graphics_Camera.h"
#include "object/Object_Base.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "script/Script_Main.h"
#include "platform/MemoryManager.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Exec.h"
#include "scriptobject/VM_Main.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// A fixture in which script objects keep their variables by name, with a loaded game of two rooms.
class Collection : public ::testing::Test {
 protected:
  void SetUp() override {
    game_.game.rooms = {iospack::Room{}, iospack::Room{}};
    game_.game.rooms[0]->name = "room_here";
    game_.game.rooms[1]->name = "room_kept";
    game_.game.rooms[1]->persistent = true;
    ASSERT_TRUE(game_.Load());
    Flags_SetScriptObjectMode(true);
  }
  void TearDown() override {
    Flags_SetScriptObjectMode(false);
    Run_SetRoom(nullptr);
  }

  static bool Alive(KxObjectBase* o) { return o->m_tableIndex >= 0 && g_ObjectTable.entries[o->m_tableIndex] == o; }
  static RValue Ref(KxObjectBase* o) {
    RValue v;
    v.obj = o;
    v.flags = 0;
    v.kind = KIND_OBJECT;
    return v;
  }
  // An object that holds another in its first slot.
  static void Hold(KxObjectBase* holder, KxObjectBase* held) {
    const RValue ref = Ref(held);
    RValue_Assign(holder->GetSlot(0), &ref);
  }

  vmtest::TestGame game_;
};

TEST_F(Collection, WithTheOptionOffNothingIsFreed) {
  KxObjectBase* loose = VM_CreateObject(1);
  Flags_SetScriptObjectMode(false);
  EXPECT_FALSE(VM_CollectGarbage(nullptr));
  EXPECT_TRUE(Alive(loose));
  Flags_SetScriptObjectMode(true);
  VM_CollectGarbage(nullptr);
  EXPECT_FALSE(Alive(loose));
}

TEST_F(Collection, ACycleAloneIsFreedAndTheGlobalObjectKeepsWhatItHolds) {
  KxObjectBase* a = VM_CreateObject(1);
  KxObjectBase* b = VM_CreateObject(1);
  Hold(a, b);
  Hold(b, a);
  KxObjectBase* kept = VM_CreateObject(1);
  Hold(Run_GlobalObject, kept);
  VM_CollectGarbage(nullptr);
  EXPECT_FALSE(Alive(a));
  EXPECT_FALSE(Alive(b));
  EXPECT_TRUE(Alive(kept));
}

TEST_F(Collection, AMapHoldsItsObjectUntilTheMapGoes) {
  KxObjectBase* held = VM_CreateObject(1);
  const int32_t map = DsMap_Create();
  RValue key = vmtest::Text("k");
  RValue value = Ref(held);
  DsMap_Get(map)->Add(&key, &value);
  RValue_Free(&key);
  VM_CollectGarbage(nullptr);
  EXPECT_TRUE(Alive(held));
  DsMap_Destroy(map);
  VM_CollectGarbage(nullptr);
  EXPECT_FALSE(Alive(held));
}

TEST_F(Collection, ObjectsInArrayElementsAreReached) {
  KxObjectBase* element = VM_CreateObject(1);
  RValue array;
  array.v64 = 0;
  array.flags = 0;
  array.kind = KIND_UNDEFINED;
  const RValue ref = Ref(element);
  RValue_SetIndexed(&array, &ref, 3);
  RValue_Assign(Run_GlobalObject->GetSlot(0), &array);
  RValue_Free(&array);
  VM_CollectGarbage(nullptr);
  EXPECT_TRUE(Alive(element));
}

TEST_F(Collection, DeactivatedInstancesAndInstancesOfKeptRoomsAreRoots) {
  CRoom here;
  Run_SetRoom(&here);
  auto* asleep = new CInstance(0, 0, 100001, -1, false);
  asleep->i_deactivated = true;
  here.AppendDeactivated(asleep);
  KxObjectBase* ofAsleep = VM_CreateObject(1);
  Hold(asleep, ofAsleep);

  CRoom* kept = Room_Data(1);
  ASSERT_NE(kept, nullptr);
  auto* waiting = new CInstance(0, 0, 100002, -1, false);
  kept->InsertActive(waiting);
  KxObjectBase* ofWaiting = VM_CreateObject(1);
  Hold(waiting, ofWaiting);

  VM_CollectGarbage(nullptr);
  EXPECT_TRUE(Alive(ofAsleep));
  EXPECT_TRUE(Alive(ofWaiting));

  here.deactivated = InstanceList{};
  kept->active = InstanceList{};
  delete asleep;
  delete waiting;
  Run_SetRoom(nullptr);
}

// The instance the camera scripts run with is a root: it and what it holds outlive a collection.
TEST_F(Collection, TheCameraScriptInstanceIsARoot) {
  CameraScriptInstanceLink link;
  link.create = [] { return new CInstance(0, 0, 0, 0, false); };
  link.destroy = [](CInstance* i) { delete i; };
  Camera_InstallScriptInstanceLink(link);
  g_CameraManager.CreateScriptInstance();
  CInstance* camera = g_CameraManager.ScriptInstance();
  ASSERT_NE(camera, nullptr);
  KxObjectBase* held = VM_CreateObject(1);
  Hold(camera, held);
  VM_CollectGarbage(nullptr);
  EXPECT_TRUE(Alive(camera));
  EXPECT_TRUE(Alive(held));
  g_CameraManager.FreeScriptInstance();
  Camera_InstallScriptInstanceLink(CameraScriptInstanceLink{});
}

}  // namespace

namespace {

// Writing an object as text marks it visited with the text walker's own counter, which soon runs
// ahead of the collector's epoch: a collection must still see the object as unmarked and keep it.
TEST_F(Collection, ObjectsWrittenAsTextAreStillKept) {
  JS_Setup();
  RValue held = JS_Undefined();
  JS_NewPlainObject(&held);
  KxObjectBase* o = held.obj;
  JS_SetOwn(Run_GlobalObject, "kept", &held, PROP_ALL);
  char* start = nullptr;
  char* pos = nullptr;
  int32_t capacity = 0;
  for (int32_t i = 0; i < 1000; ++i) {
    pos = start;
    RValue_ToText(&pos, &start, &capacity, &held);
  }
  MEM_FREE(start);
  VM_CollectGarbage(nullptr);
  EXPECT_TRUE(Alive(o));
  RValue text = JS_Undefined();
  JS_Get(Run_GlobalObject, &text, "kept");
  EXPECT_EQ(text.obj, o);
  EXPECT_STREQ(JS_Class(o), "Object");
  JS_Release();
}

}  // namespace
