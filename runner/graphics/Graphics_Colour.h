// Conversions between the engine colour (red + green x 256 + blue x 65536), byte triples of red, green and
// blue and of hue, saturation and value, and the linear blend of two colours. All arithmetic is single
// precision in a fixed order, so results match bit for bit.
#pragma once
#include <cstdint>

struct RGBTriple {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
};

struct HSVTriple {
  uint8_t hue;  // 0..255 for 0..360 degrees
  uint8_t saturation;
  uint8_t value;
};

RGBTriple MakeRGB(int32_t red, int32_t green, int32_t blue);
HSVTriple MakeHSV(int32_t hue, int32_t saturation, int32_t value);
RGBTriple ColourToRGB(int32_t colour);
int32_t RGBToColour(RGBTriple rgb);
HSVTriple RGBToHSV(RGBTriple rgb);
HSVTriple ColourToHSV(int32_t colour);
int32_t HSVToColour(HSVTriple hsv);
RGBTriple HSVToRGB(HSVTriple hsv);
int32_t MergeColour(int32_t colour1, int32_t colour2, float amount);
RGBTriple MergeRGB(RGBTriple rgb1, RGBTriple rgb2, float amount);
