// The level editor's two costly moments, each against a plain program doing the same work.
//
// Start: the editor shell's Create in a 1280 x 720 room, which makes the five tools and the colour
// tool; the rectangle, enemy, triangle and rotated-triangle tools give each of their 256 group
// records (16 layers of 16 groups) its per-cell arrays at full grid size, and the path tool its
// grid points and 512 lists. The plain side allocates one array of doubles per record and per-cell
// array and writes the same values (corners and zero marks), and the path tool's grid points.
// Before timing, every cell of every record is read back and summed on both sides: the counts and
// sums must agree. The "ratio" counter is start time / plain time (target: at most 3).
//
// F4: a full level painted in every tool (walls, enemies, up, down, left and right triangles and a
// rail path in every group of every layer) written by F4, which each tool answers in its Step by
// opening the working file, deleting its sections and writing them again. The plain side formats
// the same INI text directly from arrays of the same elements and writes it to a file once. Before
// timing, the two files are parsed and compared section by section and key by key: they must be
// equal. The "ratio" counter is F4 time / plain time (target: at most 3).
//
// Times are the thread's processor time (the machine is shared).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchRoom.h"
#include "GameBench.h"
#include "buffer/Buffer_SaveArea.h"
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"
#include "io/IO_Main.h"
#include "io/IO_View.h"
#include "object/Object_Class.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int32_t kLayers = 16, kGroups = 16;
constexpr int32_t kRowStride = ARRAY_ROW_STRIDE;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A folder of its own for the working files, removed at the end.
struct SaveFolder {
  std::string path;
  SaveFolder() {
    char name[] = "/tmp/quorrin-editor-bench-XXXXXX";
    if (mkdtemp(name)) path = name;
    LoadSave_SetRoots(path.c_str(), path.c_str(), "");
  }
  ~SaveFolder() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
  std::string File(const char* name) const { return path + "/" + name; }
};

// The objects whose Create and Step events the editor room runs, with their compiled events.
struct EditorEvent {
  ObjectIndex object;
  int32_t type, sub;
  const char* name;
};
const EditorEvent kEvents[] = {
    {obj::obj_rectangle_editor, 0, 0, "pvl_Object_obj_rectangle_editor_Create_0"},
    {obj::obj_enemy_editor_grid, 0, 0, "pvl_Object_obj_enemy_editor_grid_Create_0"},
    {obj::obj_triangle_editor, 0, 0, "pvl_Object_obj_triangle_editor_Create_0"},
    {obj::obj_triangle_editor_90rotate, 0, 0, "pvl_Object_obj_triangle_editor_90rotate_Create_0"},
    {obj::obj_path_editor, 0, 0, "pvl_Object_obj_path_editor_Create_0"},
    {obj::obj_color_editor, 0, 0, "pvl_Object_obj_color_editor_Create_0"},
    {obj::obj_gradient_editor, 0, 0, "pvl_Object_obj_gradient_editor_Create_0"},
};

// The runner with the game's code bound, the editor room 1280 x 720 and the editor globals as the
// global controller sets them.
struct EditorRoom {
  CRoom room;
  CInstance* shell = nullptr;

  EditorRoom() {
    int32_t last = obj::obj_editor_controller.value;
    for (ObjectIndex o : {obj::obj_editor_layer, obj::obj_editor_group, obj::obj_path_editor, obj::obj_color_editor,
                          obj::obj_gradient_editor, obj::obj_rectangle_editor, obj::obj_enemy_editor_grid,
                          obj::obj_triangle_editor, obj::obj_triangle_editor_90rotate, obj::obj_globalvars})
      last = std::max(last, o.value);
    GameBench_Start(room, last);
    GameBench_ViewWholeRoom(room, kWidth, kHeight);
    room.speed = 120;
    CompiledCodeInfo info;
    FillCompiledCodeInfo(&info);
    for (const EditorEvent& e : kEvents)
      for (int32_t n = 0; n < info.codeCount; ++n)
        if (std::string(info.codeTable[n].name) == e.name) {
          CEvent*& slot = Object_Data(e.object.value)->EventSlot(e.type, e.sub);
          slot = new CEvent();
          slot->SetCode(std::make_unique<CCode>(n, 0));
        }
    Object_BuildEventLists();
    IO_KeyMap_Reset();
    pvl::Ctx g("EditorRoom", nullptr, nullptr);
    g[gv::editor_currentlayer] = 0;
    g[gv::editor_currentgroup] = 0;
    g[gv::editor_current_subgroup] = 0;
    g[gv::editor_maxlayers] = kLayers;
    g[gv::editor_maxgroups] = kGroups;
    g[gv::editor_max_subgroups] = 16;
    g[gv::max_color_palettes] = 9;
    g[gv::delay_sound_max] = 67;
    for (int32_t k = 0; k < 67; ++k) g[gv::delay_sound][k] = 0;
    g[gv::g_room_type] = 0;
    g[gv::global_blend_mode] = 1;
    g[gv::wallColor] = 0;
  }
  ~EditorRoom() {
    if (shell) {
      // The path tool's lists go as they go when the room ends.
      const pvl::Value path = pvl::Ctx("End", shell, shell)[iv::editor].Get().At(3);
      if (CInstance* p = Instance_Find(path.Int())) code::pvl_Object_obj_path_editor_Other_5(p, p);
    }
    Bench_EndRoom(room);
  }
  // The room's start: the shell placed and its Create run.
  void Start() {
    shell = GameBench_Add(room, obj::obj_editor_controller.value, 0, 0);
    code::pvl_Object_obj_editor_controller_Create_0(shell, shell);
  }
  CInstance* Tool(int32_t n) {
    pvl::Ctx c("Tool", shell, shell);
    return Instance_Find(c[iv::editor].Get().At(n).Int());
  }
  CInstance* Enemies() {
    CInstance* rect = Tool(0);
    return Instance_Find(pvl::Ctx("Enemies", rect, rect)[iv::enemy_editor].Get().Int());
  }
};

// Whole indices a loop from 0 runs while below the bound.
int32_t Loops(double bound) { return bound > 1e-10 ? int32_t(std::ceil(bound - 1e-10)) : 0; }

// What a tool's start makes per record: its per-cell arrays and grid.
// Arrays 0 and 1 (and 4 and 5 of the triangle tools) hold the cells' x and y, the others marks.
struct ToolShape {
  int32_t columns, rows;
  std::vector<InstanceSlot> arrays;
  double sx = 32, sy = 32;
  bool staggeredRows = false, staggeredColumns = false;
};

// The doubles the per-cell arrays hold: how many and their sum, read back cell by cell.
struct Tally {
  int64_t count = 0;
  double sum = 0;
  void Add(double v) {
    ++count;
    sum += v;
  }
};

// The editor's per-cell arrays after its start, read from every record of every tool.
std::vector<ToolShape> Shapes(EditorRoom& editor) {
  auto shape = [](CInstance* tool, InstanceSlot wide, InstanceSlot high, std::vector<InstanceSlot> arrays) {
    pvl::Ctx c("Shapes", tool, tool);
    return ToolShape{Loops(c[wide].Real()), Loops(c[high].Real()), std::move(arrays)};
  };
  std::vector<ToolShape> shapes;
  shapes.push_back(shape(editor.Tool(0), iv::num_of_rect_wide, iv::num_of_rect_high,
                         {iv::pos_x, iv::pos_y, iv::rect_active, iv::type}));
  shapes.push_back(shape(editor.Enemies(), iv::grid_w, iv::grid_h,
                         {iv::pos_x, iv::pos_y, iv::enemy_active, iv::enemy_type, iv::enemy_draw_image}));
  shapes.push_back(shape(editor.Tool(1), iv::num_of_triangles_wide, iv::num_of_triangles_high,
                         {iv::triangle_pointdown_x, iv::triangle_pointdown_y, iv::triangle_pointdown_active,
                          iv::triangle_pointdown_clicked, iv::triangle_pointup_x, iv::triangle_pointup_y,
                          iv::triangle_pointup_active, iv::triangle_pointup_clicked}));
  shapes.push_back(
      shape(editor.Tool(2), iv::num_of_triangles_wide, iv::num_of_triangles_high,
            {iv::triangle_left_x, iv::triangle_left_y, iv::triangle_left_active, iv::triangle_left_clicked,
             iv::triangle_right_x, iv::triangle_right_y, iv::triangle_right_active, iv::triangle_right_clicked}));
  for (int32_t n = 2; n < 4; ++n) {
    pvl::Ctx c("Shapes", editor.Tool(n - 1), editor.Tool(n - 1));
    shapes[size_t(n)].sx = c[iv::size_x].Real();
    shapes[size_t(n)].sy = c[iv::size_y].Real();
  }
  shapes[2].staggeredRows = true;
  shapes[3].staggeredColumns = true;
  return shapes;
}

Tally GameCells(EditorRoom& editor, const std::vector<ToolShape>& shapes) {
  Tally t;
  CInstance* tools[] = {editor.Tool(0), editor.Enemies(), editor.Tool(1), editor.Tool(2)};
  for (size_t n = 0; n < shapes.size(); ++n) {
    pvl::Ctx c("GameCells", tools[n], tools[n]);
    for (int32_t k = 0; k < kLayers; ++k)
      for (int32_t g = 0; g < kGroups; ++g) {
        const pvl::Value group = c.of(c[iv::layer].Get().At(k), iv::group).Get().At(g);
        CInstance* record = Instance_Find(group.Int());
        for (InstanceSlot s : shapes[n].arrays)
          for (int32_t j = 0; j < shapes[n].columns; ++j) {
            pvl::Ctx r("GameCells", record, record);
            for (int32_t i = 0; i < shapes[n].rows; ++i) t.Add(pvl::Value(r[s].Get().At(j * kRowStride + i)).Real());
          }
      }
  }
  pvl::Ctx p("GameCells", editor.Tool(3), editor.Tool(3));
  const int32_t pw = Loops(p[iv::num_of_rect_wide].Real()), ph = Loops(p[iv::num_of_rect_high].Real());
  for (InstanceSlot s : {iv::grid_point_x, iv::grid_point_y})
    for (int32_t j = 0; j < pw; ++j)
      for (int32_t i = 0; i < ph; ++i) t.Add(pvl::Value(p[s].Get().At(j * kRowStride + i)).Real());
  return t;
}

// The plain start: the same doubles written into arrays of doubles, one array per record and per
// cell array (column after column), and the path tool's grid points.
struct PlainStart {
  std::vector<ToolShape> shapes;
  int32_t pathColumns = 0, pathRows = 0;
  std::vector<std::unique_ptr<double[]>> arrays;

  void Run() {
    arrays.clear();
    for (const ToolShape& s : shapes) {
      const int32_t cells = s.columns * s.rows;
      for (int32_t r = 0; r < kLayers * kGroups; ++r)
        for (size_t a = 0; a < s.arrays.size(); ++a) {
          auto* d = new double[size_t(cells)];
          const size_t kind = s.arrays.size() == 8 ? a % 4 : a;  // 0 x, 1 y, then marks
          for (int32_t j = 0; j < s.columns; ++j)
            for (int32_t i = 0; i < s.rows; ++i) {
              double v = 0;
              if (kind == 0) v = s.sx * j + (s.staggeredRows && i % 2 == 1 ? s.sx / 2 : 0);
              if (kind == 1) v = s.sy * i + (s.staggeredColumns && j % 2 == 1 ? s.sy / 2 : 0);
              d[j * s.rows + i] = v;
            }
          arrays.emplace_back(d);
        }
    }
    for (int32_t a = 0; a < 2; ++a) {
      auto* d = new double[size_t(pathColumns * pathRows)];
      for (int32_t j = 0; j < pathColumns; ++j)
        for (int32_t i = 0; i < pathRows; ++i) d[j * pathRows + i] = 16.0 * (a == 0 ? j : i);
      arrays.emplace_back(d);
    }
  }
  Tally Cells() const {
    Tally t;
    size_t n = 0;
    for (const ToolShape& s : shapes)
      for (int32_t r = 0; r < kLayers * kGroups; ++r)
        for (size_t a = 0; a < s.arrays.size(); ++a, ++n)
          for (int32_t c = 0; c < s.columns * s.rows; ++c) t.Add(arrays[n][size_t(c)]);
    for (int32_t a = 0; a < 2; ++a, ++n)
      for (int32_t c = 0; c < pathColumns * pathRows; ++c) t.Add(arrays[n][size_t(c)]);
    return t;
  }
};

void BM_EditorStartToPlainRatio(benchmark::State& state) {
  SaveFolder folder;
  PlainStart plain;
  {
    EditorRoom editor;
    editor.Start();
    plain.shapes = Shapes(editor);
    pvl::Ctx p("Path", editor.Tool(3), editor.Tool(3));
    plain.pathColumns = Loops(p[iv::num_of_rect_wide].Real());
    plain.pathRows = Loops(p[iv::num_of_rect_high].Real());
    plain.Run();
    const Tally game = GameCells(editor, plain.shapes), loop = plain.Cells();
    if (game.count != loop.count || std::fabs(game.sum - loop.sum) > 1e-6 * std::fabs(loop.sum)) {
      state.SkipWithError("the editor's cells and the plain arrays differ");
      return;
    }
    state.counters["doubles"] = double(loop.count);
  }
  double start = 0, loop = 0;
  for (auto _ : state) {
    auto editor = std::make_unique<EditorRoom>();
    double t = ThreadSeconds();
    editor->Start();
    start += ThreadSeconds() - t;
    editor.reset();
    t = ThreadSeconds();
    plain.Run();
    loop += ThreadSeconds() - t;
    plain.arrays.clear();
  }
  state.counters["start_ms"] = 1000 * start / double(state.iterations());
  state.counters["plain_ms"] = 1000 * loop / double(state.iterations());
  state.counters["ratio"] = loop > 0 ? start / loop : 0;
}
BENCHMARK(BM_EditorStartToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- F4 ----

constexpr int32_t kKeyF4 = 115;
constexpr int32_t kWalls = 10, kEnemies = 4, kTriangles = 2, kPathPoints = 4;

// Paints the full level straight into the records of every tool: in every group of every layer
// kWalls walls of mixed types, kEnemies enemies, kTriangles triangles of each of the four kinds and
// a rail of kPathPoints points; every group a subgroup of group 1 with its own delays.
void PaintFullLevel(EditorRoom& editor) {
  CInstance* tools[] = {editor.Tool(0), editor.Enemies(), editor.Tool(1), editor.Tool(2), editor.Tool(3)};
  for (int32_t t = 0; t < 5; ++t) {
    pvl::Ctx c("Paint", tools[t], tools[t]);
    for (int32_t k = 0; k < kLayers; ++k) {
      c.of(c[iv::layer].Get().At(k), iv::room_type) = k % 9;
      for (int32_t g = 0; g < kGroups; ++g) {
        const pvl::Value group = c.of(c[iv::layer].Get().At(k), iv::group).Get().At(g);
        c.with(group, [&](pvl::Ctx& r) {
          r[iv::subgroup] = g > 0 ? 1 : 0;
          r[iv::subgroup_master] = g > 0 ? 1 : 0;
          const int32_t row = (k * kGroups + g) % 20;
          auto cell = [&](int32_t j) { return (j + g) * kRowStride + row; };
          switch (t) {
            case 0:
              r[iv::delay] = 100 * g;
              r[iv::delay_leadup] = 50 * k;
              r[iv::delay_sound] = g;
              r[iv::animation_type] = g % 2;
              for (int32_t n = 0; n < kWalls; ++n) {
                r[iv::rect_active][cell(2 * n)] = 1;
                r[iv::type][cell(2 * n)] = n % 19;
              }
              break;
            case 1:
              for (int32_t n = 0; n < kEnemies; ++n) {
                r[iv::enemy_active][cell(3 * n + 1)] = 1;
                r[iv::enemy_type][cell(3 * n + 1)] = n % 2 == 0 ? n : 100 + n;
                r[iv::enemy_draw_image][cell(3 * n + 1)] = n % 2;
              }
              break;
            case 2:
              for (int32_t n = 0; n < kTriangles; ++n) {
                r[iv::triangle_pointup_active][cell(2 * n)] = 1;
                r[iv::triangle_pointdown_active][cell(2 * n + 1)] = 1;
              }
              break;
            case 3:
              for (int32_t n = 0; n < kTriangles; ++n) {
                r[iv::triangle_left_active][cell(2 * n)] = 1;
                r[iv::triangle_right_active][cell(2 * n + 1)] = 1;
              }
              break;
            default: {
              pvl::List xs(r[iv::path_point_x].Get()), ys(r[iv::path_point_y].Get());
              for (int32_t n = 0; n < kPathPoints; ++n) {
                xs.Add(16.0 * (g + 4 * n));
                ys.Add(16.0 * (row + n));
              }
              r[iv::origin] = 1;
              r[iv::path_type] = g % 4;
            }
          }
        });
      }
    }
  }
}

// F4 pressed for one step, answered by every tool's Step in the order the tools were made.
void PressF4(EditorRoom& editor) {
  IO_View_KeyDown(kKeyF4);
  IO_Update();
  CInstance* rect = editor.Tool(0);
  CInstance* enemies = editor.Enemies();
  CInstance* triangles = editor.Tool(1);
  CInstance* rotated = editor.Tool(2);
  CInstance* path = editor.Tool(3);
  code::pvl_Object_obj_rectangle_editor_Step_0(rect, rect);
  code::pvl_Object_obj_enemy_editor_grid_Step_0(enemies, enemies);
  code::pvl_Object_obj_triangle_editor_Step_0(triangles, triangles);
  code::pvl_Object_obj_triangle_editor_90rotate_Step_0(rotated, rotated);
  code::pvl_Object_obj_path_editor_Step_0(path, path);
  IO_View_KeyUp(kKeyF4);
  IO_Update();
  IO_Update();
}

std::string ReadAll(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// A name of the file as literal text and whole numbers, as a program writing the file builds it.
struct Name {
  std::vector<std::string> literals;  // literals[n] comes before numbers[n]
  std::vector<int32_t> numbers;
  void Put(std::string& out) const {
    char digits[16];
    for (size_t n = 0; n < literals.size(); ++n) {
      out += literals[n];
      if (n < numbers.size()) out.append(digits, size_t(std::snprintf(digits, sizeof digits, "%d", numbers[n])));
    }
  }
};
Name Split(const std::string& text) {
  Name name;
  std::string literal;
  for (size_t p = 0; p < text.size();) {
    if (text[p] >= '0' && text[p] <= '9') {
      size_t end = p;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      name.literals.push_back(literal);
      name.numbers.push_back(std::stoi(text.substr(p, end - p)));
      literal.clear();
      p = end;
    } else {
      literal += text[p++];
    }
  }
  name.literals.push_back(literal);
  return name;
}

// The level as numbers: its sections, each with its keys and values.
struct PlainLevel {
  struct Entry {
    Name key;
    double value;
  };
  struct Section {
    Name name;
    std::vector<Entry> entries;
  };
  std::vector<Section> sections;
  std::string file;

  // Takes the sections, keys and values of an INI text written as the game writes it.
  bool Take(const std::string& text) {
    sections.clear();
    size_t p = 0;
    while (p < text.size()) {
      size_t end = text.find("\r\n", p);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(p, end - p);
      p = end + 2;
      if (line.empty()) continue;
      if (line.front() == '[' && line.back() == ']') {
        sections.push_back({Split(line.substr(1, line.size() - 2)), {}});
        continue;
      }
      const size_t eq = line.find("=\"");
      if (sections.empty() || eq == std::string::npos || line.back() != '"') return false;
      sections.back().entries.push_back({Split(line.substr(0, eq)), std::strtod(line.c_str() + eq + 2, nullptr)});
    }
    return !sections.empty();
  }
  // The INI text formatted from the numbers, written to the file.
  std::string Write() const {
    std::string out;
    char value[64];
    for (const Section& s : sections) {
      out += '[';
      s.name.Put(out);
      out += "]\r\n";
      for (const Entry& e : s.entries) {
        e.key.Put(out);
        out += "=\"";
        out.append(value, size_t(std::snprintf(value, sizeof value, "%f", e.value)));
        out += "\"\r\n";
      }
    }
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(out.data(), 1, out.size(), f);
      std::fclose(f);
    }
    return out;
  }
};

void BM_EditorF4ToPlainRatio(benchmark::State& state) {
  SaveFolder folder;
  EditorRoom editor;
  editor.Start();
  PaintFullLevel(editor);
  PressF4(editor);
  const std::string written = ReadAll(folder.File("room_test_group.ini"));
  PlainLevel plain;
  plain.file = folder.File("plain_level.ini");
  if (!plain.Take(written) || plain.Write() != written) {
    state.SkipWithError("the plain text differs from the file F4 wrote");
    return;
  }
  int64_t entries = 0;
  for (const auto& s : plain.sections) entries += int64_t(s.entries.size());
  // Every F4 writes the file anew (a write replaces the file, so its inode changes).
  const std::string file = folder.File("room_test_group.ini");
  auto inode = [&file] {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  bool everyF4Wrote = true;
  double f4 = 0, loop = 0;
  for (auto _ : state) {
    const ino_t before = inode();
    double t = ThreadSeconds();
    PressF4(editor);
    f4 += ThreadSeconds() - t;
    everyF4Wrote = everyF4Wrote && inode() != before;
    t = ThreadSeconds();
    benchmark::DoNotOptimize(plain.Write());
    loop += ThreadSeconds() - t;
  }
  if (ReadAll(file) != written) state.SkipWithError("F4 wrote another text");
  if (!everyF4Wrote) state.SkipWithError("an F4 left the file unwritten");
  state.counters["sections"] = double(plain.sections.size());
  state.counters["entries"] = double(entries);
  state.counters["bytes"] = double(written.size());
  state.counters["f4_ms"] = 1000 * f4 / double(state.iterations());
  state.counters["plain_ms"] = 1000 * loop / double(state.iterations());
  state.counters["ratio"] = loop > 0 ? f4 / loop : 0;
}
BENCHMARK(BM_EditorF4ToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
