// Game time in microseconds: a fixed step per frame from a frame rate, or real elapsed time when
// no rate is set. The game clock paces the main loop; every second-generation layer has its own.
#pragma once
#include <cstdint>

struct FrameClock {
  int64_t total = 0;   // microseconds of the ticks while not paused
  int64_t last = 0;    // the clock's time at the last tick or reset
  uint8_t paused = 0;  // while set, ticks do not add to total
  double fps = 0;      // frames per second; 0 or below means real time
  int64_t delta = 0;   // microseconds of the last tick

  // Stores the rate and resets the clock.
  void SetFps(double rate);
  // total and delta 0, not paused; last is Timing_Time with a rate, 0 without.
  void Reset();
  // Advances by 1,000,000 / fps microseconds (truncated), or by the real time without a rate.
  void Tick();
  // fps when set; else 1,000,000 / delta once a tick gave a positive delta; else 30.
  double GetFps() const;
};

// The process-wide game clock.
extern FrameClock GameClock;
