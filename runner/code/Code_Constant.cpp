// The constant table and the engine's built-in constants.
#include "code/Code_Constant.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "code/Code_Error.h"
#include "code/Code_Events.h"
#include "code/Code_KeyCodes.h"
#include "base/Base_Flags.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Text.h"

namespace {

// Keeps one growing table of named values that holds the engine's built-in constants, those the
// game defines and those a platform adds. Every addition goes through AppendEntry, which does not
// look for an existing name, and both lookups search from the newest entry back, so a later
// definition hides an earlier one with the same name. The order in which the sources are added
// therefore decides which value a repeated name has. This pointer holds the platform's callback,
// which Code_Constant_AddBuiltins runs last.
void (*g_platformConstants)() = nullptr;

// Parallel arrays of owned names and their values, grown to exactly the count on every addition.
struct ConstantTable {
  char** names = nullptr;
  RValue* values = nullptr;
  // Entries in use in both arrays; names[i] and values[i] describe the same constant.
  int32_t count = 0;
};
ConstantTable g_constants;

// Appends an entry and answers its value, which the caller fills.
RValue* AppendEntry(const char* name) {
  // Each addition resizes both arrays, which may move them, so a value pointer obtained earlier
  // must not be used after the next addition.
  uint32_t n = static_cast<uint32_t>(g_constants.count) + 1;
  MEM_RESIZE(&g_constants.names, n * static_cast<uint32_t>(sizeof(char*)));
  MEM_RESIZE(&g_constants.values, n * static_cast<uint32_t>(sizeof(RValue)));
  // The table keeps its own copy of the name, so callers may pass a temporary text and free it
  // afterwards.
  g_constants.names[g_constants.count] = String_Dup(name);
  RValue* value = &g_constants.values[g_constants.count];
  *value = RValue{};
  // The new slot is raw memory until it is reset, and it stays undefined until the caller stores a
  // value.
  value->kind = KIND_UNDEFINED;
  ++g_constants.count;
  return value;
}

// The underscore counts as a letter, so a name may begin with one.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (FoldAscii(*a) != FoldAscii(*b)) return false;
  // True only if both texts ended together: "pi" against "pix" leaves a terminator facing 'x' and
  // fails.
  return *a == *b;
}

// Adds names whose values count up by one from the first.
void AddSequence(double first, std::initializer_list<const char*> names) {
  // The value is passed before it is raised, so a start of 0 gives 0, 1, 2 and so on. Inserting a
  // name in the middle of a list shifts the value of every name after it.
  for (const char* name : names) Code_Constant_AddReal(name, first++);
}

struct NamedValue {
  const char* name;
  double value;
};

// For sets with gaps, shared values, negative values or bit flags, where each value has to be
// written out.
void AddValues(std::initializer_list<NamedValue> entries) {
  for (const NamedValue& entry : entries) Code_Constant_AddReal(entry.name, entry.value);
}

// The script constants of the graphics and particle lists.
constexpr NamedValue kPrimitiveKindRows[] = {
#define PRIMITIVE_KIND(constant, value) {#constant, value},
#include "code/Code_Graphics.def"
};
// The # operator turns the constant's identifier into its name text, so the script name and the
// value come from one row of the list and cannot drift apart.
constexpr NamedValue kBlendRows[] = {
#define BLEND_MODE(constant, value) {#constant, value},
#define BLEND_FACTOR(constant, value) {#constant, value},
#include "code/Code_Graphics.def"
};
// The enumerator argument that some of these rows carry is dropped, as scripts need just the name
// and the number.
constexpr NamedValue kParticleRows[] = {
#define PARTICLE_SHAPE(constant, value) {#constant, value},
#define DISTRIBUTION(constant, enumerator, value) {#constant, value},
#define EMITTER_SHAPE(constant, enumerator, value) {#constant, value},
#define FORCE_KIND(constant, value) {#constant, value},
#define DEFLECTION(constant, value) {#constant, value},
#define CHANGE_KIND(constant, value) {#constant, value},
#define EFFECT_KIND(constant, value) {#constant, value},
#include "code/Code_Particles.def"
};

template <size_t N>
void AddRows(const NamedValue (&rows)[N]) {
  for (const NamedValue& row : rows) Code_Constant_AddReal(row.name, row.value);
}

template <size_t N>
void AddEvents(const EventRow (&rows)[N]) {
  // Rows with a null constant have no script name and are skipped.
  for (const EventRow& row : rows)
    if (row.constant) Code_Constant_AddReal(row.constant, row.value);
}

}  // namespace

// The value must not point into this table, because AppendEntry may move the entries before the
// value is read.
void Code_Constant_Add(const char* name, const RValue* value) {
  RValue* slot = AppendEntry(name);
  RValue_Copy(slot, value);
}

// The name is not checked here; Code_Constant_Define does that for names supplied as text.
void Code_Constant_AddReal(const char* name, double value) {
  RValue* slot = AppendEntry(name);
  slot->val = value;
  slot->kind = KIND_REAL;
}

void Code_Constant_AddString(const char* name, const char* text) {
  RValue* slot = AppendEntry(name);
  RValue_SetString(slot, text);
}

// Null and empty texts are refused by the first test, since a terminator is not a letter.
// "lives_2" passes, while "2lives" and "my lives" do not.
bool Code_Constant_IsValidName(const char* text) {
  if (!text || !IsLetter(text[0])) return false;
  for (const char* p = text + 1; *p; ++p)
    if (!IsLetter(*p) && !IsDigit(*p)) return false;
  return true;
}

// Defines a constant with the value 0 under the trimmed name. Defining a name twice adds a second
// entry, and lookups then find the newer one.
bool Code_Constant_Define(const char* text) {
  char* trimmed = nullptr;
  Text_TrimInto(&trimmed, text);
  bool valid = Code_Constant_IsValidName(trimmed);
  if (valid) {
    Code_Constant_AddReal(trimmed, 0.0);
  } else {
    char message[1024];
    // A name too long for the buffer is cut off in the message, which stays terminated.
    std::snprintf(message, sizeof message, "Constant name %s  is not valid.", trimmed ? trimmed : "");
    Error_ShowWindow(message);
  }
  // Releases the trimmed copy on both paths; a defined constant already has its own duplicate.
  MEM_FREE(trimmed);
  return valid;
}

// Stops at the first invalid name. The names before it stay defined, so a false result does not
// mean an unchanged table. A count of 0 succeeds.
bool Code_Constant_DefineAll(const char* const* names, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!Code_Constant_Define(names[i])) return false;
  return true;
}

// Ignores the case of ASCII letters, so "PI" finds "pi". The pointer leads into the table itself:
// writing through it changes the constant, and it is good until the next addition or
// Code_Constant_Free.
RValue* Code_Constant_Find(const char* name) {
  if (!name) return nullptr;
  for (int32_t i = g_constants.count - 1; i >= 0; --i)
    if (g_constants.names[i] && EqualsIgnoringCase(g_constants.names[i], name)) return &g_constants.values[i];
  return nullptr;
}

// Unlike Code_Constant_Find, this needs the exact spelling, so "PI" does not match "pi". The value
// is handed over through result, which is left untouched on a miss. The name must not be null.
bool Code_Constant_FindExact(const char* name, RValue* result) {
  for (int32_t i = g_constants.count - 1; i >= 0; --i) {
    if (g_constants.names[i] && std::strcmp(g_constants.names[i], name) == 0) {
      RValue_Assign(result, &g_constants.values[i]);
      return true;
    }
  }
  return false;
}

// Hidden duplicates are included, as each addition has its own entry.
int32_t Code_Constant_Count() { return g_constants.count; }

// Indices follow the order of addition, and one outside the table gives null.
const char* Code_Constant_NameAt(int32_t index) {
  return index >= 0 && index < g_constants.count ? g_constants.names[index] : nullptr;
}

const RValue* Code_Constant_ValueAt(int32_t index) {
  return index >= 0 && index < g_constants.count ? &g_constants.values[index] : nullptr;
}

// Releases what each entry owns before the arrays that hold the entries. Resetting the pointers
// and the count lets the table be filled again from empty; the platform callback stays registered.
void Code_Constant_Free() {
  for (int32_t i = 0; i < g_constants.count; ++i) {
    MEM_FREE(g_constants.names[i]);
    RValue_Free(&g_constants.values[i]);
  }
  MEM_FREE(g_constants.names);
  MEM_FREE(g_constants.values);
  g_constants.names = nullptr;
  g_constants.values = nullptr;
  g_constants.count = 0;
}

// Just stores the callback, so it has to be set before Code_Constant_AddBuiltins to have an
// effect. Null means no platform constants.
void Code_Constant_SetPlatformConstants(void (*addPlatformConstants)()) { g_platformConstants = addPlatformConstants; }

// Appends the whole set on each call, so a second call without Code_Constant_Free between them
// would double it. The widened pi is about 3.14159274, not the double nearest to pi. As an example
// of the colour layout, c_orange is 255 + 160 * 256 + 64 * 65536 = 4235519.
void Code_Constant_AddBuiltins() {
  // Instance targets, truth values and pi as the single-precision value widened to double.
  AddValues({{"self", -1},
             {"other", -2},
             {"all", -3},
             {"noone", -4},
             {"global", -5},
             {"local", -7},
             {"true", 1},
             {"false", 0},
             {"pi", static_cast<double>(3.14159265358979323846f)}});
  AddRows(kPrimitiveKindRows);
  // Colours: red + green * 256 + blue * 65536.
  AddValues({{"c_aqua", 16776960},
             {"c_black", 0},
             {"c_blue", 16711680},
             {"c_dkgray", 4210752},
             {"c_fuchsia", 16711935},
             {"c_gray", 8421504},
             {"c_green", 32768},
             {"c_lime", 65280},
             {"c_ltgray", 12632256},
             {"c_maroon", 128},
             {"c_navy", 8388608},
             {"c_olive", 32896},
             {"c_purple", 8388736},
             {"c_red", 255},
             {"c_silver", 12632256},
             {"c_teal", 8421376},
             {"c_white", 16777215},
             {"c_yellow", 65535},
             {"c_orange", 4235519}});
  AddRows(kBlendRows);
  // Each effect has its own bit, so values can be combined: chorus with reverb is 1 + 16 = 17.
  AddValues({{"se_none", 0},
             {"se_chorus", 1},
             {"se_echo", 2},
             {"se_flanger", 4},
             {"se_gargle", 8},
             {"se_reverb", 16},
             {"se_compressor", 32},
             {"se_equalizer", 64}});
  // Horizontal and vertical alignment both count from 0, so the number alone does not tell fa_left
  // from fa_top.
  AddValues({{"fa_left", 0}, {"fa_center", 1}, {"fa_right", 2}, {"fa_top", 0}, {"fa_middle", 1}, {"fa_bottom", 2}});
  AddValues({{"mb_any", -1}, {"mb_none", 0}, {"mb_left", 1}, {"mb_right", 2}, {"mb_middle", 3}});
  for (const KeyCodeRow& row : kKeyCodeRows) Code_Constant_AddReal(row.constant, row.code);
  // The twenty names take 32769 to 32788 by their place in the list.
  AddSequence(32769,
              {"gp_face1",      "gp_face2",  "gp_face3",  "gp_face4",  "gp_shoulderl", "gp_shoulderr", "gp_shoulderlb",
               "gp_shoulderrb", "gp_select", "gp_start",  "gp_stickl", "gp_stickr",    "gp_padu",      "gp_padd",
               "gp_padl",       "gp_padr",   "gp_axislh", "gp_axislv", "gp_axisrh",    "gp_axisrv"});
  // Event types and sub-events.
  AddEvents(kEventTypeRows);
  AddEvents(kMouseEventRows);
  AddEvents(kOtherEventRows);
  AddEvents(kStepEventRows);
  AddEvents(kDrawEventRows);
  // External calls: the calling conventions only while external calls are allowed.
  AddValues({{"ty_real", 0}, {"ty_string", 1}});
  // The flag is read once, at this point. A later change neither adds nor removes these two names.
  if (!ExternalCallsDisabled) AddValues({{"dll_cdecl", 0}, {"dll_stdcall", 1}});
  // File attribute bits, which share the fa_ prefix with the alignments above but are a separate
  // set: fa_readonly and fa_center are both 1.
  AddValues({{"fa_readonly", 1},
             {"fa_hidden", 2},
             {"fa_sysfile", 4},
             {"fa_volumeid", 8},
             {"fa_directory", 16},
             {"fa_archive", 32}});
  // Cursors (there is no -5).
  AddValues({{"cr_default", 0}, {"cr_none", -1}, {"cr_arrow", -2}, {"cr_cross", -3}, {"cr_beam", -4}});
  {
    // Counts down by one for each name, from cr_size_nesw at -6 to cr_size_all at -22, so the
    // order of the names fixes their values.
    double code = -6;
    for (const char* name : {"cr_size_nesw", "cr_size_ns", "cr_size_nwse", "cr_size_we", "cr_uparrow", "cr_hourglass",
                             "cr_drag", "cr_nodrop", "cr_hsplit", "cr_vsplit", "cr_multidrag", "cr_sqlwait", "cr_no",
                             "cr_appstart", "cr_help", "cr_handpoint", "cr_size_all"})
      Code_Constant_AddReal(name, code--);
  }
  AddRows(kParticleRows);
  AddSequence(0, {"display_landscape", "display_portrait", "display_landscape_flipped", "display_portrait_flipped"});
  // Values are written out because the list is not in numeric order: phy_joint_angle is 8 and
  // comes before phy_joint_motor_speed, which is 7.
  AddValues({{"phy_joint_anchor_1_x", 0},
             {"phy_joint_anchor_1_y", 1},
             {"phy_joint_anchor_2_x", 2},
             {"phy_joint_anchor_2_y", 3},
             {"phy_joint_reaction_force_x", 4},
             {"phy_joint_reaction_force_y", 5},
             {"phy_joint_reaction_torque", 6},
             {"phy_joint_angle", 8},
             {"phy_joint_motor_speed", 7},
             {"phy_joint_motor_torque", 9},
             {"phy_joint_max_motor_torque", 10},
             {"phy_joint_translation", 11},
             {"phy_joint_speed", 12},
             {"phy_joint_motor_force", 13},
             {"phy_joint_max_motor_force", 14},
             {"phy_joint_length_1", 15},
             {"phy_joint_length_2", 16},
             {"phy_joint_damping_ratio", 17},
             {"phy_joint_frequency", 18}});
  // Separate bits again: shapes with joints is 1 + 2 = 3.
  AddValues({{"phy_debug_render_shapes", 1},
             {"phy_debug_render_joints", 2},
             {"phy_debug_render_coms", 4},
             {"phy_debug_render_aabb", 8},
             {"phy_debug_render_obb", 16},
             {"phy_debug_render_core_shapes", 32},
             {"phy_debug_render_collision_pairs", 64}});
  // From here on most sets are plain sequences from 0, each starting afresh, so equal numbers in
  // different sets are unrelated.
  AddSequence(0, {"audio_falloff_none", "audio_falloff_inverse_distance", "audio_falloff_inverse_distance_clamped",
                  "audio_falloff_linear_distance", "audio_falloff_linear_distance_clamped",
                  "audio_falloff_exponent_distance", "audio_falloff_exponent_distance_clamped"});
  AddSequence(0, {"audio_old_system", "audio_new_system"});
  AddSequence(0, {"audio_mono", "audio_stereo", "audio_3d"});
  AddSequence(0, {"ov_friends", "ov_community", "ov_players", "ov_settings", "ov_gamegroup", "ov_achievements"});
  AddSequence(0, {"lb_sort_none", "lb_sort_ascending", "lb_sort_descending"});
  AddSequence(0, {"lb_disp_none", "lb_disp_numeric", "lb_disp_time_sec", "lb_disp_time_ms"});
  AddValues({{"ugc_result_success", 1}});
  AddSequence(0, {"ugc_filetype_community", "ugc_filetype_microtrans"});
  AddSequence(0, {"ugc_visibility_public", "ugc_visibility_friends_only", "ugc_visibility_private"});
  // Mixed-case names such as these need their exact spelling in Code_Constant_FindExact, while
  // Code_Constant_Find accepts them in any case.
  AddSequence(0, {"ugc_query_RankedByVote", "ugc_query_RankedByPublicationDate",
                  "ugc_query_AcceptedForGameRankedByAcceptanceDate", "ugc_query_RankedByTrend",
                  "ugc_query_FavoritedByFriendsRankedByPublicationDate",
                  "ugc_query_CreatedByFriendsRankedByPublicationDate", "ugc_query_RankedByNumTimesReported",
                  "ugc_query_CreatedByFollowedUsersRankedByPublicationDate", "ugc_query_NotYetRated",
                  "ugc_query_RankedByTotalVotesAsc", "ugc_query_RankedByVotesUp", "ugc_query_RankedByTextSearch"});
  AddSequence(0, {"ugc_sortorder_CreationOrderDesc", "ugc_sortorder_CreationOrderAsc", "ugc_sortorder_TitleAsc",
                  "ugc_sortorder_LastUpdatedDesc", "ugc_sortorder_SubscriptionDateDesc", "ugc_sortorder_VoteScoreDesc",
                  "ugc_sortorder_ForModeration"});
  AddSequence(
      0, {"ugc_list_Published", "ugc_list_VotedOn", "ugc_list_VotedUp", "ugc_list_VotedDown", "ugc_list_WillVoteLater",
          "ugc_list_Favorited", "ugc_list_Subscribed", "ugc_list_UsedOrPlayed", "ugc_list_Followed"});
  AddSequence(0, {"ugc_match_Items", "ugc_match_Items_Mtx", "ugc_match_Items_ReadyToUse", "ugc_match_Collections",
                  "ugc_match_Artwork", "ugc_match_Videos", "ugc_match_Screenshots", "ugc_match_AllGuides",
                  "ugc_match_WebGuides", "ugc_match_IntegratedGuides", "ugc_match_UsableInGame",
                  "ugc_match_ControllerBindings"});
  AddValues({{"timezone_local", 0}, {"timezone_utc", 1}});
  // Run after all the built-ins, so a platform constant that reuses one of their names takes
  // precedence in lookups.
  if (g_platformConstants) g_platformConstants();
}
