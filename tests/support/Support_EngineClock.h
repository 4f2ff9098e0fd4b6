// A clock for the engine state machine's waits that runs a thousand times faster than time: a test
// that runs the program's body passes the splash (0.2 + 0.2 + 3 seconds) in a few milliseconds,
// through the same states and frames as the program.
#pragma once
#include <chrono>
#include <cstdint>

namespace testsupport {

inline int64_t HurriedEngineClock() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() * 1000;
}

}  // namespace testsupport
