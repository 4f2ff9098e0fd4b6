// Colour helpers.
#include "graphics/Graphics_Colour.h"

#include <cmath>

#include "base/Base_Truncate.h"

namespace {

// Converts colours between the packed integer, red-green-blue bytes and hue-saturation-value
// bytes, and blends two of them. The functions on packed colours unpack into a triple, call the
// triple version and pack again, so the arithmetic lives in one place. Constants and operations
// are single precision in a fixed order; regrouping a product or swapping a constant for a
// division can move a result by one.
constexpr float k = 0.003921569f;     // 1/255
constexpr float s60 = 0.23529413f;    // 60/255
constexpr float hdeg = 1.4117647f;    // 360/255
constexpr float hsix = 0.023529414f;  // 6/255
constexpr float hbyte = 0.7083333f;   // 255/360

// t truncated toward zero, then clamped to a byte.
uint8_t ToByte(float t) {
  // Callers add 0.5 before the call, which turns this truncation into rounding half up.
  const int32_t i = Double_ToInt32(t);
  if (i < 0) return 0;
  if (i >= 255) return 255;
  return static_cast<uint8_t>(i);
}

// Rounded to nearest (ties to even) through double, keeping the low 8 bits: amounts outside 0..1 wrap.
uint8_t MergeChannel(uint8_t a, uint8_t b, float amount) {
  // Amount 0 gives a and 1 gives b. From 0 to 255 at 0.5 the value is 127.5, which becomes 128; at
  // amount 2 it is 510, whose low byte is 254.
  const float value = static_cast<float>(b) * amount + static_cast<float>(a) * (1.0f - amount);
  const int32_t i = Double_ToInt32(std::nearbyint(static_cast<double>(value)));
  return static_cast<uint8_t>(static_cast<uint32_t>(i) & 0xFF);
}

}  // namespace

RGBTriple MakeRGB(int32_t red, int32_t green, int32_t blue) {
  return RGBTriple{static_cast<uint8_t>(blue), static_cast<uint8_t>(green), static_cast<uint8_t>(red)};
}

HSVTriple MakeHSV(int32_t hue, int32_t saturation, int32_t value) {
  return HSVTriple{static_cast<uint8_t>(hue), static_cast<uint8_t>(saturation), static_cast<uint8_t>(value)};
}

RGBTriple ColourToRGB(int32_t colour) {
  const uint32_t c = static_cast<uint32_t>(colour);
  // Bits 24 to 31 are dropped, so an alpha byte does not survive the trip through a triple.
  return RGBTriple{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
}

int32_t RGBToColour(RGBTriple rgb) { return static_cast<int32_t>(rgb.red + rgb.green * 256 + rgb.blue * 65536); }

HSVTriple RGBToHSV(RGBTriple rgb) {
  const float R = rgb.red, G = rgb.green, B = rgb.blue;
  const float r = R * k, g = G * k, b = B * k;
  const float maxv = std::fmax(std::fmax(r, g), b);
  const float minv = std::fmin(std::fmin(r, g), b);
  const float delta = maxv - minv;
  const float sat = maxv != 0.0f ? delta / maxv : 0.0f;
  float hue = 0.0f;
  if (sat != 0.0f) {
    if (r == maxv) {
      // The differences use the 0..255 channels while delta is on the 0..1 scale, hence 60/255 and
      // not 60. Pure green gives 120 degrees, stored as byte 85.
      hue = (G - B) * s60 / delta;
    } else if (g == maxv) {
      hue = (B - R) * s60 / delta + 120.0f;
    } else {
      hue = (R - G) * s60 / delta + 240.0f;
    }
  }
  // The red case goes negative when blue exceeds green: magenta gives -60, which becomes 300.
  if (hue < 0.0f) hue = hue + 360.0f;
  return HSVTriple{ToByte(hue * hbyte + 0.5f), ToByte(sat * 255.0f + 0.5f), ToByte(maxv * 255.0f + 0.5f)};
}

HSVTriple ColourToHSV(int32_t colour) { return RGBToHSV(ColourToRGB(colour)); }

RGBTriple HSVToRGB(HSVTriple hsv) {
  const float sat = hsv.saturation * k;
  const float v = hsv.value * k;
  float red, green, blue;
  if (sat == 0.0f) {
    red = green = blue = v;
  } else {
    const float h = static_cast<float>(hsv.hue);
    // Byte 255 is 360 degrees and must restart at 0. Otherwise it would reach the default sector
    // with almost no fraction, and turn red into magenta.
    const float f = (h * hdeg == 360.0f) ? 0.0f : h * hsix;
    const int sector = Double_ToInt32(f);
    const float frac = f - static_cast<float>(sector);
    // p, q and t are the lowest, the falling and the rising channel within a 60-degree sector; v
    // is the highest.
    const float p = (1.0f - sat) * v;
    const float q = (1.0f - frac * sat) * v;
    const float t = ((frac - 1.0f) * sat + 1.0f) * v;
    switch (sector) {
      case 0:
        red = v;
        green = t;
        blue = p;
        break;
      case 1:
        red = q;
        green = v;
        blue = p;
        break;
      case 2:
        red = p;
        green = v;
        blue = t;
        break;
      case 3:
        red = p;
        green = q;
        blue = v;
        break;
      case 4:
        red = t;
        green = p;
        blue = v;
        break;
      default:
        red = v;
        green = p;
        blue = q;
        break;
    }
  }
  return RGBTriple{ToByte(blue * 255.0f + 0.5f), ToByte(green * 255.0f + 0.5f), ToByte(red * 255.0f + 0.5f)};
}

int32_t HSVToColour(HSVTriple hsv) { return RGBToColour(HSVToRGB(hsv)); }

RGBTriple MergeRGB(RGBTriple rgb1, RGBTriple rgb2, float amount) {
  return RGBTriple{MergeChannel(rgb1.blue, rgb2.blue, amount), MergeChannel(rgb1.green, rgb2.green, amount),
                   MergeChannel(rgb1.red, rgb2.red, amount)};
}

int32_t MergeColour(int32_t colour1, int32_t colour2, float amount) {
  return RGBToColour(MergeRGB(ColourToRGB(colour1), ColourToRGB(colour2), amount));
}
