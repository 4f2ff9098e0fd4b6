// The creation code of the soft game's scene and free-play rooms: the egg room, the two art rooms,
// the line-play room, the colour-change scene, the walkable third-chapter map, the soft ending and
// the vibrating square.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "rooms/room_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace roomstep;

}  // namespace

// Every body becomes the snake form with its second body, slower, at the room's centre. The room
// holds a body: its position is written through the object, which needs one.
void code::pvl_Room_room_egg_large_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.of(obj::obj_player, iv::snake) = 1;
  c.of(obj::obj_player, bv::x) = c[bv::room_width] / 2;
  c.of(obj::obj_player, bv::y) = c[bv::room_height] / 2;
  c.of(obj::obj_player, iv::player2_powerup) = 1;
  c.of(obj::obj_player, iv::moveSpeed) = 3;
  c[bv::background_colour] = 0;
  c.script(code::pvl_Script_level_controller_destroy);
  Music(c, 3, 2000, 0, 1);
  if (c.call(fn::instance_exists, {obj::obj_bgCircles})) CirclesVisibleWrite(c, false);
  c[gv::gameState] = "active";
  c[gv::g_room_type] = 98;
}

void code::pvl_Room_room_art2_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  c[gv::g_room_type] = 8;
  Music(c, 2, 5000, 10000, 1);
}

void code::pvl_Room_room_lineplay_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_destroy);
  c[gv::g_room_type] = 8;
  c[iv::player] = c.call(fn::instance_create, {c[bv::room_width] / 2, c[bv::room_height] / 2, obj::obj_player});
  c.of(c[iv::player], iv::player2_powerup) = 1;
  c.of(c[iv::player], iv::moveSpeed) = 3;
}

// The second track starts silent after the last one has faded in a tenth of a second.
void code::pvl_Room_room_art3_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  c[gv::g_room_type] = 8;
  Music(c, 2, 100, 100, 0);
  c.call(fn::instance_create, {c.x(), c.y(), obj::obj_art3_control});
}

// Keeps the palette of the room before it.
void code::pvl_Room_room_color_change_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_destroy);
  c[bv::background_colour] = 0;
  CirclesVisible(c, false);
  c.call(fn::instance_create, {c[bv::room_width] * 0.5, c[bv::room_height] * 0.5, obj::obj_color_changer_control});
  c[gv::gameState] = "active";
}

// The third chapter's map runs and shows at once, without the chapter choice.
void code::pvl_Room_room_softgame_chapter3_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_destroy);
  c[gv::g_room_type] = 40;
  Palette(c);
  Music(c, 2, 10000, 2500, 1);
  c[iv::a] = c.call(fn::instance_create, {0, 0, obj::obj_softgame_chapter3_select});
  c.of(c[iv::a], iv::active) = 1;
  c.of(c[iv::a], iv::chapter) = 1;
  c[gv::current_chapter] = 3;
  c[gv::current_level] = 0;
}

// The soft ending keeps the music of the room before it; every background line drawing is fainter.
void code::pvl_Room_room_ending_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_destroy);
  c[gv::g_room_type] = 30;
  Palette(c);
  ScatterCircles(c);
  c.call(fn::instance_create, {0, 0, obj::obj_ending1});
  c.script(code::pvl_Script_bg_spawn_lines, {0.1, 0.4, 0});
  c.script(code::pvl_Script_bg_spawn_lines, {0.6, 0.9, 0});
  c.with(obj::obj_dots_drawing, [](pvl::Ctx& dots) { dots[iv::alpha] = 0.15; });
}

void code::pvl_Room_room_vibrating_square_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_destroy);
  c[gv::g_room_type] = 8;
  Palette(c);
  c[bv::background_colour] = 0;
}
