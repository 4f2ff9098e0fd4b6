// A path of the game drawn as a thin line in the first player's colour (obj_path_lerp_animation): eight
// points a segment, each pulled every frame a fixed part of the way towards the one before it, so the
// line draws itself in towards the path's first point while it fades out within a second. Faded
// out, it stays, invisible, until the room ends.
#include <algorithm>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kLinePoints = 800, kPathPoints = 101;
constexpr int32_t kPointsPerSegment = 8;

}  // namespace

void code::pvl_Object_obj_path_lerp_animation_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::Reals xx(c.self(), iv::xx, kLinePoints), yy(c.self(), iv::yy, kLinePoints);
  for (int32_t k = 0; k < kLinePoints; ++k) {
    xx.Set(k, 0);
    yy.Set(k, 0);
  }
  pvl::Reals px(c.self(), iv::path_x, kPathPoints), py(c.self(), iv::path_y, kPathPoints);
  for (int32_t k = 0; k < kPathPoints; ++k) {
    px.Set(k, 0);
    py.Set(k, 0);
  }
  c[iv::i] = 0;
  c[iv::num] = 0;
  c[iv::pathID] = 0;
  c[iv::lerpAmt] = Value(5) / c[bv::room_speed];
  c.at(bv::alarm, 0) = 1;
  c[iv::rot] = 0;
  c[iv::active] = 0;
  c[iv::time_to_destroy] = c[bv::room_speed];
  c[iv::alpha] = 1;
  c[iv::alpha_subtract] = Value(1) / c[iv::time_to_destroy];
}

// The line from the path: each segment's start and seven points at eighths of it. A path of fewer
// than two points, or an index that names none (a count of -1), gives no line.
void code::pvl_Object_obj_path_lerp_animation_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Value path = c[iv::pathID];
  const int32_t n = c.call(fn::path_get_number, {path}).Int();
  pvl::Reals px(c.self(), iv::path_x, std::max(n, kPathPoints)), py(c.self(), iv::path_y, std::max(n, kPathPoints));
  for (int32_t k = 0; k < n; ++k) {
    px.Set(k, c.call(fn::path_get_point_x, {path, k}).Real());
    py.Set(k, c.call(fn::path_get_point_y, {path, k}).Real());
  }
  int32_t num = c[iv::num].Get().Int();
  const int32_t segments = std::max(n - 1, 0);
  const int32_t length = std::max(num + segments * kPointsPerSegment, kLinePoints);
  pvl::Reals xx(c.self(), iv::xx, length), yy(c.self(), iv::yy, length);
  for (int32_t k = 0; k < segments; ++k) {
    const double x1 = px.Get(k), y1 = py.Get(k), x2 = px.Get(k + 1), y2 = py.Get(k + 1);
    const double d = c.call(fn::point_distance, {x1, y1, x2, y2}).Real();
    const double dir = pvl::PointDirection(x1, y1, x2, y2);
    xx.Set(num, x1);
    yy.Set(num, y1);
    ++num;
    for (int32_t m = 1; m < kPointsPerSegment; ++m) {
      const double along = m * (1.0 / kPointsPerSegment) * d;
      xx.Set(num, x1 + pvl::LengthdirX(along, dir));
      yy.Set(num, y1 + pvl::LengthdirY(along, dir));
      ++num;
    }
  }
  c[iv::i] = n > 0 ? n : 0;
  c[iv::num] = num;
  c[iv::active] = 1;
  c[iv::rot] = num;
}

// Each point moves towards its predecessor as already moved this frame; the first stays put. The
// line fades by a second's share a frame, on below 0 (drawn, the alpha counts as 0).
void code::pvl_Object_obj_path_lerp_animation_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!(c[iv::active] == Value(1))) return;
  const int32_t rot = c[iv::rot].Get().Int();
  pvl::Reals xx(c.self(), iv::xx, rot), yy(c.self(), iv::yy, rot);
  const double t = c[iv::lerpAmt].Real();
  for (int32_t k = 1; k < rot; ++k) {
    const double x = xx.Get(k), y = yy.Get(k);
    xx.Set(k, x + (xx.Get(k - 1) - x) * t);
    yy.Set(k, y + (yy.Get(k - 1) - y) * t);
  }
  c[iv::alpha] -= c[iv::alpha_subtract];
}

void code::pvl_Object_obj_path_lerp_animation_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!(c[iv::active] == Value(1))) return;
  pvl::DrawSetColour(c[gv::player1Color].Get());
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  const int32_t rot = c[iv::rot].Get().Int();
  pvl::Reals xx(c.self(), iv::xx, rot), yy(c.self(), iv::yy, rot);
  for (int32_t k = 0; k + 1 < rot; ++k) pvl::DrawLine(xx.Get(k), yy.Get(k), xx.Get(k + 1), yy.Get(k + 1));
}

void code::pvl_Object_obj_path_lerp_animation_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}
