// The wall controller's Step and the walls' collision lists. While its layer is in play the
// controller empties the near-wall lists, runs the group steps (spawn one record, take apart
// finished groups, start the delayed appearance of released groups) and walks its records: every
// record of a released group goes to the near-wall test of its shape (which lists it for the bodies
// near it and paints it when the first body touches it) and then to the on-screen test. While the
// layer is removed it takes one record away per step, from the last, and then declares itself
// complete.
//
// The record walk visits every record every step, so it reads the lists in place through one view
// per list, made once per step, and passes the bodies' positions along instead of looking them up
// per record; the collision-list scripts run the same tests for one record. Handing each record to
// those scripts by script calls, its variables written into the controller first, makes the same
// near lists about 29 times slower (2,000 records: about 1.5 ms a step against 50 us; bench_game's
// BM_WallStepThroughTheScriptsToStepRatio on one processor). The controller's working variables
// hold the record a painting script reads, and the last record after the walk.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/element_types.h"

namespace {
namespace iv = slot::self;
using enum walls::ElementTypeCode;

constexpr double kViewMargin = 32;
// How far the touch point of a triangle lies from its apex, towards its base.
constexpr double kTriangleTouchOffset = 22;
// Group flags cached during one walk (the walk's own painting refreshes them).
constexpr int32_t kCachedGroups = 32;

// Comparisons of the script language: within the runtime's epsilon.
bool Less(double a, double b, double epsilon) { return a - b < -epsilon; }
bool Greater(double a, double b, double epsilon) { return a - b > epsilon; }

// Whether the value is exactly that text (without making a string of it).
bool Is(const pvl::Value& v, const char* text) { return v.IsString() && std::strcmp(v.Text(), text) == 0; }

// point_distance computes in single precision: the squared distance, and the distance.
float Squared(double x1, double y1, double x2, double y2) {
  const float dx = float(x2) - float(x1), dy = float(y2) - float(y1);
  return dx * dx + dy * dy;
}
double Root(float s) { return s == 0.0f ? 0.0 : double(std::sqrt(s)); }
double Distance(double x1, double y1, double x2, double y2) { return Root(Squared(x1, y1, x2, y2)); }

// Whether point_distance of the two points is below `reach` (d receives it); far points, whose
// squared distance is beyond (reach + 1) squared, are answered without the root.
bool Nearer(double x1, double y1, double x2, double y2, double reach, double epsilon, double* d) {
  const float s = Squared(x1, y1, x2, y2);
  const double beyond = reach + 1;
  if (double(s) > beyond * beyond) {
    *d = beyond;
    return false;
  }
  *d = Root(s);
  return Less(*d, reach, epsilon);
}

// A type code as the scripts switch on it: its whole part.
int32_t Code(double type) { return type > -2e9 && type < 2e9 ? int32_t(type) : -1; }

// Codes of the walls that have a collision list: squares, circles of both sizes and triangles.
bool IsWall(int32_t code) {
  return code == kSquare || code == kSmallCircle || code == kLargeCircle ||
         (code >= kTriangleUp && code <= kTriangleRight);
}

// One record list read in place during a walk: fetched again after every script the walk runs.
struct Column {
  explicit Column(const pvl::Value& handle) : list(handle) { Fetch(); }
  void Fetch() {
    items = list.Items();
    count = items ? list.Size() : 0;
  }
  double Real(int32_t i) const { return i >= 0 && i < count ? pvl::List::RealOf(items[i]) : 0; }
  void Replace(int32_t i, double value) {
    if (i >= 0 && i < count && items[i].kind == KIND_REAL)
      items[i].val = value;
    else
      list.Replace(i, value);
  }
  pvl::List list;
  RValue* items = nullptr;
  int32_t count = 0;
};

// What the near-wall and on-screen tests of the records read during one walk.
struct Walk {
  explicit Walk(pvl::Ctx& ctx)
      : c(ctx),
        draw(ctx[iv::draw]),
        painted(ctx[iv::painted]),
        wallType(ctx[iv::wall_type]),
        near(ctx[iv::collision]),
        nearType(ctx[iv::collision_type]) {
    p1x = ctx.of(obj::obj_player, bv::x).Real();
    p1y = ctx.of(obj::obj_player, bv::y).Real();
    third = bool(ctx[iv::hardmode]);
    if (third) {
      p3x = ctx.of(obj::obj_quorrin_2, bv::x).Real();
      p3y = ctx.of(obj::obj_quorrin_2, bv::y).Real();
    }
    const double vx = ctx.at(bv::view_xview, 0).Real(), vy = ctx.at(bv::view_yview, 0).Real();
    left = vx - kViewMargin;
    top = vy - kViewMargin;
    right = vx + ctx.at(bv::view_wview, 0).Real() + kViewMargin;
    bottom = vy + ctx.at(bv::view_hview, 0).Real() + kViewMargin;
  }

  // After a script has run: the lists may have changed.
  void Fetch() {
    draw.Fetch();
    painted.Fetch();
    wallType.Fetch();
  }

  pvl::Ctx& c;
  Column draw, painted, wallType;
  pvl::List near, nearType;
  double eps = pvl::Epsilon();
  double p1x, p1y, p3x = 0, p3y = 0;
  bool third;
  double left, top, right, bottom;
  bool touched = false;  // a record was painted during the walk
  bool walking = false;  // the Step's walk, which sets the record's variables only for a paint
  double group = 0;      // the walked record's group
};

// Near-wall reach of a shape for the first body and for the third body, 0 for codes without walls.
struct Reach {
  double first, third;
};
Reach ReachOf(int32_t shape) {
  switch (shape) {
    case kSquare:
      return {128, 128};
    case kSmallCircle:
      return {96, 128};
    case kLargeCircle:
      return {128, 128};
    case kTriangleUp:
    case kTriangleDown:
    case kTriangleLeft:
    case kTriangleRight:
      return {256, 256};
    default:
      return {0, 0};
  }
}

// The touch point of a triangle of the given code, from its apex.
void TriangleTouchOffset(int32_t code, double* ox, double* oy) {
  *ox = *oy = 0;
  if (code == kTriangleUp)
    *oy = kTriangleTouchOffset;
  else if (code == kTriangleDown)
    *oy = -kTriangleTouchOffset;
  else if (code == kTriangleLeft)
    *ox = kTriangleTouchOffset;
  else if (code == kTriangleRight)
    *ox = -kTriangleTouchOffset;
}

// The first body near an unpainted record: the touch test of its shape, and on a touch the
// bookkeeping and the paint script of the shape. Rare next to the walk, so kept out of it.
[[gnu::noinline]] void TouchTest(Walk& w, int32_t i, double x, double y, double listed, int32_t shape, double argument,
                                 double d, double reach) {
  pvl::Ctx& c = w.c;
  bool touch = false;
  if (shape == kSquare) {
    const double side = c[iv::size].Real();
    touch = c.call(fn::rectangle_in_circle, {x, y, x + side, y + side, w.p1x, w.p1y, 64}) != 0;
  } else if (shape == kSmallCircle || shape == kLargeCircle) {
    touch = !Greater(d, reach, w.eps);
  } else {
    double ox, oy;
    TriangleTouchOffset(Code(argument), &ox, &oy);
    touch = Less(Distance(w.p1x, w.p1y, x + ox, y + oy), 96, w.eps);
  }
  if (!touch) return;
  w.touched = true;
  // The painting scripts read the record under examination from the controller's variables.
  if (w.walking) {
    c[iv::i] = i;
    c[iv::cur_x] = x;
    c[iv::cur_y] = y;
    c[iv::w_type] = listed;
    c[iv::_group] = w.group;
  }
  c.script(code::pvl_Script_wall_painted_control);
  if (shape == kSquare) {
    c.script(code::pvl_Script_wall32_paint);
  } else if (shape == kSmallCircle) {
    c.script(code::pvl_Script_circWall64_paint, {w.wallType.list.Get(i)});
  } else if (shape == kLargeCircle) {
    c.script(code::pvl_Script_circWall128_paint, {w.wallType.list.Get(i)});
  } else {
    c.script(code::pvl_Script_tri_wall_paint, {argument});
    c.script(code::pvl_Script_tri_wall_destroy_animation, {double(i), argument});
  }
  w.Fetch();
}

// The collision list of one record of shape `shape`: lists record i (with `listed`, the code the
// near list records) for each body near it and paints it when the first body touches it. `argument`
// is the triangle script's argument (the code that places its touch point).
inline void CollisionList(Walk& w, int32_t i, double x, double y, double listed, int32_t shape, double argument) {
  if (!(w.draw.Real(i) > 0.5)) return;
  const Reach reach = ReachOf(shape);
  double d;
  if (Nearer(x, y, w.p1x, w.p1y, reach.first, w.eps, &d)) {
    w.near.Add(double(i));
    w.nearType.Add(listed);
    if (!(w.painted.Real(i) > 0.5)) TouchTest(w, i, x, y, listed, shape, argument, d, reach.first);
  }
  if (w.third && Nearer(x, y, w.p3x, w.p3y, reach.third, w.eps, &d)) {
    w.near.Add(double(i));
    w.nearType.Add(listed);
  }
}

// The on-screen test of record i at (x, y): its flag by view 0 widened by the margin; a position
// exactly on the widened border keeps the flag it had.
inline void OnScreen(Walk& w, int32_t i, double x, double y) {
  const double was = w.draw.Real(i), e = w.eps;
  if (was > 0.5) {
    if (Less(x, w.left, e) || Less(y, w.top, e) || Greater(x, w.right, e) || Greater(y, w.bottom, e))
      w.draw.Replace(i, 0);
  } else if (Greater(x, w.left, e) && Less(x, w.right, e) && Greater(y, w.top, e) && Less(y, w.bottom, e)) {
    w.draw.Replace(i, 1);
  }
}

// The record walk: every record of a released group is tested by its shape and for the screen.
void WalkRecords(pvl::Ctx& c) {
  Walk w(c);
  w.walking = true;
  Column xs(c[iv::elem_x]), ys(c[iv::elem_y]), groups(c[iv::group]);
  pvl::Var active = c[iv::group_active];
  double cached[kCachedGroups];
  bool known[kCachedGroups] = {};
  auto groupActive = [&](double g) {
    const int32_t n = Code(g);
    if (n < 0 || n >= kCachedGroups) return active[g].Get().Real() > 0.5;
    if (!known[n]) {
      cached[n] = active[g].Get().Real();
      known[n] = true;
    }
    return cached[n] > 0.5;
  };
  const int32_t num = pvl::Value(c[iv::num]).Int();
  double x = 0, y = 0, type = 0, g = 0;
  for (int32_t i = 0; i < num; ++i) {
    x = xs.Real(i);
    y = ys.Real(i);
    type = w.wallType.Real(i);
    g = groups.Real(i);
    if (!groupActive(g)) continue;
    const int32_t shape = Code(type);
    if (IsWall(shape)) {
      w.group = g;
      CollisionList(w, i, x, y, type, shape, type);
      if (w.touched) {
        w.touched = false;
        for (bool& k : known) k = false;
        xs.Fetch();
        ys.Fetch();
        groups.Fetch();
      }
    }
    OnScreen(w, i, x, y);
  }
  c[iv::i] = num > 0 ? num : 0;
  if (num > 0) {
    c[iv::cur_x] = x;
    c[iv::cur_y] = y;
    c[iv::w_type] = type;
    c[iv::_group] = g;
  }
}

void ClearNearLists(pvl::Ctx& c) {
  pvl::List(c[iv::collision]).Clear();
  pvl::List(c[iv::collision_type]).Clear();
}

// A collision-list script: the record under examination is read from the controller's variables;
// the triangle's script takes the code that places its touch point as its argument.
RValue& CollisionListScript(const char* name, int32_t shape, CInstance* self, CInstance* other, RValue& result,
                            int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(name, self, other, result, argCount, args);
  Walk w(c);
  const int32_t i = pvl::Value(c[iv::i]).Int();
  const double type = c[iv::w_type].Real();
  const double argument = shape == kTriangleUp ? c.arg(0).Real() : type;
  CollisionList(w, i, c[iv::cur_x].Real(), c[iv::cur_y].Real(), type, shape, argument);
  return c.ret();
}

}  // namespace

void code::pvl_Object_obj_wall_controller_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value state = c[iv::state];
  if (Is(state, "active")) {
    ClearNearLists(c);
    c.script(code::pvl_Script_wall_controller_group_steps);
    WalkRecords(c);
  } else if (Is(state, "destroy")) {
    if (c[iv::spawn_count].Get() > 0) c.script(code::pvl_Script_wall_destroy_animation_controller);
    if (c[iv::spawn_count].Get() < 1) {
      ClearNearLists(c);
      c[iv::state] = "complete";
    }
    WalkRecords(c);
  } else if (Is(state, "complete")) {
    if (!c[iv::cleared_collision]) {
      ClearNearLists(c);
      c[iv::cleared_collision] = 1;
    }
  }
  c[iv::hardmode] = c.call(fn::instance_exists, {obj::obj_quorrin_2});
}

RValue& code::pvl_Script_wall32_controller_collisionList(CInstance* self, CInstance* other, RValue& result,
                                                         int32_t argCount, RValue** args) {
  return CollisionListScript(__func__, kSquare, self, other, result, argCount, args);
}

RValue& code::pvl_Script_circWall64_controller_collisionList(CInstance* self, CInstance* other, RValue& result,
                                                             int32_t argCount, RValue** args) {
  return CollisionListScript(__func__, kSmallCircle, self, other, result, argCount, args);
}

RValue& code::pvl_Script_circWall128_controller_collisionList(CInstance* self, CInstance* other, RValue& result,
                                                              int32_t argCount, RValue** args) {
  return CollisionListScript(__func__, kLargeCircle, self, other, result, argCount, args);
}

// tri_controller_collisionList(code): the triangle of that code (3 to 6) at the record under examination.
RValue& code::pvl_Script_tri_controller_collisionList(CInstance* self, CInstance* other, RValue& result,
                                                      int32_t argCount, RValue** args) {
  return CollisionListScript(__func__, kTriangleUp, self, other, result, argCount, args);
}

RValue& code::pvl_Script_draw_check_boundaries_test_controller(CInstance* self, CInstance* other, RValue& result,
                                                               int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  Walk w(c);
  OnScreen(w, pvl::Value(c[iv::i]).Int(), c[iv::cur_x].Real(), c[iv::cur_y].Real());
  return c.ret();
}
