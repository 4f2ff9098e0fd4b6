// The platform services' hot paths. md5_file of a 64 MB file (read in fixed blocks, so memory does
// not grow with the file) against a plain loop of read() in 64 KB blocks through the same digest, in
// the same run: the "ratio" counter is md5_file time / baseline time (goal: at most 1.2). And the
// frame pass with empty queues (the platform tick, the achievement queue, the pause check, the
// script-callback queue and the game-platform SDK's pass), with the heap allocations it makes
// counted (goal: none). With the test SDK library the tests build: the game-platform SDK's frame pass
// with nothing pending against calling the library's run-callbacks entry by pointer (goal: at most
// 1.5x, nothing allocated), and the entries text of a score download at 100, 1,000 and 10,000
// entries (goal: linear). And the achievement cache of a full queue read at start-up, written back
// once against once per record read.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <vector>

#include "BenchAllocations.h"
#include "function/Function_Platform.h"
#include "platform/Platform_Digest.h"
#include "steam/Steam_Sdk.h"
#include "code/Code_General.h"
#include "buffer/Buffer_SaveArea.h"
#include "steam/Steam_AchievementQueue.h"
#include "steam/Steam_PlatformServices.h"
#include "steam/Steam_Services.h"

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

// A cache file of a full queue (2,049 records) read at start-up: written back once after the read,
// against writing the file after each record read (the queue built by adding the same records one
// at a time, each add writing the file). "ratio" is per-record time / once time.
void BM_AchievementCacheLoadWrittenOnce(benchmark::State& state) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorrin_cache_bench/";
  std::filesystem::create_directories(dir);
  LoadSave_SetRoots(dir.c_str(), dir.c_str(), "");
  std::string bytes;
  for (int32_t k = 0; k < kAchievementQueueLimit; ++k) {
    const std::string name = "ACHIEVEMENT_" + std::to_string(k);
    for (int b = 0; b < 4; ++b) bytes += char(b == 0 ? 1 : 0);
    bytes += name;
    bytes += '\0';
    for (int b = 0; b < 4; ++b) bytes += char(k >> (8 * b));
  }
  const std::string file = dir + AchievementCache_FileName();
  double once = 0, each = 0;
  for (auto _ : state) {
    AchievementQueue_Reset();
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    auto start = std::chrono::steady_clock::now();
    AchievementCache_Load();
    once += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::vector<AchievementRecordView> records = AchievementQueue_Records();
    AchievementQueue_Reset();
    start = std::chrono::steady_clock::now();
    for (const AchievementRecordView& r : records) AchievementQueue_Add(r.type, r.name.c_str(), &r.value);
    each += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  AchievementQueue_Reset();
  std::filesystem::remove_all(dir);
  LoadSave_SetRoots("", "", "");
  state.counters["once_ms"] = once * 1000 / double(state.iterations());
  state.counters["per_record_ms"] = each * 1000 / double(state.iterations());
  state.counters["ratio"] = once > 0 ? each / once : 0;
}
BENCHMARK(BM_AchievementCacheLoadWrittenOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FramePassWithEmptyQueues(benchmark::State& state) {
  PlatformServices_Tick();
  ScriptCallbackQueue_Run();
  Steam_ProcessCallbacks();
  const long before = g_benchNews.load();
  for (auto _ : state) {
    PlatformServices_Tick();
    ScriptCallbackQueue_Run();
    Steam_ProcessCallbacks();
  }
  state.counters["allocations"] = double(g_benchNews.load() - before);
}
BENCHMARK(BM_FramePassWithEmptyQueues);

#ifdef QUORRIN_TEST_SDK
// The test SDK started from a copy in the temporary folder; the library's run-callbacks entry.
using RunCallbacksFn = void (*)();
RunCallbacksFn StartTestSdk(void** library) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorrin_sdk_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(QUORRIN_TEST_SDK, dir + "/libsteam_api.so",
                             std::filesystem::copy_options::overwrite_existing);
  Steam_OverrideSearchPaths((dir + "/quorrin").c_str(), nullptr);
  g_General.storeAppId = 4000;
  Steam_Init();
  *library = dlopen((dir + "/libsteam_api.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  return *library ? reinterpret_cast<RunCallbacksFn>(dlsym(*library, "SteamAPI_RunCallbacks")) : nullptr;
}

void BM_SdkFramePassAgainstTheEntryByPointer(benchmark::State& state) {
  void* library = nullptr;
  RunCallbacksFn run = StartTestSdk(&library);
  if (!run || !Steam_IsInitialised()) {
    state.SkipWithError("the test SDK did not start");
    return;
  }
  Steam_ProcessCallbacks();  // the stats arrive
  Steam_ProcessCallbacks();
  // The fastest of the interleaved rounds of each: a busy machine slows single rounds, not both.
  constexpr int kPasses = 100000;
  double baseline = 1e9, engine = 1e9;
  uint64_t allocations = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kPasses; ++k) run();
    auto t1 = std::chrono::steady_clock::now();
    const long before = g_benchNews.load();
    for (int k = 0; k < kPasses; ++k) Steam_ProcessCallbacks();
    allocations += g_benchNews.load() - before;
    auto t2 = std::chrono::steady_clock::now();
    baseline = std::min(baseline, std::chrono::duration<double>(t1 - t0).count());
    engine = std::min(engine, std::chrono::duration<double>(t2 - t1).count());
  }
  state.counters["ratio"] = engine / baseline;
  state.counters["allocations"] = double(allocations);
  Steam_ResetForTests();
  Steam_OverrideSearchPaths(nullptr, nullptr);
  g_General.storeAppId = 0;
  dlclose(library);
}
BENCHMARK(BM_SdkFramePassAgainstTheEntryByPointer)->Iterations(200);
#endif

void BM_LeaderboardEntriesText(benchmark::State& state) {
  std::vector<SteamLeaderboardEntry> entries(size_t(state.range(0)),
                                             SteamLeaderboardEntry{"Player \"name\"", 100, 1, {1, 2, 3, 4}});
  for (auto _ : state) benchmark::DoNotOptimize(Steam_LeaderboardEntriesText(entries));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LeaderboardEntriesText)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace
