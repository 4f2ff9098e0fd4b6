// The two ropes of the first body's snake form: obj_snakeBody, long and slow, which also carries a
// collision body of its own at the first body, and obj_snakeBody22, short and quick. A rope is a
// chain of points whose head is pinned to the first body; every later point closes a fixed
// fraction of its gap to the point before it each step. Holding the left shoulder button freezes
// the ropes; a rope ends at the end of the step in which the first body's snake flag reads as 0 (as
// it does when there is no first body). The long rope's collision body outlives it, visible where
// the rope's last step put it.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kShoulderL = 32773;
constexpr int32_t kHead = 5;
constexpr int32_t kLongPoints = 360, kShortPoints = 60;
constexpr double kLongRate = 5, kShortRate = 20;  // per room_speed steps
constexpr double kHeadSize = 4.5;
constexpr int32_t kBlendNormal = 0;

// Every point at the creation position.
void RopeCreate(pvl::Ctx& c, int32_t points) {
  c[iv::maxCoords] = points;
  pvl::Reals xs(c.self(), iv::pointX, points), ys(c.self(), iv::pointY, points);
  for (int32_t i = 0; i < points; ++i) {
    xs.Set(i, c.x());
    ys.Set(i, c.y());
  }
}

// One step of a rope; `rate` is the fraction each point closes, read after the head is placed. The
// long rope (`withBody`) keeps its collision body on the first body.
template <typename Rate>
void RopeStep(pvl::Ctx& c, bool withBody, Rate&& rate) {
  if (c.call(fn::gamepad_button_check_pressed, {0, kShoulderL})) c[iv::drawn] = 1;
  if (c.call(fn::gamepad_button_check_released, {0, kShoulderL})) c[iv::drawn] = 0;
  // Without a first body its position reads as (0, 0): the step runs on and the rope then ends.
  const double px = c.of(obj::obj_player, bv::x).Real(), py = c.of(obj::obj_player, bv::y).Real();
  if (withBody) {
    const pvl::Value body = c[iv::body];
    c.of(body, bv::x) = px;
    c.of(body, bv::y) = py;
  }
  const int32_t points = pvl::Value(c[iv::maxCoords]).Int();
  pvl::Reals xs(c.self(), iv::pointX, points), ys(c.self(), iv::pointY, points);
  xs.Set(kHead, px);
  ys.Set(kHead, py);
  if (!c[iv::drawn]) {
    const double f = rate();
    double lastX = px, lastY = py;
    for (int32_t i = kHead + 1; i < points; ++i) {
      const double x = xs.Get(i), y = ys.Get(i);
      lastX = x + (lastX - x) * f;
      lastY = y + (lastY - y) * f;
      xs.Set(i, lastX);
      ys.Set(i, lastY);
    }
  }
  const pvl::Value snake = c.of(obj::obj_player, iv::snake);
  if (snake.IsUndefined() || snake == 0) c.call(fn::instance_destroy);
}

// The rope as one-pixel lines from the head to the tail, a filled circle at each end.
void RopeDraw(pvl::Ctx& c) {
  const int32_t points = pvl::Value(c[iv::maxCoords]).Int();
  pvl::Reals xs(c.self(), iv::pointX, points), ys(c.self(), iv::pointY, points);
  for (int32_t i = kHead + 1; i < points; ++i)
    c.call(fn::draw_line, {xs.Get(i - 1), ys.Get(i - 1), xs.Get(i), ys.Get(i)});
  c.call(fn::draw_circle, {xs.Get(kHead), ys.Get(kHead), c[iv::headSize], false});
  c.call(fn::draw_circle, {xs.Get(points - 1), ys.Get(points - 1), c[iv::headSize], false});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}
}  // namespace

void code::pvl_Object_obj_snakeBody_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RopeCreate(c, kLongPoints);
  c[iv::lerpAmt] = pvl::Value(kLongRate) / c[bv::room_speed];
  c[iv::headSize] = kHeadSize;
  c[iv::drawn] = 0;
  c[iv::body] = c.call(fn::instance_create, {c[iv::pointX][kHead], c[iv::pointY][kHead], obj::obj_body});
  c.of(c[iv::body], bv::visible) = 1;
}

void code::pvl_Object_obj_snakeBody_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RopeStep(c, true, [&] { return c[iv::lerpAmt].Real(); });
}

void code::pvl_Object_obj_snakeBody_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  RopeDraw(c);
}

void code::pvl_Object_obj_snakeBody22_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RopeCreate(c, kShortPoints);
  c[iv::headSize] = kHeadSize;
  c[iv::drawn] = 0;
}

// The short rope's rate follows the room speed of the moment.
void code::pvl_Object_obj_snakeBody22_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RopeStep(c, false, [&] { return kShortRate / c[bv::room_speed].Real(); });
}

void code::pvl_Object_obj_snakeBody22_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_colour, {c[gv::player2Color]});
  c.call(fn::draw_set_alpha, {1});
  RopeDraw(c);
}
