#include "support/Support_FrameClock.h"

#include <cstdint>

#include "platform/Platform_Timing.h"

FrameClock GameClock;

namespace {
// The fixed step of a rate above 0: 1,000,000 / fps truncated toward zero; a step too large for
// 64 bits gives the x86 result 0x8000000000000000.
int64_t FixedStep(double fps) {
  double step = 1000000.0 / fps;
  return step < 9223372036854775808.0 ? int64_t(step) : INT64_MIN;
}
}  // namespace

void FrameClock::SetFps(double rate) {
  fps = rate;
  Reset();
}

void FrameClock::Reset() {
  total = 0;
  delta = 0;
  paused = 0;
  last = fps > 0 ? Timing_Time() : 0;
}

void FrameClock::Tick() {
  // Wrapping arithmetic: a clock that runs for centuries must not overflow into undefined results.
  int64_t now = fps > 0 ? int64_t(uint64_t(last) + uint64_t(FixedStep(fps))) : Timing_Time();
  delta = int64_t(uint64_t(now) - uint64_t(last));
  if (!paused) total = int64_t(uint64_t(total) + uint64_t(delta));
  last = now;
}

double FrameClock::GetFps() const {
  if (fps > 0) return fps;
  if (delta >= 1) return 1000000.0 / double(delta);
  return 30;
}
