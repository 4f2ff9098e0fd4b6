// What the builtin benchmarks share: the id of a builtin, with every family registered once.
#pragma once
#include <chrono>
#include <cstdint>

#include "code/Code_Function.h"
#include "function/Function_Frame.h"
#include "code/Code_Log.h"

inline int32_t Bench_BuiltinId(const char* name) {
  static bool registered = [] {
    Builtin_FreeTable();
    Run_SetLogSink([](const char*) {});
    Builtin_RegisterAll();
    Run_SetLogSink(nullptr);
    return true;
  }();
  (void)registered;
  int32_t id = -1;
  Builtin_FindId(name, &id);
  return id;
}

// The wall-clock seconds of running f `repeats` times.
template <typename F>
double Bench_Seconds(F f, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < repeats; ++r) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
