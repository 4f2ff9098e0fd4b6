// obj_body_emptiness, the drawn body of a player: a ring of points, the newest laid at its owner's
// position every step while the game is active; each point grows, shrinks and goes out, so the
// living ones form a trail of discs in the owner's colour (or one outline in the outlined room, or
// rings for the second and third bodies in two colour themes).
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kRoomNoNewPoints = 37, kRoomSubtractive = 64, kRoomOutlined = 126;
constexpr int32_t kEventStep = 3;
constexpr int32_t kBlendNormal = 0, kBlendSubtract = 3;
constexpr int32_t kLineStrip = 3;
constexpr double kWhite = 16777215, kBlack = 0;
constexpr int32_t kAxisLeftH = 32785, kAxisLeftV = 32786;
}  // namespace

void code::pvl_Object_obj_body_emptiness_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::body_max] = 60;
  c[iv::num] = 0;
  c[iv::ID] = obj::obj_player;
  c[iv::color] = "player1";
  c[iv::draw_list] = c.call(fn::ds_list_create);
  c[iv::move_per_sec_delta] = c[bv::room_speed] * c[gv::dt_steady];
  c[iv::chargeAmount] = 0.5;
  c[iv::negCharge] = -1.1;
  c[iv::dyingCharge] = -1.1;
  c[iv::alarm0Time] = 15;
  c[iv::alarm1Time] = 5;
  c[iv::triangle] = c[bv::room] == kRoomOutlined ? 1 : 0;
  c[iv::outline] = 0;
  c[iv::destroyed] = 0;
  for (c[iv::i] = 0; c[iv::i] < c[iv::body_max]; c[iv::i] += 1) {
    const pvl::Value k = c[iv::i];
    c[iv::body_x][k] = 0;
    c[iv::body_y][k] = 0;
    c[iv::charge][k] = 4;
    c[iv::active][k] = 0;
    c[iv::count][k] = 0;
    c[iv::shrink][k] = 0;
    c[iv::shrinkTrigger][k] = 0;
    c[iv::dying][k] = 0;
    c[iv::randomDir][k] = 0;
    c[iv::alarm0][k] = -1;
    c[iv::alarm1][k] = -1;
    c[iv::dir][k] = c.call(fn::irandom, {360});
    c[iv::dead_speed_x][k] = c.call(fn::random_range, {-10, 10});
    c[iv::stun_speed_x][k] = c.call(fn::random_range, {-2, 2});
  }
}

void code::pvl_Object_obj_body_emptiness_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::ds_list_destroy, {c[iv::draw_list]});
  c[iv::destroyed] = 1;
}

// Begin Step: the Step runs here once more, so the ring advances two points per frame.
void code::pvl_Object_obj_body_emptiness_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_perform, {kEventStep, 0});
}

void code::pvl_Object_obj_body_emptiness_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c.call(fn::instance_exists, {obj::obj_player})) {
    c.call(fn::instance_destroy);
    return;
  }
  if (c[gv::gameState] == "active" && c[bv::room] != kRoomNoNewPoints) {
    if (c[iv::num] < c[iv::body_max] - 1)
      c[iv::num] += 1;
    else
      c[iv::num] = 0;
    c.script(code::pvl_Script_body_emptiness_respawn);
  }
  c.script(code::pvl_Script_body_emptiness_control);
  c.script(code::pvl_Script_body_emptiness_alarms);
  // The newest point follows its owner; an owner that is gone leaves it where it is.
  const pvl::Value owner = c[iv::ID];
  if (c.call(fn::instance_exists, {owner})) {
    c[iv::body_x][c[iv::num]] = c.of(owner, bv::x);
    c[iv::body_y][c[iv::num]] = c.of(owner, bv::y);
  }
}

void code::pvl_Object_obj_body_emptiness_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::room_type] = c[gv::g_room_type];
  const int32_t theme = pvl::Value(c[iv::room_type]).Int();
  const pvl::Value tag = c[iv::color];
  if (theme == 2 || theme == 3) {
    c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
    c[iv::outline] = 0;
  } else if (theme == 8 || theme == 9) {
    if (tag != "player1") c[iv::outline] = 1;
  } else {
    c.call(fn::draw_set_blend_mode, {kBlendNormal});
    c[iv::outline] = 0;
  }
  if (c[bv::room] == kRoomSubtractive) c.call(fn::draw_set_blend_mode, {kBlendSubtract});
  c.call(fn::draw_set_alpha, {1});
  pvl::Value colour = c[gv::player1Color];
  if (tag == "player2")
    colour = c[gv::player2Color];
  else if (tag == "player3")
    colour = c[gv::player3Color];
  c.call(fn::draw_set_colour, {colour});

  const pvl::Value list = c[iv::draw_list];
  auto point = [&](const pvl::Value& position) { return c.call(fn::ds_list_find_value, {list, position}); };
  // The discs of the listed points, oldest first, with the radius shrunk by `inset`.
  auto discs = [&](const pvl::Value& inset) {
    const pvl::Value n = c.call(fn::ds_list_size, {list});
    for (c[iv::i] = 0; c[iv::i] < n; c[iv::i] += 1) {
      c[iv::j] = point(c[iv::i]);
      const pvl::Value k = c[iv::j];
      c.call(fn::draw_circle, {c[iv::body_x][k], c[iv::body_y][k], c[iv::charge][k] - inset, false});
    }
  };
  if (!c[iv::destroyed]) {
    const pvl::Value n = c.call(fn::ds_list_size, {list});
    if (c[iv::triangle]) {
      // One closed strip around the trail; an empty trail draws nothing.
      if (n >= 1) {
        auto vertex = [&](const pvl::Value& k, double angle) {
          const pvl::Value r = c[iv::charge][k], a = c[iv::dir][k] + angle;
          c.call(fn::draw_vertex, {c[iv::body_x][k] + c.call(fn::lengthdir_x, {r, a}),
                                   c[iv::body_y][k] + c.call(fn::lengthdir_y, {r, a})});
        };
        c[iv::t] = point(n - 1);
        c.call(fn::draw_primitive_begin, {kLineStrip});
        for (double a : {0.0, -30.0, -60.0}) vertex(c[iv::t], a);
        for (c[iv::i] = n - 1; c[iv::i] > 1; c[iv::i] -= 1) vertex(point(c[iv::i]), -90);
        for (c[iv::i] = 0; c[iv::i] < n - 1; c[iv::i] += 1) vertex(point(c[iv::i]), 90);
        for (double a : {60.0, 30.0, 0.0}) vertex(c[iv::t], a);
        c.call(fn::draw_primitive_end);
      }
    } else {
      discs(0);
    }
  }
  c.call(fn::draw_set_colour, {kBlack});
  if (c[iv::outline]) {
    const pvl::Value inner = c[iv::room_type] == 9 ? kWhite : kBlack;
    if (tag == "player2") {
      if (c.of(c[iv::ID], iv::state).Get() == "touchingPlayer") {
        c.call(fn::draw_set_colour, {inner});
        discs(0);
      } else {
        discs(2);
      }
    } else if (tag == "player3") {
      c.call(fn::draw_set_colour, {inner});
      discs(2);
    }
  }
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// Starts point `num`: a fresh blob at the end of the draw list, aimed where the left stick points.
RValue& code::pvl_Script_body_emptiness_respawn(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value k = c[iv::num];
  c[iv::charge][k] = 4;
  c[iv::shrink][k] = 0;
  c[iv::shrinkTrigger][k] = 0;
  c[iv::randomDir][k] = 0;
  c[iv::dying][k] = 0;
  c[iv::active][k] = 1;
  c[iv::count][k] = 0;
  c[iv::alarm0][k] = -1;
  c[iv::alarm1][k] = -1;
  c[iv::alarm2][k] = c[bv::room_speed] * 2;
  c.call(fn::ds_list_add, {c[iv::draw_list], k});
  c[iv::dir][k] = c.call(fn::point_direction, {0, 0, c.call(fn::gamepad_axis_value, {0, kAxisLeftH}),
                                               c.call(fn::gamepad_axis_value, {0, kAxisLeftV})});
  return c.ret();
}

// One step of every living point: growth, shrinking, drift, the fling after a death or during a
// stun of the first body, and the end of a point that has shrunk away.
RValue& code::pvl_Script_body_emptiness_control(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::move_per_sec_delta] = 1;
  const pvl::Value d = c[iv::move_per_sec_delta];
  const bool player = bool(c.call(fn::instance_exists, {obj::obj_player}));
  const bool stunned = player && bool(c.of(obj::obj_player, iv::stun));
  const pvl::Value life = player ? c.of(obj::obj_player, iv::life).Get() : pvl::Value(1);
  const bool dead = c[gv::gameState] == "dead";
  for (c[iv::i] = 0; c[iv::i] < c[iv::body_max]; c[iv::i] += 1) {
    const pvl::Value k = c[iv::i];
    if (!c[iv::active][k]) continue;
    c[iv::count][k] = c[iv::count][k] + d;
    if (c.call(fn::irandom, {50}) == 45) c[iv::randomDir][k] = 1;
    if (c[iv::shrink][k]) {
      c[iv::charge][k] = c[iv::charge][k] + c[iv::negCharge] * d;
      c[iv::alarm1][k] = c[iv::alarm1Time] + c[iv::count][k];
    }
    c[iv::charge][k] = c[iv::charge][k] + c[iv::chargeAmount] * d;
    if (!c[iv::shrinkTrigger][k]) {
      c[iv::alarm0][k] = c[iv::alarm0Time] + c[iv::count][k];
      c[iv::shrinkTrigger][k] = 1;
    }
    if (c[iv::dying][k]) c[iv::charge][k] = c[iv::charge][k] + c[iv::dyingCharge] * d;
    if (c[iv::randomDir][k]) {
      c[iv::body_x][k] = c[iv::body_x][k] + c.call(fn::random_range, {-0.5, 0.5}) * d;
      c[iv::body_y][k] = c[iv::body_y][k] + c.call(fn::random_range, {-0.5, 0.5}) * d;
    }
    auto fling = [&](const pvl::Value& speed) {
      c[iv::body_x][k] = c[iv::body_x][k] + c.call(fn::dcos, {c[iv::dir][k]}) * speed * d;
      c[iv::body_y][k] = c[iv::body_y][k] + c.call(fn::dsin, {c[iv::dir][k]}) * speed * -1 * d;
    };
    if (dead) fling(c[iv::dead_speed_x][k]);
    if (stunned && life > 0) fling(c[iv::stun_speed_x][k]);
    if (c[iv::charge][k] < 0.1) {
      c[iv::body_x][k] = -200;
      c[iv::body_y][k] = -200;
      c[iv::active][k] = 0;
      c.call(fn::ds_list_delete, {c[iv::draw_list], 0});
    }
  }
  return c.ret();
}

// Points whose shrink alarm has been reached start shrinking.
RValue& code::pvl_Script_body_emptiness_alarms(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                               RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  for (c[iv::i] = 0; c[iv::i] < c[iv::body_max]; c[iv::i] += 1) {
    const pvl::Value k = c[iv::i];
    if (c[iv::active][k] && !(c[iv::alarm0][k] > c[iv::count][k])) c[iv::shrink][k] = 1;
  }
  return c.ret();
}
