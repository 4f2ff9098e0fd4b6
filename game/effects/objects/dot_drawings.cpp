// Fields of short spinning dashes in the palette's dots-and-lines colour. obj_dots_drawing lays seven
// rings of dots around its place in its first 35 steps, turns every dash and fades to a faint level;
// obj_dots_drawing_new does the same in arrays, in white, with rings that grow faster; obj_dots_range
// lays one ring chosen by its creator and keeps its dashes turning; obj_dots_bg is a background of
// seven fast-growing rings whose dashes turn ever faster along the field.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "effects/effect_shapes.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kWhite = 16777215;
// Slack for comparing doubles that have gathered rounding error: values within 1e-10 of each other
// count as equal.
constexpr double kTolerance = 1e-10;
// A drawing that starts at alpha 0.2 loses 0.07 on its way to the floor, which takes about 280
// steps at this rate.
constexpr double kFadeFloor = 0.13, kFadeStep = 0.00025;

// The step counter of the ring drawings: rings at steps 5, 10, ..., 35; from 1002 on it runs again
// from 102, laying no more rings. Answers whether this step lays a ring.
bool CountAndRing(pvl::Ctx& c) {
  // Counting comes before the test, so the starting count of 0 never lays a ring and the first
  // comes at 5.
  c[iv::count] += 1;
  const double count = c[iv::count].Real();
  const bool ring = count < 40 - kTolerance && std::fabs(std::fmod(count, 5)) <= kTolerance;
  return ring;
}
void WrapCount(pvl::Ctx& c) {
  // Landing on 102 rather than 0 keeps the count above the ring limit of 40. It also keeps
  // multiples of 100 evenly spaced: from 1000 the next steps give 1001, then 102, and 200 arrives
  // exactly 100 steps after 1000.
  if (c[iv::count].Real() >= 1002 - kTolerance) c[iv::count] = 102;
}

// The next ring of a drawing around its place: radius `length` +- 2, then the count and the base
// radius grow by their factors.
void LayNextRing(pvl::Ctx& c, double lowGrowth, double highGrowth) {
  // The jitter goes into `len` alone, so it shifts this ring without carrying over into the base
  // radius of the rings after it.
  c[iv::len] = c[iv::length] + c.call(fn::random_range, {-2, 2});
  effects::LayRing(c, c.x(), c.y(), c[iv::len].Real(), c[iv::num].Real(), iv::xx, iv::ys, iv::dirs);
  // The growth is added to the present value, so factors of 0.8 to 1.1 multiply the count by 1.8
  // to 2.1: 5 dots become 9 to 10.5. The fraction is kept for the next ring.
  c[iv::num] += c[iv::num] * c.call(fn::random_range, {lowGrowth, highGrowth});
  // By the same rule the base radius is multiplied by 2.2 to 2.8, so 5 is followed by 11 to 14.
  c[iv::length] += c[iv::length] * c.call(fn::random_range, {1.2, 1.8});
}

// Every dash of the lists drawn in the dots-and-lines colour at the drawing's alpha. A drawing that
// keeps the dot in hand copies each into `x_coord`, `y_coord` and `line_dir` before drawing it, so
// the last dot drawn stays there.
void DrawDashes(pvl::Ctx& c, double h, bool cross, bool keepsDot = false) {
  c.call(fn::draw_set_colour, {c[gv::dots_lines_color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  const pvl::List xs(c[iv::xx]), ys(c[iv::ys]), dirs(c[iv::dirs]);
  for (int32_t i = 0; i < xs.Size(); ++i) {
    if (keepsDot) {
      c[iv::x_coord] = xs.Get(i);
      c[iv::y_coord] = ys.Get(i);
      c[iv::line_dir] = dirs.Get(i);
    }
    effects::DrawDash(xs.Real(i), ys.Real(i), h, dirs.Real(i), cross);
  }
}

void FreeDots(pvl::Ctx& c) { effects::FreeLists(c, iv::dirs, iv::ys, iv::xx); }
}  // namespace

// ---- shared rules ----

void effects::MakeLists(pvl::Ctx& c, InstanceSlot xs, InstanceSlot ys, InstanceSlot dirs) {
  for (InstanceSlot list : {xs, ys, dirs}) c[list] = c.call(fn::ds_list_create);
}

// A negative handle marks a list as already freed, so this may run twice for one instance.
// Resetting to -1 matters because list ids are reused: a second destroy on an old id could hit a
// list that now belongs to something else.
void effects::FreeLists(pvl::Ctx& c, InstanceSlot first, InstanceSlot second, InstanceSlot third) {
  for (InstanceSlot list : {first, second, third}) {
    if (c[list].Real() < 0) continue;
    c.call(fn::ds_list_destroy, {c[list]});
    c[list] = -1;
  }
}

// Gives the number of whole i from 0 that stay below `num`: 5 gives 5 and 9.3 gives 10. Zero,
// negative and non-finite counts give none.
int32_t effects::RingDots(double num) {
  if (!std::isfinite(num) || !(num > 0)) return 0;
  const double whole = std::ceil(num - kTolerance);
  // The cap is applied while the value is still a double, so a huge count never reaches the
  // conversion to int32_t.
  return whole >= kMaxRingDots ? kMaxRingDots : int32_t(whole);
}

// Appends one ring to three parallel lists: the same index in each belongs to the same dot, so
// they must grow together. A dot's dash starts at its own bearing, pointing straight out from the
// centre.
void effects::LayRing(pvl::Ctx& c, double cx, double cy, double len, double num, InstanceSlot xs, InstanceSlot ys,
                      InstanceSlot dirs) {
  pvl::List xl(c[xs]), yl(c[ys]), dl(c[dirs]);
  const int32_t dots = RingDots(num);
  for (int32_t i = 0; i < dots; ++i) {
    // Spacing uses the fractional count, so the last gap can be narrower. With 9.3 dots the
    // spacing is about 38.7 degrees, the tenth dot sits near 348.4 and only 11.6 degrees remain
    // before the first.
    const double a = 360 / num * i;
    xl.Add(cx + pvl::LengthdirX(len, a));
    yl.Add(cy + pvl::LengthdirY(len, a));
    dl.Add(a);
  }
}

// `h` is half the dash's length, since both ends are measured from the middle: 3 draws a dash 6
// long. `cross` adds a second dash at right angles.
void effects::DrawDash(double px, double py, double h, double d, bool cross) {
  pvl::DrawLine(px + pvl::LengthdirX(h, d + 180), py + pvl::LengthdirY(h, d + 180), px + pvl::LengthdirX(h, d + 360),
                py + pvl::LengthdirY(h, d + 360));
  if (!cross) return;
  pvl::DrawLine(px + pvl::LengthdirX(h, d + 90), py + pvl::LengthdirY(h, d + 90), px + pvl::LengthdirX(h, d + 270),
                py + pvl::LengthdirY(h, d + 270));
}

// ---- obj_dots_drawing ----

void code::pvl_Object_obj_dots_drawing_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  effects::MakeLists(c, iv::xx, iv::ys, iv::dirs);
  c[iv::fade_out] = 0;
  c[iv::count] = 0;
  c[iv::num] = 5;
  c[iv::alpha] = 0.2;
  c[iv::length] = 5;
  // One drawing in five, on average, is drawn with crosses.
  c[iv::cross_hatch] = c.call(fn::choose, {0, 0, 0, 0, 1});
}

void code::pvl_Object_obj_dots_drawing_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // A new ring goes in before the turning below, so its dashes already turn in the step that lays
  // them.
  if (CountAndRing(c)) LayNextRing(c, 0.8, 1.1);
  WrapCount(c);
  c[iv::number] = 0.5;
  pvl::List dirs(c[iv::dirs]);
  const double turn = c[iv::number].Real();
  for (int32_t i = 0; i < dirs.Size(); ++i) dirs.Replace(i, dirs.Real(i) + turn);
  // Angles are brought back only at every hundredth count. At half a degree a step they gain 50
  // degrees in between, so one subtraction of 360 is enough.
  if (std::fabs(std::fmod(c[iv::count].Real(), 100)) <= kTolerance)
    for (int32_t i = 0; i < dirs.Size(); ++i)
      if (dirs.Real(i) - 360 > kTolerance) dirs.Replace(i, dirs.Real(i) - 360);
  // Room type 5 resets the alpha to 1 on each step, so the drawing never fades there, even with
  // `fade_out` set.
  if (c[gv::g_room_type].Get() == 5) {
    c[iv::alpha] = 1;
  } else if (c[iv::alpha].Real() - kFadeFloor > kTolerance || c[iv::fade_out].Get().Int() >= 1) {
    c[iv::alpha] -= kFadeStep;
  }
  // A drawing faded to nothing is gone, instead of turning its invisible dashes on.
  if (c[iv::alpha].Real() <= kTolerance) c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_dots_drawing_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawDashes(c, 3, bool(c[iv::cross_hatch]), true);
}

void code::pvl_Object_obj_dots_drawing_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeDots(c);
}

// Leaving a room does not run the Destroy event, so the lists are freed here as well.
void code::pvl_Object_obj_dots_drawing_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeDots(c);
}

// ---- obj_dots_drawing_new ----

void code::pvl_Object_obj_dots_drawing_new_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::count] = 0;
  c[iv::num] = 5;
  c[iv::alpha] = 0.2;
  c[iv::length] = 5;
  c[iv::num_pos] = 0;
  // The dots live in the instance's own arrays, so there are no list handles to free. `num_pos`
  // says how many entries are in use; the one written here only brings each array into being.
  for (InstanceSlot array : {iv::xx, iv::ys, iv::dirs}) c[array][0] = 0;
  c[iv::cross_hatch] = c.call(fn::choose, {0, 0, 0, 0, 1});
}

void code::pvl_Object_obj_dots_drawing_new_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (CountAndRing(c)) {
    c[iv::len] = c[iv::length] + c.call(fn::random_range, {-2, 2});
    const double len = c[iv::len].Real(), num = c[iv::num].Real();
    const int32_t dots = effects::RingDots(num), from = c[iv::num_pos].Get().Int();
    // The arrays are opened at their new size, with the old dots in 0 to from - 1 and the new ring
    // written after them. `num_pos` moves on only once the ring is complete.
    pvl::Reals xs(self, iv::xx, from + dots), ys(self, iv::ys, from + dots), dirs(self, iv::dirs, from + dots);
    for (int32_t i = 0; i < dots; ++i) {
      const double a = 360 / num * i;
      xs.Set(from + i, c.x() + pvl::LengthdirX(len, a));
      ys.Set(from + i, c.y() + pvl::LengthdirY(len, a));
      dirs.Set(from + i, a);
    }
    c[iv::num_pos] = from + dots;
    c[iv::num] += c[iv::num] * c.call(fn::random_range, {1.2, 1.3});
    c[iv::length] += c[iv::length] * c.call(fn::random_range, {1.2, 1.8});
  }
  WrapCount(c);
  c[iv::number] = 0.5;
  const int32_t dots = c[iv::num_pos].Get().Int();
  pvl::Reals dirs(self, iv::dirs, dots);
  // Angles grow without being wrapped here; a dash looks the same after each full turn.
  for (int32_t i = 0; i < dots; ++i) dirs.Set(i, dirs.Get(i) + 0.5);
  if (c[iv::alpha].Real() - kFadeFloor > kTolerance) c[iv::alpha] -= kFadeStep;
  if (c[iv::alpha].Real() <= kTolerance) c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_dots_drawing_new_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  const int32_t dots = c[iv::num_pos].Get().Int();
  const bool cross = bool(c[iv::cross_hatch]);
  pvl::Reals xs(self, iv::xx, dots), ys(self, iv::ys, dots), dirs(self, iv::dirs, dots);
  for (int32_t i = 0; i < dots; ++i) effects::DrawDash(xs.Get(i), ys.Get(i), 3, dirs.Get(i), cross);
}

// ---- obj_dots_range ----

void code::pvl_Object_obj_dots_range_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  effects::MakeLists(c, iv::xx, iv::ys, iv::dirs);
  c[iv::num] = 5;
  c[iv::alpha] = 0.2;
  c[iv::length] = 3;
  c[iv::len] = 0;
  // The ring waits for the alarm, which leaves the creator time to set `len`, `num` and the rest
  // after creation. With `len` left at 0 all dots would fall on the centre.
  c.at(bv::alarm, 0) = 1;
  c[iv::rotate_replacement] = 1;
  c[iv::rot_number] = 1;
}

void code::pvl_Object_obj_dots_range_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  effects::LayRing(c, c.x(), c.y(), c[iv::len].Real(), c[iv::num].Real(), iv::xx, iv::ys, iv::dirs);
}

void code::pvl_Object_obj_dots_range_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::number] = c[iv::rot_number];
  // The turn starts afresh from `rot_number` each step, so a dot's speed depends on its index and
  // does not build up. With the defaults, dot 50 turns 1.5 degrees a step.
  double turn = c[iv::number].Real();
  const bool spinUp = bool(c[iv::rotate_replacement]);
  pvl::List dirs(c[iv::dirs]);
  for (int32_t i = 0; i < dirs.Size(); ++i) {
    double angle = dirs.Real(i) + turn;
    if (angle - 360 > kTolerance) angle -= 360;
    dirs.Replace(i, angle);
    if (spinUp) turn += 0.01;
  }
  c[iv::number] = turn;
}

void code::pvl_Object_obj_dots_range_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // `length` is the half-length of a dash here, while `len` holds the ring's radius; in the ring
  // drawings above `length` is the base radius.
  DrawDashes(c, c[iv::length].Real(), false);
}

void code::pvl_Object_obj_dots_range_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeDots(c);
}

void code::pvl_Object_obj_dots_range_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeDots(c);
}

// ---- obj_dots_bg ----

void code::pvl_Object_obj_dots_bg_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  effects::MakeLists(c, iv::xx, iv::ys, iv::dirs);
  c[iv::count] = 0;
  c[iv::num] = 5;
  c[iv::alpha] = 0.2;
  c[iv::length] = 5;
}

void code::pvl_Object_obj_dots_bg_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (CountAndRing(c)) LayNextRing(c, 1.2, 1.3);
  WrapCount(c);
  pvl::List dirs(c[iv::dirs]);
  // Dot i turns 1 + 0.01 * i degrees a step, so dot 200 turns 3. Outer rings are added later and
  // have higher indices, which makes them spin faster.
  double turn = 1;
  for (int32_t i = 0; i < dirs.Size(); ++i) {
    dirs.Replace(i, dirs.Real(i) + turn);
    turn += 0.01;
  }
  c[iv::number] = turn;
  if (c[iv::alpha].Real() - kFadeFloor > kTolerance) c[iv::alpha] -= kFadeStep;
  if (c[iv::alpha].Real() <= kTolerance) c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_dots_bg_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawDashes(c, 6, false);
}

void code::pvl_Object_obj_dots_bg_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeDots(c);
}

void code::pvl_Object_obj_dots_bg_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeDots(c);
}
