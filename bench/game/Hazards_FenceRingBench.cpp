// A ring fence's spikes drawn by its own Draw event against the same lines pushed through the batch
// directly: the fixed ring fence of radius 160 stands at rest with its 80 spikes; 50 such fences a
// frame on each side. The "ratio" counter is the fences' frame time over the plain loop's (target:
// at most 2); "allocations_per_step" counts the heap blocks taken during the measured frames
// (target: 0). The batch's draws go nowhere, so both sides measure the work up to the OpenGL calls.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchGraphics.h"
#include "BenchRoom.h"
#include "GameBench.h"
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"
#include "graphics/Graphics_Primitive.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFences = 50;

struct Spike {
  float x1, y1, x2, y2;
};

struct FenceRoom {
  CRoom room;
  std::vector<CInstance*> fences;

  FenceRoom() {
    GameBench_Start(room, obj::obj_electricfence_circle.value);
    room.width = kWidth;
    room.height = kHeight;
    Object_BuildEventLists();
    for (int i = 0; i < kFences; ++i) {
      CInstance* f = GameBench_Add(room, obj::obj_electricfence_circle.value, float(160 + (i % 10) * 100),
                                   float(160 + (i / 10) * 100));
      code::pvl_Object_obj_electricfence_circle_Create_0(f, f);
      fences.push_back(f);
    }
    pvl::Ctx g("FenceRoom", fences.front(), fences.front());
    g[gv::dots_lines_color] = 0xFFFFFF;
  }
  ~FenceRoom() { Bench_EndRoom(room); }
  void Frame() {
    for (CInstance* f : fences) code::pvl_Object_obj_electricfence_circle_Draw_0(f, f);
    GR_Batch_Flush();
  }
};

// The same spikes, read once from the fences, drawn as plain lines in the same colour and alpha.
struct PlainRings {
  std::vector<std::vector<Spike>> rings;
  uint32_t colour = 0xFFFFFF;
  float alpha = 0;

  explicit PlainRings(FenceRoom& fences) {
    for (CInstance* f : fences.fences) {
      pvl::Ctx c("PlainRings", f, f);
      const int32_t n = c[iv::max_lines].Get().Int();
      pvl::Reals xx1(f, iv::xx1, n), yy1(f, iv::yy1, n), xx2(f, iv::xx2, n), yy2(f, iv::yy2, n);
      std::vector<Spike> ring;
      for (int32_t i = 0; i < n; ++i)
        ring.push_back({float(xx1.Get(i)), float(yy1.Get(i)), float(xx2.Get(i)), float(yy2.Get(i))});
      rings.push_back(ring);
      alpha = float(c[iv::alpha].Real());
    }
  }
  void Frame() {
    for (const std::vector<Spike>& ring : rings) {
      GR_Draw_Set_Colour(colour);
      GR_Draw_Set_Alpha(alpha);
      for (const Spike& s : ring) GR_Draw_Line(s.x1, s.y1, s.x2, s.y2);
    }
    GR_Batch_Flush();
  }
};

void BM_FenceRingToPlainLinesRatio(benchmark::State& state) {
  if (!BenchGraphics_StartNullSink(state, kWidth, kHeight)) return;
  {
    FenceRoom fences;
    PlainRings plain(fences);
    for (int f = 0; f < 3; ++f) fences.Frame();
    state.counters["spikes"] = double(plain.rings.front().size());
    GameBench_Ratio(
        state, 50, [&](int) { fences.Frame(); }, [&](int) { plain.Frame(); });
  }
  BenchGraphics_Stop();
}
BENCHMARK(BM_FenceRingToPlainLinesRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
