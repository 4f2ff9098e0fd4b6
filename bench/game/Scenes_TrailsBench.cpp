// The trails of the story scenes stepped by their own Step events, against plain loops doing the
// same lerps over arrays of doubles: the soft ending's two worms (2 x 240 points, with its crosses),
// the thunder scene's falling line (600 points) and the touching scene's two worms (2 x 500 points).
// The heads stand still here (no speed), so every step does the same work and no scene ends. The
// "ratio" counter is the scenes' step time over the plain loops' (target: at most 2);
// "allocations_per_step" counts the heap blocks taken during the measured steps (target: 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "BenchRoom.h"
#include "GameBench.h"
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kEndingPoints = 240, kLinePoints = 600, kTouchPoints = 500, kCrosses = 30;

// Fills every element of the instance's array with `value`.
void Fill(CInstance* i, InstanceSlot s, int32_t n, double value) {
  pvl::Reals a(i, s, n);
  for (int32_t k = 0; k < n; ++k) a.Set(k, value + k * 0.5);
}

struct SceneRoom {
  CRoom room;
  CInstance* ending = nullptr;
  CInstance* thunder = nullptr;
  CInstance* touching = nullptr;

  SceneRoom() {
    GameBench_Start(room,
                    std::max({obj::obj_ending1.value, obj::obj_room_thunder.value, obj::obj_hardgame_touching.value}));
    room.width = kWidth;
    room.height = kHeight;
    room.speed = 120;
    Object_BuildEventLists();
    ending = GameBench_Add(room, obj::obj_ending1.value, 640, 360);
    {
      // The worms' stage: merged, the crosses rising, the worms following, no closing fade.
      pvl::Ctx c("SceneRoom", ending, ending);
      for (InstanceSlot zero : {iv::controls, iv::fade_in, iv::slow_grow, iv::growing, iv::fading_out, iv::counter})
        c[zero] = 0;
      for (InstanceSlot one : {iv::phase_3, iv::phase_4}) c[one] = 1;
      c[iv::worm_alpha] = 1;
      c[iv::heart_length] = 0;
      c[iv::heart_length_max] = 1000;
      c[iv::heart_alpha] = 0.1;
      c[iv::rad_1] = 0;
      c[iv::rad_2] = 800;
      c[iv::rad_3] = 350;
      c[iv::x1] = 640;
      c[iv::y1] = 360;
      c[iv::x2] = 640;
      c[iv::y2] = 360;
      c[iv::max_coords] = kEndingPoints;
      c[iv::max_squares] = kCrosses;
      c[iv::lerpAmt] = 0.8;
      for (InstanceSlot s : {iv::xx1, iv::xx2}) Fill(ending, s, kEndingPoints, 600);
      for (InstanceSlot s : {iv::yy1, iv::yy2}) Fill(ending, s, kEndingPoints, 300);
      for (InstanceSlot s : {iv::square_y, iv::square_speed, iv::square_rot, iv::square_rot_val})
        Fill(ending, s, kCrosses, 0);
    }
    thunder = GameBench_Add(room, obj::obj_room_thunder.value, 0, 0);
    {
      pvl::Ctx c("SceneRoom", thunder, thunder);
      c[iv::fade_in] = 1;
      c[iv::fade_alpha] = 0;
      c[iv::max_coords] = kLinePoints;
      c[iv::x_movespeed] = 0.3;
      c[iv::y_movespeed] = 0;
      c[iv::y_rect] = -864;
      c[iv::lerpAmt] = 0.9;
      Fill(thunder, iv::xx, kLinePoints, 640);
      Fill(thunder, iv::yy, kLinePoints, 0);
    }
    touching = GameBench_Add(room, obj::obj_hardgame_touching.value, 0, 0);
    {
      pvl::Ctx c("SceneRoom", touching, touching);
      c[iv::fade_in] = 1;
      c[iv::fade_alpha] = -1;
      c[iv::rect_active] = 0;
      c[iv::x_speed_worm] = 0;
      c[iv::max_coords] = kTouchPoints;
      c[iv::lerpAmt] = 0.9;
      Fill(touching, iv::worm_left_x, kTouchPoints, 0);
      Fill(touching, iv::worm_left_y, kTouchPoints, 360);
      Fill(touching, iv::worm_right_x, kTouchPoints, 1280);
      Fill(touching, iv::worm_right_y, kTouchPoints, 360);
    }
  }
  ~SceneRoom() { Bench_EndRoom(room); }
  void Step() {
    code::pvl_Object_obj_ending1_Step_0(ending, ending);
    code::pvl_Object_obj_room_thunder_Step_0(thunder, thunder);
    code::pvl_Object_obj_hardgame_touching_Step_0(touching, touching);
  }
};

// The same trails as plain arrays: each point moves toward its predecessor by the scene's factor.
struct PlainTrails {
  std::vector<std::vector<double>> trails;
  std::vector<double> keep;

  PlainTrails() {
    auto add = [&](int n, double k, int count) {
      for (int t = 0; t < count; ++t) {
        trails.emplace_back(n, 0.0);
        keep.push_back(k);
      }
    };
    add(kEndingPoints, 0.8, 4);
    add(kLinePoints, 0.9, 2);
    add(kTouchPoints, 0.9, 4);
  }
  void Step() {
    for (size_t t = 0; t < trails.size(); ++t) {
      std::vector<double>& a = trails[t];
      a[0] += 0.1;
      for (size_t i = 1; i < a.size(); ++i) a[i] = a[i - 1] + (a[i] - a[i - 1]) * keep[t];
      benchmark::DoNotOptimize(a.back());
    }
  }
};

void BM_SceneTrailsToPlainRatio(benchmark::State& state) {
  SceneRoom scenes;
  PlainTrails plain;
  for (int f = 0; f < 3; ++f) scenes.Step();
  GameBench_Ratio(
      state, 200, [&](int) { scenes.Step(); }, [&](int) { plain.Step(); });
}
BENCHMARK(BM_SceneTrailsToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
