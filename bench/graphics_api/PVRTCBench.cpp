// Software decoding of PVRTC images: a 512 x 512 image in the 4-bit and in the 2-bit mode from blocks
// of varied bytes, against BM_PVRTCOutputBaseline, which writes the same output (one pass of plain
// stores over the 1 MiB of pixels). Compare the decodes' time per image with it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "graphics_api/GraphicsAPI_PVRTC.h"

namespace {

constexpr int kSide = 512;

std::vector<uint8_t> Blocks(bool twoBit) {
  std::vector<uint8_t> data(PVRTC_DataSize(twoBit, kSide, kSide));
  uint32_t x = 2463534242u;
  for (uint8_t& b : data) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = uint8_t(x);
  }
  return data;
}

void Decode(benchmark::State& state, bool twoBit) {
  const std::vector<uint8_t> data = Blocks(twoBit);
  std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
  for (auto _ : state) {
    PVRTC_Decode(data.data(), data.size(), twoBit, kSide, kSide, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

static void BM_PVRTCDecode4Bit(benchmark::State& state) { Decode(state, false); }
BENCHMARK(BM_PVRTCDecode4Bit)->Unit(benchmark::kMillisecond);

static void BM_PVRTCDecode2Bit(benchmark::State& state) { Decode(state, true); }
BENCHMARK(BM_PVRTCDecode2Bit)->Unit(benchmark::kMillisecond);

static void BM_PVRTCOutputBaseline(benchmark::State& state) {
  std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
  for (auto _ : state) {
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(i);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PVRTCOutputBaseline)->Unit(benchmark::kMillisecond);
