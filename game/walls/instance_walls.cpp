// The walls placed in rooms as instances.
//
// obj_wall (square), obj_circWall64 and obj_circWall128 (round) under obj_wallParent: a wall starts
// hidden and counted in the global totalUnpaintedObjects; the first player's collision body paints
// it (sound, burst, flash, shown, counted down once); its first visible Draw makes its appearance
// effects; a bullet instance over it makes a flash and two sparks without being stopped; the round
// walls push the first player out of themselves. A wall leaves the counter once: by painting, or,
// still unpainted, by its Destroy or its Room End.
//
// obj_wallParent_multi, the parent of the walls a level places on its layers: one step after its
// creation a wall counts itself on its layer and group instances (their totalObjects) and becomes
// active; alarms armed by the wall group scripts show it with its delay sound (9), play its lead-up
// sound (10) and remove it (11). obj_delay_sound plays a delayed group's two sounds and ends after
// 15 seconds. The square multi walls (obj_wall32_soft2_multi, obj_wall32_both_multi) are painted by
// the bodies while their layer is active and lower both link counts; obj_wall32_multi leaves only its
// destruction burst; obj_wall32_destroyed is the faint mark of a removed wall.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/wall_links.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kOsPsVita = 12;
constexpr int32_t kNoone = -4;
constexpr int32_t kBlendSubtract = 3;
constexpr int32_t kPrimitiveTriangleFan = 6;

// The square wall's centre, where its effects appear.
double CentreX(pvl::Ctx& c) { return c.x() + c[bv::sprite_width].Real() / 2; }
double CentreY(pvl::Ctx& c) { return c.y() + c[bv::sprite_height].Real() / 2; }

pvl::Value Make(pvl::Ctx& c, double x, double y, ObjectIndex object) {
  return c.call(fn::instance_create, {x, y, object});
}

using walls::ChangeLinkCount;
using walls::IsNumber;
using walls::Particles;

// A round wall's flash circle: its size and the growth values the wall sets on it; a negative one is
// left at the flash's own start value.
struct Flash {
  double size, grow, growRate, growMax;
};

// A flash circle at the wall's position, kept in `a`.
void FlashCircle(pvl::Ctx& c, const Flash& flash) {
  c[iv::a] = Make(c, c.x(), c.y(), obj::obj_flashCircle);
  c.of(c[iv::a], iv::size) = flash.size;
  if (flash.grow >= 0) c.of(c[iv::a], iv::grow) = flash.grow;
  if (flash.growRate >= 0) c.of(c[iv::a], iv::growRate) = flash.growRate;
  c.of(c[iv::a], iv::growMax) = flash.growMax;
}

// An unpainted wall leaves the counter when it ends.
void Uncount(pvl::Ctx& c) {
  if (!c[iv::painted]) c[gv::totalUnpaintedObjects] -= 1;
}

// Two sparks in the bullet colour at the touching bullet's position, kept in `a`[0] and `a`[1].
void Sparks(pvl::Ctx& c) {
  double bulletX = 0, bulletY = 0;
  c.with(pvl::Value(TARGET_OTHER), [&](pvl::Ctx& bullet) {
    bulletX = bullet.x();
    bulletY = bullet.y();
  });
  for (c[iv::i] = 0; c[iv::i] < 2; c[iv::i] += 1) {
    const pvl::Value spark = Make(c, bulletX, bulletY, obj::obj_wallParticles);
    c[iv::a][c[iv::i]] = spark;
    c.of(spark, iv::color) = c[gv::bulletColor];
    c.of(spark, bv::hspeed) = c.call(fn::random_range, {-1, 1});
    c.of(spark, bv::vspeed) = c.call(fn::random_range, {-1, 1});
    c.of(spark, iv::alphaDecrease) = -0.2;
  }
}

// One of the square wall's sounds 0 to 7, by the given pick from the refilled table.
pvl::Value SquareSound(pvl::Ctx& c, const pvl::Value& pick) {
  for (int32_t k = 0; k < 8; ++k) c[iv::sound][k] = k;
  return c[iv::sound][pick];
}

// The appearance sound's chance: 501 of the 1001 rolls of irandom(1000).
bool AppearanceRoll(pvl::Ctx& c) {
  c[iv::f] = c.call(fn::irandom, {1000});
  return c[iv::f] <= 500;
}

// A square wall's paint, appearance and destruction effects: a fade mark at its corner, the dots and
// a square flash at its centre; answers the flash.
pvl::Value SquareBurst(pvl::Ctx& c) {
  Make(c, c.x(), c.y(), obj::obj_wallFade);
  Particles(c, CentreX(c), CentreY(c));
  return Make(c, CentreX(c), CentreY(c), obj::obj_flashWall);
}

// A bullet over a square wall: a drifting player-colour flash on a painted wall, a small wall-colour
// flash on an unpainted one, then the sparks.
void BulletOnSquare(pvl::Ctx& c) {
  if (c[iv::painted]) {
    c[iv::b] = Make(c, CentreX(c), CentreY(c), obj::obj_flashWall);
    c.of(c[iv::b], iv::growRate) = 0.5;
    c.of(c[iv::b], iv::growMax) = 1.5;
    c.of(c[iv::b], bv::hspeed) = c.call(fn::random_range, {-0.5, 0.5});
    c.of(c[iv::b], bv::vspeed) = c.call(fn::random_range, {-0.5, 0.5});
  } else {
    c[iv::b] = Make(c, CentreX(c), CentreY(c), obj::obj_bulletWall);
    c.of(c[iv::b], iv::growRate) = 0.25;
    c.of(c[iv::b], iv::growMax) = 0.5;
  }
  Sparks(c);
}

// A square wall's Draw: the filled rectangle in the painted colour (making the fade mark on the
// first painted Draw) or the unpainted colour, then the appearance effects on the first visible Draw,
// with the wall's own appearance sound half the time.
template <typename Sound>
void DrawSquare(pvl::Ctx& c, Sound&& appearanceSound) {
  c.call(fn::draw_set_alpha, {1});
  if (c[iv::painted]) {
    c.call(fn::draw_set_colour, {c[gv::wallPaintedColor]});
    if (!c[iv::fade]) {
      Make(c, c.x(), c.y(), obj::obj_wallFade);
      c[iv::fade] = 1;
    }
  } else {
    c.call(fn::draw_set_colour, {c[gv::wallColor]});
  }
  c.call(fn::draw_rectangle,
         {c.x(), c.y(), c.x() + c[bv::sprite_width].Real(), c.y() + c[bv::sprite_height].Real(), false});
  if (c[bv::visible] && !c[iv::drawn]) {
    SquareBurst(c);
    c[iv::drawn] = 1;
    if (AppearanceRoll(c)) appearanceSound(c);
  }
}

// Every first player is pushed out of walls of object `wall` by its moveSpeed, axis by axis, each
// test from the position the one before left.
void PushPlayersOut(pvl::Ctx& c, ObjectIndex wall) {
  c.with(obj::obj_player, [&](pvl::Ctx& p) {
    auto meets = [&](double x, double y) { return bool(p.call(fn::place_meeting, {x, y, wall})); };
    if (meets(p.x() + p[iv::moveSpeed].Real(), p.y())) p[bv::x] -= p[iv::moveSpeed];
    if (meets(p.x() - p[iv::moveSpeed].Real(), p.y())) p[bv::x] += p[iv::moveSpeed];
    if (meets(p.x(), p.y() + p[iv::moveSpeed].Real())) p[bv::y] -= p[iv::moveSpeed];
    if (meets(p.x(), p.y() - p[iv::moveSpeed].Real())) p[bv::y] += p[iv::moveSpeed];
  });
}

// Painting of a round wall by the collision body: once, then every step of contact pushes each
// first player out of walls of the wall's own object by its moveSpeed, axis by axis, each test from
// the position the one before left.
void PaintRound(pvl::Ctx& c, ObjectIndex wall, const Flash& flash) {
  if (!c[iv::painted]) {
    c[iv::painted] = 1;
    c[gv::totalUnpaintedObjects] -= 1;
    c[bv::visible] = true;
    c[bv::image_speed] = 0;
    c[bv::image_index] = 1;
    c.call(fn::audio_play_sound, {43, 6, false});
    Particles(c, c.x(), c.y());
    FlashCircle(c, flash);
  }
  PushPlayersOut(c, wall);
}

// A bullet over a round wall: the painted wall's disc flash or the unpainted wall's bullet-colour
// disc, then the sparks. A size of 0 leaves the flash its own start size.
void BulletOnRound(pvl::Ctx& c, double size) {
  if (c[iv::painted]) {
    c[iv::b] = Make(c, c.x(), c.y(), obj::obj_flashCircle);
    c.of(c[iv::b], iv::bullet) = 1;
  } else {
    c[iv::b] = Make(c, c.x(), c.y(), obj::obj_bulletCircle);
  }
  c.of(c[iv::b], iv::growRate) = 0.5;
  c.of(c[iv::b], iv::growMax) = 2;
  if (size > 0) c.of(c[iv::b], iv::size) = size;
  Sparks(c);
}

// A round wall's Draw: its appearance effects on the first visible Draw (half the time with sound
// 21), then the disc in the painted or unpainted colour.
void DrawRound(pvl::Ctx& c, double radius) {
  if (c[bv::visible] && !c[iv::drawn]) {
    Particles(c, c.x(), c.y());
    FlashCircle(c, {radius, -1, 1, 7});
    c[iv::drawn] = 1;
    if (AppearanceRoll(c)) c.call(fn::audio_play_sound, {21, 5, false});
  }
  c.call(fn::draw_set_colour, {c[iv::painted] ? c[gv::wallPaintedColor] : c[gv::wallColor]});
  c.call(fn::draw_circle, {c.x(), c.y(), radius, false});
}

// Plays a sound resource once, unless a voice of it is still sounding.
void PlayUnstacked(pvl::Ctx& c, const pvl::Value& sound) {
  if (!c.call(fn::audio_is_playing, {sound})) c.call(fn::audio_play_sound, {sound, 0, false});
}

// Plays delay sound number n through the global table delay_sound: 0, a number outside the table
// and a table entry of 0 are silent.
void PlayDelaySound(pvl::Ctx& c, const pvl::Value& n) {
  if (!(n >= pvl::Value(1) && n < c[gv::delay_sound_max])) return;
  const pvl::Value sound = c[gv::delay_sound][n];
  if (!IsNumber(sound) || sound == pvl::Value(0)) return;
  PlayUnstacked(c, sound);
}

// A square multi wall painted by a body: once, while its layer instance's state reads "active" (a
// layer that is no instance, or whose state is no text, is not active); soft2 walls and the diamond
// only while shown. The diamond's paint sound is the blip-blop one.
void PaintSquareMulti(pvl::Ctx& c, bool onlyWhenShown,
                      pvl::Ctx::ScriptFn paintSound = code::pvl_Script_wall_paintSound_hum) {
  if (onlyWhenShown && !(c[bv::visible] == pvl::Value(1))) return;
  if (!walls::LayerActive(c)) return;
  if (!(c[iv::painted] == pvl::Value(0))) return;
  c[iv::painted] = 1;
  c.script(paintSound);
  Particles(c, CentreX(c), CentreY(c));
  Make(c, CentreX(c), CentreY(c), obj::obj_flashWall);
  c[bv::visible] = true;
  ChangeLinkCount(c, c[iv::layerID], -1);
  ChangeLinkCount(c, c[iv::groupID], -1);
}

// A square multi wall starts with the parent's values, hidden and unpainted.
// (The diamond starts the same way.)
void CreateSquareMulti(pvl::Ctx& c) {
  c.call(fn::event_inherited);
  c[iv::fade] = 0;
  c[bv::visible] = false;
  c[iv::drawn] = 0;
  c[iv::painted] = 0;
}

// The appearance sound of the square multi walls: one of sounds 0 to 7, its pitch set to 2 to 3
// first.
void MultiAppearanceSound(pvl::Ctx& c) {
  const pvl::Value sound = c.call(fn::irandom, {7});
  c.call(fn::audio_sound_pitch, {sound, c.call(fn::random_range, {2, 3})});
  c.call(fn::audio_play_sound, {sound, 5, false});
}

// ---- The round multi walls ----

// A round multi wall starts with the parent's values, hidden and unpainted, with its radius.
void CreateRoundMulti(pvl::Ctx& c, double radius) {
  c.call(fn::event_inherited);
  c[bv::visible] = false;
  c[iv::drawn] = 0;
  c[iv::painted] = 0;
  c[iv::alpha] = 1;
  c[iv::outline] = c[gv::outline_walls];
  c[iv::rad] = radius;
}

// A round multi wall's Draw: its appearance effects on the first visible Draw (the sound rolled even
// when the wall is not drawn), then the disc in the painted or unpainted colour at its alpha.
template <typename Sound>
void DrawRoundMulti(pvl::Ctx& c, double size, Sound&& appearanceSound) {
  if (!c[iv::drawn] && c[bv::visible]) {
    if (c[iv::draw]) {
      Particles(c, c.x(), c.y());
      FlashCircle(c, {size, -1, 1, 7});
    }
    c[iv::drawn] = 1;
    if (AppearanceRoll(c)) appearanceSound(c);
  }
  if (!c[iv::draw]) return;
  c.call(fn::draw_set_colour, {c[iv::painted] ? c[gv::wallPaintedColor] : c[gv::wallColor]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_circle, {c.x(), c.y(), c[iv::rad], c[iv::outline]});
  c.call(fn::draw_set_alpha, {1});
}

// A round multi wall's destruction: the dots and a flash circle, larger and on top once the level is
// complete.
void RoundMultiBurst(pvl::Ctx& c, double size) {
  Particles(c, c.x(), c.y());
  c[iv::a] = Make(c, c.x(), c.y(), obj::obj_flashCircle);
  const bool complete = c[gv::gameState] == "complete";
  if (complete) c.of(c[iv::a], bv::depth) = -20;
  c.of(c[iv::a], iv::size) = size;
  c.of(c[iv::a], iv::growRate) = 1;
  c.of(c[iv::a], iv::growMax) = complete ? 21 : 7;
}

// One of the sounds 19 to 24 at equal chances; the small round wall with collision events lists them
// in an order of its own, so one draw of the generator picks another sound there.
void RoundPaintSound(pvl::Ctx& c, int32_t priority, bool collisionWall = false) {
  const pvl::Value sound =
      collisionWall ? c.call(fn::choose, {19, 20, 22, 23, 24, 21}) : c.call(fn::choose, {19, 20, 21, 22, 23, 24});
  c.call(fn::audio_play_sound, {sound, priority, false});
}

// The paint of a round multi wall by the first player's collision body touching its disc: once; the
// link counts lowered (a link that reaches no count is left alone).
void PaintRoundMultiLarge(pvl::Ctx& c) {
  if (!c[iv::draw] || !c[bv::visible]) return;
  c[iv::inst] = c.call(fn::collision_circle, {c.x(), c.y(), c[iv::rad], obj::obj_body, false, true});
  if (c[iv::inst] == pvl::Value(kNoone) || !(c[iv::painted] == pvl::Value(0))) return;
  c.call(fn::audio_play_sound, {43, 6, false});
  Particles(c, c.x(), c.y());
  FlashCircle(c, {64, 1, -1, 4});
  c[iv::painted] = 1;
  ChangeLinkCount(c, c[iv::layerID], -1);
  ChangeLinkCount(c, c[iv::groupID], -1);
  c[iv::outline] = 0;
}

void PaintRoundMultiSmall(pvl::Ctx& c) {
  if (!c[bv::visible] || !c[iv::draw]) return;
  const pvl::Value touching = c.call(fn::collision_circle, {c.x(), c.y(), c[iv::rad], obj::obj_body, false, true});
  if (touching == pvl::Value(kNoone) || !(c[iv::painted] == pvl::Value(0))) return;
  ChangeLinkCount(c, c[iv::layerID], -1);
  ChangeLinkCount(c, c[iv::groupID], -1);
  c[bv::visible] = true;
  c[iv::painted] = 1;
  RoundPaintSound(c, 6);
  Particles(c, c.x(), c.y());
  FlashCircle(c, {32, -1, 1, 7});
  c[iv::outline] = 0;
}

// A bullet touching a round multi wall's disc is destroyed; a drawn wall flashes and sparks at its
// own position. A size of 0 leaves the flash its own start size.
void BulletOnRoundMulti(pvl::Ctx& c, double size) {
  if (!c[bv::visible]) return;
  const pvl::Value bullet =
      c.call(fn::collision_circle, {c.x(), c.y(), c[iv::rad], obj::obj_projectileParent, false, true});
  if (bullet == pvl::Value(kNoone)) return;
  c.with(bullet, [](pvl::Ctx& b) { b.call(fn::instance_destroy); });
  if (!c[iv::draw]) return;
  BulletOnRound(c, size);
}

}  // namespace

// ---- obj_wallParent ----

void code::pvl_Object_obj_wallParent_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::painted] = 0;
  c[gv::totalUnpaintedObjects] += 1;
  c[bv::image_speed] = 0;
  c[iv::fade] = 0;
  c[iv::count] = 0;
  c[bv::visible] = false;
  c[iv::drawn] = 0;
}

void code::pvl_Object_obj_wallParent_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Uncount(c);
}

void code::pvl_Object_obj_wallParent_Step_0(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_obj_wallParent_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Uncount(c);
}

// ---- obj_wall ----

void code::pvl_Object_obj_wall_Collision_152(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::painted]) return;
  c[iv::j] = SquareSound(c, c.call(fn::floor, {c.call(fn::random, {8})}));
  // The pitch belongs to the sound itself, so it stays with its later plays.
  c.call(fn::audio_sound_pitch, {c[iv::sound][c[iv::j]], c.call(fn::random_range, {0.75, 2})});
  c.call(fn::audio_play_sound, {c[iv::j], 5, false});
  c[bv::image_index] = 1;
  Particles(c, CentreX(c), CentreY(c));
  Make(c, CentreX(c), CentreY(c), obj::obj_flashWall);
  c[bv::visible] = true;
  c[gv::totalUnpaintedObjects] -= 1;
  c[iv::painted] = 1;
}

void code::pvl_Object_obj_wall_Collision_178(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  BulletOnSquare(c);
}

void code::pvl_Object_obj_wall_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawSquare(c, [](pvl::Ctx& w) {
    w[iv::j] = SquareSound(w, w.call(fn::irandom, {7}));
    const pvl::Value voice = w.call(fn::audio_play_sound, {w[iv::j], 5, false});
    w.call(fn::audio_sound_pitch, {voice, w.call(fn::random_range, {1.5, 3})});
  });
}

void code::pvl_Object_obj_wall_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Uncount(c);
  SquareBurst(c);
}

// ---- obj_circWall64 ----

void code::pvl_Object_obj_circWall64_Collision_152(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PaintRound(c, obj::obj_circWall64, {32, -1, 1, 7});
}

void code::pvl_Object_obj_circWall64_Collision_178(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  BulletOnRound(c, 0);
}

void code::pvl_Object_obj_circWall64_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawRound(c, 32);
}

void code::pvl_Object_obj_circWall64_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Uncount(c);
  Particles(c, c.x(), c.y());
  FlashCircle(c, {32, -1, 1, 7});
}

void code::pvl_Object_obj_circWall64_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Uncount(c);
}

// ---- obj_circWall128 ----

void code::pvl_Object_obj_circWall128_Collision_152(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PaintRound(c, obj::obj_circWall128, {64, 1, -1, 4});
}

void code::pvl_Object_obj_circWall128_Collision_178(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  BulletOnRound(c, 64);
}

void code::pvl_Object_obj_circWall128_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawRound(c, 64);
}

void code::pvl_Object_obj_circWall128_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Particles(c, c.x(), c.y());
  FlashCircle(c, {64, -1, 1, 7});
  Uncount(c);
}

// ---- obj_wallParent_multi ----

void code::pvl_Object_obj_wallParent_multi_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::layerID] = 0;
  c[iv::groupID] = 0;
  c[iv::subgroupID] = 0;
  c[iv::active] = 0;
  c.at(bv::alarm, 0) = 1;
  c[bv::visible] = false;
  c[iv::delay] = 0;
  c[iv::delay_cue] = 0;
  c[iv::delay_destroy] = 0;
  c[iv::delay_sound_index] = 0;
  c[iv::delay_leadup] = 0;
  c[iv::leadup_sound_index] = 0;
  c[iv::animation_type] = 0;
  c[iv::alpha] = 1;
  c[iv::outline] = c[gv::outline_walls];
  c[iv::draw] = 1;
}

// Registration: a group count of 999 (not started) starts at 0 while the editor's group object
// exists; then the wall counts itself on its layer and its group.
void code::pvl_Object_obj_wallParent_multi_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value groupCount = c.of(c[iv::groupID], iv::totalObjects);
  if (c[iv::groupID] != pvl::Value(0) && c.call(fn::instance_exists, {obj::obj_editor_group}) && IsNumber(groupCount) &&
      groupCount == pvl::Value(999))
    c.of(c[iv::groupID], iv::totalObjects) = 0;
  ChangeLinkCount(c, c[iv::layerID], 1);
  ChangeLinkCount(c, c[iv::groupID], 1);
  c[iv::active] = 1;
}

// The timed appearance.
void code::pvl_Object_obj_wallParent_multi_Alarm_9(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::visible] = true;
  PlayDelaySound(c, c[iv::delay_sound_index]);
}

// The lead-up sound: the value is the sound resource itself.
void code::pvl_Object_obj_wallParent_multi_Alarm_10(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PlayUnstacked(c, c[iv::leadup_sound_index]);
}

// The timed removal.
void code::pvl_Object_obj_wallParent_multi_Alarm_11(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PlayDelaySound(c, c[iv::delay_sound_index]);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_wallParent_multi_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}

// ---- obj_delay_sound ----

void code::pvl_Object_obj_delay_sound_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.at(bv::alarm, 0) = c[bv::room_speed] * 15;
  c[iv::delay_sound_index] = 0;
  c[iv::leadup_sound_index] = 0;
}

void code::pvl_Object_obj_delay_sound_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_delay_sound_Alarm_9(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PlayDelaySound(c, c[iv::delay_sound_index]);
}

void code::pvl_Object_obj_delay_sound_Alarm_10(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PlayDelaySound(c, c[iv::leadup_sound_index]);
}

// ---- obj_wall32_soft2_multi and obj_wall32_both_multi ----

void code::pvl_Object_obj_wall32_soft2_multi_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  CreateSquareMulti(c);
}

void code::pvl_Object_obj_wall32_soft2_multi_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

void code::pvl_Object_obj_wall32_soft2_multi_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

void code::pvl_Object_obj_wall32_soft2_multi_Collision_157(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PaintSquareMulti(c, true);
}

void code::pvl_Object_obj_wall32_soft2_multi_Collision_178(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::visible]) BulletOnSquare(c);
}

void code::pvl_Object_obj_wall32_soft2_multi_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawSquare(c, MultiAppearanceSound);
}

void code::pvl_Object_obj_wall32_soft2_multi_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SquareBurst(c);
}

void code::pvl_Object_obj_wall32_both_multi_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  CreateSquareMulti(c);
}

void code::pvl_Object_obj_wall32_both_multi_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

void code::pvl_Object_obj_wall32_both_multi_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

void code::pvl_Object_obj_wall32_both_multi_Collision_152(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PaintSquareMulti(c, false);
}

void code::pvl_Object_obj_wall32_both_multi_Collision_157(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PaintSquareMulti(c, false);
}

void code::pvl_Object_obj_wall32_both_multi_Collision_178(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::visible]) BulletOnSquare(c);
}

void code::pvl_Object_obj_wall32_both_multi_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawSquare(c, MultiAppearanceSound);
}

void code::pvl_Object_obj_wall32_both_multi_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SquareBurst(c);
}

// ---- obj_wall32_multi: removes itself at creation, leaving its destruction burst ----

void code::pvl_Object_obj_wall32_multi_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_wall32_multi_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::os_type] == pvl::Value(kOsPsVita)) {
    c.script(code::pvl_Script_particle_burst, {CentreX(c), CentreY(c), 16, 4, c[gv::player1Color]});
    return;
  }
  const pvl::Value flash = SquareBurst(c);
  if (c[gv::gameState] == "complete") c.of(flash, iv::growMax) = 12;
}

// ---- obj_wall32_destroyed: the faint mark of a removed square wall ----

// A second mark on a spot another mark covers removes itself.
void code::pvl_Object_obj_wall32_destroyed_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::collision_point, {c.x(), c.y(), obj::obj_wall32_destroyed, true, true}) != pvl::Value(kNoone))
    c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_wall32_destroyed_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value mode = c[gv::global_blend_mode];
  c.call(fn::draw_set_alpha, {0.1});
  c.call(fn::draw_set_colour, {c[gv::wallPaintedColor]});
  c.call(fn::draw_set_blend_mode, {kBlendSubtract});
  c.call(fn::draw_rectangle, {c.x(), c.y(), c.x() + 31, c.y() + 31, false});
  c.call(fn::draw_set_blend_mode, {mode});
}

// ---- The collision scripts the placed walls run from their Step ----

RValue& code::pvl_Script_circWall128_collision_body(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                    RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  PaintRoundMultiLarge(c);
  return c.ret();
}

RValue& code::pvl_Script_circWall64_collision_body(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                   RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  PaintRoundMultiSmall(c);
  return c.ret();
}

RValue& code::pvl_Script_circWall128_collision_projectileParent(CInstance* self, CInstance* other, RValue& result,
                                                                int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  BulletOnRoundMulti(c, 64);
  return c.ret();
}

RValue& code::pvl_Script_circWall64_collision_projectileParent(CInstance* self, CInstance* other, RValue& result,
                                                               int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  BulletOnRoundMulti(c, 0);
  return c.ret();
}

// A square wall of 32 pixels destroys a bullet that touches it; a drawn wall bursts at its centre
// in its colour and at `other`'s position in the bullet colour.
RValue& code::pvl_Script_wall32_collision_projectileParent(CInstance* self, CInstance* other, RValue& result,
                                                           int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (!c[bv::visible]) return c.ret();
  const pvl::Value bullet =
      c.call(fn::collision_rectangle, {c.x(), c.y(), c.x() + 31, c.y() + 31, obj::obj_projectileParent, false, true});
  if (bullet == pvl::Value(kNoone)) return c.ret();
  c.with(bullet, [](pvl::Ctx& b) { b.call(fn::instance_destroy); });
  if (!c[iv::draw]) return c.ret();
  c.script(code::pvl_Script_particle_burst_square,
           {CentreX(c), CentreY(c), 0.35, c[iv::painted] ? c[gv::player1Color] : c[gv::wallColor]});
  double otherX = 0, otherY = 0;
  c.with(pvl::Value(TARGET_OTHER), [&](pvl::Ctx& o) {
    otherX = o.x();
    otherY = o.y();
  });
  c.script(code::pvl_Script_particle_burst, {otherX, otherY, 16, 2, c[gv::bulletColor]});
  return c.ret();
}

// ---- obj_circWall128_multi and obj_circWall64_multi ----

void code::pvl_Object_obj_circWall128_multi_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  CreateRoundMulti(c, 64);
}

void code::pvl_Object_obj_circWall128_multi_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

void code::pvl_Object_obj_circWall128_multi_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  c.script(code::pvl_Script_circWall128_collision_body);
  c.script(code::pvl_Script_circWall128_collision_projectileParent);
}

void code::pvl_Object_obj_circWall128_multi_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawRoundMulti(c, 64, [](pvl::Ctx& w) { w.call(fn::audio_play_sound, {21, 5, false}); });
}

void code::pvl_Object_obj_circWall128_multi_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RoundMultiBurst(c, 64);
}

// A placed small round wall removes itself at once, leaving its burst.
void code::pvl_Object_obj_circWall64_multi_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  CreateRoundMulti(c, 32);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_circWall64_multi_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

void code::pvl_Object_obj_circWall64_multi_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  c.script(code::pvl_Script_circWall64_collision_projectileParent);
  c.script(code::pvl_Script_circWall64_collision_body);
}

void code::pvl_Object_obj_circWall64_multi_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawRoundMulti(c, 32, [](pvl::Ctx& w) { RoundPaintSound(w, 5); });
}

void code::pvl_Object_obj_circWall64_multi_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RoundMultiBurst(c, 32);
}

void code::pvl_Object_obj_circWall64_multi_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::painted] == pvl::Value(0)) ChangeLinkCount(c, c[iv::layerID], -1);
}

// ---- obj_wall_diamond_multi ----

void code::pvl_Object_obj_wall_diamond_multi_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  CreateSquareMulti(c);
}

void code::pvl_Object_obj_wall_diamond_multi_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

void code::pvl_Object_obj_wall_diamond_multi_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

void code::pvl_Object_obj_wall_diamond_multi_Collision_152(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PaintSquareMulti(c, true, code::pvl_Script_wall_paintSound_blipBlop);
}

void code::pvl_Object_obj_wall_diamond_multi_Collision_178(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::visible] == pvl::Value(1)) BulletOnSquare(c);
}

// The diamond: a fan of two triangles from the top corner through the midpoints of its box's edges;
// its appearance makes only dots, with the square walls' sound half the time.
void code::pvl_Object_obj_wall_diamond_multi_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_alpha, {1});
  if (c[iv::painted]) {
    c.call(fn::draw_set_colour, {c[gv::wallPaintedColor]});
    if (!c[iv::fade]) c[iv::fade] = 1;
  } else {
    c.call(fn::draw_set_colour, {c[gv::wallColor]});
  }
  const double x = c.x(), y = c.y(), w = c[bv::sprite_width].Real(), h = c[bv::sprite_height].Real();
  c.call(fn::draw_primitive_begin, {kPrimitiveTriangleFan});
  c.call(fn::draw_vertex, {x + w / 2, y});
  c.call(fn::draw_vertex, {x + w, y + h / 2});
  c.call(fn::draw_vertex, {x + w / 2, y + h});
  c.call(fn::draw_vertex, {x, y + h / 2});
  c.call(fn::draw_primitive_end);
  if (c[bv::visible] && !c[iv::drawn]) {
    Particles(c, CentreX(c), CentreY(c));
    c[iv::drawn] = 1;
    if (AppearanceRoll(c)) MultiAppearanceSound(c);
  }
}

void code::pvl_Object_obj_wall_diamond_multi_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Particles(c, CentreX(c), CentreY(c));
}

// ---- obj_circWall64_multi_new: the small round wall with collision events ----

void code::pvl_Object_obj_circWall64_multi_new_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  CreateRoundMulti(c, 32);
}

void code::pvl_Object_obj_circWall64_multi_new_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

void code::pvl_Object_obj_circWall64_multi_new_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

// A bullet instance over the shown wall flashes it; the bullet goes on.
void code::pvl_Object_obj_circWall64_multi_new_Collision_178(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[bv::visible]) return;
  c.call(fn::event_inherited);
  if (c[iv::draw]) BulletOnRound(c, 0);
}

// The shown wall pushes the first players out of the instance round walls and is painted once.
void code::pvl_Object_obj_circWall64_multi_new_Collision_152(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[bv::visible]) return;
  PushPlayersOut(c, obj::obj_circWall64);
  if (c[iv::painted]) return;
  ChangeLinkCount(c, c[iv::layerID], -1);
  ChangeLinkCount(c, c[iv::groupID], -1);
  c[iv::painted] = 1;
  RoundPaintSound(c, 6, true);
  Particles(c, c.x(), c.y());
  FlashCircle(c, {32, -1, 1, 7});
  c[iv::outline] = 0;
}

// An unpainted wall at room end leaves its layer's count.
void code::pvl_Object_obj_circWall64_multi_new_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::painted]) ChangeLinkCount(c, c[iv::layerID], -1);
}

void code::pvl_Object_obj_circWall64_multi_new_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawRoundMulti(c, 32, [](pvl::Ctx& w) { RoundPaintSound(w, 5, true); });
}

void code::pvl_Object_obj_circWall64_multi_new_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RoundMultiBurst(c, 32);
}
