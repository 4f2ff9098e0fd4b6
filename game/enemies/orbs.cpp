// obj_orb64_multi and obj_orb128_multi, the bouncing orbs: discs of radius 32 and 64 that drift on
// a diagonal and bounce off the borders of the room (or of view 0 when it follows no body), off the
// layer's wall records and off room-placed walls. A bounce past the cooldown plays a sound and, once
// the orb has faded in, fires a ring of bullets. Touching an orb hurts the first body; when the level
// is complete the orbs fade out and go.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/orb_burst.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kLargeRing = 8, kLargeBounceSound = 3, kNormalBlend = 0;
constexpr double kProbe = 64, kLargePush = 2;

using Script = RValue& (*)(CInstance*, CInstance*, RValue&, int32_t, RValue**);

// What both orbs set up first: speeds on a random diagonal, the cooldown, the fade-in, the spawn
// flash and burst.
void Spawn(pvl::Ctx& c, double moveSpeed, double rad, double spread) {
  c[iv::move_speed] = moveSpeed;
  const Value ms = c[iv::move_speed];
  c[iv::rad] = rad;
  c[bv::hspeed] = c.call(fn::choose, {ms, -ms.Real()});
  c[bv::vspeed] = c.call(fn::choose, {ms, -ms.Real()});
  c[iv::count] = 0;
  c[iv::alpha] = 0;
  c[iv::time_to_alpha] = c[bv::room_speed] * 0.5;
  c[iv::a] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashWall});
  c.with(c[iv::a], [](pvl::Ctx& flash) { flash[iv::size] = 30; });
  c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), spread, c[gv::numParticlePaint] * 4, c[gv::player1Color]});
  c[iv::grid_size] = 32;
  c[iv::grid_width] = c.call(fn::ceil, {c[bv::room_width] / c[iv::grid_size]});
  c[iv::grid_height] = c.call(fn::ceil, {c[bv::room_height] / c[iv::grid_size]});
  c[iv::grid_x] = 0;
  c[iv::grid_y] = 0;
}

// The fade-out of a complete level: true while it lasts (the orb then does nothing else); the orb
// goes once its alpha is spent.
bool Leaving(pvl::Ctx& c) {
  static const Value kComplete("complete");  // made once: the step allocates nothing
  if (c[gv::gameState] != kComplete) return false;
  if (c[iv::alpha] > 0)
    c[iv::alpha] -= Value(1) / c[iv::time_to_alpha];
  else
    c.call(fn::instance_destroy);
  return true;
}

// The cooldown bound and the fade-in.
void Tick(pvl::Ctx& c) {
  c[iv::count] += 1;
  if (c[iv::count] >= c[bv::room_speed] * 15) c[iv::count] = c[bv::room_speed] * 4;
  if (c[iv::alpha] < 1) c[iv::alpha] += Value(1) / c[iv::time_to_alpha];
}

// A bounce: the orb moved by `by` on one axis, that component of its velocity reversed, then the
// bounce action, if any.
void Bounce(pvl::Ctx& c, bool vertical, const Value& by, Script action = nullptr) {
  if (vertical) {
    c[bv::y] = Value(c.y()) + by;
    c[bv::vspeed] = -c[bv::vspeed].Real();
  } else {
    c[bv::x] = Value(c.x()) + by;
    c[bv::hspeed] = -c[bv::hspeed].Real();
  }
  if (action) c.script(action);
}

// The border bounces: the room when view 0 follows a body or the camera, else view 0's rectangle.
// Each side pushes back by `push`, reverses its component and runs `action`.
void Borders(pvl::Ctx& c, const Value& push, Script action) {
  const Value follows = c.at(bv::view_object, 0);
  Value left = 0, top = 0, right = c[bv::room_width], bottom = c[bv::room_height];
  if (!(follows == Value(obj::obj_player) || follows == Value(obj::obj_player_camera))) {
    left = c.at(bv::view_xview, 0);
    top = c.at(bv::view_yview, 0);
    right = left + c.at(bv::view_wview, 0);
    bottom = top + c.at(bv::view_hview, 0);
  }
  const Value rad = c[iv::rad];
  if (Value(c.y()) + rad > bottom) Bounce(c, true, -push, action);
  if (Value(c.y()) < rad + top) Bounce(c, true, push, action);
  if (Value(c.x()) + rad > right) Bounce(c, false, -push, action);
  if (Value(c.x()) < rad + left) Bounce(c, false, push, action);
}

// A room-placed wall touched: four probes twice the small radius away, each pushing back by `push`.
void PlacedWallProbes(pvl::Ctx& c, const Value& push) {
  auto meets = [&](double dx, double dy) {
    return bool(c.call(fn::place_meeting, {Value(c.x()) + dx, Value(c.y()) + dy, obj::obj_wallParent_multi}));
  };
  if (meets(0, kProbe)) Bounce(c, true, -push);
  if (meets(0, -kProbe)) Bounce(c, true, push);
  if (meets(kProbe, 0)) Bounce(c, false, -push);
  if (meets(-kProbe, 0)) Bounce(c, false, push);
}

// `player_death` hurts the body each body names as its own `player`: a body a bullet never hit has
// none yet, so each names itself first.
void HurtBodies(pvl::Ctx& c, const Value& bodies) {
  c.with(bodies, [](pvl::Ctx& body) {
    body[iv::player] = body.id();
    body.script(code::pvl_Script_player_death);
  });
}

// The disc and its rim, radii shimmering by up to 3 pixels; `outline` draws the rim as a ring.
void DrawOrb(pvl::Ctx& c, double rim, double body, bool outline) {
  c[iv::count] += 1;
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_blend_mode, {kNormalBlend});
  c.call(fn::draw_set_colour, {c[gv::dots_lines_color]});
  c.call(fn::draw_circle, {c.x(), c.y(), c.call(fn::random, {3}) + rim, outline});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {c[gv::dots_lines_bgColor]});
  c.call(fn::draw_circle, {c.x(), c.y(), c.call(fn::random, {3}) + body, false});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}
}  // namespace

QUORRIN_EVENT(pvl_Object_obj_orb64_multi_Create_0) {
  c[iv::move_speed] = 1.5;
  c[iv::rad] = 32;
  c[iv::pitch] = c.call(fn::instance_number, {obj::obj_orb64_multi});
  c[iv::spawned] = 0;
  c[iv::player] = obj::obj_player;
  Spawn(c, 1.5, 32, 32);
  c[iv::settled] = 0;
  c.at(bv::alarm, 1) = 10;
}

QUORRIN_EVENT(pvl_Object_obj_orb64_multi_Alarm_1) { c[iv::settled] = 1; }

QUORRIN_EVENT(pvl_Object_obj_orb64_multi_Step_0) {
  if (Leaving(c)) return;
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  Tick(c);
  Borders(c, c[iv::move_speed], code::pvl_Script_orb64_colllision_action);
  c.script(code::pvl_Script_orb64_wall_collisions, {c[iv::rad]});
}

// The probes, then the bounce burst of the bounce action, its ring's angle kept in `dir`.
QUORRIN_EVENT(pvl_Object_obj_orb64_multi_Collision_214) {
  PlacedWallProbes(c, c[iv::move_speed]);
  walls::SmallOrbBurst(c, iv::dir);
}

QUORRIN_EVENT(pvl_Object_obj_orb64_multi_Collision_161) { HurtBodies(c, c[iv::player]); }

QUORRIN_EVENT(pvl_Object_obj_orb64_multi_Draw_0) { DrawOrb(c, 34, 32, true); }

QUORRIN_EVENT(pvl_Object_obj_orb128_multi_Create_0) { Spawn(c, 1.6, 64, 64); }

QUORRIN_EVENT(pvl_Object_obj_orb128_multi_Step_0) {
  if (Leaving(c)) return;
  Tick(c);
  Borders(c, kLargePush, code::pvl_Script_ord128_projectile_spawn);
  c.script(code::pvl_Script_orb128_wall_collision_controller);
}

// A room-placed wall: past the cooldown, once faded in, a ring of eight slow bullet instances that
// live 14 seconds; the low bounce sound. No flash.
QUORRIN_EVENT(pvl_Object_obj_orb128_multi_Collision_214) {
  PlacedWallProbes(c, kLargePush);
  if (!(c[iv::count] > 10)) return;
  if (c[iv::alpha] >= 1) {
    const Value life = c[bv::room_speed] * 14;
    for (c[iv::i] = 0; c[iv::i] < kLargeRing; c[iv::i] += 1) {
      c[iv::dir] = c[iv::i] * 45;
      const Value dir = c[iv::dir];
      c[iv::a] =
          c.call(fn::instance_create, {Value(c.x()) + c.call(fn::lengthdir_x, {kProbe, dir}),
                                       Value(c.y()) + c.call(fn::lengthdir_y, {kProbe, dir}), obj::obj_projectile});
      c.with(c[iv::a], [&](pvl::Ctx& bullet) {
        bullet[bv::speed] = 0.1;
        bullet[bv::depth] = -100;
        bullet[bv::direction] = dir;
        bullet[iv::particle] = 3;
        bullet.at(bv::alarm, 0) = life;
      });
    }
  }
  c[iv::count] = 0;
  const Value voice = c.call(fn::audio_play_sound, {kLargeBounceSound, 5, false});
  c.call(fn::audio_sound_pitch, {voice, c.call(fn::random_range, {0.2, 0.4})});
}

// Harmless while it fades in; then every first body is hurt.
QUORRIN_EVENT(pvl_Object_obj_orb128_multi_Collision_161) {
  if (c[iv::alpha] >= 1) HurtBodies(c, obj::obj_player);
}

QUORRIN_EVENT(pvl_Object_obj_orb128_multi_Draw_0) { DrawOrb(c, 66, 64, false); }
