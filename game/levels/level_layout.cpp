// The level layout reader: turns the INI text of a room's layout file into one wall controller per
// layer, files every wall, triangle, enemy and path as a record of its layer and fills the groups'
// fields. A key the file lacks takes its default and an element of a type the game does not know
// makes nothing; a file that is damaged (a line that is no INI line, a value that is no number or a
// huge one, a group that names no group as its master) is reported on the console and gives an
// empty level: nothing of it is built.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

// No level is near these sizes: a larger count or coordinate is a damaged file.
constexpr double kMaxCount = 10000;
constexpr double kMaxCoordinate = 1000000;

// Wall types whose objects are not played yet: read, then skipped with one console line.
struct LaterType {
  int32_t type;
  const char* what;
};
constexpr LaterType kLaterTypes[] = {{15, "lethal circle"}};

// The rooms whose camera elements make object 133.
constexpr int32_t kEditorBuildRoom = 3, kNewWorkRoom = 129;

std::string Num(int32_t n) { return std::to_string(n); }
std::string LayerGroup(int32_t k, int32_t g) { return Num(k) + "," + Num(g); }

// The element kinds in reading order.
enum Kind : int32_t { kWall, kEnemy, kTriUp, kTriDown, kTriLeft, kTriRight, kPath, kKinds };
struct KindInfo {
  const char* countSection;
  const char* countKey;  // followed by L "," G
  const char* name;      // "x " name " " L "," G
  InstanceSlot max;      // the reader's count variable
};
const KindInfo kKindInfo[kKinds] = {
    {"max wall", "max wall ", "wall", iv::max_wall},
    {"max enemy", "max enemy ", "enemy", iv::max_enemy},
    {"max triangle vert", "max tri up ", "tri up", iv::max_tri_up},
    {"max triangle vert", "max tri down ", "tri down", iv::max_tri_down},
    {"max triangle hor", "max tri left ", "tri left", iv::max_tri_left},
    {"max triangle hor", "max tri right ", "tri right", iv::max_tri_right},
    {"max path", "max path ", "path", iv::max_path},
};

// ---- Checking the text before anything is built ----

// Every line must be blank, a comment, a section header or a key=value line.
bool LinesAreIni(const char* text, std::string* fault) {
  int32_t line = 1;
  for (const char* p = text; *p;) {
    const char* end = std::strchr(p, '\n');
    const size_t length = end ? size_t(end - p) : std::strlen(p);
    std::string s(p, length);
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t first = s.find_first_not_of(" \t");
    const bool ok = first == std::string::npos || s[first] == ';' || s[first] == '#' ||
                    (s[first] == '[' && s.back() == ']') || (s[first] != '[' && s.find('=') != std::string::npos);
    if (!ok) {
      *fault = "line " + Num(line) + " is not an INI line";
      return false;
    }
    for (char ch : s)
      if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') {
        *fault = "line " + Num(line) + " holds a control character";
        return false;
      }
    if (!end) break;
    p = end + 1;
    ++line;
  }
  return true;
}

// Reads and checks the values of the open INI text.
class Checker {
 public:
  explicit Checker(pvl::Ctx& c) : c_(c) {}
  const std::string& fault() const { return fault_; }

  // The value of a key as the reader will see it; records a fault when the key holds no number or
  // a huge one. An absent key gives the default.
  double Read(const std::string& section, const std::string& key, double fallback, double limit) {
    if (!c_.call(fn::ini_key_exists, {section.c_str(), key.c_str()})) return fallback;
    const pvl::Value raw = c_.call(fn::ini_read_string, {section.c_str(), key.c_str(), ""});
    std::string text = raw.Text();
    while (!text.empty() && (text.front() == '"' || text.front() == ' ')) text.erase(text.begin());
    while (!text.empty() && (text.back() == '"' || text.back() == ' ')) text.pop_back();
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v)) {
      Fail("[" + section + "] " + key + " is not a number");
      return fallback;
    }
    if (std::fabs(v) > limit) Fail("[" + section + "] " + key + " is too large");
    return v;
  }
  bool Has(const std::string& section, const std::string& key) {
    return c_.call(fn::ini_key_exists, {section.c_str(), key.c_str()}).Real() > 0.5;
  }
  void Fail(const std::string& why) {
    if (fault_.empty()) fault_ = why;
  }

  // Checks one kind of one group: its count and the numbers of its elements.
  void Kind(int32_t kind, int32_t k, int32_t g) {
    const KindInfo& info = kKindInfo[kind];
    const std::string lg = LayerGroup(k, g);
    const double count = Read(info.countSection, info.countKey + lg, 0, kMaxCount);
    if (!(count > 1e-5)) return;
    const double elements = kind == kPath ? 1 : count;
    const std::string xs = std::string("x ") + info.name + " " + lg, ys = std::string("y ") + info.name + " " + lg;
    for (int32_t n = 0; n < elements && fault_.empty(); ++n) {
      const std::string key = Num(n);
      Read(xs, key, 0, kMaxCoordinate);
      Read(ys, key, 0, kMaxCoordinate);
      if (kind == kWall) Read("wall type " + lg, key, 7, kMaxCoordinate);
      if (kind == kEnemy) Read("enemy type " + lg, key, 7, kMaxCoordinate);
    }
    if (kind == kPath) Read("path type " + lg, "0", 7, kMaxCoordinate);
  }

  // The per-layer and per-group values, checked for numbers; a master must be one of the groups.
  void GroupValues(int32_t k, int32_t g, int32_t groups) {
    const std::string lg = LayerGroup(k, g);
    for (const char* s : {"subgroup ", "wall animation type ", "wall delay ", "wall delay sound ", "wall delay leadup ",
                          "wall delay leadup sound ", "tri subgroup ", "tri90 subgroup ", "path subgroup "})
      Read(s + lg, "0", 0, kMaxCoordinate);
    for (const char* s :
         {"subgroup master ", "tri subgroup master ", "tri90 subgroup master ", "path subgroup master "}) {
      const double master = Read(s + lg, "0", 0, kMaxCoordinate);
      if (!(master >= 0 && master < groups && master == std::floor(master))) {
        std::string message = "[";
        message.append(s).append(lg).append("] 0 names no group");
        Fail(message);
      }
    }
  }

  // The types that make something; every other type makes nothing.
  static bool KnownEnemy(double e) {
    if (e != std::floor(e)) return false;
    return (e >= 0 && e <= 20) || (e >= 100 && e <= 115);
  }
  static bool KnownPath(double p) { return p >= 0 && p <= 8 && p == std::floor(p); }

 private:
  pvl::Ctx& c_;
  std::string fault_;
};

std::string CheckLayout(pvl::Ctx& c, int32_t layers) {
  Checker check(c);
  for (int32_t k = 0; k < layers && check.fault().empty(); ++k) {
    check.Read("room type " + Num(k), "0", 0, kMaxCoordinate);
    for (int32_t g = 0; g < layers && check.fault().empty(); ++g) {
      check.GroupValues(k, g, layers);
      for (int32_t kind = 0; kind < kKinds && check.fault().empty(); ++kind) check.Kind(kind, k, g);
    }
  }
  return check.fault();
}

// ---- Building the level ----

// A per-group value of layer k, group g: key "0" of its section.
pvl::Value GroupValue(pvl::Ctx& c, const char* section, const std::string& lg) {
  return c.call(fn::ini_read_real, {(section + lg).c_str(), "0", 0});
}

// Appends one record to the layer's controller and raises its count.
void FileRecord(pvl::Ctx& c, const pvl::Value& wall, const pvl::Value& x, const pvl::Value& y,
                const pvl::Value& painted, const pvl::Value& type, const pvl::Value& outline, int32_t g,
                const pvl::Value& subgroup) {
  c.with(wall, [&](pvl::Ctx& w) {
    w.call(fn::ds_list_add, {w[iv::elem_x], x});
    w.call(fn::ds_list_add, {w[iv::elem_y], y});
    w.call(fn::ds_list_add, {w[iv::draw], 0});
    w.call(fn::ds_list_add, {w[iv::spawned], 0});
    w.call(fn::ds_list_add, {w[iv::painted], painted});
    w.call(fn::ds_list_add, {w[iv::wall_type], type});
    w.call(fn::ds_list_add, {w[iv::outline], outline});
    w.call(fn::ds_list_add, {w[iv::group], g});
    w.call(fn::ds_list_add, {w[iv::subgroup_bool], subgroup});
    w[iv::num] += 1;
  });
}

// Writes group fields of group g on the layer's controller.
void SetGroupField(pvl::Ctx& c, const pvl::Value& wall, InstanceSlot field, int32_t g, const pvl::Value& v) {
  c.with(wall, [&](pvl::Ctx& w) { w[field][g] = v; });
}

class Builder {
 public:
  Builder(pvl::Ctx& c, const pvl::Value& list) : c_(c), list_(list), outline_(c[gv::outline_walls]) {}

  void Layer(int32_t k) {
    c_[iv::k] = k;
    for (int32_t g = 0; g < c_[iv::max_layers].Get().Int(); ++g) {
      c_[iv::g] = g;
      for (int32_t kind = 0; kind < kKinds; ++kind) Kind(kind, k, g);
    }
  }

 private:
  void Register(int32_t k) {
    if (c_[iv::wall_check].Get().At(k).Real() > 0.5) return;
    const pvl::Value wall = c_.call(fn::instance_create, {c_.x(), c_.y(), obj::obj_wall_controller});
    c_[iv::current_wall][k] = wall;
    c_.of(wall, iv::layer_room_type) = c_.call(fn::ini_read_real, {("room type " + Num(k)).c_str(), "0", 0});
    c_[iv::wall_check][k] = 1;
    c_.call(fn::ds_list_add, {list_, k});
  }

  void Kind(int32_t kind, int32_t k, int32_t g) {
    const KindInfo& info = kKindInfo[kind];
    const std::string lg = LayerGroup(k, g);
    c_[info.max] = c_.call(fn::ini_read_real, {info.countSection, (info.countKey + lg).c_str(), 0});
    const pvl::Value count = c_[info.max];
    if (count == pvl::Value(0)) return;
    Register(k);
    const pvl::Value wall = c_[iv::current_wall].Get().At(k);
    const std::string xs = std::string("x ") + info.name + " " + lg, ys = std::string("y ") + info.name + " " + lg;
    if (kind == kPath) {
      if (!(count > pvl::Value(0))) return;
      const pvl::Value x = c_.call(fn::ini_read_real, {xs.c_str(), "0", 0});
      const pvl::Value y = c_.call(fn::ini_read_real, {ys.c_str(), "0", 0});
      const pvl::Value type = c_.call(fn::ini_read_real, {("path type " + lg).c_str(), "0", 7});
      if (!Checker::KnownPath(type.Real())) return;
      FileRecord(c_, wall, x, y, 1, type + 50, outline_, g, GroupValue(c_, "path subgroup ", lg));
      SetGroupField(c_, wall, iv::group_master, g, GroupValue(c_, "path subgroup master ", lg));
      return;
    }
    for (c_[iv::i] = 0; c_[iv::i] < count; c_[iv::i] += 1) {
      const pvl::Value key = c_.call(fn::string, {c_[iv::i]});
      c_[iv::elem_x] = c_.call(fn::ini_read_real, {xs.c_str(), key, 0});
      c_[iv::elem_y] = c_.call(fn::ini_read_real, {ys.c_str(), key, 0});
      if (kind == kWall) {
        c_[iv::wall_type] = c_.call(fn::ini_read_real, {("wall type " + lg).c_str(), key, 7});
        Wall(wall, k, g, lg);
      } else if (kind == kEnemy) {
        c_[iv::wall_type] = c_.call(fn::ini_read_real, {("enemy type " + lg).c_str(), key, 7});
        if (!Checker::KnownEnemy(c_[iv::wall_type].Real())) continue;
        FileRecord(c_, wall, c_[iv::elem_x], c_[iv::elem_y], 1, c_[iv::wall_type] + 100, outline_, g, g > 0 ? 1 : 0);
        SetGroupField(c_, wall, iv::group_master, g, g);
      } else {
        const bool vertical = kind == kTriUp || kind == kTriDown;
        const char* sub = vertical ? "tri subgroup " : "tri90 subgroup ";
        const char* master = vertical ? "tri subgroup master " : "tri90 subgroup master ";
        FileRecord(c_, wall, c_[iv::elem_x], c_[iv::elem_y], 0, 3 + (kind - kTriUp), outline_, g,
                   GroupValue(c_, sub, lg));
        SetGroupField(c_, wall, iv::group_subgroup_bool, g, GroupValue(c_, "subgroup ", lg));
        SetGroupField(c_, wall, iv::group_master, g, GroupValue(c_, master, lg));
      }
    }
  }

  // One wall element: a record, an instance, or nothing, by its type.
  void Wall(const pvl::Value& wall, int32_t k, int32_t g, const std::string& lg) {
    const pvl::Value v = c_[iv::wall_type];
    const pvl::Value x = c_[iv::elem_x], y = c_[iv::elem_y];
    if (v < pvl::Value(3)) {
      // Square walls and the two circular walls; any other type below 3 is none the game knows.
      if (v != pvl::Value(0) && v != pvl::Value(1) && v != pvl::Value(2)) return;
      FileRecord(c_, wall, x, y, 0, v == pvl::Value(0) ? pvl::Value(33) : v, outline_, g,
                 GroupValue(c_, "subgroup ", lg));
      SetGroupField(c_, wall, iv::group_subgroup_bool, g, GroupValue(c_, "subgroup ", lg));
      SetGroupField(c_, wall, iv::group_master, g, GroupValue(c_, "subgroup master ", lg));
      SetGroupField(c_, wall, iv::group_anim_type, g, GroupValue(c_, "wall animation type ", lg));
      SetGroupField(c_, wall, iv::group_delay_time, g, GroupValue(c_, "wall delay ", lg));
      SetGroupField(c_, wall, iv::group_delay_sound, g, GroupValue(c_, "wall delay sound ", lg));
      SetGroupField(c_, wall, iv::group_leadup_time, g, GroupValue(c_, "wall delay leadup ", lg));
      SetGroupField(c_, wall, iv::group_leadup_sound, g, GroupValue(c_, "wall delay leadup sound ", lg));
      return;
    }
    const int32_t whole = int32_t(std::trunc(v.Real()));
    for (const LaterType& later : kLaterTypes)
      if (later.type == whole) {
        if (!skipped_[whole]) {
          skipped_[whole] = true;
          c_.call(
              fn::show_debug_message,
              {("level layout: wall type " + Num(whole) + " (" + later.what + ") is not played yet; skipped").c_str()});
        }
        return;
      }
    if (whole == 10) {
      Camera(wall, x, y);
    } else if (whole == 5) {
      c_.call(fn::instance_create, {x, y, obj::obj_player});
    } else if (whole == 6 || whole == 7 || whole == 17) {
      Body(whole, x, y);
    } else if (whole == 8) {
      FileRecord(c_, wall, x, y, 0, k == 0 ? 38 : 8, outline_, g, 0);
      SetGroupField(c_, wall, iv::group_master, g, GroupValue(c_, "subgroup master ", lg));
    } else if (whole == 9 || (whole >= 11 && whole <= 14) || whole == 16 || whole == 18) {
      FileRecord(c_, wall, x, y, 0, v, outline_, g, GroupValue(c_, "subgroup ", lg));
      SetGroupField(c_, wall, iv::group_master, g, GroupValue(c_, "subgroup master ", lg));
    }
  }

  // The camera of type 10: the editor's rooms make object 133, the others the multi camera; either
  // is one more thing for the layer to complete.
  void Camera(const pvl::Value& wall, const pvl::Value& x, const pvl::Value& y) {
    const bool editorRoom = c_[bv::room] == kEditorBuildRoom || c_[bv::room] == kNewWorkRoom;
    c_.call(fn::instance_create, {x, y, editorRoom ? obj::obj_by_index_133 : obj::obj_camera_1280to1920_multi});
    c_.of(wall, iv::active_walls) = c_.of(wall, iv::active_walls).Get() + pvl::Value(1);
  }

  // The bodies of types 6, 7 and 17: the hard body, which makes the level a hard one (type 6); the
  // body animation outside the hard and co-op modes, else the hard body unless the spawn is swapped
  // (type 7); the hard body in those modes (type 17), which is the one a type 6 already made when
  // there is one, since every hard body in a room takes every pop.
  void Body(int32_t type, const pvl::Value& x, const pvl::Value& y) {
    bool hard = true;
    if (type == 6) {
      c_[gv::hard_mode] = 1;
    } else if (type == 7) {
      if (!c_[gv::hard_mode] && !c_[gv::coop_mode]) {
        c_.call(fn::instance_create, {x, y, obj::obj_quorrin_animation});
        return;
      }
      hard = !c_[gv::ghost_spawn_swap];
    } else {
      hard = (pvl::Value(c_[gv::hard_mode]).Int() > 0 || pvl::Value(c_[gv::coop_mode]).Int() > 0) &&
             !c_.call(fn::instance_exists, {obj::obj_quorrin_2});
    }
    if (hard) c_.call(fn::instance_create, {x, y, obj::obj_quorrin_2});
  }

  pvl::Ctx& c_;
  pvl::Value list_;
  pvl::Value outline_;
  bool skipped_[19] = {};
};

}  // namespace

RValue& code::pvl_Script_level_controller_read_level(CInstance* self, CInstance* other, RValue& result,
                                                     int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value text = c[iv::temp_ini];
  if (!text.IsString()) return c.ret();
  const int32_t layers = c[iv::max_layers].Get().Int();
  std::string fault;
  if (layers < 0 || layers > 64) fault = "the layer limit " + Num(layers) + " is out of range";
  if (fault.empty()) LinesAreIni(text.Text(), &fault);
  c.call(fn::ini_open_from_string, {text});
  if (fault.empty()) fault = CheckLayout(c, layers);
  if (!fault.empty()) {
    c.call(fn::ini_close);
    c.call(fn::show_debug_message, {("level layout \"" + std::string(c[iv::file].Get().Text()) +
                                     "\" is damaged: " + fault + "; the level is empty")
                                        .c_str()});
    return c.ret();
  }
  Builder build(c, c.arg(0));
  for (int32_t k = 0; k < layers; ++k) build.Layer(k);
  c.call(fn::ini_close);
  return c.ret();
}
