// Cost of updating and drawing 10,000 live particles, each against a plain baseline in the same run.
//
// The system is in its steady state: an emitter streams 100 particles a step of a type that lives
// 100 steps, so 100 die and 100 are born in every update and 10,000 are alive. The type moves them
// with a speed increment, a direction increment and gravity, grows them and fades them.
//
// BM_ParticleUpdateAgainstPlainLoop: ParticleSystem_Update against a plain loop over 10,000 structs
// doing the same motion arithmetic (increments, gravity with its direction and speed, the move, the
// size and the alpha); the counter "ratio" is update time / loop time (goal: at most 3).
//
// BM_ParticleDrawAgainstBatch: ParticleSystem_Draw of the 10,000 disk particles against pushing
// 10,000 quads of the same texture through GR_Batch_Alloc directly; "ratio" is draw time / push time
// (goal: at most 1.5). Graphics start on the offscreen context and every flush goes to a sink that
// draws nothing.
//
// "allocations" counts the calls of operator new in 100 steady frames of update and draw (goal: 0;
// counted outside sanitizer builds), "regrowths" the times the particle list moved (goal: 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "BenchAllocations.h"
#include "BenchGraphics.h"
#include "Shell_GL.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_BuiltinResources.h"
#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "particle/Particle_System.h"

namespace {

constexpr int kParticles = 10000;
constexpr int kDisk = 1;

// A system in its steady state of 10,000 particles (see the top of the file).
struct SteadySystem {
  SteadySystem() {
    type = ParticleType_Create();
    ParticleType_Shape(type, kDisk);
    ParticleType_Life(type, 100, 100);
    ParticleType_Speed(type, 1, 3, 0.01f, 0);
    ParticleType_Direction(type, 0, 360, 0.5f, 0);
    ParticleType_Gravity(type, 0.05f, 270);
    ParticleType_Size(type, 0.1f, 0.3f, 0.001f, 0);
    ParticleType_Alpha3(type, 1, 0.8f, 0);
    system = ParticleSystem_Create();
    const int32_t e = ParticleEmitter_Create(system);
    ParticleEmitter_Region(system, e, 100, 540, 100, 380, kEmitterRectangle, kDistributionLinear);
    ParticleEmitter_Stream(system, e, type, kParticles / 100);
    for (int i = 0; i < 200; ++i) ParticleSystem_Update(system);
  }
  ~SteadySystem() { Particle_FreeAll(); }
  int32_t type, system;
};

// The plain struct and loop the update is measured against.
struct Plain {
  float x, y, speed, direction, size, alpha;
  int age, life;
};

void PlainFrame(std::vector<Plain>& plain) {
  constexpr float kDeg = 3.14159265f / 180.0f;
  for (Plain& p : plain) {
    ++p.age;
    p.speed = std::max(p.speed + 0.01f, 0.0f);
    p.direction += 0.5f;
    const float d = p.direction * kDeg, g = 270 * kDeg;
    const float vx = std::cos(d) * p.speed + std::cos(g) * 0.05f;
    const float vy = -std::sin(d) * p.speed - std::sin(g) * 0.05f;
    const float a = std::atan2(vy, vx) / kDeg;
    const float direction = a > 0 ? 360 - a : -a;
    p.direction = direction - 360 * std::floor(direction / 360);
    p.speed = std::sqrt(vx * vx + vy * vy);
    p.x += p.speed * std::cos(p.direction * kDeg);
    p.y -= p.speed * std::sin(p.direction * kDeg);
    p.size = std::max(p.size + 0.001f, 0.0f);
    const float c = 2.0f * float(p.age) / float(p.life);
    p.alpha = c < 1 ? (1 - c) * 1 + c * 0.8f : (2 - c) * 0.8f;
    if (p.age >= p.life) p.age = 0;
  }
  benchmark::DoNotOptimize(plain.data());
}

std::vector<Plain> PlainParticles() {
  std::vector<Plain> plain(kParticles);
  for (int i = 0; i < kParticles; ++i)
    plain[size_t(i)] = {float(i % 640), float(i % 480), 2, float(i % 360), 0.2f, 1, i % 100, 100};
  return plain;
}

template <typename F>
double Seconds(F f, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < repeats; ++r) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Graphics and the shape textures for one benchmark, released again at its end.
struct Graphics {
  bool Start(benchmark::State& state) {
    if (!BenchGraphics_StartNullSink(state, 640, 480)) return false;
    size_t length = 0;
    const uint8_t* table = BuiltinResources_Build(&length);
    BuiltinResources_Set(table, length);
    Particle_CreateTextures();
    g_GPUState.dirtyRender = g_GPUState.dirtySampler = g_GPUState.combinedDirty = 0;
    return true;
  }
  ~Graphics() {
    GR_Batch_SetDrawSink(nullptr);
    Particle_Shutdown();
    BenchGraphics_Stop();
  }
};

void DrawFrame(int32_t system) {
  ParticleSystem_Draw(system);
  GR_Batch_Flush();
}

// The same number of quads of the disk texture written straight into the batch.
void BatchFrame(const ParticleSystem& s) {
  TextureRecord* texture = Particle_ShapeTexture(kDisk);
  for (int32_t i = 0; i < s.count; ++i) {
    const Particle& p = s.particles[size_t(i)];
    auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, texture, 24, 6));
    const float h = 32 * p.size, x = p.x, y = p.y;
    const uint32_t c = 0xFF000000u | uint32_t(p.colour);
    v[0] = {x - h, y - h, 0, c, 0, 0};
    v[1] = {x + h, y - h, 0, c, 1, 0};
    v[2] = {x + h, y + h, 0, c, 1, 1};
    v[3] = v[2];
    v[4] = {x - h, y + h, 0, c, 0, 1};
    v[5] = v[0];
  }
  GR_Batch_Flush();
}

void BM_ParticleUpdate(benchmark::State& state) {
  SteadySystem steady;
  for (auto _ : state) ParticleSystem_Update(steady.system);
  state.counters["live"] = ParticleSystem_ParticleCount(steady.system);
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlainMotionLoop(benchmark::State& state) {
  std::vector<Plain> plain = PlainParticles();
  for (auto _ : state) PlainFrame(plain);
}
BENCHMARK(BM_PlainMotionLoop)->Unit(benchmark::kMicrosecond);

void BM_ParticleUpdateAgainstPlainLoop(benchmark::State& state) {
  SteadySystem steady;
  std::vector<Plain> plain = PlainParticles();
  double update = 0, loop = 0;
  for (auto _ : state) {
    update += Seconds([&] { ParticleSystem_Update(steady.system); }, 10);
    loop += Seconds([&] { PlainFrame(plain); }, 10);
  }
  state.counters["ratio"] = loop > 0 ? update / loop : 0;
}
BENCHMARK(BM_ParticleUpdateAgainstPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ParticleDrawAgainstBatch(benchmark::State& state) {
  Graphics graphics;
  if (!graphics.Start(state)) return;
  SteadySystem steady;
  const ParticleSystem& s = *ParticleSystem_Get(steady.system);
  double draw = 0, push = 0;
  for (auto _ : state) {
    draw += Seconds([&] { DrawFrame(steady.system); }, 10);
    push += Seconds([&] { BatchFrame(s); }, 10);
  }
  state.counters["ratio"] = push > 0 ? draw / push : 0;
}
BENCHMARK(BM_ParticleDrawAgainstBatch)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ParticleSteadyFrameAllocations(benchmark::State& state) {
  Graphics graphics;
  if (!graphics.Start(state)) return;
  SteadySystem steady;
  const ParticleSystem& s = *ParticleSystem_Get(steady.system);
  long allocations = 0, regrowths = 0;
  for (auto _ : state) {
    const long before = g_benchNews.load();
    for (int frame = 0; frame < 100; ++frame) {
      const Particle* list = s.particles.data();
      ParticleSystem_Update(steady.system);
      DrawFrame(steady.system);
      regrowths += s.particles.data() != list;
    }
    allocations += g_benchNews.load() - before;
  }
  state.counters["allocations"] = double(allocations);
  state.counters["regrowths"] = double(regrowths);
}
BENCHMARK(BM_ParticleSteadyFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
