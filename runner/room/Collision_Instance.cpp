// Whether an instance touches a point, a rectangle, an ellipse, a segment or another instance: the
// bounding box first, then, when precision is asked and the mask is precise, the pixel test of the
// sprite or skeleton code.
#include "room/Collision_Instance.h"

#include <algorithm>
#include <cmath>

#include "base/Base_Truncate.h"
#include "code/Code_Profiler.h"
#include "object/Object_Services.h"
#include "option/Option_Main.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

// Answers collision queries in stages, each of which can settle the answer: refresh the box,
// reject on the box or i_marked, look up the mask, then call a function in
// g_PreciseCollisionHooks. A hook that is not set counts as a hit, leaving the earlier stages to
// decide. The shape tests share Prepare and Place, while instance pairs go through InstancesMeet,
// which hands pairs with a skeleton to SkeletonTest. The Collision_Mask functions have the hooks'
// signatures and pass a PlacedMask on to the CSprite tests.
PreciseCollisionHooks g_PreciseCollisionHooks;

namespace {

const PreciseCollisionHooks& Hooks() { return g_PreciseCollisionHooks; }

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int32_t Nearest(double v) { return Double_ToInt32(std::nearbyint(v)); }

// An instance coordinate as the bounding box converts it.
int32_t Position(float v) {
  // 10.7 becomes 10 with the collision tree and 11 without it, so a placed mask can shift by a
  // pixel between the modes.
  return g_GameOptions.collisionTree ? Double_ToInt32(std::trunc(double(v))) : Nearest(double(v));
}

// Only a negative mask index falls back to the sprite; index 0 is a real mask.
int32_t MaskIndex(const CInstance* i) { return i->i_maskindex >= 0 ? i->i_maskindex : i->i_spriteindex; }

bool MaskSprite(const CInstance* i, SpriteInfo* out) { return Sprite_Info(MaskIndex(i), out); }

bool MaskWithFrames(const CInstance* i, SpriteInfo* out) { return MaskSprite(i, out) && out->frameCount >= 1; }

// Copies i_bbox as it stands, so the box must be brought up to date before this is called.
PlacedMask Place(const CInstance* i) {
  return PlacedMask{MaskIndex(i),     Double_ToInt32(double(i->i_imageindex)),
                    i->i_bbox,        Position(i->i_x),
                    Position(i->i_y), i->i_imagescalex,
                    i->i_imagescaley, i->i_imageangle};
}

// The skeleton state when the instance has one or its sprite is a skeleton sprite.
void* Skeleton(CInstance* i) { return i->m_skeleton ? i->m_skeleton : i->GetSkeletonInstance(); }

// The preparation of every test: a skeleton's posed box, else an up-to-date bounding box.
void Prepare(CInstance* i) {
  InstanceBBox box;
  // A skeleton's box is fetched on each call, whatever m_bboxDirty says. When the hook is unset or
  // returns false, the ordinary dirty check below applies.
  if (Skeleton(i) && Hooks().skeletonBox && Hooks().skeletonBox(i, &box)) {
    i->i_bbox = box;
    i->m_bboxDirty = false;
    // Without this the rectangle, ellipse and line tests would stop at their i_precise check and
    // never reach the skeleton hooks.
    i->i_precise = true;
    return;
  }
  if (i->m_bboxDirty) i->Compute_BoundingBox(true);
}

struct Span {
  float minX, minY, maxX, maxY;
};

Span Normalise(float x1, float y1, float x2, float y2) {
  return Span{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The box rejection of the rectangle, ellipse and line tests.
bool MissesBox(const InstanceBBox& b, const Span& s) {
  // Right and bottom name the last pixel covered, hence the + 1: a box from 10 to 19 is touched by
  // a span starting at 19.5 but not by one starting at 20.
  return s.minX >= float(b.right) + 1.0f || s.maxX < float(b.left) || s.minY >= float(b.bottom) + 1.0f ||
         s.maxY < float(b.top);
}

// ((c - centre) / radius)^2 for a radius that may be 0 (an ellipse thinner than one pixel).
double Term(double c, double centre, double radius) {
  const double d = c - centre;
  // Avoids 0 / 0, and the infinite term pushes the caller's sum past 1 for any point off the
  // centre line.
  if (radius == 0) return d == 0 ? 0 : HUGE_VAL;
  return (d / radius) * (d / radius);
}

// The skeleton instance must be a; InstancesMeet swaps its arguments to ensure that.
bool SkeletonTest(CInstance* a, CInstance* b, bool precise) {
  Prepare(a);
  Prepare(b);
  const InstanceBBox& ba = a->i_bbox;
  const InstanceBBox& bb = b->i_bbox;
  // Both boxes are inclusive whole pixels, so right 19 meets left 19 but not left 20.
  if (ba.right < bb.left || bb.right < ba.left || ba.bottom < bb.top || bb.bottom < ba.top) return false;
  SpriteInfo maskB{};
  if (!MaskWithFrames(b, &maskB)) return false;
  if (!precise) return true;
  SpriteInfo spriteA{};
  const bool preciseA = Sprite_Info(a->i_spriteindex, &spriteA) && spriteA.precise;
  // One precise side is enough to require the pixel test.
  if (!preciseA && !maskB.precise) return true;
  if (b->m_skeleton) return Hooks().skeletons ? Hooks().skeletons(a, b) : true;
  return Hooks().skeletonMask ? Hooks().skeletonMask(a, Place(b)) : true;
}

}  // namespace

bool CInstance::Collision_Point(float x, float y, bool precise) {
  Prepare(this);
  const InstanceBBox& b = i_bbox;
  const bool inside =
      float(b.left) <= x && x < float(b.right) + 1.0f && float(b.top) <= y && y < float(b.bottom) + 1.0f;
  if (!inside || i_marked) return false;
  SpriteInfo mask{};
  if (!MaskWithFrames(this, &mask)) return false;
  if (!precise || !mask.precise) return true;
  // The skeleton hook gets the point unrounded, the sprite hook gets the nearest whole pixel.
  if (m_skeleton) return Hooks().skeletonPoint ? Hooks().skeletonPoint(this, x, y) : true;
  return Hooks().point ? Hooks().point(Place(this), Nearest(x), Nearest(y)) : true;
}

bool CInstance::Collision_Rectangle(float x1, float y1, float x2, float y2, bool precise) {
  Prepare(this);
  const Span s = Normalise(x1, y1, x2, y2);
  if (MissesBox(i_bbox, s) || i_marked) return false;
  // A box-only answer returns before the mask lookup, so an instance without mask frames can be
  // hit here but not in the precise path.
  if (!precise || !i_precise) return true;
  SpriteInfo mask{};
  if (!MaskWithFrames(this, &mask)) return false;
  const int32_t l = Nearest(s.minX), t = Nearest(s.minY), r = Nearest(s.maxX), bt = Nearest(s.maxY);
  if (m_skeleton)
    return Hooks().skeletonRectangle ? Hooks().skeletonRectangle(this, float(l), float(t), float(r), float(bt)) : true;
  return Hooks().rectangle ? Hooks().rectangle(Place(this), l, t, r, bt) : true;
}

bool CInstance::Collision_Ellipse(float x1, float y1, float x2, float y2, bool precise) {
  Prepare(this);
  const Span s = Normalise(x1, y1, x2, y2);
  if (MissesBox(i_bbox, s) || i_marked) return false;
  // An ellipse flat after rounding is tested as a rectangle. One a pixel wide still goes on: 3 to
  // 4 gives radius (4 - 3) / 2 = 0, which Term handles.
  if (Nearest(x1) == Nearest(x2) || Nearest(y1) == Nearest(y2)) return Collision_Rectangle(x1, y1, x2, y2, precise);
  // 64-bit values keep the sums and differences below from overflowing.
  const int64_t ex1 = Nearest(s.minX), ey1 = Nearest(s.minY), ex2 = Nearest(s.maxX), ey2 = Nearest(s.maxY);
  const int64_t ecx = (ex1 + ex2) / 2, ecy = (ey1 + ey2) / 2;
  const int64_t erx = (ex2 - ex1) / 2, ery = (ey2 - ey1) / 2;
  const InstanceBBox& b = i_bbox;
  const double centreX = (double(x1) + double(x2)) * 0.5, centreY = (double(y1) + double(y2)) * 0.5;
  // The bounding boxes already overlap, so a centre within the box's columns or rows means an axis
  // of the ellipse reaches the box. Otherwise the box lies diagonally off and its nearest corner
  // decides.
  bool overlap = (centreX >= b.left && centreX <= b.right) || (centreY >= b.top && centreY <= b.bottom);
  if (!overlap) {
    const double cx[2] = {double(b.left), double(b.right)};
    const double cy[2] = {double(b.top), double(b.bottom)};
    for (double px : cx)
      for (double py : cy)
        if (Term(px, double(ecx), double(erx)) + Term(py, double(ecy), double(ery)) <= 1.0) overlap = true;
  }
  if (!overlap) return false;
  if (!precise || !i_precise) return true;
  SpriteInfo mask{};
  if (!MaskWithFrames(this, &mask)) return false;
  if (m_skeleton)
    return Hooks().skeletonEllipse ? Hooks().skeletonEllipse(this, float(ex1), float(ey1), float(ex2), float(ey2))
                                   : true;
  return Hooks().ellipse ? Hooks().ellipse(Place(this), int32_t(ex1), int32_t(ey1), int32_t(ex2), int32_t(ey2)) : true;
}

bool CInstance::Collision_Line(float x1, float y1, float x2, float y2, bool precise) {
  Prepare(this);
  if (MissesBox(i_bbox, Normalise(x1, y1, x2, y2)) || i_marked) return false;
  double ax = x1, ay = y1, bx = x2, by = y2;
  // Ordering the ends by x lets the clipping treat a as the left end; y is swapped too, to keep
  // the same segment.
  if (ax > bx) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const double left = i_bbox.left, right = double(i_bbox.right) + 1;
  if (ax < left) {
    // Uses the old ax, so it must come before ax is moved. From (0, 0) to (20, 10) with left 10,
    // ay becomes 10 * 10 / 20 = 5. The divisor is not 0, since MissesBox left bx at or beyond
    // left.
    ay += (by - ay) * (left - ax) / (bx - ax);
    ax = left;
  }
  if (bx > right) {
    by += (by - ay) * (right - bx) / (bx - ax);
    bx = right;
  }
  const double top = i_bbox.top, bottom = double(i_bbox.bottom) + 1;
  // With x clipped to the box, the segment misses only if both ends lie above it or both below.
  if ((ay < top && by < top) || (ay >= bottom && by >= bottom)) return false;
  if (!precise || !i_precise) return true;
  SpriteInfo mask{};
  if (!MaskWithFrames(this, &mask)) return false;
  // The hooks receive the clipped segment, not the caller's ends.
  if (m_skeleton)
    return Hooks().skeletonLine ? Hooks().skeletonLine(this, float(ax), float(ay), float(bx), float(by)) : true;
  return Hooks().line ? Hooks().line(Place(this), Nearest(ax), Nearest(ay), Nearest(bx), Nearest(by)) : true;
}

namespace {
bool InstancesMeet(CInstance* self, CInstance* other, bool precise) {
  if (!other || other == self || self->i_marked || other->i_marked) return false;
  if (Skeleton(self)) return SkeletonTest(self, other, precise);
  if (Skeleton(other)) return SkeletonTest(other, self, precise);
  other->EnsureBoundingBox();
  self->EnsureBoundingBox();
  const InstanceBBox& a = self->i_bbox;
  const InstanceBBox& b = other->i_bbox;
  if (a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top) return false;
  SpriteInfo maskA{}, maskB{};
  if (!MaskSprite(self, &maskA) || !MaskSprite(other, &maskB) || maskA.frameCount < 1) return false;
  if (!precise) return maskB.frameCount > 0;
  if (!maskA.precise && !maskB.precise) return true;
  return Hooks().masks ? Hooks().masks(Place(self), Place(other)) : true;
}
}  // namespace

bool CInstance::Collision_Instance(CInstance* other, bool precise) {
  // Read once, so that Push and Pop stay paired even if the flag changes during the test.
  const bool profiled = Profiler_Sampling;
  if (profiled) Profiler::Push(kProfileMarker, kMarkerCollisionInstance);
  const bool meet = InstancesMeet(this, other, precise);
  if (profiled) Profiler::Pop();
  return meet;
}

bool Instance_CollisionPoint(CInstance* instance, float x, float y, bool precise) {
  return instance && instance->Collision_Point(x, y, precise);
}

// The pixel checks of placed masks over their sprites.
namespace {
SpritePlacement Placement(const PlacedMask& m) {
  return SpritePlacement{m.frame, {m.box.left, m.box.top, m.box.right, m.box.bottom}, m.x, m.y, m.xscale, m.yscale,
                         m.angle};
}
}  // namespace

bool Collision_MaskPoint(const PlacedMask& m, int32_t x, int32_t y) {
  CSprite* s = Sprite_Data(m.sprite);
  return s && s->PointCollision(Placement(m), x, y);
}
bool Collision_MaskRectangle(const PlacedMask& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  CSprite* s = Sprite_Data(m.sprite);
  return s && s->RectangleCollision(Placement(m), {x1, y1, x2, y2});
}
bool Collision_MaskEllipse(const PlacedMask& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  CSprite* s = Sprite_Data(m.sprite);
  return s && s->EllipseCollision(Placement(m), {x1, y1, x2, y2});
}
bool Collision_MaskLine(const PlacedMask& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  CSprite* s = Sprite_Data(m.sprite);
  return s && s->LineCollision(Placement(m), x1, y1, x2, y2);
}
// Sprite a runs the test; each mask keeps its own frame, scale and angle through its placement.
bool Collision_MaskMask(const PlacedMask& a, const PlacedMask& b) {
  CSprite* s = Sprite_Data(a.sprite);
  return s && s->PreciseCollision(Placement(a), Sprite_Data(b.sprite), Placement(b));
}
