// The level layout reader: turns the INI text of a room's layout file into one wall controller per
// layer, files every wall, triangle, enemy and path as a record of its layer and fills the groups'
// fields. A key the file lacks takes its default and an element of a type the game does not know
// makes nothing; a file that is damaged (a line that is no INI line, a value that is no number or a
// huge one, a group that names no group as its master) is reported on the console and gives an
// empty level: nothing of it is built.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

// No level is near these sizes: a larger count or coordinate is a damaged file.
constexpr double kMaxCount = 10000;
constexpr double kMaxCoordinate = 1000000;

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
    const char* stop = end ? end : p + std::strlen(p);
    // The line without its trailing blanks and carriage returns, and its first character that is
    // no blank.
    const char* last = stop;
    while (last > p && (last[-1] == '\r' || last[-1] == ' ' || last[-1] == '\t')) --last;
    const char* first = p;
    while (first < last && (*first == ' ' || *first == '\t')) ++first;
    const bool ok = first == last || *first == ';' || *first == '#' || (*first == '[' && last[-1] == ']') ||
                    (*first != '[' && std::memchr(first, '=', size_t(last - first)) != nullptr);
    if (!ok) {
      *fault = "line " + Num(line) + " is not an INI line";
      return false;
    }
    for (const char* q = p; q < last; ++q)
      if (static_cast<unsigned char>(*q) < 0x20 && *q != '\t') {
        *fault = "line " + Num(line) + " holds a control character";
        return false;
      }
    if (!end) break;
    p = end + 1;
    ++line;
  }
  return true;
}

// The group values in the order the checker reads them.
enum GroupField : int32_t {
  kSubgroup,
  kAnimationType,
  kDelay,
  kDelaySound,
  kLeadup,
  kLeadupSound,
  kTriSubgroup,
  kTri90Subgroup,
  kPathSubgroup,
  kSubgroupMaster,
  kTriSubgroupMaster,
  kTri90SubgroupMaster,
  kPathSubgroupMaster,
  kGroupFields
};
constexpr const char* kGroupSections[kGroupFields] = {"subgroup ",
                                                      "wall animation type ",
                                                      "wall delay ",
                                                      "wall delay sound ",
                                                      "wall delay leadup ",
                                                      "wall delay leadup sound ",
                                                      "tri subgroup ",
                                                      "tri90 subgroup ",
                                                      "path subgroup ",
                                                      "subgroup master ",
                                                      "tri subgroup master ",
                                                      "tri90 subgroup master ",
                                                      "path subgroup master "};
constexpr int32_t kFirstMaster = kSubgroupMaster;

// What the checker read, for the builder: each value as the reader reads it (a key the file lacks
// gives its default), so that the text is read once.
struct KindValues {
  double count = 0;
  std::vector<double> x, y, type;  // by element; type for walls, enemies and the path
};
struct LayerValues {
  double roomType = 0;
  std::vector<std::array<double, kGroupFields>> groups;  // by group
  std::vector<std::array<KindValues, kKinds>> kinds;     // by group, then kind
};

// A sentinel no checked text can hold (such texts hold no control characters): the key is absent.
constexpr const char* kAbsent = "\x01";

// Reads and checks the values of the open INI text.
class Checker {
 public:
  Checker(pvl::Ctx& c, std::vector<LayerValues>* values) : c_(c), values_(values) {}
  const std::string& fault() const { return fault_; }

  // The value of a key as the reader will see it; records a fault when the key holds no number or
  // a huge one. An absent key gives the default.
  double Read(const pvl::Value& section, const pvl::Value& key, double fallback, double limit) {
    const pvl::Value raw = c_.call(fn::ini_read_string, {section, key, absent_});
    const char* text = raw.Text();
    if (std::strcmp(text, kAbsent) == 0) return fallback;
    auto trimmed = [](char ch) { return ch == '"' || ch == ' '; };
    while (*text && trimmed(*text)) ++text;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    const bool empty = *text == '\0';
    while (*end && trimmed(*end)) ++end;
    if (empty || *end != '\0' || !std::isfinite(v)) {
      Fail(std::string("[") + section.Text() + "] " + key.Text() + " is not a number");
      return fallback;
    }
    if (std::fabs(v) > limit) Fail(std::string("[") + section.Text() + "] " + key.Text() + " is too large");
    return v;
  }
  double Read(const std::string& section, const std::string& key, double fallback, double limit) {
    return Read(pvl::Value(section.c_str()), pvl::Value(key.c_str()), fallback, limit);
  }
  // Read for the keys most files leave out (counts and group settings): a cheaper test first.
  double ReadOptional(const pvl::Value& section, const pvl::Value& key, double fallback, double limit) {
    if (!(c_.call(fn::ini_key_exists, {section, key}).Real() > 0.5)) return fallback;
    return Read(section, key, fallback, limit);
  }
  // The key of element n: its number as text, made once.
  const pvl::Value& Key(int32_t n) {
    while (keys_.size() <= size_t(n)) keys_.emplace_back(Num(int32_t(keys_.size())).c_str());
    return keys_[size_t(n)];
  }
  void Fail(const std::string& why) {
    if (fault_.empty()) fault_ = why;
  }

  // Checks one kind of one group: its count and the numbers of its elements.
  void Kind(int32_t kind, int32_t k, int32_t g) {
    const KindInfo& info = kKindInfo[kind];
    const std::string lg = LayerGroup(k, g);
    KindValues& kept = (*values_)[size_t(k)].kinds[size_t(g)][size_t(kind)];
    const double count =
        ReadOptional(pvl::Value(info.countSection), pvl::Value((info.countKey + lg).c_str()), 0, kMaxCount);
    kept.count = count;
    if (!(count > 1e-5)) return;
    const double elements = kind == kPath ? 1 : count;
    const pvl::Value xs((std::string("x ") + info.name + " " + lg).c_str());
    const pvl::Value ys((std::string("y ") + info.name + " " + lg).c_str());
    const pvl::Value types(((kind == kWall ? "wall type " : "enemy type ") + lg).c_str());
    for (int32_t n = 0; n < elements && fault_.empty(); ++n) {
      const pvl::Value& key = Key(n);
      kept.x.push_back(Read(xs, key, 0, kMaxCoordinate));
      kept.y.push_back(Read(ys, key, 0, kMaxCoordinate));
      if (kind == kWall || kind == kEnemy) kept.type.push_back(Read(types, key, 7, kMaxCoordinate));
    }
    if (kind == kPath) kept.type.push_back(Read("path type " + lg, "0", 7, kMaxCoordinate));
  }

  // The per-layer and per-group values, checked for numbers; a master must be one of the groups.
  void GroupValues(int32_t k, int32_t g, int32_t groups) {
    const std::string lg = LayerGroup(k, g);
    std::array<double, kGroupFields>& kept = (*values_)[size_t(k)].groups[size_t(g)];
    for (int32_t f = 0; f < kGroupFields; ++f) {
      kept[size_t(f)] = ReadOptional(pvl::Value((kGroupSections[f] + lg).c_str()), Key(0), 0, kMaxCoordinate);
      if (f < kFirstMaster) continue;
      const double master = kept[size_t(f)];
      if (!(master >= 0 && master < groups && master == std::floor(master))) {
        std::string message = "[";
        message.append(kGroupSections[f]).append(lg).append("] 0 names no group");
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
  std::vector<LayerValues>* values_;
  std::string fault_;
  const pvl::Value absent_{kAbsent};
  std::vector<pvl::Value> keys_;
};

// Checks every value the builder reads and keeps it in `values`; answers the first fault.
std::string CheckLayout(pvl::Ctx& c, int32_t layers, std::vector<LayerValues>* values) {
  values->assign(size_t(layers), LayerValues{});
  for (LayerValues& layer : *values) {
    layer.groups.assign(size_t(layers), {});
    layer.kinds.resize(size_t(layers));
  }
  Checker check(c, values);
  for (int32_t k = 0; k < layers && check.fault().empty(); ++k) {
    (*values)[size_t(k)].roomType = check.Read("room type " + Num(k), "0", 0, kMaxCoordinate);
    for (int32_t g = 0; g < layers && check.fault().empty(); ++g) {
      check.GroupValues(k, g, layers);
      for (int32_t kind = 0; kind < kKinds && check.fault().empty(); ++kind) check.Kind(kind, k, g);
    }
  }
  return check.fault();
}

// ---- Building the level ----

// The record lists of one wall controller.
struct RecordLists {
  pvl::Value id;
  int32_t added = 0;  // records appended and not yet counted in `num`
  pvl::List x, y, draw, spawned, painted, type, outline, group, subgroup;
  explicit RecordLists(pvl::Ctx& w)
      : id(w.id()),
        x(w[iv::elem_x]),
        y(w[iv::elem_y]),
        draw(w[iv::draw]),
        spawned(w[iv::spawned]),
        painted(w[iv::painted]),
        type(w[iv::wall_type]),
        outline(w[iv::outline]),
        group(w[iv::group]),
        subgroup(w[iv::subgroup_bool]) {}
};

// Appends one record to each controller of the layer (the one it has); the caller raises their
// counts.
void FileRecord(std::vector<RecordLists>& walls, double x, double y, double painted, double type,
                const pvl::Value& outline, int32_t g, double subgroup) {
  for (RecordLists& w : walls) {
    w.x.Add(x);
    w.y.Add(y);
    w.draw.Add(0);
    w.spawned.Add(0);
    w.painted.Add(painted);
    w.type.Add(type);
    w.outline.Add(outline);
    w.group.Add(g);
    w.subgroup.Add(subgroup);
    ++w.added;
  }
}

// Writes group fields of group g on the layer's controller.
void SetGroupField(pvl::Ctx& c, const pvl::Value& wall, InstanceSlot field, int32_t g, const pvl::Value& v) {
  c.with(wall, [&](pvl::Ctx& w) { w[field][g] = v; });
}

class Builder {
 public:
  Builder(pvl::Ctx& c, const pvl::Value& list, const std::vector<LayerValues>& values)
      : c_(c), list_(list), outline_(c[gv::outline_walls]), values_(values) {}

  void Layer(int32_t k) {
    c_[iv::k] = k;
    for (int32_t g = 0; g < c_[iv::max_layers].Get().Int(); ++g) {
      c_[iv::g] = g;
      for (int32_t kind = 0; kind < kKinds; ++kind) Kind(kind, k, g);
    }
  }

 private:
  // A value the checker kept, or (for an element it did not reach) the value read afresh.
  double Element(const std::vector<double>& kept, int32_t n, const std::string& section, double fallback) {
    if (n >= 0 && size_t(n) < kept.size()) return kept[size_t(n)];
    return c_.call(fn::ini_read_real, {section.c_str(), Num(n).c_str(), fallback}).Real();
  }
  double Group(int32_t k, int32_t g, GroupField f) const { return values_[size_t(k)].groups[size_t(g)][size_t(f)]; }
  const KindValues& Kept(int32_t k, int32_t g, int32_t kind) const {
    return values_[size_t(k)].kinds[size_t(g)][size_t(kind)];
  }

  void Register(int32_t k) {
    if (c_[iv::wall_check].Get().At(k).Real() > 0.5) return;
    const pvl::Value wall = c_.call(fn::instance_create, {c_.x(), c_.y(), obj::obj_wall_controller});
    c_[iv::current_wall][k] = wall;
    c_.of(wall, iv::layer_room_type) = values_[size_t(k)].roomType;
    c_[iv::wall_check][k] = 1;
    c_.call(fn::ds_list_add, {list_, k});
  }

  // Writes a group field once for the elements of one kind (they all give it the same value).
  void GroupFieldOnce(InstanceSlot field, int32_t g, double v) {
    for (int32_t done : written_)
      if (done == field.value) return;
    written_.push_back(field.value);
    SetGroupField(c_, wall_, field, g, v);
  }

  // Files the elements of one kind of one group, then counts them on the layer's controller.
  void Kind(int32_t kind, int32_t k, int32_t g) {
    FileKind(kind, k, g);
    for (RecordLists& w : lists_) {
      if (w.added == 0) continue;
      c_.of(w.id, iv::num) = c_.of(w.id, iv::num).Get() + pvl::Value(w.added);
      w.added = 0;
    }
  }

  void FileKind(int32_t kind, int32_t k, int32_t g) {
    const KindInfo& info = kKindInfo[kind];
    const std::string lg = LayerGroup(k, g);
    const KindValues& kept = Kept(k, g, kind);
    c_[info.max] = kept.count;
    const pvl::Value count = c_[info.max];
    if (count == pvl::Value(0)) return;
    Register(k);
    wall_ = c_[iv::current_wall].Get().At(k);
    lists_.clear();
    c_.with(wall_, [&](pvl::Ctx& w) { lists_.emplace_back(w); });
    written_.clear();
    const std::string xs = std::string("x ") + info.name + " " + lg, ys = std::string("y ") + info.name + " " + lg;
    if (kind == kPath) {
      if (!(count > pvl::Value(0))) return;
      const double x = Element(kept.x, 0, xs, 0), y = Element(kept.y, 0, ys, 0);
      const double type = Element(kept.type, 0, "path type " + lg, 7);
      if (!Checker::KnownPath(type)) return;
      FileRecord(lists_, x, y, 1, type + 50, outline_, g, Group(k, g, kPathSubgroup));
      GroupFieldOnce(iv::group_master, g, Group(k, g, kPathSubgroupMaster));
      return;
    }
    const std::string types = kind == kWall ? "wall type " + lg : "enemy type " + lg;
    int32_t n = 0;
    for (c_[iv::i] = 0; c_[iv::i] < count; c_[iv::i] += 1, ++n) {
      const double x = Element(kept.x, n, xs, 0), y = Element(kept.y, n, ys, 0);
      c_[iv::elem_x] = x;
      c_[iv::elem_y] = y;
      if (kind == kWall) {
        const double type = Element(kept.type, n, types, 7);
        c_[iv::wall_type] = type;
        Wall(k, g, x, y, type);
      } else if (kind == kEnemy) {
        const double type = Element(kept.type, n, types, 7);
        c_[iv::wall_type] = type;
        if (!Checker::KnownEnemy(type)) continue;
        FileRecord(lists_, x, y, 1, type + 100, outline_, g, g > 0 ? 1 : 0);
        GroupFieldOnce(iv::group_master, g, g);
      } else {
        const bool vertical = kind == kTriUp || kind == kTriDown;
        FileRecord(lists_, x, y, 0, 3 + (kind - kTriUp), outline_, g,
                   Group(k, g, vertical ? kTriSubgroup : kTri90Subgroup));
        GroupFieldOnce(iv::group_subgroup_bool, g, Group(k, g, kSubgroup));
        GroupFieldOnce(iv::group_master, g, Group(k, g, vertical ? kTriSubgroupMaster : kTri90SubgroupMaster));
      }
    }
  }

  // One wall element: a record, an instance, or nothing, by its type.
  void Wall(int32_t k, int32_t g, double x, double y, double v) {
    if (pvl::Value(v) < pvl::Value(3)) {
      // Square walls and the two circular walls; any other type below 3 is none the game knows.
      if (pvl::Value(v) != pvl::Value(0) && pvl::Value(v) != pvl::Value(1) && pvl::Value(v) != pvl::Value(2)) return;
      FileRecord(lists_, x, y, 0, pvl::Value(v) == pvl::Value(0) ? 33 : v, outline_, g, Group(k, g, kSubgroup));
      GroupFieldOnce(iv::group_subgroup_bool, g, Group(k, g, kSubgroup));
      GroupFieldOnce(iv::group_master, g, Group(k, g, kSubgroupMaster));
      GroupFieldOnce(iv::group_anim_type, g, Group(k, g, kAnimationType));
      GroupFieldOnce(iv::group_delay_time, g, Group(k, g, kDelay));
      GroupFieldOnce(iv::group_delay_sound, g, Group(k, g, kDelaySound));
      GroupFieldOnce(iv::group_leadup_time, g, Group(k, g, kLeadup));
      GroupFieldOnce(iv::group_leadup_sound, g, Group(k, g, kLeadupSound));
      return;
    }
    const int32_t whole = int32_t(std::trunc(v));
    if (whole == 10) {
      Camera(wall_, x, y);
    } else if (whole == 5) {
      c_.call(fn::instance_create, {x, y, obj::obj_player});
    } else if (whole == 15) {
      c_.call(fn::instance_create, {x, y, obj::obj_lethal_circle});
    } else if (whole == 6 || whole == 7 || whole == 17) {
      Body(whole, x, y);
    } else if (whole == 8) {
      FileRecord(lists_, x, y, 0, k == 0 ? 38 : 8, outline_, g, 0);
      GroupFieldOnce(iv::group_master, g, Group(k, g, kSubgroupMaster));
    } else if (whole == 9 || (whole >= 11 && whole <= 14) || whole == 16 || whole == 18) {
      FileRecord(lists_, x, y, 0, v, outline_, g, Group(k, g, kSubgroup));
      GroupFieldOnce(iv::group_master, g, Group(k, g, kSubgroupMaster));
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
  const std::vector<LayerValues>& values_;
  pvl::Value wall_;                 // the controller of the layer being built
  std::vector<RecordLists> lists_;  // its record lists
  std::vector<int32_t> written_;    // the group fields the kind being built has written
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
  std::vector<LayerValues> values;
  if (fault.empty()) fault = CheckLayout(c, layers, &values);
  if (!fault.empty()) {
    c.call(fn::ini_close);
    c.call(fn::show_debug_message, {("level layout \"" + std::string(c[iv::file].Get().Text()) +
                                     "\" is damaged: " + fault + "; the level is empty")
                                        .c_str()});
    return c.ret();
  }
  Builder build(c, c.arg(0), values);
  for (int32_t k = 0; k < layers; ++k) build.Layer(k);
  c.call(fn::ini_close);
  return c.ret();
}
