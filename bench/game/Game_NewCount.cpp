// Every block taken through operator new in the game benchmarks is counted.
#include "BenchAllocations.h"
#include "GameBench.h"

int64_t GameBench_News() { return g_benchNews.load(); }
