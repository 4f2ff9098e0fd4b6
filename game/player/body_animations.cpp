// Bodies travelling along a path beside their pickups, and the rescue pickup. The power-up
// animation carries a second body's drawn body and flies to the second body when its power-up is
// grabbed; the rescue animation leaves a trail of art blobs and stops when its rescue is grabbed.
// The rescue counts ten seconds down, then a first body that touches it brings back the body it
// names (one life more, a short invulnerability) with a rising tone, and the pickup goes a second
// later; a touching body with the second-body power-up also gets its second body back, docked.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "content/Game_Paths.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr double kPathSpeed = 6;
constexpr int32_t kPathContinue = 2;
constexpr double kFlyFirst = 10, kFly = 12;
constexpr int32_t kRoomSilent = 64;
constexpr int32_t kSoundRevive = 15, kSoundTone = 80;
constexpr double kCountdown = 10, kPitchRise = 0.02, kInvulnerableSeconds = 0.85;

// Starts the travelling path in room coordinates, going on from its start at its end.
void StartPath(pvl::Ctx& c) { c.call(fn::path_start, {pth::path_body_loop, kPathSpeed, kPathContinue, true}); }

void DestroyWhenDead(pvl::Ctx& c) {
  if (c[gv::gameState] == "dead") c.call(fn::instance_destroy);
}

void AimAtSecondBody(pvl::Ctx& c, double speed) {
  c.call(fn::move_towards_point, {c.of(obj::obj_player2, bv::x), c.of(obj::obj_player2, bv::y), speed});
}
}  // namespace

// ---- The second body's power-up animation ----

void code::pvl_Object_obj_ghostbody_powerup_animation_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartPath(c);
  c[iv::ID] = 0;
  c[iv::grabbed] = 0;
  c[iv::body] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_body_emptiness});
  const pvl::Value id = c.id();
  c.with(c[iv::body], [&](pvl::Ctx& body) {
    body[iv::ID] = id;
    body[iv::color] = "player2";
    body[bv::depth] = -101;
  });
  c[iv::state] = "free";
}

void code::pvl_Object_obj_ghostbody_powerup_animation_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_repeat_step);
}

void code::pvl_Object_obj_ghostbody_powerup_animation_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.of(c[iv::ID], iv::grabbed) && !c[iv::grabbed]) {
    c[iv::grabbed] = 1;
    AimAtSecondBody(c, kFlyFirst);
    c.at(bv::alarm, 0) = c[bv::room_speed];
    c.call(fn::path_end);
  }
  if (c[iv::grabbed]) AimAtSecondBody(c, kFly);
  DestroyWhenDead(c);
}

void code::pvl_Object_obj_ghostbody_powerup_animation_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_ghostbody_powerup_animation_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::path_end);
}

// The animation takes its drawn body with it.
void code::pvl_Object_obj_ghostbody_powerup_animation_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::path_end);
  c.with(c[iv::body], [](pvl::Ctx& body) { body.call(fn::instance_destroy); });
}

// ---- The rescue's animation ----

void code::pvl_Object_obj_quorrin_animation_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartPath(c);
  c[iv::ID] = 0;
  c[iv::grabbed] = 0;
  c[iv::body] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_body_emptiness});
}

// One art blob a step where the animation is; it stops on its path when its rescue is grabbed.
void code::pvl_Object_obj_quorrin_animation_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::body1] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_body_art});
  c.of(c[iv::body1], iv::charge) = 4;
  if (c[iv::ID] != 0 && c.of(c[iv::ID], iv::grabbed) && !c[iv::grabbed]) {
    c[iv::grabbed] = 1;
    c.call(fn::path_end);
  }
  DestroyWhenDead(c);
}

void code::pvl_Object_obj_quorrin_animation_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_quorrin_animation_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::path_end);
}

// Its drawn body stays behind.
void code::pvl_Object_obj_quorrin_animation_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::path_end);
}

// ---- The rescue ----

void code::pvl_Object_obj_quorrin_rescue_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c[iv::grabbed] = 0;
  c[iv::s_emit] = c.call(fn::audio_emitter_create);
  c[iv::pitch] = 1;
  c[iv::pitch_add] = kPitchRise;
  c[iv::ID] = 0;
  c[iv::quorrin] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_quorrin_animation});
  c[iv::active] = 0;
  c[iv::time_until_spawn] = kCountdown;
  c[iv::counter] = 0;
  c.of(c[iv::quorrin], iv::ID) = c.id();
  c.at(bv::alarm, 2) = c[bv::room_speed] * kCountdown;
}

void code::pvl_Object_obj_quorrin_rescue_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
}

void code::pvl_Object_obj_quorrin_rescue_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::counter] += 1;
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  if (c[iv::grabbed]) {
    c[iv::pitch] += c[iv::pitch_add];
    c.call(fn::audio_emitter_pitch, {c[iv::s_emit], c[iv::pitch]});
    // The tone follows the first body; with none left it stays where it was last.
    if (c.call(fn::instance_exists, {obj::obj_player}))
      c.call(fn::audio_emitter_position,
             {c[iv::s_emit], c.of(obj::obj_player, bv::x), c.of(obj::obj_player, bv::y), 0});
  }
  // A second is over when the step count is a multiple of the room speed.
  if (pvl::Value(std::fmod(c[iv::counter].Real(), c[bv::room_speed].Real())) == 0) c[iv::time_until_spawn] -= 1;
}

void code::pvl_Object_obj_quorrin_rescue_Collision_161(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value lost = c[iv::ID];
  if (!c[iv::active] || c[iv::grabbed] || lost == 0) return;
  c.call(fn::instance_activate_object, {lost});
  c.with(lost, [&](pvl::Ctx& body) {
    body[iv::stun] = 0;
    body.call(fn::ds_list_add, {body[gv::coop_lives], 1});
    body[iv::life] += 1;
    body.call(fn::audio_play_sound, {kSoundRevive, 15, false});
    body[iv::invulnerability] = 1;
    body.at(bv::alarm, 3) = body[bv::room_speed] * kInvulnerableSeconds;
  });
  // The touching body (other) with the second-body power-up gets its second body back.
  bool powerup = false;
  c.with(pvl::Value(-2), [&](pvl::Ctx& body) { powerup = bool(body[iv::player2_powerup]); });
  if (powerup) c.at(bv::alarm, 1) = 2;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 1;
  c[iv::grabbed] = 1;
  if (c[bv::room] != kRoomSilent) {
    c.call(fn::audio_play_sound, {kSoundRevive, 15, false});
    c.call(fn::audio_play_sound_on, {c[iv::s_emit], kSoundTone, false, 10});
  }
  c.with(c[iv::quorrin], [](pvl::Ctx& animation) { animation.call(fn::instance_destroy); });
}

// The second body comes back docked on the first body, steered by the revived body.
void code::pvl_Object_obj_quorrin_rescue_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c.of(obj::obj_player, iv::player2_powerup)) return;
  const pvl::Value lost = c[iv::ID];
  c.of(c.of(lost, iv::player2), iv::player) = lost;
  c.of(obj::obj_player, iv::player2_powerup) = 1;
  const pvl::Value second = c.of(obj::obj_player, iv::player2);
  c.of(second, bv::x) = c.of(lost, bv::x);
  c.of(second, bv::y) = c.of(lost, bv::y);
  c.of(second, iv::stun) = 0;
  c.of(second, iv::state) = "touchingPlayer";
}

void code::pvl_Object_obj_quorrin_rescue_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_quorrin_rescue_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_emitter_free, {c[iv::s_emit]});
}

void code::pvl_Object_obj_quorrin_rescue_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_activate_object, {c[iv::ID]});
  c.call(fn::audio_emitter_free, {c[iv::s_emit]});
}

// The countdown, while it runs.
void code::pvl_Object_obj_quorrin_rescue_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::time_until_spawn] > 0) c.call(fn::draw_text, {c.x(), c.y(), c.call(fn::string, {c[iv::time_until_spawn]})});
}
