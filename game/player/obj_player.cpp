// obj_player, the first player body: at creation it makes its companions (camera target, collision
// proxy, drawn body, second body and, in the "new age" rooms, the collider ring); every step it
// turns a pending hit into a short recovery or the end of the game and runs the player scripts in
// their fixed order while the game is active.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

// The two hit sounds.
constexpr int32_t kHitSoundA = 12, kHitSoundB = 13;
}  // namespace

void code::pvl_Object_obj_player_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::wall_collision] = 0;
  c[iv::camera] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_player_camera});
  c[iv::x_pos_prediction] = 0;
  c[iv::y_pos_prediction] = 0;
  c[iv::x_controller_input] = 0;
  c[iv::y_controller_input] = 0;

  c[iv::grid_size] = 16;
  c[iv::grid_width] = c.call(fn::ceil, {c[bv::room_width] / c[iv::grid_size]});
  c[iv::grid_height] = c.call(fn::ceil, {c[bv::room_height] / c[iv::grid_size]});
  c[iv::grid_x] = 0;
  c[iv::grid_y] = 0;

  c[iv::moveSpeed] = 4;
  c[iv::snake] = 0;
  c[iv::invulnerability] = 0;
  c[iv::stickInput] = 0;
  c[iv::player2_powerup] = 0;
  c[iv::death_delay] = 0;

  // Lives: the difficulty itself when its whole part is 1, 2 or 3 (a saved 2.7 gives 2.7 lives),
  // otherwise 1; hard mode leaves one.
  const pvl::Value difficulty = c[gv::difficulty];
  const double whole = std::trunc(difficulty.Real());
  c[iv::life] = whole >= 1 && whole <= 3 ? difficulty : pvl::Value(1);
  if (c[gv::hard_mode]) c[iv::life] = 1;

  c[iv::stun] = 0;
  c[iv::moveState] = "default";
  c[iv::snakeSpawned] = 0;
  c.call(fn::audio_listener_position, {c.x(), c.y(), 0});

  c[iv::body_collision] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_body});

  c[iv::_new_age] = 0;
  if (c[gv::new_age]) {
    c[iv::_new_age] = 1;
    c[iv::body_collider_max] = 6;
    c[iv::body_collider][c[iv::body_collider_max] - 1] = 0;  // sizes the array
    c[iv::body_collider_num] = 0;
    c[iv::body_collider_counter] = 0;
    c[iv::body_collider_count_timer] = 8;
    for (c[iv::i] = 0; c[iv::i] < c[iv::body_collider_max]; c[iv::i] += 1)
      c[iv::body_collider][c[iv::i]] = c.call(fn::instance_create, {-2000, -2000, obj::obj_body2});
  }

  c[iv::body] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_body_emptiness});
  c.of(c[iv::body], iv::ID) = c.id();

  c[iv::controller_id] = 0;
  c[iv::player2] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_player2});
  if (c[gv::coop_mode]) c[iv::player2_powerup] = 1;
  c.call(fn::ds_list_add, {c[gv::coop_lives], 1});

  c[iv::movement_randomness] = 0;
  if (c.call(fn::instance_number, {obj::obj_player}) >= 2) c[iv::movement_randomness] = 1;
}

// Destroying the first body ends the level as a death does.
void code::pvl_Object_obj_player_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::sound][0] = kHitSoundA;
  c[iv::sound][1] = kHitSoundB;
  c.call(fn::audio_play_sound, {c[iv::sound][c.call(fn::random, {2}).Int()].Get(), 10, false});
  c[gv::gameState] = "dead";
}

// Begin Step: the Step event once more when the room does not run at 120 steps per second.
void code::pvl_Object_obj_player_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_repeat_step);
}

void code::pvl_Object_obj_player_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The audio listener follows the first body.
  c.call(fn::audio_listener_position, {c.x(), c.y(), 0});
  // One copy of the game state serves both tests below.
  const pvl::Value state = c[gv::gameState];
  if (c[iv::stun] && state == "active") {
    if (c[iv::life] < 1) {
      if (c.call(fn::instance_exists, {obj::obj_quorrin_2})) {
        if (!c[iv::death_delay]) {
          c[iv::death_delay] = 1;
          c.at(bv::alarm, 4) = 1;
        }
      } else {
        c[gv::gameState] = "dead";
        if (c[gv::global_blend_mode] == 1) c[gv::global_blend_mode] = 3;
      }
    } else if (!c[iv::death_delay]) {
      c[iv::death_delay] = 1;
      c.at(bv::alarm, 5) = c[bv::room_speed] * 0.2;
    }
  }
  if (state == "active") {
    c.script(code::pvl_Script_player_movement);
    c.script(code::pvl_Script_player_camera);
    c.script(code::pvl_Script_player_grid_controller);
    c.script(code::pvl_Script_player_collision);
    c.script(code::pvl_Script_player_body_controller);
    c.script(code::pvl_Script_player_projectiles_collision);
    c.script(code::pvl_Script_player_turrets_collision);
    c.script(code::pvl_Script_player_lock_movement_to_view);
    if (c[iv::_new_age]) c.script(code::pvl_Script_body2_collision_controller);
  }
}

// Alarms 0 to 3 are armed by no code of the game; 4 ends the game, 5 recovers from a hit.
void code::pvl_Object_obj_player_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::stun] = 0;
}

void code::pvl_Object_obj_player_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::stun] = 0;
  c[bv::x] = c[bv::xstart];
  c[bv::y] = c[bv::ystart];
  c[bv::speed] = 0;
}

void code::pvl_Object_obj_player_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::invulnerability] = 0;
}

void code::pvl_Object_obj_player_Alarm_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::gameState] = "dead";
}

void code::pvl_Object_obj_player_Alarm_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::death_delay] = 0;
  c[iv::invulnerability] = 0;
  c[iv::stun] = 0;
  c[iv::moveSpeed] = 4;
}
