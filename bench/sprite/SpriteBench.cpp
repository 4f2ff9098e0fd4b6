// Cost of sprite drawing and of wrapped text, each against a plain baseline in the same run.
//
// BM_SpriteDrawHalfCulled: 10,000 CSprite::Draw calls per frame on a 640 × 480 view, every other
// one placed far outside it (culled by the radius test), then the batch is flushed to a sink that
// draws nothing. Baseline BM_TPageDrawVisible: the 5,000 visible quads written straight with
// GR_TPage_Draw (no frame wrap, no culling, no dispatch). The counter "ratio" of
// BM_SpriteDrawAgainstTPage is sprite frame time / baseline frame time: what frame selection,
// culling and the kind dispatch cost on top of the quads themselves.
//
// BM_WrappedText: a 1,000-character text of words drawn with GR_Text_Draw in the built-in font,
// wrapped at 200 pixels (splitting, measuring each character, alignment, one quad per glyph).
// Baseline BM_DebugTextPlain: the same 1,000 characters written as quads by the overlay's plain
// debug-font writer (no layout). BM_WrappedTextAgainstPlain reports the ratio.
//
// BM_FileFontGlyphsAgainstSpriteQuads: 10,000 glyphs of a FreeType font (DejaVu Sans at 16 pixels,
// 100 lines of 100 characters) drawn from a warm glyph cache, against 10,000 visible CSprite::Draw
// quads. The counter "ratio" is glyph frame time / sprite frame time (goal: at most 1.5); "renders" is
// the number of glyphs rendered into the cache during the timed frames (goal: 0, a resident glyph
// costs no upload).
//
// Graphics start up on the offscreen context (the culling rectangle comes from the view and world
// matrices), then every flush goes to a sink that draws nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchGraphics.h"
#include "Shell_GL.h"
#include "buffer/Buffer_SaveArea.h"
#include "font/Font_Class.h"
#include "font/Font_FreeType.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Stats.h"
#include "graphics/Graphics_TPage.h"
#include "font/Font_Text.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "platform/MemoryManager.h"
#include "sprite/Sprite_Class.h"

namespace {

constexpr int kSprites = 10000;

// Graphics for one benchmark: started on the offscreen context, shut down again at its end.
struct Graphics {
  ~Graphics() {
    GR_Batch_SetDrawSink(nullptr);
    GR_Text_Shutdown();
    BenchGraphics_Stop();
  }
};

bool NullSinkSetUp(benchmark::State& state) { return BenchGraphics_StartNullSink(state, 640, 480); }

// A 16 × 16 sprite of one frame on a white page, origin in its centre.
struct BenchSprite {
  BenchSprite() {
    std::vector<uint8_t> pixels(16 * 16 * 4, 0xFF);
    page = GR_Texture_Create_From_Pixels(16, 16, pixels.data(), uint32_t(pixels.size()));
    entry = KxTPageEntry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(page)};
    sprite.numFrames = 1;
    sprite.width = sprite.height = 16;
    sprite.xOrigin = sprite.yOrigin = 8;
    sprite.entries = static_cast<const KxTPageEntry**>(MEM_ALLOC(sizeof(KxTPageEntry*), true));
    sprite.entries[0] = &entry;
    sprite.ComputeCullRadius();
  }
  ~BenchSprite() {
    GR_Batch_Reset();
    GR_Texture_Free(page);
  }
  int32_t page;
  KxTPageEntry entry;
  CSprite sprite;
};

void SpriteFrame(CSprite& s) {
  for (int i = 0; i < kSprites; ++i) {
    const float x = (i & 1) ? -1000.0f : float(i % 620) + 10, y = float(i % 460) + 10;
    s.Draw(i, x, y, 1, 1, 0, 0xFFFFFF, 1);
  }
  GR_Batch_Flush();
}

void TPageFrame(KxTPageEntry* entry) {
  for (int i = 0; i < kSprites; i += 2)
    GR_TPage_Draw(entry, 8, 8, float(i % 620) + 10, float(i % 460) + 10, 1, 1, 0, 0xFFFFFF, 1);
  GR_Batch_Flush();
}

template <typename F>
double Seconds(F f, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < repeats; ++r) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SpriteDrawHalfCulled(benchmark::State& state) {
  Graphics graphics;
  if (!NullSinkSetUp(state)) return;
  BenchSprite b;
  for (auto _ : state) SpriteFrame(b.sprite);
  GR_Batch_SetDrawSink(nullptr);
}
BENCHMARK(BM_SpriteDrawHalfCulled)->Unit(benchmark::kMicrosecond);

void BM_TPageDrawVisible(benchmark::State& state) {
  Graphics graphics;
  if (!NullSinkSetUp(state)) return;
  BenchSprite b;
  for (auto _ : state) TPageFrame(&b.entry);
  GR_Batch_SetDrawSink(nullptr);
}
BENCHMARK(BM_TPageDrawVisible)->Unit(benchmark::kMicrosecond);

void BM_SpriteDrawAgainstTPage(benchmark::State& state) {
  Graphics graphics;
  if (!NullSinkSetUp(state)) return;
  BenchSprite b;
  double sprite = 0, baseline = 0;
  for (auto _ : state) {
    sprite += Seconds([&] { SpriteFrame(b.sprite); }, 5);
    baseline += Seconds([&] { TPageFrame(&b.entry); }, 5);
  }
  state.counters["ratio"] = baseline > 0 ? sprite / baseline : 0;
  GR_Batch_SetDrawSink(nullptr);
}
BENCHMARK(BM_SpriteDrawAgainstTPage)->Unit(benchmark::kMillisecond)->Iterations(20);

std::string ThousandCharacters() {
  static const char* words[] = {"quorrin", "moves", "through", "the", "walls", "of", "light", "and", "dark"};
  std::string text;
  for (int i = 0; text.size() < 1000; ++i) {
    text += words[i % 9];
    text += ' ';
  }
  text.resize(1000);
  return text;
}

void WrappedFrame(const std::string& text) {
  GR_Text_Draw(0, 0, text.c_str(), -1, 200);
  GR_Batch_Flush();
}

void PlainFrame(const std::string& text) {
  GR_Debug_Draw_Text(0, 0, 1, 1, 0xFFFFFFFFu, text.c_str(), int32_t(text.size()));
  GR_Batch_Flush();
}

void BM_WrappedText(benchmark::State& state) {
  const std::string text = ThousandCharacters();
  Graphics graphics;
  if (!NullSinkSetUp(state)) return;
  GR_Text_Set_Font(-1);
  for (auto _ : state) WrappedFrame(text);
  GR_Text_Shutdown();
  GR_Batch_SetDrawSink(nullptr);
}
BENCHMARK(BM_WrappedText)->Unit(benchmark::kMicrosecond);

void BM_DebugTextPlain(benchmark::State& state) {
  const std::string text = ThousandCharacters();
  Graphics graphics;
  if (!NullSinkSetUp(state)) return;
  for (auto _ : state) PlainFrame(text);
  GR_Batch_SetDrawSink(nullptr);
}
BENCHMARK(BM_DebugTextPlain)->Unit(benchmark::kMicrosecond);

void BM_WrappedTextAgainstPlain(benchmark::State& state) {
  const std::string text = ThousandCharacters();
  Graphics graphics;
  if (!NullSinkSetUp(state)) return;
  GR_Text_Set_Font(-1);
  double wrapped = 0, plain = 0;
  for (auto _ : state) {
    wrapped += Seconds([&] { WrappedFrame(text); }, 20);
    plain += Seconds([&] { PlainFrame(text); }, 20);
  }
  state.counters["ratio"] = plain > 0 ? wrapped / plain : 0;
  GR_Text_Shutdown();
  GR_Batch_SetDrawSink(nullptr);
}
BENCHMARK(BM_WrappedTextAgainstPlain)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

namespace {

void VisibleSpriteFrame(CSprite& s) {
  for (int i = 0; i < kSprites; ++i) s.Draw(0, float(i % 620) + 10, float(i % 460) + 10, 1, 1, 0, 0xFFFFFF, 1);
  GR_Batch_Flush();
}

void GlyphFrame(CFontTL& font, const std::vector<uint16_t>& line) {
  for (int i = 0; i < kSprites / 100; ++i) font.DrawLine(0, float(i % 460), line.data(), 0xFFFFFF, 1);
  GR_Batch_Flush();
}

void BM_FileFontGlyphsAgainstSpriteQuads(benchmark::State& state) {
  Graphics graphics;
  if (!NullSinkSetUp(state)) return;
  const char* folder = "/usr/share/fonts/truetype/dejavu";
  LoadSave_SetRoots(folder, folder, folder);
  CFontTL font;
  font.CreateFromFile("DejaVuSans.ttf", 16, false, false, 32, 128);
  LoadSave_SetRoots(nullptr, nullptr, nullptr);
  if (font.glyphCount == 0) {
    state.SkipWithError("DejaVuSans.ttf did not load");
    return;
  }
  std::vector<uint16_t> line;
  for (int i = 0; i < 100; ++i)
    line.push_back(uint16_t("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"[i % 52]));
  line.push_back(0);
  GlyphFrame(font, line);  // warms the cache
  BenchSprite b;
  const int32_t rendersBefore = Font_CacheRenders(&font);
  double glyphs = 0, quads = 0;
  for (auto _ : state) {
    glyphs += Seconds([&] { GlyphFrame(font, line); }, 5);
    quads += Seconds([&] { VisibleSpriteFrame(b.sprite); }, 5);
  }
  state.counters["ratio"] = quads > 0 ? glyphs / quads : 0;
  state.counters["renders"] = Font_CacheRenders(&font) - rendersBefore;
  GR_Batch_SetDrawSink(nullptr);
}
BENCHMARK(BM_FileFontGlyphsAgainstSpriteQuads)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
