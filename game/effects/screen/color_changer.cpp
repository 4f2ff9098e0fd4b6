// obj_color_changer_control runs the red scene of its room: four red squares rise to the middle line
// beside three waiting ones; then the game slows to 25 steps a second while the middle squares and a
// red veil fade in over 12 seconds; a circling enemy follows; in room 52 the red fades to black 17
// seconds later and the game goes on to room 53. In hard mode the view passes through shader 0.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

// Even indices are the four squares that rise, odd ones the three that wait on the middle line.
constexpr int32_t kSquares = 7;
constexpr int32_t kFadeRoom = 52, kNextRoom = 53;
constexpr int32_t kSlowSpeed = 25;
constexpr int32_t kStrengthShader = 0;
constexpr int32_t kRed = 255, kBlack = 0, kBmNormal = 0;

// The half side is 32, so a square is 64 pixels wide. Colour and alpha are whatever the caller set
// last.
void Square(pvl::Ctx& c, int32_t k) {
  const pvl::Value x = c[iv::xx][k], y = c[iv::ycoords][k], half = c[iv::square_y];
  c.call(fn::draw_rectangle, {x - half, y - half, x + half, y + half, false});
}

void Veil(pvl::Ctx& c) {
  c.call(fn::draw_rectangle, {-10, -10, c[bv::room_width] + 10, c[bv::room_height] + 10, false});
}
}  // namespace

void code::pvl_Object_obj_color_changer_control_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::room_type_transition_timer] = 1;
  c[gv::g_room_type] = 49;
  c.with(obj::obj_globalvars, [](pvl::Ctx& g) { g.script(code::pvl_Script_color_palettes); });
  c[bv::background_color] = 0;
  for (int32_t k = 0; k < kSquares; ++k) {
    c[iv::xx][k] = pvl::Value(k + 1) / 8 * c[bv::room_width];
    // Each start lies below the room, further down for each index, so the squares arrive from left
    // to right. In a room 480 high, square 0 starts at 540 and needs 200 steps of 1.5 to reach
    // 240, while square 6 starts at 900 and needs 440.
    c[iv::ycoords][k] = pvl::Value(k + 1) / 8 * c[bv::room_height] + c[bv::room_height];
    c[iv::alpha_squares][k] = 0;
  }
  for (int32_t k : {1, 3, 5}) c[iv::ycoords][k] = c[bv::room_height] * 0.5;
  c[iv::square_size] = kSquares;
  c[iv::square_y] = 32;
  c[iv::f_diamond] = 1.5;
  // `editor` counts the risen squares that have arrived; `editor_max` is the fade's progress, from
  // 0 to 2.
  c[iv::editor] = 0;
  c[iv::editor_max] = 0;
  c[iv::halfway] = 0;
  c[iv::black] = 0;
  c[iv::black_alpha] = 0;
  c[iv::square] = 0;
  c[iv::surf] = 0;
  c[iv::own_surface] = 0;
  if (c[gv::hard_mode] > 0.5) {
    c[iv::surf] = c.call(fn::surface_create, {c[gv::game_window_width], c[gv::game_window_height]});
    c[iv::own_surface] = 1;
    c.at(bv::view_surface_id, 0) = c[iv::surf];
    c[iv::uni_shader_strength] = c.call(fn::shader_get_uniform, {kStrengthShader, "strength"});
  }
}

void code::pvl_Object_obj_color_changer_control_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value middle = c[bv::room_height] * 0.5;
  if (c[iv::editor] != 4) {
    for (c[iv::i] = 0; c[iv::i] < kSquares; c[iv::i] += 2) {
      const int32_t k = c[iv::i].Get().Int();
      if (c[iv::ycoords][k].Get() > middle) {
        c[iv::ycoords][k] = c[iv::ycoords][k].Get() - c[iv::f_diamond].Get();
      } else if (!c[iv::alpha_squares][k].Get()) {
        // Here `alpha_squares` is an arrival flag, not an opacity: it lets each square count only
        // once, so `editor` stops at exactly 4.
        c[iv::alpha_squares][k] = 1;
        c[iv::editor] += 1;
        c[iv::ycoords][k] = middle;
      }
    }
  }
  if (c[iv::editor] == 4) {
    if (c[iv::editor_max] < 2) {
      // The speed must be set before the next line divides by it: each step then adds 1/150, and 2
      // is reached after about 300 steps.
      c[bv::room_speed] = kSlowSpeed;
      c[iv::editor_max] += pvl::Value(1) / (c[bv::room_speed] * 6);
    } else {
      c[bv::room_speed] = kSlowSpeed;
      // `halfway` lets this block run once; otherwise every step would create another enemy and
      // restart alarm 5.
      if (!c[iv::halfway]) {
        c[iv::halfway] = 1;
        c[iv::a] =
            c.call(fn::instance_create, {c[bv::room_width] * 0.5, c[bv::room_height] * 0.5, obj::obj_circleEnemy});
        const pvl::Value speed = c[bv::room_speed];
        c.with(c[iv::a], [&](pvl::Ctx& enemy) {
          enemy[iv::cued] = 1;
          enemy[iv::hor_speed] = 0;
          enemy[iv::alphaGrow] = pvl::Value(1) / (speed * 6);
          enemy[iv::len] = 32;
          enemy.at(bv::alarm, 0) = speed * 24;
        });
        c.at(bv::alarm, 5) = c[bv::room_speed] * 17;
      }
    }
  }
  if (c[iv::black]) {
    // `square` arms alarm 4 only once, since setting it again each step would keep it from running
    // out. The black takes 5 seconds to fade in, which leaves about 2 before the room changes.
    if (!c[iv::square]) {
      c.at(bv::alarm, 4) = c[bv::room_speed] * 7;
      c[iv::square] = 1;
    }
    c[iv::black_alpha] += pvl::Value(1) / (c[bv::room_speed] * 5);
  }
}

void code::pvl_Object_obj_color_changer_control_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {kRed});
  if (!c[iv::black]) {
    for (int32_t k : {0, 2, 4, 6}) Square(c, k);
    // Above 1 the alpha gains nothing more, so the middle squares are solid after 6 seconds; the
    // veil, at half the value, needs all 12.
    c.call(fn::draw_set_alpha, {c[iv::editor_max]});
    for (int32_t k : {1, 3, 5}) Square(c, k);
    c.call(fn::draw_set_alpha, {c[iv::editor_max] * 0.5});
  }
  Veil(c);
  if (!c[iv::black]) return;
  // Step keeps adding after full black, so the value is capped here before it serves as alpha and
  // as mix.
  if (c[iv::black_alpha] > 1) c[iv::black_alpha] = 1;
  c.call(fn::draw_set_alpha, {c[iv::black_alpha]});
  // The amount counts twice, in the colour and in the alpha, so the fade starts gently: at 0.5, a
  // half-dark red at half alpha over the red leaves about three quarters of it.
  c[iv::c] = c.call(fn::merge_color, {kRed, kBlack, c[iv::black_alpha]});
  c.call(fn::draw_set_colour, {c[iv::c]});
  // Lower depths are drawn later, so the veil now also covers instances with a depth above -4.
  c[bv::depth] = -4;
  Veil(c);
}

// Hard mode: the view's surface through the strength shader.
void code::pvl_Object_obj_color_changer_control_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!(c[gv::hard_mode] > 0.5)) return;
  // Surfaces are volatile and can vanish while the game runs, so the handle is checked each frame
  // and a new surface is bound to view 0 below.
  if (!c.call(fn::surface_exists, {c[iv::surf]})) {
    c[iv::surf] = c.call(fn::surface_create, {c[gv::game_window_width], c[gv::game_window_height]});
    c[iv::own_surface] = 1;
  }
  c.at(bv::view_surface_id, 0) = c[iv::surf];
  c.call(fn::draw_set_blend_mode, {kBmNormal});
  c.call(fn::shader_set, {kStrengthShader});
  c.call(fn::shader_set_uniform_f, {c[iv::uni_shader_strength], 1});
  c.call(fn::draw_surface, {c[iv::surf], 0, 0});
  c.call(fn::shader_reset);
}

void code::pvl_Object_obj_color_changer_control_Alarm_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // In other rooms `black` stays 0, so alarm 4 is never armed and the red stays.
  if (c[bv::room] == kFadeRoom) c[iv::black] = 1;
}

void code::pvl_Object_obj_color_changer_control_Alarm_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::room_goto, {kNextRoom});
}

void code::pvl_Object_obj_color_changer_control_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.with(obj::obj_bgCircles, [](pvl::Ctx& circles) { circles[bv::visible] = true; });
  // `surf` starts as a plain 0, which could also be a valid surface id, so `own_surface` decides
  // whether there is one to free.
  if (c[iv::own_surface] && c.call(fn::surface_exists, {c[iv::surf]})) c.call(fn::surface_free, {c[iv::surf]});
  c[iv::own_surface] = 0;
}
