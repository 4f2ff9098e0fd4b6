// obj_pathEnemy_multi and its scripts: the path enemy rides path 0 back and forth for its first second, then stops at
// the end it reaches; standing at the far end it can be pushed back by the second body, shaking, sounding and shooting
// from the rail's start; pushed back to the start it is defeated: its drawn rail shrinks a point every fourth step and
// an alarm ends it. It may also release enemies at the rail's start. The copy of the rail is the enemy's own: it
// goes with the enemy when the enemy dies (the object has no Room End event).
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "enemies/rail_enemies.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kRail = 0, kBlip = 0, kHit = 79, kNoone = -4, kConsolePlatform = 12;
constexpr int32_t kOranges = 232, kMostOranges = 24;

// A switch that was never set is off.
bool SwitchedOn(const Value& v) {
  const uint32_t kind = v.Raw().Kind();
  return kind != KIND_UNSET && kind != KIND_UNDEFINED && v.Real() > 0.5;
}

bool Multiple(const Value& n, double m) { return std::abs(std::fmod(n.Real(), m)) <= pvl::Epsilon(); }
bool At120(pvl::Ctx& c) { return c[bv::room_speed] == 120; }
bool Touched(pvl::Ctx& c) {
  return c.call(fn::collision_circle, {c.x(), c.y(), 20, obj::obj_body2, true, true}) != Value(kNoone);
}
}  // namespace

// Starts the ride once the enemy is visible: path 0, reversing at both ends.
QUORRIN_SCRIPT(pvl_Script_pathEnemy_path_spawn) {
  if (!c[bv::visible] || !(c[iv::spawned] == 0)) return c.ret();
  c[iv::path] = kRail;
  c.call(fn::path_set_closed, {c[iv::path], false});
  c[iv::pathClone] = c.call(fn::path_duplicate, {kRail});
  c[iv::pathNumber] = c.call(fn::path_get_number, {kRail});
  c.call(fn::path_start, {c[iv::path], At120(c) ? 10 : 20, 3, false});
  c[iv::spawned] = 1;
  return c.ret();
}

// Once the first second is over: the far end holds the enemy, the near end defeats it.
QUORRIN_SCRIPT(pvl_Script_pathEnemy_path_checkposition) {
  if (c[iv::paused] == 0 && c[bv::path_position] > 0.98) {
    c[bv::path_speed] = 0;
    c[iv::attack] = 1;
  }
  if (c[bv::path_position] < 0.02 && c[iv::paused] == 0) {
    c[bv::path_speed] = 0;
    c[iv::defeated] = 1;
  }
  return c.ret();
}

// The push by the second body: slower down to -8, a shot every third step while not defeated, the
// hit sounds; released, the enemy drifts forward again.
QUORRIN_SCRIPT(pvl_Script_pathEnemy_collisions) {
  const bool touched = Touched(c);
  if (touched && Value(c[iv::attack]).Int() > 0) {
    c[bv::path_speed] -= 0.3;
    c.script(code::pvl_Script_body2_vibrate);
    if (c[bv::path_speed] < -8) c[bv::path_speed] = -8;
    const bool console = c[bv::os_type] == kConsolePlatform;
    if (Multiple(c[iv::step_counter], 3) && c[iv::defeated] == 0) {
      c[iv::player] =
          c.call(fn::instance_exists, {obj::obj_quorrin_2}) ? Value(obj::obj_quorrin_2) : Value(obj::obj_player2);
      // Without such a body its position reads as undefined, taken as the number 0.
      const Value sx = c[iv::pathStartX], sy = c[iv::pathStartY];
      const Value px = c.of(c[iv::player], bv::x).Real(), py = c.of(c[iv::player], bv::y).Real();
      const Value aim = c.call(fn::point_direction, {sx, sy, px, py});
      if (console)
        c.script(code::pvl_Script_projectile_spawn, {sx, sy, 4, aim});
      else
        c.script(code::pvl_Script_projectile_spawn_trail, {sx, sy, 4, aim, 5});
    }
    const bool fresh = c[iv::hit] == 0 && c[iv::defeated] == 0;
    if (Multiple(c[iv::step_counter], 6) || fresh) c.call(fn::audio_play_sound, {kBlip, 1, false});
    if (Multiple(c[iv::step_counter], console ? 100 : 14) || fresh) {
      if (!console) {
        const Value voice = c.call(fn::audio_play_sound, {kHit, 1, false});
        c.call(fn::audio_sound_pitch, {voice, c.call(fn::random_range, {0.75, 2})});
      }
      c[iv::hit] = 1;
      c[iv::step_counter] = 0;
    }
    c[iv::grow] = c.call(fn::random_range, {-8, 8});
    c[iv::grow2] = c.call(fn::random_range, {-8, 8});
    c[iv::collision] = 1;
  }
  if (c[iv::step_counter] > 7) c[iv::hit] = 0;
  if (!touched && c[iv::paused] == 0) {
    if (c[bv::path_speed] < 0) c[bv::path_speed] += 0.05;
    c[iv::grow] = 0;
    c[iv::collision] = 0;
  }
  return c.ret();
}

// The defeated enemy's shrinking rail and death alarm, and the spawn indicator.
QUORRIN_SCRIPT(pvl_Script_pathEnemy_statechecking) {
  if (c[iv::spawned] == 1) {
    if (Value(c[iv::defeated]).Int() > 0 && c[iv::step_counter] > 3 && c[iv::pathNumber] != 1) {
      c.call(fn::path_delete_point, {c[iv::pathClone], c[iv::pathNumber] - 1});
      c[iv::pathNumber] -= 1;
      c[iv::step_counter] = 0;
    }
    if (c[iv::pathNumber] == 2) c.at(bv::alarm, 0) = c[bv::room_speed] * 1.5;
    if (c[iv::pathNumber] == 1) c.call(fn::path_start, {c[iv::pathClone], -0.08, 2, false});
  }
  if (SwitchedOn(c[gv::pathEnemy_spawn])) {
    const Value rate = c[iv::spawnSize] / c[iv::timeToSpawn];
    c[iv::spawnGrow] += At120(c) ? rate : rate * 0.5;
  }
  if (c[iv::defeated] == 1 && Multiple(c[iv::step_counter], 3)) {
    c[iv::grow] = c.call(fn::random_range, {-8, 8});
    c[iv::grow2] = c.call(fn::random_range, {-8, 8});
    c[iv::collision] = 1;
  }
  return c.ret();
}

// Releases an enemy at the rail's start and re-arms the spawn timer.
QUORRIN_SCRIPT(pvl_Script_pathEnemy_spawn_enemy) {
  const Value usual = c[bv::room_speed] * 10;
  if (c[iv::timeToSpawn] == usual) {
    c[iv::a] = c.call(fn::instance_create, {c[iv::pathStartX], c[iv::pathStartY], obj::obj_circleEnemy});
    const Value cue = c[bv::room_speed] * 5;
    c.with(c[iv::a], [&](pvl::Ctx& enemy) {
      enemy[iv::cued] = 1;
      enemy[iv::hor_speed] = 0;
      enemy[iv::len] = 32;
      enemy.at(bv::alarm, 0) = cue;
    });
  } else {
    c[iv::a] = c.call(fn::instance_create, {c[iv::pathStartX], c[iv::pathStartY], obj::obj_turtle});
  }
  c[iv::spawnGrow] = 0;
  c[iv::timeToSpawn] = usual;
  c.at(bv::alarm, 1) = c[iv::timeToSpawn];
  return c.ret();
}

// ---- obj_pathEnemy_multi ----

void code::pvl_Object_obj_pathEnemy_multi_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::path] = 0;
  c[iv::pathClone] = 0;
  c[iv::pathStartX] = c.x();
  c[iv::pathStartY] = c.y();
  c[iv::path_wall] = 0;
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c[iv::spawn_spot] = 0;
  c[iv::mask] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_pathEnemy_mask_multi});
  c.of(c[iv::mask], iv::ownerID) = c.id();
  c.script(code::pvl_Script_create_enemy);
  c.at(bv::alarm, 2) = c[bv::room_speed];
  rails::StartState(c, c[bv::room_speed] * 10);
  c[iv::spawned] = 0;
}

void code::pvl_Object_obj_pathEnemy_multi_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_repeat_step);
}

void code::pvl_Object_obj_pathEnemy_multi_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_pathEnemy_path_spawn);
  c[iv::step_counter] += 1;
  if (c[iv::step_counter] >= c[bv::room_speed] * 15) c[iv::step_counter] = c[bv::room_speed] * 4;
  c.script(code::pvl_Script_nearest_player);
  c.script(code::pvl_Script_pathEnemy_path_checkposition);
  c.script(code::pvl_Script_pathEnemy_collisions);
  c.script(code::pvl_Script_pathEnemy_statechecking);
}

// The death: the explosion at double pitch and bursts where the enemy was made, and the enemy goes
// while the game is active.
void code::pvl_Object_obj_pathEnemy_multi_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  rails::ExplosionSound(c);
  c.script(code::pvl_Script_particle_burst, {c[bv::xstart], c[bv::ystart], 64, 128, c[gv::player1Color]});
  c.script(code::pvl_Script_particle_burst_square, {c[bv::xstart], c[bv::ystart], 1, c[gv::player1Color]});
  rails::EndOfTheDeath(c);
}

// A cue at the rail's start while releases are on and not too many oranges are about; with
// releases off the timer stops.
void code::pvl_Object_obj_pathEnemy_multi_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!SwitchedOn(c[gv::pathEnemy_spawn])) return;
  if (c.call(fn::instance_number, {kOranges}) <= kMostOranges && c[gv::gameState] != "dead") {
    const Value cue = c.call(fn::instance_create, {c[iv::pathStartX], c[iv::pathStartY], obj::obj_circleEnemy});
    const Value wait = c[bv::room_speed] * 5, me = c.id();
    c.with(cue, [&](pvl::Ctx& e) {
      e[iv::cued] = 1;
      e[iv::hor_speed] = 0;
      e[iv::len] = 32;
      e.at(bv::alarm, 0) = wait;
      e[iv::spitter_spawn] = 1;
      e[iv::spitter_ID] = me;
    });
  }
  c.at(bv::alarm, 1) = c[iv::timeToSpawn];
  c[iv::spawnGrow] = 0;
}

void code::pvl_Object_obj_pathEnemy_multi_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::paused] = 0;
}

// The explosion, the mask goes, the wall group and the count learn of it, releases are on again.
void code::pvl_Object_obj_pathEnemy_multi_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  rails::Explosion(c, c[bv::room_speed] * 0.166666666666667);
  c.with(c[iv::mask], [](pvl::Ctx& mask) { mask.call(fn::instance_destroy); });
  const bool level = static_cast<bool>(c.call(fn::instance_exists, {obj::obj_level_controller}));
  if (c[iv::path_wall] > 0.5 && level) c.script(code::pvl_Script_enemy_wall_destroy_logic);
  if (level) c.script(code::pvl_Script_destroy_enemy);
  c[gv::pathEnemy_spawn] = 1;
  rails::FreeCopy(c);
}

// The rail twice, the start box twice, the spawn marker while releases are on, the contact ring, the
// death box, and three rings for the body.
void code::pvl_Object_obj_pathEnemy_multi_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {c[gv::railColor]});
  c.call(fn::draw_set_alpha, {1});
  rails::DrawRail(c, 2);
  for (int32_t k = 0; k < 2; ++k) rails::StartBox(c, c[iv::width] * 2 + c[iv::grow], true);
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  if (SwitchedOn(c[gv::pathEnemy_spawn])) rails::StartBox(c, c[iv::spawnGrow], true);
  const Value w = c[iv::width], h = c[iv::height], g = c[iv::grow];
  if (c[iv::collision] > 0.5) {
    c.call(fn::draw_set_colour, {c[gv::wallColor]});
    c.script(code::pvl_Script_draw_circle_width, {c.x(), c.y(), w + g, 1, 48});
    c.call(fn::draw_ellipse, {c.x() - w - g, c.y() - h - g, c.x() + w + g, c.y() + h + g, true});
  }
  if (c[iv::defeated] > 0.5) rails::StartBox(c, w * 2 + c[iv::grow2], true);
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  for (int32_t ring : {0, 3, -3})
    c.script(code::pvl_Script_draw_circle_width, {c.x(), c.y(), w * 0.5 + g + ring, 1, 48});
}
