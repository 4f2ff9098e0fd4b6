// Physics particle builtins: single particles, region deletes, flags, group building, joining and
// deleting, drawing, the particle and group queries with their data export, and the system settings.
// Each needs the room's world and reports its own missing-world text without one.
#include <string>
#include <vector>

#include "base/Base_IntegerMath.h"
#include "base/RValue.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Function.h"
#include "function/Function_Frame.h"
#include "function/Function_Physics.h"
#include "physics/Physics_Assert.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

using namespace physicsfn;

namespace {

// The world, or null after "<name>() The current room does not have a physics world representation".
CPhysicsWorld* ParticleWorld(const char* name) {
  // A missing room is not told apart from a missing world here, unlike in WorldOrReport.
  CPhysicsWorld* world = Physics_CurrentWorld();
  // The joined string is a temporary that lives until the end of this statement, so its c_str() is
  // valid only while Report runs.
  if (!world) Report((std::string(name) + "() " + kNoWorld).c_str());
  return world;
}

// The callers test the world first, so with both missing only the world is reported. A null return
// means the error is already out and the caller just stops.
IBuffer* BufferOrReport(int32_t index) {
  IBuffer* b = Buffer_Get(index);
  if (!b) Report("Illegal Buffer Index");
  return b;
}

void F_physics_particle_create(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The answer when there is no world; with one, it is replaced by whatever CreateParticle
  // returns.
  RValue_SetReal(&result, -1);
  const uint32_t flags = Arg_GetUInt32(args, 0);
  float a[4];
  // Four floats from argument 1 take arguments 1 to 4, so the colour follows at 5.
  Arg_GetFloats(args, 1, 4, a);
  const int32_t colour = Arg_GetInt32(args, 5);
  const float alpha = Arg_GetFloat(args, 6);
  const int32_t category = Arg_GetInt32(args, 7);
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_create"))
    RValue_SetReal(&result, w->CreateParticle(flags, a[0], a[1], a[2], a[3], colour, alpha, category));
}

void F_physics_particle_delete(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  // The index goes to the world as read, with no range test at this level.
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_delete")) w->DeleteParticle(index);
}

void F_physics_particle_delete_region_circle(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float a[3];
  // Three floats from argument 0, handed on in script order and without any scaling here.
  Arg_GetFloats(args, 0, 3, a);
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_delete_region_circle"))
    w->DeleteParticlesInCircle(a[0], a[1], a[2]);
}

void F_physics_particle_delete_region_box(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float a[4];
  // Four floats, arguments 0 to 3, passed on in the order the script gave them.
  Arg_GetFloats(args, 0, 4, a);
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_delete_region_box"))
    w->DeleteParticlesInBox(a[0], a[1], a[2], a[3]);
}

// A list entry as a number: reals and the other number kinds by value, anything else as 0.
float ListNumber(RValue* v) {
  // A string or other non-number still takes up its place as 0, so the entries after it keep their
  // x or y role instead of shifting by one.
  switch (v->Kind()) {
    case KIND_REAL:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_BOOL:
      // Narrowing to float keeps about seven digits: a list entry of 16777217 comes out as
      // 16777216.
      return float(RValue_ToReal(v));
    default:
      return 0;
  }
}

void F_physics_particle_delete_region_poly(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t list = Arg_GetInt32(args, 0);
  // Tested before the list is looked up, so without a world a bad list index is not reported.
  CPhysicsWorld* w = ParticleWorld("physics_particle_delete_region_poly");
  if (!w) return;
  CDS_List* l = DsList_Get(list);
  if (!l) {
    Report("Data structure with index does not exist.");
    return;
  }
  // Two entries make one point, and the division drops an odd last entry: 7 entries give 3 points.
  // The upper bound keeps the copy below inside xy; points past b2_maxPolygonVertices are left out
  // without a report.
  const int32_t points = std::min(l->Size() / 2, int32_t(b2_maxPolygonVertices));
  // An empty list or a single entry holds no full point, so nothing is deleted and nothing is
  // reported.
  if (points <= 0) return;
  // Sized for the largest clamped count, two floats to a point. Only the first 2 * points floats
  // get written, so the count has to travel with the array.
  float xy[2 * b2_maxPolygonVertices];
  // The list is read as x, y, x, y and so on. Since 2 * points never exceeds Size(), k is always
  // an existing entry.
  for (int32_t k = 0; k < 2 * points; ++k) xy[k] = ListNumber(l->GetValue(k));
  w->DeleteParticlesInPolygon(xy, points);
}

void F_physics_particle_set_flags(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  // Read as unsigned because the value is a set of bits, not a quantity. The other flag arguments
  // are read the same way.
  const uint32_t flags = Arg_GetUInt32(args, 1);
  // Addresses a single particle by index, whereas the next two builtins address particles by
  // category and by group slot.
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_set_flags")) w->SetParticleFlags(index, flags);
}

void F_physics_particle_set_category_flags(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t category = Arg_GetInt32(args, 0);
  const uint32_t flags = Arg_GetUInt32(args, 1);
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_set_category_flags"))
    w->SetParticleCategoryFlags(category, flags);
}

void F_physics_particle_set_group_flags(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t slot = Arg_GetInt32(args, 0);
  const uint32_t flags = Arg_GetUInt32(args, 1);
  CPhysicsWorld* w = ParticleWorld("physics_particle_set_group_flags");
  if (w) w->SetParticleGroupFlags(slot, flags);
}

void F_physics_particle_get_group_flags(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // This -1 means there was no world. For a slot that holds no group, the result is what
  // GetParticleGroupFlags gives.
  RValue_SetReal(&result, -1);
  const int32_t slot = Arg_GetInt32(args, 0);
  CPhysicsWorld* w = ParticleWorld("physics_particle_get_group_flags");
  if (!w) return;
  RValue_SetReal(&result, w->GetParticleGroupFlags(slot));
}

void F_physics_particle_group_begin(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // Two separate sets of flags: argument 0 comes first in the call to the world and argument 1
  // second, and swapping them would still compile.
  const uint32_t flags = Arg_GetUInt32(args, 0), groupFlags = Arg_GetUInt32(args, 1);
  float a[6];
  // Arguments 2 to 7; colour, alpha, strength and category then fill 8 to 11, which makes the
  // twelve registered arguments.
  Arg_GetFloats(args, 2, 6, a);
  const int32_t colour = Arg_GetInt32(args, 8);
  const float alpha = Arg_GetFloat(args, 9), strength = Arg_GetFloat(args, 10);
  const int32_t category = Arg_GetInt32(args, 11);
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_group_begin"))
    w->ParticleGroupBegin(flags, groupFlags, a[0], a[1], a[2], a[3], a[4], a[5], colour, alpha, strength, category);
}

void F_physics_particle_group_circle(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const float radius = Arg_GetFloat(args, 0);
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_group_circle")) w->ParticleGroupCircle(radius);
}

void F_physics_particle_group_box(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const float w2 = Arg_GetFloat(args, 0), h2 = Arg_GetFloat(args, 1);
  // The locals carry a 2 in their names because w is already taken by the world pointer in the
  // same function.
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_group_box")) w->ParticleGroupBox(w2, h2);
}

void F_physics_particle_group_polygon(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  // Takes no numbers from the script; the points arrive one at a time through
  // physics_particle_group_add_point.
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_group_polygon")) w->ParticleGroupPolygon();
}

void F_physics_particle_group_add_point(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  // Adds one point for each call, so the order of the script's calls is the order in which the
  // world receives the points.
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_group_add_point")) w->ParticleGroupAddPoint(x, y);
}

void F_physics_particle_group_end(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, -1);
  // The script sees the world's return value unchanged, or -1 when there is no world to finish a
  // group in.
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_group_end")) RValue_SetReal(&result, w->ParticleGroupEnd());
}

void F_physics_particle_group_join(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t a = Arg_GetInt32(args, 0), b = Arg_GetInt32(args, 1);
  // The two groups go on in the script's order, and the builtin hands nothing back to the script.
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_group_join")) w->ParticleGroupJoin(a, b);
}

void F_physics_particle_group_delete(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t slot = Arg_GetInt32(args, 0);
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_group_delete")) w->DeleteParticleGroup(slot);
}

void F_physics_particle_draw(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // The mask and the category are passed on as they are; picking the particles that match is left
  // to the world.
  const uint32_t mask = Arg_GetUInt32(args, 0);
  const int32_t category = Arg_GetInt32(args, 1), sprite = Arg_GetInt32(args, 2), frame = Arg_GetInt32(args, 3);
  if (CPhysicsWorld* w = ParticleWorld("physics_particles_draw")) w->DrawParticles(mask, category, sprite, frame);
}

void F_physics_particle_draw_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const uint32_t mask = Arg_GetUInt32(args, 0);
  const int32_t category = Arg_GetInt32(args, 1), sprite = Arg_GetInt32(args, 2), frame = Arg_GetInt32(args, 3);
  float a[3];
  // Arguments 4 to 6. The first two go on unchanged and only the third is an angle.
  Arg_GetFloats(args, 4, 3, a);
  const int32_t colour = Arg_GetInt32(args, 7);
  const float alpha = Arg_GetFloat(args, 8);
  if (CPhysicsWorld* w = ParticleWorld("physics_particles_draw"))
    w->DrawParticlesExt(mask, category, sprite, frame, a[0], a[1], a[2] * kDegToRad, colour, alpha);
}

// ---- Queries ----

void F_physics_particle_count(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  // Lets a script tell a missing world, -1, from a world whose particle count is 0.
  RValue_SetReal(&result, -1);
  if (CPhysicsWorld* w = ParticleWorld("physics_particle_count")) RValue_SetReal(&result, w->Particles().Count());
}

void F_physics_particle_get_data(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Stays -1 even when the export works, because the data goes into the buffer and not into the
  // result. The two other data exports below behave the same way.
  RValue_SetReal(&result, -1);
  const int32_t buffer = Arg_GetInt32(args, 0);
  const uint32_t flags = Arg_GetUInt32(args, 1);
  CPhysicsWorld* w = ParticleWorld("physics_particle_data");
  if (!w) return;
  // The buffer is looked up only once a world is known, and a bad index ends the call after the
  // report.
  if (IBuffer* b = BufferOrReport(buffer)) w->GetParticleData(b, flags);
}

void F_physics_particle_get_data_particle(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  RValue_SetReal(&result, -1);
  const int32_t index = Arg_GetInt32(args, 0), buffer = Arg_GetInt32(args, 1);
  // Testing argc keeps the read inside the arguments that were passed: with two of them there is
  // no args[2], and flags is 0.
  const uint32_t flags = argc > 2 ? Arg_GetUInt32(args, 2) : 0;  // registered with two arguments
  CPhysicsWorld* w = ParticleWorld("physics_particle_get_data_particle");
  if (!w) return;
  if (IBuffer* b = BufferOrReport(buffer)) w->GetParticleDataParticle(index, b, flags);
}

void F_physics_particle_group_count(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const int32_t slot = Arg_GetInt32(args, 0);
  CPhysicsWorld* w = ParticleWorld("physics_particle_group_count");
  if (!w) return;
  // Here the world counts the particles of one group; physics_particle_count asks the particle
  // system for its total.
  RValue_SetReal(&result, w->GetParticleGroupCount(slot));
}

void F_physics_particle_group_get_data(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const int32_t slot = Arg_GetInt32(args, 0), buffer = Arg_GetInt32(args, 1);
  const uint32_t flags = Arg_GetUInt32(args, 2);
  CPhysicsWorld* w = ParticleWorld("physics_particle_group_get_data");
  if (!w) return;
  // Slot and flags are passed on as read; the buffer is the one argument checked here.
  if (IBuffer* b = BufferOrReport(buffer)) w->GetParticleGroupData(slot, b, flags);
}

// A group getter in script units: the world's value of a group (0 for a free or out-of-range slot).
double Mass(const CPhysicsWorld& w, int32_t slot) { return w.GetParticleGroupMass(slot); }
// Like the mass, given as the world holds it, with no scale factor applied.
double Inertia(const CPhysicsWorld& w, int32_t slot) { return w.GetParticleGroupInertia(slot); }
// Lengths are kept in world units and multiplied by InverseScale() on the way out: if that factor
// is 10, a centre at 2.5 reads as 25 in the script.
double CentreX(const CPhysicsWorld& w, int32_t slot) { return w.GetParticleGroupCentre(slot).x * w.InverseScale(); }
double CentreY(const CPhysicsWorld& w, int32_t slot) { return w.GetParticleGroupCentre(slot).y * w.InverseScale(); }
// A velocity is a length over time, so the same length factor applies and the time part needs
// none.
double VelX(const CPhysicsWorld& w, int32_t slot) { return w.GetParticleGroupVelocity(slot).x * w.InverseScale(); }
double VelY(const CPhysicsWorld& w, int32_t slot) { return w.GetParticleGroupVelocity(slot).y * w.InverseScale(); }
// Turns radians into degrees, so a rate of 2 reads as about 114.59. No length factor belongs here.
double AngVel(const CPhysicsWorld& w, int32_t slot) { return w.GetParticleGroupAngularVelocity(slot) * kRadToDeg; }
double X(const CPhysicsWorld& w, int32_t slot) { return w.GetParticleGroupPosition(slot).x * w.InverseScale(); }
double Y(const CPhysicsWorld& w, int32_t slot) { return w.GetParticleGroupPosition(slot).y * w.InverseScale(); }
// Converted but not wrapped: 7 radians would read as about 401.07 and not as 41.07.
double Angle(const CPhysicsWorld& w, int32_t slot) { return w.GetParticleGroupAngle(slot) * kRadToDeg; }

// Getter and name are template arguments, not run-time data, so each pair becomes a plain function
// of the signature the table needs. The getter takes the world by reference because it runs only
// after ParticleWorld has found one.
template <double (*get)(const CPhysicsWorld&, int32_t), const char* name>
void F_group_get(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const int32_t slot = Arg_GetInt32(args, 0);
  if (CPhysicsWorld* w = ParticleWorld(name)) RValue_SetReal(&result, get(*w, slot));
}

// Named arrays are needed because a string literal cannot be a template argument. They feed only
// the missing-world text; the name a script calls comes from the table.
constexpr char kMass[] = "physics_particle_group_get_mass";
constexpr char kInertia[] = "physics_particle_group_get_inertia";
constexpr char kCentreX[] = "physics_particle_group_get_centre_x";
constexpr char kCentreY[] = "physics_particle_group_get_centre_y";
constexpr char kVelX[] = "physics_particle_group_get_vel_x";
constexpr char kVelY[] = "physics_particle_group_get_vel_y";
constexpr char kAngVel[] = "physics_particle_group_get_ang_vel";
constexpr char kX[] = "physics_particle_group_get_x";
constexpr char kY[] = "physics_particle_group_get_y";
constexpr char kAngle[] = "physics_particle_group_get_angle";

// ---- System settings ----

double MaxCount(const b2ParticleSystem& s, const CPhysicsWorld&) { return s.MaxCount(); }
// The one system value here that is a length, so the only getter that uses its world argument. It
// undoes the scaling done in SetRadius.
double Radius(const b2ParticleSystem& s, const CPhysicsWorld& w) { return s.Radius() * w.InverseScale(); }
// Returned without conversion; the unused world parameter is there so that all these getters fit
// the one template below.
double Density(const b2ParticleSystem& s, const CPhysicsWorld&) { return s.Density(); }
double Damping(const b2ParticleSystem& s, const CPhysicsWorld&) { return s.Damping(); }
double GravityScale(const b2ParticleSystem& s, const CPhysicsWorld&) { return s.GravityScale(); }

template <double (*get)(const b2ParticleSystem&, const CPhysicsWorld&), const char* name>
void F_system_get(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, -1);
  // Particles() gives the system inside the world, and the world goes along for its scale.
  if (CPhysicsWorld* w = ParticleWorld(name)) RValue_SetReal(&result, get(w->Particles(), *w));
}

// Each setter reads argument 0 itself because the types differ: the count is an integer, the other
// settings are floats.
void SetMaxCount(b2ParticleSystem& s, const CPhysicsWorld&, RValue* args) { s.SetMaxCount(Arg_GetInt32(args, 0)); }
void SetRadius(b2ParticleSystem& s, const CPhysicsWorld& w, RValue* args) {
  // A radius of 0 would divide every neighbour weight by zero: it is refused.
  const float radius = Arg_GetFloat(args, 0) * w.Scale();
  // The test is made on the scaled value, so an input so small that scaling rounds it to 0 is
  // refused too. NaN fails the comparison. When the check fails, the radius in force stays.
  if (Physics_Check(radius > 0 && Physics_Sane(radius), L"radius > 0.0f")) s.SetRadius(radius);
}
void SetDensity(b2ParticleSystem& s, const CPhysicsWorld&, RValue* args) {
  const float density = Arg_GetFloat(args, 0);
  // Zero, negative and NaN densities fail the comparison and leave the old density in force.
  // Unlike the radius, the value is not scaled.
  if (Physics_Check(density > 0 && Physics_Sane(density), L"density > 0.0f")) s.SetDensity(density);
}
void SetDamping(b2ParticleSystem& s, const CPhysicsWorld&, RValue* args) {
  const float damping = Arg_GetFloat(args, 0);
  // Unlike radius and density, no lower bound is written here: the value has to pass
  // Physics_CheckValue alone, and a refused one leaves the damping as it was.
  if (Physics_CheckValue(damping, L"b2IsValid(damping)")) s.SetDamping(damping);
}
void SetGravityScale(b2ParticleSystem& s, const CPhysicsWorld&, RValue* args) {
  const float scale = Arg_GetFloat(args, 0);
  // There is no comparison with 0 here either, so the sign of the scale is not tested in this
  // function.
  if (Physics_CheckValue(scale, L"b2IsValid(gravityScale)")) s.SetGravityScale(scale);
}

// The setter reads its argument only after a world was found, whereas the builtins above read
// theirs first. The result is left untouched.
template <void (*set)(b2ParticleSystem&, const CPhysicsWorld&, RValue*), const char* name>
void F_system_set(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CPhysicsWorld* w = ParticleWorld(name)) set(w->Particles(), *w, args);
}

// Used only as text for the missing-world report. As template arguments they must be objects with
// static storage, which constants at namespace level are.
constexpr char kGetMaxCount[] = "physics_particle_max_count";
constexpr char kGetRadius[] = "physics_particle_radius";
constexpr char kGetDensity[] = "physics_particle_density";
constexpr char kGetDamping[] = "physics_particle_damping";
constexpr char kGetGravityScale[] = "physics_particle_gravity_scale";
constexpr char kSetMaxCount[] = "physics_particle_set_max_count";
constexpr char kSetRadius[] = "physics_particle_set_radius";
constexpr char kSetDensity[] = "physics_particle_set_density";
constexpr char kSetDamping[] = "physics_particle_set_damping";
constexpr char kSetGravityScale[] = "physics_particle_set_gravity_scale";

// A new group getter or system setting takes a small function, a name array and a row here. The
// first number is the argument count: 1 for the group getters, which read a slot, 0 for the system
// getters and 1 for the system setters.
const BuiltinTableEntry kParticleBuiltins[] = {
    {"physics_particle_create", F_physics_particle_create, 8, 1},
    {"physics_particle_delete", F_physics_particle_delete, 1, 1},
    {"physics_particle_delete_region_circle", F_physics_particle_delete_region_circle, 3, 0},
    {"physics_particle_delete_region_box", F_physics_particle_delete_region_box, 4, 0},
    {"physics_particle_delete_region_poly", F_physics_particle_delete_region_poly, 1, 0},
    {"physics_particle_set_flags", F_physics_particle_set_flags, 2, 0},
    {"physics_particle_set_category_flags", F_physics_particle_set_category_flags, 2, 0},
    {"physics_particle_set_group_flags", F_physics_particle_set_group_flags, 2, 0},
    {"physics_particle_get_group_flags", F_physics_particle_get_group_flags, 1, 0},
    {"physics_particle_group_begin", F_physics_particle_group_begin, 12, 1},
    {"physics_particle_group_circle", F_physics_particle_group_circle, 2, 1},
    {"physics_particle_group_box", F_physics_particle_group_box, 3, 1},
    {"physics_particle_group_polygon", F_physics_particle_group_polygon, 1, 1},
    {"physics_particle_group_add_point", F_physics_particle_group_add_point, 3, 1},
    {"physics_particle_group_end", F_physics_particle_group_end, 0, 1},
    {"physics_particle_group_join", F_physics_particle_group_join, 2, 1},
    {"physics_particle_group_delete", F_physics_particle_group_delete, 1, 1},
    {"physics_particle_draw", F_physics_particle_draw, 4, 1},
    {"physics_particle_draw_ext", F_physics_particle_draw_ext, 9, 1},
    {"physics_particle_count", F_physics_particle_count, 0, 1},
    {"physics_particle_get_data", F_physics_particle_get_data, 2, 1},
    {"physics_particle_get_data_particle", F_physics_particle_get_data_particle, 2, 1},
    {"physics_particle_group_count", F_physics_particle_group_count, 1, 1},
    {"physics_particle_group_get_data", F_physics_particle_group_get_data, 3, 1},
    {"physics_particle_group_get_mass", F_group_get<Mass, kMass>, 1, 0},
    {"physics_particle_group_get_inertia", F_group_get<Inertia, kInertia>, 1, 0},
    {"physics_particle_group_get_centre_x", F_group_get<CentreX, kCentreX>, 1, 0},
    {"physics_particle_group_get_centre_y", F_group_get<CentreY, kCentreY>, 1, 0},
    {"physics_particle_group_get_vel_x", F_group_get<VelX, kVelX>, 1, 0},
    {"physics_particle_group_get_vel_y", F_group_get<VelY, kVelY>, 1, 0},
    {"physics_particle_group_get_ang_vel", F_group_get<AngVel, kAngVel>, 1, 0},
    {"physics_particle_group_get_x", F_group_get<X, kX>, 1, 0},
    {"physics_particle_group_get_y", F_group_get<Y, kY>, 1, 0},
    {"physics_particle_group_get_angle", F_group_get<Angle, kAngle>, 1, 0},
    {"physics_particle_get_max_count", F_system_get<MaxCount, kGetMaxCount>, 0, 0},
    {"physics_particle_get_radius", F_system_get<Radius, kGetRadius>, 0, 0},
    {"physics_particle_get_density", F_system_get<Density, kGetDensity>, 0, 0},
    {"physics_particle_get_damping", F_system_get<Damping, kGetDamping>, 0, 0},
    {"physics_particle_get_gravity_scale", F_system_get<GravityScale, kGetGravityScale>, 0, 0},
    {"physics_particle_set_max_count", F_system_set<SetMaxCount, kSetMaxCount>, 1, 0},
    {"physics_particle_set_radius", F_system_set<SetRadius, kSetRadius>, 1, 0},
    {"physics_particle_set_density", F_system_set<SetDensity, kSetDensity>, 1, 0},
    {"physics_particle_set_damping", F_system_set<SetDamping, kSetDamping>, 1, 0},
    {"physics_particle_set_gravity_scale", F_system_set<SetGravityScale, kSetGravityScale>, 1, 0},
};

}  // namespace

// The table and its functions are private to this source file, so registration is the only way
// scripts can reach them.
void Function_PhysicsParticle_Register() { Builtin_RegisterTable(kParticleBuiltins); }
