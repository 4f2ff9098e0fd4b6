// The room and asset builtins of the resource family, and the name maps of asset_get_index.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "background/Background_Main.h"
#include "base/RValue.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "background/Background_Main.h"
#include "font/Font_Main.h"
#include "object/Object_Class.h"
#include "path/Path_Main.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_Main.h"
#include "sprite/Sprite_Main.h"
#include "font/Font_Main.h"
#include "function/Function_Frame.h"
#include "function/Function_Resource.h"
#include "graphics/Graphics_Shader.h"
#include "object/Object_Class.h"
#include "platform/MemoryManager.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "base/Base_Flags.h"
#include "script/Script_Main.h"
#include "sprite/Sprite_Main.h"
#include "timeline/TimeLine_Main.h"

namespace {

// The names of one kind of resource mapped to the index a search of its table would give (the
// first or the last entry of a name). Names never change once given; the map is made again when
// the table grew, or when the entry it gives is gone.
class NameMap {
 public:
  // lastWins picks the rule for a name that occurs twice: with "a" at 3 and at 7, false gives 3
  // and true gives 7.
  NameMap(int32_t (*count)(), bool (*exists)(int32_t), const char* (*name)(int32_t), bool lastWins)
      : count_(count), exists_(exists), name_(name), lastWins_(lastWins) {}

  // The name must not be null, since it becomes a std::string key; both callers of the finders
  // test it first. A miss with an unchanged count is answered with -1 and no rebuild, so repeated
  // lookups of unknown names stay cheap.
  int32_t Find(const char* name) {
    if (builtFor_ != count_()) Build();
    auto it = map_.find(name);
    // A hit is checked against the live table, because an entry can go while the count stays the
    // same. The rebuild may then turn up another entry with that name.
    if (it != map_.end() && !Current(it->second, name)) {
      Build();
      // Build() cleared the map, so the old iterator is invalid and the search has to be done
      // again.
      it = map_.find(name);
    }
    return it == map_.end() ? -1 : it->second;
  }
  // No count equals -1, so the next Find rebuilds. The old map stays in memory until then.
  void Forget() { builtFor_ = -1; }

 private:
  // The order matters: the name is asked for only once the index is known to exist.
  bool Current(int32_t index, const char* name) const { return exists_(index) && std::strcmp(name_(index), name) == 0; }
  void Build() {
    map_.clear();
    // The count is stored first because it is both the loop's limit and the mark that Find
    // compares with later.
    builtFor_ = count_();
    for (int32_t i = 0; i < builtFor_; ++i) {
      // Tables can have gaps; a missing entry takes no key, and the indices after it keep their
      // own numbers.
      if (!exists_(i)) continue;
      // operator[] overwrites an earlier entry and so leaves the last one; emplace does nothing
      // when the key is there and so leaves the first.
      if (lastWins_)
        map_[name_(i)] = i;
      else
        map_.emplace(name_(i), i);
    }
  }

  int32_t (*count_)();
  bool (*exists_)(int32_t);
  const char* (*name_)(int32_t);
  bool lastWins_;
  // The count at the last build; -1 means that no usable map exists yet.
  int32_t builtFor_ = -1;
  // The keys are copies, so the map does not depend on the table keeping its name texts alive.
  std::unordered_map<std::string, int32_t> map_;
};

NameMap g_objects(Object_Count, Object_Exists, Object_GetName, false);
NameMap g_timelines(TimeLine_Count, TimeLine_Exists, TimeLine_GetName, false);
// Scripts are the one kind here where a later entry replaces an earlier one with the same name.
NameMap g_scripts(Script_Count, Script_Exists, Script_GetName, true);
NameMap g_rooms(Room_Count, RoomTable_Exists, Room_GetName, false);

// These wrappers give the member function Find the plain function pointer type that AssetKind
// holds.
int32_t FindObject(const char* name) { return g_objects.Find(name); }
int32_t FindTimeLine(const char* name) { return g_timelines.Find(name); }
int32_t FindScript(const char* name) { return g_scripts.Find(name); }
int32_t FindRoom(const char* name) { return g_rooms.Find(name); }

// One step of a search by name. A finder reports a miss with a negative number, and 0 is a valid
// index, so callers test for >= 0.
struct AssetKind {
  int32_t (*find)(const char* name);
  int32_t type;  // the code asset_get_type gives
};
// asset_get_index's order, and asset_get_type's.
const AssetKind kIndexOrder[] = {{Sprite_Find, 1},     {Sound_Find, 2}, {FindObject, 0},  {Audio_Find, 2},
                                 {Background_Find, 4}, {Path_Find, 5},  {Font_Find, 7},   {FindTimeLine, 8},
                                 {FindScript, 6},      {FindRoom, 3},   {Shader_Find, 10}};
// Objects come first here but third in kIndexOrder. For a name shared by an object and a sprite,
// asset_get_type gives 0 while asset_get_index gives the sprite's index.
const AssetKind kTypeOrder[] = {{FindObject, 0},      {Sprite_Find, 1}, {Sound_Find, 2},  {Audio_Find, 2},
                                {Background_Find, 4}, {Path_Find, 5},   {Font_Find, 7},   {FindTimeLine, 8},
                                {FindScript, 6},      {FindRoom, 3},    {Shader_Find, 10}};

// ---- Rooms ----

void F_room_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Room_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_room_get_name(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_AssignString(&result, Room_GetName(Arg_GetInt32(args, 0)));
}

// One body serves both dimensions: true writes the height, false the width. A room that is not
// found is left out silently.
template <bool height>
void F_room_set_size(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CRoom* room = Room_Data(Arg_GetInt32(args, 0));
  int32_t size = Arg_GetInt32(args, 1);
  if (room) (height ? room->height : room->width) = size;
}

// Replaces an owned memory-manager text with a copy of another.
void ReplaceText(char** field, const char* text) {
  // The old text is freed before the new one is read, so text must not point into the field's own
  // buffer.
  if (*field) MEM_FREE(*field);
  *field = nullptr;
  // A null text just clears the field, which is already null at this point.
  if (!text) return;
  // The terminator is counted and copied too: "abc" takes 4 bytes.
  size_t n = std::strlen(text) + 1;
  *field = static_cast<char*>(MEM_ALLOC(uint32_t(n), false));
  std::memcpy(*field, text, n);
}

// True replaces the room's creation code text, false its caption; ReplaceText frees the old text
// and stores a copy.
template <bool code>
void F_room_set_text(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CRoom* room = Room_Data(Arg_GetInt32(args, 0));
  const char* text = Arg_GetText(args, 1);
  if (room) ReplaceText(code ? &room->creationCodeText : &room->caption, text);
}

void F_room_set_persistent(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CRoom* room = Room_Data(Arg_GetInt32(args, 0));
  bool persistent = Arg_GetBool(args, 1);
  if (room) room->persistent = persistent;
}

void F_room_set_background_color(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CRoom* room = Room_Data(Arg_GetInt32(args, 0));
  int32_t colour = Arg_GetInt32(args, 1);
  bool show = Arg_GetBool(args, 2);
  if (!room) return;
  room->colour = uint32_t(colour);
  room->showColour = show;
}

// The whole record is built from arguments 2 to 11 and then stored in one assignment, so a bad
// room or slot changes nothing.
void F_room_set_background(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CRoom* room = Room_Data(Arg_GetInt32(args, 0));
  int32_t slot = Arg_GetInt32(args, 1);
  RoomBackground b;
  b.visible = Arg_GetBool(args, 2);
  b.foreground = Arg_GetBool(args, 3);
  b.index = Arg_GetInt32(args, 4);
  b.x = Arg_GetFloat(args, 5);
  b.y = Arg_GetFloat(args, 6);
  b.htiled = Arg_GetBool(args, 7);
  b.vtiled = Arg_GetBool(args, 8);
  b.hspeed = Arg_GetFloat(args, 9);
  b.vspeed = Arg_GetFloat(args, 10);
  b.alpha = Arg_GetFloat(args, 11);
  // A room has eight background slots, 0 to 7; other numbers are ignored.
  if (!room || slot < 0 || slot > 7) return;
  // No argument carries the blend, so it is taken over from the old slot. Without this line the
  // assignment below would lose it.
  b.blend = room->backgrounds[slot].blend;
  room->backgrounds[slot] = b;
}

// Argument layout: room, slot, visible, four floats for the view (3 to 6), then nine integers (7
// to 15) for port, borders, speeds and the object.
void F_room_set_view(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CRoom* room = Room_Data(Arg_GetInt32(args, 0));
  int32_t slot = Arg_GetInt32(args, 1);
  bool visible = Arg_GetBool(args, 2);
  float view[4];
  Arg_GetFloats(args, 3, 4, view);
  int32_t ints[9];
  for (int i = 0; i < 9; ++i) ints[i] = Arg_GetInt32(args, 7 + i);
  if (!room || slot < 0 || slot > 7) return;
  // The fields are written in place rather than as a whole record, so members without an argument,
  // such as the camera, keep their value.
  RoomView& v = room->views[slot];
  v.visible = visible;
  v.xview = view[0], v.yview = view[1], v.wview = view[2], v.hview = view[3];
  v.xport = ints[0], v.yport = ints[1], v.wport = ints[2], v.hport = ints[3];
  v.hborder = ints[4], v.vborder = ints[5], v.hspeed = ints[6], v.vspeed = ints[7];
  v.object = ints[8];
}

void F_room_set_view_enabled(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CRoom* room = Room_Data(Arg_GetInt32(args, 0));
  bool enabled = Arg_GetBool(args, 1);
  if (room) room->viewsEnabled = enabled;
}

void F_room_get_camera(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  CRoom* room = Room_Data(Arg_GetInt32(args, 0));
  int32_t slot = Arg_GetInt32(args, 1);
  // The room and the slot range are tested before the array is read; if either fails the answer is
  // -1.
  RValue_SetReal(&result, room && slot >= 0 && slot <= 7 ? room->views[slot].camera : -1);
}

void F_room_add(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { RValue_SetReal(&result, Room_Add()); }

void F_room_duplicate(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Room_Duplicate(Arg_GetInt32(args, 0)));
}

void F_room_assign(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t destination = Arg_GetInt32(args, 0);
  if (!Room_Assign(destination, Arg_GetInt32(args, 1))) Error_Report("Error assigning a room.", false);
}

void F_room_instance_add(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  CRoom* room = Room_Data(Arg_GetInt32(args, 0));
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  int32_t object = Arg_GetInt32(args, 3);
  // Gives what AddInstanceDef returns, or -1 without a room. The object index is passed on
  // unchecked.
  RValue_SetReal(&result, room ? room->AddInstanceDef(x, y, object) : -1);
}

// A tile of the room's template; `ext` reads the scales and the alpha that the plain form fixes.
template <bool ext>
void F_room_tile_add(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  CRoom* room = Room_Data(Arg_GetInt32(args, 0));
  int32_t v[8];
  // Arguments 1 to 8 land in v[0] to v[7]; v[0] is the background. The extended form goes on at
  // argument 9.
  for (int i = 0; i < 8; ++i) v[i] = Arg_GetInt32(args, 1 + i);
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFF;
  if (ext) {
    xscale = Arg_GetFloat(args, 9);
    yscale = Arg_GetFloat(args, 10);
    const float alpha = std::clamp(Arg_GetFloat(args, 11), 0.0f, 1.0f);  // NaN reads as 0
    // The alpha becomes the top byte over a white colour: 0.5 * 255 is 127.5, cut to 127 (0x7F),
    // which gives 0x7FFFFFFF. The plain form keeps 0xFFFFFFFF, fully opaque.
    colour = 0x00FFFFFF | uint32_t(alpha * 255) << 24;
  }
  // Set before the checks so that both early returns leave -1. A missing room returns quietly, a
  // missing background reports an error.
  RValue_SetReal(&result, -1);
  if (!room) return;
  if (!Background_Exists(v[0])) {
    Error_Report("Background does not exist.", false);
    return;
  }
  RValue_SetReal(&result, room->AddTile(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], xscale, yscale, colour));
}

void F_room_tile_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CRoom* room = Room_Data(Arg_GetInt32(args, 0))) room->ClearTiles();
}

// ---- Assets by name ----

void F_asset_get_index(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The resolver writes the result itself, -1 included, so its return value is not needed. The
  // name may also be that of a constant, not just an asset.
  Code_Constant_Resolve(Arg_GetText(args, 0), &result);
}

void F_asset_get_type(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* name = Arg_GetText(args, 0);
  int32_t type = -1;
  if (name)
    for (const AssetKind& kind : kTypeOrder)
      if (kind.find(name) >= 0) {
        // The first kind that knows the name decides, so the order of the table settles shared
        // names.
        type = kind.type;
        break;
      }
  RValue_SetReal(&result, type);
}

// The number after the function is the argument count and must cover the highest index read:
// room_set_view reads up to argument 15 and so has 16.
const BuiltinTableEntry kRoomBuiltins[] = {
    {"room_exists", F_room_exists, 1, 0},
    {"room_get_name", F_room_get_name, 1, 0},
    {"room_name", F_room_get_name, 1, 0},
    {"room_set_width", F_room_set_size<false>, 2, 1},
    {"room_set_height", F_room_set_size<true>, 2, 1},
    {"room_set_caption", F_room_set_text<false>, 2, 1},
    {"room_set_persistent", F_room_set_persistent, 2, 1},
    {"room_set_code", F_room_set_text<true>, 2, 1},
    {"room_set_background_color", F_room_set_background_color, 3, 1},
    {"room_set_background_colour", F_room_set_background_color, 3, 1},
    {"room_set_background", F_room_set_background, 12, 1},
    {"room_set_view", F_room_set_view, 16, 1},
    {"room_set_view_enabled", F_room_set_view_enabled, 2, 1},
};

// Only where rooms have layers.
const BuiltinTableEntry kRoomCamera[] = {{"room_get_camera", F_room_get_camera, 2, 1, BuiltinWhen::SecondGeneration}};

const BuiltinTableEntry kRoomEditBuiltins[] = {
    {"room_add", F_room_add, 0, 1},
    {"room_duplicate", F_room_duplicate, 1, 1},
    {"room_assign", F_room_assign, 2, 1},
    {"room_instance_add", F_room_instance_add, 4, 1},
    {"room_instance_clear", Builtin_Nothing, 1, 1},
    {"room_tile_add", F_room_tile_add<false>, 9, 1},
    {"room_tile_add_ext", F_room_tile_add<true>, 12, 1},
    {"room_tile_clear", F_room_tile_clear, 1, 1},
    {"asset_get_index", F_asset_get_index, 1, 1},
    {"asset_get_type", F_asset_get_type, 1, 1},
};

}  // namespace

// Gives only the index, not its kind: 4 may be a sprite or a room. The first kind in kIndexOrder
// that has the name wins.
int32_t Asset_FindIndex(const char* name) {
  if (!name) return -1;
  for (const AssetKind& kind : kIndexOrder) {
    int32_t index = kind.find(name);
    if (index >= 0) return index;
  }
  return -1;
}

// Assets are searched before constants, so an asset hides a constant of the same name. The result
// is set to -1 first, and a null name leaves it so and returns false.
bool Code_Constant_Resolve(const char* name, RValue* result) {
  RValue_SetReal(result, -1.0);
  int32_t index = Asset_FindIndex(name);
  if (index >= 0) {
    RValue_SetReal(result, index);
    return true;
  }
  return name && Code_Constant_FindExact(name, result);
}

// Needed when entries change while their number stays the same, because Find would then keep its
// old map. The other kinds are searched through their own functions and have no map here.
void Asset_ForgetNames() {
  g_objects.Forget();
  g_timelines.Forget();
  g_scripts.Forget();
  g_rooms.Forget();
}

void Function_ResourceRoom_Register() {
  Builtin_RegisterTable(kRoomBuiltins);
  Builtin_RegisterTable(kRoomCamera);
  Builtin_RegisterTable(kRoomEditBuiltins);
}
