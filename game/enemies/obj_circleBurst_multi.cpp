// obj_circleBurst_multi, the circle-burst enemy: after a spawn of 300 steps it drifts towards a
// point beside the nearest first body, stops in a middle band to swell and fire one of two bullet
// patterns, and turns back at the room's edges. The second body pops it; it kills the first body in
// its square. It draws five octagon rings, each trailing the ring outside it.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "enemies/burst_contacts.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kRings = 5;
constexpr double kPopSounds[] = {8, 9, 10, 11};

Value OwnColour(pvl::Ctx& c) { return c.call(fn::make_colour_rgb, {222, 0, 85}); }

// Half side of the hit square: 30, widened by the swell and narrowed while spawning.
Value HalfSide(pvl::Ctx& c) { return Value(30) + c[iv::grow] - c[iv::spawnGrow]; }

// The contact routine of the begin and end steps: the pop by the second body, then the kill rules.
void Contacts(pvl::Ctx& c) {
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  if (burst::InSquare(c, HalfSide(c), obj::obj_player2)) {
    for (int32_t k = 0; k < 4; ++k) c[iv::sound][k] = kPopSounds[k];
    const int32_t pick = c.call(fn::floor, {c.call(fn::random, {4})}).Int();
    c.call(fn::audio_play_sound, {c[iv::sound][pick].Get(), 3, false});
    c.call(fn::instance_destroy);
  }
  burst::KillRules(c, [&](const Value& body) { return burst::InSquare(c, HalfSide(c), body); });
}

Value ToAimPoint(pvl::Ctx& c) {
  return c.call(fn::point_direction,
                {c.x(), c.y(), c.of(c[iv::player], bv::x) + c[iv::xpos], c.of(c[iv::player], bv::y) + c[iv::ypos]});
}

// Mode 0: the approach by the body's distance. Without a first body there is nothing to aim at and
// the enemy keeps its heading.
void Approach(pvl::Ctx& c) {
  if (c[iv::grow] > 0) c[iv::grow] -= 1;
  if (!c.call(fn::instance_exists, {c[iv::player]})) return;
  const Value rs = c[bv::room_speed];
  auto d = [&] { return c.call(fn::distance_to_object, {c[iv::player]}); };
  if (d() > 800) {
    c[iv::moveSpeed] = 3;
    c[bv::direction] = ToAimPoint(c);
  }
  if (d() > 1400) {
    c[iv::moveSpeed] = 2;
    c[iv::mode] = 0;
  }
  if (d() < 500 && d() > 350 && c[iv::counter] > rs * 1.8) {
    c[iv::counter] = 0;
    c[iv::mode] = 1;
  }
  if (d() <= 350 && c[iv::counter] > rs) {
    c[iv::counter] = 0;
    c[bv::direction] = ToAimPoint(c);
    c[iv::moveSpeed] = 1.5;
  }
}

// One burst at the first body: a scattered spread of five bullets or a fan of five small ones. With
// no first body there is nothing to aim at and the enemy holds its fire.
void Burst(pvl::Ctx& c) {
  const bool scattered = c.call(fn::choose, {1, 2}) == 1;
  if (!c.call(fn::instance_exists, {obj::obj_player})) return;
  const Value x = c.x(), y = c.y();
  auto toBody = [&] {
    return c.call(fn::point_direction, {x, y, c.of(obj::obj_player, bv::x).Get(), c.of(obj::obj_player, bv::y).Get()});
  };
  if (scattered) {
    for (int32_t k = 0; k < 5; ++k) {
      c[iv::a] = c.call(fn::instance_create, {x, y, obj::obj_projectile});
      const Value speed = c.call(fn::random_range, {1, 2});
      const Value direction = toBody() + c.call(fn::random_range, {-20, 20});
      c.with(c[iv::a], [&](pvl::Ctx& bullet) {
        bullet[bv::speed] = speed;
        bullet[bv::direction] = direction;
      });
    }
    return;
  }
  c[iv::j] = -40;
  for (c[iv::i] = 0; c[iv::i] <= 4; c[iv::i] += 1) {
    c.script(code::pvl_Script_projectile_spawn_small, {x, y, 1, toBody() + c[iv::j]});
    c[iv::j] += 20;
  }
}

// Mode 1: the charge; past a second the burst, and back to the approach.
void Charge(pvl::Ctx& c) {
  c[iv::grow] += 0.2;
  c[iv::moveSpeed] = 0;
  if (!(c[iv::counter] > c[bv::room_speed])) return;
  Burst(c);
  c[iv::counter] = 0;
  c[iv::mode] = 0;
}

// The turns back in at the room's edges, in every mode.
void Edges(pvl::Ctx& c) {
  auto retreat = [&](double from, double to) {
    c[bv::direction] = c.call(fn::random_range, {from, to});
    c[iv::mode] = 2;
    c[iv::counter] = 0;
  };
  if (Value(c.y()) < 40) {
    retreat(240, 280);
    c[bv::speed] = 1.5;
  }
  if (Value(c.y()) > c[bv::room_height] - 10) {
    retreat(20, 160);
    c[iv::moveSpeed] = 1.5;
  }
  if (Value(c.x()) > c[bv::room_width]) {
    retreat(110, 250);
    c[iv::moveSpeed] = 1.5;
  }
  if (Value(c.x()) < 0) {
    c[iv::moveSpeed] = 1.5;
    retreat(290, 430);
  }
}

// The five ring shapes around the creation point, each an octagon after an anchor point r / 10 to
// the left of its centre, and the ring positions all at the instance.
void BuildRings(pvl::Ctx& c) {
  const Value x = c.x(), y = c.y();
  for (c[iv::j] = 0; c[iv::j] < c[iv::partMax]; c[iv::j] += 1) {
    const int32_t j = Value(c[iv::j]).Int();
    c[iv::path][j] = c.call(fn::path_add);
    const Value path = c[iv::path][j];
    c.call(fn::path_set_closed, {path, false});
    c[iv::len] = Value(45) - c[iv::j] * c[iv::partMax];
    const Value len = c[iv::len];
    c.call(fn::path_add_point, {path, x - len / 10, y, 100});
    for (int32_t a = 0; a <= 360; a += 45)
      c.call(fn::path_add_point,
             {path, x + c.call(fn::lengthdir_x, {len, a % 360}), y + c.call(fn::lengthdir_y, {len, a % 360}), 100});
  }
  for (int32_t k = 0; k < kRings; ++k) {
    c[iv::pointX][k] = x;
    c[iv::pointY][k] = y;
  }
}
}  // namespace

QUORRIN_EVENT(pvl_Object_obj_circleBurst_multi_Create_0) {
  c[iv::moveSpeed] = 2;
  c.script(code::pvl_Script_create_enemy);
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c[iv::counter] = c[bv::room_speed] * 2;
  c[gv::totalEnemies] += 1;
  burst::SpawnEffect(c);
  c[iv::z][0] = 1;
  c[iv::z][1] = 0;
  c[iv::blah] = c[iv::z][c.call(fn::floor, {c.call(fn::random, {2})}).Int()].Get();
  c[iv::thing] = c[iv::blah] == 1 ? -1 : 1;
  c[iv::xpos] = c.call(fn::random, {500}) * c[iv::thing];
  c[iv::ypos] = (Value(500) - c[iv::xpos]) * c[iv::thing];
  c[iv::mode] = 0;
  c[iv::grow] = 0;
  c[iv::spawnGrow] = 30;
  c[iv::spawnShrink] = 0.1;
  c[iv::colorMerge] = c.call(fn::random_range, {0.001, 0.995});
  c[iv::colorSwitch] = 0;
  c[iv::partMax] = kRings;
  c[iv::lerpAmt] = 0.3;
  BuildRings(c);
  c[iv::wait] = 0;
  c.at(bv::alarm, 0) = 2;
  burst::SpawnEffect(c);
}

QUORRIN_EVENT(pvl_Object_obj_circleBurst_multi_Step_1) { Contacts(c); }

QUORRIN_EVENT(pvl_Object_obj_circleBurst_multi_Step_2) { Contacts(c); }

QUORRIN_EVENT(pvl_Object_obj_circleBurst_multi_Alarm_0) { c[iv::wait] = 0; }

QUORRIN_EVENT(pvl_Object_obj_circleBurst_multi_Alarm_1) {
  c[iv::mode] = 0;
  c[iv::counter] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_circleBurst_multi_Alarm_2) {
  for (c[iv::i] = 0; c[iv::i] <= 7; c[iv::i] += 1)
    c.script(code::pvl_Script_projectile_spawn_small, {c.x(), c.y(), 3, c[iv::i] * 45});
}

QUORRIN_EVENT(pvl_Object_obj_circleBurst_multi_Step_0) {
  const Value rs = c[bv::room_speed];
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  if (c[iv::counter] > rs * 25) c[iv::counter] = rs * 5;
  if (c[iv::spawnGrow] > 0) c[iv::spawnGrow] -= c[iv::spawnShrink];
  if (c[iv::spawnGrow] > 0) return;
  if (c[gv::gameState] == "active") {
    if (burst::EveryNth(c[iv::counter], 4))
      c.script(code::pvl_Script_particle_trail,
               {c.x() + c[bv::sprite_width] * 0.5, c.y() + c[bv::sprite_height] * 0.5, 10, 1, OwnColour(c)});
    c[iv::counter] += 1;
    c[bv::speed] = rs == 120 ? c[iv::moveSpeed].Get() : c[iv::moveSpeed] * 2;
    if (c[iv::mode] == 0) Approach(c);
    if (c[iv::mode] == 1) Charge(c);
    Edges(c);
  } else {
    c[bv::speed] = 0;
  }
  if (c[iv::mode] == 2 && c[iv::counter] > rs * 3) c[iv::mode] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_circleBurst_multi_Draw_0) {
  c.call(fn::draw_set_colour, {OwnColour(c)});
  c[iv::lerpAmt] = 0.1;
  c[iv::pointX][0] = c.x();
  c[iv::pointY][0] = c.y();
  c.script(code::pvl_Script_draw_path_circular_geometry,
           {c[iv::path][0].Get(), c[iv::pointX][0].Get(), c[iv::pointY][0].Get(), false});
  for (c[iv::i] = 1; c[iv::i] < c[iv::partMax]; c[iv::i] += 1) {
    const int32_t i = Value(c[iv::i]).Int();
    c[iv::pointX][i] = c.call(fn::lerp, {c[iv::pointX][i].Get(), c[iv::pointX][i - 1].Get(), c[iv::lerpAmt]});
    c[iv::pointY][i] = c.call(fn::lerp, {c[iv::pointY][i].Get(), c[iv::pointY][i - 1].Get(), c[iv::lerpAmt]});
    c.script(code::pvl_Script_draw_path_circular_geometry,
             {c[iv::path][i].Get(), c[iv::pointX][i].Get(), c[iv::pointY][i].Get(), false});
  }
  c.call(fn::draw_set_colour, {c.call(fn::merge_color, {65535, 8421376, c[iv::colorMerge]})});
  burst::ColourWave(c);
}

QUORRIN_EVENT(pvl_Object_obj_circleBurst_multi_Destroy_0) {
  burst::Flash(c);
  c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 32, c[gv::particleAmount] * 4, c[gv::player1Color]});
  c.script(code::pvl_Script_destroy_enemy);
  // The ring shapes belong to the enemy alone.
  burst::FreePaths(c, iv::path, kRings);
}
