// The big turtle's probe walk over the wall records of a layer of 2,000 walls (squares and circles,
// filed in the collision grid as the wall controller files them: every record in the 5 x 5 cells
// around its own) while the turtle crawls through them, against a plain loop that makes the same
// box tests over the same cell lists held in vectors. The "ratio" counter is walk time / plain loop
// time (target: at most 3); "allocations_per_step" counts the heap blocks the walks take (target: 0).
// Fifty multi-layer turtles stepping whole (target, pieces, hunt, roaming area and their probe walks)
// are measured the same way against a plain loop of the same tests.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchRoom.h"
#include "GameBench.h"
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {
namespace iv = slot::self;

constexpr int kWalls = 2000;
constexpr int kGrid = 32, kColumns = 40, kRows = 23, kRowStride = 32000, kProbes = 28;
constexpr double kSide = 256;  // the big turtle's box

// The records: a 50 x 40 lattice 25 pixels apart over the room, every third a circle.
struct Walls {
  std::vector<double> x, y;
  std::vector<int> type;
  std::vector<std::vector<int>> cells;  // by column * kRows + row
  Walls() : cells(kColumns * kRows) {
    for (int n = 0; n < kWalls; ++n) {
      x.push_back(8 + (n % 50) * 25.0);
      y.push_back(8 + (n / 50) * 17.5);
      type.push_back(n % 3 == 0 ? 33 : n % 3 == 1 ? 1 : 2);
      const int gx = int(std::lround(x[n] / kGrid)), gy = int(std::lround(y[n] / kGrid));
      for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
          const int cx = gx + dx, cy = gy + dy;
          if (cx >= 0 && cx < kColumns && cy >= 0 && cy < kRows) cells[cx * kRows + cy].push_back(n);
        }
    }
  }
};

// The ring of an 8 x 8 block.
struct Probes {
  int dx[kProbes], dy[kProbes];
  Probes() {
    int k = 0;
    for (int x = 0; x < 8; ++x) dx[k] = x, dy[k++] = 0;
    for (int y = 1; y < 7; ++y) {
      dx[k] = 0, dy[k++] = y;
      dx[k] = 7, dy[k++] = y;
    }
    for (int x = 0; x < 8; ++x) dx[k] = x, dy[k++] = 7;
  }
};

// The turtle crawls a loop through the room.
void TurtleAt(int frame, double* x, double* y) {
  const double a = frame * 0.01;
  *x = 600 + 400 * std::cos(a);
  *y = 330 + 250 * std::sin(a);
}

// A level controller whose current layer is a wall controller holding the records and their grid,
// and a big turtle with its probe table.
struct Level {
  CRoom room;
  CInstance* turtle = nullptr;
  Level() {
    GameBench_Start(room, obj::obj_bigTurtle_multi.value);
    CInstance* level = GameBench_Add(room, obj::obj_level_controller.value, 0, 0);
    CInstance* walls = GameBench_Add(room, obj::obj_wall_controller.value, 0, 0);
    turtle = GameBench_Add(room, obj::obj_bigTurtle_multi.value, 0, 0);
    Object_BuildEventLists();
    pvl::Ctx l("Level", level, level);
    l[iv::wall_controller] = 0;
    l[iv::current_wall][0] = walls->i_id;
    pvl::Ctx w("Level", walls, walls);
    const Walls data;
    for (InstanceSlot list : {iv::elem_x, iv::elem_y, iv::wall_type, iv::group}) w[list] = DsList_Create();
    for (int n = 0; n < kWalls; ++n) {
      pvl::List(w[iv::elem_x]).Add(data.x[n]);
      pvl::List(w[iv::elem_y]).Add(data.y[n]);
      pvl::List(w[iv::wall_type]).Add(double(data.type[n]));
      pvl::List(w[iv::group]).Add(double(n % 16));
    }
    for (int g = 0; g < 16; ++g) w[iv::group_active][g] = 1;
    for (int cx = kColumns - 1; cx >= 0; --cx)
      for (int cy = kRows - 1; cy >= 0; --cy) {
        const double list = DsList_Create();
        for (int n : data.cells[cx * kRows + cy]) pvl::List(list).Add(double(n));
        w[iv::grid_num][cx * kRowStride + cy] = list;
      }
    pvl::Ctx t("Level", turtle, turtle);
    t[iv::grid_size] = kGrid;
    t[iv::grid_width] = kColumns;
    t[iv::grid_height] = kRows;
    t[iv::max_grid] = kProbes;
    const Probes p;
    for (int k = kProbes - 1; k >= 0; --k) {
      t[iv::grid_x_mod][k] = p.dx[k];
      t[iv::grid_y_mod][k] = p.dy[k];
    }
  }
  ~Level() { Bench_EndRoom(room); }
  void Step(int frame) {
    double x, y;
    TurtleAt(frame, &x, &y);
    turtle->i_x = float(x);
    turtle->i_y = float(y);
    RValue result{};
    code::pvl_Script_bigturtle_wall_collision_controller(turtle, turtle, result, 0, nullptr);
  }
};

// The same box tests over the same cell lists: four side probes of the turtle's 256-pixel box per
// listed wall of each probe cell.
struct PlainLoop {
  Walls walls;
  Probes probes;
  double pushes = 0;
  static bool Meets(int type, double wx, double wy, float l, float t, float r, float b) {
    if (type == 33) return !(r < wx || l > wx + 32 || b < wy || t > wy + 32);
    const float rad = type == 1 ? 32 : 64;
    const float nx = std::fmin(std::fmax(l, float(wx)), r), ny = std::fmin(std::fmax(t, float(wy)), b);
    return (nx - wx) * (nx - wx) + (ny - wy) * (ny - wy) <= rad * rad;
  }
  void Step(int frame) {
    double x, y;
    TurtleAt(frame, &x, &y);
    const double ms = 0.3;
    for (int k = 0; k < kProbes; ++k) {
      const int gx = int(std::lround(x / kGrid)) + probes.dx[k], gy = int(std::lround(y / kGrid)) + probes.dy[k];
      if (!(gx > -1 && gx + 1 < kColumns && gy > -1 && gy + 1 < kRows)) continue;
      for (int n : walls.cells[gx * kRows + gy]) {
        const double wx = walls.x[n], wy = walls.y[n];
        const int type = walls.type[n];
        const double sides[4][2] = {{ms, 0}, {-ms, 0}, {0, ms}, {0, -ms}};
        for (const auto& s : sides)
          if (Meets(type, wx, wy, float(x + s[0]), float(y + s[1]), float(x + kSide + s[0]), float(y + kSide + s[1]))) {
            x -= s[0];
            y -= s[1];
            pushes += 1;
          }
      }
    }
    benchmark::DoNotOptimize(pushes);
  }
};

void BM_BigTurtleWalk(benchmark::State& state) {
  Level level;
  int frame = 0;
  for (auto _ : state) level.Step(frame++);
}
BENCHMARK(BM_BigTurtleWalk)->Unit(benchmark::kMicrosecond);

void BM_PlainTurtleBoxTests(benchmark::State& state) {
  PlainLoop plain;
  int frame = 0;
  for (auto _ : state) plain.Step(frame++);
}
BENCHMARK(BM_PlainTurtleBoxTests)->Unit(benchmark::kMicrosecond);

void BM_BigTurtleWalkToPlainRatio(benchmark::State& state) {
  Level level;
  PlainLoop plain;
  for (int f = 0; f < 10; ++f) level.Step(f);
  GameBench_Ratio(
      state, 200, [&](int f) { level.Step(f); }, [&](int f) { plain.Step(f); });
}
BENCHMARK(BM_BigTurtleWalkToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- Fifty multi-layer turtles stepping ----

constexpr int kTurtles = 50, kSmallProbes = 12;
constexpr int kRingX[kSmallProbes] = {0, 1, 2, 3, 0, 3, 0, 3, 0, 1, 2, 3};
constexpr int kRingY[kSmallProbes] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3};

// Turtle n's place in frame f: each crawls a loop of its own.
void SmallTurtleAt(int n, int frame, double* x, double* y) {
  const double a = frame * 0.01 + n * 0.7;
  *x = 600 + (150 + 5 * n) * std::cos(a);
  *y = 330 + (100 + 3 * n) * std::sin(a);
}

// The walls' level with fifty hunting turtles, a first body far from them and nothing painted: each
// turtle's Step (target, pieces, hunt, roaming area, probe walk) runs as the game runs it.
struct Herd {
  Level level;
  CInstance* body = nullptr;
  std::vector<CInstance*> turtles;
  Herd() {
    body = GameBench_Add(level.room, obj::obj_player.value, 640, 2000);
    for (int n = 0; n < kTurtles; ++n) {
      CInstance* t = GameBench_Add(level.room, obj::obj_turtle_multi.value, 0, 0);
      pvl::Ctx c("Herd", t, t);
      c[iv::shellSize] = 64;
      c[iv::grow] = -0.4;
      c[iv::shrinkSize] = 0.4;
      c[iv::mode] = 0;
      c[iv::counter] = 0;
      c[iv::moveSpeed] = 0;
      c[iv::growth] = 0;
      c[iv::panic] = 0;
      c[iv::wallsDestroyed] = 0;
      c[iv::s_emit] = -1;
      for (int k = 0; k < 4; ++k) {
        c[iv::dir][k] = 90 * k;
        c[iv::shellScored][k] = 0;
        c[iv::shellX][k] = 0;
        c[iv::shellY][k] = 0;
      }
      c[iv::grid_size] = kGrid;
      c[iv::grid_width] = kColumns;
      c[iv::grid_height] = kRows;
      c[iv::max_grid] = kSmallProbes;
      for (int k = kSmallProbes - 1; k >= 0; --k) {
        c[iv::grid_x_mod][k] = kRingX[k];
        c[iv::grid_y_mod][k] = kRingY[k];
      }
      turtles.push_back(t);
    }
    Object_BuildEventLists();
  }
  void Step(int frame) {
    for (int n = 0; n < kTurtles; ++n) {
      double x, y;
      SmallTurtleAt(n, frame, &x, &y);
      turtles[n]->i_x = float(x);
      turtles[n]->i_y = float(y);
      code::pvl_Object_obj_turtle_multi_Step_0(turtles[n], turtles[n]);
    }
  }
};

// The same tests in a plain loop: the distances to the body and the start, the four pieces against
// the body's touch circle, the roaming area and the twelve probe cells' box tests.
struct PlainHerd {
  Walls walls;
  double hits = 0;
  static double BoxDistance(double l, double t, double r, double b, double px, double py) {
    const double dx = std::fmax(std::fmax(l - px, 0.0), px - r), dy = std::fmax(std::fmax(t - py, 0.0), py - b);
    return std::sqrt(dx * dx + dy * dy);
  }
  void Step(int frame) {
    const double bx = 640, by = 2000;
    for (int n = 0; n < kTurtles; ++n) {
      double x, y;
      SmallTurtleAt(n, frame, &x, &y);
      const double d = BoxDistance(x, y, x, y, bx, by), h = std::hypot(x, y);
      hits += (h > 650 || d > 1000) + (d > 200 && d < 550) + (d <= 200);
      for (int k = 0; k < 4; ++k) {
        const double l = x + (k % 2) * 64, t = y + (k / 2) * 64;
        hits += BoxDistance(l, t, l + 64, t + 64, bx, by) <= 28;
      }
      hits += (y < 0) + (y > 720) + (x > 1280) + (x < 0);
      const double ms = 0.3;
      for (int k = 0; k < kSmallProbes; ++k) {
        const int gx = int(std::lround(x / kGrid)) + kRingX[k], gy = int(std::lround(y / kGrid)) + kRingY[k];
        if (!(gx > -1 && gx + 1 < kColumns && gy > -1 && gy + 1 < kRows)) continue;
        for (int w : walls.cells[gx * kRows + gy]) {
          const double sides[4][2] = {{ms, 0}, {-ms, 0}, {0, ms}, {0, -ms}};
          for (const auto& s : sides)
            if (PlainLoop::Meets(walls.type[w], walls.x[w], walls.y[w], float(x + s[0]), float(y + s[1]),
                                 float(x + s[0]), float(y + s[1]))) {
              x -= s[0];
              y -= s[1];
              hits += 1;
            }
        }
      }
    }
    benchmark::DoNotOptimize(hits);
  }
};

void BM_TurtlesStepToPlainRatio(benchmark::State& state) {
  Herd herd;
  PlainHerd plain;
  for (int f = 0; f < 10; ++f) herd.Step(f);
  GameBench_Ratio(
      state, 20, [&](int f) { herd.Step(f); }, [&](int f) { plain.Step(f); });
}
BENCHMARK(BM_TurtlesStepToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
