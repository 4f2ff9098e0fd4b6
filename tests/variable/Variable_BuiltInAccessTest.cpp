/*
 * Drives the built-in variables by name through the same set and get calls the runtime uses, then
 * compares what was stored in the instance, the room, the script arguments or the input and layer
 * hooks. Names are turned into ids first, so a failed lookup shows up in the test that asked for
 * it. The fixture builds one object with one instance at (10, 20), which the tests act on. Hooks,
 * script arguments and the frame clock are process-wide, so whatever a test replaces has to be put
 * back before the next one runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "object/ObjectTestFixture.h"
#include "base/Base_GamePath.h"
#include "support/Support_FrameClock.h"
#include "script/Script_Main.h"
#include "services/Services_Install.h"
#include "room/Room_RunState.h"
#include "variable/Variable_BuiltIn.h"
#include "room/Room_Main.h"

namespace {

using objtest::GameFixture;
using objtest::Runs;

// Kept outside the fixture because the hook that fills it is a lambda without captures and has no
// access to the test object.
std::vector<CInstance*>& Dirty() {
  static std::vector<CInstance*> dirty;
  return dirty;
}

// Set, Get and GetValue all act on self, so a test needs just a variable name, a value and, for
// arrays, an index.
class BuiltIns : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    Dirty().clear();
    g_CollisionHooks.markDirty = [](CInstance* i) { Dirty().push_back(i); };
    object = AddObject();
    self = Create(object, 10, 20);
    // Cleared a second time so that whatever creating the instance recorded doesn't count towards
    // a test's own expectations.
    Dirty().clear();
  }
  void TearDown() override {
    Services_Install();  // the services the fixture stood in for
    g_RoomTable = RoomTableHooks{};
    // The arguments test hands over an array on its own stack. Without this reset the script state
    // would keep a pointer to it after the test has returned.
    Script_SetArguments(nullptr, 0);
    GameFixture::TearDown();
  }

  // An unknown name fails the expectation but does not stop the test: the negative id is passed on
  // to the caller.
  int32_t Id(const char* name) {
    const int32_t id = Variable_BuiltIn_Find(name);
    EXPECT_GE(id, 0) << name;
    return id;
  }
  // Takes over the value and frees it whether or not the write succeeded, so a caller passing a
  // text must not free it again. The result is the setter's own answer, which is false for a
  // refused write.
  bool Set(const char* name, RValue v, int32_t index = ARRAY_INDEX_NONE) {
    const bool ok = Variable_SetValue(self, Id(name), index, &v);
    RValue_Free(&v);
    return ok;
  }
  // For numeric variables: it expects the read to succeed and the result to be a real. Use
  // GetValue for texts, pointers and undefined.
  double Get(const char* name, int32_t index = ARRAY_INDEX_NONE) {
    RValue out = Undefined();
    EXPECT_TRUE(Variable_GetValue(self, Id(name), index, &out)) << name;
    EXPECT_EQ(out.Kind(), KIND_REAL) << name;
    return out.val;
  }
  // Ignores whether the read succeeded, and the result starts as undefined. The caller owns what
  // comes back and frees it when it is a text.
  RValue GetValue(const char* name, int32_t index = ARRAY_INDEX_NONE) {
    RValue out = Undefined();
    Variable_GetValue(self, Id(name), index, &out);
    return out;
  }
  static RValue Text(const char* t) {
    RValue v = Undefined();
    RValue_AssignString(&v, t);
    return v;
  }

  int32_t object = 0;
  CInstance* self = nullptr;
};

TEST_F(BuiltIns, PositionAndMotionKeepTheInstanceConsistent) {
  // The instance was created at x = 10, so this store changes nothing and must not mark it for the
  // collision code. The next one, 11.5, does.
  Set("x", Real(10));
  EXPECT_TRUE(Dirty().empty());
  Set("x", Real(11.5));
  EXPECT_EQ(Dirty().size(), 1u);
  EXPECT_EQ(self->i_x, 11.5f);
  Set("speed", Real(2));
  // A direction wraps into 0 to 360, so -90 reads back as 270. That points down the screen, where
  // y grows, hence speed 2 gives hspeed exactly 0 and vspeed +2.
  Set("direction", Real(-90));
  EXPECT_EQ(Get("direction"), 270.0);
  EXPECT_EQ(Get("hspeed"), 0.0);
  EXPECT_EQ(Get("vspeed"), 2.0);
  Dirty().clear();
  // vspeed is already 2 from the speed and direction above; writing an equal value leaves the
  // instance clean.
  Set("vspeed", Real(2));
  EXPECT_TRUE(Dirty().empty());
  Set("gravity_direction", Real(1e300));  // a float store of a double out of range
  EXPECT_TRUE(std::isinf(self->i_gravitydir));
}

TEST_F(BuiltIns, AlarmIndicesOutsideTheTwelveUseAlarmZero) {
  self->SetAlarm(0, 5);
  // Valid indices are 0 to 11. Here 12, then -1, then no index at all each land on alarm 0 instead
  // of failing.
  EXPECT_EQ(Get("alarm", 12), 5.0);
  Set("alarm", Real(9), -1);
  EXPECT_EQ(self->GetAlarm(0), 9);
  Set("alarm", Real(2.5), 4);  // float nearest: ties to even
  EXPECT_EQ(self->GetAlarm(4), 2);
  Set("alarm", Real(3), ARRAY_INDEX_NONE);
  EXPECT_EQ(self->GetAlarm(0), 3);
}

TEST_F(BuiltIns, FlagsRoundBeforeTheyTest) {
  // Both flags round first, so 0.4 counts as 0 and 0.6 as 1. They differ on negatives: -1 turns
  // solid on but leaves timeline_running off.
  Set("solid", Real(-1));
  EXPECT_TRUE(self->i_solid);
  Set("solid", Real(0.4));
  EXPECT_FALSE(self->i_solid);
  Set("timeline_running", Real(-1));
  EXPECT_FALSE(self->i_timelinerunning);
  Set("timeline_running", Real(0.6));
  EXPECT_TRUE(self->i_timelinerunning);
  EXPECT_EQ(Get("timeline_running"), 1.0);
}

TEST_F(BuiltIns, ImageSingleAndSpriteSizes) {
  self->i_imageindex = 2;
  // A negative value means "animate": the speed becomes 1 and the current frame 2 is kept. A value
  // such as 3 freezes the animation by setting the speed to 0, and reading gives that frame back.
  Set("image_single", Real(-1));
  EXPECT_EQ(self->i_imagespeed, 1.0f);
  EXPECT_EQ(self->i_imageindex, 2.0f);
  EXPECT_EQ(Get("image_single"), -1.0);
  Set("image_single", Real(3));
  EXPECT_EQ(self->i_imagespeed, 0.0f);
  EXPECT_EQ(Get("image_single"), 3.0);
  // NaN is handled like a negative value, so the animation runs again.
  Set("image_single", Real(NAN));
  EXPECT_EQ(self->i_imagespeed, 1.0f);
  // No sprite is assigned in this test, so sizes and frame count read 0, and the left edge of the
  // bounding box is the instance's own x, 10.
  EXPECT_EQ(Get("sprite_width"), 0.0);
  EXPECT_EQ(Get("image_number"), 0.0);
  EXPECT_FALSE(Set("bbox_left", Real(4)));
  EXPECT_EQ(Get("bbox_left"), 10.0);
}

TEST_F(BuiltIns, DepthChangesAreListedOnce) {
  // Three writes, two of them real changes, must leave a single entry for the instance in the
  // change list. A NaN depth is dropped and the 7 stays.
  Set("depth", Real(5));
  Set("depth", Real(5));
  Set("depth", Real(7));
  EXPECT_EQ(Run_DepthChangeList.count, 1);
  EXPECT_EQ(self->i_depth, 7.0f);
  Set("depth", Real(NAN));
  EXPECT_EQ(self->i_depth, 7.0f);
}

TEST_F(BuiltIns, PhysicsWithoutABodyGivesNoValue) {
  RValue out = Undefined();
  // Calls the getter directly instead of through Get, because Get would count the expected failure
  // as an error. The two writes below use variables that do have setters, and these refuse as well
  // when there is no body.
  for (const char* name : {"phy_mass", "phy_rotation", "phy_speed_x", "phy_collision_points", "phy_col_normal_y"})
    EXPECT_FALSE(Variable_GetValue(self, Id(name), 0, &out)) << name;
  EXPECT_FALSE(Set("phy_bullet", Real(1)));
  EXPECT_FALSE(Set("phy_position_x", Real(1)));
}

TEST_F(BuiltIns, LayerOfADynamicLayerReadsMinusOne) {
  // Layers 7 and 8 both exist, but 7 is flagged as dynamic. Any other id is unknown.
  g_LayerHooks.find = [](CRoom*, int32_t id, bool* dynamic) {
    *dynamic = id == 7;
    return id == 7 || id == 8;
  };
  // Static so that the lambda can reach it without a capture, and therefore emptied at the start
  // of the test.
  static std::vector<int32_t> added;
  added.clear();
  g_LayerHooks.addInstanceElement = [](CRoom*, int32_t id, CInstance* i) {
    added.push_back(id);
    i->m_layerId = id;
    i->m_onLayer = true;
  };
  g_LayerHooks.removeInstance = [](CRoom*, CInstance* i) {
    i->m_layerId = -1;
    i->m_onLayer = false;
  };
  EXPECT_EQ(Get("layer"), -1.0);
  // The instance really is put on layer 7, as the final list {7, 8} shows, yet the read gives -1
  // because that layer is dynamic.
  Set("layer", Real(7));
  EXPECT_EQ(Get("layer"), -1.0);
  Set("layer", Real(8));
  EXPECT_EQ(Get("layer"), 8.0);
  Set("layer", Real(99));  // no such layer: the id is kept, the instance is on no layer
  EXPECT_EQ(self->m_layerId, 99);
  EXPECT_FALSE(self->m_onLayer);
  EXPECT_EQ(added, (std::vector<int32_t>{7, 8}));
}

TEST_F(BuiltIns, ArgumentsReadAndWriteOnlyTheArgumentSet) {
  RValue args[2] = {Real(1), Real(2)};
  Script_SetArguments(args, 2);
  EXPECT_EQ(Get("argument1"), 2.0);
  EXPECT_EQ(Get("argument_count"), 2.0);
  // The numbered form yields undefined without a report, while the indexed form below yields
  // undefined and also reports. Checking that the report list is empty in between separates the
  // two.
  EXPECT_EQ(GetValue("argument3").Kind(), KIND_UNDEFINED);
  EXPECT_EQ(Get("argument", 1), 2.0);
  EXPECT_TRUE(capture.reports.empty());
  EXPECT_EQ(GetValue("argument", 3).Kind(), KIND_UNDEFINED);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_NE(capture.reports[0].find("illegal access of argument, argument is not provided to script"),
            std::string::npos);
  // Writes go straight into the caller's array, so the change is visible in args.
  EXPECT_TRUE(Set("argument0", Real(5)));
  EXPECT_EQ(args[0].val, 5.0);
  EXPECT_TRUE(Set("argument", Real(6), 1));
  EXPECT_EQ(args[1].val, 6.0);
  // Positions the call was not given are not written.
  EXPECT_FALSE(Set("argument", Real(7), 2));
  EXPECT_FALSE(Set("argument15", Real(7)));
  EXPECT_TRUE(Set("argument", Real(8), 40));  // any other index uses 0
  EXPECT_EQ(args[0].val, 8.0);
}

TEST_F(BuiltIns, LivesAndHealthRunTheirOtherEventsWhenTheyRunOut) {
  AddEvent(object, EVENT_OTHER, 6, 1);
  AddEvent(object, EVENT_OTHER, 9, 2);
  // The event runs when the value drops from above zero to zero or below: 1 to 0 runs it, 0 to -1
  // does not. Health behaves the same, and raising it from 0 to 5 runs nothing, which leaves two
  // runs in total.
  Set("lives", Real(1));
  Set("lives", Real(0));
  Set("lives", Real(-1));
  Set("health", Real(10));
  Set("health", Real(0));
  Set("health", Real(5));
  ASSERT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Runs()[0].handler, 1);
  EXPECT_EQ(Runs()[1].handler, 2);
}

TEST_F(BuiltIns, SecondGenerationRoomSpeedIsTheGameClocksRate) {
  // Second-generation games pace every room by the game clock: room_speed reads and sets its rate and
  // leaves the room's own speed alone.
  const bool savedGeneration = SecondGeneration;
  // Generation and clock are globals the fixture's room doesn't cover, so both are saved here and
  // written back at the end.
  const FrameClock savedClock = GameClock;
  Flags_SetSecondGeneration(true);
  room.speed = 30;
  GameClock.SetFps(60);
  EXPECT_EQ(Get("room_speed"), 60.0);
  EXPECT_TRUE(Set("room_speed", Real(90)));
  EXPECT_EQ(GameClock.fps, 90.0);
  EXPECT_EQ(Get("room_speed"), 90.0);
  EXPECT_EQ(room.speed, 30);
  EXPECT_FALSE(Set("room_speed", Real(0)));
  EXPECT_EQ(GameClock.fps, 90.0);
  Flags_SetSecondGeneration(savedGeneration);
  GameClock = savedClock;
}

TEST_F(BuiltIns, RoomVariables) {
  // The write is answered with a console message and discarded, so the variable still reads 0.
  Set("transition_kind", Real(5));
  EXPECT_EQ(Get("transition_kind"), 0.0);
  EXPECT_NE(ConsoleText().find("BUG: Room transitions don't function well"), std::string::npos);
  room.speed = 30;
  EXPECT_FALSE(Set("room_speed", Real(0)));
  EXPECT_EQ(room.speed, 30);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_NE(capture.reports[0].find("Trying to set the room speed to a value <= 0."), std::string::npos);
  // The check looks at the value before it is converted: 0.6 is above 0 and accepted, then stored
  // as the whole number 0.
  EXPECT_TRUE(Set("room_speed", Real(0.6)));
  EXPECT_EQ(room.speed, 0);
  Set("room_speed", Real(60));
  EXPECT_EQ(Get("room_speed"), 60.0);
  room.views[0].wview = 320;
  // View indices run from 0 to 7; 8 and -1 both fall back to view 0.
  EXPECT_EQ(Get("view_wview", 8), 320.0);
  EXPECT_EQ(Get("view_wview", -1), 320.0);
  Set("view_xport", Real(2.5), 3);
  EXPECT_EQ(room.views[3].xport, 2);
  // Written under one spelling and read under the other: two table entries, one stored colour.
  Set("background_colour", Real(255));
  EXPECT_EQ(Get("background_color"), 255.0);
  room.active = InstanceList{};
  EXPECT_EQ(Get("instance_id", 0), -4.0);
  Set("room_caption", Text("Hello"));
  RValue caption = GetValue("room_caption");
  EXPECT_STREQ(RValue_StringText(&caption), "Hello");
  RValue_Free(&caption);
  // A number is not turned into text here; it removes the caption. The score captions, by
  // contrast, do convert numbers.
  Set("room_caption", Real(1));
  EXPECT_EQ(room.caption, nullptr);
}

TEST_F(BuiltIns, RoomChangesConvertTheValue) {
  g_RoomTable.exists = [](int32_t index) { return index == 2; };
  // The text "2" is converted to room 2 without a report.
  Set("room", Text("2"));
  EXPECT_EQ(NewRoom, 2);
  EXPECT_TRUE(capture.reports.empty());
  // Clears the pending change to room 2, so that the outcome of asking for room 9 can be seen on
  // its own.
  Run_SetNewRoom(-1);
  Set("room", Real(9));
  EXPECT_EQ(NewRoom, -400);
  ASSERT_FALSE(capture.reports.empty());
  EXPECT_NE(capture.reports.back().find("Unexisting room number: 9"), std::string::npos);
}

TEST_F(BuiltIns, CaptionsAndErrorTextsConvertWhatTheyAreGiven) {
  Set("caption_score", Text("Points: "));
  RValue s = GetValue("caption_score");
  EXPECT_STREQ(RValue_StringText(&s), "Points: ");
  RValue_Free(&s);
  // Whole numbers become text without decimals, 3 as "3", while fractions get two, 2.5 as "2.50".
  Set("caption_lives", Real(3));
  s = GetValue("caption_lives");
  EXPECT_STREQ(RValue_StringText(&s), "3");
  RValue_Free(&s);
  Set("error_last", Real(2.5));
  s = GetValue("error_last");
  EXPECT_STREQ(RValue_StringText(&s), "2.50");
  RValue_Free(&s);
  Set("error_occurred", Text("1"));
  EXPECT_EQ(Get("error_occurred"), 1.0);
  Set("error_occurred", Real(0.2));
  EXPECT_EQ(Get("error_occurred"), 0.0);
  // NaN counts as an error having occurred, unlike 0.2, which reads back as 0.
  Set("error_occurred", Real(NAN));
  EXPECT_EQ(Get("error_occurred"), 1.0);
  Set("show_score", Real(0));
  EXPECT_FALSE(g_Score.showScore);
  EXPECT_TRUE(g_Score.scoreSetByGame);
}

TEST_F(BuiltIns, InputAndConstants) {
  static int32_t lastChar = 0;
  g_InputHooks.lastChar = [] { return 0xE9; };
  g_InputHooks.setLastChar = [](int32_t c) { lastChar = c; };
  RValue c = GetValue("keyboard_lastchar");
  // Code 0xE9 comes back as UTF-8, which takes two bytes.
  EXPECT_STREQ(RValue_StringText(&c), "\xC3\xA9");
  // Beyond 16 bits a character takes four bytes; a code beyond Unicode gives no text.
  for (const auto& [code, text] :
       {std::pair<int32_t, const char*>{0x1F600, "\xF0\x9F\x98\x80"}, {0x110000, ""}, {-1, ""}}) {
    static int32_t shown;
    shown = code;
    g_InputHooks.lastChar = [] { return shown; };
    RValue v = GetValue("keyboard_lastchar");
    EXPECT_STREQ(RValue_StringText(&v), text) << code;
    RValue_Free(&v);
  }
  g_InputHooks.lastChar = [] { return 0xE9; };
  // Writing a text passes on its first byte, 0xC3, not the decoded character. Set frees c, so
  // there is no free here.
  Set("keyboard_lastchar", c);
  EXPECT_EQ(lastChar, 0xC3);
  g_InputHooks.setMouseButton = nullptr;
  EXPECT_FALSE(Set("mouse_button", Real(1)));  // no input state to write without the input layer
  EXPECT_EQ(GetValue("undefined").Kind(), KIND_UNDEFINED);
  EXPECT_EQ(GetValue("null").Kind(), KIND_NULL);
  RValue p = GetValue("pointer_invalid");
  EXPECT_EQ(p.Kind(), KIND_PTR);
  EXPECT_EQ(p.ptr, reinterpret_cast<void*>(intptr_t(-1)));
  EXPECT_EQ(Get("debug_mode"), 1.0);
  EXPECT_EQ(Get("application_surface"), -17899859.0);
  EXPECT_EQ(Get("webgl_enabled"), 1.0);
  EXPECT_EQ(Get("async_load"), -1.0);
  EXPECT_GT(Get("os_version"), 0.0);
  EXPECT_FALSE(Set("fps", Real(1)));
}

// The game's guid and the temporary directory (none on this platform) are strings without text:
// a string record that holds no text, not an empty text.
TEST_F(BuiltIns, TheGuidAndTheTemporaryDirectoryAreStringsWithoutText) {
  for (const char* name : {"game_guid", "temp_directory"}) {
    RValue v = GetValue(name);
    // The kind and the record are asserted first, since the following checks read through the
    // pointer.
    ASSERT_EQ(v.Kind(), KIND_STRING) << name;
    ASSERT_NE(v.str, nullptr) << name;
    EXPECT_EQ(v.str->text, nullptr) << name;
    EXPECT_EQ(v.str->length, 0) << name;
    RValue_Free(&v);
  }
}

// Runs without the fixture, so it installs its own console and restores the previous one at the
// end.
TEST(WorkingDirectory, IsTheGameFilesFolderAndEmptyWithoutOne) {
  TErrStreamConsole console;
  tagIConsole* saved = DebugConsole;
  Console_SetDebug(&console);
  // Initialising keeps a directory that is already set, so one left over from earlier must be
  // dropped first.
  Variable_FreeWorkingDirectory();
  Variable_InitWorkingDirectory("game.ios");
  EXPECT_STREQ(Variable_WorkingDirectory(), "");
  EXPECT_STREQ(console.Text(), "");
  Variable_FreeWorkingDirectory();
  Variable_InitWorkingDirectory("/games/q/game.ios");
  EXPECT_STREQ(Variable_WorkingDirectory(), "/games/q/");
  EXPECT_NE(std::string(console.Text()).find("####!!!!$$$$$$ pwd - /games/q/\n"), std::string::npos);
  // A second initialisation without a free in between has no effect: the first folder stays.
  Variable_InitWorkingDirectory("/other/game.ios");
  EXPECT_STREQ(Variable_WorkingDirectory(), "/games/q/");
  Variable_FreeWorkingDirectory();
  Console_SetDebug(saved);
}

}  // namespace
