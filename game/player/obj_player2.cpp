// obj_player2, the second player body: a steering point that the first body creates, with its
// drawn body (none in a co-op game) and a ring of six collider points. It waits off screen while
// the first body has no second body in play, and runs the second body's scripts in their fixed
// order while the game is active and the first body is not stunned.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr double kOffScreen = -2000;
constexpr int32_t kSoundDeathA = 12, kSoundDeathB = 13;
}  // namespace

void code::pvl_Object_obj_player2_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::player_return_counter] = 0;
  c[iv::player_return_time] = c[bv::room_speed] * 2;
  c[iv::controller_id] = 0;
  c[iv::snake] = 0;
  c[iv::player] = obj::obj_player;
  c[iv::stun_cooled_down] = 0;
  c[iv::moveSpeed] = 4;
  c[iv::life] = 1;
  c[iv::stun] = 0;
  c[iv::moveState] = "default";
  c[iv::player1State] = "alive";
  c[iv::state] = "touchingPlayer";

  c[iv::body_collider_max] = 6;
  c[iv::body_collider][5] = 0;  // sizes the array
  c[iv::body_collider_num] = 0;
  c[iv::body_collider_counter] = 0;
  c[iv::body_collider_count_timer] = 8;
  for (c[iv::i] = 0; c[iv::i] < c[iv::body_collider_max]; c[iv::i] += 1)
    c[iv::body_collider][c[iv::i]] = c.call(fn::instance_create, {kOffScreen, kOffScreen, obj::obj_body2});

  if (!c[gv::coop_mode]) {
    c[iv::body] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_body_emptiness});
    const pvl::Value id = c.id();
    c.with(c[iv::body], [&](pvl::Ctx& body) {
      body[iv::ID] = id;
      body[iv::color] = "player2";
      body[bv::depth] = -101;
    });
  }
  c[iv::keyboard_use] = 0;
  c[iv::separation_mode] = 0;
  c.at(bv::alarm, 2) = c[bv::room_speed] / 6;
}

// Either of the two death sounds, with equal chance.
void code::pvl_Object_obj_player2_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::sound][0] = kSoundDeathA;
  c[iv::sound][1] = kSoundDeathB;
  const pvl::Value pick = c.call(fn::floor, {c.call(fn::random, {2})});
  c.call(fn::audio_play_sound, {c[iv::sound][pick], 10, false});
}

// One second after a hit the stun may end at the next docking.
void code::pvl_Object_obj_player2_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::stun_cooled_down] = 1;
}

// A seventh collider point where the body is a sixth of a second after its creation.
void code::pvl_Object_obj_player2_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_create, {c.x(), c.y(), obj::obj_body2});
}

// Begin Step: the Step event once more when the room does not run at 120 steps per second.
void code::pvl_Object_obj_player2_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_repeat_step);
}

void code::pvl_Object_obj_player2_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value first = c[iv::player];
  const pvl::Value powerup = c.of(first, iv::player2_powerup);
  if (powerup == 0) {
    c[bv::x] = kOffScreen;
    c[bv::y] = kOffScreen;
  }
  const pvl::Value state = c[gv::gameState];
  if (powerup == 1 && state != "dead" && c.of(first, iv::stun).Get() == 0 && state == "active") {
    c.script(code::pvl_Script_player2_movement_boundaries);
    c.script(code::pvl_Script_player2_movement);
    c.script(code::pvl_Script_player2_collision_controller);
    c.script(code::pvl_Script_player2_body_animation);
    c.script(code::pvl_Script_player2_turrets_collision);
  }
}
