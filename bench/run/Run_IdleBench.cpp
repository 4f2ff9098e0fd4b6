// An idle game at a room speed of 120: ten seconds of frames paced as the main loop paces them (the
// frame's wait computed from the time the frame took, then the runner's wait). Reports the share of
// one core the pacing thread used and the frames that started late (more than a tenth of a frame
// after their time). The baseline paces with a plain sleep and nothing else.
#include <benchmark/benchmark.h>

#include <ctime>

#include "platform/Platform_Timing.h"
#include "run/Run_MainLoop.h"

namespace {

constexpr int64_t kRate = 120, kFrames = 1200;

int64_t ThreadCpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

template <void (*Wait)(int64_t)>
void PacedFrames(benchmark::State& state) {
  const int64_t period = 1000000 / kRate;
  for (auto _ : state) {
    int64_t late = 0;
    const int64_t cpuStart = ThreadCpuMicroseconds(), wallStart = Timing_Time();
    int64_t last = Timing_Time();
    for (int64_t f = 0; f < kFrames; ++f) {
      Wait(Mainloop_ComputeWait(kRate, Timing_Time() - last, false));
      const int64_t now = Timing_Time();
      if (f > 0 && now - last > period + period / 10) ++late;
      last = now;
    }
    const double cpu = double(ThreadCpuMicroseconds() - cpuStart), wall = double(Timing_Time() - wallStart);
    state.counters["core_share"] = cpu / wall;
    state.counters["late_frames"] = double(late);
  }
}

void PlainSleep(int64_t microseconds) { Timing_Sleep(microseconds); }

void BM_IdleFramesRunnerWait(benchmark::State& state) { PacedFrames<Mainloop_Wait>(state); }
void BM_IdleFramesPlainSleep(benchmark::State& state) { PacedFrames<PlainSleep>(state); }

}  // namespace

BENCHMARK(BM_IdleFramesPlainSleep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleFramesRunnerWait)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
