// obj_path_multi, the rail rider: created by the level's wall spawning at its rail's first point,
// which then fills `path_main` with the rail and sets `path_type`. Its first Step sets the rider up;
// Alarm 2 grows the riding path point by point and starts the ride; every later Step runs the
// rider script of its type. Alarm 0, armed by the scripts once the defeated rider's rail has shrunk,
// ends it.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kFollowingRoom = 43;
constexpr int32_t kNormal = 0, kHeavy = 1, kSpitter = 2, kGhost = 3, kShooter = 4, kAuto = 5;
constexpr double kBallSize = 64;

// The shooter rides its rail to and fro and fires a ring of six slow bullets every three seconds.
void Shooter(pvl::Ctx& c) {
  c[bv::path_endaction] = 3;
  c[iv::step_counter] += 1;
  if (std::abs(std::fmod(c[iv::step_counter].Real(), (c[bv::room_speed] * 3).Real())) > pvl::Epsilon()) return;
  for (int32_t i = 0; i < 6; ++i) {
    c[iv::a] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_projectile});
    c.with(c[iv::a], [i](pvl::Ctx& bullet) {
      bullet[bv::direction] = i * 60;
      bullet[bv::speed] = 0.5;
    });
  }
}
}  // namespace

void code::pvl_Object_obj_path_multi_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::path_main] = c.call(fn::path_add);
  c.call(fn::path_set_closed, {c[iv::path_main], false});
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c[iv::spawn_spot] = 0;
  c.at(bv::alarm, 6) = 1;
  c[iv::pathStartX] = c.x();
  c[iv::pathStartY] = c.y();
  for (InstanceSlot zero :
       {iv::path_type, iv::alpha, iv::spawned, iv::hit, iv::defeated, iv::touched, iv::touchCounter, iv::step_counter})
    c[zero] = 0;
  c[iv::path_start_speed] = 20;
  c[iv::ball_size] = kBallSize;
  c[iv::path_ending] = 1;
}

void code::pvl_Object_obj_path_multi_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_repeat_step);
}

void code::pvl_Object_obj_path_multi_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::spawned]) c.script(code::pvl_Script_path_multi_spawn);
  if (c[iv::spawned]) {
    if (c[bv::room] == Value(kFollowingRoom))
      c.call(fn::audio_emitter_position,
             {c[iv::s_emit], c.of(obj::obj_player, bv::x), c.of(obj::obj_player, bv::y), 0});
    else
      c.call(fn::audio_emitter_position, {c[iv::s_emit], c.x(), c.y(), 0});
    c.script(code::pvl_Script_nearest_player);
    switch (Value(c[iv::path_type]).Int()) {
      case kHeavy:
        c.script(code::pvl_Script_path_multi_heavy_rail);
        break;
      case kSpitter:
        c.script(code::pvl_Script_path_multi_spitter_rail);
        break;
      case kGhost:
        c.script(code::pvl_Script_path_multi_normal_rail);
        c.script(code::pvl_Script_path_detachghost_touch);
        break;
      case kShooter:
        Shooter(c);
        break;
      case kAuto:
        c.script(code::pvl_Script_path_auto_move);
        break;
      case kNormal:
      default:
        c.script(code::pvl_Script_path_multi_normal_rail);
        break;
    }
  }
  if (c[iv::step_counter] >= c[bv::room_speed] * 15) c[iv::step_counter] = c[bv::room_speed] * 4;
}

// The growing rail: one point of the copy per firing; the firing after the last starts the ride.
void code::pvl_Object_obj_path_multi_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::path_get_number, {c[iv::path]}) >= c[iv::pathNumber]) {
    c[iv::spawning] = 0;
  } else {
    const Value from = c[iv::pathClone], n = c[iv::pathPointPos];
    c.call(fn::path_add_point,
           {c[iv::path], c.call(fn::path_get_point_x, {from, n}), c.call(fn::path_get_point_y, {from, n}), 100});
    c[iv::pathPointPos] += 1;
    c.at(bv::alarm, 2) = c[iv::time_between_points_spawn];
  }
  if (c[iv::spawning] == 0) c.call(fn::path_start, {c[iv::path], c[iv::path_start_speed], 0, false});
}

void code::pvl_Object_obj_path_multi_Alarm_6(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
}

// The end of a defeated rider.
void code::pvl_Object_obj_path_multi_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_path_multi_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::spawned]) c.call(fn::audio_emitter_free, {c[iv::s_emit]});
  c[gv::auto_rail_active] = 0;
  c.with(obj::obj_projectile_controller, [](pvl::Ctx& pool) { pool[iv::auto_rail] = 0; });
  if (c.call(fn::instance_exists, {obj::obj_level_controller})) c.script(code::pvl_Script_enemy_wall_destroy_logic);
}

// The rail at the rider's alpha in the rail colour, shaken while touched, and the rider's disc.
void code::pvl_Object_obj_path_multi_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::spawned]) return;
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {c[gv::railColor]});
  const Value rail = c[iv::defeated] ? c[iv::pathClone] : c[iv::path];
  if (c.call(fn::path_get_number, {rail}) > 1) {
    const Value dx = c[iv::pathStartX] + c[iv::grow] - c.call(fn::path_get_point_x, {rail, 0});
    const Value dy = c[iv::pathStartY] + c[iv::grow2] - c.call(fn::path_get_point_y, {rail, 0});
    const int32_t n = c.call(fn::path_get_number, {rail}).Int();
    for (int32_t k = 1; k < n; ++k)
      c.call(fn::draw_line_width,
             {c.call(fn::path_get_point_x, {rail, k - 1}) + dx, c.call(fn::path_get_point_y, {rail, k - 1}) + dy,
              c.call(fn::path_get_point_x, {rail, k}) + dx, c.call(fn::path_get_point_y, {rail, k}) + dy, 4});
  }
  c.call(fn::draw_circle, {c.x(), c.y(), c[iv::width], false});
  c.script(code::pvl_Script_path_detachghost_text);
  c.call(fn::draw_set_alpha, {1});
}
