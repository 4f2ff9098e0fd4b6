// Idle cost on the title: the shipped program on the bundled game in a window of its own Xvfb
// server, measured once its title list shows, against the plainest SDL2 + OpenGL program that
// clears and swaps a window of the screen's size at the same rate on the same driver (the title runs
// at 60 frames a second). The argument is the screen's width (height at 16:9): at 1280 x 720 and at
// 1920 x 1080, where a fresh save area's game fills the screen. Each one's share of one core, read from the processes'
// own counters, over slices of wall time in which it alone runs; "ratio" is the game's share over the baseline's.
//
// QUORRIN_BENCH_EXECUTABLE names another build of the program to measure (an optimised one: this
// build carries the sanitizers).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "XSession.h"

namespace {

// The two programs take turns: one runs while the other is stopped, a few seconds each, several
// times over, so that a machine whose load changes meanwhile weighs on both alike.
constexpr double kSliceSeconds = 2.0;
constexpr int kTurns = 3;
constexpr int kTitleRate = 60;

std::vector<std::string> Environment(const xsession::Server& server, const std::string& home) {
  return {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
          "LIBGL_ALWAYS_SOFTWARE=1",     "HOME=" + home,        "XDG_DATA_HOME=" + home + "/data",
          "ASAN_OPTIONS=detect_leaks=0"};
}

// The processor time a program uses over one slice of wall time (it alone running); the slice's
// first half second lets it settle after it was stopped.
struct Share {
  double cpu = 0, wall = 0;
  double Value() const { return wall > 0 ? cpu / wall : 0; }
};
void Slice(xsession::Program& program, Share* share) {
  kill(program.Pid(), SIGCONT);
  xsession::PollUntil(0.5, [] { return false; });
  const double cpu = program.CpuSeconds();
  const xsession::Clock::time_point start = xsession::Clock::now();
  xsession::PollUntil(kSliceSeconds, [] { return false; });
  share->cpu += program.CpuSeconds() - cpu;
  share->wall += xsession::SecondsSince(start);
  kill(program.Pid(), SIGSTOP);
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
    const int width = int(state.range(0)), height = width * 9 / 16;
    xsession::Server server(width, height);
    if (!server.Ok()) {
      state.SkipWithError(server.Error().c_str());
      break;
    }
    xsession::Viewer viewer(server.Display());
    xsession::Program game(executable, {"-game", QUORRIN_GAME_IOS}, Environment(server, home));
    xsession::Image image;
    const bool title = xsession::PollUntil(60.0, [&] {
      const unsigned long window = viewer.FindWindow(game.Pid());
      return window && viewer.Grab(window, &image, xsession::kTitleListTop) && xsession::TitleLitEntry(image) == 0;
    });
    if (!title) {
      state.SkipWithError("the title did not show");
      break;
    }
    kill(game.Pid(), SIGSTOP);
    xsession::Program plain(BASELINE_EXECUTABLE,
                            {std::to_string(kTitleRate), std::to_string(width), std::to_string(height)},
                            Environment(server, home));
    xsession::PollUntil(10.0, [&] { return viewer.FindWindow(plain.Pid()) != 0; });
    kill(plain.Pid(), SIGSTOP);
    Share gameShare, plainShare;
    for (int turn = 0; turn < kTurns; ++turn) {
      Slice(game, &gameShare);
      Slice(plain, &plainShare);
    }
    kill(game.Pid(), SIGCONT);  // each ends when its object goes
    kill(plain.Pid(), SIGCONT);
    const double gameValue = gameShare.Value(), plainValue = plainShare.Value();
    state.SetIterationTime(gameShare.wall + plainShare.wall);
    state.counters["game_core_share"] = gameValue;
    state.counters["plain_core_share"] = plainValue;
    state.counters["ratio"] = plainValue > 0 ? gameValue / plainValue : 0;
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}

}  // namespace

BENCHMARK(BM_TitleIdleAgainstPlainWindow)
    ->Arg(1280)
    ->Arg(1920)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
