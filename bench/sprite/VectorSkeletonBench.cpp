// Cost of drawing vector and skeleton sprites, each against a plain baseline in the same run.
//
// BM_VectorFrameAgainstBatch: one vector frame of 10,000 solid triangles (a grid of 5,000 squares
// in one subshape) drawn with Sprite_DrawVectorFrame, against the same triangles pushed into the
// batch from their vertices already placed (30,000 indexed vertex writes). The counter "ratio" is vector time /
// baseline time (goal: at most 1.5); "allocations_per_frame" counts the vector side's heap blocks (goal: 0).
//
// BM_SkeletonsAgainstPlainLoop: 100 states of a 30-bone, 30-slot skeleton (a chain of bones, a
// region on each) posed a frame further on an animation that turns every bone, all in step (as
// instances made together play), and drawn; against a
// plain loop that takes each bone's angle from a table, makes the same 30 bone transforms (sine,
// cosine, a 2 × 2 product), places each region's four corners and writes the same 100 × 30 × 6
// vertices into the batch. "ratio" is skeleton time / loop time (goal: at most 1.5);
// "allocations_per_frame" counts the skeleton side's heap blocks (goal: 0), and
// "allocations_per_unowned_draw" those of a draw through a state started afresh.
// BM_SkeletonsApartAgainstPlainLoop: the same with each state a frame ahead of the one before (states
// made at different times), the plain loop taking each state's angles from the table on its own.
//
// Before timing, each benchmark draws one frame of both sides into a recording sink and is skipped
// with an error unless they hand the batch the same vertices (same count, layout, colours and
// texture coordinates; positions within 1/1000 of a pixel, since the skeleton's animation time is
// summed frame by frame).
//
// "ratio_median" is the median of the iterations' own ratios (each iteration times its two sides
// back to back), which moves less with other work on the machine than the ratio of the totals.
//
// Graphics start up on the offscreen context; every flush goes to a sink that draws nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchAllocations.h"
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

// The vertices one call of `frame` hands the batch, as (layout, bytes) per draw.
struct Recorded {
  std::vector<int> formats;
  std::vector<std::vector<uint8_t>> bytes;
};
Recorded g_recorded;
template <typename Frame>
Recorded Record(Frame&& frame) {
  g_recorded = Recorded{};
  GR_Batch_SetDrawSink([](int, int count, const uint8_t* v, int format, const TextureRecord*) {
    g_recorded.formats.push_back(format);
    g_recorded.bytes.emplace_back(v, v + size_t(count) * size_t(format));
  });
  frame();
  GR_Batch_SetDrawSink(BenchGraphics_NullSink);
  return std::move(g_recorded);
}

// "" when both sides drew the same vertices (the whole stream, whatever the draws' boundaries):
// positions within 1/1000, colours and texture coordinates exact; else what differs.
std::string Compare(const Recorded& one, const Recorded& other) {
  auto flat = [](const Recorded& r, int* format) {
    std::vector<uint8_t> all;
    *format = r.formats.empty() ? 0 : r.formats[0];
    for (size_t i = 0; i < r.bytes.size(); ++i) {
      if (r.formats[i] != *format) *format = -1;
      all.insert(all.end(), r.bytes[i].begin(), r.bytes[i].end());
    }
    return all;
  };
  int f1 = 0, f2 = 0;
  const std::vector<uint8_t> a = flat(one, &f1), b = flat(other, &f2);
  if (f1 != f2 || f1 <= 0) return "the layouts differ";
  if (a.size() != b.size() || a.empty())
    return "vertex counts differ: " + std::to_string(a.size() / size_t(f1)) + " and " +
           std::to_string(b.size() / size_t(f2));
  for (size_t at = 0; at < a.size(); at += size_t(f1)) {
    float pa[3], pb[3];
    std::memcpy(pa, &a[at], 12);
    std::memcpy(pb, &b[at], 12);
    for (int k = 0; k < 3; ++k)
      if (!(std::fabs(pa[k] - pb[k]) <= 1e-3f)) return "vertex " + std::to_string(at / size_t(f1)) + " is elsewhere";
    if (std::memcmp(&a[at + 12], &b[at + 12], size_t(f1) - 12) != 0)
      return "vertex " + std::to_string(at / size_t(f1)) + " has another colour or texture coordinate";
  }
  return "";
}

// The median of the iterations' own ratios: each iteration times its two sides back to back, so
// this one moves less than the ratio of the totals when other work on the machine takes a slice of
// one side.
double Median(std::vector<double> ratios) {
  if (ratios.empty()) return 0;
  std::sort(ratios.begin(), ratios.end());
  const size_t n = ratios.size();
  return n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
}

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
  const SWF_ShapeItem* shape = SWF_As<SWF_ShapeItem>(sprite->vector->vectorItems[0].get());
  if (!shape) {
    state.SkipWithError("the grid did not load as a shape");
    return;
  }
  const SWF_SubShape& sub = shape->groups[0].subshapes[0];
  auto vectorFrame = [&] {
    Sprite_DrawVectorFrame(sprite.get(), 0, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    GR_Batch_Flush();
  };
  // The same triangles as placed vertices and their indices, as a caller holding them would push,
  // in the colour the vector side gives them (its colour terms scale the fill's 0xFF3366CC a little).
  const Recorded drawn = Record(vectorFrame);
  uint32_t colour = 0;
  if (!drawn.bytes.empty() && drawn.bytes[0].size() >= 16) std::memcpy(&colour, &drawn.bytes[0][12], 4);
  std::vector<Vertex16> placed;
  for (const SWF_Point& p : sub.vertices) placed.push_back({p.x * 0.05f + 10, p.y * 0.05f + 10, 0, colour});
  const auto& indices = sub.triangles;
  auto batchFrame = [&] {
    for (size_t start = 0; start < indices.size(); start += 12000) {
      const size_t n = std::min<size_t>(12000, indices.size() - start);
      auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(4, GR_White_Texture_Record(), 16, int(n)));
      for (size_t i = 0; i < n; ++i) v[i] = placed[indices[start + i]];
    }
    GR_Batch_Flush();
  };
  if (const std::string differs = Compare(drawn, Record(batchFrame)); !differs.empty()) {
    state.SkipWithError(("the two sides draw differently: " + differs).c_str());
    return;
  }
  double vector = 0, baseline = 0;
  std::vector<double> ratios;
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    const long before = g_benchNews.load();
    const double v = BenchGraphics_Seconds(vectorFrame, 10);
    allocations += g_benchNews.load() - before;
    frames += 10;
    const double b = BenchGraphics_Seconds(batchFrame, 10);
    vector += v;
    baseline += b;
    if (b > 0) ratios.push_back(v / b);
  }
  state.counters["ratio"] = baseline > 0 ? vector / baseline : 0;
  state.counters["ratio_median"] = Median(ratios);
  state.counters["triangles"] = double(sub.triangles.size() / 3);
  state.counters["allocations_per_frame"] = frames > 0 ? double(allocations) / double(frames) : 0;
  sprite.reset();
}
BENCHMARK(BM_VectorFrameAgainstBatch)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- Skeletons ----

constexpr int kBones = 30, kStates = 100;

std::string ChainJson() {
  std::string bones, slots, skin, rotate;
  for (int i = 0; i < kBones; ++i) {
    std::string name = "b";
    name += std::to_string(i);
    bones += std::string(i ? "," : "") + "{\"name\": \"" + name + "\"" +
             (i ? ", \"parent\": \"b" + std::to_string(i - 1) + "\", \"x\": 4" : "") + "}";
    slots += std::string(i ? "," : "") + "{\"name\": \"s" + std::to_string(i) + "\", \"bone\": \"" + name +
             "\", \"attachment\": \"r\"}";
    skin += std::string(i ? "," : "") + "\"s" + std::to_string(i) + "\": {\"r\": {\"width\": 6, \"height\": 6}}";
    rotate += std::string(i ? "," : "") + "\"" + name +
              "\": {\"rotate\": [{\"time\": 0, \"angle\": 0}, {\"time\": 1, \"angle\": 12}]}";
  }
  return "{\"bones\": [" + bones + "], \"slots\": [" + slots + "], \"skins\": {\"default\": {" + skin +
         "}}, \"animations\": {\"a wave along the whole chain\": {\"bones\": {" + rotate + "}}}}";
}

// `apart`: each state plays its own frame (the frame plus its number) instead of all in step.
template <bool apart>
void SkeletonsAgainstPlainLoop(benchmark::State& state) {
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
      states[size_t(i)]->Pose(frame + (apart ? i : 0), 30, float(i % 10) * 60 + 20, float(i / 10) * 45 + 20, 1, 1, 0);
      Skeleton_Draw(*states[size_t(i)], 0xFFFFFF, 1);
    }
    GR_Batch_Flush();
  };
  TextureRecord* texture = GR_Texture_Get_Record(atlas.pages[0].textureId);
  // The plain side: every region's corners in its bone, texture coordinates and triangle order, and
  // the chain's bone offset, as a caller holding them would keep them.
  const skeleton::Attachment& region = *states[0]->slots[0].attachment;
  float corners[8], uvs[8];
  uint8_t triangles[6];
  std::copy(region.corners, region.corners + 8, corners);
  std::copy(region.uvs.begin(), region.uvs.begin() + 8, uvs);
  std::copy(region.triangles.begin(), region.triangles.begin() + 6, triangles);
  struct Plain {
    float a, b, c, d, x, y;
  };
  std::vector<Plain> bones(kBones);
  std::vector<float> angles(kBones);
  auto plainFrame = [&] {
    ++frame;
    // Each bone's angle this frame: the root's is the pose's (0), the others' the animation's (12
    // degrees over one second of 30 frames); once for all states in step, else for each state.
    for (int k = 0; k < kBones; ++k) angles[size_t(k)] = k ? float(frame % 30) / 30.0f * 12.0f : 0.0f;
    for (int i = 0; i < kStates; ++i) {
      if constexpr (apart)
        for (int k = 0; k < kBones; ++k) angles[size_t(k)] = k ? float((frame + i) % 30) / 30.0f * 12.0f : 0.0f;
      const float px = float(i % 10) * 60 + 20, py = float(i / 10) * 45 + 20;
      for (int k = 0; k < kBones; ++k) {
        const float r = angles[size_t(k)] * 0.017453292f, cs = std::cos(r), sn = std::sin(r);
        if (k == 0) {
          bones[0] = {cs, -sn, sn, cs, 0, 0};
          continue;
        }
        const Plain& p = bones[size_t(k - 1)];
        bones[size_t(k)] = {p.a * cs + p.b * sn,  -p.a * sn + p.b * cs, p.c * cs + p.d * sn,
                            -p.c * sn + p.d * cs, p.a * 4 + p.x,        p.c * 4 + p.y};
      }
      for (int k = 0; k < kBones; ++k) {
        const Plain& p = bones[size_t(k)];
        float sx[4], sy[4];
        for (int j = 0; j < 4; ++j) {
          const float lx = corners[j * 2], ly = corners[j * 2 + 1];
          sx[j] = px + (p.a * lx + p.b * ly + p.x);
          sy[j] = py - (p.c * lx + p.d * ly + p.y);
        }
        auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(4, texture, 24, 6));
        for (int j = 0; j < 6; ++j) {
          const size_t t = triangles[j];
          v[j] = {sx[t], sy[t], 0, 0xFFFFFFFFu, uvs[t * 2], uvs[t * 2 + 1]};
        }
      }
    }
    GR_Batch_Flush();
  };
  // One frame of each side at the same frame number.
  frame = 6;
  const Recorded posed = Record(skeletonFrame);
  frame = 6;
  if (const std::string differs = Compare(posed, Record(plainFrame)); !differs.empty()) {
    state.SkipWithError(("the two sides draw differently: " + differs).c_str());
    return;
  }
  double skeletons = 0, baseline = 0;
  std::vector<double> ratios;
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    const long before = g_benchNews.load();
    const double k = BenchGraphics_Seconds(skeletonFrame, 5);
    allocations += g_benchNews.load() - before;
    frames += 5;
    const double b = BenchGraphics_Seconds(plainFrame, 5);
    skeletons += k;
    baseline += b;
    if (b > 0) ratios.push_back(k / b);
  }
  state.counters["ratio"] = baseline > 0 ? skeletons / baseline : 0;
  state.counters["ratio_median"] = Median(ratios);
  state.counters["allocations_per_frame"] = frames > 0 ? double(allocations) / double(frames) : 0;
  // A skeleton drawn without a state of its own (draw_sprite from another instance, draw_skeleton
  // without names) starts a state afresh each time: first animation (its name too long to be held
  // in place), default skin, pose, draw. That allocates nothing either.
  const long before = g_benchNews.load();
  for (int i = 0; i < 10; ++i) {
    skeleton::Instance& s = *states[0];
    s.Reset();
    Skeleton_SetAnimation(s, nullptr, 0);
    Skeleton_SetSkin(s, nullptr);
    s.Pose(i, 30, 20, 20, 1, 1, 0);
    Skeleton_Draw(s, 0xFFFFFF, 1);
  }
  GR_Batch_Flush();
  state.counters["allocations_per_unowned_draw"] = double(g_benchNews.load() - before) / 10;
  states.clear();
}
void BM_SkeletonsAgainstPlainLoop(benchmark::State& state) { SkeletonsAgainstPlainLoop<false>(state); }
BENCHMARK(BM_SkeletonsAgainstPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_SkeletonsApartAgainstPlainLoop(benchmark::State& state) { SkeletonsAgainstPlainLoop<true>(state); }
BENCHMARK(BM_SkeletonsApartAgainstPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
