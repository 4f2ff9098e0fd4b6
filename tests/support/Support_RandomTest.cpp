/*
 * Compares the generator's draws with known values, then checks their ranges and that a seed
 * replays its sequence. The functions share one generator state, so each test seeds it before
 * drawing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/Support_Random.h"

TEST(Random, KnownSequencesAfterSeeding) {
  struct Case {
    int32_t seed;
    uint32_t first[3];
  };
  const Case cases[] = {{0, {0xCF0C5FEC, 0xE6E40FCE, 0x4D8D590E}}, {2101988, {0xFE0C6A71, 0xB943CE39, 0x1F57E079}}};
  // The same numbers are expected with the old-version switch off and on; it is put back to off
  // afterwards for later tests.
  for (bool oldVersion : {false, true}) {
    Random_SetOldVersion(oldVersion);
    for (const Case& c : cases) {
      EXPECT_EQ(Random_SetSeed(c.seed), c.seed);
      EXPECT_EQ(Random_GetSeed(), uint32_t(c.seed));
      for (uint32_t expected : c.first) EXPECT_EQ(Random_Next(), expected) << c.seed;
    }
  }
  Random_SetOldVersion(false);
  Random_SetSeed(2101988);
  // This is the first draw over 2^32: 0xFE0C6A71 / 4294967296 = 0.99237695.
  EXPECT_NEAR(Random_Real(1), 0.99237695, 1e-8);
  // The same seed reproduces the same longer sequence.
  Random_SetSeed(-12345);
  uint32_t a[100];
  for (uint32_t& v : a) v = Random_Next();
  Random_SetSeed(-12345);
  for (uint32_t v : a) ASSERT_EQ(Random_Next(), v);
  EXPECT_EQ(Random_GetSeed(), uint32_t(-12345));
}

TEST(Random, RangesOfTheDraws) {
  Random_SetSeed(7);
  for (int i = 0; i < 2000; i++) {
    double r = Random_Real(3.5);
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 3.5);
    // A negative bound counts by its size, so the draws are 0 to 5.
    ASSERT_LT(Random_Int(-6), 6u);
    ASSERT_LT(Random_Next31(), 0x80000000u);
    double x = Random_Range(5, -5);
    ASSERT_TRUE(x >= -5 && x < 5);
  }
}

TEST(Random, SixtyThreeBitsComeFromTwoSteps) {
  Random_SetSeed(0);
  // The first draw is the low word and the second, without its top bit, the high one: 0x66E40FCE
  // above 0xCF0C5FEC.
  EXPECT_EQ(Random_Bits63(), (uint64_t(0xE6E40FCE & 0x7FFFFFFF) << 32) | 0xCF0C5FEC);
}

TEST(Random, RandomizeSeedsWithItsAnswer) {
  uint32_t seed = Random_Randomize();
  EXPECT_EQ(Random_GetSeed(), seed);
  uint32_t first = Random_Next();
  Random_SetSeed(int32_t(seed));
  EXPECT_EQ(Random_Next(), first);
}
