/*
 * Draws pseudo-random numbers from one process-wide state of sixteen words and an index. Seeding
 * refills the words and sets the index to 0, and every drawing function goes through Random_Next,
 * which rewrites two words and moves the index back by one. Callers therefore share a single
 * sequence, so the number and order of draws decide what later ones give.
 */
#include "support/Support_Random.h"

#include <cmath>

#include "platform/Platform_Timing.h"

namespace {
struct Generator {
  uint32_t state[16];
  uint32_t index;
  int32_t seed;
  bool oldVersion;
};

// The state that seed 0 gives, so an unseeded game draws the same numbers on every run.
Generator g_random = {{0x26, 0xA2, 0x237, 0x762, 0x1842, 0x4F5D, 0x351, 0xAFB, 0x2402, 0x75BC, 0x809F, 0xA42C, 0x1844,
                       0x4F64, 0x368, 0xB46},
                      0,
                      0,
                      false};
}  // namespace

int32_t Random_SetSeed(int32_t seed) {
  g_random.seed = seed;
  uint32_t x = uint32_t(seed) * 214013u + 2531011u;
  x = uint32_t(int32_t(x) >> 16) & 0x7FFFFFFFu;
  g_random.state[0] = x;
  for (int i = 1; i < 16; i++) {
    x = (x * 214013u + 2531011u) >> 16;
    g_random.state[i] = x;
  }
  g_random.index = 0;
  return seed;
}

uint32_t Random_GetSeed() { return uint32_t(g_random.seed); }

void Random_SetOldVersion(bool flag) { g_random.oldVersion = flag; }

uint32_t Random_Next() {
  uint32_t* s = g_random.state;
  uint32_t i = g_random.index;
  uint32_t a = s[i];
  uint32_t c = s[(i + 13) & 15];
  uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
  c = s[(i + 9) & 15];
  c ^= c >> 11;
  a = s[i] = b ^ c;
  // The two masks differ in bit 2 alone, and a << 5 always has its low five bits clear, so both
  // choices give the same d.
  uint32_t d = a ^ ((a << 5) & (g_random.oldVersion ? 0xDA442D20u : 0xDA442D24u));
  i = (i + 15) & 15;
  a = s[i];
  s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
  g_random.index = i;
  return s[i];
}

uint32_t Random_Next31() { return Random_Next() & 0x7FFFFFFFu; }

double Random_Real(double x) { return double(Random_Next()) * (1.0 / 4294967296.0) * x; }

uint32_t Random_Int(int32_t n) {
  // Negating as unsigned keeps INT32_MIN defined: it gives 2147483648. A zero n still uses up a
  // step before 0 is returned.
  uint32_t m = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
  uint32_t w = Random_Next();
  return m == 0 ? 0 : w % m;
}

uint64_t Random_Bits63() {
  uint64_t low = Random_Next();
  uint64_t high = Random_Next31();
  return (high << 32) | low;
}

double Random_Range(double a, double b) { return Random_Real(1) * std::fabs(b - a) + (a < b ? a : b); }

uint32_t Random_Randomize() {
  uint64_t t = uint64_t(Timing_StartTime() + Timing_Time());
  uint32_t low = uint32_t(t), high = uint32_t(t >> 32);
  uint32_t seed = (high + low) ^ ((low << 16) | (low >> 16));
  Random_SetSeed(int32_t(seed));
  return seed;
}
