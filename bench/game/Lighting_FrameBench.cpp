// One lit frame of 16 lights and 40 square shadow casters: every caster draws its square, then the
// light map's Draw event has each light redraw its surface (a disc and one shadow strip of 10
// vertices per caster), rebuilds the map and multiplies it onto the frame. The plain side pushes
// the same discs, strips, fans and surface quads through the batch with the drawing cores and plain
// arithmetic over arrays. The "ratio" counter is lit frame time / plain time (target: at most 2);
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
#include "function/Function_Graphics.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Surface.h"

namespace {
namespace iv = slot::self;

constexpr int kLights = 16, kCasters = 40;
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kTriangleStrip = 5, kTriangleFan = 6;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;

struct LightSpot {
  double x, y, radius;
  int32_t surface;
  uint32_t colour;
};
struct CasterSpot {
  double x, y;
};

// The room: the light map, the lights and the casters, made by their own Create events.
struct LitRoom {
  CRoom room;
  CInstance* lightmap = nullptr;
  std::vector<CInstance*> casters;

  LitRoom() {
    GameBench_Start(room, std::max({obj::obj_lightmap.value, obj::obj_light.value, obj::obj_light_switch.value,
                                    obj::obj_shadowcaster.value}));
    GameBench_ViewWholeRoom(room, kWidth, kHeight);
    Object_BuildEventLists();
    for (int i = 0; i < kLights; ++i) {
      CInstance* light = GameBench_Add(room, obj::obj_light.value, float(80 + 75 * i), float(120 + 30 * (i % 16)));
      code::pvl_Object_obj_light_Create_0(light, light);
    }
    for (int i = 0; i < kCasters; ++i) {
      CInstance* caster =
          GameBench_Add(room, obj::obj_shadowcaster.value, float(40 + 30 * i), float(100 + 13 * (i % 40)));
      code::pvl_Object_obj_shadowcaster_Create_0(caster, caster);
      casters.push_back(caster);
    }
    lightmap = GameBench_Add(room, obj::obj_lightmap.value, 0, 0);
    code::pvl_Object_obj_lightmap_Create_0(lightmap, lightmap);
  }
  ~LitRoom() { Bench_EndRoom(room); }
  void Frame() {
    for (CInstance* caster : casters) code::pvl_Object_obj_shadowcaster_Draw_0(caster, caster);
    code::pvl_Object_obj_lightmap_Draw_0(lightmap, lightmap);
    GR_Batch_Flush();
  }
};

// The same drawing from arrays: the lights' and casters' places read once from the room.
struct PlainFrame {
  std::vector<LightSpot> lights;
  std::vector<CasterSpot> casters;
  int32_t map;

  explicit PlainFrame(LitRoom& lit) {
    for (CInstance* i = lit.room.active.first; i; i = i->m_next) {
      pvl::Ctx c("PlainFrame", i, i);
      if (i->i_objindex == obj::obj_light.value)
        lights.push_back(
            {c.x(), c.y(), c[iv::radius].Real(), c[iv::lightsurface].Get().Int(), uint32_t(c[iv::color].Get().Int())});
      if (i->i_objindex == obj::obj_shadowcaster.value) casters.push_back({c.x(), c.y()});
    }
    pvl::Ctx m("PlainFrame", lit.lightmap, lit.lightmap);
    map = m[iv::lightmap].Get().Int();
  }
  static void Point(double px, double py, double r) {
    const double dir = std::atan2(-(r - py), r - px) * 57.29577951308232 + 180;
    const double rad = dir / 57.29577951308232;
    GR_Draw_Vertex(float(px), float(py));
    GR_Draw_Vertex(float(px + r * 8 * std::cos(rad)), float(py - r * 8 * std::sin(rad)));
  }
  void Frame() {
    for (const CasterSpot& c : casters) {
      GR_Draw_Primitive_Begin(kTriangleFan, -1);
      GR_Draw_Set_Colour(0x0F0F0F);
      GR_Draw_Set_Alpha(1);
      const double xs[4] = {0, 64, 64, 0}, ys[4] = {0, 0, 64, 64};
      for (int k = 0; k < 4; ++k) GR_Draw_Vertex(float(c.x + xs[k]), float(c.y + ys[k]));
      GR_Draw_Primitive_End();
    }
    for (const LightSpot& l : lights) {
      GR_Surface_Set_Target(0, l.surface);
      GR_Draw_Set_Alpha(0.5f);
      GR_Draw_Circle_Colour(float(l.radius), float(l.radius), float(l.radius), l.colour, kBlack, false);
      GR_Draw_Set_Alpha(0.1f);
      GR_Draw_Set_Colour(kBlack);
      for (const CasterSpot& c : casters) {
        GR_Draw_Primitive_Begin(kTriangleStrip, -1);
        const double ox = c.x - l.x + l.radius, oy = c.y - l.y + l.radius;
        const double xs[5] = {0, 64, 64, 0, 0}, ys[5] = {0, 0, 64, 64, 0};
        for (int k = 0; k < 5; ++k) Point(ox + xs[k], oy + ys[k], l.radius);
        GR_Draw_Primitive_End();
      }
      GR_Surface_Reset_Target();
    }
    GR_Surface_Set_Target(0, map);
    GR_Draw_Clear(0xFF000000u);
    GR_Draw_Set_Alpha(0.2f);
    GR_Draw_Set_Colour(kWhite);
    GR_Draw_Rectangle(0, 0, kWidth, kHeight, false);
    GR_Draw_Set_Alpha(1);
    F_DrawSetBlendMode(1);
    for (const LightSpot& l : lights)
      GR_Surface_Draw_Ext(l.surface, float(l.x - l.radius), float(l.y - l.radius), 1, 1, 0, kWhite, 0.5f);
    F_DrawSetBlendMode(0);
    GR_Surface_Reset_Target();
    GR_D3D_Set_Blend_Mode_Ext(9, 1);
    GR_Surface_Draw_Ext(map, 0, 0, 1, 1, 0, kWhite, 1);
    F_DrawSetBlendMode(0);
    GR_Batch_Flush();
  }
};

void BM_LitFrame(benchmark::State& state) {
  if (!BenchGraphics_StartNullSink(state, kWidth, kHeight)) return;
  {
    LitRoom lit;
    for (auto _ : state) lit.Frame();
  }
  BenchGraphics_Stop();
}
BENCHMARK(BM_LitFrame)->Unit(benchmark::kMicrosecond);

void BM_LitFrameToPlainRatio(benchmark::State& state) {
  if (!BenchGraphics_StartNullSink(state, kWidth, kHeight)) return;
  {
    LitRoom lit;
    PlainFrame plain(lit);
    for (int f = 0; f < 5; ++f) lit.Frame();
    GameBench_Ratio(
        state, 50, [&](int) { lit.Frame(); }, [&](int) { plain.Frame(); });
  }
  BenchGraphics_Stop();
}
BENCHMARK(BM_LitFrameToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
