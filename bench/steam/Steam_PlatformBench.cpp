// The platform services' hot paths. md5_file of a 64 MB file (read in fixed blocks, so memory does
// not grow with the file) against a plain loop of read() in 64 KB blocks through the same digest, in
// the same run: the "ratio" counter is md5_file time / baseline time (goal: at most 1.2). And the
// frame pass with empty queues (the platform tick, the achievement queue, the pause check, the
// script-callback queue and the game-platform SDK's pass), with the heap allocations it makes
// counted (goal: none).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "function/Function_Platform.h"
#include "platform/Platform_Digest.h"
#include "steam/Steam_Platform.h"
#include "steam/Steam_PlatformServices.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
static std::atomic<uint64_t> g_allocations{0};
void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr size_t kFileBytes = size_t(64) << 20;

// A 64 MB file of varied bytes in the temporary folder, made once.
const std::string& BigFile() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorrin_md5_bench.bin";
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = char((i * 7919) >> 5);
    FILE* f = std::fopen(p.c_str(), "wb");
    for (size_t written = 0; f && written < kFileBytes; written += block.size())
      std::fwrite(block.data(), 1, block.size(), f);
    if (f) std::fclose(f);
    return p;
  }();
  return path;
}

// The baseline: read() in 64 KB blocks into the same digest.
void Md5ByRead(const std::string& path, char out[33]) {
  std::vector<uint8_t> block(64 * 1024);
  Md5Context ctx;
  Md5_Init(&ctx);
  const int fd = open(path.c_str(), O_RDONLY);
  for (ssize_t n; fd >= 0 && (n = read(fd, block.data(), block.size())) > 0;) Md5_Update(&ctx, block.data(), size_t(n));
  if (fd >= 0) close(fd);
  Md5_Final(&ctx);
  Md5_HexText(&ctx, out);
}

void BM_Md5FileAgainstRead(benchmark::State& state) {
  const std::string& path = BigFile();
  char a[33], b[33];
  Md5ByRead(path, a);  // one untimed pass each: the file is in the page cache for both
  Platform_Md5OfPath(path, b);
  double baseline = 0, engine = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Md5ByRead(path, a);
    auto t1 = std::chrono::steady_clock::now();
    Platform_Md5OfPath(path, b);
    auto t2 = std::chrono::steady_clock::now();
    baseline += std::chrono::duration<double>(t1 - t0).count();
    engine += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  state.counters["ratio"] = baseline > 0 ? engine / baseline : 0;
  state.counters["same"] = std::string(a) == b ? 1 : 0;
}
BENCHMARK(BM_Md5FileAgainstRead)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FramePassWithEmptyQueues(benchmark::State& state) {
  PlatformServices_Tick();
  ScriptCallbackQueue_Run();
  Steam_ProcessCallbacks();
  const uint64_t before = g_allocations.load();
  for (auto _ : state) {
    PlatformServices_Tick();
    ScriptCallbackQueue_Run();
    Steam_ProcessCallbacks();
  }
  state.counters["allocations"] = double(g_allocations.load() - before);
}
BENCHMARK(BM_FramePassWithEmptyQueues);

}  // namespace
