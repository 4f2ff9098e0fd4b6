// The engine's one pseudo-random generator: WELL512 seeded through a linear congruential chain.
// Until it is seeded it holds the state that seed 0 gives. Main thread only.
#pragma once
#include <cstdint>

// Keeps the seed and rebuilds the state from it; answers the seed.
int32_t Random_SetSeed(int32_t seed);
// The last seed given, read as an unsigned number (random_get_seed).
uint32_t Random_GetSeed();
// One step: the new state word.
uint32_t Random_Next();
// The low 31 bits of one step.
uint32_t Random_Next31();
// One step scaled into [0, x) for positive x.
double Random_Real(double x);
// One step modulo |n| as unsigned numbers (n must not be 0).
uint32_t Random_Int(int32_t n);
// random_use_old_version: selects the alternative step mask (which gives the same numbers).
void Random_SetOldVersion(bool flag);

// What the script functions draw, so that a seed fixes their sequences:
// 63 random bits from two steps (the first word low, the second's low 31 bits high).
uint64_t Random_Bits63();
// random_range(a, b): Random_Real(1) * |b - a| + min(a, b).
double Random_Range(double a, double b);
// randomize(): seeds from the current time in microseconds since 1970; answers the seed.
uint32_t Random_Randomize();
