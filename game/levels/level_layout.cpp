// The level layout reader: turns the INI text of a room's layout file into one wall controller per
// layer, files every wall, triangle, enemy and path as a record of its layer and fills the groups'
// fields, value by value as the file gives them. A key the file lacks takes its default, and a type
// outside the tables is filed as the tables' rule makes it (an enemy of type e as 100 + e, a path of
// type p as 50 + p), and every value is what ini_read_real gives (0 for text without a number, with a
// console line). Only what would harm the game is refused, each value on its own with a console
// line: a number that is not finite, a count beyond any level, a master group that names no group.
// A file with nothing to build says so.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "text/number_text.h"
#include "walls/element_types.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;
using enum walls::ElementTypeCode;

// No level is near these sizes: a larger count, or more elements in one file, would only stall the
// game building them.
constexpr double kMaxCount = 10000;
constexpr double kMaxElements = 100000;
// The damage lines one file prints at most; the rest are counted in one more line.
constexpr int32_t kMaxDamageLines = 20;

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

// The per-group values, each the key "0" of its section for layer k and group g.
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
  kPathType,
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
                                                      "path subgroup master ",
                                                      "path type "};
bool IsMaster(GroupField f) { return f >= kSubgroupMaster && f <= kPathSubgroupMaster; }

// ---- Reading and building ----

// The element records of one wall controller: entry n of each of its parallel lists is record n.
struct LevelElementRecord {
  pvl::Value id;
  int32_t added = 0;  // records appended and not yet counted in `num`
  pvl::List x, y, draw, spawned, painted, type, outline, group, subgroup;
  explicit LevelElementRecord(pvl::Ctx& w)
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
void FileRecord(std::vector<LevelElementRecord>& walls, double x, double y, double painted, double type,
                const pvl::Value& outline, int32_t g, double subgroup) {
  for (LevelElementRecord& w : walls) {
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

// A room's level layout file, read into the level controller's wall controllers.
class LevelLayoutFile {
 public:
  LevelLayoutFile(pvl::Ctx& c, const pvl::Value& list, std::string file, int32_t layers)
      : c_(c),
        list_(list),
        outline_(c[gv::outline_walls]),
        file_(std::move(file)),
        layers_(layers),
        groups_(size_t(layers) * size_t(layers)) {}

  void Read() {
    for (int32_t k = 0; k < layers_; ++k) {
      c_[iv::k] = k;
      for (int32_t g = 0; g < layers_; ++g) {
        c_[iv::g] = g;
        for (int32_t kind = 0; kind < kKinds; ++kind) Kind(kind, k, g);
      }
    }
  }

  // What the reader says when it ends: the damage lines it held back, and an empty result.
  void Finish(bool emptyText) {
    if (damage_ > kMaxDamageLines)
      Say("is damaged: " + Num(damage_ - kMaxDamageLines) + " more damaged values are not listed");
    if (registered_ == 0)
      Say(emptyText ? "is empty: the level has no walls or enemies"
                    : "holds no count of walls, enemies, triangles or paths: the level is empty");
  }

 private:
  void Say(const std::string& what) {
    c_.call(fn::show_debug_message, {("level layout \"" + file_ + "\" " + what).c_str()});
  }
  void Damage(const std::string& what) {
    if (++damage_ <= kMaxDamageLines) Say("is damaged: " + what);
  }

  // The number a key holds, as ini_read_real gives it (0 for text that holds no number), or
  // `fallback` when the key is absent. Text with no number gets a line; a number that is not
  // finite, which no count, position or setting can be, is refused with a line and gives
  // `fallback`. `present` tells whether the key was there. (Most keys are absent or hold a number
  // other than 0: they cost one read, and the key's presence and text are looked at only for the
  // others.)
  double Number(const pvl::Value& section, const pvl::Value& key, double fallback, bool* present = nullptr) {
    const double read = c_.call(fn::ini_read_real, {section, key, fallback}).Real();
    const bool plain = std::isfinite(read) && read != 0 && read != fallback;
    const bool there = plain || c_.call(fn::ini_key_exists, {section, key});
    if (present) *present = there;
    if (plain || !there) return read;
    const std::string text = Text(section, key);
    const std::string where = std::string("[") + section.Text() + "] " + key.Text() + " = \"" + text + "\" is ";
    if (!std::isfinite(read)) {
      Damage(where + (std::isnan(read) ? "not a number" : "out of range") + "; " + numbers::Text(fallback) +
             " is used");
      return fallback;
    }
    if (!numbers::StartsWithDecimal(text.c_str())) Damage(where + "not a number; " + numbers::Text(read) + " is used");
    return read;
  }
  // The text of a key that is there.
  std::string Text(const pvl::Value& section, const pvl::Value& key) {
    return c_.call(fn::ini_read_string, {section, key, ""}).Text();
  }
  double Number(const std::string& section, const std::string& key, double fallback) {
    return Number(pvl::Value(section.c_str()), pvl::Value(key.c_str()), fallback);
  }

  // A count: none beyond what any level holds, and not more elements in the file than that either.
  double Count(int32_t kind, int32_t k, int32_t g) {
    const KindInfo& info = kKindInfo[kind];
    const std::string key = info.countKey + LayerGroup(k, g);
    const pvl::Value section(info.countSection), name(key.c_str());
    const double count = Number(section, name, 0);
    const auto where = [&] {
      return std::string("[") + info.countSection + "] " + key + " = \"" + Text(section, name) + "\"";
    };
    if (count > kMaxCount) {
      Damage(where() + " is more than any level holds (" + numbers::Text(kMaxCount) + "); nothing is read for it");
      return 0;
    }
    if (count > 0 && elements_ + std::ceil(count) > kMaxElements) {
      Damage(where() + " goes past the " + numbers::Text(kMaxElements) +
             " elements a level may hold; nothing is read for it");
      return 0;
    }
    if (count < 0 && pvl::Value(count) != pvl::Value(0))
      Damage(where() + " is below 0: the layer is made and nothing is read for it");
    if (count > 0) elements_ += std::ceil(count);
    return count;
  }

  // A per-group value, read once for each group; a master must name one of the groups.
  double Group(int32_t k, int32_t g, GroupField f) {
    std::optional<double>& kept = groups_[size_t(k) * size_t(layers_) + size_t(g)][size_t(f)];
    if (kept) return *kept;
    const std::string section = kGroupSections[f] + LayerGroup(k, g);
    double v = Number(section, "0", f == kPathType ? 7 : 0);
    if (IsMaster(f) && !(v > -1 && v < layers_)) {
      Damage("[" + section + "] 0 = " + numbers::Text(v) + " names no group; 0 is used");
      v = 0;
    }
    kept = v;
    return v;
  }

  void Register(int32_t k) {
    if (c_[iv::wall_check].Get().At(k).Real() > 0.5) return;
    const pvl::Value wall = c_.call(fn::instance_create, {c_.x(), c_.y(), obj::obj_wall_controller});
    c_[iv::current_wall][k] = wall;
    c_.of(wall, iv::layer_room_type) = Number("room type " + Num(k), "0", 0);
    c_[iv::wall_check][k] = 1;
    c_.call(fn::ds_list_add, {list_, k});
    ++registered_;
  }

  // Writes a group field once for the elements of one kind (they all give it the same value).
  void GroupFieldOnce(InstanceSlot field, int32_t g, double v) {
    for (int32_t done : written_)
      if (done == field.value) return;
    written_.push_back(field.value);
    SetGroupField(c_, wall_, field, g, v);
  }

  // The key of element n: its number as text, made once.
  const pvl::Value& Key(int32_t n) {
    while (keys_.size() <= size_t(n)) keys_.emplace_back(Num(int32_t(keys_.size())).c_str());
    return keys_[size_t(n)];
  }

  // Files the elements of one kind of one group, then counts them on the layer's controller.
  void Kind(int32_t kind, int32_t k, int32_t g) {
    FileKind(kind, k, g);
    for (LevelElementRecord& w : lists_) {
      if (w.added == 0) continue;
      c_.of(w.id, iv::num) = c_.of(w.id, iv::num).Get() + pvl::Value(w.added);
      w.added = 0;
    }
  }

  void FileKind(int32_t kind, int32_t k, int32_t g) {
    const KindInfo& info = kKindInfo[kind];
    const std::string lg = LayerGroup(k, g);
    c_[info.max] = Count(kind, k, g);
    const pvl::Value count = c_[info.max];
    if (count == pvl::Value(0)) return;
    Register(k);
    wall_ = c_[iv::current_wall].Get().At(k);
    lists_.clear();
    c_.with(wall_, [&](pvl::Ctx& w) { lists_.emplace_back(w); });
    written_.clear();
    const pvl::Value xs((std::string("x ") + info.name + " " + lg).c_str());
    const pvl::Value ys((std::string("y ") + info.name + " " + lg).c_str());
    if (kind == kPath) {
      if (!(count > pvl::Value(0))) return;
      const double x = Number(xs, Key(0), 0), y = Number(ys, Key(0), 0);
      c_[iv::elem_x] = x;
      c_[iv::elem_y] = y;
      FileRecord(lists_, x, y, 1, Group(k, g, kPathType) + double(kFirstPath), outline_, g, Group(k, g, kPathSubgroup));
      GroupFieldOnce(iv::group_master, g, Group(k, g, kPathSubgroupMaster));
      return;
    }
    const pvl::Value types(((kind == kWall ? "wall type " : "enemy type ") + lg).c_str());
    int32_t n = 0, unplaced = 0;
    for (c_[iv::i] = 0; c_[iv::i] < count; c_[iv::i] += 1, ++n) {
      bool hasX = true, hasY = true;
      const double x = Number(xs, Key(n), 0, &hasX), y = Number(ys, Key(n), 0, &hasY);
      if (!hasX || !hasY) ++unplaced;
      c_[iv::elem_x] = x;
      c_[iv::elem_y] = y;
      if (kind == kWall) {
        const double type = Number(types, Key(n), 7);
        c_[iv::wall_type] = type;
        Wall(k, g, x, y, type);
      } else if (kind == kEnemy) {
        const double type = Number(types, Key(n), 7);
        c_[iv::wall_type] = type;
        FileRecord(lists_, x, y, 1, type + double(kFirstEnemy), outline_, g, g > 0 ? 1 : 0);
        GroupFieldOnce(iv::group_master, g, g);
      } else {
        const bool vertical = kind == kTriUp || kind == kTriDown;
        FileRecord(lists_, x, y, 0, kTriangleUp + (kind - kTriUp), outline_, g,
                   Group(k, g, vertical ? kTriSubgroup : kTri90Subgroup));
        GroupFieldOnce(iv::group_subgroup_bool, g, Group(k, g, kSubgroup));
        GroupFieldOnce(iv::group_master, g, Group(k, g, vertical ? kTriSubgroupMaster : kTri90SubgroupMaster));
      }
    }
    // A file cut short, or a count larger than its lists: the elements without a position stand at 0.
    if (unplaced > 0)
      Damage(std::string("[") + info.countSection + "] " + info.countKey + lg + " = " + numbers::Text(count.Real()) +
             ", but " + Num(unplaced) + " of them have no position in [" + xs.Text() + "] and [" + ys.Text() +
             "]; they stand at 0");
  }

  // One wall element: a record, an instance, or nothing, by its type.
  void Wall(int32_t k, int32_t g, double x, double y, double v) {
    if (pvl::Value(v) < pvl::Value(3)) {
      // The square wall; any other type below 3 is filed as its own code (the circles are 1 and 2).
      const bool square = pvl::Value(v) == pvl::Value(0);
      FileRecord(lists_, x, y, 0, square ? double(kSquare) : v, outline_, g, Group(k, g, kSubgroup));
      GroupFieldOnce(iv::group_subgroup_bool, g, Group(k, g, kSubgroup));
      GroupFieldOnce(iv::group_master, g, Group(k, g, kSubgroupMaster));
      GroupFieldOnce(iv::group_anim_type, g, Group(k, g, kAnimationType));
      GroupFieldOnce(iv::group_delay_time, g, Group(k, g, kDelay));
      GroupFieldOnce(iv::group_delay_sound, g, Group(k, g, kDelaySound));
      GroupFieldOnce(iv::group_leadup_time, g, Group(k, g, kLeadup));
      GroupFieldOnce(iv::group_leadup_sound, g, Group(k, g, kLeadupSound));
      return;
    }
    const double whole = std::trunc(v);
    if (whole == 10) {
      Camera(wall_, x, y);
    } else if (whole == 5) {
      c_.call(fn::instance_create, {x, y, obj::obj_player});
    } else if (whole == 15) {
      c_.call(fn::instance_create, {x, y, obj::obj_lethal_circle});
    } else if (whole == 6 || whole == 7 || whole == 17) {
      Body(int32_t(whole), x, y);
    } else if (whole == 8) {
      FileRecord(lists_, x, y, 0, k == 0 ? kFasterFollowCamera : kFollowCamera, outline_, g, 0);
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
  // second body's pick-up (the ghost element, object 63) outside the hard and co-op modes, else the
  // hard body unless the spawn is swapped (type 7); the hard body in those modes (type 17), also when
  // another one stands already.
  void Body(int32_t type, const pvl::Value& x, const pvl::Value& y) {
    bool hard = true;
    if (type == 6) {
      c_[gv::hard_mode] = 1;
    } else if (type == 7) {
      if (!c_[gv::hard_mode] && !c_[gv::coop_mode]) {
        c_.call(fn::instance_create, {x, y, obj::obj_ghostbody_powerup});
        return;
      }
      hard = !c_[gv::ghost_spawn_swap];
    } else {
      hard = pvl::Value(c_[gv::hard_mode]).Int() > 0 || pvl::Value(c_[gv::coop_mode]).Int() > 0;
    }
    if (hard) c_.call(fn::instance_create, {x, y, obj::obj_quorrin_2});
  }

  pvl::Ctx& c_;
  pvl::Value list_;
  pvl::Value outline_;
  std::string file_;
  int32_t layers_;
  std::vector<std::array<std::optional<double>, kGroupFields>> groups_;  // by layer and group
  std::vector<pvl::Value> keys_;
  pvl::Value wall_;                        // the controller of the layer being read
  std::vector<LevelElementRecord> lists_;  // its record lists
  std::vector<int32_t> written_;           // the group fields the kind being read has written
  double elements_ = 0;                    // elements the counts read so far name
  int32_t damage_ = 0;
  int32_t registered_ = 0;
};

}  // namespace

RValue& code::pvl_Script_level_controller_read_level(CInstance* self, CInstance* other, RValue& result,
                                                     int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value text = c[iv::temp_ini];
  if (!text.IsString()) return c.ret();
  const int32_t layers = c[iv::max_layers].Get().Int();
  const pvl::Value file = c[iv::file].Get();
  if (layers < 0 || layers > 64) {
    c.call(fn::show_debug_message, {("level layout \"" + std::string(file.Text()) + "\" is not read: the layer limit " +
                                     Num(layers) + " is out of range")
                                        .c_str()});
    return c.ret();
  }
  c.call(fn::ini_open_from_string, {text});
  LevelLayoutFile read(c, c.arg(0), file.Text(), layers);
  read.Read();
  c.call(fn::ini_close);
  read.Finish(*text.Text() == '\0');
  return c.ret();
}
