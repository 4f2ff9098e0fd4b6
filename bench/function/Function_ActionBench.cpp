// Cost of the sprite-drawing action against the sprite-drawing builtin, both called by id as compiled
// code calls them, in the same run.
//
// BM_ActionDrawSprite: 10,000 calls of action_draw_sprite (sprite, x, y, subimage 0) per frame, every
// sprite inside a 640 x 480 view, then the batch is flushed to a sink that draws nothing. Baseline
// BM_DrawSprite: the same 10,000 sprites through draw_sprite (sprite, subimage 0, x, y).
// BM_ActionDrawSpriteAgainstDrawSprite runs both in one loop and reports the counter "ratio" (action
// frame time / builtin frame time; goal at most 1.05).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchGraphics.h"
#include "Function_BenchSupport.h"
#include "function/Function_Action.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "platform/MemoryManager.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {

constexpr int kSprites = 10000;

// A 16 x 16 sprite of one frame on a white page, in the sprite table.
struct TableSprite {
  TableSprite() {
    std::vector<uint8_t> pixels(16 * 16 * 4, 0xFF);
    page = GR_Texture_Create_From_Pixels(16, 16, pixels.data(), uint32_t(pixels.size()));
    entry = KxTPageEntry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(page)};
    index = Sprite_AddEmpty();
    CSprite* s = Sprite_Data(index);
    s->numFrames = 1;
    s->width = s->height = 16;
    s->entries = static_cast<const KxTPageEntry**>(MEM_ALLOC(sizeof(KxTPageEntry*), true));
    s->entries[0] = &entry;
    s->ComputeCullRadius();
  }
  ~TableSprite() {
    GR_Batch_Reset();
    Sprite_Delete(index);
    GR_Texture_Free(page);
  }
  int32_t page;
  KxTPageEntry entry;
  int32_t index;
};

// One frame of sprites through a builtin whose arguments are (sprite, a, b, c); `position` says where
// the x and y go.
struct Calls {
  Calls(const char* name, int32_t sprite, bool positionFirst) : id(Bench_BuiltinId(name)), xAt(positionFirst ? 1 : 2) {
    for (RValue& v : values) v = RValue_MakeReal(0);
    values[0].val = sprite;
    for (int i = 0; i < 4; ++i) args[i] = &values[i];
  }
  void Frame() {
    RValue result = RValue_MakeReal(0);
    for (int i = 0; i < kSprites; ++i) {
      values[xAt].val = double(i % 620 + 10);
      values[xAt + 1].val = double(i % 460 + 10);
      VM_CallBuiltin(nullptr, nullptr, result, 4, id, args);
    }
    GR_Batch_Flush();
  }
  int32_t id;
  int xAt;
  RValue values[4];
  RValue* args[4];
};

struct Graphics {
  ~Graphics() { BenchGraphics_Stop(); }
};

void BM_ActionDrawSprite(benchmark::State& state) {
  Graphics graphics;
  if (!BenchGraphics_StartNullSink(state, 640, 480)) return;
  TableSprite sprite;
  F_ActionSetRelative(false);
  Calls action("action_draw_sprite", sprite.index, true);
  for (auto _ : state) action.Frame();
  GR_Batch_SetDrawSink(nullptr);
}
BENCHMARK(BM_ActionDrawSprite)->Unit(benchmark::kMicrosecond);

void BM_DrawSprite(benchmark::State& state) {
  Graphics graphics;
  if (!BenchGraphics_StartNullSink(state, 640, 480)) return;
  TableSprite sprite;
  Calls builtin("draw_sprite", sprite.index, false);
  for (auto _ : state) builtin.Frame();
  GR_Batch_SetDrawSink(nullptr);
}
BENCHMARK(BM_DrawSprite)->Unit(benchmark::kMicrosecond);

void BM_ActionDrawSpriteAgainstDrawSprite(benchmark::State& state) {
  Graphics graphics;
  if (!BenchGraphics_StartNullSink(state, 640, 480)) return;
  TableSprite sprite;
  F_ActionSetRelative(false);
  Calls action("action_draw_sprite", sprite.index, true);
  Calls builtin("draw_sprite", sprite.index, false);
  double actionTime = 0, builtinTime = 0;
  for (auto _ : state) {
    actionTime += Bench_Seconds([&] { action.Frame(); }, 5);
    builtinTime += Bench_Seconds([&] { builtin.Frame(); }, 5);
  }
  state.counters["ratio"] = builtinTime > 0 ? actionTime / builtinTime : 0;
  GR_Batch_SetDrawSink(nullptr);
}
BENCHMARK(BM_ActionDrawSpriteAgainstDrawSprite)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
