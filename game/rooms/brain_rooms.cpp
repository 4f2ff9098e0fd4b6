// The creation code of the three dark rooms in which the worm gathers music pieces among coloured
// lights, and of the instances placed in them: the second room's light controller and the worm of
// the second and third rooms, whose body is lengthened before play starts.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "rooms/room_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kPieces = 20;
// The worm placed in the worm level of the hard ending.
constexpr int32_t kLastWorm = 202014;
constexpr double kPieceDistance = 500;
// A piece is moved at most this often to find a spot far enough from the worm; then it stays.
constexpr int32_t kPieceTries = 1000;

void AtRandom(pvl::Ctx& c, double* x, double* y) {
  *x = c.call(fn::random, {c[bv::room_width]}).Real();
  *y = c.call(fn::random, {c[bv::room_height]}).Real();
}

// `num` grey lights at random in the room; answers nothing.
void GreyLights(pvl::Ctx& c) {
  const int32_t n = c[iv::num].Get().Int();
  for (int32_t i = 0; i < n; ++i) {
    double x, y;
    AtRandom(c, &x, &y);
    c.call(fn::instance_create, {x, y, obj::obj_light});
  }
}

// The worm's body gains `times` segments on a vertical line above its origin, `spacing` pixels
// apart (the last one added lies further out, as the loop counter leaves it), every caster black;
// then the worm takes its place.
void Lengthen(pvl::Ctx& c, int32_t times, double spacing, const Value& x, const Value& y) {
  for (int32_t t = 0; t < times; ++t) {
    const Value body = c[iv::worm_body];
    c.with(body, [&](pvl::Ctx& b) {
      for (b[iv::i] = 0; b[iv::i] < b[iv::maxCoords]; b[iv::i] += 1) {
        const Value i = b[iv::i];
        b[iv::pointX][i] = b.x() + b.call(fn::lengthdir_x, {i * spacing, 90});
        b[iv::pointY][i] = b.y() + b.call(fn::lengthdir_y, {i * spacing, 90});
        b.of(b[iv::shadow_body].Get().At(i.Int()), iv::color) = 0;
      }
    });
    c.with(body, [&](pvl::Ctx& b) {
      b[iv::maxCoords] += 1;
      const int32_t n = b[iv::maxCoords].Get().Int();
      const Value i = b[iv::i];
      b[iv::pointX][n - 1] = b[iv::pointX].Get().At(n - 2) + b.call(fn::lengthdir_x, {i * spacing, 90});
      b[iv::pointY][n - 1] = b[iv::pointY].Get().At(n - 2) + b.call(fn::lengthdir_y, {i * spacing, 90});
      b.of(b[iv::shadow_head], iv::color) = 0;
      const Value caster = b.call(
          fn::instance_create, {b[iv::pointX].Get().At(n - 1), b[iv::pointY].Get().At(n - 1), obj::obj_shadowcaster_8});
      b[iv::shadow_body][n - 1] = caster;
      b.of(caster, iv::player) = 1;
      b.of(caster, iv::color) = 0;
    });
  }
  c[bv::x] = x;
  c[bv::y] = y;
}

}  // namespace

// Music pieces at random, each moved until it lies far enough from the worm (a bounded number of
// tries, then it keeps its last spot), and grey lights.
void code::pvl_Room_room_brain_exploration_1_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_destroy);
  c[iv::num] = 10;
  c[gv::gameState] = "active";
  for (int32_t i = 0; i < kPieces; ++i) {
    double x, y;
    AtRandom(c, &x, &y);
    c.call(fn::instance_create, {x, y, obj::obj_music_piece});
  }
  c.with(obj::obj_music_piece, [](pvl::Ctx& piece) {
    for (int32_t tries = 0;
         tries < kPieceTries && piece.call(fn::distance_to_object, {obj::obj_player_worm}) < kPieceDistance; ++tries) {
      double x, y;
      AtRandom(piece, &x, &y);
      piece[bv::x] = x;
      piece[bv::y] = y;
    }
  });
  GreyLights(c);
  c[gv::global_blend_mode] = 0;
  c[gv::g_room_type] = 97;
  c[bv::background_colour] = 0;
}

// A grey light where the worm starts, then dim lights: cyan in hard mode, red otherwise.
void code::pvl_Room_room_brain_exploration_2_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_destroy);
  c[gv::gameState] = "active";
  c[iv::num] = 15;
  c.call(fn::instance_create, {c[bv::room_width] * 0.5, c[bv::room_height] * 0.3974, obj::obj_light});
  const bool hard = bool(c[gv::hard_mode]);
  const int32_t n = c[iv::num].Get().Int();
  for (int32_t i = 0; i < n; ++i) {
    double x, y;
    AtRandom(c, &x, &y);
    const Value light = c.call(fn::instance_create, {x, y, obj::obj_light});
    const Value v = c.call(fn::random_range, {40, 80});
    c.of(light, iv::r) = hard ? Value(0) : v;
    c.of(light, iv::g) = hard ? v : Value(0);
    c.of(light, iv::b) = hard ? v : Value(0);
  }
  c[gv::global_blend_mode] = 0;
  c[gv::g_room_type] = hard ? 92 : 94;
  roomstep::CirclesVisible(c, false);
}

// Grey lights between the room's origin and the far corner of the view; the hard game's ending
// object goes.
void code::pvl_Room_room_brain_exploration_3_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::num] = 6;
  const int32_t n = c[iv::num].Get().Int();
  for (int32_t i = 0; i < n; ++i) {
    const Value x = c.call(fn::random, {c.at(bv::view_xview, 0) + c.at(bv::view_wview, 0)});
    const Value y = c.call(fn::random, {c.at(bv::view_yview, 0) + c.at(bv::view_hview, 0)});
    c.call(fn::instance_create, {x, y, obj::obj_light});
  }
  c[gv::global_blend_mode] = 0;
  c[gv::g_room_type] = 97;
  c[bv::background_colour] = 0;
  c.with(obj::obj_hardgame_ending, [](pvl::Ctx& ending) { ending.call(fn::instance_destroy); });
}

// The second room's darkness fades in over ten seconds.
void code::pvl_RoomCC_room_brain_exploration_2_2008_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade_in_alpha_shrink] = 1 / (c[bv::room_speed] * 10);
}

void code::pvl_RoomCC_room_brain_exploration_2_2009_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Lengthen(c, 20, 10, c[bv::room_width] * 0.5, c[bv::room_height] * 0.3974);
}

void code::pvl_RoomCC_room_brain_exploration_3_2014_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Lengthen(c, 8, 2, c[bv::room_width] * 0.5, 512);
}

// The chain of the last room trails the worm.
void code::pvl_RoomCC_room_brain_exploration_3_431101_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::ID] = kLastWorm;
}
