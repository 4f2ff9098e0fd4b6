// The body blob obj_body_empty: a disc whose radius grows for a few steps and then shrinks until
// the blob removes itself, on a step counter and four counter alarms of its own; it is thrown off
// once after a death and trembles while its owner is stunned. Also obj_body, the first body's
// collision instance, which shows a hidden multi wall of an active layer it touches.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr double kWhite = 16777215;
constexpr double kCountWrapAbove = 1000, kCountWrapTo = 100;
constexpr double kGoneBelow = 0.1, kGonePosition = -200;
constexpr double kDriftChance = 50, kDrift = 0.5, kThrow = 10, kTremble = 2;

// A variable of the blob's owner, 0 when the owner names no instance or lacks it.
pvl::Value OwnerValue(pvl::Ctx& c, const pvl::Value& owner, InstanceSlot slot) {
  if (!c.call(fn::instance_exists, {owner})) return 0;
  const pvl::Value v = c.of(owner, slot);
  return v.IsUndefined() ? pvl::Value(0) : v;
}

void RandomSpeeds(pvl::Ctx& c, double reach) {
  c[bv::vspeed] = c.call(fn::random_range, {-reach, reach});
  c[bv::hspeed] = c.call(fn::random_range, {-reach, reach});
}
}  // namespace

void code::pvl_Object_obj_body_empty_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_body_create);
  c[iv::ID] = 0;
  c[iv::alpha] = 1;
}

void code::pvl_Object_obj_body_empty_Step_1(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_obj_body_empty_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_body_control);
  c.script(code::pvl_Script_body_alarms);
}

void code::pvl_Object_obj_body_empty_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_circle, {c.x(), c.y(), c[iv::charge], false});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// A multi wall touched while its layer is active shows itself, unless its subgroup is unfinished.
void code::pvl_Object_obj_body_Collision_214(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.with(pvl::Value(-2), [&](pvl::Ctx& wall) {
    const pvl::Value layer = wall[iv::layerID];
    if (layer == 0 || !(pvl::Value(wall[iv::active]).Int() > 0) || c.of(layer, iv::state).Get() != "active") return;
    const pvl::Value subgroup = wall[iv::subgroupID];
    if (subgroup == 0 || c.of(subgroup, iv::state).Get() == "complete") wall[bv::visible] = 1;
  });
}

// Starts (or restarts) a blob's life where it is.
RValue& code::pvl_Script_body_create(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                     RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::charge] = 4;
  c[iv::chargeAmount] = 1;
  c[iv::negCharge] = -2.2;
  c[iv::dyingCharge] = -2.2;
  c[iv::shrink] = 0;
  c[iv::shrinkTrigger] = 0;
  c[iv::dying] = 0;
  c[iv::randomDir] = 0;
  c[iv::randomSpeed] = c.call(fn::random_range, {16, 32});
  c[iv::rand] = c.call(fn::ceil, {c.call(fn::random, {5})});
  c[iv::count] = 0;
  c[iv::alarm0] = -1;
  c[iv::alarm1] = -1;
  c[iv::alarm2] = c[bv::room_speed] * 2;
  c[iv::alarm3] = -1;
  c[iv::alarm0Time] = 8;
  c[iv::alarm1Time] = 3;
  c[iv::alarm3Time] = 0;
  c[iv::bulletMode] = 0;
  c[iv::dead] = 0;
  c[iv::color] = kWhite;
  c[iv::player_dead] = 0;
  c[iv::active] = 1;
  c[bv::hspeed] = 0;
  c[bv::vspeed] = 0;
  return c.ret();
}

RValue& code::pvl_Script_body_control(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                      RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c[iv::count] > kCountWrapAbove) c[iv::count] = kCountWrapTo;
  c[iv::count] += 1;
  if (c[iv::charge] < kGoneBelow && pvl::Value(c[iv::active]).Int() > 0) {
    c.call(fn::instance_destroy);
    c[bv::x] = kGonePosition;
    c[bv::y] = kGonePosition;
    c[iv::active] = 0;
  }
  if (!c[iv::active]) return c.ret();
  if (c.call(fn::irandom, {kDriftChance}) == kDriftChance) c[iv::randomDir] = 1;
  if (c[iv::shrink] == 1) {
    c[iv::charge] += c[iv::negCharge];
    c[iv::alarm1] = c[iv::count] + c[iv::alarm1Time];
  }
  c[iv::charge] += c[iv::chargeAmount];
  if (!c[iv::shrinkTrigger]) {
    c[iv::alarm0] = c[iv::count] + c[iv::alarm0Time];
    c[iv::shrinkTrigger] = 1;
  }
  if (c[iv::dying] == 1) c[iv::charge] += c[iv::dyingCharge];
  if (c[iv::randomDir] == 1) RandomSpeeds(c, kDrift);
  if (c[gv::gameState] == "dead" && !c[iv::player_dead]) {
    RandomSpeeds(c, kThrow);
    c[iv::player_dead] = 1;
  }
  const pvl::Value owner = c[iv::ID];
  const bool stunned = bool(OwnerValue(c, owner, iv::stun));
  if (stunned && !c[iv::player_dead]) {
    RandomSpeeds(c, kThrow);
    if (OwnerValue(c, owner, iv::life) < 1) c[iv::player_dead] = 1;
  }
  if (stunned && OwnerValue(c, owner, iv::life) > 0) RandomSpeeds(c, kTremble);
  return c.ret();
}

// The four counter alarms, each firing on the step whose count it holds.
RValue& code::pvl_Script_body_alarms(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                     RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c[iv::alarm0] == c[iv::count]) c[iv::shrink] = 1;
  if (c[iv::alarm2] == c[iv::count]) c[iv::dying] = 1;
  if (c[iv::alarm3] == c[iv::count]) c.script(code::pvl_Script_body_create);
  return c.ret();
}

RValue& code::pvl_Script_body_collision_wallParent_layers(CInstance* self, CInstance* other, RValue& result,
                                                          int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  return c.ret();
}

RValue& code::pvl_Script_body_collision_wallParent_multi(CInstance* self, CInstance* other, RValue& result,
                                                         int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  return c.ret();
}
