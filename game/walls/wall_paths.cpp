// The paths of a layer's groups: the points come again from the level file's text that the level
// controller keeps, under sections named after the current layer and the group, and go to a rail
// rider (obj_path_multi) or a paint path (obj_paintpath) made at the first point, under the names
// those objects read: the rider's source path `path_main` and its `path_type`, the paint path's
// `pointX`, `pointY` and `active`.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

constexpr int32_t kPaintPoints = 1000;

// The section and key names of one group's path on the current layer (its number is the level
// controller's `wall_controller`), and their reads.
class PathKeys {
 public:
  PathKeys(pvl::Ctx& c, const pvl::Value& group) {
    const pvl::Value suffix = c.call(fn::string, {c.of(obj::obj_level_controller, iv::wall_controller).Get()}) + "," +
                              c.call(fn::string, {group});
    x_ = pvl::Value("x path ") + suffix;
    y_ = pvl::Value("y path ") + suffix;
    count_ = pvl::Value("max path ") + suffix;
    type_ = pvl::Value("path type ") + suffix;
  }
  pvl::Value X(pvl::Ctx& c, int32_t i) const { return Read(c, x_, c.call(fn::string, {i})); }
  pvl::Value Y(pvl::Ctx& c, int32_t i) const { return Read(c, y_, c.call(fn::string, {i})); }
  pvl::Value Count(pvl::Ctx& c) const { return Read(c, "max path", count_); }
  pvl::Value Type(pvl::Ctx& c) const { return Read(c, type_, "0"); }

 private:
  static pvl::Value Read(pvl::Ctx& c, const pvl::Value& section, const pvl::Value& key) {
    return c.call(fn::ini_read_real, {section, key, 0});
  }
  pvl::Value x_, y_, count_, type_;
};

// Opens the level controller's copy of the level file and makes the path's instance at its first
// point: `new_path` holds the instance, `max_path` the number of points. `points` is how many of
// them are read: a damaged count is held to the length of the text, which names every real point.
PathKeys StartPath(pvl::ScriptCtx& c, ObjectIndex object, int32_t& points) {
  const pvl::Value text = c.of(obj::obj_level_controller, iv::temp_ini).Get();
  c.call(fn::ini_open_from_string, {text});
  PathKeys path(c, c.arg(0));
  c[iv::new_path] = c.call(fn::instance_create, {path.X(c, 0), path.Y(c, 0), object});
  c[iv::max_path] = path.Count(c);
  const double n = std::ceil(c[iv::max_path].Real());
  points = n > 0 ? pvl::Value(std::min(n, double(std::strlen(text.Text())))).Int() : 0;
  return path;
}

}  // namespace

RValue& code::pvl_Script_wall_path_spawn(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                         RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  int32_t points = 0;
  const PathKeys path = StartPath(c, obj::obj_path_multi, points);
  const pvl::Value rail = c.of(c[iv::new_path], iv::path_main);
  for (int32_t i = 0; i < points; ++i) c.call(fn::path_add_point, {rail, path.X(c, i), path.Y(c, i), 100});
  c.of(c[iv::new_path], iv::path_type) = path.Type(c);
  c.of(c[iv::new_path], iv::spawn_spot) = c.arg(1);
  c.call(fn::ini_close);
  return c.ret();
}

RValue& code::pvl_Script_wall_paintpath_spawn(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                              RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  int32_t points = 0;
  const PathKeys path = StartPath(c, obj::obj_paintpath, points);
  // The paint path holds at most the points its Create makes room for.
  const double read = c[iv::max_path].Real();
  const pvl::Value n = read > kPaintPoints ? kPaintPoints : read;
  points = std::min(points, kPaintPoints);
  c.with(c[iv::new_path], [&](pvl::Ctx& paint) {
    paint[iv::max_path] = n;
    paint[iv::active_num] = n;
    for (int32_t i = 0; i < points; ++i) {
      paint[iv::pointX][i] = path.X(paint, i);
      paint[iv::pointY][i] = path.Y(paint, i);
      paint[iv::active][i] = 1;
    }
    // A path without points has no pitch step.
    paint[iv::pitch_increment] = n == 0 ? pvl::Value(0) : paint[iv::pitch_range] / n;
    paint[iv::spawn_spot] = c.arg(1);
    paint[iv::spawned] = 1;
  });
  c.call(fn::ini_close);
  return c.ret();
}
