// The per-instance block of the built-in variable table (ids 0 to 83): views of the fields of the
// instance an access is made for, with the side effects that keep it consistent, plus the four
// global values registered in this block.
#include <cmath>
#include <iterator>

#include "base/Base_Truncate.h"
#include "object/Object_Instance.h"
#include "base/Base_Flags.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "object/Object_Services.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Convert.h"
#include "support/Support_FrameClock.h"

namespace {
// Starts at -1 and keeps that value until Variable_SetAsyncLoad is called, so a script reading it
// before then gets -1.
int32_t g_asyncLoad = -1;
int64_t g_deltaTime = 0;
}  // namespace
// The writable globals have internal linkage, so other code sees them through these const
// references and changes them through the two setters. Binding a reference to a static object is
// constant initialisation, so both names can be read even while other globals are being
// constructed.
const int32_t& Run_AsyncLoad = g_asyncLoad;
const int64_t& Run_DeltaTime = g_deltaTime;

void Variable_SetAsyncLoad(int32_t map) { g_asyncLoad = map; }
// The value is kept as a 64-bit count and becomes a double when GV_DeltaTime reads it. That
// conversion is exact up to 2^53, far beyond a frame's length.
void Variable_SetDeltaTime(int64_t microseconds) { g_deltaTime = microseconds; }

namespace {

// The instance an access is made for; null when the self is not an instance (the global object or
// no self): such accesses give no value and store nothing.
inline CInstance* Inst(CInstance* self) { return (self && self->m_objectTag == OBJECT_TAG_INSTANCE) ? self : nullptr; }

// Declares the local and returns false from the enclosing function when there is no instance,
// before out or v is touched. It expands to several statements, so it cannot be the body of an if
// without braces, and it belongs at the top of an accessor whose return type is bool.
#define INSTANCE_OR_FAIL(name)  \
  CInstance* name = Inst(self); \
  if (!name) return false

// Gives back true so that a getter can store its value and report success in a single return
// statement.
bool Real(RValue* out, double d) {
  RValue_SetReal(out, d);
  return true;
}

// ---- Position and motion ----

bool GV_X(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_x);
}
// Position goes through SetPosition instead of a plain store, with the other coordinate passed
// back unchanged. Turning this into a FLOAT_FIELD would bypass that method.
bool SV_X(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->SetPosition(FloatStore(v), i->i_y);
  return true;
}
bool GV_Y(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_y);
}
bool SV_Y(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->SetPosition(i->i_x, FloatStore(v));
  return true;
}

// Generates a getter and setter for a field that stands alone: the setter stores the converted
// value and touches nothing else. A field whose change must update other state needs a handwritten
// setter, as x, depth and the scales have.
#define FLOAT_FIELD(getter, setter, field)             \
  bool getter(CInstance* self, int32_t, RValue* out) { \
    INSTANCE_OR_FAIL(i);                               \
    return Real(out, i->field);                        \
  }                                                    \
  bool setter(CInstance* self, int32_t, RValue* v) {   \
    INSTANCE_OR_FAIL(i);                               \
    i->field = FloatStore(v);                          \
    return true;                                       \
  }

FLOAT_FIELD(GV_XPrevious, SV_XPrevious, i_xprevious)
FLOAT_FIELD(GV_YPrevious, SV_YPrevious, i_yprevious)
FLOAT_FIELD(GV_XStart, SV_XStart, i_xstart)
FLOAT_FIELD(GV_YStart, SV_YStart, i_ystart)
FLOAT_FIELD(GV_Friction, SV_Friction, i_friction)
FLOAT_FIELD(GV_Gravity, SV_Gravity, i_gravity)
FLOAT_FIELD(GV_GravityDirection, SV_GravityDirection, i_gravitydir)
FLOAT_FIELD(GV_ImageIndex, SV_ImageIndex, i_imageindex)
FLOAT_FIELD(GV_ImageAlpha, SV_ImageAlpha, i_imagealpha)
FLOAT_FIELD(GV_ImageSpeed, SV_ImageSpeed, i_imagespeed)
FLOAT_FIELD(GV_PathScale, SV_PathScale, i_pathscale)
FLOAT_FIELD(GV_PathOrientation, SV_PathOrientation, i_pathorientation)
FLOAT_FIELD(GV_TimelinePosition, SV_TimelinePosition, i_timelineposition)
FLOAT_FIELD(GV_TimelineSpeed, SV_TimelineSpeed, i_timelinespeed)

bool GV_HSpeed(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_hspeed);
}
// The horizontal, vertical, direction and speed setters each call an instance method, because the
// four values describe one motion in two forms, components and polar. Writing one field directly
// would leave the other form to disagree with it.
bool SV_HSpeed(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->SetHSpeed(FloatStore(v));
  return true;
}
bool GV_VSpeed(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_vspeed);
}
bool SV_VSpeed(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->SetVSpeed(FloatStore(v));
  return true;
}
bool GV_Direction(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_direction);
}
bool SV_Direction(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->SetDirection(FloatStore(v));
  return true;
}
bool GV_Speed(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_speed);
}
bool SV_Speed(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->SetSpeed(FloatStore(v));
  return true;
}

// ---- Identity, alarms, flags and depth ----

bool GV_ObjectIndex(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_objindex);
}
bool GV_Id(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_id);
}

// An alarm index above 11 read unsigned uses alarm 0.
inline int32_t AlarmIndex(int32_t index) { return static_cast<uint32_t>(index) > 11u ? 0 : index; }
// The index is folded before it reaches the instance: 11 stays 11, while 12 becomes 0, and so does
// -1, since it reads as 4294967295 when unsigned. Getter and setter fold alike, so an out-of-range
// write is seen again by the same out-of-range read.
bool GV_Alarm(CInstance* self, int32_t index, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->GetAlarm(AlarmIndex(index)));
}
bool SV_Alarm(CInstance* self, int32_t index, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->SetAlarm(AlarmIndex(index), FloatNearest(v));
  return true;
}

// Flags read as exactly 1 or 0 whatever number was written. The setter tests for non-zero, so a
// negative number that does not round to zero turns the flag on; the timeline flags further down
// test for greater than zero instead.
#define FLAG_FIELD(getter, setter, field)              \
  bool getter(CInstance* self, int32_t, RValue* out) { \
    INSTANCE_OR_FAIL(i);                               \
    return Real(out, i->field ? 1.0 : 0.0);            \
  }                                                    \
  bool setter(CInstance* self, int32_t, RValue* v) {   \
    INSTANCE_OR_FAIL(i);                               \
    i->field = FloatNearest(v) != 0;                   \
    return true;                                       \
  }

FLAG_FIELD(GV_Solid, SV_Solid, i_solid)
FLAG_FIELD(GV_Visible, SV_Visible, i_visible)
FLAG_FIELD(GV_Persistent, SV_Persistent, i_persistent)

bool GV_Depth(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_depth);
}
bool SV_Depth(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  const float depth = FloatStore(v);
  // An unchanged depth ends here, so it causes no layer work and no entry in the change list. The
  // NaN tests must be explicit because NaN never compares equal: without them, a NaN would fall
  // through and be stored. The result is still true, as the write counts as handled.
  if (depth == i->i_depth || std::isnan(depth) || std::isnan(i->i_depth)) return true;
  // Stored before the hook runs, so that the hook finds the new depth on the instance.
  i->i_depth = depth;
  if (g_LayerHooks.depthChanged && Run_Room) g_LayerHooks.depthChanged(Run_Room, i);
  // Reached even when there is no hook or no current room, so the change is queued either way.
  Run_DepthChangeList.AddOnce(i);
  return true;
}

// ---- Bounding box ----

bool GV_BBoxLeft(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  // The box is brought up to date on demand, just before it is read. Each of the four edge getters
  // does this for itself, so a script can read them in any order after moving the instance;
  // dropping the call could return edges from before the move.
  i->EnsureBoundingBox();
  return Real(out, i->i_bbox.left);
}
bool GV_BBoxRight(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  i->EnsureBoundingBox();
  return Real(out, i->i_bbox.right);
}
bool GV_BBoxTop(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  i->EnsureBoundingBox();
  return Real(out, i->i_bbox.top);
}
bool GV_BBoxBottom(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  i->EnsureBoundingBox();
  return Real(out, i->i_bbox.bottom);
}

// ---- Sprite, image and mask ----

bool GV_SpriteIndex(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_spriteindex);
}
bool SV_SpriteIndex(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  // The conversion here is RValue_ToInt32, while mask_index uses FloatNearest, so the two setters
  // need not treat a fractional number alike.
  i->SetSpriteIndex(RValue_ToInt32(v));
  return true;
}

// One variable stands for both the frame and the animation speed. Writing 3 sets the index to 3
// and the speed to 0, and then reads as 3. Writing -1 sets the speed to 1, and then reads as -1
// because the image is animating.
bool GV_ImageSingle(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_imagespeed != 0 ? -1.0 : double(i->i_imageindex));
}
bool SV_ImageSingle(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  const double d = RValue_ToReal(v);
  if (d >= 0) {
    i->i_imageindex = static_cast<float>(d);
    i->i_imagespeed = 0;
  } else {
    // Only the speed changes on this branch; image_index keeps its frame, so the animation carries
    // on from where it was.
    i->i_imagespeed = 1;  // a NaN included
  }
  return true;
}

bool GV_ImageNumber(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->GetImageNumber());
}

// Sprite width, height and origin scaled by the instance's image scale, in single precision.
bool GV_SpriteWidth(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  SpriteInfo s;
  // The record is read only when Sprite_Info succeeds; it is otherwise left out of the result, and
  // an instance without a valid sprite reads 0 with a true return. The scale keeps its sign: a
  // width of 32 at a scale of -2 reads as -64.
  return Real(out, Sprite_Info(i->i_spriteindex, &s) ? double(float(s.width) * i->i_imagescalex) : 0.0);
}
bool GV_SpriteHeight(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  SpriteInfo s;
  return Real(out, Sprite_Info(i->i_spriteindex, &s) ? double(float(s.height) * i->i_imagescaley) : 0.0);
}
bool GV_SpriteXOffset(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  SpriteInfo s;
  return Real(out, Sprite_Info(i->i_spriteindex, &s) ? double(float(s.xorigin) * i->i_imagescalex) : 0.0);
}
bool GV_SpriteYOffset(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  SpriteInfo s;
  return Real(out, Sprite_Info(i->i_spriteindex, &s) ? double(float(s.yorigin) * i->i_imagescaley) : 0.0);
}

bool GV_ImageXScale(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_imagescalex);
}
bool SV_ImageXScale(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  // The scales and the angle are written through methods, unlike image_alpha or image_speed, which
  // are plain stores.
  i->SetImageScaleX(FloatStore(v));
  return true;
}
bool GV_ImageYScale(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_imagescaley);
}
bool SV_ImageYScale(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->SetImageScaleY(FloatStore(v));
  return true;
}
bool GV_ImageAngle(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_imageangle);
}
bool SV_ImageAngle(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->SetImageAngle(FloatStore(v));
  return true;
}
bool GV_ImageBlend(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_imageblend);
}
bool SV_ImageBlend(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->i_imageblend = static_cast<uint32_t>(FloatNearest(v));
  return true;
}
bool GV_MaskIndex(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_maskindex);
}
bool SV_MaskIndex(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->SetMaskIndex(FloatNearest(v));
  return true;
}

// ---- Paths and timelines ----

bool GV_PathIndex(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_pathindex);
}
bool GV_PathPosition(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_pathposition);
}
bool SV_PathPosition(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  // Position, previous position and speed along the path go through instance methods, while the
  // end action, scale and orientation are stored directly.
  i->SetPathPosition(FloatStore(v));
  return true;
}
bool GV_PathPositionPrevious(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_pathpositionprevious);
}
bool SV_PathPositionPrevious(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->SetPathPositionPrevious(FloatStore(v));
  return true;
}
bool GV_PathSpeed(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_pathspeed);
}
bool SV_PathSpeed(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->SetPathSpeed(FloatStore(v));
  return true;
}
bool GV_PathEndAction(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_pathend);
}
bool SV_PathEndAction(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->i_pathend = FloatNearest(v);
  return true;
}
bool GV_TimelineIndex(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_timelineindex);
}
bool SV_TimelineIndex(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  // Selects the timeline and nothing more: its position, speed, running and loop settings stay as
  // they were.
  i->i_timelineindex = FloatNearest(v);
  return true;
}
bool GV_TimelineRunning(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_timelinerunning ? 1.0 : 0.0);
}
bool SV_TimelineRunning(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  // The rounded value must be above zero, so a negative number stops the timeline instead of
  // starting it.
  i->i_timelinerunning = Nearest(v) > 0;
  return true;
}
bool GV_TimelineLoop(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  return Real(out, i->i_timelineloop ? 1.0 : 0.0);
}
bool SV_TimelineLoop(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  i->i_timelineloop = Nearest(v) > 0;
  return true;
}

// ---- Values registered in this block that are not instance fields ----

bool GV_AsyncLoad(CInstance*, int32_t, RValue* out) { return Real(out, g_asyncLoad); }
// A fixed value. Like the other three getters in this group it ignores self, so it also answers
// when the access is made for the global object or for no instance.
bool GV_DisplayAA(CInstance*, int32_t, RValue* out) { return Real(out, 0.0); }
bool GV_DeltaTime(CInstance*, int32_t, RValue* out) { return Real(out, static_cast<double>(g_deltaTime)); }
bool GV_WebGLEnabled(CInstance*, int32_t, RValue* out) { return Real(out, 1.0); }

// ---- Layer ----

bool GV_Layer(CInstance* self, int32_t, RValue* out) {
  INSTANCE_OR_FAIL(i);
  // The answer when the instance is on no layer, there is no room, or the layer cannot be found.
  double id = -1;
  bool dynamic = false;
  // The hook pointer is tested before it is called, and find reports through dynamic what kind of
  // layer it met. A dynamic layer is hidden from scripts: with m_layerId 5 on such a layer the
  // variable reads -1, though the field still holds 5.
  if (i->m_onLayer && Run_Room && g_LayerHooks.find && g_LayerHooks.find(Run_Room, i->m_layerId, &dynamic) && !dynamic)
    id = i->m_layerId;
  return Real(out, id);
}
bool SV_Layer(CInstance* self, int32_t, RValue* v) {
  INSTANCE_OR_FAIL(i);
  // Removal comes before the fields are cleared, so the hook can still see which layer the
  // instance is leaving. Clearing first would hand it an instance marked as being on no layer.
  if (g_LayerHooks.removeInstance && Run_Room) g_LayerHooks.removeInstance(Run_Room, i);
  i->m_layerId = -1;
  i->m_onLayer = false;
  const int32_t id = Double_ToInt32(RValue_ToReal(v));
  // The requested id is kept even if no such layer exists. m_onLayer stays false in this function,
  // and GV_Layer reads -1 for as long as it is false, whatever id is stored.
  i->m_layerId = id;
  bool dynamic = false;
  // The instance is added only to a layer that find confirms in the current room. The dynamic
  // result is required by the call but does not affect the choice here.
  if (Run_Room && g_LayerHooks.find && g_LayerHooks.find(Run_Room, id, &dynamic) && g_LayerHooks.addInstanceElement)
    g_LayerHooks.addInstanceElement(Run_Room, id, i);
  return true;
}

// ---- Physics ----

constexpr double kRadToDeg = 57.2957763671875;

// The instance's body and, when asked, the room's world with its pixels-to-metres scale.
struct PhysicsAccess {
  // Filled by BodyOf and meant to be used only after it returns true; on failure some members may
  // be set and others not.
  CInstance* instance = nullptr;
  void* body = nullptr;
  void* world = nullptr;
  // Metres per pixel: divide by it to go from world to pixels, multiply to go back. It stays 1
  // when the world was not asked for, so code that converts lengths must pass needWorld as true.
  float scale = 1;
  const PhysicsBodyOps* ops = nullptr;
};

// The common gate for the body variables. It fails when there is no instance, no body or no hook
// table, and the accessors turn that into no value read and nothing stored.
bool BodyOf(CInstance* self, PhysicsAccess& p, bool needWorld) {
  p.instance = Inst(self);
  if (!p.instance || !p.instance->m_physicsBody || !g_PhysicsHooks.body) return false;
  p.body = p.instance->m_physicsBody;
  p.ops = g_PhysicsHooks.body;
  // Asked before any other operation on the body, since the instance may still hold a pointer to
  // one that is no longer live.
  if (!p.ops->live(p.body)) return false;
  if (needWorld) {
    if (!Run_Room || !Run_Room->physicsWorld || !g_PhysicsHooks.world) return false;
    p.world = Run_Room->physicsWorld;
    p.scale = g_PhysicsHooks.world->pixelToMetre(p.world);
    // The getters divide by the scale, so a zero is refused here once rather than in each of them.
    if (p.scale == 0) return false;
  }
  return true;
}

// The divisor of the phy_speed variables: the game clock's rate in second-generation games, else
// the room speed.
double SpeedDivisor() {
  if (SecondGeneration) return GameClock.GetFps();
  // 30 stands in for the room speed when there is no room. The callers in this block ask only
  // after BodyOf has confirmed a room.
  return Run_Room ? Run_Room->speed : 30;
}

bool GV_PhyRotation(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, false)) return false;
  // The body's angle is in radians and is turned into degrees for the script, so an angle of 2
  // reads as about 114.59.
  return Real(out, p.ops->angle(p.body) * kRadToDeg);
}
bool SV_PhyRotation(CInstance* self, int32_t, RValue* v) {
  PhysicsAccess p;
  if (!BodyOf(self, p, false)) return false;
  p.ops->setRotation(p.body, static_cast<float>(RValue_ToReal(v)));
  return true;
}
bool GV_PhyPositionX(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, true)) return false;
  float x, y;
  p.ops->position(p.body, &x, &y);
  // World to pixels: at a scale of 0.5, a body 6 metres along reads as 12.
  return Real(out, x / p.scale);
}
bool GV_PhyPositionY(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, true)) return false;
  float x, y;
  p.ops->position(p.body, &x, &y);
  return Real(out, y / p.scale);
}
bool SV_PhyPositionX(CInstance* self, int32_t, RValue* v) {
  PhysicsAccess p;
  if (!BodyOf(self, p, true)) return false;
  float x, y;
  p.ops->position(p.body, &x, &y);
  // The hook sets both coordinates at once, so the current position is read first and y is handed
  // back untouched. The product is formed in double and narrowed to float only at the end.
  p.ops->setPosition(p.body, static_cast<float>(RValue_ToReal(v) * p.scale), y);
  return true;
}
bool SV_PhyPositionY(CInstance* self, int32_t, RValue* v) {
  PhysicsAccess p;
  if (!BodyOf(self, p, true)) return false;
  float x, y;
  p.ops->position(p.body, &x, &y);
  p.ops->setPosition(p.body, x, static_cast<float>(RValue_ToReal(v) * p.scale));
  return true;
}
bool GV_PhyAngularVelocity(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, false)) return false;
  return Real(out, p.ops->angularVelocity(p.body) * kRadToDeg);
}
bool SV_PhyAngularVelocity(CInstance* self, int32_t, RValue* v) {
  PhysicsAccess p;
  if (!BodyOf(self, p, false)) return false;
  p.ops->setAngularVelocity(p.body, static_cast<float>(RValue_ToReal(v)));
  return true;
}

// Linear velocity components in pixels per second (or per step with the speed divisor).
bool GetVelocity(CInstance* self, RValue* out, bool yComponent, bool perStep) {
  PhysicsAccess p;
  if (!BodyOf(self, p, true)) return false;
  float x, y;
  p.ops->linearVelocity(p.body, &x, &y);
  // With a velocity of 15 metres per second and a scale of 0.5 this gives 30 pixels per second; at
  // a divisor of 30 the per-step form then reads 1.
  double value = (yComponent ? y : x) / p.scale;
  if (perStep) value /= SpeedDivisor();
  return Real(out, value);
}
bool SetVelocity(CInstance* self, RValue* v, bool yComponent, bool perStep) {
  PhysicsAccess p;
  if (!BodyOf(self, p, true)) return false;
  float x, y;
  // Both components are fetched because setLinearVelocity replaces the pair; without this, writing
  // one axis would lose the other.
  p.ops->linearVelocity(p.body, &x, &y);
  // The reverse of GetVelocity, with the same scale and divisor: a per-step value of 1 at a scale
  // of 0.5 and a divisor of 30 becomes 0.5, then 15 metres per second.
  double value = RValue_ToReal(v) * p.scale;
  if (perStep) value *= SpeedDivisor();
  if (yComponent)
    y = static_cast<float>(value);
  else
    x = static_cast<float>(value);
  p.ops->setLinearVelocity(p.body, x, y);
  return true;
}
// The two flags choose the axis and the time base: the first true means y, the second true means
// per step instead of per second.
bool GV_PhyLinearVelocityX(CInstance* s, int32_t, RValue* o) { return GetVelocity(s, o, false, false); }
bool GV_PhyLinearVelocityY(CInstance* s, int32_t, RValue* o) { return GetVelocity(s, o, true, false); }
bool SV_PhyLinearVelocityX(CInstance* s, int32_t, RValue* v) { return SetVelocity(s, v, false, false); }
bool SV_PhyLinearVelocityY(CInstance* s, int32_t, RValue* v) { return SetVelocity(s, v, true, false); }
bool GV_PhySpeedX(CInstance* s, int32_t, RValue* o) { return GetVelocity(s, o, false, true); }
bool GV_PhySpeedY(CInstance* s, int32_t, RValue* o) { return GetVelocity(s, o, true, true); }
bool SV_PhySpeedX(CInstance* s, int32_t, RValue* v) { return SetVelocity(s, v, false, true); }
bool SV_PhySpeedY(CInstance* s, int32_t, RValue* v) { return SetVelocity(s, v, true, true); }

#define BODY_FLOAT(getter, setter, get, set)                  \
  bool getter(CInstance* self, int32_t, RValue* out) {        \
    PhysicsAccess p;                                          \
    if (!BodyOf(self, p, false)) return false;                \
    return Real(out, p.ops->get(p.body));                     \
  }                                                           \
  bool setter(CInstance* self, int32_t, RValue* v) {          \
    PhysicsAccess p;                                          \
    if (!BodyOf(self, p, false)) return false;                \
    p.ops->set(p.body, static_cast<float>(RValue_ToReal(v))); \
    return true;                                              \
  }
// Damping has no length in it, so these pairs pass the number through without the pixel scale and
// do not need a world. An instance with a live body is enough, even with no current room.
BODY_FLOAT(GV_PhyAngularDamping, SV_PhyAngularDamping, angularDamping, setAngularDamping)
BODY_FLOAT(GV_PhyLinearDamping, SV_PhyLinearDamping, linearDamping, setLinearDamping)

#define BODY_FLAG(getter, setter, get, set)            \
  bool getter(CInstance* self, int32_t, RValue* out) { \
    PhysicsAccess p;                                   \
    if (!BodyOf(self, p, false)) return false;         \
    return Real(out, p.ops->get(p.body) ? 1.0 : 0.0);  \
  }                                                    \
  bool setter(CInstance* self, int32_t, RValue* v) {   \
    PhysicsAccess p;                                   \
    if (!BodyOf(self, p, false)) return false;         \
    p.ops->set(p.body, RValue_ToReal(v) > 0.5);        \
    return true;                                       \
  }
BODY_FLAG(GV_PhyBullet, SV_PhyBullet, bullet, setBullet)
BODY_FLAG(GV_PhyFixedRotation, SV_PhyFixedRotation, fixedRotation, setFixedRotation)
BODY_FLAG(GV_PhyActive, SV_PhyActive, active, setActive)

bool GV_PhyMass(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, false)) return false;
  return Real(out, p.ops->mass(p.body));
}
bool GV_PhyInertia(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, false)) return false;
  // Mass and inertia are reported in the physics engine's own units, with no conversion to pixels.
  return Real(out, p.ops->inertiaAboutOrigin(p.body));
}
bool GV_PhyComX(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, true)) return false;
  float x, y;
  p.ops->worldCentre(p.body, &x, &y);
  // The centre of mass is a position in the world, so it is converted to pixels just as
  // phy_position_x is.
  return Real(out, x / p.scale);
}
bool GV_PhyComY(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, true)) return false;
  float x, y;
  p.ops->worldCentre(p.body, &x, &y);
  return Real(out, y / p.scale);
}
bool GV_PhySpeed(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, true)) return false;
  float x, y;
  p.ops->linearVelocity(p.body, &x, &y);
  // The divisor is narrowed so that the whole calculation runs in single precision, whereas
  // GetVelocity divides in double; the last digits may therefore differ from a length worked out
  // from the two components. A velocity of (3, 4) at a scale of 0.5 and a divisor of 10 gives 0.6
  // and 0.8, so a speed of 1.
  const float div = static_cast<float>(SpeedDivisor());
  const float sx = x / p.scale / div, sy = y / p.scale / div;
  return Real(out, std::sqrt(sx * sx + sy * sy));
}
bool GV_PhyDynamic(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, false)) return false;
  // Type 2 reads as 1 here and type 1 does so in GV_PhyKinematic, so a body of neither type reads
  // 0 from both.
  return Real(out, p.ops->type(p.body) == 2 ? 1.0 : 0.0);
}
bool GV_PhyKinematic(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, false)) return false;
  return Real(out, p.ops->type(p.body) == 1 ? 1.0 : 0.0);
}
bool GV_PhySleeping(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, false)) return false;
  // Inverted on purpose: the body reports being awake, the variable reports being asleep.
  return Real(out, p.ops->awake(p.body) ? 0.0 : 1.0);
}
bool GV_PhyPositionXPrevious(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, true)) return false;
  float x, y;
  p.ops->previousPosition(p.body, &x, &y);
  return Real(out, x / p.scale);
}
bool GV_PhyPositionYPrevious(CInstance* self, int32_t, RValue* out) {
  PhysicsAccess p;
  if (!BodyOf(self, p, true)) return false;
  float x, y;
  p.ops->previousPosition(p.body, &x, &y);
  return Real(out, y / p.scale);
}

// The collision variables need only the world.
void* CollisionWorld() {
  // Neither a body nor the scale is looked at, so these variables can answer for an instance that
  // has no body of its own.
  return (Run_Room && Run_Room->physicsWorld && g_PhysicsHooks.world) ? Run_Room->physicsWorld : nullptr;
}
bool GV_PhyCollisionPoints(CInstance* self, int32_t, RValue* out) {
  void* w = CollisionWorld();
  if (!w) return false;
  // Only the world has been checked, so Inst(self) may be null when the access is made for
  // something other than an instance, and it is passed on as such.
  return Real(out, g_PhysicsHooks.world->collisionPointCount(w, Inst(self)));
}
// Shared by the four collision getters. The array index n goes to the world hook unchecked, and it
// is the hook's result that decides whether such an entry exists.
bool CollisionValue(CInstance* self, int32_t n, RValue* out, bool normal, bool yComponent) {
  void* w = CollisionWorld();
  if (!w) return false;
  float x = 0, y = 0;
  const bool found = normal ? g_PhysicsHooks.world->collisionNormal(w, Inst(self), n, &x, &y)
                            : g_PhysicsHooks.world->collisionPoint(w, Inst(self), n, &x, &y);
  // With no entry for n the read gives no value at all, rather than a zero that would look like a
  // real coordinate.
  if (!found) return false;
  return Real(out, yComponent ? y : x);
}
bool GV_PhyCollisionX(CInstance* s, int32_t n, RValue* o) { return CollisionValue(s, n, o, false, false); }
bool GV_PhyCollisionY(CInstance* s, int32_t n, RValue* o) { return CollisionValue(s, n, o, false, true); }
bool GV_PhyColNormalX(CInstance* s, int32_t n, RValue* o) { return CollisionValue(s, n, o, true, false); }
bool GV_PhyColNormalY(CInstance* s, int32_t n, RValue* o) { return CollisionValue(s, n, o, true, true); }

// The rows of the list, registered in order: a row's place is its id.
const BuiltinVariableEntry kInstanceVariables[] = {
#define BUILTIN_VARIABLE(name, getter, setter) {#name, getter, setter},
#include "variable/Variable_BuiltIn_Instance.inc"
#undef BUILTIN_VARIABLE
};
// Catches a row added or removed without the count being changed. It cannot catch a change of
// order: swapping two rows still compiles but swaps their ids, so new rows must go where their id
// belongs.
static_assert(std::size(kInstanceVariables) == BUILTIN_INSTANCE_COUNT);

}  // namespace

// The table is a constant with static storage, so its entries and name strings stay valid for the
// whole run after they are registered.
void Variable_BuiltIn_InitInstance() { Variable_RegisterBuiltInTable(kInstanceVariables); }
