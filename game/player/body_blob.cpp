// The body blobs: discs whose radius grows for a few steps and then shrinks until the blob removes
// itself. obj_body_empty counts its phases on a step counter and four counter alarms of its own; it
// is thrown off once after a death and trembles while its owner is stunned. Its slower variants
// obj_body22_empty and obj_body2_empty are thrown by the second body's stun (the second paints every
// collider point of the body trails); obj_quorrin2_body, the hard body's blob, is thrown once by a
// pop; the art blobs obj_body_art and obj_body2_art time their phases with the engine's alarms and
// are thrown about by the gamepad. Also obj_body, the first body's collision instance, which shows a
// hidden multi wall of an active layer it touches.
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
constexpr double kStunnedGrowth = 0.2;
constexpr double kDeadNegCharge = -0.6, kDeadDyingCharge = -0.1;
constexpr int32_t kRoomSubtractive = 64;
constexpr int32_t kBlendNormal = 0, kBlendSubtract = 3;
constexpr int32_t kShoulderLB = 32775, kFace2 = 32770, kAxisLeftH = 32785, kAxisLeftV = 32786;

// A variable of the blob's owner, 0 when the owner names no instance or lacks it.
pvl::Value OwnerValue(pvl::Ctx& c, const pvl::Value& owner, InstanceSlot slot) {
  if (!c.call(fn::instance_exists, {owner})) return 0;
  const pvl::Value v = c.of(owner, slot);
  return v.IsUndefined() || v.IsUnset() ? pvl::Value(0) : v;
}

void RandomSpeeds(pvl::Ctx& c, double reach) {
  c[bv::vspeed] = c.call(fn::random_range, {-reach, reach});
  c[bv::hspeed] = c.call(fn::random_range, {-reach, reach});
}

// The growth constants of a blob family and which of the shared variables its create script sets.
struct BlobConstants {
  double chargeAmount, negCharge, dyingCharge, alarm0Time, alarm1Time;
  bool setsStun, setsSpeeds, setsAlarm3Time, setsOwnerAndAlarm;
};
constexpr BlobConstants kBody{1, -2.2, -2.2, 8, 3, false, true, true, false};
constexpr BlobConstants kBody22{0.5, -1.1, -1.1, 15, 5, true, true, true, false};
constexpr BlobConstants kBody2{0.5, -1.1, -1.1, 15, 5, true, true, false, true};
constexpr BlobConstants kBody2Art{0.5, -1.1, -1.1, 15, 5, false, false, false, true};

// A create script of the counter-alarm blobs: starts (or restarts) a blob's life where it is.
void BlobCreate(pvl::Ctx& c, const BlobConstants& k) {
  c[iv::charge] = 4;
  c[iv::chargeAmount] = k.chargeAmount;
  c[iv::negCharge] = k.negCharge;
  c[iv::dyingCharge] = k.dyingCharge;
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
  c[iv::alarm0Time] = k.alarm0Time;
  c[iv::alarm1Time] = k.alarm1Time;
  if (k.setsAlarm3Time) c[iv::alarm3Time] = 0;
  c[iv::bulletMode] = 0;
  c[iv::dead] = 0;
  c[iv::color] = kWhite;
  c[iv::player_dead] = 0;
  c[iv::active] = 1;
  if (k.setsStun) c[iv::stun] = 0;
  if (k.setsSpeeds) {
    c[bv::hspeed] = 0;
    c[bv::vspeed] = 0;
  }
  if (k.setsOwnerAndAlarm) {
    c[iv::alpha] = 1;
    c[iv::ID] = 0;
    c.at(bv::alarm, 2) = c[bv::room_speed] * 2;
  }
}

// The removal of a blob that has shrunk away; the instance itself goes only when `destroy`.
void RemoveWhenGone(pvl::Ctx& c, bool destroy) {
  if (!(c[iv::charge] < kGoneBelow && pvl::Value(c[iv::active]).Int() > 0)) return;
  if (destroy) c.call(fn::instance_destroy);
  c[bv::x] = kGonePosition;
  c[bv::y] = kGonePosition;
  c[iv::active] = 0;
}

// The growth phases of one active step: shrinking once `shrink` is set (re-arming the shrink-step
// alarm), the growth (plus `extra`), the start alarm on the first step. `armAlarm1` and `armAlarm0`
// set the two alarms, counter alarms or the engine's.
template <typename Arm1, typename Arm0>
void GrowthPhases(pvl::Ctx& c, const pvl::Value& extra, Arm1&& armAlarm1, Arm0&& armAlarm0) {
  if (c[iv::shrink] == 1) {
    c[iv::charge] += c[iv::negCharge];
    armAlarm1();
  }
  c[iv::charge] += c[iv::chargeAmount] + extra;
  if (!c[iv::shrinkTrigger]) {
    armAlarm0();
    c[iv::shrinkTrigger] = 1;
  }
}

// The same on the blob's own step counter, followed by the dying phase.
void CounterPhases(pvl::Ctx& c, const pvl::Value& extra = 0) {
  GrowthPhases(
      c, extra, [&] { c[iv::alarm1] = c[iv::count] + c[iv::alarm1Time]; },
      [&] { c[iv::alarm0] = c[iv::count] + c[iv::alarm0Time]; });
  if (c[iv::dying] == 1) c[iv::charge] += c[iv::dyingCharge];
}

void Drift(pvl::Ctx& c) {
  if (c[iv::randomDir] == 1) RandomSpeeds(c, kDrift);
}

void DriftByChance(pvl::Ctx& c) {
  if (c.call(fn::irandom, {kDriftChance}) == kDriftChance) c[iv::randomDir] = 1;
}

// Thrown once when the game is lost.
void DeathThrow(pvl::Ctx& c) {
  if (c[gv::gameState] == "dead" && !c[iv::player_dead]) {
    RandomSpeeds(c, kThrow);
    c[iv::player_dead] = 1;
  }
}

// Thrown by a stun of the second body, once until the blob's own stun is cleared (by its alarm 4,
// which only obj_body22_empty has).
void SecondBodyStunThrow(pvl::Ctx& c) {
  if (!(OwnerValue(c, obj::obj_player2, iv::stun).Int() > 0) || c[iv::stun]) return;
  RandomSpeeds(c, kThrow);
  c[iv::stun] = 1;
  c.at(bv::alarm, 4) = c[bv::room_speed];
}

// The start of a counter-alarm blob's step: the count, which wraps from above 1000 to 100 before
// (`wrapFirst`) or after adding, and the removal once shrunk away (the instance itself goes when
// `destroy`); true while the blob is still active.
bool StepStart(pvl::Ctx& c, bool wrapFirst, bool destroy) {
  if (wrapFirst && c[iv::count] > kCountWrapAbove) c[iv::count] = kCountWrapTo;
  c[iv::count] += 1;
  if (!wrapFirst && c[iv::count] > kCountWrapAbove) c[iv::count] = kCountWrapTo;
  RemoveWhenGone(c, destroy);
  return bool(c[iv::active]);
}

// The active step of obj_body_empty and obj_body22_empty before their stun rules: the chance of
// drifting, the growth phases, the drift and the throw when the game is lost.
void GrowDriftAndDeathThrow(pvl::Ctx& c) {
  DriftByChance(c);
  CounterPhases(c);
  Drift(c);
  DeathThrow(c);
}

// The four counter alarms, each firing on the step whose count it holds.
void CounterAlarms(pvl::Ctx& c) {
  if (c[iv::alarm0] == c[iv::count]) c[iv::shrink] = 1;
  if (c[iv::alarm2] == c[iv::count]) c[iv::dying] = 1;
  if (c[iv::alarm3] == c[iv::count]) c.script(code::pvl_Script_body_create);
}

// The Create of a counter-alarm blob object: its create script; no owner, opaque.
void MakeBlob(pvl::Ctx& c, pvl::Ctx::ScriptFn create) {
  c.script(create);
  c[iv::ID] = 0;
  c[iv::alpha] = 1;
}

// A filled circle of radius `charge` in the colour at the blob's alpha.
void DrawBlobCircle(pvl::Ctx& c, const pvl::Value& colour) {
  c.call(fn::draw_set_colour, {colour});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_circle, {c.x(), c.y(), c[iv::charge], false});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// A value that the drag-and-drop comparison finds exactly equal to 1 (a real, without tolerance).
bool ExactlyOne(const pvl::Value& v) { return !v.IsString() && !v.IsUndefined() && !v.IsArray() && v.Real() == 1.0; }

// The blend mode of a blob drawn in the subtractive room.
void SubtractInRoom64(pvl::Ctx& c) {
  if (c[bv::room] == kRoomSubtractive) c.call(fn::draw_set_blend_mode, {kBlendSubtract});
}

// A filled circle of radius `charge` on the blob, drawn as an ellipse.
void DrawDisc(pvl::Ctx& c) {
  const pvl::Value r = c[iv::charge];
  const pvl::Value x = c.x(), y = c.y();
  c.call(fn::draw_ellipse, {x - r, y - r, x + r, y + r, false});
}

// Once the game is lost a blob shrinks more slowly.
void SlowShrinkWhenDead(pvl::Ctx& c) {
  if (c[gv::gameState] != "dead") return;
  c[iv::dyingCharge] = kDeadDyingCharge;
  c[iv::negCharge] = kDeadNegCharge;
}
}  // namespace

void code::pvl_Object_obj_body_empty_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  MakeBlob(c, code::pvl_Script_body_create);
}

void code::pvl_Object_obj_body_empty_Step_1(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_obj_body_empty_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_body_control);
  c.script(code::pvl_Script_body_alarms);
}

void code::pvl_Object_obj_body_empty_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawBlobCircle(c, c[gv::player1Color]);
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
  BlobCreate(c, kBody);
  return c.ret();
}

RValue& code::pvl_Script_body_control(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                      RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (!StepStart(c, true, true)) return c.ret();
  GrowDriftAndDeathThrow(c);
  const pvl::Value owner = c[iv::ID];
  const bool stunned = bool(OwnerValue(c, owner, iv::stun));
  if (stunned && !c[iv::player_dead]) {
    RandomSpeeds(c, kThrow);
    if (OwnerValue(c, owner, iv::life) < 1) c[iv::player_dead] = 1;
  }
  if (stunned && OwnerValue(c, owner, iv::life) > 0) RandomSpeeds(c, kTremble);
  return c.ret();
}

RValue& code::pvl_Script_body_alarms(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                     RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  CounterAlarms(c);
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

// ---- The second body's blobs ----

RValue& code::pvl_Script_body22_create(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                       RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  BlobCreate(c, kBody22);
  return c.ret();
}

RValue& code::pvl_Script_body2_create(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                      RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  BlobCreate(c, kBody2);
  return c.ret();
}

RValue& code::pvl_Script_body2_art_create(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                          RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  BlobCreate(c, kBody2Art);
  return c.ret();
}

// The slower blob: thrown by the second body's stun after its death throw.
RValue& code::pvl_Script_body22_control(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                        RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (!StepStart(c, false, true)) return c.ret();
  GrowDriftAndDeathThrow(c);
  SecondBodyStunThrow(c);
  return c.ret();
}

// The painting blob: never destroyed (it waits off screen once gone), grows faster while thrown
// by a stun, and is thrown before its drift and death throw.
RValue& code::pvl_Script_body2_control(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                       RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (!StepStart(c, false, false)) return c.ret();
  DriftByChance(c);
  CounterPhases(c, c[iv::stun] ? kStunnedGrowth : 0.0);
  SecondBodyStunThrow(c);
  Drift(c);
  DeathThrow(c);
  return c.ret();
}

RValue& code::pvl_Script_body2_alarms(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                      RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  CounterAlarms(c);
  return c.ret();
}

void code::pvl_Object_obj_body22_empty_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  MakeBlob(c, code::pvl_Script_body22_create);
}

void code::pvl_Object_obj_body22_empty_Alarm_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::stun] = 0;
}

void code::pvl_Object_obj_body22_empty_Step_1(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_obj_body22_empty_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_body22_control);
  c.script(code::pvl_Script_body_alarms);
}

void code::pvl_Object_obj_body22_empty_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawBlobCircle(c, c[iv::color]);
}

void code::pvl_Object_obj_body2_empty_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_body2_create);
}

void code::pvl_Object_obj_body2_empty_Alarm_0(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }
void code::pvl_Object_obj_body2_empty_Alarm_1(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }
void code::pvl_Object_obj_body2_empty_Alarm_2(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }
void code::pvl_Object_obj_body2_empty_Alarm_3(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }
void code::pvl_Object_obj_body2_empty_Alarm_4(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_obj_body2_empty_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_repeat_step);
}

void code::pvl_Object_obj_body2_empty_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_body2_control);
  c.script(code::pvl_Script_body2_alarms);
}

// Paints every collider-point instance that is an active blob, faint and flickering while the
// second body is stunned; the subtractive room keeps its blend mode afterwards. The collider points
// of the body trails never are blobs: their `active` was never given a value, and they are skipped.
void code::pvl_Object_obj_body2_empty_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const bool stunned = bool(OwnerValue(c, obj::obj_player2, iv::stun));
  c.with(obj::obj_body2, [&](pvl::Ctx& blob) {
    const pvl::Value active = blob[iv::active];
    if (active.IsUnset() || !active) return;
    blob.call(fn::draw_set_blend_mode, {kBlendNormal});
    SubtractInRoom64(blob);
    blob[iv::alpha] = stunned ? blob.call(fn::random_range, {0.1, 0.5}) : pvl::Value(1);
    blob.call(fn::draw_set_alpha, {blob[iv::alpha]});
    blob.call(fn::draw_set_colour, {blob[iv::color]});
    DrawDisc(blob);
    if (blob[bv::room] != kRoomSubtractive) {
      blob.call(fn::draw_set_blend_mode, {blob[gv::global_blend_mode]});
      blob[iv::alpha] = 1;
    }
    SlowShrinkWhenDead(blob);
  });
}

// ---- The hard body's blob ----

void code::pvl_Object_obj_quorrin2_body_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::charge] = 4;
  c[iv::chargeAmount] = 0.5;
  c[iv::negCharge] = -1.1;
  c[iv::dyingCharge] = -1.1;
  c[iv::shrink] = 0;
  c[iv::shrinkTrigger] = 0;
  c[iv::dying] = 0;
  c[iv::randomDir] = 0;
  c[iv::count] = 0;
  c[iv::alarm0] = -1;
  c[iv::alarm1] = -1;
  c[iv::alarm0Time] = 15;
  c[iv::alarm1Time] = 5;
  c[iv::color] = c[gv::player3Color];
  c[iv::mode] = kBlendNormal;
  c[iv::player_dead] = 0;
  c[iv::stun] = 0;
  c[iv::stun_lock] = 0;
  c[iv::active] = 1;
  c.at(bv::alarm, 2) = c[bv::room_speed] * 2;
}

void code::pvl_Object_obj_quorrin2_body_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::shrink] = 1;
}

void code::pvl_Object_obj_quorrin2_body_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 0;
  c[bv::x] = kGonePosition;
  c[bv::y] = kGonePosition;
}

void code::pvl_Object_obj_quorrin2_body_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::dying] = 1;
}

// Starts the blob's phases again; its size, counter alarms and stun marks stay.
void code::pvl_Object_obj_quorrin2_body_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::chargeAmount] = 0.5;
  c[iv::negCharge] = -1.1;
  c[iv::dyingCharge] = -1.1;
  for (InstanceSlot flag : {iv::shrink, iv::shrinkTrigger, iv::randomDir, iv::dying, iv::count, iv::player_dead})
    c[flag] = 0;
  c[iv::alarm1Time] = 5;
  c[iv::alarm0Time] = 15;
  c[iv::color] = kWhite;
  c[iv::active] = 1;
  c[bv::vspeed] = 0;
  c[bv::hspeed] = 0;
  c.at(bv::alarm, 2) = c[bv::room_speed] * 2;
}

void code::pvl_Object_obj_quorrin2_body_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_repeat_step);
}

void code::pvl_Object_obj_quorrin2_body_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::count] += 1;
  if (c[iv::count] >= c[bv::room_speed] * 15) c[iv::count] = c[bv::room_speed] * 4;
  // The removal leaves the rest of the step to run: the instance goes when the event pass ends.
  if (c[iv::charge] < kGoneBelow && pvl::Value(c[iv::active]).Int() > 0) c.call(fn::instance_destroy);
  c.script(code::pvl_Script_body2_alarms);
  if (c[iv::active]) {
    CounterPhases(c);
    Drift(c);
    DeathThrow(c);
    // A pop throws the blob once in its life.
    if (pvl::Value(c[iv::stun]).Int() > 0 && !c[iv::stun_lock]) {
      RandomSpeeds(c, kThrow);
      c[iv::stun_lock] = 1;
    }
  }
  if (ExactlyOne(c[iv::active]) && pvl::Dice(kDriftChance)) c[iv::randomDir] = 1;
}

void code::pvl_Object_obj_quorrin2_body_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!ExactlyOne(c[iv::active])) return;
  c.call(fn::draw_set_colour, {c[iv::color]});
  c.call(fn::draw_set_blend_mode, {c[iv::mode]});
  SubtractInRoom64(c);
  // While the first body is stunned the blob keeps the alpha the drawing before left; with no first
  // body there is no stun to read, and the blob is drawn opaque.
  const bool firstStunned =
      c.call(fn::instance_exists, {obj::obj_player}) && ExactlyOne(c.of(obj::obj_player, iv::stun).Get());
  if (!firstStunned) c.call(fn::draw_set_alpha, {1});
  DrawDisc(c);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  SubtractInRoom64(c);
  SlowShrinkWhenDead(c);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// ---- The art blobs ----

namespace {
// The constants of the two art blobs.
struct ArtConstants {
  double chargeAmount, negCharge, dyingCharge, alarm0Time, alarm1Time;
  bool second;  // obj_body2_art: an alpha of its own, faint while the first body is stunned
};
constexpr ArtConstants kArt{0.5, -1.1, -1.1, 15, 5, false};
constexpr ArtConstants kArt2{1, -2.2, -2.2, 8, 3, true};

void ArtCreate(pvl::Ctx& c, const ArtConstants& k) {
  c[iv::charge] = 4;
  c[iv::chargeAmount] = k.chargeAmount;
  c[iv::negCharge] = k.negCharge;
  c[iv::dyingCharge] = k.dyingCharge;
  for (InstanceSlot flag : {iv::shrink, iv::shrinkTrigger, iv::dying, iv::randomDir, iv::player_dead}) c[flag] = 0;
  c[iv::alarm0Time] = k.alarm0Time;
  c[iv::alarm1Time] = k.alarm1Time;
  c[iv::active] = 1;
  c[iv::color] = c[gv::player2Color];
  if (k.second) c[iv::alpha] = 1;
  c.at(bv::alarm, 2) = c[bv::room_speed] * 2;
}

// A throw along the left stick of gamepad 0 (against it when `sign` is -1), with independent random
// factors for the two axes.
void StickThrow(pvl::Ctx& c, double sign) {
  c[iv::i] = c.call(fn::random, {10});
  c[iv::j] = c.call(fn::random, {10});
  c[bv::vspeed] = c.call(fn::gamepad_axis_value, {0, kAxisLeftV}) * c[iv::i] * sign;
  c[bv::hspeed] = c.call(fn::gamepad_axis_value, {0, kAxisLeftH}) * c[iv::j] * sign;
}

// Alarm 1 of an art blob, pushed back by every shrinking step: it goes for good.
void GoAway(pvl::Ctx& c) {
  c[iv::active] = 0;
  c[bv::x] = kGonePosition;
  c[bv::y] = kGonePosition;
  c.call(fn::instance_destroy);
}

void ArtStep(pvl::Ctx& c) {
  RemoveWhenGone(c, true);
  if (c[iv::active]) {
    GrowthPhases(
        c, 0, [&] { c.at(bv::alarm, 1) = c[iv::alarm1Time]; }, [&] { c.at(bv::alarm, 0) = c[iv::alarm0Time]; });
    if (c.call(fn::gamepad_button_check_released, {0, kShoulderLB})) StickThrow(c, 1);
    if (c.call(fn::gamepad_button_check_pressed, {0, kFace2})) StickThrow(c, -1);
  }
  if (c[iv::dying] == 1) c[iv::charge] += c[iv::dyingCharge];
  Drift(c);
  DeathThrow(c);
  if (pvl::Dice(kDriftChance)) c[iv::randomDir] = 1;
}

void ArtDraw(pvl::Ctx& c, const ArtConstants& k) {
  if (ExactlyOne(c[iv::active])) {
    c.call(fn::draw_set_blend_mode, {kBlendNormal});
    SubtractInRoom64(c);
    c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
    if (k.second && c.call(fn::instance_exists, {obj::obj_player}) && c.of(obj::obj_player, iv::stun))
      c.call(fn::draw_set_alpha, {c.call(fn::random_range, {0.01, 0.05})});
  } else {
    c.call(fn::draw_set_alpha, {k.second ? pvl::Value(c[iv::alpha]) : pvl::Value(1)});
  }
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {c[iv::color]});
  DrawDisc(c);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  SubtractInRoom64(c);
  SlowShrinkWhenDead(c);
}
}  // namespace

void code::pvl_Object_obj_body_art_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ArtCreate(c, kArt);
}
void code::pvl_Object_obj_body2_art_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ArtCreate(c, kArt2);
}

void code::pvl_Object_obj_body_art_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::shrink] = 1;
}
void code::pvl_Object_obj_body2_art_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::shrink] = 1;
}

void code::pvl_Object_obj_body_art_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  GoAway(c);
}
void code::pvl_Object_obj_body2_art_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  GoAway(c);
}

void code::pvl_Object_obj_body_art_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::dying] = 1;
}
void code::pvl_Object_obj_body2_art_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::dying] = 1;
}

void code::pvl_Object_obj_body_art_Alarm_3(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }
void code::pvl_Object_obj_body2_art_Alarm_3(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_obj_body_art_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ArtStep(c);
}
void code::pvl_Object_obj_body2_art_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ArtStep(c);
}

void code::pvl_Object_obj_body_art_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ArtDraw(c, kArt);
}
void code::pvl_Object_obj_body2_art_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ArtDraw(c, kArt2);
}
