// Shapes that several effect objects draw: the far corners of the four wall triangles, the diamond
// outline and the square centred on an instance.
#pragma once
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace effects {

constexpr int32_t kLineStrip = 3;

// The directions of a wall triangle's far corners from its apex (shapes 3 to 6: apex up, down, left,
// right); any other shape is no triangle.
struct Corners {
  bool triangle;
  double a, b;
};
inline Corners TriangleCorners(double shape) {
  if (shape == 3) return {true, 296.56, 243.44};
  if (shape == 4) return {true, 63.44, 116.56};
  if (shape == 5) return {true, 26.56, 333.44};
  if (shape == 6) return {true, 206.56, 153.44};
  return {false, 0, 0};
}

// The vertices of a closed diamond of radius r around (x, y): right, top, left, bottom, right.
inline void DiamondVertices(double x, double y, double r) {
  for (int32_t i = 0; i <= 4; ++i)
    pvl::DrawVertex(x + pvl::LengthdirX(r, (i % 4) * 90), y + pvl::LengthdirY(r, (i % 4) * 90));
}

// A square of half side h centred on the instance, filled or as an outline.
void DrawSquare(pvl::Ctx& c, double h, bool outline);

}  // namespace effects

namespace effects {

// The three point lists of a line or dot drawing (x, y and direction of each point), made in its
// Create event and freed exactly once, by whichever comes first of its Destroy and Room End.
void MakeLists(pvl::Ctx& c, InstanceSlot xs, InstanceSlot ys, InstanceSlot dirs);
void FreeLists(pvl::Ctx& c, InstanceSlot first, InstanceSlot second, InstanceSlot third);

// The dots of a ring of `num` dots, dot i at angle 360 / num x i: one for each i below num, none
// when num is not above 0 or not finite, and at most kMaxRingDots.
constexpr int32_t kMaxRingDots = 4096;
int32_t RingDots(double num);
// A ring of `num` dots at radius len around (cx, cy), appended to the three lists, each dot's
// direction along its radius.
void LayRing(pvl::Ctx& c, double cx, double cy, double len, double num, InstanceSlot xs, InstanceSlot ys,
             InstanceSlot dirs);

// A stroke of half-length h through (px, py) along direction d; with cross, a second one across it.
void DrawDash(double px, double py, double h, double d, bool cross);

}  // namespace effects
