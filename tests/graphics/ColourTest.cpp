// Colour helpers, bit for bit. Expected values follow the single-precision steps of the conversions,
// worked out independently of this code.
#include <gtest/gtest.h>

#include <limits>

#include "graphics/Graphics_Colour.h"

namespace {

// Checks the packed-colour, HSV and merge helpers against fixed tables. Colour() builds the packed
// form the tables are compared in, red in the low byte, then green, then blue; it adds without
// masking, so channels must stay within 0..255. The tests share no state and need no graphics
// context, so they run in any order.
int32_t Colour(int r, int g, int b) { return r + g * 256 + b * 65536; }

struct HSVCase {
  int r, g, b;
  int h, s, v;
};

TEST(ColourHelpers, ColourToHSVMatchesSinglePrecisionSteps) {
  // Hue runs 0..255 for a full turn: (0x33, 0x66, 0x99) lies at 210 degrees, 210 / 360 * 255 =
  // 148.75, which rounds to 149. Its saturation is 102 * 255 / 153 = 170. Black has no maximum to
  // divide by and must give 0.
  const HSVCase cases[] = {
      {0, 0, 0, 0, 0, 0},           {255, 255, 255, 0, 0, 255},  {255, 0, 0, 0, 255, 255},
      {0, 255, 0, 85, 255, 255},    {0, 0, 255, 170, 255, 255},  {0x33, 0x66, 0x99, 149, 170, 153},
      {200, 100, 50, 14, 191, 200}, {10, 200, 30, 89, 242, 200}, {128, 64, 255, 184, 191, 255},
      {255, 0, 128, 234, 255, 255}, {1, 2, 3, 149, 170, 3},
  };
  for (const HSVCase& c : cases) {
    const HSVTriple hsv = ColourToHSV(Colour(c.r, c.g, c.b));
    EXPECT_EQ(hsv.hue, c.h) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(hsv.saturation, c.s) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(hsv.value, c.v) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(ColourHelpers, HSVToColourCoversEverySectorAndTheWrappedHue) {
  const HSVCase cases[] = {
      // h, s, v given in r, g, b order here; expected colour in h, s, v slots
      {255, 255, 255, 255, 0, 0},  {0, 0, 128, 128, 128, 128}, {30, 200, 180, 180, 138, 39},
      {60, 255, 255, 150, 255, 0}, {100, 128, 64, 32, 64, 43}, {140, 90, 250, 162, 224, 250},
      {200, 255, 100, 71, 0, 100}, {240, 10, 10, 10, 10, 10},  {44, 255, 255, 246, 255, 0},
  };
  for (const HSVCase& c : cases) {
    const int32_t colour = HSVToColour(MakeHSV(c.r, c.g, c.b));
    EXPECT_EQ(colour, Colour(c.h, c.s, c.v)) << c.r << "," << c.g << "," << c.b;
    const RGBTriple rgb = HSVToRGB(MakeHSV(c.r, c.g, c.b));
    EXPECT_EQ(RGBToColour(rgb), colour);
  }
  // Hue 255 is the full 360 degrees, so it must land in the same sector as hue 0.
  EXPECT_EQ(HSVToColour(MakeHSV(255, 255, 255)), HSVToColour(MakeHSV(0, 255, 255)));
}

TEST(ColourHelpers, MakeKeepsLowBytesAndTriplesRoundTrip) {
  // 300 is 0x12C, and its low byte is 44.
  EXPECT_EQ(MakeHSV(300, 1, 2).hue, 44);
  const RGBTriple rgb = MakeRGB(0x112, 0x34, 0x56);
  EXPECT_EQ(rgb.red, 0x12);
  EXPECT_EQ(RGBToColour(rgb), 0x563412);
  EXPECT_EQ(RGBToColour(ColourToRGB(static_cast<int32_t>(0xFF123456))), 0x123456);
  static_assert(sizeof(RGBTriple) == 3 && sizeof(HSVTriple) == 3);
}

TEST(ColourHelpers, MergeRoundsTiesToEvenAndWrapsOutsideZeroToOne) {
  struct Case {
    int a, b;
    float amount;
    int expected;
  };
  // Halves go to the even neighbour: 127.5 gives 128, but 12.5 gives 12. An amount of 2
  // extrapolates to 510, whose low byte is 254.
  const Case cases[] = {{0, 255, 0.5f, 128},  {0, 255, 2.0f, 254}, {10, 20, 0.25f, 12}, {100, 3, 0.3f, 71},
                        {255, 0, -1.0f, 254}, {7, 9, 0.5f, 8},     {1, 2, 0.5f, 2}};
  for (const Case& c : cases) {
    const int32_t merged = MergeColour(Colour(c.a, c.a, c.a), Colour(c.b, c.b, c.b), c.amount);
    EXPECT_EQ(merged, Colour(c.expected, c.expected, c.expected)) << c.a << " " << c.b << " " << c.amount;
  }
  // NaN and results too large for an integer must give 0.
  EXPECT_EQ(MergeColour(0, 0xFFFFFF, std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(MergeColour(0, 0xFFFFFF, 1e30f), 0);
}

TEST(ColourHelpers, ResultsNeverCarryBitsAboveTheColour) {
  // The first two values are negative as int32_t, so sign bits could leak into the result.
  for (int32_t colour : {static_cast<int32_t>(0xFFFFFFFF), static_cast<int32_t>(0x80FF00FF), 0x7F123456}) {
    EXPECT_EQ(HSVToColour(ColourToHSV(colour)) & static_cast<int32_t>(0xFF000000), 0);
    EXPECT_EQ(MergeColour(colour, colour, 0.5f) & static_cast<int32_t>(0xFF000000), 0);
  }
}

}  // namespace
