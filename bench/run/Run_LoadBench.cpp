// Loading a synthetic 50 MB game-data file made by the authoring library (read, first pass, chunk
// walk with the old-bytecode conversion and the function chains, texture chunk), against reading
// the same file from the page cache into a buffer that is already allocated and touched, so that
// neither side pays for page faults. The "ratio" counter is load time / read time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Iospack_Game.h"
#include "code/Code_Function.h"
#include "run/Run_Code.h"
#include "run/Run_Form.h"
#include "base/Base_GamePath.h"
#include "code/Code_Log.h"
#include "graphics/Graphics_TextureChunk.h"

namespace {

void Quiet(const char*) {}
void Nothing(RValue&, CInstance*, CInstance*, int32_t, RValue*) {}
int32_t FakeTexture(const uint8_t* data, uint32_t length, bool) { return data && length ? data[0] : 0; }

// About 50 MB: 8,000 old-format code entries of 4 KB (each calling a builtin twice), 1,000
// scripts, a string per name, and two 8 MB encoded images.
// The file is kept for every repetition of the benchmark and removed when the program ends.
struct TempFile {
  std::string path;
  ~TempFile() { std::remove(path.c_str()); }
};

const std::string& SyntheticFile() {
  static const TempFile file{[] {
    iospack::Game game;
    game.general.version = 14;
    const int entries = 8000, words = 1000;
    std::vector<uint32_t> body;
    for (int w = 0; w < words;) {
      body.push_back(0x40020000);  // a call with a 4-byte operand
      body.push_back(0);
      body.push_back(0x41000000);  // an opcode with an 8-byte operand
      body.push_back(0x12345678);
      body.push_back(0x9ABCDEF0);
      for (int k = 0; k < 5; ++k) body.push_back(0x13000000 + uint32_t(k));
      w += 10;
    }
    iospack::FunctionName alpha{"alpha", {}};
    for (int i = 0; i < entries; ++i) {
      game.code.entries.push_back({std::string("pvl_Script_s").append(std::to_string(i)), body});
      alpha.uses.push_back({uint32_t(i), 0});
      alpha.uses.push_back({uint32_t(i), 10});
    }
    game.code.functions = {alpha};
    for (int i = 0; i < 1000; ++i)
      game.scripts.push_back(iospack::Script{std::string("s").append(std::to_string(i)), i});
    game.textures = {{0, std::vector<uint8_t>(8 << 20, 0x5A)}, {1, std::vector<uint8_t>(8 << 20, 0xA5)}};
    game.texturePages.resize(100);
    std::string p = "/tmp/quorrin-bench-";
    p += std::to_string(getpid());
    p += ".ios";
    iospack::WriteFile(p, iospack::BuildGame(game));
    return p;
  }()};
  return file.path;
}

// Reads the whole file with read() into `buffer`, which the caller sized and touched beforehand.
double ReadWholeFile(const std::string& path, std::vector<uint8_t>& buffer) {
  auto start = std::chrono::steady_clock::now();
  size_t got = 0;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    for (ssize_t n; got < buffer.size() && (n = read(fd, buffer.data() + got, buffer.size() - got)) > 0;)
      got += size_t(n);
    close(fd);
  }
  benchmark::DoNotOptimize(got);
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double LoadGame(const std::string& path) {
  auto start = std::chrono::steady_clock::now();
  Run_SetGamePath(path.c_str());
  bool ok = Run_LoadGameFile() && Code_Load(Run_Image().data, Run_Image().length) && LoadGameData();
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Run_ReleaseGameData();
  if (!ok) std::fprintf(stderr, "the synthetic file did not load\n");
  return t;
}

void BM_LoadGameData50MB(benchmark::State& state) {
  Run_SetLogSink(Quiet);
  Texture_SetCreator(FakeTexture);
  Builtin_Register("alpha", Nothing, 0, 0);
  const std::string& path = SyntheticFile();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    state.SkipWithError("the synthetic file is missing");
    return;
  }
  std::fseek(f, 0, SEEK_END);
  std::vector<uint8_t> buffer(size_t(std::ftell(f)), 1);  // allocated and touched once
  std::fclose(f);
  ReadWholeFile(path, buffer);  // warm the page cache
  double read = 0, load = 0;
  for (auto _ : state) {
    read += ReadWholeFile(path, buffer);
    double t = LoadGame(path);
    load += t;
    state.SetIterationTime(t);
  }
  state.counters["read_ms"] = read * 1e3 / double(state.iterations());
  state.counters["ratio"] = load / read;
  Builtin_FreeTable();
  Run_SetLogSink(nullptr);
}
BENCHMARK(BM_LoadGameData50MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
