// obj_bigTurtle_multi, the big turtle of the data-driven levels: a 256-pixel square shell of 4 x 4
// cells of 64 pixels, its origin the top-left corner; the four inner cells start scored. After a
// 320-step shrink-in it hunts the first body on the four axis headings: it approaches a far body,
// charges and fires twelve bullets at a middle distance, creeps back from a near one and walks back
// toward its start when it strays; it turns away from the room's edges, the roaming area and the
// walls its 28 probe cells find. The first body's segments score the outer cells, each a note one
// pitch step higher on the turtle's emitter; the complete shell panics and a second later bursts into
// eighteen bullets, unless the second body crushes it first.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kRowStride = 32000, kCells = 4, kProbes = 28, kPanicSprite = 82, kBurstSound = 18;
// The scored cells that make the turtle panic, whatever its shell's size.
constexpr int32_t kPanicCells = 16;

// A [column, row] element of a two-index array.
int32_t Cell(int32_t column, int32_t row) { return column * kRowStride + row; }

int32_t Width(pvl::Ctx& c) { return c[iv::shellWidth].Get().Int(); }
int32_t Height(pvl::Ctx& c) { return c[iv::shellHeight].Get().Int(); }

// The cells' corners from the current position.
void PlaceCells(pvl::Ctx& c) {
  const Value s = c[iv::shellSize], x = c.x(), y = c.y();
  for (int32_t r = 0; r < Height(c); ++r)
    for (int32_t col = 0; col < Width(c); ++col) {
      c[iv::shellX][Cell(col, r)] = x + s * col;
      c[iv::shellY][Cell(col, r)] = y + s * r;
    }
}

Value SpriteCentreX(pvl::Ctx& c) { return Value(c.x()) + c[bv::sprite_width] * 0.5; }
Value SpriteCentreY(pvl::Ctx& c) { return Value(c.y()) + c[bv::sprite_height] * 0.5; }
Value ShellCentreX(pvl::Ctx& c) { return Value(c.x()) + c[iv::shellSize] * c[iv::shellWidth] * 0.5; }
Value ShellCentreY(pvl::Ctx& c) { return Value(c.y()) + c[iv::shellSize] * c[iv::shellHeight] * 0.5; }

// `count` pool bullets from the sprite centre at `speed`, `step` degrees apart.
void Volley(pvl::Ctx& c, int32_t count, double speed, double step) {
  for (c[iv::i] = 0; c[iv::i] < count; c[iv::i] += 1)
    c.script(code::pvl_Script_projectile_spawn, {SpriteCentreX(c), SpriteCentreY(c), speed, c[iv::i] * step});
}

// A cell touched by the first body's segments: its note, the pitch step, a growing note, a burst and
// a flash.
void ScoreCell(pvl::Ctx& c, int32_t col, int32_t r) {
  c[iv::shellScored][Cell(col, r)] = 1;
  c.call(fn::audio_play_sound_on, {c[iv::s_emit], c[iv::sound], false, 10});
  c[iv::pitch] += c[iv::pitchStep];
  const Value half = c[iv::shellSize] * 0.5;
  const Value cx = c[iv::shellX][Cell(col, r)].Get() + half, cy = c[iv::shellY][Cell(col, r)].Get() + half;
  c[iv::grow_rec] = c.call(fn::instance_create, {cx, cy, obj::obj_growing_note});
  const Value colour = c[gv::player1Color];
  c.with(c[iv::grow_rec], [&](pvl::Ctx& note) {
    note[iv::size] = 32;
    note[iv::color] = colour;
    note[iv::sound_activated] = 0;
    note[iv::alpha] = 1;
    note[iv::alpha_fade] = 0.025;
    note[iv::jitter] = 1;
    note[iv::growing] = 1;
  });
  c.script(code::pvl_Script_particle_burst, {cx, cy, 32, 16, c[gv::wallColor]});
  const Value flash = c.call(fn::instance_create, {cx, cy, obj::obj_bulletWall});
  c.with(flash, [&](pvl::Ctx& f) {
    f[iv::size] = half;
    f[iv::growRate] = 0.5;
    f[iv::growMax] = 2;
  });
  c.call(fn::audio_emitter_pitch, {c[iv::s_emit], c[iv::pitch]});
}

// The scoring pass over the 4 x 4 cells, then the recount, which stops at the shell's cell count.
void Score(pvl::Ctx& c) {
  const Value full = c[iv::shellWidth] * c[iv::shellHeight];
  if (c[iv::wallsDestroyed] < full) c[iv::wallsDestroyed] = 0;
  const Value s = c[iv::shellSize];
  for (int32_t r = 0; r < kCells; ++r)
    for (int32_t col = 0; col < kCells; ++col) {
      const Value l = c[iv::shellX][Cell(col, r)], t = c[iv::shellY][Cell(col, r)];
      if (c.call(fn::collision_rectangle, {l, t, l + s, t + s, obj::obj_body, false, true}) > Value(0.5) &&
          !(c[iv::shellScored][Cell(col, r)].Get() > 0.5))
        ScoreCell(c, col, r);
    }
  for (int32_t r = 0; r < kCells; ++r)
    for (int32_t col = 0; col < kCells; ++col)
      if (c[iv::shellScored][Cell(col, r)].Get() == 1 && c[iv::wallsDestroyed] != full) c[iv::wallsDestroyed] += 1;
}

// One axis turn toward (tx, ty) at the walking speed: a coin picks the horizontal or vertical axis.
void TurnToward(pvl::Ctx& c, const Value& tx, const Value& ty) {
  c[iv::moveSpeed] = 0.2;
  c[iv::rand] = c.call(fn::ceil, {c.call(fn::random, {2})});
  if (c[iv::rand] == 1) {
    if (tx > Value(c.x())) c[bv::direction] = c[iv::dir][0].Get();
    if (tx < Value(c.x())) c[bv::direction] = c[iv::dir][2].Get();
  } else {
    if (ty > Value(c.y())) c[bv::direction] = c[iv::dir][3].Get();
    if (ty < Value(c.y())) c[bv::direction] = c[iv::dir][1].Get();
  }
  c[iv::counter] = 0;
}

void TurnAway(pvl::Ctx& c) {
  c[iv::mode] = 3;
  c[iv::counter] = 0;
}

// The hunt. The distance from the start is measured whatever there is to hunt, so a turtle far from
// its start walks back with or without a first body; without one `dist_to_player` keeps its last
// value and the tests against the body (the walk back from a far body, the approach, the charge and
// the creep back) are skipped.
void Hunt(pvl::Ctx& c) {
  const Value rs = c[bv::room_speed];
  const Value target = c[iv::player];
  const bool body = bool(c.call(fn::instance_exists, {target}));
  c[iv::dist_to_start] = c.call(fn::point_distance, {SpriteCentreX(c), SpriteCentreY(c), c[bv::xstart], c[bv::ystart]});
  Value px, py;
  if (body) {
    px = c.of(target, bv::x);
    py = c.of(target, bv::y);
    c[iv::dist_to_player] = c.call(fn::point_distance, {SpriteCentreX(c), SpriteCentreY(c), px, py});
  }
  const Value home = c[iv::dist_to_start];
  const Value d = body ? c[iv::dist_to_player].Get() : Value();
  if (home > 650 || (body && d > 1000)) {
    c[iv::mode] = 4;
    c[iv::x_goal] = (Value(c.x()) + c[bv::xstart]) * 0.5;
    c[iv::y_goal] = (Value(c.y()) + c[bv::ystart]) * 0.5;
  }
  if (body) {
    if (d > 700 && d < 1000 && home < 650 && c[iv::counter] > rs * 2) TurnToward(c, px, py);
    if (d > 100 && d < 700 && c[iv::counter] > rs * 1.8) {
      c[iv::counter] = 0;
      c[iv::mode] = 1;
    }
    if (d <= 100 && c[iv::counter] > rs) {
      c[iv::counter] = 0;
      c[iv::moveSpeed] = -0.1;
    }
  }
  const Value x = c.x(), y = c.y();
  if (y < 128) {
    c[bv::direction] = c.call(fn::random_range, {240, 280});
    c[bv::speed] = 1;
    TurnAway(c);
  }
  if (y > c[bv::room_height] - 128) {
    c[bv::direction] = c.call(fn::random_range, {20, 160});
    c[iv::moveSpeed] = 1;
    TurnAway(c);
  }
  if (x > c[bv::room_width] - 128) {
    c[bv::direction] = c.call(fn::random_range, {110, 250});
    c[iv::moveSpeed] = 1;
    TurnAway(c);
  }
  if (x < 128) {
    c[iv::moveSpeed] = 1;
    c[bv::direction] = c.call(fn::random_range, {290, 430});
    TurnAway(c);
  }
}

// The charge: it stands and swells, the counter running twice as fast; past three seconds the volley.
void Charge(pvl::Ctx& c) {
  if (!(c[iv::growth] <= 64)) return;
  c[iv::growth] += 0.2666;
  c[iv::counter] += 1;
  c[iv::moveSpeed] = 0;
  if (!(c[iv::counter] > c[bv::room_speed] * 3)) return;
  Volley(c, 12, 0.4, 30);
  c[iv::counter] = 0;
  c[iv::mode] = 0;
  c[iv::growth] -= 16;
}

void WalkBack(pvl::Ctx& c) {
  if (c[iv::counter] > c[bv::room_speed] * 2) TurnToward(c, c[iv::x_goal], c[iv::y_goal]);
  if (c.call(fn::distance_to_point, {c[iv::x_goal], c[iv::y_goal]}) < 150) c[iv::mode] = 0;
}

// The roaming area (the room, or the view when view 0 does not follow the camera): an origin outside
// it turns the turtle back in.
void KeepInArea(pvl::Ctx& c) {
  c[iv::ms] = c[iv::moveSpeed];
  const Value w = c[bv::sprite_width], h = c[bv::sprite_height];
  c[iv::y_min] = 0;
  c[iv::y_max] = c[bv::room_height] - h;
  c[iv::x_max] = c[bv::room_width] - w;
  c[iv::x_min] = 0;
  if (Value(c.at(bv::view_object, 0)) != Value(obj::obj_player_camera)) {
    const Value vx = c.at(bv::view_xview, 0), vy = c.at(bv::view_yview, 0);
    c[iv::y_min] = vy;
    c[iv::y_max] = vy + c.at(bv::view_hview, 0) - h;
    c[iv::x_max] = vx + c.at(bv::view_wview, 0) - w;
    c[iv::x_min] = vx;
  }
  auto turn = [&](double heading) {
    c[bv::direction] = heading;
    c[iv::moveSpeed] = c[iv::ms];
    TurnAway(c);
  };
  if (Value(c.y()) < c[iv::y_min]) turn(270);
  if (Value(c.y()) > c[iv::y_max]) turn(90);
  if (Value(c.x()) > c[iv::x_max]) turn(180);
  if (Value(c.x()) < c[iv::x_min]) turn(0);
}

}  // namespace

QUORRIN_EVENT(pvl_Object_obj_bigTurtle_multi_Create_0) {
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c.script(code::pvl_Script_create_enemy);
  c[bv::image_speed] = 0;
  c[iv::moveSpeed] = 0.2;
  c[iv::panic] = 0;
  c[iv::blownUp] = 0;
  c[iv::grid_size] = 32;
  c[iv::grid_width] = c.call(fn::ceil, {c[bv::room_width] / c[iv::grid_size]});
  c[iv::grid_height] = c.call(fn::ceil, {c[bv::room_height] / c[iv::grid_size]});
  c[iv::grid_x] = 0;
  c[iv::grid_y] = 0;
  // The probe cells: the border of an 8 x 8 block of grid cells, the shell's outline.
  int32_t k = 0;
  auto probe = [&](int32_t column, int32_t row) {
    c[iv::grid_x_mod][k] = column;
    c[iv::grid_y_mod][k] = row;
    ++k;
  };
  for (int32_t col = 0; col < 8; ++col) probe(col, 0);
  for (int32_t row = 1; row < 7; ++row) {
    probe(0, row);
    probe(7, row);
  }
  for (int32_t col = 0; col < 8; ++col) probe(col, 7);
  c[iv::max_grid] = kProbes;
  c[iv::dir][0] = 0;
  c[iv::dir][1] = 90;
  c[iv::dir][2] = 180;
  c[iv::dir][3] = 270;
  c[bv::direction] = c[iv::dir][c.call(fn::floor, {c.call(fn::random, {4})}).Int()].Get();
  c[iv::counter] = 0;
  c[iv::wallsDestroyed] = 0;
  c[iv::mode] = 0;
  c[iv::growth] = 0;
  c[iv::shellWidth] = kCells;
  c[iv::shellHeight] = kCells;
  c[iv::shellSize] = 64;
  c[iv::grow] = c[iv::shellSize] * 2;
  c[iv::shrinkSize] = 0.4;
  PlaceCells(c);
  for (int32_t r = 0; r < Height(c); ++r)
    for (int32_t col = 0; col < Width(c); ++col) c[iv::shellScored][Cell(col, r)] = 0;
  for (int32_t r = 1; r <= 2; ++r)
    for (int32_t col = 1; col <= 2; ++col) c[iv::shellScored][Cell(col, r)] = 1;
  c[iv::s_emit] = c.call(fn::audio_emitter_create);
  c[iv::pitch] = c.call(fn::random_range, {0.1, 0.5});
  c[iv::pitchStep] = c.call(fn::random_range, {0.05, 0.25});
  c[iv::sound] = 0;
  c.call(fn::audio_emitter_position, {c[iv::s_emit], c.x(), c.y(), 0});
  c.call(fn::audio_emitter_gain, {c[iv::s_emit], 1});
  c[iv::x_goal] = 0;
  c[iv::y_goal] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_bigTurtle_multi_Step_0) {
  const Value rs = c[bv::room_speed];
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  PlaceCells(c);
  if (c[iv::counter] > rs * 30) c[iv::counter] = rs * 10;
  if (c.call(fn::instance_exists, {c[iv::player]}))
    c.call(fn::audio_emitter_position, {c[iv::s_emit], c.of(c[iv::player], bv::x), c.of(c[iv::player], bv::y), 0});
  if (c[iv::grow] > 0) c[iv::grow] -= c[iv::shrinkSize];
  if (c[iv::grow] <= 0) {
    if (c[iv::wallsDestroyed] >= kPanicCells && c[iv::panic] == 0) {
      c[iv::panic] = 1;
      c.at(bv::alarm, 0) = rs;
    }
    if (c[iv::wallsDestroyed] >= kPanicCells) c[bv::image_speed] -= 0.008;
    Score(c);
    c[iv::counter] += 1;
    c[bv::speed] = rs == 120 ? c[iv::moveSpeed].Get() : c[iv::moveSpeed] * 2;
    if (!pvl::IsText(c[gv::gameState], "active")) c[bv::speed] = 0;
    if (c[iv::mode] == 0) Hunt(c);
    if (c[iv::mode] == 3 && c[iv::counter] > rs * 3) c[iv::mode] = 0;
    if (c[iv::mode] == 1) Charge(c);
  }
  if (c[iv::mode] == 4) WalkBack(c);
  if (c[iv::mode] != 1 && c[iv::growth] > 0) c[iv::growth] -= 2;
  if (c[iv::mode] != 3) KeepInArea(c);
  c.script(code::pvl_Script_bigturtle_wall_collision_controller);
}

// A second after the shell was completed: the burst of eighteen bullets, and the end.
QUORRIN_EVENT(pvl_Object_obj_bigTurtle_multi_Alarm_0) {
  Volley(c, 18, 4.5, 20);
  c[iv::blownUp] = 1;
  c.call(fn::instance_destroy);
}

QUORRIN_EVENT(pvl_Object_obj_bigTurtle_multi_Destroy_0) {
  if (!(c[iv::blownUp] > 0.5))
    c[iv::audio] = c.call(fn::audio_play_sound, {c.call(fn::choose, {8, 9, 10, 11}), 10, false});
  else
    c.call(fn::audio_play_sound, {kBurstSound, 10, false});
  const Value cx = ShellCentreX(c), cy = ShellCentreY(c);
  c[iv::a] = c.call(fn::instance_create, {cx, cy, obj::obj_flashWall});
  const Value half = c[iv::shellSize] * 0.5;
  c.with(c[iv::a], [&](pvl::Ctx& flash) { flash[iv::size] = half; });
  if (c.call(fn::audio_emitter_exists, {c[iv::s_emit]})) c.call(fn::audio_emitter_free, {c[iv::s_emit]});
  c.script(code::pvl_Script_particle_burst, {cx, cy, 32, c[gv::numParticlePaint] * 4, c[gv::player1Color]});
  c.script(code::pvl_Script_destroy_enemy);
}

// A turtle alive when its room ends releases its emitter and leaves the enemy total.
QUORRIN_EVENT(pvl_Object_obj_bigTurtle_multi_Other_5) {
  c.call(fn::audio_emitter_free, {c[iv::s_emit]});
  c[gv::totalEnemies] -= 1;
}

QUORRIN_EVENT(pvl_Object_obj_bigTurtle_multi_Draw_0) {
  c.call(fn::draw_set_colour, {c[gv::wallColor]});
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  const Value s = c[iv::shellSize], g = c[iv::grow], full = c[iv::shellWidth] * c[iv::shellHeight];
  for (int32_t r = 0; r < Height(c); ++r)
    for (int32_t col = 0; col < Width(c); ++col) {
      const Value l = c[iv::shellX][Cell(col, r)], t = c[iv::shellY][Cell(col, r)];
      const Value scored = c[iv::shellScored][Cell(col, r)];
      if (!(scored > Value(0.5))) c.call(fn::draw_rectangle, {l + g, t + g, l + s - g, t + s - g, false});
      if (scored > Value(0.5) && c[iv::wallsDestroyed] != full)
        c.call(fn::draw_rectangle, {l + g, t + g, l + s - g, t + s - g, true});
      if (g > 0) c.call(fn::draw_rectangle, {l + g, t + g, l + s - g, t + s - g, true});
    }
  c.call(fn::draw_set_colour, {c[gv::enemyColor]});
  if (c[iv::panic].Get().Real() == 1) {
    c.call(fn::draw_sprite, {kPanicSprite, c[bv::image_index], c.x(), c.y()});
  } else {
    const Value wide = s * c[iv::shellWidth], high = s * c[iv::shellHeight], grown = c[iv::growth];
    const Value x = c.x(), y = c.y();
    c.call(fn::draw_rectangle, {x + wide * 3 / 8 - grown, y + high * 3 / 8 - grown, x + wide * 5 / 8 + grown,
                                y + high * 5 / 8 + grown, false});
    if (c[iv::mode].Get().Real() == 1)
      c.call(fn::draw_rectangle,
             {x + wide * 3 / 8 - 16, y + high * 3 / 8 - 16, x + wide * 5 / 8 + 16, y + high * 5 / 8 + 16, true});
  }
}
