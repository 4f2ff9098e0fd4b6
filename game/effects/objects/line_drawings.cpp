// Hatched trails: at every recorded point a short tick across the heading (and, for one drawing in
// four, one along it). obj_line_drawing keeps its creator's points for four seconds, then crumbles
// from its oldest end while it fades; about one in ten lingers faintly for forty seconds first.
// obj_line_drawer is the older variant that ends as soon as its points are gone.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "effects/effect_shapes.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kHandheld = 12;
constexpr double kLingeringCap = 19;

// What both trails set in Create apart from the lingering decision.
void TrailDefaults(pvl::Ctx& c) {
  effects::MakeLists(c, iv::x_coords, iv::y_coords, iv::dirs);
  c[iv::ID] = 0;
  c[iv::surface_alpha] = c.call(fn::random_range, {0.8, 1});
  c[iv::length] = 3;
  c[iv::cross_hatch] = c.call(fn::choose, {0, 0, 0, 1});
  c[iv::count] = 0;
  c[iv::fade] = 0;
  c[iv::time_to_fade] = c[bv::room_speed] * 4;
  c.at(bv::alarm, 1) = c[iv::time_to_fade];
  c[iv::total_points] = 0;
}

bool OneInTen(pvl::Ctx& c) { return c.call(fn::random, {100}) > pvl::Value(90); }

// The step counter: it runs to 1001 and on from 102, both multiples of 3.
void Count(pvl::Ctx& c) {
  c[iv::count] += 1;
  if (c[iv::count].Get() >= 1002) c[iv::count] = 102;
}

// A lingering trail fades to 0.2 and keeps its points.
void Linger(pvl::Ctx& c) {
  if (c[iv::surface_alpha].Get() > 0.2) c[iv::surface_alpha] -= 0.004;
}

// Every third step the oldest point goes.
void Crumble(pvl::Ctx& c) {
  if (std::fabs(std::fmod(c[iv::count].Real(), 3)) > 1e-10) return;
  for (InstanceSlot list : {iv::x_coords, iv::y_coords, iv::dirs}) pvl::List(c[list]).Delete(0);
}

void FreeTrail(pvl::Ctx& c) { effects::FreeLists(c, iv::dirs, iv::y_coords, iv::x_coords); }

// Both trails draw the same ticks from their three lists at their alpha, then set the alpha back to 1.
void DrawTicks(pvl::Ctx& c, bool points) {
  c.call(fn::draw_set_alpha, {c[iv::surface_alpha]});
  c.call(fn::draw_set_colour, {c[gv::dots_lines_color]});
  if (points) {
    const pvl::List xs(c[iv::x_coords]), ys(c[iv::y_coords]), dirs(c[iv::dirs]);
    const double length = c[iv::length].Real();
    const bool cross = bool(c[iv::cross_hatch]);
    for (int32_t i = 0; i < xs.Size(); ++i) effects::DrawDash(xs.Real(i), ys.Real(i), length, dirs.Real(i) - 90, cross);
  }
  c.call(fn::draw_set_alpha, {1});
}
}  // namespace

// ---- obj_line_drawing ----

void code::pvl_Object_obj_line_drawing_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  TrailDefaults(c);
  if (c[bv::os_type].Get() == kHandheld || c.call(fn::instance_number, {obj::obj_line_drawing}) > kLingeringCap)
    c[iv::stay_alive] = 0;
  else
    c[iv::stay_alive] = OneInTen(c);
  c[iv::restarting] = 0;
}

void code::pvl_Object_obj_line_drawing_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade] = 1;
  c.at(bv::alarm, 3) = c[bv::room_speed] * 40;
}

void code::pvl_Object_obj_line_drawing_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_line_drawing_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::stay_alive] = 0;
}

void code::pvl_Object_obj_line_drawing_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Count(c);
  if (c[iv::restarting]) return;
  if (c[iv::fade] && c[iv::stay_alive]) {
    Linger(c);
  } else if (c[iv::fade]) {
    Crumble(c);
    if (c[iv::total_points].Get() <= 0) {
      c[iv::restarting] = 1;
      c.at(bv::alarm, 2) = 5;
    }
    c[iv::surface_alpha] -= 0.0004;
  }
  c[iv::total_points] = pvl::List(c[iv::x_coords]).Size();
}

void code::pvl_Object_obj_line_drawing_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawTicks(c, !c[iv::restarting]);
}

void code::pvl_Object_obj_line_drawing_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeTrail(c);
}

void code::pvl_Object_obj_line_drawing_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeTrail(c);
}

// ---- obj_line_drawer ----

void code::pvl_Object_obj_line_drawer_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  TrailDefaults(c);
  c[iv::stay_alive] = OneInTen(c);
}

void code::pvl_Object_obj_line_drawer_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade] = 1;
}

void code::pvl_Object_obj_line_drawer_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Count(c);
  if (c[iv::fade] && c[iv::stay_alive]) {
    Linger(c);
  } else if (c[iv::fade]) {
    Crumble(c);
    if (c[iv::total_points].Get() <= 0) {
      c.call(fn::instance_destroy);
      return;
    }
    c[iv::surface_alpha] -= 0.0004;
  }
  c[iv::total_points] = pvl::List(c[iv::x_coords]).Size();
}

void code::pvl_Object_obj_line_drawer_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawTicks(c, true);
}

void code::pvl_Object_obj_line_drawer_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  effects::FreeLists(c, iv::dirs, iv::x_coords, iv::y_coords);
}
