// The screen wrap of the rooms that wrap: a body that reaches an edge of the room comes back at the
// opposite edge, 2 pixels inside it; in the mixed modes a crossing of one axis also moves the body
// into the other half of the room along the other axis.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

// One axis of one body: its position read and written through the body's object.
struct Axis {
  const VariableRef& v;
  const VariableRef& size;  // room_width or room_height
};

pvl::Value Get(pvl::Ctx& c, ObjectIndex body, const Axis& a) { return c.of(body, a.v); }
void Set(pvl::Ctx& c, ObjectIndex body, const Axis& a, const pvl::Value& v) { c.of(body, a.v) = v; }
pvl::Value Size(pvl::Ctx& c, const Axis& a) { return c[a.size]; }

// The far edge: at size - 1 or beyond, the body enters at 2.
bool ExitFar(pvl::Ctx& c, ObjectIndex body, const Axis& a) {
  if (!(Get(c, body, a) >= Size(c, a) - 1)) return false;
  Set(c, body, a, 2);
  return true;
}

// The near edge: at 1 or before, the body enters at size - 2.
bool ExitNear(pvl::Ctx& c, ObjectIndex body, const Axis& a) {
  if (!(Get(c, body, a) <= pvl::Value(1))) return false;
  Set(c, body, a, Size(c, a) - 2);
  return true;
}

// The body moves by half the room along the axis, into the other half.
void HalfShift(pvl::Ctx& c, ObjectIndex body, const Axis& a) {
  const pvl::Value half = Size(c, a) * 0.5;
  const pvl::Value p = Get(c, body, a);
  Set(c, body, a, p < half ? p + half : p - half);
}

enum class Mode { Regular, VerticalMixed, HorizontalMixed };

void Wrap(pvl::Ctx& c, ObjectIndex body, Mode mode) {
  // A body object without an instance has no position to wrap.
  if (!c.call(fn::instance_exists, {body})) return;
  const Axis x{bv::x, bv::room_width}, y{bv::y, bv::room_height};
  if (ExitFar(c, body, x) && mode == Mode::HorizontalMixed) HalfShift(c, body, y);
  if (ExitNear(c, body, x) && mode == Mode::HorizontalMixed) HalfShift(c, body, y);
  if (ExitFar(c, body, y) && mode == Mode::VerticalMixed) HalfShift(c, body, x);
  if (ExitNear(c, body, y) && mode == Mode::VerticalMixed) HalfShift(c, body, x);
}

}  // namespace

void code::pvl_Object_obj_screenwrap_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.25;
  c[iv::active] = 0;
  c[iv::mode] = "vertical mixed";
}

void code::pvl_Object_obj_screenwrap_controller_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
}

void code::pvl_Object_obj_screenwrap_controller_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::active]) return;
  const pvl::Value mode = c[iv::mode];
  Mode m;
  if (mode == "vertical mixed")
    m = Mode::VerticalMixed;
  else if (mode == "horizontal mixed")
    m = Mode::HorizontalMixed;
  else if (mode == "regular")
    m = Mode::Regular;
  else
    return;
  Wrap(c, obj::obj_player, m);
  Wrap(c, obj::obj_player2, m);
}
