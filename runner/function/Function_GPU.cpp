// GPU state builtins: thin setters and getters of the state manager's wanted render and sampler
// states, its push and pop, and the copy of every state into a ds_map and back.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_GraphicsRest.h"
#include "function/Function_Matrix.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Gives each builtin the common signature. The two instance parameters stay unnamed because no
// builtin in this table uses them; a body that leaves argc or args unused casts them to void to
// keep warnings quiet.
#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args)

// Returns void so that a builtin, void as well, can report and leave in one statement: `return
// Report(...)`. The result must already be set by then.
void Report(const char* message) { Error_Report(message, false); }

// Values travel as raw 32-bit words. A float state has to pass through FloatBits first, since a
// plain conversion to uint32_t would store 100 instead of the bit pattern of 100.0f.
void SetRender(int state, uint32_t value) { g_GPUState.SetRenderState(state, value); }
uint32_t Render(int state) { return g_GPUState.GetRenderState(state); }

// Keeps the bit pattern, not the number: 1.0f becomes 0x3F800000. memcpy is the well-defined way
// to do this; reading the float through a uint32_t pointer would break the aliasing rules.
uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// Inverse of FloatBits: 0x3F800000 comes back as 1.0f. Only meaningful for words that were stored
// as float bits, such as the fog start and end.
float BitsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// The n values of a setter: the arguments when n are given, the first row of an array when exactly
// one is (and n > 1); null after reporting the count or array message.
RValue* SetterValues(int32_t argc, RValue* args, int32_t n, const char* countMessage, const char* arrayMessage) {
  // The returned pointer is borrowed, either args itself or the array's own items, so callers read
  // it at once and never free it. With n = 4, four arguments return args, one array of 4 returns
  // its items, one array of 3 reports the array message, and three arguments report the count
  // message.
  if (argc == n) return args;
  if (argc == 1 && n > 1) {
    const ArrayRow* row = Arg_ArrayFirstRow(&args[0]);
    // The length must match exactly; a longer row is refused too, and the null check covers an
    // argument that yields no row.
    if (row && row->length == n) return row->items;
    Report(arrayMessage);
    return nullptr;
  }
  Report(countMessage);
  return nullptr;
}

// ---- Setters ----

struct SingleSetter {
  // Describes one setter as data. With asBool the argument is reduced to 0 or 1; without it the
  // integer is stored unchanged, so an enable state set to 2 holds 2.
  int state;
  bool asBool;
  const char* message;
};

// Takes the description as a reference template argument, so each description yields its own plain
// function that the table can point to. This needs descriptions with static storage, which the
// namespace-scope constants have.
template <const SingleSetter& S>
BUILTIN(F_GPUSetSingle) {
  // Set before the argument check and not changed later, so the script gets -1 on success as well
  // as on a wrong count.
  RValue_SetReal(&result, -1.0);
  if (argc != 1) return Report(S.message);
  // A negative integer wraps to its unsigned word: -1 is stored as 0xFFFFFFFF.
  SetRender(S.state, S.asBool ? (Arg_GetBool(args, 0) ? 1u : 0u) : uint32_t(Arg_GetInt32(args, 0)));
}

// In the four enable setters' messages "\f" is a form feed: they read "true", a form feed, then "alse parameter)".
constexpr SingleSetter kBlendEnable = {
    RS_BlendEnable, false, "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)"};
constexpr SingleSetter kZTestEnable = {
    RS_ZTestEnable, false, "gpu_set_ztestenable() - wrong number of parameters (takes a single true\false parameter)"};
constexpr SingleSetter kZFunc = {RS_ZFunc, false, "gpu_set_zfunc() - should be passed a single parameter"};
constexpr SingleSetter kZWriteEnable = {
    RS_ZWriteEnable, true, "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\false parameter)"};
constexpr SingleSetter kCullMode = {RS_CullMode, false, "gpu_set_cullmode() - should be passed a single parameter"};
constexpr SingleSetter kAlphaTestEnable = {
    RS_AlphaTestEnable, true,
    "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\false parameter)"};
constexpr SingleSetter kAlphaTestRef = {RS_AlphaRef, false,
                                        "gpu_set_alphatestref() - should be passed a single parameter"};
constexpr SingleSetter kAlphaTestFunc = {RS_AlphaFunc, false,
                                         "gpu_set_alphatestfunc() - should be passed a single parameter"};

// Takes four arguments or one array of four. Any non-zero enable value turns fog on and is stored
// as given; F_GPUGetFog reduces it to 1.
BUILTIN(F_GPUSetFog) {
  RValue_SetReal(&result, -1.0);
  RValue* v = SetterValues(argc, args, 4,
                           "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
                           "gpu_set_fog() - invalid array (must be 4 values)");
  if (!v) return;
  const int32_t on = Arg_GetInt32(v, 0);
  SetRender(RS_FogEnable, uint32_t(on));
  // Turning fog off leaves the stored colour, start and end as they were, so they still show up in
  // F_GPUGetFog and F_GPUGetState.
  if (on == 0) return;
  // Keeps the low 24 bits of the colour and forces the top byte to FF: 0x0000FF is stored as
  // 0xFF0000FF. The getter returns that full word, 4278190335, not the 255 that was passed.
  SetRender(RS_FogColour, (uint32_t(Arg_GetInt32(v, 1)) & 0xFFFFFFu) | 0xFF000000u);
  SetRender(RS_FogStart, FloatBits(Arg_GetFloat(v, 2)));
  SetRender(RS_FogEnd, FloatBits(Arg_GetFloat(v, 3)));
}

// Writes all five blend states together, so no factor or separate flag survives from an earlier
// mode. Callers without their own alpha factors pass the colour pair twice and 0 for separate,
// which F_GPUGetBlendMode relies on when it compares the pairs.
void SetBlend(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha, uint32_t separate) {
  SetRender(RS_SrcBlend, src);
  SetRender(RS_DestBlend, dest);
  SetRender(RS_SrcBlendAlpha, srcAlpha);
  SetRender(RS_DestBlendAlpha, destAlpha);
  SetRender(RS_SeparateAlphaBlend, separate);
}

BUILTIN(F_GPUSetBlendMode) {
  RValue_SetReal(&result, -1.0);
  if (argc != 1) return Report("gpu_set_blendmode() - should be passed a single parameter");
  const int32_t preset = Arg_GetInt32(args, 0);
  if (preset == 3) return SetBlend(1, 4, 1, 4, 0);
  // Presets 1 and 2 choose destination factors 2 and 4; every other value except 3, handled above,
  // gets 6. An unknown preset such as 7 therefore acts as 0 and reads back as 0.
  const uint32_t dest = preset == 2 ? 4 : preset == 1 ? 2 : 6;
  SetBlend(5, dest, 5, dest, 0);
}

// Factors are stored without a range check. A pair that equals a preset is recognised by
// F_GPUGetBlendMode: 5 and 2 read back as mode 1.
BUILTIN(F_GPUSetBlendModeExt) {
  RValue_SetReal(&result, -1.0);
  RValue* v = SetterValues(argc, args, 2, "gpu_set_blendmode_ext() - should be passed two parameters",
                           "gpu_set_blendmode_ext() - invalid array (must be 2 values)");
  if (!v) return;
  const uint32_t src = uint32_t(Arg_GetInt32(v, 0)), dest = uint32_t(Arg_GetInt32(v, 1));
  SetBlend(src, dest, src, dest, 0);
}

BUILTIN(F_GPUSetBlendModeExtSepAlpha) {
  RValue_SetReal(&result, -1.0);
  RValue* v = SetterValues(argc, args, 4, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                           "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)");
  if (!v) return;
  // The final 1 marks the alpha factors as separate, even when they happen to equal the colour
  // factors.
  SetBlend(uint32_t(Arg_GetInt32(v, 0)), uint32_t(Arg_GetInt32(v, 1)), uint32_t(Arg_GetInt32(v, 2)),
           uint32_t(Arg_GetInt32(v, 3)), 1);
}

BUILTIN(F_GPUSetColourWriteEnable) {
  RValue_SetReal(&result, -1.0);
  RValue* v = SetterValues(argc, args, 4, "gpu_set_colourwriteenable() - should be passed four parameters",
                           "gpu_set_colourwriteenable() - invalid array (must be 4 values)");
  if (!v) return;
  uint32_t mask = 0;
  // Value i becomes bit i, and any non-zero value counts as on: (1, 1, 1, 0) gives mask 7, and (0,
  // 0, 0, 5) gives mask 8. F_GPUGetColourWriteEnable unpacks in the same order, so the two must
  // change together.
  for (int i = 0; i < 4; ++i) mask |= Arg_GetInt32(v, i) != 0 ? 1u << i : 0u;
  SetRender(RS_ColourWriteEnable, mask);
}

// Sampler states `first` and `first + 1` of one stage (or of all 8 for stage -1) := 0 when on, else 1.
void SetSamplerPair(int32_t stage, int first, bool on) {
  // The stored value is inverted, 0 for on and 1 for off. The sampler getters test for 0 to undo
  // this; F_GPUGetState copies the raw word instead.
  const uint32_t value = on ? 0u : 1u;
  for (int s = 0; s < kTextureStages; ++s) {
    if (stage != -1 && s != stage) continue;
    g_GPUState.SetSamplerState(s, first, value);
    // Relies on the paired state having the next number: magnifying then minifying filter, or the
    // U then V address mode. Renumbering the sampler states would break this without a compile
    // error.
    g_GPUState.SetSamplerState(s, first + 1, value);
  }
}

// The message comes as a pointer to a named constant because a string literal cannot be a template
// argument.
template <int First, const char* const* Message>
BUILTIN(F_GPUSetSamplerAll) {
  RValue_SetReal(&result, -1.0);
  if (argc != 1) return Report(*Message);
  SetSamplerPair(-1, First, Arg_GetBool(args, 0));
}

template <int First, const char* const* Message>
BUILTIN(F_GPUSetSamplerStage) {
  RValue_SetReal(&result, -1.0);
  if (argc != 2) return Report(*Message);
  const int32_t stage = Arg_GetInt32(args, 0);
  const bool on = Arg_GetBool(args, 1);
  // The unsigned comparison rejects negative stages along with those that are too large: -1
  // becomes 4294967295. Without it a script's -1 would reach SetSamplerPair, where it means all
  // stages. A rejected stage is ignored without a message.
  if (uint32_t(stage) < uint32_t(kTextureStages)) SetSamplerPair(stage, First, on);
}

// These constants exist so that the templates above can take their addresses; the text itself is
// read only when the argument count is wrong.
constexpr const char* kTexFilterMessage = "gpu_set_texfilter() - should be passed a single parameter";
constexpr const char* kTexFilterExtMessage =
    "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)";
constexpr const char* kTexRepeatMessage = "gpu_set_texrepeat() - should be passed a single parameter";
constexpr const char* kTexRepeatExtMessage =
    "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)";

// ---- Getters ----

// A getter that takes no argument: with any, result `fallback` and the message.
bool NoArguments(RValue& result, int32_t argc, double fallback, const char* name) {
  // The fallback is stored even when the count is right, so a getter that returns early
  // afterwards, as F_GPUGetBlendMode does, already has its answer in place.
  RValue_SetReal(&result, fallback);
  if (argc == 0) return true;
  char message[128];
  // snprintf cuts the text at the buffer's size, so a longer builtin name would shorten the
  // message, not overrun it.
  std::snprintf(message, sizeof message, "%s() - shouldn't take any arguments", name);
  Report(message);
  return false;
}

// Counterpart of SingleSetter. asFlag makes the answer 0 or 1 even when the setter stored another
// non-zero integer, as gpu_set_blendenable can.
struct StateGetter {
  const char* name;
  int state;
  bool asFlag;  // 1 when not 0
};

template <const StateGetter& G>
BUILTIN(F_GPUGetRender) {
  (void)args;
  if (!NoArguments(result, argc, 0.0, G.name)) return;
  const uint32_t v = Render(G.state);
  // The word is read as unsigned, and a double holds each 32-bit value exactly, so 0xFFFFFFFF
  // comes back as 4294967295, not as -1.
  RValue_SetReal(&result, G.asFlag ? (v != 0 ? 1.0 : 0.0) : double(v));
}

constexpr StateGetter kGetBlendEnable = {"gpu_get_blendenable", RS_BlendEnable, true};
constexpr StateGetter kGetZTestEnable = {"gpu_get_ztestenable", RS_ZTestEnable, true};
constexpr StateGetter kGetZFunc = {"gpu_get_zfunc", RS_ZFunc, false};
constexpr StateGetter kGetZWriteEnable = {"gpu_get_zwriteenable", RS_ZWriteEnable, true};
constexpr StateGetter kGetCullMode = {"gpu_get_cullmode", RS_CullMode, false};
constexpr StateGetter kGetSrc = {"gpu_get_blendmode_src", RS_SrcBlend, false};
constexpr StateGetter kGetDest = {"gpu_get_blendmode_dest", RS_DestBlend, false};
constexpr StateGetter kGetSrcAlpha = {"gpu_get_blendmode_srcalpha", RS_SrcBlendAlpha, false};
constexpr StateGetter kGetDestAlpha = {"gpu_get_blendmode_destalpha", RS_DestBlendAlpha, false};
constexpr StateGetter kGetAlphaTestEnable = {"gpu_get_alphatestenable", RS_AlphaTestEnable, true};
constexpr StateGetter kGetAlphaTestRef = {"gpu_get_alphatestref", RS_AlphaRef, false};
constexpr StateGetter kGetAlphaTestFunc = {"gpu_get_alphatestfunc", RS_AlphaFunc, false};

// Builds the array in the order F_GPUSetFog takes it, so the result can be passed straight back.
// Unlike its neighbours it accepts any argument count, and the colour still carries its forced top
// byte.
BUILTIN(F_GPUGetFog) {
  (void)argc, (void)args;
  const double v[4] = {Render(RS_FogEnable) != 0 ? 1.0 : 0.0, double(Render(RS_FogColour)),
                       BitsFloat(Render(RS_FogStart)), BitsFloat(Render(RS_FogEnd))};
  CreateRealArray(&result, 4, v);
}

// Works backwards from the stored factors to a preset number, so it must mirror the choices in
// F_GPUSetBlendMode.
BUILTIN(F_GPUGetBlendMode) {
  (void)args;
  if (!NoArguments(result, argc, -1.0, "gpu_get_blendmode")) return;
  const uint32_t s = Render(RS_SrcBlend), d = Render(RS_DestBlend);
  // Differing alpha factors match no preset, and the -1 from NoArguments stands. The separate flag
  // is not read: separate factors 5, 6, 5, 6 still answer 0.
  if (s != Render(RS_SrcBlendAlpha) || d != Render(RS_DestBlendAlpha)) return;
  // Stays -1 for a factor pair that no preset produces, such as 1 and 1.
  double mode = -1;
  if (s == 1 && d == 4)
    mode = 3;
  else if (s == 5 && d == 2)
    mode = 1;
  else if (s == 5 && d == 4)
    mode = 2;
  else if (s == 5 && d == 6)
    mode = 0;
  RValue_SetReal(&result, mode);
}

// Returns the colour factors only; alpha factors set separately need F_GPUGetBlendModeExtSepAlpha
// to be saved and restored.
BUILTIN(F_GPUGetBlendModeExt) {
  (void)args;
  if (!NoArguments(result, argc, -1.0, "gpu_get_blendmode_ext")) return;
  const double v[2] = {double(Render(RS_SrcBlend)), double(Render(RS_DestBlend))};
  CreateRealArray(&result, 2, v);
}

BUILTIN(F_GPUGetBlendModeExtSepAlpha) {
  (void)args;
  if (!NoArguments(result, argc, -1.0, "gpu_get_blendmode_ext_sepalpha")) return;
  const double v[4] = {double(Render(RS_SrcBlend)), double(Render(RS_DestBlend)), double(Render(RS_SrcBlendAlpha)),
                       double(Render(RS_DestBlendAlpha))};
  CreateRealArray(&result, 4, v);
}

BUILTIN(F_GPUGetColourWriteEnable) {
  (void)args;
  if (!NoArguments(result, argc, 0.0, "gpu_get_colorwriteenable_r")) return;
  const uint32_t mask = Render(RS_ColourWriteEnable);
  double v[4];
  // Unpacks bit i into element i: mask 7 gives 1, 1, 1, 0, an array that gpu_set_colorwriteenable
  // accepts as its single argument.
  for (int i = 0; i < 4; ++i) v[i] = (mask >> i) & 1u;
  CreateRealArray(&result, 4, v);
}

template <int SamplerState, const char* const* Name>
BUILTIN(F_GPUGetSampler) {
  (void)args;
  if (!NoArguments(result, argc, 0.0, *Name)) return;
  // Answers for stage 0 and the first state of the pair alone, so a change made to another stage
  // does not show here. A stored 0 means on and gives 1.
  RValue_SetReal(&result, g_GPUState.GetSamplerState(0, SamplerState) == 0 ? 1.0 : 0.0);
}

template <int SamplerState, const char* const* Message>
BUILTIN(F_GPUGetSamplerStage) {
  RValue_SetReal(&result, 0.0);
  if (argc != 1) return Report(*Message);
  const int32_t stage = Arg_GetInt32(args, 0);
  // An out-of-range stage keeps the 0.0 set above, which a script cannot tell from a setting that
  // is off.
  if (uint32_t(stage) >= uint32_t(kTextureStages)) return;
  RValue_SetReal(&result, g_GPUState.GetSamplerState(stage, SamplerState) == 0 ? 1.0 : 0.0);
}

constexpr const char* kGetTexFilterName = "gpu_get_texfilter";
constexpr const char* kGetTexRepeatName = "gpu_get_texrepeat";
constexpr const char* kGetTexFilterExtMessage =
    "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index";
constexpr const char* kGetTexRepeatExtMessage =
    "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index";

// ---- Whole state ----

BUILTIN(F_GPUPushState) {
  (void)result, (void)argc, (void)args;
  g_GPUState.PushState();
}

BUILTIN(F_GPUPopState) {
  (void)result, (void)argc, (void)args;
  g_GPUState.PopState();
}

// Links a map key to a render state. isFloat marks states whose word holds float bits, so the map
// carries a readable number such as 100.5 in place of its bit pattern.
struct StateKey {
  const char* key;
  int state;
  bool isFloat;
};
// Read in both directions, by F_GPUGetState and SetStateFromEntry, so one new row covers saving
// and restoring. Changing a key stops maps that use the old one from restoring that state.
constexpr StateKey kStateKeys[] = {
    {"blendenable", RS_BlendEnable, false},
    {"ztestenable", RS_ZTestEnable, false},
    {"zfunc", RS_ZFunc, false},
    {"zwriteenable", RS_ZWriteEnable, false},
    {"fogenable", RS_FogEnable, false},
    {"fogcolor", RS_FogColour, false},
    {"fogstart", RS_FogStart, true},
    {"fogend", RS_FogEnd, true},
    {"cullmode", RS_CullMode, false},
    {"srcblend", RS_SrcBlend, false},
    {"destblend", RS_DestBlend, false},
    {"srcblendalpha", RS_SrcBlendAlpha, false},
    {"destblendalpha", RS_DestBlendAlpha, false},
    {"sepalphaenable", RS_SeparateAlphaBlend, false},
    {"colorwriteenable", RS_ColourWriteEnable, false},
    {"alphatestenable", RS_AlphaTestEnable, false},
    {"alphatestref", RS_AlphaRef, false},
    {"alphatestfunc", RS_AlphaFunc, false},
};
// The position in this array is also the sampler state number handed to the state manager, so the
// order must follow that numbering.
constexpr const char* kSamplerKeys[kSamplerStatesPerStage] = {"magfilter", "minfilter", "addressu", "addressv"};

// Fills a new map with the 18 render keys plus 4 sampler keys for each of 8 stages, 50 entries in
// all, and returns its index. The map is not destroyed here; it stays with the script.
BUILTIN(F_GPUGetState) {
  (void)argc, (void)args;
  const int32_t map = DsMap_CreateFromPairs(0, nullptr);
  CDS_Map* m = DsMap_Get(map);
  if (m) {
    for (const StateKey& k : kStateKeys) {
      const uint32_t v = Render(k.state);
      m->AddNamed(k.key, k.isFloat ? double(BitsFloat(v)) : double(v), nullptr);
    }
    for (int s = 0; s < kSamplerStatesPerStage; ++s) {
      for (int stage = 0; stage < kTextureStages; ++stage) {
        char key[256];
        // Joins name and stage without a separator: state 0 of stage 3 becomes "magfilter3", the
        // form SetStateFromEntry takes apart again.
        std::snprintf(key, sizeof key, "%s%d", kSamplerKeys[s], stage);
        m->AddNamed(key, double(g_GPUState.GetSamplerState(stage, s)), nullptr);
      }
    }
  }
  RValue_SetReal(&result, map);
}

// One entry of a state map: a render key, or a sampler key with its stage; anything else is skipped.
void SetStateFromEntry(const char* key, RValue* value) {
  for (const StateKey& k : kStateKeys) {
    if (std::strcmp(key, k.key) != 0) continue;
    // Read as a 64-bit integer and cut to the state word, so that the colour words the map holds as
    // unsigned numbers (0xFF000000 and up) come back unchanged.
    SetRender(k.state, k.isFloat ? FloatBits(Arg_GetFloat(value, 0)) : uint32_t(Arg_GetInt64(value, 0)));
    return;
  }
  // Reached only when no render key matched in full. Sampler keys are matched by prefix because
  // the stage number follows the name.
  for (int s = 0; s < kSamplerStatesPerStage; ++s) {
    const size_t n = std::strlen(kSamplerKeys[s]);
    if (std::strncmp(key, kSamplerKeys[s], n) != 0) continue;
    // Parses what follows the name: "addressu5" gives stage 5. The range is tested on the long,
    // before the cast to int, so a huge number cannot wrap into a valid stage.
    const long stage = std::strtol(key + n, nullptr, 10);
    if (stage >= 0 && stage < kTextureStages)
      g_GPUState.SetSamplerState(int(stage), s, uint32_t(Arg_GetInt32(value, 0)));
    return;
  }
}

// Applies whatever entries the map has. States without an entry keep their current value, so a
// partial map changes only part of the state. Values go in raw, without the steps of the single
// setters: a fog colour does not get its top byte forced here.
BUILTIN(F_GPUSetState) {
  RValue_SetReal(&result, -1.0);
  if (argc != 1) return Report("gpu_set_state() - wrong number of arguments - should take ds_map");
  CDS_Map* map = DsMap_Get(Arg_GetInt32(args, 0));
  if (!map) return Report("gpu_set_state() - ds_map index is invalid");
  for (RValue* key = map->FindFirst(); key; key = map->FindNext(key)) {
    // Must come before the text is read below, since a map may also hold numeric keys; those are
    // skipped silently.
    if (key->Kind() != KIND_STRING) continue;
    DSMapEntry* entry = map->Find(key);
    if (!entry) continue;
    SetStateFromEntry(RValue_StringText(key), &entry->value);
  }
}

// Each row is conditional on a second-generation game. The template arguments tie a shared body to
// its state and message, so a getter row and its setter row must name the same state. A new
// builtin stays unreachable for scripts until it has a row here.
const BuiltinTableEntry kGPUBuiltins[] = {
    {"gpu_set_blendenable", F_GPUSetSingle<kBlendEnable>, 1, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_ztestenable", F_GPUSetSingle<kZTestEnable>, 1, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_zfunc", F_GPUSetSingle<kZFunc>, 1, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_zwriteenable", F_GPUSetSingle<kZWriteEnable>, 1, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_fog", F_GPUSetFog, 4, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_cullmode", F_GPUSetSingle<kCullMode>, 1, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_blendmode", F_GPUSetBlendMode, 1, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_blendmode_ext", F_GPUSetBlendModeExt, 2, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_blendmode_ext_sepalpha", F_GPUSetBlendModeExtSepAlpha, 4, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_colorwriteenable", F_GPUSetColourWriteEnable, 4, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_alphatestenable", F_GPUSetSingle<kAlphaTestEnable>, 1, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_alphatestref", F_GPUSetSingle<kAlphaTestRef>, 1, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_alphatestfunc", F_GPUSetSingle<kAlphaTestFunc>, 1, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_texfilter", F_GPUSetSamplerAll<SS_MagFilter, &kTexFilterMessage>, 1, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_texfilter_ext", F_GPUSetSamplerStage<SS_MagFilter, &kTexFilterExtMessage>, 2, 1,
     BuiltinWhen::SecondGeneration},
    {"gpu_set_texrepeat", F_GPUSetSamplerAll<SS_AddressU, &kTexRepeatMessage>, 1, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_texrepeat_ext", F_GPUSetSamplerStage<SS_AddressU, &kTexRepeatExtMessage>, 2, 1,
     BuiltinWhen::SecondGeneration},
    {"gpu_get_blendenable", F_GPUGetRender<kGetBlendEnable>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_ztestenable", F_GPUGetRender<kGetZTestEnable>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_zfunc", F_GPUGetRender<kGetZFunc>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_zwriteenable", F_GPUGetRender<kGetZWriteEnable>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_fog", F_GPUGetFog, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_cullmode", F_GPUGetRender<kGetCullMode>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_blendmode", F_GPUGetBlendMode, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_blendmode_ext", F_GPUGetBlendModeExt, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_blendmode_ext_sepalpha", F_GPUGetBlendModeExtSepAlpha, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_blendmode_src", F_GPUGetRender<kGetSrc>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_blendmode_dest", F_GPUGetRender<kGetDest>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_blendmode_srcalpha", F_GPUGetRender<kGetSrcAlpha>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_blendmode_destalpha", F_GPUGetRender<kGetDestAlpha>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_colorwriteenable", F_GPUGetColourWriteEnable, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_alphatestenable", F_GPUGetRender<kGetAlphaTestEnable>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_alphatestref", F_GPUGetRender<kGetAlphaTestRef>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_alphatestfunc", F_GPUGetRender<kGetAlphaTestFunc>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_texfilter", F_GPUGetSampler<SS_MagFilter, &kGetTexFilterName>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_texfilter_ext", F_GPUGetSamplerStage<SS_MagFilter, &kGetTexFilterExtMessage>, 1, 1,
     BuiltinWhen::SecondGeneration},
    {"gpu_get_texrepeat", F_GPUGetSampler<SS_AddressU, &kGetTexRepeatName>, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_texrepeat_ext", F_GPUGetSamplerStage<SS_AddressU, &kGetTexRepeatExtMessage>, 1, 1,
     BuiltinWhen::SecondGeneration},
    {"gpu_push_state", F_GPUPushState, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_pop_state", F_GPUPopState, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_get_state", F_GPUGetState, 0, 1, BuiltinWhen::SecondGeneration},
    {"gpu_set_state", F_GPUSetState, 1, 1, BuiltinWhen::SecondGeneration},
};

}  // namespace

// The one function here with external linkage; everything above sits in the unnamed namespace and
// is reached through the function pointers in the table.
void Function_GPU_Register() { Builtin_RegisterTable(kGPUBuiltins); }
