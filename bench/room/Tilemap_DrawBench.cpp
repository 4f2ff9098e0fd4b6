// Cost of drawing a tilemap against pushing its visible quads straight into the batch.
//
// BM_TilemapDraw: a 256 × 256 map of 16 × 16 tiles (every cell holds a tile, a quarter of them
// mirrored or flipped), drawn with Tilemap_Draw through a 1280 × 720 view rectangle: 80 × 45 = 3,600
// visible cells, the other 61,936 outside. Baseline BM_BatchQuads: the same 3,600 quads written
// straight into the batch (corners from the cell, one picture's texture coordinates) in
// reservations of the same size. The counter
// "ratio" of BM_TilemapAgainstBatch is map time / baseline time (goal: at most 1.3). Both flush to
// a sink that draws nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchGraphics.h"
#include "Shell_GL.h"
#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"
#include "room/Layer_Core.h"

namespace {

constexpr int32_t kCells = 256, kTile = 16;
const GRRect kView{0, 0, 1280, 720};

struct Graphics {
  ~Graphics() {
    BenchGraphics_Stop();
    Background_End();
  }
};

bool SetUp(benchmark::State& state) { return BenchGraphics_StartNullSink(state, 1280, 720); }

// A tileset of 16 tiles (4 × 4 pictures of 16 × 16 on a 64 × 64 texture) and a full map over it.
struct Scene {
  Scene() {
    Background_Init();
    std::vector<uint8_t> pixels(64 * 64 * 4, 0xFF);
    const int32_t index = Background_AddEmpty();
    set = Background_Data(index);
    set->texture = GR_Texture_Create_From_Pixels(64, 64, pixels.data(), uint32_t(pixels.size()));
    set->width = set->height = 64;
    set->tileWidth = set->tileHeight = kTile;
    set->tileColumns = 4;
    set->framesPerTile = 1;
    set->tileCount = 16;
    set->frameLength = 1000000;
    set->tileFrames = static_cast<uint32_t*>(MEM_ALLOC(16 * sizeof(uint32_t), true));
    for (uint32_t t = 0; t < 16; ++t) set->tileFrames[t] = t;
    map.tileset = index;
    map.width = map.height = kCells;
    map.tiles = std::make_unique_for_overwrite<uint32_t[]>(size_t(kCells) * kCells);
    for (int32_t i = 0; i < kCells * kCells; ++i)
      map.tiles[i] = uint32_t(1 + i % 15) | (i % 4 == 0 ? kTileMirror : 0) | (i % 4 == 1 ? kTileFlip : 0);
    TexturePage* page = GR_Texture_Get_Page(set->texture);
    texture = page ? page->texture : nullptr;
  }
  CBackground* set = nullptr;
  CLayerTilemapElement map;
  TextureRecord* texture = nullptr;
};

void MapFrame(Scene& s) {
  Tilemap_Draw(kView, &s.map, 0, 0);
  GR_Batch_Flush();
}

int64_t g_written = 0;  // baseline quads really written (a failed reservation writes none)

// The visible quads written straight into the batch: corners from the cell, one picture's
// coordinates, reserved in blocks of as many quads as the batch holds.
void BatchFrame(Scene& s) {
  const int32_t perReservation = GR_Batch_Max_Vertices() / 6;
  const float u0 = 0.25f, v0 = 0, u1 = 0.5f, v1 = 0.25f;
  Vertex24* v = nullptr;
  int32_t left = 0;
  for (int32_t row = 0; row < 45; ++row)
    for (int32_t column = 0; column < 80; ++column) {
      if (left == 0) {
        left = perReservation;
        v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, s.texture, 24, left * 6));
        if (!v) return;
      }
      const float x0 = float(column * kTile), y0 = float(row * kTile), x1 = x0 + kTile, y1 = y0 + kTile;
      v[0] = {x0, y0, 0, ~0u, u0, v0};
      v[1] = {x1, y0, 0, ~0u, u1, v0};
      v[2] = {x0, y1, 0, ~0u, u0, v1};
      v[3] = {x0, y1, 0, ~0u, u0, v1};
      v[4] = {x1, y0, 0, ~0u, u1, v0};
      v[5] = {x1, y1, 0, ~0u, u1, v1};
      v += 6;
      --left;
      ++g_written;
    }
  if (left > 0) GR_Batch_Release(left * 6);
  GR_Batch_Flush();
}

template <typename F>
double Seconds(F f, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < repeats; ++r) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TilemapDraw(benchmark::State& state) {
  Graphics graphics;
  if (!SetUp(state)) return;
  Scene s;
  for (auto _ : state) MapFrame(s);
}
BENCHMARK(BM_TilemapDraw)->Unit(benchmark::kMicrosecond);

void BM_BatchQuads(benchmark::State& state) {
  Graphics graphics;
  if (!SetUp(state)) return;
  Scene s;
  g_written = 0;
  for (auto _ : state) BatchFrame(s);
  state.counters["quads"] = benchmark::Counter(double(g_written), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BatchQuads)->Unit(benchmark::kMicrosecond);

void BM_TilemapAgainstBatch(benchmark::State& state) {
  Graphics graphics;
  if (!SetUp(state)) return;
  Scene s;
  double map = 0, baseline = 0;
  for (auto _ : state) {
    map += Seconds([&] { MapFrame(s); }, 20);
    baseline += Seconds([&] { BatchFrame(s); }, 20);
  }
  state.counters["ratio"] = baseline > 0 ? map / baseline : 0;
}
BENCHMARK(BM_TilemapAgainstBatch)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
