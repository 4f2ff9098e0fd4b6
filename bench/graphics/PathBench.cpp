// The cost of the game's background circles: 100 open paths of twelve points (one near the centre,
// then a ring of ten corners closed on the first), 10 to 100 pixels in radius, each turned a little
// and drawn with draw_path every frame, each after its blend mode, colour and alpha are set, as the
// circles' Step and Draw events do.
//
// BM_BackgroundCirclesLlvmpipe plays frames on the offscreen context (llvmpipe) at 1280 x 720,
// alternately without the circles (the baseline: the frame's start, clear and finish alone) and with
// them, each from frame start to the finished picture, and reports the mean frame of each side in
// the process's CPU time
// ("without_ms", "with_ms") and their difference ("circles_ms"): what the circles add to a frame.
// BM_BackgroundCirclesNoDraw does the circles' part of a frame with the batch's draws going nowhere:
// the engine's own work for them (turning the paths, the state sets, the walk along each path and the
// batch), reported per frame ("engine_ms") beside the same vertices written by a plain loop into a
// buffer ("writes_ms", the least the batch must do for them) and their ratio.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "BenchGraphics.h"
#include "BenchRenderer.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "path/Path_Class.h"
#include "path/Path_Main.h"

namespace {

constexpr int kCircles = 100;

struct Circle {
  int32_t path;
  float x, y, alpha, spin;
};

// A fixed pseudo-random sequence in [0, 1).
struct Sequence {
  uint32_t state = 2101988u;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) * (1.0f / 16777216.0f);
  }
};

// The circles as the game makes them: the ring's points around the place it starts at, turned once.
struct Circles {
  std::vector<Circle> circles;
  Circles() {
    Path_Init();
    Sequence random;
    for (int i = 0; i < kCircles; ++i) {
      const float x = random.Next() * 1280.0f, y = random.Next() * 720.0f;
      const float len = 10.0f + random.Next() * 90.0f;
      const int32_t index = Path_Add();
      CPath* path = Path_Data(index);
      path->SetClosed(false);
      path->AddPoint(x - len / 10.0f, y, 100);
      for (int k = 0; k <= 10; ++k) {
        const double a = double(k % 10) * 36.0 * 3.14159265358979 / 180.0;
        path->AddPoint(float(x + len * std::cos(a)), float(y - len * std::sin(a)), 100);
      }
      path->Rotate(random.Next() * 360.0f);
      circles.push_back({index, x, y, 0.05f + random.Next() * 0.25f, random.Next() * 0.4f - 0.2f});
    }
  }
  ~Circles() { Path_FreeAll(); }
  // One frame of the circles: each turned by its spin, then drawn after its blend mode, colour and
  // alpha are set.
  void Frame() const {
    for (const Circle& c : circles) {
      Path_Data(c.path)->Rotate(c.spin);
      GR_D3D_Set_Blend_Mode(0);
      GR_Draw_Set_Colour(0xE0C0A0u);
      GR_Draw_Set_Alpha(c.alpha);
      Path_Draw(c.path, c.x, c.y, false);
    }
    GR_Draw_Set_Alpha(1);
  }
};

// The process's CPU time in ms: with the rasteriser on the calling thread (LP_NUM_THREADS=0) every
// draw is paid in it, and other work on a shared machine moves it less than the wall time.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void BM_BackgroundCirclesLlvmpipe(benchmark::State& state) {
  BenchRenderer renderer(1280, 720);
  if (!renderer.ok) {
    state.SkipWithError(("no OpenGL context: " + renderer.error).c_str());
    return;
  }
  const Circles circles;
  const auto frame = [&](bool drawn) {
    const double start = CpuMs();
    GR_D3D_Start_Frame();
    GR_D3D_Clear(0xFF302010u, 1.0f, 0, kClearAll);
    if (drawn) circles.Frame();
    GR_Batch_Flush();
    GR_D3D_Finish_Frame(true);
    g_GL.Finish();
    return CpuMs() - start;
  };
  double without = 0, with = 0;
  for (auto _ : state) {
    without += frame(false);
    with += frame(true);
  }
  const double n = double(state.iterations());
  state.counters["without_ms"] = without / n;
  state.counters["with_ms"] = with / n;
  state.counters["circles_ms"] = (with - without) / n;
  state.SetLabel("per pair of frames, 1280 x 720, 100 circles");
}
BENCHMARK(BM_BackgroundCirclesLlvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BackgroundCirclesNoDraw(benchmark::State& state) {
  if (!BenchGraphics_StartNullSink(state, 1280, 720)) return;
  const Circles circles;
  const int64_t vertices = BenchGraphics_VerticesOf([&] {
    circles.Frame();
    GR_Batch_Flush();
  });
  std::vector<Vertex16> buffer(size_t(vertices > 0 ? vertices : 1));
  double engine = 0, writes = 0;
  uint32_t word = 0;
  for (auto _ : state) {
    const double start = CpuMs();
    circles.Frame();
    GR_Batch_Flush();
    const double middle = CpuMs();
    for (int64_t i = 0; i < vertices; ++i) buffer[size_t(i)] = Vertex16{float(i), float(i) * 0.5f, 0.0f, word++};
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    engine += middle - start;
    writes += CpuMs() - middle;
  }
  const double n = double(state.iterations());
  state.counters["engine_ms"] = engine / n;
  state.counters["writes_ms"] = writes / n;
  state.counters["ratio"] = writes > 0 ? engine / writes : 0;
  state.counters["vertices"] = double(vertices);
  BenchGraphics_Stop();
}
BENCHMARK(BM_BackgroundCirclesNoDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
