// The rooster level's hundred circle enemies stepping and drawing their rings through their own
// events, against a plain loop that rotates the same twelve-point rings about their centres and
// draws each as the same line strip (one vertex every 4 pixels of its length) through the batch.
// Before timing, the vertices of one frame are counted on both sides: they must agree.
// The "ratio" counter is the circles' frame time over the plain loop's (target: at most 2);
// "allocations_per_step" counts the heap blocks taken during the measured frames (target: 0). The
// batch's draws go nowhere, so both sides measure the work up to the OpenGL calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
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

constexpr int kWidth = 1280, kHeight = 720, kSpeed = 120;
constexpr int kCircles = 100, kPoints = 12;
constexpr int kLineStrip = 3;
constexpr float kDegToRad = 0.017453292519943295f;

// The room: the circles made by their own Create events over the view, as the rooster controller
// scatters them.
struct CircleRoom {
  CRoom room;
  std::vector<CInstance*> circles;

  CircleRoom() {
    GameBench_Start(room, obj::obj_circleEnemy.value);
    GameBench_ViewWholeRoom(room, kWidth, kHeight);
    room.speed = kSpeed;
    Object_BuildEventLists();
    for (int i = 0; i < kCircles; ++i) {
      CInstance* c =
          GameBench_Add(room, obj::obj_circleEnemy.value, float(60 + (i % 10) * 120), float(60 + (i / 10) * 65));
      code::pvl_Object_obj_circleEnemy_Create_0(c, c);
      circles.push_back(c);
    }
    pvl::Ctx g("CircleRoom", circles.front(), circles.front());
    g[gv::dots_lines_color] = 0xFFFFFF;
    g[gv::global_blend_mode] = 0;
    g[gv::gameState] = "active";
  }
  ~CircleRoom() { Bench_EndRoom(room); }
  void Frame() {
    for (CInstance* c : circles) {
      code::pvl_Object_obj_circleEnemy_Step_1(c, c);
      code::pvl_Object_obj_circleEnemy_Step_0(c, c);
    }
    for (CInstance* c : circles) code::pvl_Object_obj_circleEnemy_Draw_0(c, c);
    GR_Batch_Flush();
  }
};

// One ring as plain arrays: its points, its spin, where it is drawn.
struct PlainRing {
  float x[kPoints], y[kPoints];
  float spin, at_x, at_y, alpha;

  void Rotate() {
    float minX = x[0], maxX = x[0], minY = y[0], maxY = y[0];
    for (int k = 1; k < kPoints; ++k) {
      minX = std::fmin(minX, x[k]);
      maxX = std::fmax(maxX, x[k]);
      minY = std::fmin(minY, y[k]);
      maxY = std::fmax(maxY, y[k]);
    }
    const float cx = (minX + maxX) * 0.5f, cy = (minY + maxY) * 0.5f;
    const float a = spin * kDegToRad, c = std::cos(a), s = std::sin(a);
    for (int k = 0; k < kPoints; ++k) {
      const float ox = x[k] - cx, oy = y[k] - cy;
      x[k] = c * ox + s * oy + cx;
      y[k] = c * oy - s * ox + cy;
    }
  }
  // A vertex every 4 pixels along the ring, moved so that it starts at (at_x, at_y).
  void Draw() const {
    float lengths[kPoints - 1], total = 0;
    for (int k = 0; k + 1 < kPoints; ++k) {
      lengths[k] = std::hypot(x[k + 1] - x[k], y[k + 1] - y[k]);
      total += lengths[k];
    }
    const float m = std::nearbyint(total * 0.25f);
    if (!(m >= 1)) return;
    const float dx = at_x - x[0], dy = at_y - y[0];
    GR_Draw_Set_Alpha(alpha);
    GR_Draw_Primitive_Begin(kLineStrip, -1);
    int k = 0;
    float before = 0;  // the length of the segments before segment k
    for (int i = 0; i <= int(m); ++i) {
      const float along = total * float(i) / m;
      while (k < kPoints - 2 && along > before + lengths[k]) before += lengths[k++];
      const float t = lengths[k] > 0 ? (along - before) / lengths[k] : 0;
      GR_Draw_Vertex(x[k] + (x[k + 1] - x[k]) * t + dx, y[k] + (y[k + 1] - y[k]) * t + dy);
    }
    GR_Draw_Primitive_End();
  }
};

struct PlainRings {
  std::vector<PlainRing> rings;

  explicit PlainRings(CircleRoom& room) {
    for (CInstance* i : room.circles) {
      pvl::Ctx c("PlainRings", i, i);
      PlainRing ring{};
      const pvl::Value path = c[iv::path];
      for (int k = 0; k < kPoints; ++k) {
        ring.x[k] = float(c.call(fn::path_get_point_x, {path, k}).Real());
        ring.y[k] = float(c.call(fn::path_get_point_y, {path, k}).Real());
      }
      ring.spin = float(c[iv::side_length].Real());
      ring.at_x = float(c.x());
      ring.at_y = float(c.y());
      ring.alpha = float(c[iv::alpha].Real());
      rings.push_back(ring);
    }
  }
  void Frame() {
    GR_Draw_Set_Colour(0xFFFFFF);
    for (PlainRing& r : rings) r.Rotate();
    for (const PlainRing& r : rings) r.Draw();
    GR_Draw_Set_Alpha(1);
    GR_Batch_Flush();
  }
};

void BM_RoosterCirclesToPlainRingsRatio(benchmark::State& state) {
  if (!BenchGraphics_StartNullSink(state, kWidth, kHeight)) return;
  {
    CircleRoom circles;
    PlainRings plain(circles);
    for (int f = 0; f < 3; ++f) circles.Frame();
    const int64_t game = BenchGraphics_VerticesOf([&] { circles.Frame(); }),
                  loop = BenchGraphics_VerticesOf([&] { plain.Frame(); });
    if (game != loop) {
      state.SkipWithError(
          ("the circles draw " + std::to_string(game) + " vertices a frame, the plain rings " + std::to_string(loop))
              .c_str());
      BenchGraphics_Stop();
      return;
    }
    state.counters["vertices_per_frame"] = double(game);
    GameBench_Ratio(
        state, 50, [&](int) { circles.Frame(); }, [&](int) { plain.Frame(); });
  }
  BenchGraphics_Stop();
}
BENCHMARK(BM_RoosterCirclesToPlainRingsRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
