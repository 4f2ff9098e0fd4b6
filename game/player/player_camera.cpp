// The first body's camera and view bounds: the camera target's goal leads the body (or sits between
// two bodies), and the body is held inside view 0 and inside a drawn boundary while one is shown.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;
}  // namespace

RValue& code::pvl_Script_player_camera(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                       RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (!c.call(fn::instance_exists, {obj::obj_player_camera})) return c.ret();
  c.at(bv::view_hborder, 0) = c[bv::room_width] / 2;
  c.at(bv::view_vborder, 0) = c[bv::room_height] / 2;
  const pvl::Value camera = c[iv::camera];
  // The midpoint with the third body, or with the second one under the positional zoom.
  auto midpoint = [&](ObjectIndex partner) {
    c.of(camera, iv::targetX) = (pvl::Value(c.x()) + c.of(partner, bv::x)) / 2;
    c.of(camera, iv::targetY) = (pvl::Value(c.y()) + c.of(partner, bv::y)) / 2;
  };
  if (c.call(fn::instance_exists, {obj::obj_quorrin_2})) {
    midpoint(obj::obj_quorrin_2);
  } else if (c[gv::coop_mode]) {
    // Co-operative without a third body: the goal stays on the first body.
    c.of(camera, iv::targetX) = c.x();
    c.of(camera, iv::targetY) = c.y();
  } else if (c.call(fn::instance_exists, {obj::obj_camera_positionalzoom})) {
    midpoint(obj::obj_player2);
  } else {
    // The goal leads the body by its stick displacement: far in a 1280-pixel view, a little in others.
    const bool wide = c.at(bv::view_wview, 0) == 1280;
    const pvl::Value lead = wide ? 50 : 7, ease = wide ? 0.015 : 0.02;
    c[iv::x_pos_prediction] = c.call(fn::lerp, {c.x(), c.x() + c[iv::x_controller_input], lead});
    c[iv::y_pos_prediction] = c.call(fn::lerp, {c.y(), c.y() + c[iv::y_controller_input], lead});
    c.of(camera, iv::targetX) = c.call(fn::lerp, {c.of(camera, iv::targetX), c[iv::x_pos_prediction], ease});
    c.of(camera, iv::targetY) = c.call(fn::lerp, {c.of(camera, iv::targetY), c[iv::y_pos_prediction], ease});
  }
  return c.ret();
}

// Makes view 0 follow the camera target and lets the target ease to its goal.
RValue& code::pvl_Script_player_camera_start_following(CInstance* self, CInstance* other, RValue& result,
                                                       int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.at(bv::view_hborder, 0) = c.at(bv::view_wview, 0) / 2;
  c.at(bv::view_vborder, 0) = c.at(bv::view_hview, 0) / 2;
  c.at(bv::view_vspeed, 0) = 8;
  c.at(bv::view_hspeed, 0) = 8;
  c.at(bv::view_object, 0) = obj::obj_player_camera;
  c.with(obj::obj_player_camera, [&](pvl::Ctx& camera) { camera[iv::t] = 1; });
  return c.ret();
}

RValue& code::pvl_Script_player_lock_movement_to_view(CInstance* self, CInstance* other, RValue& result,
                                                      int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value margin = c[iv::moveSpeed];
  if (!c.call(fn::instance_exists, {obj::obj_screenwrap_controller})) {
    const pvl::Value left = c.at(bv::view_xview, 0), top = c.at(bv::view_yview, 0);
    const pvl::Value right = left + c.at(bv::view_wview, 0), bottom = top + c.at(bv::view_hview, 0);
    if (pvl::Value(c.x()) < left + margin) c[bv::x] = left + margin;
    if (pvl::Value(c.x()) > right - margin) c[bv::x] = right - margin;
    if (pvl::Value(c.y()) < top + margin) c[bv::y] = top + margin;
    if (pvl::Value(c.y()) > bottom - margin) c[bv::y] = bottom - margin;
  }
  if (c[gv::drawn_bound]) {
    const pvl::Value x1 = c[gv::x1_bound], x2 = c[gv::x2_bound], y1 = c[gv::y1_bound], y2 = c[gv::y2_bound];
    // A body pinned between a wall and the drawn edge is set 32 pixels inside the edge.
    auto unpin = [&](const VariableRef& axis, const pvl::Value& inside) {
      if (!c[iv::wall_collision]) return;
      c[axis] = inside;
      c[iv::wall_collision] = 0;
    };
    if (pvl::Value(c.x()) < x1 + margin) {
      c[bv::x] = x1 + margin;
      unpin(bv::x, x1 + 32);
    }
    if (pvl::Value(c.x()) > x2 - margin) {
      c[bv::x] = x2 - margin;
      unpin(bv::x, x2 - 32);
    }
    if (pvl::Value(c.y()) < y1 + margin) {
      c[bv::y] = y1 + margin;
      unpin(bv::y, y1 + 32);
    }
    if (pvl::Value(c.y()) > y2 - margin) {
      c[bv::y] = y2 - margin;
      unpin(bv::y, y2 - 32);
    }
  }
  return c.ret();
}

RValue& code::pvl_Script_screenshake(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                     RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.call(fn::instance_create, {0, 0, obj::obj_screenShake});
  return c.ret();
}
