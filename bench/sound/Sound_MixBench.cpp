// The mixer: 128 looping voices of 16-bit mono at 44.1 kHz resampled into a 48 kHz float stereo
// block of 512 frames, against a loop that only sums 128 already-resampled float stereo streams
// of the same length (goal: at most 3x). And the per-frame update of 128 voices on 16 emitters,
// with the heap allocations it makes counted (goal: none).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "BenchAllocations.h"
#include "option/Option_Main.h"
#include "base/Base_CommandLine.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"

namespace {

using namespace kxal;

constexpr int kVoices = 128, kFrames = 512;

kxal::RenderFn g_render = nullptr;
void* g_user = nullptr;
bool Open(kxal::RenderFn r, void* u, int32_t, int32_t* rate, int32_t* channels) {
  g_render = r;
  g_user = u;
  *rate = 48000;
  *channels = 2;
  return true;
}
void Close() { g_render = nullptr; }
const kxal::AudioBackend kMemory = {Open, Close, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// An engine with one looping sound playing on every voice, spread over 16 emitters.
struct Engine {
  std::vector<int16_t> samples;
  Engine() : samples(44100 * 2) {
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i * 7919) % 30000 - 15000);
    kxal::SetBackend(&kMemory);
    g_GameOptions.newAudio = true;
    CommandLine_SetNoAudio(false);
    Sound_Prepare();
    auto* a = new AudioAsset;
    a->fileName = "bench";
    alGenBuffers(1, &a->deviceBuffer);
    alBufferData(a->deviceBuffer, AL_FORMAT_MONO16, samples.data(), int32_t(samples.size() * 2), 44100);
    g_Audio.AudioAssetTable.push_back(a);
    g_Audio.AudioAssetNames.push_back("bench");
    g_Audio.named.push_back(true);
    for (int e = 0; e < 16; ++e) {
      Audio_CreateEmitter();
      Audio_SetEmitterPosition(e, e * 10.0, 0, 5);
      Audio_SetEmitterFalloff(e, 1, 1000, 1);
    }
    for (int v = 0; v < kVoices; ++v) Audio_PlaySound(v % 16, 0, 1, 1);
  }
  ~Engine() {
    Sound_Shutdown();
    kxal::SetBackend(nullptr);
  }
};

void BM_Mix128Voices(benchmark::State& state) {
  Engine engine;
  std::vector<float> out(kFrames * 2);
  for (auto _ : state) {
    g_render(g_user, out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kVoices * kFrames);
}
BENCHMARK(BM_Mix128Voices);

void BM_SumResampledStreamsBaseline(benchmark::State& state) {
  std::vector<std::vector<float>> streams(kVoices, std::vector<float>(kFrames * 2));
  for (int v = 0; v < kVoices; ++v)
    for (int i = 0; i < kFrames * 2; ++i) streams[size_t(v)][size_t(i)] = float((v * 31 + i) % 100) * 0.001f;
  std::vector<float> out(kFrames * 2);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (const std::vector<float>& s : streams) {
      const float* in = s.data();
      float* o = out.data();
      for (int i = 0; i < kFrames * 2; ++i) o[i] += in[i];
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVoices * kFrames);
}
BENCHMARK(BM_SumResampledStreamsBaseline);

void BM_TickOf128VoicesOn16Emitters(benchmark::State& state) {
  Engine engine;
  Audio_Tick();  // the first frame stamps the clocks
  const long before = g_benchNews.load();
  for (auto _ : state) Audio_Tick();
  state.counters["allocations_per_tick"] =
      benchmark::Counter(double(g_benchNews.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_TickOf128VoicesOn16Emitters);

}  // namespace
