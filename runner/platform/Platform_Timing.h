// The runner's microsecond clock and sleeping (clock_gettime, nanosleep).
#pragma once
#include <cstdint>

// Sets the start time to now (called once by the start-up; the clock also starts by itself when
// the program starts).
void Timing_Init();
// The start time in microseconds since 1970 (seconds * 1,000,000 + microseconds).
int64_t Timing_StartTime();
// Microseconds since the start time (a steady clock: never runs backwards).
int64_t Timing_Time();
// Sleeps at least the given microseconds (below 1: returns at once), sleeping again after an
// early wake-up.
void Timing_Sleep(int64_t microseconds);
// Polls the clock until the given microseconds have passed and answers the time reached; never
// sleeps. A count below 1 returns the current time at once.
int64_t Timing_SpinWait(int64_t microseconds);
