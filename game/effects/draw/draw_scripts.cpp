// Scripts that draw paths and outlines out of separate lines or rectangles, in the caller's colour,
// alpha and blend mode: paths straight from point to point (never closed), a polygonal circle of a
// given line width and a hollow rectangle of a given band width.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kLineStrip = 3, kTriangleFan = 6;
// No outline of the game needs more segments; a larger count is drawn with this many.
constexpr double kMaxCircleSegments = 1000;

enum class Segment { Twice, Once, Wide };

// The path's defined points from 0 on, each joined to the next; a relative walk shifts the path so
// that point 0 lands on (x, y).
void WalkPath(pvl::ScriptCtx& c, Segment how) {
  const pvl::Value path = c.arg(0);
  pvl::Value dx = 0, dy = 0;
  if (!c.arg(3)) {
    dx = c.arg(1) - c.call(fn::path_get_point_x, {path, 0});
    dy = c.arg(2) - c.call(fn::path_get_point_y, {path, 0});
  }
  for (int32_t k = 0; pvl::Value(k) < c.call(fn::path_get_number, {path}) - pvl::Value(1); ++k) {
    const pvl::Value x1 = c.call(fn::path_get_point_x, {path, k}) + dx;
    const pvl::Value y1 = c.call(fn::path_get_point_y, {path, k}) + dy;
    const pvl::Value x2 = c.call(fn::path_get_point_x, {path, k + 1}) + dx;
    const pvl::Value y2 = c.call(fn::path_get_point_y, {path, k + 1}) + dy;
    if (how == Segment::Wide) {
      c.call(fn::draw_line_width, {x1, y1, x2, y2, c.arg(4)});
      continue;
    }
    c.call(fn::draw_line, {x1, y1, x2, y2});
    if (how == Segment::Twice) c.call(fn::draw_line, {x1, y1, x2, y2});
  }
}
}  // namespace

// (path, x, y, absolute): every segment drawn twice.
QUORRIN_SCRIPT(pvl_Script_draw_path_workaround) {
  WalkPath(c, Segment::Twice);
  return c.ret();
}

// (path, x, y, absolute, width)
QUORRIN_SCRIPT(pvl_Script_draw_path_workaround_width) {
  WalkPath(c, Segment::Wide);
  return c.ret();
}

// (path, x, y, absolute)
QUORRIN_SCRIPT(pvl_Script_draw_path_workaround_mirror) {
  WalkPath(c, Segment::Once);
  return c.ret();
}

// (path, x, y, absolute)
QUORRIN_SCRIPT(pvl_Script_draw_path_circular_geometry) {
  WalkPath(c, Segment::Once);
  return c.ret();
}

// (path, x, y): points 1 to n - 2 of the path, shifted so that point 0 lands on (x, y), filled as a
// fan and outlined, in the palette's colours.
QUORRIN_SCRIPT(pvl_Script_draw_path_triangle_goon) {
  const pvl::Value path = c.arg(0);
  const pvl::Value dx = c.arg(1) - c.call(fn::path_get_point_x, {path, 0});
  const pvl::Value dy = c.arg(2) - c.call(fn::path_get_point_y, {path, 0});
  const bool plain = c[gv::g_room_type] == 0;
  auto corners = [&] {
    for (int32_t k = 1; pvl::Value(k) < c.call(fn::path_get_number, {path}) - pvl::Value(1); ++k)
      c.call(fn::draw_vertex,
             {c.call(fn::path_get_point_x, {path, k}) + dx, c.call(fn::path_get_point_y, {path, k}) + dy});
  };
  c.call(fn::draw_set_colour, {plain ? c[gv::wallColor].Get() : c[gv::dots_lines_bgColor].Get()});
  c.call(fn::draw_primitive_begin, {kTriangleFan});
  corners();
  c.call(fn::draw_primitive_end);
  c.call(fn::draw_set_colour, {plain ? c[gv::wallPaintedColor].Get() : c[gv::wallColor].Get()});
  c.call(fn::draw_primitive_begin, {kLineStrip});
  corners();
  c.call(fn::draw_vertex, {c.call(fn::path_get_point_x, {path, 1}) + dx, c.call(fn::path_get_point_y, {path, 1}) + dy});
  c.call(fn::draw_primitive_end);
  return c.ret();
}

// (x, y, radius, width, segments): the circle's outline as separate quads, from angle 0 round to 360.
// A fractional count draws its count rounded up, the last segment past 360 over the first. A count
// of 0 or below, infinite or not a number would never reach 360 (or would draw from an infinite
// angle) and draws nothing; a count above the limit is drawn with the limit's number of segments.
QUORRIN_SCRIPT(pvl_Script_draw_circle_width) {
  double segments = c.arg(4).Real();
  if (!std::isfinite(segments) || !(segments > 0)) return c.ret();
  if (segments > kMaxCircleSegments) segments = kMaxCircleSegments;
  const pvl::Value x = c.arg(0), y = c.arg(1), radius = c.arg(2), width = c.arg(3);
  for (pvl::Value a = 0; a < 360;) {
    const pvl::Value step = pvl::Value(360) / segments;
    const pvl::Value b = a + step;
    c.call(fn::draw_line_width,
           {x + c.call(fn::lengthdir_x, {radius, a}), y + c.call(fn::lengthdir_y, {radius, a}),
            x + c.call(fn::lengthdir_x, {radius, b}), y + c.call(fn::lengthdir_y, {radius, b}), width});
    a = b;
  }
  return c.ret();
}

// (x1, y1, x2, y2, width): four filled bands; the side bands stop a pixel short of the top and
// bottom ones.
QUORRIN_SCRIPT(pvl_Script_draw_rectangle_width) {
  c[iv::_x1] = c.arg(0);
  c[iv::_y1] = c.arg(1);
  c[iv::_x2] = c.arg(2);
  c[iv::_y2] = c.arg(3);
  c[iv::_width] = c.arg(4);
  const pvl::Value x1 = c[iv::_x1], y1 = c[iv::_y1], x2 = c[iv::_x2], y2 = c[iv::_y2], w = c[iv::_width];
  c.call(fn::draw_rectangle, {x1, y1, x2, y1 + w, false});
  c.call(fn::draw_rectangle, {x1, y2 - w, x2, y2, false});
  c.call(fn::draw_rectangle, {x1, y1 + w + 1, x1 + w, y2 - w - 1, false});
  c.call(fn::draw_rectangle, {x2 - w, y1 + w + 1, x2, y2 - w - 1, false});
  return c.ret();
}
