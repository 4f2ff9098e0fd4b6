// Idle cost on the title: the shipped program on the bundled game in a window of its own Xvfb
// server, measured once its title list shows, against the plainest SDL2 + OpenGL program that
// clears and swaps a 1280 x 720 window at the same rate on the same driver (the title runs at 60
// frames a second). Both share of one core over the same stretch of wall time, read from the
// processes' own counters; "ratio" is the game's share over the baseline's.
//
// QUORRIN_BENCH_EXECUTABLE names another build of the program to measure (an optimised one: this
// build carries the sanitizers).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "XSession.h"

namespace {

constexpr double kMeasureSeconds = 5.0;
constexpr int kTitleRate = 60;

std::vector<std::string> Environment(const xsession::Server& server, const std::string& home) {
  return {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
          "LIBGL_ALWAYS_SOFTWARE=1",     "HOME=" + home,        "XDG_DATA_HOME=" + home + "/data",
          "ASAN_OPTIONS=detect_leaks=0"};
}

// The share of one core the program uses over the next few seconds.
double CoreShare(xsession::Program& program) {
  const double cpu = program.CpuSeconds();
  const xsession::Clock::time_point start = xsession::Clock::now();
  xsession::PollUntil(kMeasureSeconds, [] { return false; });
  return (program.CpuSeconds() - cpu) / xsession::SecondsSince(start);
}

void BM_TitleIdleAgainstPlainWindow(benchmark::State& state) {
  const char* chosen = std::getenv("QUORRIN_BENCH_EXECUTABLE");
  const std::string executable = chosen && *chosen ? chosen : QUORRIN_EXECUTABLE;
  char pattern[] = "/tmp/quorrin-idle-XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string home = pattern;
  for (auto _ : state) {
    xsession::Server server(1280, 720);
    if (!server.Ok()) {
      state.SkipWithError(server.Error().c_str());
      break;
    }
    xsession::Viewer viewer(server.Display());
    double game = 0, plain = 0;
    {
      xsession::Program program(executable, {"-game", QUORRIN_GAME_IOS}, Environment(server, home));
      xsession::Image image;
      const bool title = xsession::PollUntil(60.0, [&] {
        const unsigned long window = viewer.FindWindow(program.Pid());
        return window && viewer.Grab(window, &image, xsession::kTitleListTop) && xsession::TitleLitEntry(image) == 0;
      });
      if (!title) {
        state.SkipWithError("the title did not show");
        break;
      }
      game = CoreShare(program);
    }
    {
      xsession::Program program(BASELINE_EXECUTABLE, {std::to_string(kTitleRate)}, Environment(server, home));
      xsession::PollUntil(10.0, [&] { return viewer.FindWindow(program.Pid()) != 0; });
      plain = CoreShare(program);
    }
    state.SetIterationTime(2 * kMeasureSeconds);
    state.counters["game_core_share"] = game;
    state.counters["plain_core_share"] = plain;
    state.counters["ratio"] = plain > 0 ? game / plain : 0;
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}

}  // namespace

BENCHMARK(BM_TitleIdleAgainstPlainWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
