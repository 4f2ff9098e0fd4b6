// The creation code of the rooms around the levels that set up a scene: the secret chapter's
// opening, the opera scene, the thunder scene, the two rooms of the hard game's ending, the credits,
// and the secret chapter's first level, which loads its level file itself.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "rooms/room_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace roomstep;

constexpr int32_t kOperaTrack = 6, kHardEndingTrack = 20;

// The two rooms of the hard game's ending: the music falls silent while the scene plays its sounds.
void HardEnding(pvl::Ctx& c) {
  c[gv::g_room_type] = 8;
  c.script(code::pvl_Script_level_controller_destroy);
  Music(c, kHardEndingTrack, 1, 1, 0);
}

}  // namespace

// The opening scene of the secret chapter; a fade to black still running is called off.
void code::pvl_Room_room_newage_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_create, {0, 0, obj::obj_spooky_control});
  c.with(obj::obj_globalvars, [](pvl::Ctx& g) {
    g[iv::long_blackout] = 0;
    g[iv::blackout] = 0;
  });
}

void code::pvl_Room_opera_scene1_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::texture_set_interpolation, {false});
  c.call(fn::draw_set_blend_mode, {0});
  c.script(code::pvl_Script_level_controller_destroy);
  Music(c, kOperaTrack, 1, 1, 0);
  c[gv::g_room_type] = 8;
}

// No level title is drawn over the thunder scene.
void code::pvl_Room_room_thunder_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_destroy);
  c[gv::g_room_type] = 8;
  c.with(obj::obj_globalvars, [](pvl::Ctx& g) {
    g[iv::draw_level_title] = 0;
    g.script(code::pvl_Script_color_palettes);
  });
  c.call(fn::instance_create, {0, 0, obj::obj_room_thunder});
}

void code::pvl_Room_room_hardgame_ending_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  HardEnding(c);
}

void code::pvl_Room_room_hardgame_touch_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  HardEnding(c);
}

void code::pvl_Room_room_menu_credits_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::g_room_type] = 8;
  Palette(c);
}

// The secret chapter's first level: its own level start, which keeps the mode and asks for no save;
// a level already loaded for this room is kept, with the background circles where they are.
void code::pvl_Room_room_trapped1_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::g_room_type] = 8;
  if (!c.call(fn::instance_exists, {obj::obj_level_controller}))
    c.call(fn::instance_create, {-500, -500, obj::obj_level_controller});
  const Value name = c.call(fn::room_get_name, {c[bv::room]}) + ".ini";
  bool loaded = false;
  c.with(obj::obj_level_controller, [&](pvl::Ctx& level) {
    if (level[iv::file].Get().IsString() && level[iv::file] == name) return;
    level[iv::file] = name;
    level.call(fn::ini_open, {name});
    level[iv::temp_ini] = level.call(fn::ini_close);
    loaded = true;
  });
  if (loaded) ScatterCircles(c);
  c[gv::current_chapter] = 0;
  c[gv::current_level] = 0;
  c[gv::new_age] = 1;
}
