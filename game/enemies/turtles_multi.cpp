// obj_turtle_multi, the turtle of the data-driven levels (and obj_turtle, the turtle that rooms
// place or path enemies spawn, at the end of the file): a 128-pixel square shell of four 64-pixel
// pieces, its origin the top-left corner. After an 80-step shrink-in it hunts the bodies on the four
// axis headings: it approaches a far body, charges and fires a ring of six bullets at a middle
// distance, backs off from a near one and walks back toward its start when it strays. The first body
// paints a piece by passing within 28 pixels of it, each piece a note one pitch step higher on the
// turtle's emitter; the complete shell stuns the turtle, then it roams in a panic, turning every half
// second and firing a ring every second, until the second body crushes it.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kPieces = 4, kRingBullets = 6, kRoosterRoom = 64, kTriangleFan = 6, kSubtractive = 3;
constexpr int32_t kPieceSound = 0, kCompleteSound = 43;
constexpr double kWhite = 16777215, kCompletePitch = 2.7, kTouchRadius = 28, kYellow = 65535, kRed = 255;
constexpr int32_t kPanicSprite = 5;
constexpr double kProbeColumns[] = {0, 1, 2, 3, 0, 3, 0, 3, 0, 1, 2, 3};
constexpr double kProbeRows[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3};

bool Multiple(const Value& n, double m) { return std::abs(std::fmod(n.Real(), m)) <= pvl::Epsilon(); }
int32_t RandomHeading(pvl::Ctx& c) { return c.call(fn::floor, {c.call(fn::random, {4})}).Int(); }
bool InRoosterRoom(pvl::Ctx& c) { return c[bv::room] == kRoosterRoom; }
bool RoosterLevel(pvl::Ctx& c) { return bool(c.call(fn::instance_exists, {obj::obj_control_rooster})); }

// The corners of the four pieces from the current position: 0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right.
void PlacePieces(pvl::Ctx& c) {
  const Value s = c[iv::shellSize];
  const Value x = c.x(), y = c.y();
  c[iv::shellX][0] = x;
  c[iv::shellY][0] = y;
  c[iv::shellX][1] = x + s;
  c[iv::shellY][1] = y;
  c[iv::shellX][2] = x;
  c[iv::shellY][2] = y + s;
  c[iv::shellX][3] = x + s;
  c[iv::shellY][3] = y + s;
}

// A new turtle's start: the four axis headings and a random one of them, the state at rest, a shell
// of four unpainted pieces shrinking in by `shrink` a step, and its emitter at the turtle with the
// pitch and the pitch step of its notes.
void StartShell(pvl::Ctx& c, double shrink) {
  c[iv::dir][0] = 0;
  c[iv::dir][1] = 90;
  c[iv::dir][2] = 180;
  c[iv::dir][3] = 270;
  c[bv::direction] = c[iv::dir][RandomHeading(c)].Get();
  c[iv::counter] = 0;
  c[iv::wallsDestroyed] = 0;
  c[iv::mode] = 0;
  c[iv::shellSize] = 64;
  c[iv::grow] = c[iv::shellSize] / 2;
  c[iv::shrinkSize] = shrink;
  PlacePieces(c);
  for (int32_t k = 0; k < kPieces; ++k) c[iv::shellScored][k] = 0;
  c[iv::s_emit] = c.call(fn::audio_emitter_create);
  c[iv::pitch] = c.call(fn::random_range, {0.7, 1});
  c[iv::pitchStep] = c.call(fn::random_range, {0.4, 0.75});
  c[iv::sound] = kPieceSound;
  c.call(fn::audio_emitter_position, {c[iv::s_emit], c.x(), c.y(), 0});
}

// A bullet instance from (cx, cy) at `speed` and `heading` that expires after `life` seconds.
void SmallShot(pvl::Ctx& c, const Value& cx, const Value& cy, double speed, double life, const Value& heading) {
  c[iv::a] = c.call(fn::instance_create, {cx, cy, obj::obj_smallProjectile});
  const Value expiry = c[bv::room_speed] * life;
  c.with(c[iv::a], [&](pvl::Ctx& b) {
    b.at(bv::alarm, 0) = expiry;
    b[bv::speed] = speed;
    b[bv::depth] = -5;
    b[bv::direction] = heading;
    b[iv::partMax] = 2;
  });
}

// A ring of six bullets from the shell's centre at `speed`: pool bullets, or in the rooster room
// bullet instances that expire after `life` seconds. A charge shows a shot cue with each bullet.
void Ring(pvl::Ctx& c, double speed, double life, bool cue) {
  const Value cx = c.x() + c[iv::shellSize], cy = c.y() + c[iv::shellSize];
  for (c[iv::i] = 0; c[iv::i] < kRingBullets; c[iv::i] += 1) {
    const Value heading = c[iv::i] * 60;
    if (cue) c.script(code::pvl_Script_enemy_particle_shotcue, {cx, cy, c[iv::shellSize] * 1.1, 1, 0});
    if (!InRoosterRoom(c)) {
      c.script(code::pvl_Script_projectile_spawn_small, {cx, cy, speed, heading});
      continue;
    }
    SmallShot(c, cx, cy, speed, life, heading);
  }
}

// The room-placed turtle's ring: six bullet instances from the shell's centre that expire after
// `life` seconds.
void InstanceRing(pvl::Ctx& c, double speed, double life) {
  const Value cx = c.x() + c[iv::shellSize], cy = c.y() + c[iv::shellSize];
  for (c[iv::i] = 0; c[iv::i] < kRingBullets; c[iv::i] += 1) SmallShot(c, cx, cy, speed, life, c[iv::i] * 60);
}

// One axis turn toward (tx, ty) at the walking speed: a coin picks the horizontal or vertical axis.
void TurnToward(pvl::Ctx& c, const Value& tx, const Value& ty) {
  c[iv::moveSpeed] = 0.2;
  c[iv::rand] = c.call(fn::ceil, {c.call(fn::random, {2})});
  if (c[iv::rand] == 1) {
    if (tx > Value(c.x())) c[bv::direction] = 0;
    if (tx < Value(c.x())) c[bv::direction] = 180;
  } else {
    if (ty > Value(c.y())) c[bv::direction] = 270;
    if (ty < Value(c.y())) c[bv::direction] = 90;
  }
  c[iv::counter] = 0;
}

// A piece touched by the first body: its note, the pitch step, a flash, a growing note and a burst.
void PaintPiece(pvl::Ctx& c, int32_t i) {
  c[iv::shellScored][i] = 1;
  if (!RoosterLevel(c)) c.call(fn::audio_play_sound_on, {c[iv::s_emit], c[iv::sound], false, 10});
  c[iv::pitch] += c[iv::pitchStep];
  const Value px = c[iv::shellX][i].Get() + c[iv::shellSize] / 2, py = c[iv::shellY][i].Get() + c[iv::shellSize] / 2;
  const Value half = c[iv::shellSize] * 0.5;
  c[iv::a] = c.call(fn::instance_create, {px, py, obj::obj_bulletWall});
  c.with(c[iv::a], [&](pvl::Ctx& flash) {
    flash[iv::size] = half;
    flash[iv::growRate] = 0.5;
    flash[iv::growMax] = 3;
  });
  c[iv::a] = c.call(fn::instance_create, {px, py, obj::obj_growing_note});
  const Value painted = c[gv::wallPaintedColor];
  c.with(c[iv::a], [&](pvl::Ctx& note) {
    note[iv::size] = half;
    note[iv::color] = painted;
    note[iv::sound_activated] = 0;
    note[iv::alpha] = 1;
    note[iv::alpha_fade] = 0.025;
    note[iv::jitter] = 1;
    note[iv::growing] = 1;
  });
  c.script(code::pvl_Script_particle_burst, {px, py, 32, 12, c[gv::wallColor]});
  c.call(fn::audio_emitter_pitch, {c[iv::s_emit], c[iv::pitch]});
}

// The scoring pass: the pieces painted in earlier steps are counted, then the first body paints the
// pieces its 28-pixel circle touches (counted in the next step's pass). Without a first body nothing
// is painted.
void Score(pvl::Ctx& c) {
  c[iv::wallsDestroyed] = 0;
  const bool body = bool(c.call(fn::instance_exists, {obj::obj_player}));
  const Value bx = body ? Value(c.of(obj::obj_player, bv::x)) : Value(0);
  const Value by = body ? Value(c.of(obj::obj_player, bv::y)) : Value(0);
  for (c[iv::i] = 0; c[iv::i] < kPieces; c[iv::i] += 1) {
    const int32_t i = Value(c[iv::i]).Int();
    if (c[iv::shellScored][i].Get() == 1 && c[iv::wallsDestroyed] != kPieces) c[iv::wallsDestroyed] += 1;
    if (!body || c[iv::shellScored][i].Get() > 0.5) continue;
    const Value l = c[iv::shellX][i], t = c[iv::shellY][i], s = c[iv::shellSize];
    if (c.call(fn::rectangle_in_circle, {l, t, l + s, t + s, bx, by, kTouchRadius}) != 0) PaintPiece(c, i);
  }
}

// The complete shell: stunned, with the completion sound raised to its pitch on its own voice.
void CompleteShell(pvl::Ctx& c) {
  c[iv::panic] = 1;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 1.5;
  c[bv::image_speed] = 0.01;
  c[iv::mode] = 5;
  c[iv::moveSpeed] = 0;
  if (RoosterLevel(c)) return;
  c[iv::audio] = c.call(fn::audio_play_sound, {kCompleteSound, 10, false});
  c.call(fn::audio_sound_pitch, {c[iv::audio], kCompletePitch});
}

// The panic: a random axis heading every half second (kept inside the room), a ring every second.
void PanicRoam(pvl::Ctx& c, bool instanceRing = false) {
  c[iv::moveSpeed] = 1;
  if (Multiple(c[iv::counter], c[bv::room_speed].Real() / 2)) {
    c[bv::direction] = c[iv::dir][RandomHeading(c)].Get();
    const Value side = c[iv::shellSize] * 2;
    if (Value(c.y()) < 0) c[bv::direction] = c[iv::dir][3].Get();
    if (Value(c.y()) + side > c[bv::room_height]) c[bv::direction] = c[iv::dir][1].Get();
    if (Value(c.x()) + side > c[bv::room_width]) c[bv::direction] = c[iv::dir][2].Get();
    if (Value(c.x()) < 0) c[bv::direction] = c[iv::dir][0].Get();
  }
  if (c[iv::counter] > c[bv::room_speed]) {
    if (instanceRing)
      InstanceRing(c, 0.3, 7);
    else
      Ring(c, 0.3, 7, false);
    c[iv::counter] = 0;
  }
}

// The hunt's four distance tests, each on a fresh distance. Without a target body there is nothing
// to measure against: the turtle keeps its heading.
void Hunt(pvl::Ctx& c) {
  if (!c.call(fn::instance_exists, {c[iv::player]})) return;
  const Value rs = c[bv::room_speed];
  auto d = [&] { return c.call(fn::distance_to_object, {c[iv::player]}); };
  auto h = [&] { return c.call(fn::distance_to_point, {c[bv::xstart], c[bv::ystart]}); };
  if (h() > 650 || d() > 1000) {
    c[iv::mode] = 4;
    c[iv::x_goal] = (Value(c.x()) + c[bv::xstart]) / 2;
    c[iv::y_goal] = (Value(c.y()) + c[bv::ystart]) / 2;
  }
  if (d() > 700 && d() < 1000 && h() < 650 && c[iv::counter] > rs * 2)
    TurnToward(c, c.of(c[iv::player], bv::x), c.of(c[iv::player], bv::y));
  if (d() > 200 && d() < 550 && c[iv::counter] > rs * 1.8) {
    c[iv::counter] = 0;
    c[iv::mode] = 1;
  }
  if (d() <= 200 && c[iv::counter] > rs * 2) {
    c[iv::counter] = 0;
    c[iv::moveSpeed] = -0.4;
  }
}

// The charge: it stands and swells, the counter running twice as fast; past two seconds the ring.
void Charge(pvl::Ctx& c) {
  if (!(c[iv::growth] < 16)) return;
  c[iv::growth] += 0.2666;
  c[iv::counter] += 1;
  c[iv::moveSpeed] = 0;
  if (!(c[iv::counter] > c[bv::room_speed] * 2)) return;
  Ring(c, 0.5, 8.3, true);
  c[iv::counter] = 0;
  c[iv::mode] = 0;
  c[iv::growth] -= 8;
}

// The roaming area (the room, or the view when view 0 does not follow the camera): an origin outside
// it turns the turtle back in.
void KeepInArea(pvl::Ctx& c) {
  const Value v = c[iv::panic] > 0.5 ? 1 : 0.3;
  const Value w = c[bv::sprite_width], ht = c[bv::sprite_height];
  c[iv::y_min] = 0;
  c[iv::y_max] = c[bv::room_height] - ht;
  c[iv::x_max] = c[bv::room_width] - w;
  c[iv::x_min] = 0;
  if (Value(c.at(bv::view_object, 0)) != Value(obj::obj_player_camera)) {
    const Value vx = c.at(bv::view_xview, 0), vy = c.at(bv::view_yview, 0);
    c[iv::y_min] = vy;
    c[iv::y_max] = vy + c.at(bv::view_hview, 0) - ht;
    c[iv::x_max] = vx + c.at(bv::view_wview, 0) - w;
    c[iv::x_min] = vx;
  }
  auto turn = [&](double heading) {
    c[bv::direction] = heading;
    c[iv::moveSpeed] = v;
    c[iv::mode] = 3;
    c[iv::counter] = 0;
  };
  if (Value(c.y()) < c[iv::y_min]) turn(270);
  if (Value(c.y()) > c[iv::y_max]) turn(90);
  if (Value(c.x()) > c[iv::x_max]) turn(180);
  if (Value(c.x()) < c[iv::x_min]) turn(0);
}

void WalkBack(pvl::Ctx& c) {
  if (c[iv::counter] > c[bv::room_speed] * 2) TurnToward(c, c[iv::x_goal], c[iv::y_goal]);
  if (c.call(fn::distance_to_point, {c[iv::x_goal], c[iv::y_goal]}) < 150) c[iv::mode] = 0;
}

// The centre colour walks between the two seeker colours, 0.005 per drawing.
void Pulse(pvl::Ctx& c) {
  if (c[iv::colorSwitch] > 0.5) {
    c[iv::colorMerge] -= 0.005;
    if (c[iv::colorMerge] < 0) {
      c[iv::colorMerge] = 0.005;
      c[iv::colorSwitch] = 0;
    }
  } else {
    c[iv::colorMerge] += 0.005;
    if (c[iv::colorMerge] > 1) c[iv::colorSwitch] = 1;
  }
}

Value MergedSeeker(pvl::Ctx& c, const Value& amount) {
  return c.call(fn::merge_color, {c[gv::seeker_color1], c[gv::seeker_color2], amount});
}

// The spinning diamond over the centre of a complete shell.
void Diamond(pvl::Ctx& c) {
  c[iv::inner_shape_rot] += c[iv::inner_shape_rot_var];
  if (c[iv::inner_shape_rot] > 360) c[iv::inner_shape_rot] -= 360;
  if (c[iv::inner_shape_rot] < -360) c[iv::inner_shape_rot] += 360;
  if (c[iv::inner_shape_rot] > 5 || c[iv::inner_shape_rot] < -5)
    c[iv::inner_shape_rot] = c.call(fn::abs, {c[iv::inner_shape_rot]}) - 5;
  c[iv::shape_x] = Value(c.x()) + c[iv::shellSize];
  c[iv::shape_y] = Value(c.y()) + c[iv::shellSize];
  c[iv::base_lenn] = c[iv::shellSize] * 0.45;
  c.call(fn::draw_set_colour, {MergedSeeker(c, c[iv::colorMerge] * 0.5)});
  c.call(fn::draw_primitive_begin, {kTriangleFan});
  for (c[iv::i] = 0; c[iv::i] < 4; c[iv::i] += 1) {
    const Value a = c[iv::i] * 90 + c[iv::inner_shape_rot] * 360;
    c.call(fn::draw_vertex, {c[iv::shape_x] + c.call(fn::lengthdir_x, {c[iv::base_lenn], a}),
                             c[iv::shape_y] + c.call(fn::lengthdir_y, {c[iv::base_lenn], a})});
  }
  c.call(fn::draw_primitive_end);
}
// ---- The room-placed turtle ----

// A quarter touched by the first body's segments: its note (silent in a rooster level), a flash, a
// growing note and twelve particles at its centre, then the emitter's pitch one step up.
void PaintQuarter(pvl::Ctx& c, int32_t k) {
  c[iv::shellScored][k] = 1;
  if (!RoosterLevel(c)) c.call(fn::audio_play_sound_on, {c[iv::s_emit], c[iv::sound], false, 10});
  c[iv::pitch] += c[iv::pitchStep];
  const Value s = c[iv::shellSize];
  const Value cx = c[iv::shellX][k].Get() + s / 2, cy = c[iv::shellY][k].Get() + s / 2;
  const Value colour = c[gv::wallColor];
  c[iv::b] = c.call(fn::instance_create, {cx, cy, obj::obj_bulletWall});
  c.with(c[iv::b], [&](pvl::Ctx& flash) {
    flash[iv::size] = s / 2;
    flash[iv::growRate] = 0.5;
    flash[iv::growMax] = 3;
  });
  c[iv::grow_rec] = c.call(fn::instance_create, {cx, cy, obj::obj_growing_note});
  c.with(c[iv::grow_rec], [&](pvl::Ctx& note) {
    note[iv::size] = s;
    note[iv::color] = colour;
    note[iv::sound_activated] = 0;
    note[iv::alpha_fade] = 0.025;
    note[iv::jitter] = 1;
    note[iv::growing] = 1;
  });
  for (c[iv::j] = 0; c[iv::j] < 12; c[iv::j] += 1) {
    c[iv::a][c[iv::j]] = c.call(fn::instance_create, {cx, cy, obj::obj_wallParticles});
    c.of(c[iv::a][c[iv::j]].Get(), iv::color) = colour;
  }
  c.call(fn::audio_emitter_pitch, {c[iv::s_emit], c[iv::pitch]});
}

// The recount of the painted quarters, and the paint of the quarters the first body's segments
// touch (counted in the next step's recount).
void ScoreQuarters(pvl::Ctx& c) {
  c[iv::wallsDestroyed] = 0;
  const Value s = c[iv::shellSize];
  for (int32_t k = 0; k < kPieces; ++k) {
    if (c[iv::shellScored][k].Get() == 1 && c[iv::wallsDestroyed] != kPieces) c[iv::wallsDestroyed] += 1;
    const Value l = c[iv::shellX][k], t = c[iv::shellY][k];
    if (c.call(fn::collision_rectangle, {l + 4, t + 4, l + s - 4, t + s - 4, obj::obj_body, false, true}) >
            Value(0.5) &&
        !(c[iv::shellScored][k].Get() == 1))
      PaintQuarter(c, k);
  }
}

// The complete shell: the panic, and its sound started with the sound raised to 2.7 and set back to
// 1 right after, which also takes the new voice back to 1.
void Panic(pvl::Ctx& c) {
  c[iv::panic] = 1;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 1.5;
  c[bv::image_speed] = 0.01;
  if (RoosterLevel(c)) return;
  c.call(fn::audio_sound_pitch, {kCompleteSound, kCompletePitch});
  c.call(fn::audio_play_sound, {kCompleteSound, 10, false});
  c.call(fn::audio_sound_pitch, {kCompleteSound, 1});
}

// The charge of the room-placed turtle: slower swelling, its ring of bullet instances.
void ChargeQuarters(pvl::Ctx& c) {
  if (!(c[iv::growth] < 16)) return;
  c[iv::growth] += 0.1333;
  c[iv::counter] += 1;
  c[iv::moveSpeed] = 0;
  if (!(c[iv::counter] > c[bv::room_speed] * 2)) return;
  InstanceRing(c, 0.5, 8.3);
  c[iv::counter] = 0;
  c[iv::mode] = 0;
  c[iv::growth] -= 8;
}

// The room's bounds turn the turtle back in at the bounce speed.
void KeepInRoom(pvl::Ctx& c) {
  auto turn = [&](double heading) {
    c[bv::direction] = heading;
    c[iv::moveSpeed] = 0.3;
    c[iv::mode] = 3;
    c[iv::counter] = 0;
  };
  const Value x = c.x(), y = c.y();
  if (y < 0) turn(270);
  if (y > c[bv::room_height] - c[bv::sprite_height]) turn(90);
  if (x > c[bv::room_width] - c[bv::sprite_width]) turn(180);
  if (x < 0) turn(0);
}

}  // namespace

QUORRIN_EVENT(pvl_Object_obj_turtle_multi_Create_0) {
  if (!InRoosterRoom(c)) c.script(code::pvl_Script_create_enemy);
  c[iv::draw] = 1;
  c[iv::spawn_spot] = 0;
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c[iv::colorMerge] = c.call(fn::random_range, {0.005, 0.995});
  c[iv::colorSwitch] = 0;
  c[iv::inner_shape_rot] = c.call(fn::random, {360});
  c[iv::inner_shape_rot_var] = c.call(fn::choose, {0.005, -0.005});
  c[iv::turtle_wall] = 0;
  c[bv::image_speed] = 0;
  c[iv::moveSpeed] = 0;
  c[iv::panic] = 0;
  StartShell(c, 0.4);
  c[iv::grid_size] = 32;
  c[iv::grid_width] = c.call(fn::ceil, {c[bv::room_width] / c[iv::grid_size]});
  c[iv::grid_height] = c.call(fn::ceil, {c[bv::room_height] / c[iv::grid_size]});
  c[iv::grid_x] = 0;
  c[iv::grid_y] = 0;
  for (int32_t i = 0; i < 12; ++i) {
    c[iv::grid_x_mod][i] = kProbeColumns[i];
    c[iv::grid_y_mod][i] = kProbeRows[i];
  }
  c[iv::max_grid] = 12;
  c[iv::x_goal] = 0;
  c[iv::y_goal] = 0;
  c[bv::visible] = true;
  c[iv::a] = c.call(fn::instance_create, {c.x() + 64, c.y() + 64, obj::obj_flashWall});
  c.with(c[iv::a], [&](pvl::Ctx& flash) {
    flash[iv::size] = 64;
    flash[iv::color] = kWhite;
  });
  c.script(code::pvl_Script_particle_burst,
           {c.x() + 64, c.y() + 64, 64, c[gv::numParticlePaint] * 4, c[gv::wallColor]});
  c[iv::growth] = 0;
  c[iv::hit] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_turtle_multi_Step_0) {
  const Value rs = c[bv::room_speed];
  if (!pvl::IsText(c[gv::gameState], "active")) c[bv::speed] = 0;
  if (c[iv::counter] > rs * 25) c[iv::counter] = rs * 5;
  c.script(code::pvl_Script_nearest_player);
  if (c.call(fn::instance_exists, {c[iv::player]}))
    c.call(fn::audio_emitter_position, {c[iv::s_emit], c.of(c[iv::player], bv::x), c.of(c[iv::player], bv::y), 0});
  PlacePieces(c);
  if (c[iv::grow] >= 0) c[iv::grow] -= c[iv::shrinkSize];
  if (c[iv::grow] <= 0) {
    if (c[iv::wallsDestroyed] < kPieces) Score(c);
    if (c[iv::wallsDestroyed] >= kPieces && c[iv::panic] == 0) CompleteShell(c);
    c[iv::counter] += 1;
    c[bv::speed] = rs == 120 ? c[iv::moveSpeed].Get() : c[iv::moveSpeed] * 2;
    if (c[iv::mode] == 2) PanicRoam(c);
    if (c[iv::mode] == 0) Hunt(c);
    if (c[iv::mode] == 3) {
      if (c[iv::panic] > 0.5) {
        if (c[iv::counter] > rs) c[iv::mode] = 2;
      } else if (c[iv::counter] > rs * 3) {
        c[iv::mode] = 0;
      }
    }
    if (c[iv::mode] == 1) Charge(c);
  }
  if (c[iv::mode] != 1 && c[iv::growth] > 0) c[iv::growth] -= 2;
  if (c[iv::mode] != 3) KeepInArea(c);
  if (c[iv::mode] == 4) WalkBack(c);
  c.script(code::pvl_Script_draw_check_boundaries);
  if (!InRoosterRoom(c)) c.script(code::pvl_Script_turtle_wall_collision_controller);
}

QUORRIN_EVENT(pvl_Object_obj_turtle_multi_Alarm_0) {
  c[iv::mode] = 2;
  c[bv::image_speed] = 0.08;
  c[iv::panic] = 1;
  c[iv::counter] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_turtle_multi_Destroy_0) {
  const Value cx = Value(c.x()) + c[iv::shellSize], cy = Value(c.y()) + c[iv::shellSize];
  if (!RoosterLevel(c)) c[iv::audio] = c.call(fn::audio_play_sound, {c.call(fn::choose, {8, 9, 10, 11}), 10, false});
  c[iv::a] = c.call(fn::instance_create, {cx, cy, obj::obj_flashWall});
  const Value half = c[iv::shellSize] * 0.5;
  c.with(c[iv::a], [&](pvl::Ctx& flash) { flash[iv::size] = half; });
  c.script(code::pvl_Script_particle_burst, {cx, cy, 32, c[gv::numParticlePaint] * 4, c[gv::player1Color]});
  if (RoosterLevel(c)) {
    c.with(obj::obj_control_rooster, [&](pvl::Ctx& rooster) { rooster[iv::total_rooster_enemies] -= 1; });
    c[iv::a] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
    c.with(c[iv::a], [&](pvl::Ctx& shake) {
      shake.at(bv::alarm, 0) = 8;
      shake[iv::shakeAmt] = 7;
    });
    c[iv::a] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_radial_blur});
    const Value rs = c[bv::room_speed];
    c.with(c[iv::a], [&](pvl::Ctx& blur) {
      blur.at(bv::alarm, 0) = rs * 0.05;
      blur.at(bv::alarm, 1) = rs * 0.2;
      blur[iv::offset_per_frame] = 0.0009999;
    });
  }
  if (c[iv::turtle_wall] > 0.5) c.script(code::pvl_Script_enemy_wall_destroy_logic);
  c.call(fn::audio_emitter_free, {c[iv::s_emit]});
  if (!InRoosterRoom(c)) c.script(code::pvl_Script_destroy_enemy);
}

QUORRIN_EVENT(pvl_Object_obj_turtle_multi_Draw_0) {
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  const Value s = c[iv::shellSize], g = c[iv::grow];
  for (c[iv::i] = 0; c[iv::i] < kPieces; c[iv::i] += 1) {
    const int32_t i = Value(c[iv::i]).Int();
    const Value l = c[iv::shellX][i], t = c[iv::shellY][i];
    if (!(c[iv::shellScored][i].Get() > 0.5)) {
      c.call(fn::draw_set_colour, {c[gv::wallColor]});
      c.call(fn::draw_set_alpha, {1});
      c.call(fn::draw_rectangle, {l + g, t + g, l + s - g, t + s - g, false});
    } else if (c[iv::wallsDestroyed] != kPieces) {
      c.call(fn::draw_set_colour, {c[gv::wallColor]});
      c.call(fn::draw_set_alpha, {1});
      c.call(fn::draw_rectangle, {l, t, l + s, t + s, true});
    }
  }
  const Value x = c.x(), y = c.y(), grown = c[iv::growth];
  const Value l = x + s * 0.5 + g - grown, t = y + s * 0.5 + g - grown;
  const Value r = x + s * 1.5 - g + grown, b = y + s * 1.5 - g + grown;
  if (c[iv::panic] > 0.5) {
    c.call(fn::draw_set_alpha, {1});
    Pulse(c);
    c.call(fn::draw_set_colour, {MergedSeeker(c, c[iv::colorMerge])});
    c.call(fn::draw_set_alpha, {1});
    c.call(fn::draw_rectangle, {l, t, r, b, false});
    Diamond(c);
  } else {
    c.call(fn::draw_set_colour, {MergedSeeker(c, c[iv::colorMerge])});
    Pulse(c);
    c.call(fn::draw_set_blend_mode, {kSubtractive});
    c.call(fn::draw_rectangle, {l, t, r, b, false});
    c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  }
}

// ---- obj_turtle ----

QUORRIN_EVENT(pvl_Object_obj_turtle_Create_0) {
  c[gv::totalEnemies] += 1;
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c[iv::growth] = 0;
  c[iv::colorSwitch] = 0;
  c[iv::colorMerge] = c.call(fn::random_range, {0.005, 0.995});
  c[bv::image_speed] = 0;
  c[iv::moveSpeed] = 0.2;
  c[iv::panic] = 0;
  StartShell(c, 0.2);
  c[iv::x_goal] = 0;
  c[iv::y_goal] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_turtle_Step_0) {
  const Value rs = c[bv::room_speed];
  if (!pvl::IsText(c[gv::gameState], "active")) c[bv::speed] = 0;
  if (c[iv::counter] >= rs * 15) c[iv::counter] = rs * 4;
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  if (c.call(fn::instance_exists, {c[iv::player]}))
    c.call(fn::audio_emitter_position, {c[iv::s_emit], c.of(c[iv::player], bv::x), c.of(c[iv::player], bv::y), 0});
  PlacePieces(c);
  if (c[iv::grow] >= 0) c[iv::grow] -= c[iv::shrinkSize];
  if (c[iv::grow] <= 0) {
    if (c[iv::wallsDestroyed] < kPieces) ScoreQuarters(c);
    if (c[iv::wallsDestroyed] >= kPieces && c[iv::panic] == 0) Panic(c);
    c[iv::counter] += 1;
    c[bv::speed] = c[iv::moveSpeed].Get();
    if (c[iv::mode] == 2) PanicRoam(c, true);
    if (c[iv::mode] == 0) Hunt(c);
    if (c[iv::mode] == 3 && c[iv::counter] > rs * 3) c[iv::mode] = 0;
    if (c[iv::mode] == 1) ChargeQuarters(c);
  }
  if (c[iv::mode] != 1 && c[iv::growth] > 0) c[iv::growth] -= 2;
  if (c[iv::mode] != 3) KeepInRoom(c);
  if (c[iv::mode] == 4) WalkBack(c);
}

// The end of the panic pause.
QUORRIN_EVENT(pvl_Object_obj_turtle_Alarm_0) {
  c[iv::mode] = 2;
  c[bv::image_speed] = 0.08;
}

QUORRIN_EVENT(pvl_Object_obj_turtle_Destroy_0) {
  for (int32_t k = 0; k < 4; ++k) c[iv::sounds][k] = 8 + k;
  if (!RoosterLevel(c)) c.call(fn::audio_play_sound, {c[iv::sounds][RandomHeading(c)].Get(), 10, false});
  c[gv::totalEnemies] -= 1;
  const Value s = c[iv::shellSize];
  const Value cx = Value(c.x()) + s, cy = Value(c.y()) + s;
  c[iv::a] = c.call(fn::instance_create, {cx, cy, obj::obj_flashWall});
  c.with(c[iv::a], [&](pvl::Ctx& flash) { flash[iv::size] = s / 2; });
  for (int32_t k = 0; Value(k) < c[gv::numParticlePaint] * 4; ++k)
    c.call(fn::instance_create, {cx, cy, obj::obj_wallParticles});
  c.call(fn::audio_emitter_free, {c[iv::s_emit]});
  if (RoosterLevel(c)) {
    c.with(obj::obj_control_rooster, [&](pvl::Ctx& rooster) { rooster[iv::total_rooster_enemies] -= 1; });
    c[iv::b] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
    c.with(c[iv::b], [&](pvl::Ctx& shake) {
      shake.at(bv::alarm, 0) = 8;
      shake[iv::shakeAmt] = 7;
    });
  }
}

// A turtle alive when its room ends releases its emitter.
QUORRIN_EVENT(pvl_Object_obj_turtle_Other_5) {
  if (c.call(fn::audio_emitter_exists, {c[iv::s_emit]})) c.call(fn::audio_emitter_free, {c[iv::s_emit]});
}

// The quarters in the wall colour (painted ones outlined until the shell is complete), then the
// panic sprite, or the pulsing centre taken away from what lies below.
QUORRIN_EVENT(pvl_Object_obj_turtle_Draw_0) {
  const Value s = c[iv::shellSize], g = c[iv::grow];
  for (int32_t k = 0; k < kPieces; ++k) {
    const Value l = c[iv::shellX][k], t = c[iv::shellY][k];
    if (!(c[iv::shellScored][k].Get() == 1)) {
      c.call(fn::draw_set_colour, {c[gv::wallColor]});
      c.call(fn::draw_set_alpha, {1});
      c.call(fn::draw_rectangle, {l + g, t + g, l + s - g, t + s - g, false});
    } else if (c[iv::wallsDestroyed] != kPieces) {
      c.call(fn::draw_set_colour, {c[gv::wallColor]});
      c.call(fn::draw_set_alpha, {1});
      c.call(fn::draw_rectangle, {l, t, l + s, t + s, true});
    }
  }
  if (c[iv::panic].Get().Real() == 1) {
    c.call(fn::draw_sprite, {kPanicSprite, c[bv::image_index], c.x(), c.y()});
    return;
  }
  c.call(fn::draw_set_blend_mode, {kSubtractive});
  c.call(fn::draw_set_colour, {c.call(fn::merge_color, {kYellow, kRed, c[iv::colorMerge]})});
  Pulse(c);
  const Value x = c.x(), y = c.y(), grown = c[iv::growth];
  const Value l = x + s / 2 + g - grown, t = y + s / 2 + g - grown;
  const Value r = x + s * 1.5 - g + grown, b = y + s * 1.5 - g + grown;
  c.call(fn::draw_ellipse, {l, t, r, b, false});
  c.call(fn::draw_rectangle, {l, t, r, b, false});
  c.call(fn::draw_set_blend_mode, {InRoosterRoom(c) ? Value(kSubtractive) : c[gv::global_blend_mode].Get()});
}
