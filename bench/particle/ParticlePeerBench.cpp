// The engine's side of the particle scene compared with the peer engine (bench/peers/particles,
// bench/README.md): one system over a 1280 x 720 window whose centred 640 x 360 rectangle streams
// count / 120 particles a step (linear distribution); each lives 120 steps (2 s at 60 steps a second),
// starts in a random direction at 50 to 150 px/s, grows from 8 to 16 px (the 64-pixel disk shape
// from 0.125 to 0.25) and fades from (255, 255, 64, 1) to (255, 25, 0, 0).
//
// BM_PeerParticleScene/N: after 240 steps into the steady state, every iteration is one frame: the
// update step (timed alone), then the frame's drawing (clear, the system, finish, glFinish, swap).
// Counters: "update_ms" and "frame_ms", the medians over the frames; "live", the particle count;
// "coverage", the share of pixels of one more frame that are not the clear colour.
//
// BM_PeerParticleUpdate/N: the update step of the same system alone, without graphics.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchPeer.h"
#include "Shell_GL.h"
#include "graphics/BenchRenderer.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_BuiltinResources.h"
#include "particle/Particle_System.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kDiskShape = 1;
constexpr int kStepsPerSecond = 60, kLifeSteps = 2 * kStepsPerSecond;

struct PeerParticles {
  int32_t type, system;
  explicit PeerParticles(int count) {
    type = ParticleType_Create();
    ParticleType_Shape(type, kDiskShape);
    ParticleType_Life(type, kLifeSteps, kLifeSteps);
    ParticleType_Speed(type, 50.0f / kStepsPerSecond, 150.0f / kStepsPerSecond, 0, 0);
    ParticleType_Direction(type, 0, 360, 0, 0);
    ParticleType_Size(type, 0.125f, 0.125f, 0.125f / kLifeSteps, 0);
    ParticleType_Colour2(type, 0x40FFFF, 0x0019FF);  // red in the lowest byte
    ParticleType_Alpha2(type, 1, 0);
    system = ParticleSystem_Create();
    const int32_t e = ParticleEmitter_Create(system);
    ParticleEmitter_Region(system, e, 320, 960, 180, 540, kEmitterRectangle, kDistributionLinear);
    ParticleEmitter_Stream(system, e, type, count / kLifeSteps);
    for (int i = 0; i < 2 * kLifeSteps; ++i) ParticleSystem_Update(system);
  }
  ~PeerParticles() { Particle_FreeAll(); }
};

// The shape textures, made from the built-in images and freed before the renderer goes.
struct ShapeTextures {
  ShapeTextures() {
    size_t length = 0;
    const uint8_t* table = BuiltinResources_Build(&length);
    BuiltinResources_Set(table, length);
    Particle_CreateTextures();
  }
  ~ShapeTextures() { Particle_Shutdown(); }
};

void Frame(int32_t system) {
  GR_D3D_Start_Frame();
  GR_D3D_Clear(kPeerClearColour, 1.0f, 0, kClearAll);
  ParticleSystem_Draw(system);
  GR_D3D_Finish_Frame(true);
  g_GL.Finish();
}

double Milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_PeerParticleScene(benchmark::State& state) {
  // The scene needs a window of its own size: a context another benchmark made is replaced.
  if (Shell_GL_HasContext()) Shell_GL_DestroyContext();
  BenchRenderer renderer(kWidth, kHeight);
  if (!renderer.ok) {
    state.SkipWithError(("graphics did not start " + renderer.error).c_str());
    return;
  }
  ShapeTextures shapes;
  {
    PeerParticles scene(int(state.range(0)));
    std::vector<double> updates, frames;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      ParticleSystem_Update(scene.system);
      const auto updated = std::chrono::steady_clock::now();
      Frame(scene.system);
      Shell_GL_Swap();
      const auto drawn = std::chrono::steady_clock::now();
      updates.push_back(Milliseconds(start, updated));
      frames.push_back(Milliseconds(updated, drawn));
    }
    Frame(scene.system);
    state.counters["coverage"] = BenchPeer_Coverage(kWidth, kHeight);
    state.counters["update_ms"] = BenchPeer_Median(updates);
    state.counters["frame_ms"] = BenchPeer_Median(frames);
    state.counters["live"] = ParticleSystem_ParticleCount(scene.system);
  }
}
BENCHMARK(BM_PeerParticleScene)->Arg(10000)->Arg(50000)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerParticleUpdate(benchmark::State& state) {
  PeerParticles scene(int(state.range(0)));
  for (auto _ : state) ParticleSystem_Update(scene.system);
  state.counters["live"] = ParticleSystem_ParticleCount(scene.system);
}
BENCHMARK(BM_PeerParticleUpdate)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
