// The ghost-body pick-up: touching it gives the first body its second body, put on the first; its
// animation flies off towards the player while a rising tone follows the player for one second.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;

namespace {

constexpr int32_t kRoomRooster = 64, kSoundPickup = 15, kSoundTone = 80;

void FreeEmitter(pvl::Ctx& c) {
  if (c[iv::s_emit].Get().IsUndefined() || c[iv::s_emit] < 0) return;
  if (c.call(fn::audio_emitter_exists, {c[iv::s_emit]})) c.call(fn::audio_emitter_free, {c[iv::s_emit]});
  c[iv::s_emit] = -1;
}

}  // namespace

void code::pvl_Object_obj_ghostbody_powerup_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::grabbed] = 0;
  c[iv::s_emit] = c.call(fn::audio_emitter_create);
  c[iv::pitch] = 1;
  c[iv::pitch_add] = 0.02;
  c[iv::ghostbody] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_ghostbody_powerup_animation});
  c.of(c[iv::ghostbody], iv::ID) = c.id();
}

// Granted once, however many bodies touch it in one step; silent in the rooster level.
void code::pvl_Object_obj_ghostbody_powerup_Collision_161(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::grabbed] != 0) return;
  c.with(obj::obj_player, [](pvl::Ctx& body) { body[iv::player2_powerup] = 1; });
  const pvl::Value px = c.of(obj::obj_player, bv::x), py = c.of(obj::obj_player, bv::y);
  c.with(obj::obj_player2, [&](pvl::Ctx& second) {
    second[bv::x] = px;
    second[bv::y] = py;
  });
  c.with(c[iv::ghostbody], [&](pvl::Ctx& animation) { animation.call(fn::move_towards_point, {px, py, 3}); });
  c.at(bv::alarm, 0) = c[bv::room_speed] * 1;
  c[iv::grabbed] = 1;
  if (c[bv::room] != kRoomRooster) {
    c.call(fn::audio_play_sound, {kSoundPickup, 15, false});
    c.call(fn::audio_play_sound_on, {c[iv::s_emit], kSoundTone, false, 10});
  }
}

// The tone rises and follows the first body (it stays where it was when there is none).
void code::pvl_Object_obj_ghostbody_powerup_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::grabbed] != 1) return;
  c[iv::pitch] += c[iv::pitch_add];
  c.call(fn::audio_emitter_pitch, {c[iv::s_emit], c[iv::pitch]});
  if (c.call(fn::instance_exists, {obj::obj_player}))
    c.call(fn::audio_emitter_position, {c[iv::s_emit], c.of(obj::obj_player, bv::x), c.of(obj::obj_player, bv::y), 0});
}

void code::pvl_Object_obj_ghostbody_powerup_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.with(c[iv::ghostbody], [](pvl::Ctx& animation) { animation.call(fn::instance_destroy); });
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_ghostbody_powerup_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeEmitter(c);
}

void code::pvl_Object_obj_ghostbody_powerup_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeEmitter(c);
}
