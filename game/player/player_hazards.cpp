// What the bodies meet besides walls: bullet instances, seeking bullets and the lethal object hit
// them; the pooled bullets of the level's bullet pool hit them or, for the mines aimed at the other
// body, are cleared by them; turrets push them out. A hit takes a life of the first body; it stuns
// the second body, or ends the game in a co-op game or on the hard setting; it pops the hard body.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "bullets/bullet_pool.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kLethalObject = 231;  // an object of the game data that is a hazard on contact
using enum bullets::BulletKind;
constexpr double kContactRadius = 4, kMineHit = 2, kMineClear = 34, kSecondExtraReach = 4;
constexpr double kNoOne = -4;
constexpr int32_t kSoundHitA = 14, kSoundHitB = 15, kSoundHitC = 16;
constexpr int32_t kMineClearSound = 0;
constexpr int32_t kShakeSteps = 20;

void Hit(pvl::Ctx& c) {
  c[iv::player] = c.id();
  c.script(code::pvl_Script_player_death);
}

// Walks the bullet pool's candidate list in `listSlot`, each entry once: `visit(kind, gap, size)`,
// with the gap from the caller's bounding box to the bullet and the bullets' hit radius, answers
// true when the caller clears that mine, which then goes with a burst in `colour`; its entry leaves
// the list and the next one moves into its place.
template <typename Visit>
void WalkPoolCandidates(pvl::Ctx& c, InstanceSlot listSlot, const pvl::Value& colour, Visit&& visit) {
  if (!c.call(fn::instance_exists, {obj::obj_projectile_controller})) return;
  const pvl::Value pool = obj::obj_projectile_controller;
  const pvl::Value list = c.of(pool, listSlot);
  for (c[iv::i] = 0; c[iv::i] < c.call(fn::ds_list_size, {list});) {
    const int32_t slot = pvl::Value(c.call(fn::ds_list_find_value, {list, c[iv::i]})).Int();
    const int32_t kind = c.of(pool, iv::projs_type).Get().At(slot).Int();
    const pvl::Value d =
        c.call(fn::distance_to_point, {c.of(pool, iv::projs_x).Get().At(slot), c.of(pool, iv::projs_y).Get().At(slot)});
    if (visit(kind, d, c.of(pool, iv::size).Get())) {
      c.script(code::pvl_Script_player_mine_collision_animation, {slot, colour});
      c.call(fn::ds_list_delete, {list, c[iv::i]});
      continue;
    }
    c[iv::i] += 1;
  }
}

// Contact of the second or the hard body: a bullet (precise), a seeking bullet or the lethal object
// within a small circle; the first kind found counts as one hit.
bool TouchesHazard(pvl::Ctx& c) {
  const pvl::Value x = c.x(), y = c.y();
  if (c.call(fn::collision_circle, {x, y, kContactRadius, obj::obj_projectileParent, true, true}) != kNoOne)
    return true;
  if (c.call(fn::collision_circle, {x, y, kContactRadius, obj::obj_projectileSeeking, false, true}) != kNoOne)
    return true;
  return c.call(fn::collision_circle, {x, y, kContactRadius, kLethalObject, false, true}) != kNoOne;
}
}  // namespace

RValue& code::pvl_Script_player_projectiles_collision(CInstance* self, CInstance* other, RValue& result,
                                                      int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  for (const pvl::Value& hazard :
       {pvl::Value(obj::obj_projectileParent), pvl::Value(obj::obj_projectileSeeking), pvl::Value(kLethalObject)}) {
    if (c.call(fn::collision_circle, {c.x(), c.y(), kContactRadius, hazard, false, true}) != kNoOne) Hit(c);
  }
  WalkPoolCandidates(c, iv::projs_collision_list, c[gv::player1Color],
                     [&](int32_t kind, const pvl::Value& d, const pvl::Value& size) {
                       if (kind == kFirstBodyMine) {
                         if (d < kMineHit) Hit(c);
                       } else if (kind == kSecondBodyMine) {
                         return d < kMineClear;
                       } else if (d < size) {
                         Hit(c);
                       }
                       return false;
                     });
  return c.ret();
}

RValue& code::pvl_Script_player2_collision_controller(CInstance* self, CInstance* other, RValue& result,
                                                      int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c[iv::state] == "touchingPlayer") return c.ret();
  if (TouchesHazard(c)) c.script(code::pvl_Script_player2_collision_projectiles);

  WalkPoolCandidates(c, iv::projs_collision2_list, c[gv::player2Color],
                     [&](int32_t kind, const pvl::Value& d, const pvl::Value& size) {
                       if (kind == kFirstBodyMine) return d < kMineClear;
                       if (d < size + kSecondExtraReach) c.script(code::pvl_Script_player2_collision_projectiles);
                       return false;
                     });
  return c.ret();
}

// The hard body's bullets: contact pops it once; of the pooled bullets near it, a mine against the
// first body is cleared harmlessly, a mine against the second body pops it at the closest range and
// any other bullet within the bullets' hit radius.
RValue& code::pvl_Script_hardbody_collision_projectiles(CInstance* self, CInstance* other, RValue& result,
                                                        int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (TouchesHazard(c)) c.script(code::pvl_Script_hardbody_popcollision);
  WalkPoolCandidates(c, iv::projs_collision2_list, c[gv::player3Color],
                     [&](int32_t kind, const pvl::Value& d, const pvl::Value& size) {
                       if (kind == kFirstBodyMine) return d < kMineClear;
                       if (kind == kSecondBodyMine ? d < kMineHit : d < size)
                         c.script(code::pvl_Script_hardbody_popcollision);
                       return false;
                     });
  return c.ret();
}

// The second body's hit: a stun with a sound and a short screen shake while it is in play and not
// already stunned; in a co-op game or on the hard setting every hit ends the game.
RValue& code::pvl_Script_player2_collision_projectiles(CInstance* self, CInstance* other, RValue& result,
                                                       int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c.of(c[iv::player], iv::player2_powerup).Get() == 1 && c[gv::gameState] == "active" && c[iv::stun] == 0) {
    c[iv::sound][0] = kSoundHitA;
    c[iv::sound][1] = kSoundHitB;
    c[iv::sound][2] = kSoundHitC;
    if (!c.call(fn::instance_exists, {obj::obj_control_rooster}))
      c.call(fn::audio_play_sound, {c[iv::sound][1], 10, false});
    c[iv::stun] = 1;
    c.at(bv::alarm, 0) = c[bv::room_speed];
    c[iv::f] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
    c.with(c[iv::f], [&](pvl::Ctx& shake) { shake.at(bv::alarm, 0) = kShakeSteps; });
  }
  if (c[gv::difficulty_mode] == "hard" || c[gv::coop_mode] > 0) c[gv::gameState] = "dead";
  return c.ret();
}

// player_mine_collision_animation(slot, colour): the pooled mine goes for good, with a flash circle
// and a burst of particles in the clearing body's colour.
RValue& code::pvl_Script_player_mine_collision_animation(CInstance* self, CInstance* other, RValue& result,
                                                         int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value slot = c.arg(0), colour = c.arg(1);
  pvl::Value mx, my;
  c.with(obj::obj_projectile_controller, [&](pvl::Ctx& pool) {
    pool[iv::projs_active][slot] = 0;
    pool[iv::projs_draw][slot] = 0;
    mx = pool[iv::projs_x][slot];
    my = pool[iv::projs_y][slot];
  });
  c[iv::circ] = c.call(fn::instance_create, {mx, my, obj::obj_flashCircle});
  const pvl::Value size = c.call(fn::random_range, {1.5, 3.5}) * 4;
  c.with(c[iv::circ], [&](pvl::Ctx& circ) {
    circ[iv::size] = size;
    circ[bv::depth] = -200;
    circ[iv::color] = colour;
    circ[iv::growRate] = 0.6;
    circ[iv::grow2Rate] = 0.6;
  });
  c[iv::audio] = c.call(fn::audio_play_sound, {kMineClearSound, 5, false});
  c.call(fn::audio_sound_pitch, {c[iv::audio], c.call(fn::random_range, {2, 3})});
  c.script(code::pvl_Script_particle_burst, {mx, my, 8, 4, colour});
  return c.ret();
}

// Turrets block the body: four probes one moveSpeed away, each on the position the ones before left.
RValue& code::pvl_Script_player_turrets_collision(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                  RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value s = c[iv::moveSpeed];
  auto meets = [&](const pvl::Value& px, const pvl::Value& py) {
    return bool(c.call(fn::place_meeting, {px, py, obj::obj_turret_parent}));
  };
  if (meets(pvl::Value(c.x()) + s, c.y())) c[bv::x] -= s;
  if (meets(pvl::Value(c.x()) - s, c.y())) c[bv::x] += s;
  if (meets(c.x(), pvl::Value(c.y()) + s)) c[bv::y] -= s;
  if (meets(c.x(), pvl::Value(c.y()) - s)) c[bv::y] += s;
  return c.ret();
}

// Turrets block the second body as they block the first.
RValue& code::pvl_Script_player2_turrets_collision(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                   RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.script(code::pvl_Script_player_turrets_collision);
  return c.ret();
}
