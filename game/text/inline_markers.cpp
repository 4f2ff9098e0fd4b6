// The inline button-marker table: the map from every known marker text (InlineButtonMarker) to the
// sprite that pictures the button, and the list of the marker texts in the map's key order.
#include <cstdint>
#include <cstring>
#include <string>

#include "content/Game_Code.h"
#include "facade/Game_Facade.h"
#include "text/inline_markers.h"

namespace gv = slot::global;

namespace {

// One family of markers: its prefix, its button names in the order they are added, and the sprite
// of each. Within a family the sprites rise with the byte order of the names from `firstSprite`,
// unless the family lists its sprites one by one.
struct MarkerFamily {
  // The prefix keeps equal names apart: "X" is a button of all four pad families and also a key.
  const char* prefix;
  // The array's order decides nothing about the sprite when `sprites` is null, as the rank is
  // worked out from the names alone. With a sprite list, entry k of both arrays belongs together.
  const char* const* names;
  int32_t count;
  // Unused when `sprites` is set, where it merely repeats the lowest number of the list.
  int32_t firstSprite;
  // When set, it must hold `count` entries, one for each name in the same order.
  const int32_t* sprites;  // null: by the byte order of the names
};

// Two families read these names, so a change here touches both: the first ranks them by byte
// order, while the second pairs them by position with the sprite list below, which has to be
// reordered or extended in step.
const char* const kXboxNames[] = {"A",         "B",       "X",         "Y",          "LS",        "RS",
                                  "DPAD_NONE", "DPAD_UP", "DPAD_LEFT", "DPAD_RIGHT", "DPAD_DOWN", "LT",
                                  "RT",        "LB",      "RB",        "START",      "BACK"};
// The second pad's pictures follow the byte order but for START and BACK.
const int32_t kXboxOneSprites[] = {269, 270, 284, 285, 277, 281, 273, 275, 272, 274, 271, 278, 282, 276, 280, 279, 283};
const char* const kPs3Names[] = {"X",         "CIRCLE",  "SQUARE",    "TRIANGLE",   "LS",        "RS",
                                 "DPAD_NONE", "DPAD_UP", "DPAD_LEFT", "DPAD_RIGHT", "DPAD_DOWN", "L1",
                                 "R1",        "L2",      "R2",        "START",      "SELECT"};
// The same as the list above but for the last two names. "SHARE" and "TOUCHPAD" take the same
// ranks as "SELECT" and "START" there, 12 and 14, so the two families' sprites run in parallel, 17
// apart.
const char* const kPs4Names[] = {"X",         "CIRCLE",  "SQUARE",    "TRIANGLE",   "LS",        "RS",
                                 "DPAD_NONE", "DPAD_UP", "DPAD_LEFT", "DPAD_RIGHT", "DPAD_DOWN", "L1",
                                 "R1",        "L2",      "R2",        "TOUCHPAD",   "SHARE"};
// Digits sort before letters, and a name before any longer one that begins with it: "0" gets 155,
// "9" 164, "A" 165, "ALT" 166 and "B" 167.
const char* const kKeyNames[] = {"ENTER",
                                 "SPACE",
                                 "ESC",
                                 "CTRL",
                                 "CMD",
                                 "ALT",
                                 "SHIFT",
                                 "TAB",
                                 "BACKSPACE",
                                 "DELETE",
                                 "UP",
                                 "LEFT",
                                 "RIGHT",
                                 "DOWN",
                                 "0",
                                 "1",
                                 "2",
                                 "3",
                                 "4",
                                 "5",
                                 "6",
                                 "7",
                                 "8",
                                 "9",
                                 "A",
                                 "B",
                                 "C",
                                 "D",
                                 "E",
                                 "F",
                                 "G",
                                 "H",
                                 "I",
                                 "J",
                                 "K",
                                 "L",
                                 "M",
                                 "N",
                                 "O",
                                 "P",
                                 "Q",
                                 "R",
                                 "S",
                                 "T",
                                 "U",
                                 "V",
                                 "W",
                                 "X",
                                 "Y",
                                 "Z",
                                 "BRACKET_LEFT",
                                 "BRACKET_RIGHT",
                                 "SEMICOLON",
                                 "MARK_LEFT",
                                 "MARK_RIGHT",
                                 "QUESTION_MARK",
                                 "QUOTE",
                                 "BACKSLASH",
                                 "TILDA"};
// Byte order differs from the order written: LEFT is 214, MIDDLE 215, NONE 216 and RIGHT 217.
const char* const kMouseNames[] = {"NONE", "LEFT", "MIDDLE", "RIGHT"};
const char* const kGestureNames[] = {"TAP",
                                     "DBL_TAP",
                                     "HOLD",
                                     "ZOOM_IN",
                                     "ZOOM_OUT",
                                     "DBL_ROTATE",
                                     "FULL_CIRCLE",
                                     "HALF_CIRCLE",
                                     "QTR_CIRCLE",
                                     "SCRL_DOWN",
                                     "SCRL_UP",
                                     "SCRL_LEFT",
                                     "SCRL_RIGHT",
                                     "SWIPE_UP",
                                     "SWIPE_TOP_LEFT",
                                     "SWIPE_LEFT",
                                     "SWIPE_RIGHT",
                                     "SWIPE_TOP_RIGHT",
                                     "SWIPE_BTM_RIGHT",
                                     "SWIPE_BTM_LEFT",
                                     "SWIPE_BTM",
                                     "FINGER"};

// Takes the array by reference so that its length is known at compile time; once stored in `names`
// it is a bare pointer and the length is lost.
template <size_t N>
constexpr int32_t CountOf(const char* const (&)[N]) {
  return int32_t(N);
}

// The families fill sprites 133 to 285 without a gap or overlap: GEST 133 to 154, VK 155 to 213,
// MB 214 to 217, PS3 218 to 234, PS4 235 to 251, XBOX360 252 to 268, XBOXONE 269 to 285. A name
// added to a ranked family raises the sprite of every name that sorts after it and pushes the last
// one into the next family's range.
const MarkerFamily kFamilies[] = {
    {"XBOX360", kXboxNames, CountOf(kXboxNames), 252, nullptr},
    {"XBOXONE", kXboxNames, CountOf(kXboxNames), 269, kXboxOneSprites},
    {"PS3", kPs3Names, CountOf(kPs3Names), 218, nullptr},
    {"PS4", kPs4Names, CountOf(kPs4Names), 235, nullptr},
    {"VK", kKeyNames, CountOf(kKeyNames), 155, nullptr},
    {"MB", kMouseNames, CountOf(kMouseNames), 214, nullptr},
    {"GEST", kGestureNames, CountOf(kGestureNames), 133, nullptr},
};

// Needs `k` from 0 to `count` - 1. The rank is found by counting the smaller names, so the arrays
// need not be sorted: for "B" of XBOX360 only "A" is smaller, which gives 252 + 1 = 253.
int32_t SpriteOf(const MarkerFamily& family, int32_t k) {
  if (family.sprites) return family.sprites[k];
  int32_t below = 0;
  for (int32_t j = 0; j < family.count; ++j)
    if (std::strcmp(family.names[j], family.names[k]) < 0) ++below;
  return family.firstSprite + below;
}

// The marker list rewritten from element 0 with the map's keys in the order the map yields them.
void FillMarkerList(pvl::Ctx& c) {
  // Taken once, as the loop only reads the map.
  const pvl::Value size = c.call(fn::ds_map_size, {c[gv::im_map]});
  pvl::Value key = c.call(fn::ds_map_find_first, {c[gv::im_map]});
  // Both callers have just added to the map, so there is a first key to store.
  c[gv::im_string][0] = key;
  // The bound lets the loop ask for one key more than is left. With three keys, i = 1 and i = 2
  // store the second and third, and i = 3 gets undefined and ends the loop.
  for (int32_t i = 1; pvl::Value(i) <= size; ++i) {
    // Each step starts from the key before it, so the map must not change during the walk.
    key = c.call(fn::ds_map_find_next, {c[gv::im_map], key});
    if (key.IsUndefined()) break;
    c[gv::im_string][i] = key;
  }
}

}  // namespace

// Has to run before the other scripts here, which read the map or the list it sets up. The list is
// filled once, after all the markers are in.
RValue& code::pvl_Script_im_initialize(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                       RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[gv::im_map] = c.call(fn::ds_map_create);
  for (const MarkerFamily& family : kFamilies)
    for (int32_t k = 0; k < family.count; ++k) {
      // A named string, so that the characters behind `c_str()` outlive the call that adds them.
      const std::string marker = InlineButtonMarker{family.prefix, family.names[k]}.Text();
      c.call(fn::ds_map_add, {c[gv::im_map], marker.c_str(), SpriteOf(family, k)});
    }
  FillMarkerList(c);
  return c.ret();
}

// A marker already in the map keeps its first sprite.
RValue& code::pvl_Script_add_im_pair(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                     RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  // Keys are stored as strings because the lookups below also turn their argument into a string
  // before comparing.
  const pvl::Value key = c.call(fn::string, {c.arg(0)});
  c.call(fn::ds_map_add, {c[gv::im_map], key, c.arg(1)});
  // The whole list is rebuilt, not appended to, since a new key may fall anywhere in the map's
  // order.
  FillMarkerList(c);
  return c.ret();
}

// Gives 0 for a text that is no marker. The check against the list comes first, so the map is
// asked only for texts listed as its keys and the undefined of a failed lookup isn't returned.
RValue& code::pvl_Script_get_im_sprite(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                       RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value text = c.call(fn::string, {c.arg(0)});
  if (c.script(code::pvl_Script_is_im_string, {text}))
    return c.ret(c.call(fn::ds_map_find_value, {c[gv::im_map], text}));
  return c.ret(0);
}

// Searches the list, not the map, so a marker counts only once FillMarkerList has run after its
// addition. The whole text must equal a marker; one with a marker inside it gives 0.
RValue& code::pvl_Script_is_im_string(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                      RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value text = c.call(fn::string, {c.arg(0)});
  const pvl::Value markers = c[gv::im_string];
  const int32_t n = c.call(fn::array_length_1d, {markers}).Int();
  for (int32_t i = 0; i < n; ++i)
    if (markers.At(i) == text) return c.ret(1);
  return c.ret(0);
}

RValue& code::pvl_Script_im_strings(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                    RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  return c.ret(c[gv::im_string]);
}
