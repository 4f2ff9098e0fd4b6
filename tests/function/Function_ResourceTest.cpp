// The resource family: script_execute through a compiled script, timelines built at run time,
// object properties and parents on a written game, rooms added, duplicated and filled by the
// scripts and then entered through the main loop, and assets found by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FunctionRoomFixture.h"
#include "base/Base_Flags.h"
#include "base/RValue_ScriptObject.h"
#include "code/Code_Constant.h"
#include "code/Code_Entry.h"
#include "object/Object_Base.h"
#include "object/Object_Instance.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "script/Script_Main.h"
#include "support/ChunkImageBuilder.h"
#include "timeline/TimeLine_Class.h"
#include "timeline/TimeLine_Main.h"

namespace {

using namespace roomworld;

// ---- Scripts and timelines ----

std::vector<std::string> g_received;

// Stands in for a compiled script and makes its arguments visible to the tests. Each is cut to an
// integer and appended, so 5 and 6 give "56", and no arguments give an empty text. The separate
// list keeps the count, which the joined text cannot show: 1, 0 and 10 look alike.
RValue& JoinArguments(CInstance*, CInstance*, RValue& result, int32_t argc, RValue** args) {
  g_received.clear();
  std::string joined;
  for (int32_t i = 0; i < argc; ++i) {
    g_received.push_back(std::to_string(int(RValue_ToReal(args[i]))));
    joined += g_received.back();
  }
  RValue_AssignString(&result, joined.c_str());
  return result;
}

// The single function behind the single script of the fixture, so running script 0 ends in
// JoinArguments.
const CodeTableEntry kCode[] = {{"pvl_Script_join", Code_StoreScriptFunction(JoinArguments)}};

class ScriptsAndTimelines : public ::testing::Test {
 protected:
  // Builds a script chunk in memory holding one script, "scr_join", and loads it. The compiled
  // table is set before the scripts are loaded and prepared, so that the function is there for the
  // script to be tied to.
  void SetUp() override {
    Harness_SetRestingCapture(&capture);
    Code_SetCompiledTable(kCode, 1);
    Script_Init();
    TimeLine_Init();
    ChunkImageBuilder b;
    b.Text("FORM");
    uint32_t chunk = b.Here();
    std::vector<uint32_t> slots = b.SlotTable(1);
    // Measured before the record is written, so the size covers the slot table alone; the record
    // is reached through its slot.
    uint32_t size = b.Here() - chunk;
    // Written as 0 first because the name's position is not known yet. The name is placed behind
    // the record and its position patched in, then the slot is pointed at the record.
    uint32_t record = b.Word(0);
    b.Int(0);
    b.Patch(record, b.Text("scr_join"));
    b.Patch(slots[0], record);
    bytes_ = b.Bytes();
    BuiltImage image(bytes_);
    ASSERT_TRUE(Script_Load(image.At(chunk), size, image.image));
    ASSERT_TRUE(Script_Prepare());
  }
  // Clears the global pointers set up above; the resting capture is a member of this fixture and
  // must not stay registered after it is gone.
  void TearDown() override {
    TimeLine_Free();
    Script_Free();
    Code_SetCompiledTable(nullptr, 0);
    Harness_SetRestingCapture(nullptr);
  }
  // A member and not a local of SetUp, so the image bytes outlive loading and are still there
  // while the test body runs.
  std::vector<uint8_t> bytes_;
  ErrorReportCapture capture;
};

// Script index 0 is followed by the values 1 to 20, and the script must see just the first 15 of
// them, with no error reported for the rest.
TEST_F(ScriptsAndTimelines, ScriptExecutePassesAtMostFifteenArguments) {
  std::vector<BuiltinArg> values = {0};
  for (int i = 1; i <= 20; ++i) values.emplace_back(i);
  // Pointers obtained from the elements of the vector above, which is therefore filled completely
  // first; growing it afterwards could move them.
  std::vector<RValue*> args;
  for (const BuiltinArg& v : values) args.push_back(v.Value());
  BuiltinCall c = call("script_execute", args);
  EXPECT_TRUE(c.Quiet()) << c.Describe();
  EXPECT_EQ(c.Text(), "123456789101112131415");
  // Needed next to the text check, because the joined digits do not show where one argument ends
  // and the next begins.
  EXPECT_EQ(g_received.size(), 15u);
  EXPECT_EQ(call("script_execute", {0, 7}).Text(), "7");

  // Only script 0 is loaded, so index 3 is reported and leaves the result undefined instead of
  // running anything.
  BuiltinCall missing = call("script_execute", {3, 1});
  EXPECT_TRUE(missing.Reported("Trying to execute non-existing script.")) << missing.Describe();
  EXPECT_EQ(missing.Kind(), KIND_UNDEFINED);
  EXPECT_EQ(call("script_exists", {0}).Real(), 1);
  EXPECT_EQ(call("script_exists", {1}).Real(), 0);
  EXPECT_EQ(call("script_get_name", {0}).Text(), "scr_join");
  EXPECT_EQ(call("script_name", {-1}).Text(), "<undefined>");
  EXPECT_EQ(call("script_get_text", {0}).Text(), "");
}

// In a game that keeps script objects, script_execute calls a callable script object given in
// place of a script index, with the caller as its this and every other argument; otherwise the
// value is read as a script index.
TEST_F(ScriptsAndTimelines, ScriptExecuteCallsAScriptObjectFunctionInScriptObjectMode) {
  // The services are global, so the whole set is kept and put back after the cases.
  const ScriptObjectServices saved = g_ScriptObjectServices;
  // Static because the service lambdas below capture nothing and still have to read and write
  // these.
  static KxObjectBase* callable;
  static KxObjectBase* calledWith;
  static std::vector<double> calledArgs;
  callable = KxObjectBase::Alloc(1, KIND_UNSET, false);
  KxObjectBase* plain = KxObjectBase::Alloc(1, KIND_UNSET, false);
  g_ScriptObjectServices.isCallable = [](RValue* v) { return v->obj == callable; };
  // Records the caller and the arguments. Here they arrive as one array of values, unlike the
  // array of pointers that a compiled script such as JoinArguments gets.
  g_ScriptObjectServices.callValue = [](KxObjectBase* self, RValue* result, RValue*, int argc, RValue* args) {
    calledWith = self;
    calledArgs.clear();
    for (int i = 0; i < argc; ++i) calledArgs.push_back(RValue_ToReal(&args[i]));
    // A number the join script would not give for 5 and 6, so the result shows which of the two
    // ran.
    RValue_SetReal(result, 42);
  };
  CInstance self(0, 0, 100001, -1, false);
  const auto objectValue = [](KxObjectBase* o) {
    RValue v{};
    v.kind = KIND_OBJECT;
    v.obj = o;
    return v;
  };
  struct Case {
    const char* what;
    bool mode;
    KxObjectBase* function;
    bool called;
  };
  // Only a callable object with the mode on takes the call path. The second case changes the
  // object and the third the mode, so each condition is shown to matter by itself.
  for (const Case c : {Case{"a callable object in script-object mode", true, callable, true},
                       Case{"an object that cannot be called", true, plain, false},
                       Case{"without script-object mode", false, callable, false}}) {
    SCOPED_TRACE(c.what);
    Flags_SetScriptObjectMode(c.mode);
    // Reset for each case; otherwise the caller recorded by the first case would make the later
    // ones look as if they had called the object.
    calledWith = nullptr;
    BuiltinCall r = call("script_execute", {objectValue(c.function), 5, 6}, &self);
    if (c.called) {
      EXPECT_TRUE(r.Quiet()) << r.Describe();
      EXPECT_EQ(r.Real(), 42);
      EXPECT_EQ(calledWith, &self);
      EXPECT_EQ(calledArgs, (std::vector<double>{5, 6}));
    } else {
      // Read as a script index instead: the object reads as 0, the join script.
      EXPECT_EQ(calledWith, nullptr);
      EXPECT_EQ(r.Text(), "56") << r.Describe();
    }
  }
  Flags_SetScriptObjectMode(false);
  // Put back before the objects are freed, so that no installed service still compares against a
  // freed object.
  g_ScriptObjectServices = saved;
  KxObjectBase::Free(callable);
  KxObjectBase::Free(plain);
}

TEST_F(ScriptsAndTimelines, TimelinesBuiltAtRunTime) {
  double t = call("timeline_add").Real();
  EXPECT_EQ(call("timeline_get_name", {t}).Text(), "__newtimeline" + std::to_string(int(t)));
  EXPECT_EQ(call("timeline_exists", {t}).Real(), 1);
  EXPECT_EQ(call("timeline_max_moment", {t}).Real(), 0);  // empty
  call("timeline_moment_add_script", {t, 30, 0});
  call("timeline_moment_add_script", {t, 30, 0});
  call("timeline_moment_add_script", {t, 5, 0});
  // Three scripts were added but two of them at step 30, and a repeated step reuses its moment:
  // the moments are 5 and 30.
  EXPECT_EQ(call("timeline_size", {t}).Real(), 2);
  EXPECT_EQ(call("timeline_max_moment", {t}).Real(), 30);
  // Clearing a moment takes its script; the moment stays.
  call("timeline_moment_clear", {t, 30});
  EXPECT_EQ(call("timeline_size", {t}).Real(), 2);
  // Moments are kept in step order, not in the order they were added: step 5 is event 0 and step
  // 30, although added first, is event 1.
  EXPECT_EQ(TimeLine_Data(int32_t(t))->GetEvent(1).kind, MomentAction::kNone);
  EXPECT_EQ(TimeLine_Data(int32_t(t))->GetEvent(0).kind, MomentAction::kScript);
  // Unlike clearing a single moment, this removes the moments themselves, so the size falls to 0.
  call("timeline_clear", {t});
  EXPECT_EQ(call("timeline_size", {t}).Real(), 0);

  // The index after the new timeline does not exist. The size functions answer -1 there, which
  // tells a missing timeline apart from an empty one with 0.
  const std::pair<const char*, double> missing[] = {
      {"timeline_size", -1}, {"timeline_max_moment", -1}, {"timeline_exists", 0}};
  for (const auto& [name, expected] : missing) EXPECT_EQ(call(name, {t + 1}).Real(), expected) << name;
  BuiltinCall gone = call("timeline_delete", {t + 1});
  EXPECT_TRUE(gone.Reported("Trying to delete non-existing timeline."));
  EXPECT_EQ(gone.Real(), 0);
  EXPECT_EQ(call("timeline_delete", {t}).Real(), 1);
  EXPECT_EQ(call("timeline_exists", {t}).Real(), 0);
  EXPECT_EQ(call("timeline_name", {t}).Text(), "<undefined>");
}

// ---- Objects, rooms and assets on a written game ----

class Resources : public WithFakeClock<WorldFixture> {
 protected:
  // Runs one pass of the main loop and returns the room current afterwards. The tests ask for a
  // room with room_goto first and then call this to enter it.
  static int32_t Frame() {
    Mainloop_Process();
    return Run_RoomIndex;
  }
};

TEST_F(Resources, ObjectPropertiesAndParents) {
  struct Row {
    const char* name;
    double object;
    double expected;
  } rows[] = {
      {"object_exists", kMarker, 1},
      {"object_exists", 99, 0},
      {"object_get_sprite", kWedge, kWedgeSprite},
      {"object_get_sprite", kMarker, -1},
      {"object_get_sprite", 99, -1},
      {"object_get_solid", kWall, 1},
      {"object_get_solid", kMover, 0},
      {"object_get_visible", kWall, 1},
      {"object_get_persistent", kWall, 0},
      {"object_get_parent", kChild, kMover},
      {"object_get_parent", kMover, -1},
      {"object_get_depth", 99, -1},
      {"object_get_mask", kWall, -1},
      {"object_get_physics", kWall, 0},
  };
  // Index 99 is a missing object. It reads as -1 for sprite and depth, the same answer a real
  // object gives when it has no sprite, so only object_exists tells the two apart.
  for (const Row& r : rows) EXPECT_EQ(call(r.name, {r.object}).Real(), r.expected) << r.name << " " << r.object;
  EXPECT_EQ(call("object_get_name", {kWedge}).Text(), "obj_wedge");
  EXPECT_EQ(call("object_name", {99}).Text(), "<undefined>");

  call("object_set_solid", {kWall, 0});
  call("object_set_visible", {kWall, 0});
  call("object_set_persistent", {kMarker, 1});
  call("object_set_sprite", {kMarker, kBoxSprite});
  call("object_set_mask", {kMarker, kWedgeSprite});
  call("object_set_depth", {kMarker, -7});
  call("object_set_collisions", {kMarker, 0});
  call("object_set_solid", {99, 1});  // nothing for a missing object
  // The wall was solid and visible in the first table, so a setter that did nothing would fail
  // here.
  const Row after[] = {{"object_get_solid", kWall, 0},
                       {"object_get_visible", kWall, 0},
                       {"object_get_persistent", kMarker, 1},
                       {"object_get_sprite", kMarker, kBoxSprite},
                       {"object_get_mask", kMarker, kWedgeSprite},
                       {"object_get_depth", kMarker, -7}};
  for (const Row& r : after) EXPECT_EQ(call(r.name, {r.object}).Real(), r.expected) << r.name;
  // The collision setting is checked on the object's flag word directly.
  EXPECT_FALSE(Object_Data(kMarker)->m_flags & OBJECT_FLAG_COLLISIONS_ENABLED);

  // The relation follows the whole chain, grandchild to child to mover. It does not run downwards,
  // and an object is not its own ancestor.
  EXPECT_EQ(call("object_is_ancestor", {kGrandchild, kMover}).Real(), 1);
  EXPECT_EQ(call("object_is_ancestor", {kMover, kGrandchild}).Real(), 0);
  EXPECT_EQ(call("object_is_ancestor", {kGrandchild, kGrandchild}).Real(), 0);
  // Putting the mover under its grandchild would close a loop. The request is reported and changes
  // nothing, as the two parent checks after it show.
  BuiltinCall cycle = call("object_set_parent", {kMover, kGrandchild});
  EXPECT_TRUE(cycle.Reported("Creating a cycle in the parent relation.")) << cycle.Describe();
  EXPECT_EQ(call("object_get_parent", {kMover}).Real(), -1);
  EXPECT_EQ(call("object_get_parent", {kGrandchild}).Real(), kChild);
  EXPECT_TRUE(call("object_set_parent", {kMarker, 99}).Reported("Setting a non-existing parent."));
  call("object_set_parent", {kMarker, kWall});
  EXPECT_EQ(call("object_is_ancestor", {kMarker, kWall}).Real(), 1);
  // The link between the object records is checked too, not only the answers given through
  // indexes.
  EXPECT_EQ(Object_Data(kMarker)->m_parent, Object_Data(kWall));
  // A negative index takes the parent away, and the getter then answers -1 rather than the -3 that
  // was passed.
  call("object_set_parent", {kMarker, -3});
  EXPECT_EQ(call("object_get_parent", {kMarker}).Real(), -1);

  EXPECT_TRUE(call("object_event_clear", {kMover, 12, 0}).Reported("Invalid event argument"));
  EXPECT_TRUE(call("object_event_clear", {kMover, 0, 0}).Quiet());

  double added = call("object_add").Real();
  EXPECT_EQ(call("object_get_name", {added}).Text(), "__newobject" + std::to_string(int(added)));
  // An object added at run time must be found by its generated name, and must stop being found
  // once it is deleted, as checked further down.
  EXPECT_EQ(call("asset_get_index", {("__newobject" + std::to_string(int(added))).c_str()}).Real(), added);
  EXPECT_EQ(call("object_delete", {added}).Real(), 1);
  EXPECT_EQ(call("object_exists", {added}).Real(), 0);
  EXPECT_EQ(call("asset_get_index", {("__newobject" + std::to_string(int(added))).c_str()}).Real(), -1);
  BuiltinCall missing = call("object_delete", {added});
  EXPECT_TRUE(missing.Reported("Trying to delete non-existing object."));
  EXPECT_EQ(missing.Real(), 0);
}

TEST_F(Resources, RoomsMadeByScriptsAreEnteredThroughTheMainLoop) {
  double made = call("room_add").Real();
  // The written game already has rooms 0 to 2, so the first added room gets index 3, which also
  // appears in its generated name.
  EXPECT_EQ(made, 3);
  EXPECT_EQ(call("room_get_name", {made}).Text(), "__newroom3");
  EXPECT_EQ(call("room_exists", {made}).Real(), 1);
  call("room_set_width", {made, 320});
  call("room_set_height", {made, 200});
  call("room_set_caption", {made, "Made"});
  call("room_set_persistent", {made, 0});
  call("room_set_background_colour", {made, 0x123456, 1});
  call("room_set_view_enabled", {made, 1});
  call("room_set_view", {made, 1, 1, 0, 0, 160, 100, 0, 0, 320, 200, 8, 9, -1, -1, kMarker});
  call("room_set_view", {made, 8, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, -1});  // no ninth view
  call("room_set_background", {made, 2, 1, 0, 0, 4.5, 6.5, 1, 0, 1, 2, 0.25});
  // Positions are cut towards zero: 10.9 and 20.2 become 10 and 20, and the -3.7 below becomes -3,
  // where rounding down would give -4. This is checked once the room is entered.
  BuiltinCall first = call("room_instance_add", {made, 10.9, 20.2, kMarker});
  EXPECT_EQ(first.Real(), kRoomCMarkerId + 1);  // one above the last id handed out
  BuiltinCall second = call("room_instance_add", {made, -3.7, 0, kMover});
  EXPECT_EQ(second.Real(), kRoomCMarkerId + 2);
  EXPECT_EQ(call("room_instance_add", {99, 0, 0, kMarker}).Real(), -1);

  // The setters work on the room's stored record, so their effect can be read here before the room
  // is entered.
  CRoom* record = Room_Data(int32_t(made));
  EXPECT_STREQ(record->caption, "Made");
  EXPECT_EQ(record->colour, 0x123456u);
  EXPECT_EQ(record->views[1].wview, 160.0f);
  EXPECT_EQ(record->views[1].vborder, 9);
  EXPECT_EQ(record->views[1].object, kMarker);
  // View 0 was never set, so it shows that writing view 1 and the refused view 8 touched no other
  // slot.
  EXPECT_FALSE(record->views[0].visible);
  // 4.5 and 0.25 have exact single-precision forms, so plain equality is enough.
  EXPECT_EQ(record->backgrounds[2].x, 4.5f);
  EXPECT_EQ(record->backgrounds[2].alpha, 0.25f);
  EXPECT_FALSE(record->backgrounds[2].vtiled);

  BuiltinCall go = call("room_goto", {made});
  EXPECT_TRUE(go.Quiet()) << go.Describe();
  // Has to stop on failure, as the checks below read the running room and its instances.
  ASSERT_EQ(Frame(), made);
  EXPECT_EQ(Run_Room->width, 320);
  EXPECT_EQ(Run_Room->height, 200);
  CInstance* marker = I(kRoomCMarkerId + 1);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->i_x, 10.0f);
  EXPECT_EQ(marker->i_y, 20.0f);
  ASSERT_NE(I(kRoomCMarkerId + 2), nullptr);
  EXPECT_EQ(I(kRoomCMarkerId + 2)->i_x, -3.0f);

  // A copy of room_a holds its instances; room_c takes room_b's record and keeps its name.
  double copy = call("room_duplicate", {0}).Real();
  EXPECT_EQ(copy, 4);
  EXPECT_EQ(call("room_duplicate", {99}).Real(), -1);
  call("room_assign", {2, 1});
  EXPECT_EQ(call("room_get_name", {2}).Text(), "room_c");
  call("room_goto", {copy});
  ASSERT_EQ(Frame(), copy);
  // The copy's instances keep the ids they have in the original room, so the mover is found under
  // its usual id.
  EXPECT_NE(I(kMoverId), nullptr);
  call("room_goto", {2});
  ASSERT_EQ(Frame(), 2);
  EXPECT_NE(I(kChildId), nullptr);
  // Taking over the other record replaces the room's contents: the child from room_b is there and
  // room_c's own marker is not.
  EXPECT_EQ(I(kRoomCMarkerId), nullptr);

  // Errors (each ends the game, so they come last).
  BuiltinCall tile = call("room_tile_add", {made, 0, 0, 0, 16, 16, 0, 0, 100});
  EXPECT_TRUE(tile.Reported("Background does not exist.")) << tile.Describe();
  EXPECT_EQ(tile.Real(), -1);
  EXPECT_EQ(call("room_tile_add_ext", {99, 0, 0, 0, 16, 16, 0, 0, 100, 1, 1, 0.5}).Real(), -1);
  EXPECT_TRUE(call("room_assign", {99, 0}).Reported("Error assigning a room."));
  // The position is a pair of single-precision arguments: a string there is the float getter's error.
  BuiltinCall text = call("room_instance_add", {99, "4", 0, kMarker});
  ASSERT_EQ(text.errors.size(), 1u) << text.Describe();
  EXPECT_NE(text.errors[0].find("argument 2 incorrect type (1) expecting a Number (KXRF)"), std::string::npos);
  // The twelfth argument, the alpha, is the wrong one here, so the message must name 12.
  BuiltinCall alpha = call("room_tile_add_ext", {99, 0, 0, 0, 16, 16, 0, 0, 100, 1, 1, "0.5"});
  ASSERT_EQ(alpha.errors.size(), 1u) << alpha.Describe();
  EXPECT_NE(alpha.errors[0].find("argument 12 incorrect type (1) expecting a Number (KXRF)"), std::string::npos);
  // Drops the room change left pending by the errors above, so that it does not carry over into
  // another test.
  Run_SetNewRoom(-1);
}

TEST_F(Resources, AssetsByName) {
  Code_Constant_AddReal("obj_wall", 77);  // a resource name wins over a constant
  Code_Constant_AddReal("my_level_count", 12);
  struct Row {
    const char* name;
    double index, type;
  } rows[] = {
      {"spr_wedge", kWedgeSprite, 1}, {"obj_mover", kMover, 0}, {"room_c", 2, 3},      {"obj_wall", kWall, 0},
      {"my_level_count", 12, -1},     {"nothing", -1, -1},      {"OBJ_MOVER", -1, -1},
  };
  for (int pass = 0; pass < 2; ++pass)  // the second pass goes through the name maps
    for (const Row& r : rows) {
      EXPECT_EQ(call("asset_get_index", {r.name}).Real(), r.index) << r.name;
      EXPECT_EQ(call("asset_get_type", {r.name}).Real(), r.type) << r.name;
    }
  // Added after the lookups above have run, so the name maps have to pick up a room made later.
  double room = call("room_add").Real();
  EXPECT_EQ(call("asset_get_index", {"__newroom3"}).Real(), room);
  EXPECT_EQ(call("asset_get_type", {"__newroom3"}).Real(), 3);
  // The constants are global; left in place, "obj_wall" and "my_level_count" would still resolve
  // in later tests.
  Code_Constant_Free();
}

}  // namespace
