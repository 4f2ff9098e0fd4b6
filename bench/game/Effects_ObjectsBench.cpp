// The effect objects a busy level holds at once, stepped and drawn by their own events, against
// plain loops over structs doing the same arithmetic and pushing the same vertices to the batch:
// - 1,000 wall particles (Step, Draw: a filled dot) and 200 flash circles (Draw: a disc and a ring),
//   against one loop over 1,200 structs;
// - a complete dot background (Step: every dash turns; Draw: one line per dash, about 1,100),
//   against one loop over its dashes.
// The particles never fade and the circles never end here, so every frame does the same work. The
// "ratio" counter is the objects' frame time over the plain loop's (target: at most 2);
// "allocations_per_step" counts the heap blocks taken during the measured frames (target: 0). The
// batch's draws go nowhere, so both sides measure the work up to the OpenGL calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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
constexpr int kParticles = 1000, kCircles = 200;

struct Spark {
  double x, y, alpha, fade, size;
  uint32_t colour;
};
struct Circle {
  double x, y, size, grow, grow2, growRate, grow2Rate, growMax, grow2Max, alpha;
  uint32_t colour;
};

// The particles and circles, made by their own Create events and kept alive.
struct EffectRoom {
  CRoom room;
  std::vector<CInstance*> sparks, circles;

  EffectRoom() {
    GameBench_Start(room, std::max({obj::obj_wallParticles.value, obj::obj_flashCircle.value}));
    room.width = kWidth;
    room.height = kHeight;
    Object_BuildEventLists();
    CInstance* holder = GameBench_Add(room, obj::obj_wallParticles.value, 0, 0);
    {
      pvl::Ctx g("EffectRoom", holder, holder);
      g[gv::player1Color] = 0x00FFFF;
    }
    for (int i = 0; i < kParticles; ++i) {
      CInstance* p = GameBench_Add(room, obj::obj_wallParticles.value, float(i % 40) * 32, float(i / 40) * 28);
      code::pvl_Object_obj_wallParticles_Create_0(p, p);
      pvl::Ctx c("EffectRoom", p, p);
      c[iv::fade] = 1;
      c[iv::alphaDecrease] = 0;
      sparks.push_back(p);
    }
    for (int i = 0; i < kCircles; ++i) {
      CInstance* f = GameBench_Add(room, obj::obj_flashCircle.value, float(i % 20) * 64, float(i / 20) * 72);
      code::pvl_Object_obj_flashCircle_Create_0(f, f);
      pvl::Ctx c("EffectRoom", f, f);
      c[iv::growRate] = 0;
      c[iv::grow2Rate] = 0;
      circles.push_back(f);
    }
  }
  ~EffectRoom() { Bench_EndRoom(room); }
  void Frame() {
    for (CInstance* p : sparks) code::pvl_Object_obj_wallParticles_Step_0(p, p);
    for (CInstance* p : sparks) code::pvl_Object_obj_wallParticles_Draw_0(p, p);
    for (CInstance* f : circles) code::pvl_Object_obj_flashCircle_Draw_0(f, f);
    GR_Batch_Flush();
  }
};

struct PlainEffects {
  std::vector<Spark> sparks;
  std::vector<Circle> circles;

  explicit PlainEffects(EffectRoom& effects) {
    for (CInstance* p : effects.sparks) {
      pvl::Ctx c("PlainEffects", p, p);
      sparks.push_back({c.x(), c.y(), c[iv::alpha].Real(), c[iv::alphaDecrease].Real(), c[iv::size].Real(),
                        uint32_t(c[iv::color].Get().Int())});
    }
    for (CInstance* f : effects.circles) {
      pvl::Ctx c("PlainEffects", f, f);
      circles.push_back({c.x(), c.y(), c[iv::size].Real(), 0, 0, 0, 0, 2, 6, 1, uint32_t(c[iv::color].Get().Int())});
    }
  }
  void Frame() {
    for (Spark& s : sparks) s.alpha += s.fade;
    for (const Spark& s : sparks) {
      GR_Draw_Set_Colour(s.colour);
      GR_Draw_Set_Alpha(float(s.alpha));
      GR_Draw_Circle(float(s.x), float(s.y), float(s.size / 2), false);
      benchmark::DoNotOptimize(s.alpha < 0);
    }
    for (Circle& c : circles) {
      GR_Draw_Set_Colour(c.colour);
      if (c.grow < c.growMax) {
        GR_Draw_Set_Alpha(1);
        GR_Draw_Circle(float(c.x), float(c.y), float(c.size + c.grow), false);
      }
      GR_Draw_Set_Alpha(float(c.alpha));
      GR_Draw_Circle(float(c.x), float(c.y), float(c.size + c.grow2), true);
      c.grow2 += c.grow2Rate;
      c.grow += c.growRate;
      benchmark::DoNotOptimize(c.grow2 > c.grow2Max);
    }
    GR_Batch_Flush();
  }
};

void BM_ParticlesAndCirclesToPlainRatio(benchmark::State& state) {
  if (!BenchGraphics_StartNullSink(state, kWidth, kHeight)) return;
  {
    EffectRoom effects;
    PlainEffects plain(effects);
    for (int f = 0; f < 3; ++f) effects.Frame();
    GameBench_Ratio(
        state, 20, [&](int) { effects.Frame(); }, [&](int) { plain.Frame(); });
  }
  BenchGraphics_Stop();
}
BENCHMARK(BM_ParticlesAndCirclesToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

// A dot background whose seven rings are laid (40 steps run), with its dashes.
struct DotRoom {
  CRoom room;
  CInstance* bg = nullptr;

  DotRoom() {
    GameBench_Start(room, obj::obj_dots_bg.value);
    room.width = kWidth;
    room.height = kHeight;
    Object_BuildEventLists();
    bg = GameBench_Add(room, obj::obj_dots_bg.value, kWidth / 2, kHeight / 2);
    {
      pvl::Ctx g("DotRoom", bg, bg);
      g[gv::dots_lines_color] = 0xFFFFFF;
    }
    code::pvl_Object_obj_dots_bg_Create_0(bg, bg);
    for (int s = 0; s < 40; ++s) code::pvl_Object_obj_dots_bg_Step_0(bg, bg);
  }
  ~DotRoom() { Bench_EndRoom(room); }
  void Frame() {
    code::pvl_Object_obj_dots_bg_Step_0(bg, bg);
    code::pvl_Object_obj_dots_bg_Draw_0(bg, bg);
    GR_Batch_Flush();
  }
};

struct PlainDots {
  std::vector<double> x, y, dir;
  double alpha = 0.2;
  explicit PlainDots(DotRoom& dots) {
    pvl::Ctx c("PlainDots", dots.bg, dots.bg);
    const pvl::List xs(c[iv::xx]), ys(c[iv::ys]), dirs(c[iv::dirs]);
    for (int32_t i = 0; i < xs.Size(); ++i) {
      x.push_back(xs.Real(i));
      y.push_back(ys.Real(i));
      dir.push_back(dirs.Real(i));
    }
  }
  void Frame() {
    double turn = 1;
    for (double& d : dir) {
      d += turn;
      turn += 0.01;
    }
    if (alpha - 0.13 > 1e-10) alpha -= 0.00025;
    GR_Draw_Set_Colour(0xFFFFFF);
    GR_Draw_Set_Alpha(float(alpha));
    for (size_t i = 0; i < x.size(); ++i)
      GR_Draw_Line(float(x[i] + pvl::LengthdirX(6, dir[i] + 180)), float(y[i] + pvl::LengthdirY(6, dir[i] + 180)),
                   float(x[i] + pvl::LengthdirX(6, dir[i] + 360)), float(y[i] + pvl::LengthdirY(6, dir[i] + 360)));
    GR_Batch_Flush();
  }
};

void BM_DotBackgroundToPlainRatio(benchmark::State& state) {
  if (!BenchGraphics_StartNullSink(state, kWidth, kHeight)) return;
  {
    DotRoom dots;
    PlainDots plain(dots);
    state.counters["dashes"] = double(plain.x.size());
    GameBench_Ratio(
        state, 50, [&](int) { dots.Frame(); }, [&](int) { plain.Frame(); });
  }
  BenchGraphics_Stop();
}
BENCHMARK(BM_DotBackgroundToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
