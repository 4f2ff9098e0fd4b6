// The entry of every benchmark program: the start-up step installs the services upper areas offer
// lower ones, as the program does first thing, before any benchmark runs.
#include <benchmark/benchmark.h>

#include "services/Services_Install.h"

int main(int argc, char** argv) {
  Services_Install();
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
