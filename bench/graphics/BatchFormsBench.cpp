// What the vertex batch's own work at a flush saves against drawing every batch as it stands, drawn
// for real on the offscreen context (llvmpipe), one frame per iteration from frame start to the
// finished picture. BM_FlushOwnWork and BM_FlushPlain draw the same frames (1,000 small circles of
// one colour each as the level rooms draw their dots, and 20,000 texture-page quads): the first with
// the batch's flush as it is (quads by an index list, lists without what cannot change a pixel,
// one-colour batches through their program), the second with every batch handed to the draw step
// as it stands (quads as six vertices of a list, every vertex drawn). Compare the two times.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchRenderer.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The draw step for every batch as it stands: its texture bound, all its vertices drawn.
void PlainFlush(int kind, int count, const uint8_t* vertices, int format, const TextureRecord* texture) {
  GR_Batch_BindTexture(const_cast<TextureRecord*>(texture));
  GR_Draw_Vertices(kind, count, vertices, format);
}

struct Page {
  Page() {
    std::vector<uint8_t> pixels(16 * 16 * 4, 0xFF);
    for (size_t i = 3; i < pixels.size(); i += 8) pixels[i] = 0;  // every other texel clear
    page = GR_Texture_Create_From_Pixels(16, 16, pixels.data(), uint32_t(pixels.size()));
    entry = KxTPageEntry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(page)};
  }
  ~Page() {
    GR_Batch_Reset();
    GR_Texture_Free(page);
  }
  int32_t page;
  KxTPageEntry entry;
};

void MixedFrame(KxTPageEntry* entry) {
  for (int i = 0; i < 1000; ++i) {
    const float x = float(i * 37 % 1259) + 10.25f, y = float(i * 53 % 701) + 9.5f;
    const uint32_t colour = 0xFF000000u | (uint32_t(i) * 2654435761u >> 8);
    GR_Draw_Circle_Colour(x, y, 1.5f + float(i % 10) * 0.5f, colour, colour, false);
  }
  for (int i = 0; i < 20000; ++i) {
    const float x = float(i % 997) * (float(kWidth) / 997.0f), y = float(i % 991) * (float(kHeight) / 991.0f);
    GR_TPage_Draw(entry, 0, 0, x, y, 1, 1, 0, 0xFFFFFF, 1);
  }
}

}  // namespace

static void BM_FlushOwnWork(benchmark::State& state) {
  Page page;
  DrawFrames(state, [&] { MixedFrame(&page.entry); });
}
BENCHMARK(BM_FlushOwnWork)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FlushPlain(benchmark::State& state) {
  Page page;
  DrawFrames(state, [&] {
    GR_Batch_SetDrawSink(PlainFlush);
    MixedFrame(&page.entry);
    GR_Batch_Flush();
    GR_Batch_SetDrawSink(nullptr);
  });
}
BENCHMARK(BM_FlushPlain)->Unit(benchmark::kMillisecond)->UseRealTime();
