/*
 * Reads two system clocks: the wall clock only dates the start, and the steady clock measures the
 * time since, so setting the system time does not disturb Timing_Time or the waits built on it.
 */
#include "platform/Platform_Timing.h"

#include <cerrno>
#include <ctime>

namespace {
int64_t Now(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

struct Start {
  int64_t wall;       // microseconds since 1970
  int64_t monotonic;  // the steady clock at the same moment
  Start() { Reset(); }
  void Reset() {
    wall = Now(CLOCK_REALTIME);
    monotonic = Now(CLOCK_MONOTONIC);
  }
};
Start g_start;
}  // namespace

void Timing_Init() { g_start.Reset(); }

int64_t Timing_StartTime() { return g_start.wall; }

int64_t Timing_Time() { return Now(CLOCK_MONOTONIC) - g_start.monotonic; }

void Timing_Sleep(int64_t microseconds) {
  if (microseconds < 1) return;
  // The fixed deadline keeps errors from adding up over several wake-ups, as left is measured
  // against it anew each round.
  const int64_t target = Timing_Time() + microseconds;
  for (int64_t left = microseconds; left > 0; left = target - Timing_Time()) {
    // 1,500,000 microseconds become 1 second and 500,000,000 nanoseconds.
    timespec ts{time_t(left / 1000000), long(left % 1000000) * 1000};
    nanosleep(&ts, nullptr);
  }
}

int64_t Timing_SpinWait(int64_t microseconds) {
  int64_t last = Timing_Time();
  while (microseconds > 0) {
    int64_t now = Timing_Time();
    microseconds -= now - last;
    last = now;
  }
  return last;
}
