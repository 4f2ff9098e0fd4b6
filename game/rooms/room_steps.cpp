// The steps room creation code is made of: level start, music by track number, the background
// circles, the move on past a tutorial in hard mode.
#include "rooms/room_steps.h"

#include "content/Game_Code.h"
#include "content/Game_Objects.h"

namespace roomstep {
namespace {
namespace iv = slot::self;
namespace gv = slot::global;
using pvl::Value;
}  // namespace

Value TrackSound(pvl::Ctx& c, int32_t k) { return c[gv::music_track].Get().At(k); }

bool Playing(pvl::Ctx& c, int32_t k) { return bool(c.call(fn::audio_is_playing, {TrackSound(c, k)})); }

// Changes the music to track k: fade times in milliseconds, gain 0 to 1.
void Music(pvl::Ctx& c, int32_t k, double fadeOut, double fadeIn, double gain) {
  c.script(code::pvl_Script_music_change_track, {TrackSound(c, k), fadeOut, fadeIn, gain});
}

// Shows or hides every background circle; a room without one is fine.
void CirclesVisible(pvl::Ctx& c, bool visible) {
  c.with(obj::obj_bgCircles, [&](pvl::Ctx& circle) { circle[bv::visible] = visible; });
}

// Shows or hides the background circles through their object: the rooms that do this place one.
void CirclesVisibleWrite(pvl::Ctx& c, bool visible) { c.of(obj::obj_bgCircles, bv::visible) = visible; }

bool HardMode(pvl::Ctx& c) { return bool(c[gv::hard_mode]); }

// In hard mode a tutorial passes on: the next room of the room order, and the level count moves on.
void SkipInHardMode(pvl::Ctx& c) {
  if (!HardMode(c)) return;
  c.call(fn::room_goto_next);
  c[gv::current_level] += 1;
}

// A level: the level start, then the file the room names, which is the one it derives.
void Level(pvl::Ctx& c, const char* file) {
  c.script(code::pvl_Script_level_controller_spawn);
  if (file) c.with(obj::obj_level_controller, [&](pvl::Ctx& level) { level[iv::file] = file; });
}

void LevelControllerWhenMissing(pvl::Ctx& c, bool coopMakesHard) {
  if (!c.call(fn::instance_exists, {obj::obj_level_controller}))
    c.call(fn::instance_create, {-500, -500, obj::obj_level_controller});
  if (coopMakesHard && c[gv::coop_mode]) c[gv::hard_mode] = 1;
}

void ReadRoomFile(pvl::Ctx& c, bool saveRequest) {
  const Value name = c.call(fn::room_get_name, {c[bv::room]}) + ".ini";
  c.with(obj::obj_level_controller, [&](pvl::Ctx& level) {
    if (level[iv::file].Get().IsString() && level[iv::file] == name) return;
    level[iv::file] = name;
    level.call(fn::ini_open, {name});
    level[iv::temp_ini] = level.call(fn::ini_close);
    if (saveRequest) level.with(obj::obj_load_save, [](pvl::Ctx& saver) { saver[iv::game_saving] = 1; });
  });
}

// Scatters the background circles over the room.
void ScatterCircles(pvl::Ctx& c) {
  c.with(obj::obj_bgCircles, [](pvl::Ctx& circle) {
    circle[bv::x] = circle.call(fn::random, {circle[bv::room_width]});
    circle[bv::y] = circle.call(fn::random, {circle[bv::room_height]});
  });
}

// The palette retargeted to the current room type, through the global controller.
void Palette(pvl::Ctx& c) {
  c.with(obj::obj_globalvars, [](pvl::Ctx& g) { g.script(code::pvl_Script_color_palettes); });
}

void OwnPlacedWalls(pvl::Ctx& c, int32_t layer, int32_t group, bool (*which)(pvl::Ctx& wall)) {
  for (int32_t owner : {layer, group}) {
    c.of(owner, iv::state) = "active";
    c.of(owner, iv::totalObjects) = 0;
  }
  c.with(obj::obj_wallParent_multi, [&](pvl::Ctx& wall) {
    if (which && !which(wall)) return;
    wall[iv::layerID] = layer;
    wall[iv::groupID] = group;
  });
}
}  // namespace roomstep
