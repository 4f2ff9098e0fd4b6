// Loading the largest level file, 2,000 elements over four layers of five groups (squares and
// circles, triangles of two directions, enemies, with every group's settings), by the level
// controller's layout reader: the INI read, the checks of every value, and the records filed on the
// layers' wall controllers. The baseline parses the same text into a std::map of sections of keys.
// The "ratio" counter is load time / plain parse time (target: at most 3).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <map>
#include <string>

#include "BenchRoom.h"
#include "GameBench.h"
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int kLayers = 4, kGroups = 5;
constexpr int kWalls = 60, kTriangles = 10, kEnemies = 20;  // per group, 100 elements in all
constexpr int kMaxLayers = 16;

// The layout text in the format of the game's level files.
std::string LayoutText() {
  std::string counts = "[max wall]\n", triangles = "[max triangle vert]\n", sideways = "[max triangle hor]\n",
              enemies = "[max enemy]\n", body;
  auto section = [&](const std::string& name, int count, auto&& value) {
    body += "[" + name + "]\n";
    for (int n = 0; n < count; ++n) body += std::to_string(n) + "=" + std::to_string(value(n)) + "\n";
  };
  for (int k = 0; k < kLayers; ++k) {
    body += "[room type " + std::to_string(k) + "]\n0=" + std::to_string(k % 3) + "\n";
    for (int g = 0; g < kGroups; ++g) {
      const std::string lg = std::to_string(k) + "," + std::to_string(g);
      counts += "max wall " + lg + "=" + std::to_string(kWalls) + "\n";
      triangles += "max tri up " + lg + "=" + std::to_string(kTriangles) + "\n";
      sideways += "max tri left " + lg + "=" + std::to_string(kTriangles) + "\n";
      enemies += "max enemy " + lg + "=" + std::to_string(kEnemies) + "\n";
      section("x wall " + lg, kWalls, [](int n) { return 64 + 32 * (n % 30); });
      section("y wall " + lg, kWalls, [g](int n) { return 64 + 96 * g + 32 * (n / 30); });
      section("wall type " + lg, kWalls, [](int n) { return n % 3; });
      for (const char* name : {"subgroup ", "subgroup master ", "wall animation type ", "wall delay "})
        section(name + lg, 1, [g, name](int) { return g > 0 ? (std::strcmp(name, "wall delay ") == 0 ? 500 : 1) : 0; });
      section("x enemy " + lg, kEnemies, [](int n) { return 96 + 48 * n; });
      section("y enemy " + lg, kEnemies, [](int) { return 640; });
      section("enemy type " + lg, kEnemies, [](int n) { return n % 2 == 0 ? 100 : 20; });
      for (const char* dir : {"up", "left"}) {
        section(std::string("x tri ") + dir + " " + lg, kTriangles, [](int n) { return 128 + 64 * n; });
        section(std::string("y tri ") + dir + " " + lg, kTriangles, [g](int) { return 96 + 96 * g; });
      }
    }
  }
  return "; the largest level: 2,000 elements\n" + counts + triangles + sideways + enemies + body;
}

// The plain parse: every section and key into nested maps.
using IniMap = std::map<std::string, std::map<std::string, std::string>>;
void PlainParse(const std::string& text, IniMap& out) {
  out.clear();
  std::map<std::string, std::string>* current = nullptr;
  size_t p = 0;
  while (p < text.size()) {
    size_t end = text.find('\n', p);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(p, end - p);
    p = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      current = &out[line.substr(1, line.size() - 2)];
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || !current) continue;
    (*current)[line.substr(0, eq)] = line.substr(eq + 1);
  }
}

// The runner with the game's code bound, a level controller holding the text, and one wall
// controller for each layer, made by their Create events; between loads their records are emptied.
struct Loader {
  CRoom room;
  CInstance* level = nullptr;
  CInstance* walls[kLayers] = {};
  pvl::Value wallList;

  explicit Loader(const std::string& text) {
    GameBench_Start(room, std::max(obj::obj_level_controller.value, obj::obj_wall_controller.value));
    level = GameBench_Add(room, obj::obj_level_controller.value, -500, -500);
    Object_BuildEventLists();
    pvl::Ctx c("Loader", level, level);
    c[bv::room_speed] = 120;
    c[gv::editor_maxgroups] = kMaxLayers;
    c[gv::outline_walls] = 0;
    c[iv::max_layers] = kMaxLayers;
    c[iv::file] = "room_largest.ini";
    c[iv::temp_ini] = text.c_str();
    wallList = c.call(fn::ds_list_create);
    for (int k = 0; k < kMaxLayers; ++k) c[iv::wall_check][k] = 0;
    for (int k = 0; k < kLayers; ++k) {
      walls[k] = GameBench_Add(room, obj::obj_wall_controller.value, -500, -500);
      code::pvl_Object_obj_wall_controller_Create_0(walls[k], walls[k]);
      c[iv::current_wall][k] = double(walls[k]->i_id);
      c[iv::wall_check][k] = 1;
    }
  }
  ~Loader() { Bench_EndRoom(room); }

  void Load() {
    pvl::Ctx c("Load", level, level);
    c.script(code::pvl_Script_level_controller_read_level, {wallList});
  }
  int32_t Records() {
    int32_t n = 0;
    for (CInstance* w : walls) n += pvl::Ctx("Records", w, w)[iv::num].Get().Int();
    return n;
  }
  void Empty() {
    for (CInstance* w : walls) {
      pvl::Ctx c("Empty", w, w);
      for (InstanceSlot list : {iv::elem_x, iv::elem_y, iv::draw, iv::spawned, iv::painted, iv::wall_type, iv::outline,
                                iv::group, iv::subgroup_bool})
        c.call(fn::ds_list_clear, {c[list]});
      c[iv::num] = 0;
    }
  }
};

void BM_LevelLoad(benchmark::State& state) {
  const std::string text = LayoutText();
  Loader loader(text);
  int32_t records = 0;
  for (auto _ : state) {
    loader.Load();
    state.PauseTiming();
    records = loader.Records();
    loader.Empty();
    state.ResumeTiming();
  }
  state.counters["records"] = records;
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

void BM_PlainIniParse(benchmark::State& state) {
  const std::string text = LayoutText();
  IniMap map;
  for (auto _ : state) {
    PlainParse(text, map);
    benchmark::DoNotOptimize(map.size());
  }
  state.counters["sections"] = double(map.size());
}
BENCHMARK(BM_PlainIniParse)->Unit(benchmark::kMillisecond);

// The thread's processor time in seconds: the machine is shared, so time spent waiting for a core
// would count against whichever side it fell on.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Both in one run, in turn: the ratio of the load's processor time to the plain parse's.
void BM_LevelLoadToPlainRatio(benchmark::State& state) {
  const std::string text = LayoutText();
  Loader loader(text);
  IniMap map;
  double load = 0, parse = 0;
  int32_t records = 0;
  for (auto _ : state) {
    double start = ThreadSeconds();
    loader.Load();
    load += ThreadSeconds() - start;
    records = loader.Records();
    loader.Empty();
    start = ThreadSeconds();
    PlainParse(text, map);
    benchmark::DoNotOptimize(map.size());
    parse += ThreadSeconds() - start;
  }
  state.counters["ratio"] = parse > 0 ? load / parse : 0;
  state.counters["records"] = records;
}
BENCHMARK(BM_LevelLoadToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
