// The rail riders: the one-time set-up that lays the rider's growing rail, its sound and its
// companions, and the per-step scripts of the normal, spitter, heavy and auto riders. Each rider
// rides to its rail's far end and holds; a blob of the second body pushes it back, and pushed back to
// the rail's start it is defeated: the drawn rail shrinks a point every fourth step and an alarm ends
// it. The four scripts are one common step with a member's choices at the marked places.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kRailSound = 75, kStartSound = 74, kBlip = 0, kSpitterHit = 79, kAutoBlip = 152;
constexpr int32_t kSilentRoom = 51, kSecretRoom = 38;
constexpr int32_t kNoone = -4;
constexpr int32_t kAutoRider = 5, kFastRail = 7;

enum class Member { kNormal, kSpitter, kHeavy, kAuto };

bool Multiple(const Value& n, double m) { return std::abs(std::fmod(n.Real(), m)) <= pvl::Epsilon(); }

bool Touching(pvl::Ctx& c, double radius) {
  return c.call(fn::collision_circle, {c.x(), c.y(), radius, obj::obj_body2, false, true}) != Value(kNoone);
}

// The normal rider's sparks in the first body's colour.
void Sparks(pvl::Ctx& c) { c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 8, 1, c[gv::player1Color]}); }

// Plays a sound at priority 1 without looping and sets the voice's pitch.
Value Blip(pvl::Ctx& c, int32_t sound, const Value& pitch) {
  const Value voice = c.call(fn::audio_play_sound, {sound, 1, false});
  c.call(fn::audio_sound_pitch, {voice, pitch});
  return voice;
}

// The common step of the four riders.
void RideStep(pvl::Ctx& c, Member m) {
  if (!(c[iv::spawned] == 1) || !(c[iv::spawning] == 0)) return;
  const bool normal = m == Member::kNormal, spitter = m == Member::kSpitter, heavy = m == Member::kHeavy,
             automatic = m == Member::kAuto;
  c[iv::step_counter] += 1;
  const Value len = c.call(fn::path_get_length, {c[iv::path]});
  // Near-end easing (on a rail of no length 200 / len is infinite: every position is near the end).
  if ((normal || automatic) && c[bv::path_position] > Value(1) - Value(200) / len && c[iv::attack] == 0)
    c[bv::path_speed] = c.call(fn::lerp, {2, c[bv::path_speed], 0.95});
  if (automatic && c[iv::paused]) c[iv::alpha] = c[bv::path_position] + 0.1;
  // [a] The far end.
  if (c[bv::path_position] > 0.99 && Value(c[iv::paused]).Int() > 0) {
    if (heavy || automatic) c[bv::path_position] = 0.99;
    c[bv::path_speed] = 0;
    if (normal && c[iv::attack] == 0) c[iv::path_ending] = c[bv::path_position];
    c[iv::attack] = 1;
    if (automatic) {
      c[iv::paused] = 0;
      c.at(bv::view_object, 0) = c.id();
    }
  }
  // [b] The near end.
  const Value nearEnd = Value(20) / len;
  if (normal || automatic) {
    if (c[bv::path_position] < nearEnd && c[iv::paused] == 0 && (automatic || c[iv::defeated] == 0)) {
      c[bv::path_position] = c.call(fn::lerp, {0.0001, c[bv::path_position], 0.95});
      c[bv::path_speed] = 0;
      c[iv::defeated] = 1;
    }
  } else {
    if (c[bv::path_position] > 0.0001 && c[bv::path_position] < 0.005 && c[iv::paused] == 0) {
      c[bv::path_speed] = -0.04;
      c[iv::defeated] = 1;
    }
    if (c[bv::path_position] < 0.00001 && c[iv::paused] == 0) c[bv::path_speed] = 0;
    if (heavy && c[bv::path_position] > 0.99) {
      c[bv::path_position] = 0.99;
      c[bv::path_speed] = 0;
    }
  }
  // [c] Contact.
  const double radius = automatic ? 64 : 20;
  const bool bodyExists = static_cast<bool>(c.call(fn::instance_exists, {obj::obj_body2}));
  bool contact = false;
  if (normal)
    contact = Value(c[iv::attack]).Int() > 0 && c[iv::defeated] == 0 && Touching(c, radius);
  else if (automatic)
    contact = c[iv::attack] && bodyExists && Touching(c, radius);
  else
    contact = c[iv::attack] && Touching(c, radius);
  if (contact) {
    if (normal) {
      c[bv::path_speed] -= 0.07;
      c.script(code::pvl_Script_body2_vibrate);
      c[iv::touched] = 1;
      if (c[bv::path_speed] < -8) c[bv::path_speed] = -8;
      if (Multiple(c[iv::step_counter], 18)) Sparks(c);
      if (Multiple(c[iv::step_counter], 6)) c[iv::blip_audio] = Blip(c, kBlip, 1);
    } else if (automatic) {
      if (c[iv::paused] == 0 && c[iv::defeated] == 0) {
        if (c[bv::path_speed] > -1)
          c[bv::path_speed] -= 0.01;
        else
          c[bv::path_speed] = -1.5;
      }
      if (Multiple(c[iv::step_counter], 40)) c[iv::blip_audio] = Blip(c, kAutoBlip, 1);
    } else {
      c[bv::path_speed] -= 0.05;
      c[iv::touched] = 1;
      if (c[bv::path_speed] < -4) c[bv::path_speed] = -4;
      if (spitter) {
        if (Multiple(c[iv::step_counter], 3) && c[iv::defeated] == 0) {
          const Value sx = c[iv::pathStartX], sy = c[iv::pathStartY];
          const Value aim =
              c.call(fn::point_direction, {sx, sy, c.of(c[iv::player], bv::x), c.of(c[iv::player], bv::y)});
          c.script(code::pvl_Script_projectile_spawn_trail, {sx, sy, 4, aim, 2});
        }
        if (Multiple(c[iv::step_counter], 14) || c[iv::hit] == 0) {
          Blip(c, kSpitterHit, c.call(fn::random_range, {0.75, 2}));
          c[iv::hit] = 1;
          c[iv::step_counter] = 0;
        }
      }
      if (Multiple(c[iv::step_counter], 6)) {
        c.call(fn::audio_sound_pitch, {kBlip, 1});
        c.call(fn::audio_play_sound, {kBlip, 1, false});
      }
    }
    c[iv::paused] = 0;
    c[iv::grow] = c.call(fn::random_range, {-8, 8});
    c[iv::grow2] = c.call(fn::random_range, {-8, 8});
    c[iv::collision] = 1;
  }
  if (c[iv::step_counter] > 7) c[iv::hit] = 0;
  // [d] Release.
  bool released = false;
  if (automatic)
    released = bodyExists && !Touching(c, radius) && c[iv::paused] == 0;
  else
    released = !Touching(c, radius) && c[iv::paused] == 0 && (!heavy || c[bv::path_position] < 0.99);
  if (released) {
    if (automatic) {
      if (c[bv::path_speed] < 0)
        c[bv::path_speed] += 0.01;
      else
        c[bv::path_speed] = 0;
    } else if (c[bv::path_speed] < 0) {
      c[bv::path_speed] += 0.024;
      if (normal && Multiple(c[iv::step_counter], 18)) Sparks(c);
    }
    c[iv::grow] = 0;
    c[iv::collision] = 0;
    if (heavy && c[bv::path_speed] >= 0 && c[bv::path_speed] < 3) c[bv::path_speed] += 0.05;
  }
  // The rail shrinks once defeated.
  if (Value(c[iv::defeated]).Int() > 0 && c[iv::step_counter] > 3 && c[iv::pathNumber] != 1) {
    c.call(fn::path_delete_point, {c[iv::pathClone], c[iv::pathNumber] - 1});
    c[iv::pathNumber] -= 1;
    c[iv::step_counter] = 0;
  }
  // [e] Pinning.
  if (normal && c[iv::defeated]) c[bv::path_position] = 0.001;
  if (automatic && c[iv::defeated] && c[bv::path_position] > 0.1) c[bv::path_position] = 0.001;
  // [f] and [g]: the death alarm and the last point.
  const bool slow = spitter || heavy;
  if (c[iv::pathNumber] == 2) c.at(bv::alarm, 0) = c[bv::room_speed] * (slow ? 2 : 1);
  if (c[iv::pathNumber] == 1) c.call(fn::path_start, {c[iv::pathClone], slow ? -0.08 : -0.16, 2, false});
  if (c[iv::defeated]) {
    if (Multiple(c[iv::step_counter], 3)) {
      c[iv::grow] = c.call(fn::random_range, {-8, 8});
      c[iv::grow2] = c.call(fn::random_range, {-8, 8});
      c[iv::collision] = 1;
    }
    c[iv::initPitch] += 0.001;
  }
  if (normal && c[iv::attack] && c[bv::path_position] > c[iv::path_ending]) c[bv::path_position] = c[iv::path_ending];
  c[iv::audioPitch] = c[iv::initPitch] - c[bv::path_position];
  c.call(fn::audio_emitter_pitch, {c[iv::s_emit], c[iv::audioPitch]});
  if (automatic)
    c.call(fn::audio_emitter_position, {c[iv::s_emit], c.of(obj::obj_player, bv::x), c.of(obj::obj_player, bv::y), 0});
}
}  // namespace

// The rider's one-time set-up: the empty riding path that its Alarm 2 grows from a copy of the
// source path, the type's settings, the looping sound on an emitter scaled to the room.
QUORRIN_SCRIPT(pvl_Script_path_multi_spawn) {
  c[iv::spawning] = 1;
  c[iv::pathPointPos] = 0;
  c[iv::time_between_points_spawn] = c[bv::room_speed] * 0.083333;
  c.at(bv::alarm, 2) = c[iv::time_between_points_spawn];
  c[iv::path] = c.call(fn::path_add);
  c.call(fn::path_set_closed, {c[iv::path], false});
  c[iv::pathClone] = c.call(fn::path_duplicate, {c[iv::path_main]});
  c[iv::pathNumber] = c.call(fn::path_get_number, {c[iv::path_main]});
  c.call(fn::path_start, {c[iv::path], c[iv::path_start_speed], 15, false});
  const int32_t type = Value(c[iv::path_type]).Int();
  if (type == kFastRail) {
    c[iv::time_between_points_spawn] = c[bv::room_speed] * 0.02777;
    c[iv::alpha] = 1;
  } else if (type == kAutoRider) {
    c[iv::alpha] = 0;
    c[gv::auto_rail_active] = 1;
    c.with(obj::obj_projectile_controller, [](pvl::Ctx& pool) { pool[iv::auto_rail] = 1; });
    c[iv::collider] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_collider_circ128});
    c.of(c[iv::collider], iv::owner_id) = c.id();
  } else {
    c[iv::alpha] = 1;
  }
  for (InstanceSlot zero :
       {iv::defeated, iv::collision, iv::grow, iv::grow2, iv::attack, iv::step_counter, iv::hit, iv::spawnGrow})
    c[zero] = 0;
  c[iv::paused] = 1;
  c[iv::spawnSize] = 30;
  c[iv::width] = 16;
  c[iv::height] = 16;
  c[iv::s_emit] = c.call(fn::audio_emitter_create);
  c.call(fn::audio_play_sound_on, {c[iv::s_emit], kRailSound, true, 5});
  c.call(fn::audio_emitter_falloff, {c[iv::s_emit], c[bv::room_width] * 0.6, c[bv::room_width] * 1.2, 1});
  c[iv::audioPitch] = 1;
  c[iv::initPitch] = 2;
  c[iv::touched] = 0;
  c[iv::touchCounter] = 0;
  c[iv::spawned] = 1;
  if (c[bv::room] == Value(kSilentRoom)) {
    c.call(fn::audio_emitter_gain, {c[iv::s_emit], 0});
  } else {
    c[iv::start_sound] = c.call(fn::audio_play_sound, {kStartSound, 10, false});
    c.call(fn::audio_sound_pitch, {c[iv::start_sound], c.call(fn::random_range, {0.7, 1.3})});
    c.call(fn::audio_emitter_gain, {c[iv::s_emit], 1});
    if (c[bv::room] == Value(kSecretRoom)) c.of(obj::obj_secret_gradient_controller, iv::emitter_spawned) = 1;
  }
  return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_path_multi_normal_rail) {
  RideStep(c, Member::kNormal);
  return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_path_multi_spitter_rail) {
  RideStep(c, Member::kSpitter);
  return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_path_multi_heavy_rail) {
  RideStep(c, Member::kHeavy);
  return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_path_auto_move) {
  RideStep(c, Member::kAuto);
  return c.ret();
}
