// The error-stream console collecting 20,000 lines of 54 characters (about 1 MB, what the particle
// and physics tests and fuzz targets collect from the debug console) as the console grows its block,
// at least doubling it, against the same lines collected into a block that grows by the new text and
// 1,024 bytes each time it is full. The "ratio" counter is the second's time / the console's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 20000;
const std::string kLine = "part_particles_create :: particle type does not exist!";

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_ErrStreamConsoleCollectsLines(benchmark::State& state) {
  double ours = 0, stepwise = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    {
      TErrStreamConsole console;
      for (int i = 0; i < kLines; ++i) console.Output("%s", kLine.c_str());
      benchmark::DoNotOptimize(console.Text());
    }
    const double t = Since(start);
    ours += t;
    state.SetIterationTime(t);

    start = Clock::now();
    uint32_t capacity = TErrStreamConsole::kInitialCapacity, length = 0;
    auto* text = static_cast<char*>(MEM_ALLOC(capacity, false));
    for (int i = 0; i < kLines; ++i) {
      const uint32_t add = uint32_t(kLine.size());
      if (length + add + 2 >= capacity) {
        capacity += add + 1024;
        text = static_cast<char*>(MEM_REALLOC(text, capacity));
      }
      std::memcpy(text + length, kLine.data(), add);
      length += add;
      text[length] = '\0';
    }
    benchmark::DoNotOptimize(text);
    MEM_FREE(text);
    stepwise += Since(start);
  }
  state.counters["ratio"] = stepwise / ours;
}
BENCHMARK(BM_ErrStreamConsoleCollectsLines)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
