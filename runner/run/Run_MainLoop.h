// One iteration of the main loop: frame pacing, the audio tick, the frame step between the
// renderer's start and end of frame, and the room change that the frame asked for.
#pragma once
#include <cstdint>

// One iteration; answers the frame rate.
int64_t Mainloop_Process();

// The wait of one frame in microseconds: 1,000,000 / rate − elapsed, clamped to 0 .. 1,000,000 (in
// single precision, as the frame timer computes it). noPacing gives 0.
int64_t Mainloop_ComputeWait(int64_t rate, int64_t elapsed, bool noPacing);
// The runner's wait between frames: sleeps (never spins) until the time has passed.
void Mainloop_Wait(int64_t microseconds);
// The frame rate this iteration paces to (Mainloop_Process step 3, without advancing the game
// clock): the room speed (a speed of 0 or less is written back as 1), 60 without a room; for the
// second generation the game clock's rate (60 while it has none).
int64_t Mainloop_FrameRate(bool writeRoom);

// Run_Start's timing base: the last frame time and the start of the second take the clock's time,
// the frame counts become 0.
void Mainloop_ResetTiming();

// The clock and the wait of the frame pacing (tests inject their own; null restores the runner's
// microsecond clock and its wait).
using MainloopClockFn = int64_t (*)();
using MainloopWaitFn = void (*)(int64_t microseconds);
void Mainloop_SetClock(MainloopClockFn now, MainloopWaitFn wait);

extern const bool& Mainloop_Pacing;   // the frame is paced (the debugger link can switch it)
extern int64_t Mainloop_CurrentRate;  // the rate chosen by the last iteration
extern int64_t Mainloop_WallClock;    // time(NULL) of the last iteration
void Mainloop_SetPacing(bool on);
