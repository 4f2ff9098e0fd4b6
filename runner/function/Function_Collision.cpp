// Collision, position and geometry builtins: place and position tests, collision searches,
// distances from an instance, and point and rectangle tests against rectangles, triangles and
// circles (single precision).
#include <cmath>

#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "function/Function_Game.h"
#include "room/Room_Command.h"
#include "room/Room_Main.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "room/Room_Command.h"
#include "function/Function_Result.h"

namespace {

// Builtins read their arguments, mostly as floats, and either pass them to the Command_* tests on
// the room or work out the geometry on the spot. Targets share one numbering: -3 is every
// instance, numbers from 0 name objects or instances, and -4 is no instance, which is also what a
// search answers when it finds nothing. Bounding boxes are refreshed before they are read. The
// geometry tests at the end use their arguments alone and touch no instance.
constexpr double kNoone = -4;
// The distance answered when there is nothing to measure. In distance_to_object it is also the
// starting minimum, so a greater distance is reported as 1000000 too.
constexpr double kFar = 1000000;

// Accepts null, so callers need no test of their own. Marked and deactivated instances are left
// out of distance measuring.
inline bool Usable(const CInstance* i) { return i && !i->i_marked && !i->i_deactivated; }
inline void SetId(RValue& result, CInstance* i) { RValue_SetReal(&result, i ? double(i->i_id) : kNoone); }

// -1 and -2 become self's and other's ids when that reference is non-null.
int32_t ResolveTarget(int32_t target, CInstance* self, CInstance* other) {
  // With self's id 100005, target -1 becomes 100005. Without a self it stays -1 and is passed on
  // as it is.
  if (target == -1 && self) return self->i_id;
  if (target == -2 && other) return other->i_id;
  return target;
}

void F_place_free(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  SetTruth(result, Command_PlaceFree(self, x, y));
}

void F_place_empty(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  SetTruth(result, Command_PlaceEmpty(self, x, y));
}

void F_place_meeting(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  int32_t target = ResolveTarget(Arg_GetInt32(args, 2), self, other);
  // Target -4 answers false without asking the room at all; the test has to stay on the left for
  // that.
  SetTruth(result, target != -4 && Command_PlaceMeeting(self, target, x, y));
}

}  // namespace

// A step of zero or less switches off the check of its axis, and without a self the answer is
// true.
void F_place_snapped(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  double hsnap = Arg_GetReal(args, 0), vsnap = Arg_GetReal(args, 1);
  bool snapped = true;
  // Distance to the nearest multiple of the step, with a tolerance of 0.001. For step 32, x
  // 63.9995 is 0.0005 from 64 and counts as snapped; x 70 is 6 from 64 and does not.
  if (self && hsnap > 0) snapped = std::fabs(self->i_x - std::nearbyint(self->i_x / hsnap) * hsnap) < 0.001;
  // The test of snapped keeps a good y from overwriting a failed x.
  if (self && vsnap > 0 && snapped) snapped = std::fabs(self->i_y - std::nearbyint(self->i_y / vsnap) * vsnap) < 0.001;
  SetTruth(result, snapped);
}

namespace {

void F_position_empty(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  SetTruth(result, !Command_PositionOccupied(x, y, -3));
}

// A boolean-kind result, unlike position_empty. Small targets walk their instances; an object with
// many instances asks the collision tree at the integer point.
void F_position_meeting(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  int32_t target = ResolveTarget(Arg_GetInt32(args, 2), self, other);
  // Mode 2 tests the target's instances with float coordinates and mode 1 asks the tree. Any other
  // mode leaves hit false.
  int32_t mode = Command_CollisionQueryMode(target);
  bool hit = false;
  if (mode == 2) {
    hit = Command_PositionOccupied(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), target);
  } else if (mode == 1) {
    hit = Command_TreeInstanceAtPoint(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), target) != nullptr;
  }
  // Written field by field because SetTruth and RValue_SetReal are for real answers; value, flags
  // and kind have to be set together.
  result.val = hit ? 1 : 0;
  result.flags = 0;
  result.kind = KIND_BOOL;
}

using CollisionShape = CInstance* (*)(CInstance*, float, float, float, float, int32_t, bool, bool);

// The five collision searches take -3, an instance id or an object index; -1 and -2 find nothing.
inline bool SearchableTarget(int32_t t) { return t == -3 || t >= 0; }

void F_collision_point(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  int32_t target = Arg_GetInt32(args, 2);
  bool precise = Arg_GetBool(args, 3), notMe = Arg_GetBool(args, 4);
  SetId(result, SearchableTarget(target) ? Command_CollisionPoint(self, x, y, target, precise, notMe) : nullptr);
}

// Rectangle, ellipse and line searches have the same signature, so the command itself is the
// template argument. The coordinates are passed in the order given, without sorting.
template <CollisionShape shape>
void F_collision_shape(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1);
  float x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
  int32_t target = Arg_GetInt32(args, 4);
  bool precise = Arg_GetBool(args, 5), notMe = Arg_GetBool(args, 6);
  SetId(result, SearchableTarget(target) ? shape(self, x1, y1, x2, y2, target, precise, notMe) : nullptr);
}

void F_collision_circle(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), r = Arg_GetFloat(args, 2);
  int32_t target = Arg_GetInt32(args, 3);
  bool precise = Arg_GetBool(args, 4), notMe = Arg_GetBool(args, 5);
  // A circle is searched as the ellipse filling its square: centre 100,50 with radius 10 becomes
  // the box 90,40 to 110,60.
  SetId(result, SearchableTarget(target)
                    ? Command_CollisionEllipse(self, x - r, y - r, x + r, y + r, target, precise, notMe)
                    : nullptr);
}

void F_distance_to_point(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  double x = Arg_GetReal(args, 0), y = Arg_GetReal(args, 1);
  if (!self) {
    RValue_SetReal(&result, kFar);
    return;
  }
  // The stored box is brought up to date before it is read, or the distance could be measured from
  // an earlier position.
  self->EnsureBoundingBox();
  const InstanceBBox& b = self->i_bbox;
  // Zero while x lies between the edges. For a box from 10 to 20, x 4 gives -6, x 15 gives 0 and x
  // 23 gives 3; the sign disappears in the square below.
  double dx = x < b.left ? x - b.left : (x > b.right ? x - b.right : 0);
  double dy = y < b.top ? y - b.top : (y > b.bottom ? y - b.bottom : 0);
  RValue_SetReal(&result, std::sqrt(dx * dx + dy * dy));
}

// The gap between two bounding boxes, in single precision.
float Gap(CInstance* a, CInstance* b) {
  a->EnsureBoundingBox();
  b->EnsureBoundingBox();
  const InstanceBBox &p = a->i_bbox, &q = b->i_bbox;
  // Edges far apart (a box at the integer limits) are subtracted in 64 bits, then narrowed.
  float dx = q.right < p.left ? float(int64_t(q.right) - p.left) : std::fmax(0.0f, float(int64_t(q.left) - p.right));
  // A box q above p gives a negative gap, which squaring makes harmless: bottom 30 against top 50
  // is -20. If the boxes overlap on this axis, fmax turns the negative difference into 0.
  float dy = q.bottom < p.top ? float(int64_t(q.bottom) - p.top) : std::fmax(0.0f, float(int64_t(q.top) - p.bottom));
  // Boxes that overlap or touch on both axes give 0; if they are apart on one axis only, this is
  // the plain gap on that axis.
  return std::sqrt(dx * dx + dy * dy);
}

void F_distance_to_object(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  int32_t target = Arg_GetInt32(args, 0);
  float best = float(kFar);
  auto consider = [&](CInstance* i) {
    // Self is skipped because its gap to itself is 0 and would win every time.
    if (Usable(i) && i != self) best = std::fmin(best, Gap(self, i));
  };
  // The empty branch must stay first: Gap dereferences self, so without one no target may be
  // considered and best stays at 1000000.
  if (!self) {
  } else if (target == -3) {
    for (CInstance* i = Run_Room ? Run_Room->active.first : nullptr; i; i = i->m_next) consider(i);
  } else if (target == -2) {
    if (other) consider(other);
  } else if (target >= 100000) {
    // Numbers from 100000 up are instance ids and lower ones object indexes. An id or object that
    // is not found, or a target such as -1 or -4, leaves best untouched.
    if (CInstance* i = Instance_Find(target)) consider(i);
  } else if (target >= 0) {
    if (CObjectTL* object = Object_Data(target))
      for (ObjectInstanceNode* n = object->m_allInstances.first; n; n = n->next) consider(n->instance);
  }
  RValue_SetReal(&result, best);
}

// ---- Pure geometry, single precision ----

struct Point {
  float x, y;
};

// The barycentric test: the vertex p1 and the edges from it are inside, the edge p2-p3 outside.
bool InTriangle(Point p, Point p1, Point p2, Point p3) {
  // Vectors from p1: a to p3, b to p2 and c to the tested point. The two weights s and t then say
  // how much of a and b add up to c.
  float ax = p3.x - p1.x, ay = p3.y - p1.y;
  float bx = p2.x - p1.x, by = p2.y - p1.y;
  float cx = p.x - p1.x, cy = p.y - p1.y;
  float aa = ax * ax + ay * ay, ab = ax * bx + ay * by, ac = ax * cx + ay * cy;
  float bb = bx * bx + by * by, bc = bx * cx + by * cy;
  // Worked example: for the triangle 0,0 10,0 0,10 and the point 2,3, aa and bb are 100, ab is 0,
  // ac is 30 and bc is 20, so s is 0.3 and t is 0.2: inside. The point 5,5 gives 0.5 and 0.5, a
  // sum of 1, and lies outside.
  float inv = 1.0f / (aa * bb - ab * ab);
  float s = (bb * ac - ab * bc) * inv;
  float t = (aa * bc - ab * ac) * inv;
  return s >= 0 && t >= 0 && s + t < 1;  // a zero-area triangle gives not-a-number: nothing inside
}

void F_point_in_rectangle(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float px = Arg_GetFloat(args, 0), py = Arg_GetFloat(args, 1);
  float x1 = Arg_GetFloat(args, 2), y1 = Arg_GetFloat(args, 3);
  float x2 = Arg_GetFloat(args, 4), y2 = Arg_GetFloat(args, 5);
  // All four edges count as inside. The corners are not sorted here, so x1 must not exceed x2, nor
  // y1 exceed y2, for any point to match.
  SetTruth(result, x1 <= px && px <= x2 && y1 <= py && py <= y2);
}

void F_point_in_triangle(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  Point p{Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)};
  Point p1{Arg_GetFloat(args, 2), Arg_GetFloat(args, 3)};
  Point p2{Arg_GetFloat(args, 4), Arg_GetFloat(args, 5)};
  Point p3{Arg_GetFloat(args, 6), Arg_GetFloat(args, 7)};
  SetTruth(result, InTriangle(p, p1, p2, p3));
}

void F_point_in_circle(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float px = Arg_GetFloat(args, 0), py = Arg_GetFloat(args, 1);
  float cx = Arg_GetFloat(args, 2), cy = Arg_GetFloat(args, 3), r = Arg_GetFloat(args, 4);
  float dx = px - cx, dy = py - cy;
  // A point exactly on the circle is inside; a negative radius contains nothing.
  SetTruth(result, std::sqrt(dx * dx + dy * dy) <= r);
}

void Order(float& a, float& b) {
  if (a > b) {
    float t = a;
    a = b;
    b = t;
  }
}

// Answers 1 when the first rectangle lies wholly in the second, 2 when they only overlap or touch,
// and 0 when they are apart. Corners may come in any order, since both rectangles are sorted
// first.
void F_rectangle_in_rectangle(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float sl = Arg_GetFloat(args, 0), st = Arg_GetFloat(args, 1), sr = Arg_GetFloat(args, 2), sb = Arg_GetFloat(args, 3);
  float dl = Arg_GetFloat(args, 4), dt = Arg_GetFloat(args, 5), dr = Arg_GetFloat(args, 6), db = Arg_GetFloat(args, 7);
  Order(sl, sr);
  Order(st, sb);
  Order(dl, dr);
  Order(dt, db);
  double answer;
  // Containment is tested before separation, so equal rectangles answer 1. Rectangles sharing just
  // an edge, such as 0..10 and 10..20, fail both tests and answer 2.
  if (sl >= dl && sr <= dr && st >= dt && sb <= db)
    answer = 1;
  else if (sr < dl || sl > dr || sb < dt || st > db)
    answer = 0;
  else
    answer = 2;
  RValue_SetReal(&result, answer);
}

void F_rectangle_in_triangle(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1), x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
  Point p1{Arg_GetFloat(args, 4), Arg_GetFloat(args, 5)};
  Point p2{Arg_GetFloat(args, 6), Arg_GetFloat(args, 7)};
  Point p3{Arg_GetFloat(args, 8), Arg_GetFloat(args, 9)};
  const Point corners[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  int inside = 0;
  for (const Point& c : corners) inside += InTriangle(c, p1, p2, p3) ? 1 : 0;
  // The answer rests on the four corners: all inside gives 1, one to three give 2 and none gives
  // 0.
  RValue_SetReal(&result, inside == 4 ? 1 : (inside > 0 ? 2 : 0));
}

void F_rectangle_in_circle(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1), x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
  float cx = Arg_GetFloat(args, 4), cy = Arg_GetFloat(args, 5), r = Arg_GetFloat(args, 6);
  // Clamping the centre into the rectangle gives its point nearest to the circle: for x from 0 to
  // 10 and a centre at 15 that is 10. This relies on x1 not exceeding x2.
  float nx = std::fmin(std::fmax(x1, cx), x2);
  float ny = std::fmin(std::fmax(y1, cy), y2);
  float r2 = r * r;
  auto squared = [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy); };
  double answer;
  if (squared(nx, ny) > r2) {
    answer = 0;
  } else {
    // The point of a rectangle farthest from any centre is a corner, so four corners within the
    // radius put the whole rectangle inside. Squared distances are compared to spare the roots.
    bool all = squared(x1, y1) <= r2 && squared(x2, y1) <= r2 && squared(x2, y2) <= r2 && squared(x1, y2) <= r2;
    answer = all ? 1 : 2;
  }
  RValue_SetReal(&result, answer);
}

const BuiltinTableEntry kCollisionBuiltins[] = {
    {"place_free", F_place_free, 2, 0},
    {"place_empty", F_place_empty, 2, 0},
    {"place_meeting", F_place_meeting, 3, 0},
    {"place_snapped", F_place_snapped, 2, 0},
    {"position_empty", F_position_empty, 2, 0},
    {"position_meeting", F_position_meeting, 3, 0},
    {"collision_point", F_collision_point, 5, 0},
    {"collision_rectangle", F_collision_shape<Command_CollisionRectangle>, 7, 0},
    {"collision_circle", F_collision_circle, 6, 0},
    {"collision_ellipse", F_collision_shape<Command_CollisionEllipse>, 7, 0},
    {"collision_line", F_collision_shape<Command_CollisionLine>, 7, 0},
    {"distance_to_point", F_distance_to_point, 2, 0},
    {"distance_to_object", F_distance_to_object, 1, 0},
    {"point_in_rectangle", F_point_in_rectangle, 6, 1},
    {"point_in_triangle", F_point_in_triangle, 8, 1},
    {"point_in_circle", F_point_in_circle, 5, 1},
    {"rectangle_in_rectangle", F_rectangle_in_rectangle, 8, 1},
    {"rectangle_in_triangle", F_rectangle_in_triangle, 10, 1},
    {"rectangle_in_circle", F_rectangle_in_circle, 7, 1},
};

}  // namespace

void Function_Collision_Register() { Builtin_RegisterTable(kCollisionBuiltins); }
