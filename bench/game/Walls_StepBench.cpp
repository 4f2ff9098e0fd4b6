// The wall controller's Step over a layer of 2,000 wall records (squares and circles of both sizes,
// all released, on screen and painted) while the first and the third body move through them, against
// a plain loop that makes the same tests over 2,000 rectangles held in arrays of doubles: the
// distance of each body for the near lists, the list appends and the on-screen test. The "ratio"
// counter is step time / plain loop time (target: at most 3). "allocations_per_step" counts the
// blocks taken from the heap (operator new and the memory manager) during the measured steps
// (target: 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BenchRoom.h"
#include "GameBench.h"
#include "code/Code_Entry.h"
#include "code/Code_Function.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "function/Function_Frame.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "platform/MemoryManager.h"
#include "support/Support_Data_Structures_Tables.h"
#include "run/Run_Code.h"
#include "code/Code_CompiledCode.h"
#include "code/Code_Log.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace {
namespace iv = slot::self;

constexpr int kWalls = 2000;
constexpr int kGroups = 16;
constexpr double kViewWidth = 1280, kViewHeight = 720;

// The layer's records: a 50 x 40 lattice 25 pixels apart over the view, every third a circle.
struct Layout {
  std::vector<double> x, y, type;
  Layout() {
    for (int n = 0; n < kWalls; ++n) {
      x.push_back(8 + (n % 50) * 25.0);
      y.push_back(8 + (n / 50) * 17.5);
      type.push_back(n % 3 == 0 ? 33 : n % 3 == 1 ? 1 : 2);
    }
  }
};

// The bodies circle the view's centre in opposite directions.
void BodiesAt(int frame, double* x1, double* y1, double* x3, double* y3) {
  const double a = frame * 0.01;
  *x1 = 640 + 300 * std::cos(a);
  *y1 = 360 + 200 * std::sin(a);
  *x3 = 640 + 250 * std::cos(-a);
  *y3 = 360 + 150 * std::sin(-a);
}

// The runner with the game's code bound, a room with the wall controller and the two bodies.
struct Layer {
  CRoom room;
  CInstance* walls = nullptr;
  CInstance* first = nullptr;
  CInstance* third = nullptr;

  Layer() {
    GameBench_Start(room, std::max(obj::obj_quorrin_2.value, obj::obj_wall_controller.value));
    walls = Add(obj::obj_wall_controller.value, 0, 0);
    first = Add(obj::obj_player.value, 640, 360);
    third = Add(obj::obj_quorrin_2.value, 640, 360);
    Object_BuildEventLists();

    pvl::Ctx c("Layer", walls, walls);
    c.at(bv::view_xview, 0) = 0;
    c.at(bv::view_yview, 0) = 0;
    c.at(bv::view_wview, 0) = kViewWidth;
    c.at(bv::view_hview, 0) = kViewHeight;
    for (InstanceSlot list : {iv::elem_x, iv::elem_y, iv::draw, iv::painted, iv::wall_type, iv::outline, iv::group,
                              iv::spawned, iv::subgroup_bool, iv::collision, iv::collision_type})
      c[list] = DsList_Create();
    const Layout layout;
    for (int n = 0; n < kWalls; ++n) {
      const double values[] = {layout.x[n], layout.y[n], 1, 1, layout.type[n], 0, double(n % kGroups), 1, 0};
      const InstanceSlot lists[] = {iv::elem_x,  iv::elem_y, iv::draw,    iv::painted,      iv::wall_type,
                                    iv::outline, iv::group,  iv::spawned, iv::subgroup_bool};
      for (int f = 0; f < 9; ++f) pvl::List(c[lists[f]]).Add(values[f]);
    }
    c[iv::num] = kWalls;
    c[iv::spawn_count] = kWalls;
    c[iv::size] = 32;
    c[iv::max_groups] = kGroups;
    c[iv::hardmode] = 1;
    for (int g = 0; g < kGroups; ++g) {
      c[iv::group_active][g] = 1;
      c[iv::group_num][g] = 0;
      c[iv::group_anim_type][g] = 0;
      c[iv::group_container][g] = DsList_Create();
      c[iv::group_sub][g] = DsList_Create();
    }
    c[iv::state] = "active";
  }
  ~Layer() { Bench_EndRoom(room); }
  CInstance* Add(int32_t object, float x, float y) { return GameBench_Add(room, object, x, y); }
  // The two bodies where they stand at that frame.
  void PlaceBodies(int frame) {
    double x1, y1, x3, y3;
    BodiesAt(frame, &x1, &y1, &x3, &y3);
    first->i_x = float(x1);
    first->i_y = float(y1);
    third->i_x = float(x3);
    third->i_y = float(y3);
  }
  void Step(int frame) {
    PlaceBodies(frame);
    code::pvl_Object_obj_wall_controller_Step_0(walls, walls);
  }
  int32_t Near() { return pvl::List(pvl::Ctx("Near", walls, walls)[iv::collision]).Size(); }
  // The same step with every record of a released group handed to the collision-list script of its
  // shape and then to the on-screen script, by script calls, the record under examination written
  // into the controller's variables first: the walk the Step makes in place, made through the
  // scripts.
  void StepThroughTheScripts(int frame) {
    PlaceBodies(frame);
    pvl::Ctx c("StepThroughTheScripts", walls, walls);
    pvl::List(c[iv::collision]).Clear();
    pvl::List(c[iv::collision_type]).Clear();
    c.script(code::pvl_Script_wall_controller_group_steps);
    const pvl::List xs(c[iv::elem_x]), ys(c[iv::elem_y]), types(c[iv::wall_type]), groups(c[iv::group]);
    const int32_t num = pvl::Value(c[iv::num]).Int();
    for (c[iv::i] = 0; c[iv::i] < num; c[iv::i] += 1) {
      const int32_t i = pvl::Value(c[iv::i]).Int();
      c[iv::cur_x] = xs.Real(i);
      c[iv::cur_y] = ys.Real(i);
      c[iv::w_type] = types.Real(i);
      c[iv::_group] = groups.Real(i);
      if (!(c[iv::group_active][c[iv::_group]] > 0.5)) continue;
      const int32_t type = pvl::Value(c[iv::w_type]).Int();
      if (type == 33)
        c.script(code::pvl_Script_wall32_controller_collisionList);
      else if (type == 1)
        c.script(code::pvl_Script_circWall64_controller_collisionList);
      else if (type == 2)
        c.script(code::pvl_Script_circWall128_controller_collisionList);
      else if (type >= 3 && type <= 6)
        c.script(code::pvl_Script_tri_controller_collisionList, {c[iv::w_type]});
      c.script(code::pvl_Script_draw_check_boundaries_test_controller);
    }
    c[iv::hardmode] = c.call(fn::instance_exists, {obj::obj_quorrin_2});
  }
};

// The same tests over plain arrays: both bodies' distances, the near lists, the on-screen test.
struct PlainLoop {
  Layout layout;
  std::vector<double> reach1, reach3;
  std::vector<int> near, nearType;
  std::vector<char> onScreen;
  PlainLoop() : onScreen(kWalls, 1) {
    for (double t : layout.type) {
      reach1.push_back(t == 1 ? 96 : 128);
      reach3.push_back(128);
    }
    near.reserve(4 * kWalls);
    nearType.reserve(4 * kWalls);
  }
  static double Distance(double x1, double y1, double x2, double y2) {
    const float dx = float(x2) - float(x1), dy = float(y2) - float(y1);
    return std::sqrt(dx * dx + dy * dy);
  }
  void Step(int frame) {
    double x1, y1, x3, y3;
    BodiesAt(frame, &x1, &y1, &x3, &y3);
    near.clear();
    nearType.clear();
    for (int n = 0; n < kWalls; ++n) {
      const double x = layout.x[n], y = layout.y[n];
      if (onScreen[n]) {
        if (Distance(x, y, x1, y1) < reach1[n]) {
          near.push_back(n);
          nearType.push_back(int(layout.type[n]));
        }
        if (Distance(x, y, x3, y3) < reach3[n]) {
          near.push_back(n);
          nearType.push_back(int(layout.type[n]));
        }
      }
      onScreen[n] = x > -32 && x < kViewWidth + 32 && y > -32 && y < kViewHeight + 32;
    }
    benchmark::DoNotOptimize(near.data());
  }
};

void BM_WallControllerStep(benchmark::State& state) {
  Layer layer;
  int frame = 0;
  for (auto _ : state) layer.Step(frame++);
  state.counters["near"] = layer.Near();
  state.SetItemsProcessed(state.iterations() * kWalls);
}
BENCHMARK(BM_WallControllerStep)->Unit(benchmark::kMicrosecond);

void BM_PlainBoxTests(benchmark::State& state) {
  PlainLoop plain;
  int frame = 0;
  for (auto _ : state) plain.Step(frame++);
  state.counters["near"] = double(plain.near.size());
  state.SetItemsProcessed(state.iterations() * kWalls);
}
BENCHMARK(BM_PlainBoxTests)->Unit(benchmark::kMicrosecond);

// Both in one run, frames alternating in batches: the ratio of the step's time to the plain loop's,
// and the heap blocks taken per step once the lists have their room.
void BM_WallStepToPlainRatio(benchmark::State& state) {
  Layer layer;
  PlainLoop plain;
  for (int f = 0; f < 10; ++f) layer.Step(f);  // the near lists grow to their size
  GameBench_Ratio(
      state, 200, [&](int f) { layer.Step(f); }, [&](int f) { plain.Step(f); });
}
BENCHMARK(BM_WallStepToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

// The Step's walk in place against the same walk through the script calls, in one run: the "ratio"
// counter is the time of the walk through the scripts / the time of the Step.
void BM_WallStepThroughTheScriptsToStepRatio(benchmark::State& state) {
  Layer layer;
  for (int f = 0; f < 10; ++f) layer.Step(f);  // the near lists grow to their size
  layer.StepThroughTheScripts(0);
  state.counters["near_through_scripts"] = layer.Near();
  layer.Step(0);
  state.counters["near_in_place"] = layer.Near();
  GameBench_Ratio(
      state, 200, [&](int f) { layer.StepThroughTheScripts(f); }, [&](int f) { layer.Step(f); });
}
BENCHMARK(BM_WallStepThroughTheScriptsToStepRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
