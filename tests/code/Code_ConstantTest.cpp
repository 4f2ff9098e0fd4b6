/*
 * Checks the process-wide table that maps constant names to values: the built-in set, constants
 * added or defined by a game, and the two ways to look one up. A fixture test starts with an empty
 * table, fills it through the Code_Constant functions and reads it back with Code_Constant_Find,
 * which ignores case, or with Asset_GetIndex, which does not and which also sees resources.
 * Messages about bad names go to a capture object. Because the table, the flags and the timelines
 * outlive a test, the teardown puts them back.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Events.h"
#include "code/Code_Graphics.h"
#include "code/Code_KeyCodes.h"
#include "base/Base_Flags.h"
#include "base/Base_RunState.h"
#include "code/Code_Particles.h"
#include "function/Function_Resource.h"
#include "services/Services_Install.h"
#include "timeline/TimeLine_Main.h"

namespace {

// The engine's own constants, without the platform's sets that the services step hands over to.
class Constants : public ::testing::Test {
 protected:
  // Emptying the table and taking the platform's constants away makes exact counts such as 414
  // possible, whatever ran before in the same process.
  void SetUp() override {
    Code_Constant_Free();
    Code_Constant_SetPlatformConstants(nullptr);
    Error_SetCapture(&capture);
  }
  void TearDown() override {
    // The error code holds the address of a member of this fixture, so it has to let go of it
    // before the fixture is destroyed.
    Error_SetCapture(nullptr);
    Code_Constant_Free();
    TimeLine_Free();
    // Reset here rather than in the test that sets it, so that the flag cannot leak into later
    // tests even when that test ends early.
    Flags_SetExternalCallsDisabled(false);
    // SetUp replaced the platform's constants with null for the whole process; installing the
    // services again gives them back to the tests that follow.
    Services_Install();
  }
  // A missing name is recorded as a failure and answered with -12345, so the remaining cases of a
  // loop still run instead of reading through null. Only the number is read; the kind of the value
  // is not checked here.
  static double Real(const char* name) {
    RValue* v = Code_Constant_Find(name);
    EXPECT_NE(v, nullptr) << name;
    return v ? v->val : -12345;
  }
  ErrorReportCapture capture;
};

TEST_F(Constants, BuiltinsHoldTheirValues) {
  Code_Constant_AddBuiltins();
  // The count is exact, so adding or removing a built-in means changing it here, in the
  // external-calls test and in the checked-in list.
  EXPECT_EQ(Code_Constant_Count(), 414);
  // The cases favour values that cannot be guessed from their neighbours. vk_f10 is 121 but vk_f11
  // is 128, not 122. Colours keep red in the lowest byte: c_orange is 64 * 65536 + 160 * 256 + 255
  // = 4235519.
  const std::pair<const char*, double> cases[] = {{"self", -1},
                                                  {"local", -7},
                                                  {"true", 1},
                                                  {"pr_trianglefan", 6},
                                                  {"c_orange", 4235519},
                                                  {"bm_subtract", 3},
                                                  {"bm_src_alpha_sat", 11},
                                                  {"se_equalizer", 64},
                                                  {"fa_bottom", 2},
                                                  {"mb_any", -1},
                                                  {"vk_f10", 121},
                                                  {"vk_f11", 128},
                                                  {"vk_f12", 129},
                                                  {"vk_numpad9", 105},
                                                  {"vk_ralt", 165},
                                                  {"gp_face1", 32769},
                                                  {"gp_axisrv", 32788},
                                                  {"ev_keyrelease", 10},
                                                  {"ev_joystick1_button8", 28},
                                                  {"ev_joystick2_button1", 36},
                                                  {"ev_global_middle_release", 58},
                                                  {"ev_mouse_wheel_down", 61},
                                                  {"ev_user15", 25},
                                                  {"ev_close_button", 30},
                                                  {"ev_gui", 64},
                                                  {"dll_stdcall", 1},
                                                  {"fa_archive", 32},
                                                  {"cr_beam", -4},
                                                  {"cr_size_nesw", -6},
                                                  {"cr_size_all", -22},
                                                  {"pt_shape_snow", 13},
                                                  {"ps_change_motion", 2},
                                                  {"ef_snow", 11},
                                                  {"display_portrait_flipped", 3},
                                                  {"phy_joint_angle", 8},
                                                  {"phy_joint_motor_speed", 7},
                                                  {"phy_joint_frequency", 18},
                                                  {"phy_debug_render_collision_pairs", 64},
                                                  {"audio_3d", 2},
                                                  {"ov_achievements", 5},
                                                  {"lb_disp_time_ms", 3},
                                                  {"ugc_result_success", 1},
                                                  {"ugc_query_RankedByTextSearch", 11},
                                                  {"ugc_sortorder_ForModeration", 6},
                                                  {"ugc_list_Followed", 8},
                                                  {"ugc_match_ControllerBindings", 11},
                                                  {"timezone_utc", 1}};
  for (auto [name, value] : cases) EXPECT_EQ(Real(name), value) << name;

  // Some values have two names, and both entries must stay equal.
  EXPECT_EQ(Real("c_silver"), Real("c_ltgray"));
  EXPECT_EQ(Real("vk_enter"), Real("vk_return"));
  EXPECT_EQ(Real("bm_inv_dest_colour"), 10);
  // This blend constant exists in one spelling only; the other one finds nothing.
  EXPECT_EQ(Code_Constant_Find("bm_inv_dest_color"), nullptr);

  // pi is the single-precision value widened, not the double nearest to pi.
  double pi = Real("pi");
  uint64_t bits;
  // Copying the bytes shows the exact bit pattern. A float has 23 fraction bits and a double 52,
  // so a widened float leaves the low 29 bits zero, as in the expected number.
  std::memcpy(&bits, &pi, sizeof bits);
  EXPECT_EQ(bits, 0x400921FB60000000ull);
  EXPECT_NE(pi, 3.14159265358979323846);
  // Truth values are plain reals in this table, with no kind of their own.
  EXPECT_EQ(Code_Constant_Find("true")->Kind(), uint32_t(KIND_REAL));
}

// Every built-in constant, one "name=value" line each in table order, against the checked-in list: a
// constant that changes its name, value or place, appears or goes away fails here.
TEST_F(Constants, BuiltinsMatchTheCheckedInList) {
  Code_Constant_AddBuiltins();
  std::string table;
  for (int32_t i = 0; i < Code_Constant_Count(); ++i) {
    const RValue* value = Code_Constant_ValueAt(i);
    // The number is meaningful only for a real, so another kind ends the test before it is
    // printed.
    ASSERT_EQ(value->Kind(), uint32_t(KIND_REAL)) << Code_Constant_NameAt(i);
    char line[160];
    // Seventeen significant digits are enough to tell any two doubles apart, so even the smallest
    // change shows: pi prints as "pi=3.1415927410125732", while a whole number stays short, as in
    // "self=-1".
    std::snprintf(line, sizeof line, "%s=%.17g\n", Code_Constant_NameAt(i), value->val);
    table += line;
  }
  // Both accessors answer null outside the table, checked once just past its end and once below
  // zero.
  EXPECT_EQ(Code_Constant_NameAt(Code_Constant_Count()), nullptr);
  EXPECT_EQ(Code_Constant_ValueAt(-1), nullptr);
  // The source root is fixed when the test is built, so the list is found from whatever folder the
  // test is started in.
  std::ifstream in(std::string(QUORRIN_SOURCE_ROOT) + "/tests/code/Code_Constants.list");
  ASSERT_TRUE(in) << "tests/code/Code_Constants.list";
  std::stringstream listed;
  listed << in.rdbuf();
  EXPECT_EQ(table, listed.str());
}

// The script constants and the C++ enumerators come from one list per family, so they cannot part.
TEST_F(Constants, ScriptValuesAreTheEnginesAndNamesAreUnique) {
  Code_Constant_AddBuiltins();
  // The right-hand side names the enumerators instead of repeating numbers, so a value changed on
  // one side only would fail. pt_shape_snow is compared with the shape count minus one, which also
  // pins it as the last shape.
  const std::pair<const char*, int32_t> cases[] = {{"ev_step", EVENT_STEP},
                                                   {"ev_collision", EVENT_COLLISION},
                                                   {"ev_keyrelease", EVENT_KEYRELEASE},
                                                   {"ev_global_middle_release", ev_global_middle_release},
                                                   {"ev_user15", ev_user15},
                                                   {"ev_close_button", ev_close_button},
                                                   {"ev_step_end", ev_step_end},
                                                   {"ev_gui", ev_gui},
                                                   {"vk_return", vk_enter},
                                                   {"vk_f11", vk_f11},
                                                   {"vk_numpad7", vk_numpad7},
                                                   {"vk_ralt", vk_ralt},
                                                   {"pr_trianglestrip", pr_trianglestrip},
                                                   {"bm_max", bm_max},
                                                   {"bm_src_colour", bm_src_color},
                                                   {"bm_src_alpha_sat", bm_src_alpha_sat},
                                                   {"pt_shape_snow", kParticleShapeCount - 1},
                                                   {"ps_distr_invgaussian", kDistributionInverseGaussian},
                                                   {"ps_shape_diamond", kEmitterDiamond},
                                                   {"ef_smokeup", ef_smokeup}};
  for (auto [name, value] : cases) EXPECT_EQ(Real(name), value) << name;
  // This event name is not offered to scripts.
  EXPECT_EQ(Code_Constant_Find("ev_trigger"), nullptr);

  // Lookups ignore case, so no two built-in names may differ only in case.
  std::set<std::string> seen;
  for (int32_t i = 0; i < Code_Constant_Count(); ++i) {
    std::string folded = Code_Constant_NameAt(i);
    // std::tolower is undefined for negative values other than EOF, hence the step through
    // unsigned char.
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // insert answers false in `second` when the folded name was already there, so a pair such as
    // "vk_left" and "VK_LEFT" would be reported by its later entry.
    EXPECT_TRUE(seen.insert(folded).second) << Code_Constant_NameAt(i);
  }
}

TEST_F(Constants, CallingConventionsAreLeftOutWhileExternalCallsAreDisabled) {
  // The flag has to be set before the table is filled, because filling is the moment at which the
  // names are left out.
  Flags_SetExternalCallsDisabled(true);
  Code_Constant_AddBuiltins();
  // 414 less dll_cdecl and dll_stdcall; the argument types such as ty_string stay.
  EXPECT_EQ(Code_Constant_Count(), 412);
  EXPECT_EQ(Code_Constant_Find("dll_cdecl"), nullptr);
  EXPECT_EQ(Code_Constant_Find("dll_stdcall"), nullptr);
  EXPECT_EQ(Real("ty_string"), 1);
}

TEST_F(Constants, FindIgnoresCaseAndResolveKeepsIt) {
  Code_Constant_AddBuiltins();
  EXPECT_EQ(Real("vk_left"), 37);
  EXPECT_EQ(Real("VK_LEFT"), 37);
  RValue result = {};
  // The exact spelling is required here, although Code_Constant_Find has just accepted the same
  // capitals.
  EXPECT_FALSE(Asset_GetIndex("VK_LEFT", &result));
  EXPECT_EQ(result.val, -1);
  EXPECT_TRUE(Asset_GetIndex("vk_left", &result));
  EXPECT_EQ(result.val, 37);
  // The result still holds 37 from the lookup before, so this also shows that a failed lookup
  // overwrites it with a real -1.
  EXPECT_FALSE(Asset_GetIndex("nothing_here", &result));
  EXPECT_EQ(result.Kind(), uint32_t(KIND_REAL));
  EXPECT_EQ(result.val, -1);
}

TEST_F(Constants, TheNewestEntryOfANameWinsAndValuesAreCopies) {
  Code_Constant_AddReal("level_count", 3);
  Code_Constant_AddString("level_name", "intro");
  Code_Constant_AddReal("level_count", 8);
  EXPECT_EQ(Real("level_count"), 8);
  RValue result = {};
  ASSERT_TRUE(Asset_GetIndex("level_name", &result));
  EXPECT_STREQ(RValue_StringText(&result), "intro");
  // The table and the result share one string and each holds a reference, so the caller has to
  // free its result.
  EXPECT_EQ(result.str->refCount, 2);
  RValue_Free(&result);
  // Adding a name again does not replace the older entry: both level_count entries are still
  // stored and only the lookup prefers the newer.
  EXPECT_EQ(Code_Constant_Count(), 3);
}

TEST_F(Constants, AResourceOfTheSameNameComesBeforeAConstant) {
  TimeLine_Add();
  TimeLine_Add();  // "__newtimeline1"
  Code_Constant_AddReal("__newtimeline1", 77);
  RValue result = {};
  EXPECT_TRUE(Asset_GetIndex("__newtimeline1", &result));
  // The second timeline has index 1. A result of 77 would mean that the constants were searched
  // first.
  EXPECT_EQ(result.val, 1);
}

TEST_F(Constants, DefineTrimsTheNameAndRefusesNonIdentifiers) {
  EXPECT_TRUE(Code_Constant_Define("  max_lives\t"));
  // A defined constant starts at 0 until it is given a value.
  EXPECT_EQ(Real("max_lives"), 0);
  EXPECT_TRUE(capture.windows.empty());

  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"9lives", "9lives"}, {"max-lives", "max-lives"}, {" two words ", "two words"}, {"", ""}, {"   ", ""},
      {nullptr, ""}};
  for (const Case& c : cases) {
    // Cleared for each case, so that exactly one message per refused name can be required.
    capture.windows.clear();
    EXPECT_FALSE(Code_Constant_Define(c.text)) << (c.text ? c.text : "null");
    ASSERT_EQ(capture.windows.size(), 1u);
    // The message shows the name after trimming, with null shown as empty text, and has two spaces
    // after it.
    EXPECT_EQ(capture.windows[0], std::string("Constant name ") + c.shown + "  is not valid.");
  }
  // Only max_lives was stored; a refused name leaves no entry behind.
  EXPECT_EQ(Code_Constant_Count(), 1);
}

TEST_F(Constants, DefiningAListStopsAtTheFirstInvalidName) {
  const char* names[] = {"alpha", "be-ta", "gamma"};
  EXPECT_FALSE(Code_Constant_DefineAll(names, 3));
  // Names before the invalid one stay defined, so a false answer does not mean an unchanged table.
  EXPECT_NE(Code_Constant_Find("alpha"), nullptr);
  EXPECT_EQ(Code_Constant_Find("gamma"), nullptr);
  EXPECT_TRUE(Code_Constant_DefineAll(nullptr, 0));
}

TEST(ConstantNames, IdentifierRule) {
  // Letters, digits and the underscore are accepted, with no digit in front. The last case is a
  // UTF-8 encoded accented letter, which does not count as a letter here.
  const std::pair<const char*, bool> cases[] = {{"a", true},   {"_", true},      {"Z9_", true},
                                                {"9a", false}, {"a b", false},   {"a-b", false},
                                                {"", false},   {nullptr, false}, {"\xc3\xa9", false}};
  for (auto [text, valid] : cases) EXPECT_EQ(Code_Constant_IsValidName(text), valid) << (text ? text : "null");
}

}  // namespace
