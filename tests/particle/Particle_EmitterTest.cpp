// Systems and emitters: regions by shape and distribution, bursts and streams, index reuse, handles
// that name nothing any more, and counts too large to make.
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "ParticleTestSupport.h"

namespace {

using ParticleEmitters = ParticleTest;

// The handles of one system with one emitter, and of a type to emit, as NewEmitter() makes them.
// Each call makes a new system, so the particles of different cases do not mix and particle 0 is
// the first of its own case.
struct Burst {
  int32_t system, emitter, type;
};

Burst NewEmitter(float x1, float x2, float y1, float y2, int32_t shape, int32_t distribution) {
  Burst b{ParticleSystem_Create(), 0, ParticleType_Create()};
  // An emitter belongs to a system, so it can be made only once the system has its handle; the 0
  // above just holds its place.
  b.emitter = ParticleEmitter_Create(b.system);
  ParticleEmitter_Region(b.system, b.emitter, x1, x2, y1, y2, shape, distribution);
  return b;
}

TEST_F(ParticleEmitters, EveryShapeAndDistributionKeepsParticlesInsideItsRegion) {
  // Regions 0..100 x 0..50 (given reversed for the line and one rectangle); u, v are the particle's
  // place in the region from 0 to 1.
  const struct {
    int32_t shape;
    bool reversed;
    // Scaling by the region's sides turns the ellipse into a circle of radius 0.5, so the squared
    // distance from the middle is at most 0.25. In the diamond the two distances from the middle
    // add up to at most 0.5. The small excess allows for float rounding.
    std::function<bool(double u, double v)> inside;
  } shapes[] = {
      {kEmitterRectangle, true, [](double u, double v) { return u >= 0 && u <= 1 && v >= 0 && v <= 1; }},
      {kEmitterEllipse, false, [](double u, double v) { return (u - .5) * (u - .5) + (v - .5) * (v - .5) <= .2501; }},
      {kEmitterDiamond, false, [](double u, double v) { return std::fabs(u - .5) + std::fabs(v - .5) <= .5001; }},
      {kEmitterLine, true, [](double u, double v) { return std::fabs(u - v) < 1e-4 && u >= 0 && u <= 1; }},
  };
  for (const auto& shape : shapes) {
    for (int32_t distribution : {kDistributionLinear, kDistributionGaussian, kDistributionInverseGaussian}) {
      const Burst b = shape.reversed ? NewEmitter(100, 0, 50, 0, shape.shape, distribution)
                                     : NewEmitter(0, 100, 0, 50, shape.shape, distribution);
      ParticleEmitter_Burst(b.system, b.emitter, b.type, 400);
      ASSERT_EQ(ParticleSystem_ParticleCount(b.system), 400);
      for (int i = 0; i < 400; ++i) {
        const Particle& p = At(b.system, i);
        double u = p.x / 100.0, v = p.y / 50.0;
        // For a reversed region the place is measured from the first corner given, (100, 50).
        if (shape.reversed) u = 1 - u, v = 1 - v;
        ASSERT_TRUE(shape.inside(u, v)) << "shape " << shape.shape << " distribution " << distribution << " at " << p.x
                                        << ", " << p.y;
      }
    }
  }
}

TEST_F(ParticleEmitters, DistributionsCrowdTheMiddleOrTheEdges) {
  // Particles per unit of area in the middle band (a third of the region) against the outer bands,
  // away from the corners for the inverse gaussian.
  const struct {
    int32_t distribution;
    bool middleDenser;
  } cases[] = {{kDistributionGaussian, true}, {kDistributionInverseGaussian, false}};
  for (const auto& c : cases) {
    const Burst b = NewEmitter(0, 90, 0, 90, kEmitterRectangle, c.distribution);
    ParticleEmitter_Burst(b.system, b.emitter, b.type, 3000);
    int middle = 0, edge = 0;
    for (int i = 0; i < 3000; ++i) {
      const Particle& p = At(b.system, i);
      const bool midY = p.y >= 30 && p.y < 60;
      // Just the middle third of the height is looked at. There the middle cell is 30 x 30 and the
      // two edge strips are 15 x 30 each, an area of 900 either way, so the counts compare as
      // densities. An even spread of 3000 particles would give about 333 in both.
      if (!midY) continue;
      if (p.x >= 30 && p.x < 60) ++middle;
      if (p.x < 15 || p.x >= 75) ++edge;  // the same area as the middle cell
    }
    if (c.middleDenser)
      EXPECT_GT(middle, 2 * edge) << c.distribution;
    else
      EXPECT_GT(edge, 2 * middle) << c.distribution;
  }
  // The linear draw is even.
  EXPECT_DOUBLE_EQ(Particle_RandomByDistribution(3, 3, kDistributionGaussian), 3);
  // A range that runs backwards is not turned round: its first bound comes back, 3 here.
  EXPECT_DOUBLE_EQ(Particle_RandomByDistribution(3, 1, kDistributionLinear), 3);
}

TEST_F(ParticleEmitters, NegativeBurstsEmitOneWithTheirChance) {
  const Burst b = NewEmitter(0, 10, 0, 10, kEmitterRectangle, kDistributionLinear);
  // A count of -4 makes one particle with a chance of 1 in 4, so 4000 bursts give about 1000. The
  // standard deviation is about 27, which leaves a wide margin within 100.
  for (int i = 0; i < 4000; ++i) ParticleEmitter_Burst(b.system, b.emitter, b.type, -4);
  EXPECT_NEAR(ParticleSystem_ParticleCount(b.system), 1000, 100);
}

TEST_F(ParticleEmitters, EmitterIndicesAreReusedAndDestroyedEmittersDoNothing) {
  const Burst b = NewEmitter(0, 10, 0, 10, kEmitterRectangle, kDistributionLinear);
  EXPECT_EQ(ParticleEmitter_Create(b.system), 1);
  ParticleEmitter_Destroy(b.system, 0);
  EXPECT_FALSE(ParticleEmitter_Exists(b.system, 0));
  // A stream set on the destroyed emitter is kept quietly but makes nothing.
  ParticleEmitter_Stream(b.system, 0, b.type, 5);
  ParticleEmitter_Burst(b.system, 0, b.type, 5);
  // Streams run in the update, so the count after it covers both the stream and the burst.
  ParticleSystem_Update(b.system);
  EXPECT_EQ(ParticleSystem_ParticleCount(b.system), 0);
  EXPECT_TRUE(Console().empty());
  EXPECT_EQ(ParticleEmitter_Create(b.system), 0);
  // The stream of 5 set on the destroyed slot must not pass to the emitter that reuses it.
  EXPECT_EQ(ParticleSystem_Get(b.system)->emitters[0].streamNumber, 0);  // a fresh emitter
  ParticleEmitter_DestroyAll(b.system);
  EXPECT_FALSE(ParticleEmitter_Exists(b.system, 1));
  // With both emitters gone, the numbering starts from 0 again.
  EXPECT_EQ(ParticleEmitter_Create(b.system), 0);
  EXPECT_EQ(ParticleEmitter_Create(-1), -1);
}

TEST_F(ParticleEmitters, StreamsBurstAfterTheMotionOfEachUpdate) {
  // A region of a single point makes every start position exactly (5, 5).
  const Burst b = NewEmitter(5, 5, 5, 5, kEmitterRectangle, kDistributionLinear);
  ParticleType_Speed(b.type, 1, 1, 0, 0);
  ParticleEmitter_Stream(b.system, b.emitter, b.type, 3);
  // An update first moves the particles that are there and then runs the streams, so the three new
  // ones are still at x = 5 with age 0. The second update moves them to 6 and adds three more.
  ParticleSystem_Update(b.system);
  ASSERT_EQ(ParticleSystem_ParticleCount(b.system), 3);
  EXPECT_EQ(At(b.system, 0).x, 5.0f);  // not moved yet
  EXPECT_EQ(At(b.system, 0).age, 0);
  ParticleSystem_Update(b.system);
  EXPECT_EQ(ParticleSystem_ParticleCount(b.system), 6);
  EXPECT_EQ(At(b.system, 0).x, 6.0f);
  // Clearing the emitter stops its stream but leaves the particles already made.
  ParticleEmitter_Clear(b.system, b.emitter);
  ParticleSystem_Update(b.system);
  EXPECT_EQ(ParticleSystem_ParticleCount(b.system), 6);
}

TEST_F(ParticleEmitters, HandlesThatNameNothingAreRefusedWithTheirMessagesOnly) {
  const Burst b = NewEmitter(0, 10, 0, 10, kEmitterRectangle, kDistributionLinear);
  ParticleEmitter_Burst(b.system, b.emitter, b.type, 2);
  const int32_t deadType = ParticleType_Create(), deadSystem = ParticleSystem_Create();
  ParticleType_Destroy(deadType);
  ParticleSystem_Destroy(deadSystem);
  // This comes after the burst, so the system keeps its 2 particles; the count at the end then
  // shows that no case added or removed one.
  ParticleEmitter_Destroy(b.system, b.emitter);
  const struct {
    const char* what;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"create in a destroyed system", [&] { ParticleSystem_CreateParticles(deadSystem, 0, 0, b.type, 3); },
       "part_particles_create :: particle system does not exist!"},
      {"create of a destroyed type", [&] { ParticleSystem_CreateParticlesColour(b.system, 0, 0, deadType, 9, 3); },
       "part_particles_create :: particle type does not exist!"},
      {"stream in a destroyed system", [&] { ParticleEmitter_Stream(deadSystem, 0, b.type, 1); },
       "part_emitter_stream :: particle system does not exist!"},
      {"stream of a missing emitter", [&] { ParticleEmitter_Stream(b.system, 7, b.type, 1); },
       "part_emitter_stream :: specified emitter does not exist"},
      {"burst of a destroyed emitter", [&] { ParticleEmitter_Burst(b.system, b.emitter, b.type, 3); }, ""},
      {"region of a destroyed emitter", [&] { ParticleEmitter_Region(b.system, b.emitter, 1, 2, 3, 4, 1, 1); }, ""},
      {"settings of a destroyed system",
       [&] {
         ParticleSystem_Depth(deadSystem, 4);
         ParticleSystem_Update(deadSystem);
         ParticleSystem_Draw(deadSystem);
         ParticleSystem_ClearParticles(deadSystem);
         ParticleEmitter_DestroyAll(deadSystem);
       },
       ""},
      {"zero and negative counts", [&] { ParticleSystem_CreateParticles(b.system, 0, 0, b.type, -3); }, ""},
  };
  for (const auto& c : cases) {
    // A console for each call keeps one case's message from being taken for another's. The
    // fixture's own console is put back before the check.
    TErrStreamConsole console;
    tagIConsole* saved = DebugConsole;
    Console_SetDebug(&console);
    c.call();
    Console_SetDebug(saved);
    EXPECT_STREQ(console.Text(), c.message) << c.what;
  }
  EXPECT_EQ(ParticleSystem_ParticleCount(b.system), 2);
  EXPECT_EQ(ParticleSystem_ParticleCount(deadSystem), 0);
  EXPECT_FALSE(ParticleEmitter_Exists(deadSystem, 0));
  // The refusals are written to the console and raise no error report.
  EXPECT_TRUE(errors.reports.empty());
}

TEST_F(ParticleEmitters, CountsTooLargeToMakeAreCapped) {
  const Burst b = NewEmitter(0, 10, 0, 10, kEmitterEllipse, kDistributionLinear);
  // The lowest 32-bit count is a chance of 1 in 2^31, the highest fills the system to its limit.
  ParticleEmitter_Burst(b.system, b.emitter, b.type, INT_MIN);
  EXPECT_LE(ParticleSystem_ParticleCount(b.system), 1);
  ParticleEmitter_Burst(b.system, b.emitter, b.type, INT_MAX);
  EXPECT_EQ(ParticleSystem_ParticleCount(b.system), kParticleSystemMaxParticles);
  // A full system takes no more particles, neither directly nor from the stream that the update
  // runs.
  ParticleSystem_CreateParticles(b.system, 0, 0, b.type, INT_MAX);
  ParticleEmitter_Stream(b.system, b.emitter, b.type, INT_MAX);
  ParticleSystem_Update(b.system);
  EXPECT_EQ(ParticleSystem_ParticleCount(b.system), kParticleSystemMaxParticles);
  // Clear removes the emitters along with the particles, so the stream set above goes too.
  ParticleSystem_Clear(b.system);
  EXPECT_EQ(ParticleSystem_ParticleCount(b.system), 0);
  EXPECT_FALSE(ParticleEmitter_Exists(b.system, b.emitter));
}

}  // namespace
