// Particles of a physics world through their builtins: group slots, shapes and transforms of groups,
// flags, region deletes, the exported records, the system settings, and the solver's liquid, which
// spreads in its container, stays there, keeps its particles and pushes the bodies it meets.
#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysicsTestFixture.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_Table.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

using phystest::PhysicsFixture;

class Particles : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    MakeWorld(0.1f, 60, b2Vec2(0, 10));
    call("physics_particle_set_radius", {2});  // 0.2 m: particles 3 pixels apart in a group
  }
  b2ParticleSystem& System() { return World()->Particles(); }

  // A group of water (or the flags given) filling a box of half size (w, h) at (x, y).
  double BoxGroup(double x, double y, double w, double h, uint32_t flags = 0, uint32_t groupFlags = 0, double angle = 0,
                  int32_t category = 0) {
    call("physics_particle_group_begin",
         {double(flags), double(groupFlags), x, y, angle, 0, 0, 0, 0xFF8040, 1, 1, category});
    call("physics_particle_group_box", {w, h});
    return call("physics_particle_group_end").Real();
  }
  double Count() { return call("physics_particle_count").Real(); }
};

TEST_F(Particles, GroupsTakeTheFirstFreeSlot) {
  EXPECT_EQ(BoxGroup(100, 100, 10, 10), 0);
  call("physics_particle_group_delete", {0});
  EXPECT_EQ(BoxGroup(100, 100, 10, 10), 0);
  EXPECT_EQ(BoxGroup(200, 100, 10, 10), 1);
  EXPECT_EQ(BoxGroup(300, 100, 10, 10), 2);
  EXPECT_EQ(World()->GroupSlotCount(), 3);
  EXPECT_EQ(BoxGroup(400, 100, 10, 10), 3);
  EXPECT_EQ(World()->GroupSlotCount(), 6);  // 3 -> (3 x 3 + 3) / 2
  // Joining frees the second slot; its particles count in the first group.
  const double before =
      call("physics_particle_group_count", {1}).Real() + call("physics_particle_group_count", {2}).Real();
  call("physics_particle_group_join", {1, 2});
  EXPECT_EQ(call("physics_particle_group_count", {1}).Real(), before);
  EXPECT_EQ(call("physics_particle_group_count", {2}).Real(), 0);
  EXPECT_EQ(BoxGroup(500, 100, 10, 10), 2);
  // A join with a free slot does nothing.
  call("physics_particle_group_join", {0, 5});
  EXPECT_EQ(call("physics_particle_group_count", {0}).Real(), 49);  // 7 x 7 lattice points
  for (double slot : {-1.0, 5.0, 99.0}) {
    EXPECT_EQ(call("physics_particle_group_get_mass", {slot}).Real(), 0) << slot;
    EXPECT_EQ(call("physics_particle_get_group_flags", {slot}).Real(), 0) << slot;
  }
  // Every group's particles stand together, and their group data covers exactly them.
  Frames(1);
  for (int32_t slot = 0; slot < World()->GroupSlotCount(); ++slot) {
    const b2ParticleGroup* g = World()->GetParticleGroup(slot);
    if (!g) continue;
    for (int32_t i = g->First(); i < g->Last(); ++i) EXPECT_EQ(System().Group(i), g) << slot;
  }
}

TEST_F(Particles, GroupShapesAndTransforms) {
  // A box of half size 0 counts as 1 pixel: one lattice point at its centre.
  const double small = BoxGroup(100, 100, 0, 0);
  ASSERT_EQ(World()->GroupDefinition().shape->GetType(), b2Shape::e_polygon);
  const auto& box = static_cast<const b2PolygonShape&>(*World()->GroupDefinition().shape);
  ASSERT_EQ(box.m_count, 4);
  for (int32_t k = 0; k < box.m_count; ++k) EXPECT_EQ(b2Abs(box.m_vertices[k]), b2Vec2(0.1f, 0.1f)) << k;
  EXPECT_EQ(call("physics_particle_group_count", {small}).Real(), 1);
  // The angle is negated on the way in and read back without the change.
  const double turned = BoxGroup(200, 100, 10, 10, 0, 0, 30);
  EXPECT_NEAR(call("physics_particle_group_get_angle", {turned}).Real(), -30, 1e-3);
  EXPECT_NEAR(call("physics_particle_group_get_x", {turned}).Real(), 200, 1e-3);
  EXPECT_NEAR(call("physics_particle_group_get_centre_y", {turned}).Real(), 100, 0.5);
  // Circles and polygons: points only for a polygon, at most eight.
  call("physics_particle_group_begin", {0, 0, 300, 100, 0, 0, 0, 0, 0, 1, 1, 0});
  call("physics_particle_group_circle", {-10});  // the radius's size
  call("physics_particle_group_add_point", {0, 0});
  const double circle = call("physics_particle_group_end").Real();
  EXPECT_GT(call("physics_particle_group_count", {circle}).Real(), 20);
  call("physics_particle_group_polygon");
  for (int k = 0; k < 10; ++k) {
    const double a = -k * 2 * 3.14159265 / 10;
    call("physics_particle_group_add_point", {20 * std::cos(a), 20 * std::sin(a)});
  }
  EXPECT_EQ(static_cast<const b2PolygonShape&>(*World()->GroupDefinition().shape).m_count, 8);
  EXPECT_GE(call("physics_particle_group_end").Real(), 0);
  // A box is a polygon too: a point added to it widens the next group made from it.
  const double boxed = BoxGroup(400, 100, 10, 10);
  call("physics_particle_group_add_point", {40, 0});
  const double widened = call("physics_particle_group_end").Real();
  EXPECT_GT(call("physics_particle_group_count", {widened}).Real(),
            call("physics_particle_group_count", {boxed}).Real());
  // The polygon is made again from its vertices when a group ends: a point inside leaves the hull,
  // which then takes another point.
  call("physics_particle_group_polygon");
  for (int k = 0; k < 7; ++k) {
    const double a = -k * 2 * 3.14159265 / 7;
    call("physics_particle_group_add_point", {20 * std::cos(a), 20 * std::sin(a)});
  }
  call("physics_particle_group_add_point", {0, 0});
  const double seven = call("physics_particle_group_end").Real();
  call("physics_particle_group_add_point", {60, 0});
  const double eight = call("physics_particle_group_end").Real();
  EXPECT_GT(call("physics_particle_group_count", {eight}).Real(), call("physics_particle_group_count", {seven}).Real());
}

// A polygon of fewer than three points (or without area) would stop the library's polygon code:
// the group is refused and the definition stays for the next try.
TEST_F(Particles, APolygonGroupWithoutAreaIsRefused) {
  Physics_InstallErrorHandler();
  call("physics_particle_group_begin", {0, 0, 100, 100, 0, 0, 0, 0, 0, 1, 1, 0});
  call("physics_particle_group_polygon");
  BuiltinCall none = call("physics_particle_group_end");
  EXPECT_EQ(none.Real(), -1);
  EXPECT_TRUE(none.Reported("3 <= count && count <= 8 ")) << none.Describe();
  for (double x : {0.0, 10.0}) call("physics_particle_group_add_point", {x, 0});
  EXPECT_EQ(call("physics_particle_group_end").Real(), -1);
  call("physics_particle_group_add_point", {20, 0});  // collinear
  EXPECT_EQ(call("physics_particle_group_end").Real(), -1);
  call("physics_particle_group_add_point", {10, 10});
  EXPECT_EQ(call("physics_particle_group_end").Real(), 0);
  EXPECT_EQ(Count(), call("physics_particle_group_count", {0}).Real());
}

TEST_F(Particles, FlagsByIndexByCategoryAndByGroup) {
  for (int k = 0; k < 4; ++k) call("physics_particle_create", {0, 10 * k, 0, 0, 0, 0xFFFFFF, 1, k % 2 ? 7 : 3});
  call("physics_particle_set_flags", {1, double(kParticleViscous)});
  call("physics_particle_set_flags", {4, 1});  // past the last particle: nothing
  EXPECT_EQ(System().Flags(1), kParticleViscous);
  call("physics_particle_set_category_flags", {7, double(kParticlePowder)});
  EXPECT_EQ(System().Flags(0), 0u);
  EXPECT_EQ(System().Flags(1), kParticlePowder);
  EXPECT_EQ(System().Flags(3), kParticlePowder);
  call("physics_particle_set_category_flags", {0, double(kParticleWall)});
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(System().Flags(i), kParticleWall) << i;
  // A group's own flags: given at its start, set again by its slot; a free slot keeps nothing.
  const double group = BoxGroup(100, 100, 10, 10, 0, 1);
  EXPECT_EQ(call("physics_particle_get_group_flags", {group}).Real(), 1);
  call("physics_particle_set_group_flags", {group, 6});
  EXPECT_EQ(World()->GetParticleGroupFlags(int32_t(group)), 6u);
  call("physics_particle_set_group_flags", {group + 1, 6});
  EXPECT_EQ(World()->GetParticleGroupFlags(int32_t(group) + 1), 0u);
}

// A deleted group's particles go with it at the next step, also those whose flags were set again
// before it (by index or by category): none stays to stand for a group that is gone, which the
// steps and joins after would read.
TEST_F(Particles, ADeletedGroupsParticlesGoWhateverTheirFlagsWereSetTo) {
  for (const bool byCategory : {false, true}) {
    const double kept = BoxGroup(300, 100, 10, 10);
    const double gone = BoxGroup(100, 100, 10, 10);
    const double keptCount = call("physics_particle_group_count", {kept}).Real();
    ASSERT_GT(keptCount, 0);
    const int32_t first = World()->GetParticleGroup(int32_t(gone))->First();
    call("physics_particle_group_delete", {gone});
    if (byCategory)
      call("physics_particle_set_category_flags", {0, 0});
    else
      call("physics_particle_set_flags", {first, 0});
    Frames(1);
    EXPECT_EQ(Count(), keptCount) << (byCategory ? "by category" : "by index");
    for (int32_t i = 0; i < System().Count(); ++i)
      EXPECT_EQ(System().Group(i), World()->GetParticleGroup(int32_t(kept))) << i;
    // Whatever stays is in a group that is there: joins and deletes go on.
    const double next = BoxGroup(100, 100, 10, 10);
    call("physics_particle_group_join", {kept, next});
    call("physics_particle_delete", {0});
    Frames(2);
    call("physics_particle_group_delete", {kept});
    Frames(1);
    EXPECT_EQ(Count(), 0);
  }
}

TEST_F(Particles, RegionDeletesCountTheParticlesTheyTakeAndTheIndicesCloseUp) {
  for (int k = 0; k < 10; ++k) call("physics_particle_create", {0, 10 * k, 0, 0, 0, 0, 1, k});
  World()->SetGravity(0, 0);
  EXPECT_EQ(World()->DeleteParticlesInCircle(0, 0, 15), 2);  // x 0 and 10
  EXPECT_EQ(World()->DeleteParticlesInCircle(0, 0, 15), 0);  // already going
  EXPECT_EQ(World()->DeleteParticlesInBox(50, 0, 5, 5), 1);  // x 50
  // A list of 20 reals: the first 8 of its 10 points make the polygon (x 70 to 90).
  const int32_t list = DsList_Create();
  for (double v :
       {65.0, -5.0, 95.0, -5.0, 95.0, 5.0, 65.0, 5.0, 65.0, 5.0, 65.0, 5.0, 65.0, 5.0, 65.0, 5.0, 0.0, 0.0, 0.0, 0.0}) {
    RValue r = Real(v);
    DsList_Get(list)->Add(&r);
  }
  EXPECT_TRUE(call("physics_particle_delete_region_poly", {list}).Quiet());
  EXPECT_TRUE(
      call("physics_particle_delete_region_poly", {list + 100}).Reported("Data structure with index does not exist."));
  call("physics_particle_delete", {3});
  EXPECT_EQ(Count(), 10);  // until the next step
  Frames(1);
  ASSERT_EQ(Count(), 3);
  std::vector<int32_t> categories;
  for (int32_t i = 0; i < 3; ++i) categories.push_back(System().UserData(i));
  EXPECT_EQ(categories, (std::vector<int32_t>{2, 4, 6}));
  DsList_Destroy(list);
}

TEST_F(Particles, ExportWritesTheFlaggedFieldsAndKeepsTheBufferPosition) {
  World()->SetGravity(0, 0);
  for (int k = 0; k < 3; ++k) call("physics_particle_create", {k, 10 * k, 20, 5, 0, 0x302010, 0.5, 40 + k});
  const int32_t b = Buffer_Create(4, 1 /* grow */, 1);
  IBuffer* buffer = Buffer_Get(b);
  buffer->Seek(0, 4);
  EXPECT_EQ(call("physics_particle_get_data", {b, 2 | 16}).Real(), -1);
  EXPECT_EQ(buffer->Position(), 4);
  EXPECT_EQ(buffer->UsedSize(), 4 + 3 * 12);
  for (int32_t k = 0; k < 3; ++k) {
    BufferResult x, y, category;
    buffer->Peek(4 + 12 * k, buffer_f32, x);
    buffer->Peek(8 + 12 * k, buffer_f32, y);
    buffer->Peek(12 + 12 * k, buffer_s32, category);
    EXPECT_NEAR(x.real, 10 * k, 1e-4);
    EXPECT_NEAR(y.real, 20, 1e-4);
    EXPECT_EQ(category.real, 40 + k);
  }
  // All fields: flags, position, velocity, colour with alpha on top, category.
  const int32_t all = Buffer_Create(1, 1, 1);
  call("physics_particle_get_data_particle", {2, all, 31});
  BufferResult flags, vx, colour;
  Buffer_Get(all)->Peek(0, buffer_u32, flags);
  Buffer_Get(all)->Peek(12, buffer_f32, vx);
  Buffer_Get(all)->Peek(20, buffer_u32, colour);
  EXPECT_EQ(Buffer_Get(all)->UsedSize(), 28);
  EXPECT_EQ(flags.real, 2);
  EXPECT_NEAR(vx.real, 5, 1e-4);
  EXPECT_EQ(colour.real, double(0x7F302010u));
  // Past the last particle nothing is written, also for the largest index (as a number or as a
  // text); a missing buffer is reported.
  const int32_t none = Buffer_Create(1, 1, 1);
  for (const BuiltinArg& index : {BuiltinArg(3), BuiltinArg(2147483647.0), BuiltinArg("0x7FFFFFFF"), BuiltinArg(-1)}) {
    EXPECT_TRUE(call("physics_particle_get_data_particle", {index, none, 31}).Quiet());
    EXPECT_EQ(Buffer_Get(none)->UsedSize(), 1);  // as it was made
  }
  EXPECT_TRUE(call("physics_particle_get_data", {12345, 1}).Reported("Illegal Buffer Index"));
  for (int32_t id : {b, all, none}) Buffer_Free(id);
}

TEST_F(Particles, SystemSettings) {
  MakeWorld(0.05f);
  call("physics_particle_set_radius", {8});
  EXPECT_NEAR(call("physics_particle_get_radius").Real(), 8, 1e-4);
  // A radius of 0 would divide by zero in every step: it is refused.
  call("physics_particle_set_radius", {0});
  EXPECT_NEAR(call("physics_particle_get_radius").Real(), 8, 1e-4);
  call("physics_particle_set_max_count", {2});
  EXPECT_EQ(call("physics_particle_get_max_count").Real(), 2);
  EXPECT_EQ(call("physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0}).Real(), 0);
  EXPECT_EQ(call("physics_particle_create", {0, 9, 0, 0, 0, 0, 1, 0}).Real(), 1);
  EXPECT_EQ(call("physics_particle_create", {0, 9, 0, 0, 0, 0, 1, 0}).Real(), -1);
  call("physics_particle_set_gravity_scale", {0.5});
  call("physics_particle_set_damping", {0.25});
  EXPECT_EQ(call("physics_particle_get_gravity_scale").Real(), 0.5);
  EXPECT_EQ(call("physics_particle_get_damping").Real(), 0.25);
  PhysicsWorld_Destroy(room.physicsWorld);
  room.physicsWorld = nullptr;
  BuiltinCall mass = call("physics_particle_group_get_mass", {99});
  EXPECT_EQ(mass.Real(), -1);
  EXPECT_TRUE(
      mass.Reported("physics_particle_group_get_mass() The current room does not have a physics world "
                    "representation"));
  EXPECT_TRUE(call("physics_particle_get_data", {0, 1}).Reported("physics_particle_data() The current room"));
}

// A container of static boxes, 400 pixels wide inside (a floor with its top at 400 and two walls with
// inner faces at 100 and 500), at 50 pixels a metre.
class Liquid : public Particles {
 protected:
  void SetUp() override {
    Particles::SetUp();
    MakeWorld(0.02f, 60, b2Vec2(0, 10));
    call("physics_particle_set_radius", {2});
    const int32_t o = BoxObject();
    Body(o, 300, 410, Box(220, 10));
    Body(o, 90, 250, Box(10, 160));
    Body(o, 510, 250, Box(10, 160));
  }
  struct State {
    float left = 1e9f, right = -1e9f, bottom = -1e9f, meanY = 0, energy = 0;  // pixels; v^2 a particle
  };
  State Measure() {
    State e;
    const float k = World()->InverseScale();
    for (int32_t i = 0; i < System().Count(); ++i) {
      const b2Vec2 p = k * System().Position(i);
      e.left = std::min(e.left, p.x);
      e.right = std::max(e.right, p.x);
      e.bottom = std::max(e.bottom, p.y);
      e.meanY += p.y / float(System().Count());
      e.energy += System().Velocity(i).LengthSquared() / float(System().Count());
    }
    return e;
  }
};

// A column of water let go against the left wall: it runs to the right wall, splashes, and settles
// into a layer on the floor, every particle kept and inside the container all along.
TEST_F(Liquid, WaterSpreadsOverTheFloorKeepsItsParticlesAndStaysInside) {
  BoxGroup(140, 330, 30, 60);
  const double count = Count();
  ASSERT_GT(count, 500);
  const State start = Measure();
  float peak = 0;
  for (int frame = 0; frame < 420; ++frame) {
    Frames(1);
    const State now = Measure();
    peak = std::max(peak, now.energy);
    ASSERT_GE(now.left, 100 - 1) << frame;
    ASSERT_LE(now.right, 500 + 1) << frame;
    ASSERT_LE(now.bottom, 400 + 1) << frame;
  }
  const State end = Measure();
  EXPECT_EQ(Count(), count);
  EXPECT_GT(end.right, 490);               // it reached the far wall
  EXPECT_GT(end.meanY, start.meanY + 50);  // the column fell into a layer
  EXPECT_LT(end.energy, peak / 10);        // and came nearly to rest
}

TEST_F(Liquid, WallParticlesStandAndLinkedGroupsKeepTheirShapeWhereWaterDoesNot) {
  const double wall = BoxGroup(300, 200, 20, 5, kParticleWall);
  const b2Vec2 wallCentre = World()->GetParticleGroup(int32_t(wall))->Centre();
  struct Row {
    const char* what;
    uint32_t flags, groupFlags;
    float x;
    bool keepsShape;
  };
  const Row rows[] = {
      {"rigid", 0, kParticleGroupRigid, 140, true},
      {"elastic", kParticleElastic, 0, 220, true},
      {"springs", kParticleSpring, 0, 380, true},
      {"water", 0, 0, 460, false},
  };
  std::vector<std::pair<const b2ParticleGroup*, float>> groups;
  for (const Row& r : rows) {
    const b2ParticleGroup* g = World()->GetParticleGroup(int32_t(BoxGroup(r.x, 300, 15, 15, r.flags, r.groupFlags)));
    groups.emplace_back(g, g->Inertia());
  }
  Frames(120);
  EXPECT_EQ(World()->GetParticleGroup(int32_t(wall))->Centre(), wallCentre);
  for (size_t k = 0; k < groups.size(); ++k) {
    const auto& [g, inertia] = groups[k];
    const float change = std::fabs(g->Inertia() - inertia) / inertia;
    if (rows[k].keepsShape)
      EXPECT_LT(change, 0.3f) << rows[k].what;
    else
      EXPECT_GT(change, 0.5f) << rows[k].what;
    EXPECT_GT(g->Centre().y * World()->InverseScale(), 360) << rows[k].what;  // fell to the floor
  }
}

TEST_F(Liquid, WaterPushesADynamicBody) {
  World()->SetGravity(0, 0);
  CInstance* box = Body(BoxObject(), 300, 380, Box(10, 10, 0.2f));
  call("physics_particle_group_begin", {0, 0, 200, 380, 0, 200, 0, 0, 0, 1, 1, 0});
  call("physics_particle_group_box", {20, 10});
  call("physics_particle_group_end");
  Frames(60);
  EXPECT_GT(Lib(box)->GetPosition().x * World()->InverseScale(), 305);
}

}  // namespace
