// Cost of drawing vector and skeleton sprites, each against a plain baseline in the same run.
//
// BM_VectorFrameAgainstBatch: one vector frame of 10,000 solid triangles (a grid of 5,000 squares
// in one subshape) drawn with Sprite_DrawVectorFrame, against the same triangles pushed into the
// batch from their vertices already placed (30,000 indexed vertex writes). The counter "ratio" is vector time /
// baseline time (goal: at most 1.5).
//
// BM_SkeletonsAgainstPlainLoop: 100 states of a 30-bone, 30-slot skeleton (a chain of bones, a
// region on each) posed a frame further on an animation that turns every bone, and drawn; against a
// plain loop that makes the same 30 bone transforms (sine, cosine, a 2 × 2 product) and writes the
// same 100 × 30 × 6 vertices into the batch. "ratio" is skeleton time / loop time (goal: at most 1.5).
//
// Graphics start up on the offscreen context; every flush goes to a sink that draws nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchGraphics.h"
#include "Iospack_Vector.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Skeleton.h"
#include "sprite/Sprite_Vector.h"
#include "sprite/Sprite_VectorSkeleton.h"

namespace {

struct Graphics {
  ~Graphics() { BenchGraphics_Stop(); }
};

// ---- Vector ----

constexpr int kSquares = 5000;

std::unique_ptr<CSprite> GridSprite() {
  iospack::VectorSubShape s;
  s.fillIndex = 0;
  for (int i = 0; i < kSquares; ++i) {
    const float x = float(i % 100) * 120, y = float(i / 100) * 120;  // 6 × 6 pixels, a pixel apart
    const uint32_t k = uint32_t(s.vertices.size());
    s.vertices.insert(s.vertices.end(), {{x, y}, {x + 120, y}, {x + 120, y + 120}, {x, y + 120}});
    s.triangles.insert(s.triangles.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
    if (s.vertices.size() >= 65532) break;
  }
  iospack::VectorItem item;
  item.kind = 1;
  iospack::VectorFill fill;
  fill.colour = 0xFF3366CCu;
  item.groups.push_back({{fill}, {}, {s}});
  iospack::VectorArt art;
  art.items = {item};
  art.bounds = {0, 12000, 0, 6000};
  iospack::VectorFrame frame;
  frame.objects.resize(1);
  art.frames = {frame};
  const std::vector<uint8_t> block = iospack::WriteVectorBlock(art);
  auto sprite = std::make_unique<CSprite>();
  sprite->kind = SPRITE_KIND_VECTOR;
  Sprite_LoadVectorData(sprite.get(), block.data(), block.size(), 0, 0);
  return sprite;
}

void BM_VectorFrameAgainstBatch(benchmark::State& state) {
  Graphics graphics;
  if (!BenchGraphics_StartNullSink(state, 640, 480)) return;
  std::unique_ptr<CSprite> sprite = GridSprite();
  const SWF_SubShape& sub = sprite->vector->items[0].groups[0].subshapes[0];
  // The same triangles as placed vertices and their indices, as a caller holding them would push.
  std::vector<Vertex16> placed;
  for (const SWF_Point& p : sub.vertices) placed.push_back({p.x * 0.05f + 10, p.y * 0.05f + 10, 0, 0xFF3366CCu});
  const std::vector<uint16_t>& indices = sub.triangles;
  auto vectorFrame = [&] {
    Sprite_DrawVectorFrame(sprite.get(), 0, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    GR_Batch_Flush();
  };
  auto batchFrame = [&] {
    for (size_t start = 0; start < indices.size(); start += 12000) {
      const size_t n = std::min<size_t>(12000, indices.size() - start);
      auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(4, GR_White_Texture_Record(), 16, int(n)));
      for (size_t i = 0; i < n; ++i) v[i] = placed[indices[start + i]];
    }
    GR_Batch_Flush();
  };
  double vector = 0, baseline = 0;
  for (auto _ : state) {
    vector += BenchGraphics_Seconds(vectorFrame, 10);
    baseline += BenchGraphics_Seconds(batchFrame, 10);
  }
  state.counters["ratio"] = baseline > 0 ? vector / baseline : 0;
  state.counters["triangles"] = double(sub.triangles.size() / 3);
  sprite.reset();
}
BENCHMARK(BM_VectorFrameAgainstBatch)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- Skeletons ----

constexpr int kBones = 30, kStates = 100;

std::string ChainJson() {
  std::string bones, slots, skin, rotate;
  for (int i = 0; i < kBones; ++i) {
    const std::string name = "b" + std::to_string(i);
    bones += std::string(i ? "," : "") + "{\"name\": \"" + name + "\"" +
             (i ? ", \"parent\": \"b" + std::to_string(i - 1) + "\", \"x\": 4" : "") + "}";
    slots += std::string(i ? "," : "") + "{\"name\": \"s" + std::to_string(i) + "\", \"bone\": \"" + name +
             "\", \"attachment\": \"r\"}";
    skin += std::string(i ? "," : "") + "\"s" + std::to_string(i) + "\": {\"r\": {\"width\": 6, \"height\": 6}}";
    rotate += std::string(i ? "," : "") + "\"" + name +
              "\": {\"rotate\": [{\"time\": 0, \"angle\": 0}, {\"time\": 1, \"angle\": 12}]}";
  }
  return "{\"bones\": [" + bones + "], \"slots\": [" + slots + "], \"skins\": {\"default\": {" + skin +
         "}}, \"animations\": {\"wave\": {\"bones\": {" + rotate + "}}}}";
}

void BM_SkeletonsAgainstPlainLoop(benchmark::State& state) {
  Graphics graphics;
  if (!BenchGraphics_StartNullSink(state, 640, 480)) return;
  skeleton::Atlas atlas;
  std::vector<uint8_t> white(16 * 16 * 4, 0xFF);
  atlas.pages.push_back({"page", 16, 16, GR_Texture_Create_From_Pixels(16, 16, white.data(), uint32_t(white.size()))});
  atlas.regions.push_back({"r", 0, 0, 0, 1, 1, false});
  skeleton::SkeletonData data;
  std::string error;
  const std::string json = ChainJson();
  if (!skeleton::ReadSkeleton(json.c_str(), json.size(), atlas, &data, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::unique_ptr<skeleton::Instance>> states;
  for (int i = 0; i < kStates; ++i) states.push_back(std::make_unique<skeleton::Instance>(&data, &atlas));
  int32_t frame = 0;
  auto skeletonFrame = [&] {
    ++frame;
    for (int i = 0; i < kStates; ++i) {
      states[size_t(i)]->Pose(frame, 30, float(i % 10) * 60 + 20, float(i / 10) * 45 + 20, 1, 1, 0);
      Skeleton_Draw(*states[size_t(i)], 0xFFFFFF, 1);
    }
    GR_Batch_Flush();
  };
  TextureRecord* texture = GR_Texture_Get_Record(atlas.pages[0].textureId);
  struct Plain {
    float a, b, c, d, x, y;
  };
  std::vector<Plain> bones(kBones);
  auto plainFrame = [&] {
    ++frame;
    for (int i = 0; i < kStates; ++i) {
      for (int k = 0; k < kBones; ++k) {
        const float angle = (float(frame % 30) * 0.4f + float(k) * 0.01f) * 0.017453292f;
        const float cs = std::cos(angle), sn = std::sin(angle);
        const Plain p = k ? bones[size_t(k - 1)] : Plain{1, 0, 0, 1, float(i % 10) * 60 + 20, float(i / 10) * 45 + 20};
        bones[size_t(k)] = {p.a * cs + p.b * sn,  -p.a * sn + p.b * cs, p.c * cs + p.d * sn,
                            -p.c * sn + p.d * cs, p.a * 4 + p.x,        p.c * 4 + p.y};
      }
      for (int k = 0; k < kBones; ++k) {
        const Plain& p = bones[size_t(k)];
        auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(4, texture, 24, 6));
        const float corners[6][2] = {{-3, 3}, {3, 3}, {3, -3}, {3, -3}, {-3, -3}, {-3, 3}};
        for (int j = 0; j < 6; ++j) {
          const float lx = corners[j][0], ly = corners[j][1];
          v[j] = {p.a * lx + p.b * ly + p.x, p.y - (p.c * lx + p.d * ly), 0, 0xFFFFFFFFu, 0, 1};
        }
      }
    }
    GR_Batch_Flush();
  };
  double skeletons = 0, baseline = 0;
  for (auto _ : state) {
    skeletons += BenchGraphics_Seconds(skeletonFrame, 5);
    baseline += BenchGraphics_Seconds(plainFrame, 5);
  }
  state.counters["ratio"] = baseline > 0 ? skeletons / baseline : 0;
  states.clear();
}
BENCHMARK(BM_SkeletonsAgainstPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
