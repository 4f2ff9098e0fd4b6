// obj_path_multi, the rail rider: created by the level's wall spawning at its rail's first point,
// which then fills `path_main` with the rail and sets `path_type`. Its first Step sets the rider up;
// Alarm 2 grows the riding path point by point and starts the ride; every later Step runs the
// rider script of its type. Alarm 0, armed by the scripts once the defeated rider's rail has shrunk,
// bursts a ring of sparks from the rail's start and Alarm 1 ends it. The rider's three paths (the
// laid-out rail, its copy and the grown rail) are its own and go with it, whether it dies or the room
// ends.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "enemies/rail_enemies.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kFollowingRoom = 43, kBang = 18, kFollowingBang = 131, kConsolePlatform = 12;
constexpr int32_t kNormal = 0, kHeavy = 1, kSpitter = 2, kGhost = 3, kShooter = 4, kAuto = 5;
constexpr double kHalfSize = 64;

// Frees one path the rider owns, once.
void FreePath(pvl::Ctx& c, InstanceSlot owned) {
  const Value p = c[owned];
  if (p.IsUndefined() || !(p >= 0)) return;
  if (c.call(fn::path_exists, {p})) c.call(fn::path_delete, {p});
  c[owned] = -1;
}

// Frees the rider's emitter, which exists once it has spawned.
void FreeEmitter(pvl::Ctx& c) {
  if (c[iv::spawned] > 0.5) c.call(fn::audio_emitter_free, {c[iv::s_emit]});
}

// Frees the rider's paths: the laid-out rail, and once spawned its copy and the grown rail.
void FreeRails(pvl::Ctx& c) {
  if (c[iv::spawned] > 0.5) {
    rails::FreeCopy(c);
    FreePath(c, iv::path);
  }
  FreePath(c, iv::path_main);
}

// One flash circle at the rider, white; the rider keeps it in `handle`.
void Flash(pvl::Ctx& c, InstanceSlot handle, double size, double rate, double most, int32_t bullet, int32_t outline) {
  c[handle] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashCircle});
  c.with(c[handle], [&](pvl::Ctx& f) {
    f[iv::size] = size;
    f[iv::color] = 16777215;
    f[iv::growRate] = rate;
    f[iv::growMax] = most;
    f[iv::bullet] = bullet;
    f[iv::outline] = outline;
  });
}

// The shooter rides its rail to and fro and fires a ring of six slow bullets every three seconds.
void Shooter(pvl::Ctx& c) {
  c[bv::path_endaction] = 3;
  c[iv::step_counter] += 1;
  if (std::abs(std::fmod(c[iv::step_counter].Real(), (c[bv::room_speed] * 3).Real())) > pvl::Epsilon()) return;
  for (c[iv::i] = 0; c[iv::i] < 6; c[iv::i] += 1) {
    const Value heading = c[iv::i] / 6 * 360;
    c[iv::a] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_projectile});
    c.with(c[iv::a], [&](pvl::Ctx& bullet) {
      bullet[bv::direction] = heading;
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
  for (InstanceSlot zero : {iv::path_type, iv::alpha, iv::spawned, iv::hit, iv::defeated, iv::active, iv::touched,
                            iv::touchCounter, iv::step_counter})
    c[zero] = 0;
  c[iv::path_start_speed] = 20;
  c[iv::half_size] = kHalfSize;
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

// A ring of 36 sparks from the rail's start; the end follows a tenth of a second later.
void code::pvl_Object_obj_path_multi_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  for (c[iv::i] = 0; c[iv::i] < 36; c[iv::i] += 1) {
    const Value heading = c[iv::i] * 10;
    c[iv::a] = c.call(fn::instance_create, {c[bv::xstart], c[bv::ystart], obj::obj_fireworks});
    c.with(c[iv::a], [&](pvl::Ctx& f) {
      f[bv::direction] = heading;
      f[bv::speed] = 10;
    });
  }
  c.at(bv::alarm, 1) = c[bv::room_speed] * 0.1;
}

// The end of a defeated rider, with its own sound in the room whose sound follows the body.
void code::pvl_Object_obj_path_multi_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::room] == Value(kFollowingRoom)) {
    c.call(fn::audio_play_sound, {kFollowingBang, 10, false});
  } else {
    const Value bang = c.call(fn::audio_play_sound, {kBang, 10, false});
    c.call(fn::audio_sound_pitch, {bang, 2});
  }
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_path_multi_Alarm_3(CInstance*, CInstance*) {}

void code::pvl_Object_obj_path_multi_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeEmitter(c);
  FreeRails(c);
  c[iv::spawned] = 0;
}

// The death feedback of a rider that had spawned, then the marks it leaves: the auto-rail flag, the
// detach text, the wall group.
void code::pvl_Object_obj_path_multi_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeEmitter(c);
  if (c[iv::spawned] > 0.5) {
    if (c[bv::os_type] == kConsolePlatform) {
      c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 32, 16, c[gv::player1Color]});
    } else {
      if (!c.call(fn::instance_exists, {obj::obj_radial_blur})) {
        c[iv::blur] = c.call(fn::instance_create, {c[bv::xstart], c[bv::ystart], obj::obj_radial_blur});
        c.of(c[iv::blur], iv::offset_per_frame) = 0.003;
      }
      c[iv::i] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_vibration});
      c.with(c[iv::i], [](pvl::Ctx& v) {
        v.at(bv::alarm, 1) = 40;
        v[iv::vib] = 0.8;
      });
    }
    c[iv::f] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
    c.with(c[iv::f], [](pvl::Ctx& s) { s.at(bv::alarm, 0) = 20; });
    Flash(c, iv::a, 32, 1, 7, 0, 1);
    Flash(c, iv::b, 64, 2, 12, 0, 1);
    Flash(c, iv::c, 90, 3, 6, 1, 0);
    Flash(c, iv::d, 200, 3, 12, 0, 1);
  }
  FreeRails(c);
  if (c[gv::auto_rail_active] > 0.5) {
    c[gv::auto_rail_active] = 0;
    c.with(obj::obj_projectile_controller, [](pvl::Ctx& pool) { pool[iv::auto_rail] = 0; });
  }
  if (c.call(fn::instance_exists, {obj::obj_tut_detach}))
    c.with(obj::obj_tut_detach, [](pvl::Ctx& text) { text[iv::fade_out] = 1; });
  if (c.call(fn::instance_exists, {obj::obj_level_controller})) c.script(code::pvl_Script_enemy_wall_destroy_logic);
}

// The rail (the collapsing copy once defeated, the whole laid-out rail for the auto rider, else the
// rail grown so far), two squares at its start, and the rider by its kind.
void code::pvl_Object_obj_path_multi_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!(c[iv::spawned] > 0.5)) return;
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {c[gv::railColor]});
  const int32_t kind = Value(c[iv::path_type]).Int();
  const bool dead = c[iv::defeated] > 0.5;
  const Value rail = dead ? c[iv::pathClone] : kind == kAuto ? c[iv::path_main] : c[iv::path];
  c.script(code::pvl_Script_draw_path_workaround,
           {rail, c[iv::pathStartX] + c[iv::grow] / 4, c[iv::pathStartY] + c[iv::grow2] / 4, false});
  const Value w = c[iv::width], g = c[iv::grow];
  rails::StartBox(c, w * 2 + g, true);
  rails::StartBox(c, c[iv::spawnGrow], true);
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  if (kind == kAuto) {
    c.call(fn::draw_set_colour, {c[gv::wallColor]});
    c.call(fn::draw_circle, {c.x(), c.y(), c[iv::half_size], false});
    c.call(fn::draw_set_colour, {c[gv::wallPaintedColor]});
    c.script(code::pvl_Script_draw_circle_width, {c.x(), c.y(), c[iv::half_size], 3, 64});
  } else {
    c.call(fn::draw_circle, {c.x(), c.y(), w * 0.5 + g, false});
    if (c[iv::collision] > 0.5) c.script(code::pvl_Script_draw_circle_width, {c.x(), c.y(), w + g, 1, 48});
  }
  if (dead) rails::StartBox(c, w * 2 + c[iv::grow2], true);
  if (kind == kGhost) c.script(code::pvl_Script_path_detachghost_text);
}
