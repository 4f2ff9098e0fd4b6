// The update step: life and death, spawning, motion with increments, gravity and wiggles, and size,
// colour and alpha over the life, against values worked out by hand.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ParticleTestSupport.h"

namespace {

using ParticleUpdate = ParticleTest;

constexpr float kRad = 3.14159265f / 180.0f;

TEST_F(ParticleUpdate, GravityFromRestFallsFasterEveryStep) {
  const int32_t t = ParticleType_Create();
  ParticleType_Gravity(t, 0.5f, 270);
  const int32_t s = SystemWithOne(t, 10, 20);
  float y = 20;
  for (int step = 1; step <= 4; ++step) {
    ParticleSystem_Update(s);
    y += 0.5f * step;
    EXPECT_NEAR(At(s, 0).y, y, 1e-4) << step;
    EXPECT_NEAR(At(s, 0).x, 10.0f, 1e-4);
    EXPECT_NEAR(At(s, 0).direction, 270.0f, 1e-3);
  }
}

TEST_F(ParticleUpdate, GravityAcrossTheMotionTurnsAndSpeedsItUp) {
  const struct {
    float speed, direction, gravity, gravityDirection;
    float newDirection, newSpeed;
  } cases[] = {
      {2, 0, 2, 90, 45, 2 * std::sqrt(2.0f)},
      {2, 0, 2, 270, 315, 2 * std::sqrt(2.0f)},
      {3, 90, 1, 270, 90, 2},
  };
  for (const auto& c : cases) {
    const int32_t t = ParticleType_Create();
    ParticleType_Speed(t, c.speed, c.speed, 0, 0);
    ParticleType_Direction(t, c.direction, c.direction, 0, 0);
    ParticleType_Gravity(t, c.gravity, c.gravityDirection);
    const int32_t s = SystemWithOne(t);
    ParticleSystem_Update(s);
    const Particle& p = At(s, 0);
    EXPECT_NEAR(p.direction, c.newDirection, 1e-3) << c.speed << " " << c.direction << " " << c.gravityDirection;
    EXPECT_NEAR(p.speed, c.newSpeed, 1e-4);
    EXPECT_NEAR(p.x, c.newSpeed * std::cos(c.newDirection * kRad), 1e-4);
    EXPECT_NEAR(p.y, -c.newSpeed * std::sin(c.newDirection * kRad), 1e-4);
  }
}

TEST_F(ParticleUpdate, IncrementsChangeSpeedDirectionAngleAndSizeButNeverBelowZero) {
  const int32_t t = ParticleType_Create();
  ParticleType_Speed(t, 1, 1, -0.4f, 0);
  ParticleType_Direction(t, 0, 0, 90, 0);
  ParticleType_Orientation(t, 10, 10, 5, 0, false);
  ParticleType_Size(t, 1, 1, -0.3f, 0);
  const int32_t s = SystemWithOne(t);
  ParticleSystem_Update(s);
  const Particle& p = At(s, 0);
  EXPECT_NEAR(p.speed, 0.6f, 1e-6);
  EXPECT_FLOAT_EQ(p.direction, 90);
  EXPECT_FLOAT_EQ(p.angle, 15);
  EXPECT_NEAR(p.size, 0.7f, 1e-6);
  EXPECT_NEAR(p.y, -0.6f, 1e-5);  // moved along the new direction
  for (int i = 0; i < 3; ++i) ParticleSystem_Update(s);
  EXPECT_EQ(At(s, 0).speed, 0.0f);
  EXPECT_EQ(At(s, 0).size, 0.0f);
}

// The wiggle wave for an integer position k in a period of n steps.
float Wave(int k, int n) {
  const float phase = float(k % n) * 4.0f / float(n);
  return phase <= 2 ? phase - 1 : 3 - phase;
}

// A type's motion settings changed between steps: every step moves by the direction and speed the
// particle has in that step, whether the steps before it turned, sped, wiggled or left it alone.
TEST_F(ParticleUpdate, MotionFollowsSettingsChangedBetweenSteps) {
  const int32_t t = ParticleType_Create();
  ParticleType_Speed(t, 1, 1, 0, 0);
  const int32_t s = SystemWithOne(t);
  constexpr float kAny = -999;  // a wiggled step: its move depends on the seed
  const struct {
    void (*change)(int32_t type);
    float dx, dy;  // the step's move, up negative
  } steps[] = {
      {[](int32_t) {}, 1, 0},
      {[](int32_t) {}, 1, 0},
      {[](int32_t type) { ParticleType_Direction(type, 0, 0, 90, 0); }, 0, -1},  // turned up
      {[](int32_t type) { ParticleType_Direction(type, 0, 0, 0, 0); }, 0, -1},   // still up
      {[](int32_t) {}, 0, -1},
      {[](int32_t type) { ParticleType_Speed(type, 1, 1, 1, 0); }, 0, -2},  // speed 2
      {[](int32_t type) { ParticleType_Speed(type, 1, 1, 0, 0); }, 0, -2},
      {[](int32_t type) { ParticleType_Direction(type, 0, 0, -0.0f, 0); }, 0, -2},
      {[](int32_t type) { ParticleType_Direction(type, 0, 0, 0, 40); }, kAny, kAny},
      {[](int32_t type) { ParticleType_Direction(type, 0, 0, 0, 0); }, 0, -2},
      {[](int32_t type) { ParticleType_Speed(type, 1, 1, 0, 3); }, kAny, kAny},
      {[](int32_t type) { ParticleType_Speed(type, 1, 1, 0, 0); }, 0, -2},
      {[](int32_t type) { ParticleType_Gravity(type, 2, 0); }, 2, -2},  // pulled right: 45 degrees
      {[](int32_t type) { ParticleType_Gravity(type, 0, 0); }, 2, -2},
      {[](int32_t type) { ParticleType_Speed(type, 1, 1, -1e9f, 0); }, 0, 0},  // stopped
      {[](int32_t type) { ParticleType_Speed(type, 1, 1, 0, 0); }, 0, 0},
  };
  int step = 0;
  for (const auto& c : steps) {
    const float x = At(s, 0).x, y = At(s, 0).y;
    c.change(t);
    ParticleSystem_Update(s);
    if (c.dx != kAny) {
      EXPECT_NEAR(At(s, 0).x - x, c.dx, 1e-4) << "step " << step;
      EXPECT_NEAR(At(s, 0).y - y, c.dy, 1e-4) << "step " << step;
    }
    ++step;
  }
}

TEST_F(ParticleUpdate, WigglesWeaveThePathWithTheirPeriodsAndTheSeedsPhase) {
  const int32_t t = ParticleType_Create();
  ParticleType_Speed(t, 1, 1, 0, 0.5f);
  ParticleType_Direction(t, 0, 0, 0, 10);
  const int32_t s = ParticleSystem_Create();
  ParticleSystem_CreateParticles(s, 0, 0, t, 2);
  At(s, 0).seed = 0;
  At(s, 1).seed = 1;
  for (int age = 1; age <= 48; ++age) {
    float before[2][2];
    for (int i = 0; i < 2; ++i) before[i][0] = At(s, i).x, before[i][1] = At(s, i).y;
    ParticleSystem_Update(s);
    for (int i = 0; i < 2; ++i) {
      const Particle& p = At(s, i);
      const int seed = p.seed;
      const float direction = Wave(age + 3 * seed, 24) * 10 * kRad;
      const float speed = 1 + Wave(age + 4 * seed, 20) * 0.5f;
      EXPECT_NEAR(p.x - before[i][0], speed * std::cos(direction), 1e-4) << age << " seed " << seed;
      EXPECT_NEAR(p.y - before[i][1], -speed * std::sin(direction), 1e-4) << age << " seed " << seed;
      EXPECT_EQ(p.direction, 0.0f);
      EXPECT_EQ(p.speed, 1.0f);
    }
  }
}

TEST_F(ParticleUpdate, AlphaAndColoursFollowTheAge) {
  const int32_t t = ParticleType_Create();
  ParticleType_Alpha3(t, 1, 0.5f, 0);
  ParticleType_Life(t, 100, 100);
  const int32_t s = SystemWithOne(t);
  const struct {
    int age;
    float alpha;
  } alphas[] = {{25, 0.75f}, {50, 0.5f}, {75, 0.25f}};
  int age = 0;
  for (const auto& a : alphas) {
    while (age < a.age) ParticleSystem_Update(s), ++age;
    EXPECT_NEAR(At(s, 0).alpha, a.alpha, 1e-6) << a.age;
  }

  // Three colours over a life of 10: red at birth, green at 5, 20 % green and 80 % blue at 9.
  const int32_t c = ParticleType_Create();
  ParticleType_Colour3(c, 0x0000FF, 0x00FF00, 0xFF0000);
  ParticleType_Life(c, 10, 10);
  const int32_t s3 = SystemWithOne(c);
  EXPECT_EQ(At(s3, 0).colour, 0x0000FF);
  const struct {
    int age;
    int red, green, blue;
  } colours[] = {{5, 0, 255, 0}, {9, 0, 51, 204}};
  age = 0;
  for (const auto& k : colours) {
    while (age < k.age) ParticleSystem_Update(s3), ++age;
    const int32_t colour = At(s3, 0).colour;
    EXPECT_NEAR(colour & 0xFF, k.red, 1) << k.age;
    EXPECT_NEAR((colour >> 8) & 0xFF, k.green, 1) << k.age;
    EXPECT_NEAR((colour >> 16) & 0xFF, k.blue, 1) << k.age;
  }
}

// Colours, alphas and lives changed between steps take effect in the next step, for the particles
// already alive as for new ones.
TEST_F(ParticleUpdate, ColourAndAlphaFollowSettingsChangedBetweenSteps) {
  const int32_t t = ParticleType_Create();
  ParticleType_Life(t, 10, 10);
  ParticleType_Colour3(t, 0x000000, 0xFFFFFF, 0x000000);
  ParticleType_Alpha2(t, 1, 0);
  const int32_t s = SystemWithOne(t);
  for (int step = 0; step < 4; ++step) ParticleSystem_Update(s);
  ParticleType_Colour3(t, 0x0000FF, 0x00FF00, 0xFF0000);
  ParticleType_Alpha3(t, 0, 1, 0);
  ParticleSystem_Update(s);  // age 5 of 10: the middle colour and alpha
  EXPECT_EQ(At(s, 0).colour, 0x00FF00);
  EXPECT_FLOAT_EQ(At(s, 0).alpha, 1.0f);
  ParticleType_Life(t, 20, 20);  // the living particle keeps its life of 10
  ParticleType_Colour2(t, 0x000000, 0x0000FF);
  ParticleType_Alpha2(t, 1, 0);
  ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  ParticleSystem_Update(s);  // ages 6 of 10 and 1 of 20
  EXPECT_EQ(At(s, 0).colour, 153);
  EXPECT_NEAR(At(s, 0).alpha, 0.4f, 1e-6);
  EXPECT_EQ(At(s, 1).colour, 13);  // 255 / 20 rounded
  EXPECT_NEAR(At(s, 1).alpha, 0.95f, 1e-6);
}

TEST_F(ParticleUpdate, ParticlesDieInTheUpdateWhereTheirAgeReachesTheirLife) {
  const struct {
    int life;
    int updatesAlive;
  } cases[] = {{100, 99}, {1, 0}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) {
    const int32_t t = ParticleType_Create();
    ParticleType_Life(t, c.life, c.life);
    const int32_t s = SystemWithOne(t);
    for (int i = 0; i < c.updatesAlive; ++i) ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 1) << c.life;
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 0) << c.life;
  }
}

TEST_F(ParticleUpdate, DeathSpawnsAreAgedInTheSameUpdateAndLiveParticlesKeepTheirOrder) {
  const int32_t last = ParticleType_Create(), middle = ParticleType_Create(), first = ParticleType_Create();
  ParticleType_Life(last, 3, 3);
  ParticleType_Life(middle, 1, 1);
  ParticleType_Death(middle, 2, last);
  ParticleType_Life(first, 1, 1);
  ParticleType_Death(first, 3, middle);
  const int32_t keeper = ParticleType_Create();  // lives on between the dying ones
  const int32_t s = ParticleSystem_Create();
  ParticleSystem_CreateParticles(s, 1, 0, first, 1);
  ParticleSystem_CreateParticles(s, 2, 0, keeper, 1);
  ParticleSystem_CreateParticles(s, 3, 0, first, 1);
  ParticleSystem_Update(s);
  // The chain first -> 3 middle -> 6 last each ran in the one update; the keeper stays first.
  ASSERT_EQ(ParticleSystem_ParticleCount(s), 13);
  EXPECT_EQ(At(s, 0).type, keeper);
  for (int i = 1; i < 13; ++i) {
    EXPECT_EQ(At(s, i).type, last);
    EXPECT_EQ(At(s, i).age, 1);
  }
  EXPECT_TRUE(Console().empty());
}

TEST_F(ParticleUpdate, NegativeDeathNumbersSpawnWithTheirChance) {
  const int32_t child = ParticleType_Create(), parent = ParticleType_Create();
  ParticleType_Life(child, 5, 5);
  ParticleType_Life(parent, 1, 1);
  ParticleType_Death(parent, -2, child);
  const int32_t s = ParticleSystem_Create();
  ParticleSystem_CreateParticles(s, 0, 0, parent, 4000);
  ParticleSystem_Update(s);
  EXPECT_NEAR(ParticleSystem_ParticleCount(s), 2000, 150);
}

TEST_F(ParticleUpdate, SpawningTheOwnTypeEveryStepIsAnErrorAndAMissingTypeAMessage) {
  const int32_t t = ParticleType_Create();
  ParticleType_Step(t, 1, t);
  const int32_t s = SystemWithOne(t);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 1);
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_NE(errors.reports[0].find("Error: a particle cannot spawn another of the same type"), std::string::npos);
  EXPECT_EQ(errors.reports[0].find("FATAL"), std::string::npos);

  const int32_t dying = ParticleType_Create();
  ParticleType_Life(dying, 1, 1);
  ParticleType_Death(dying, 1, 57);
  const int32_t s2 = SystemWithOne(dying);
  ParticleSystem_Update(s2);
  EXPECT_EQ(Console(), "part_particles_create :: particle type does not exist!");
  EXPECT_EQ(ParticleSystem_ParticleCount(s2), 0);
}

TEST_F(ParticleUpdate, StepSpawningLoopsStopAtTheSystemsLimit) {
  const int32_t a = ParticleType_Create(), b = ParticleType_Create();
  ParticleType_Step(a, 1000, b);
  ParticleType_Step(b, 1000, a);
  const int32_t s = SystemWithOne(a);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), kParticleSystemMaxParticles);
}

// Every field of every live particle and the random state after a mixed system has run for a while:
// gravity, both wiggles, increments, two- and three-colour fades, three alphas, step and death
// spawning with positive and negative numbers, a type destroyed under its particles, and streams of
// two emitter shapes. The digest was taken from the plain particle-by-particle form of the update;
// any change in what the update computes, the order of its effects or its random draws moves it.
uint64_t Mix(uint64_t digest, const void* bytes, size_t n) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < n; ++i) digest = (digest ^ b[i]) * 1099511628211u;
  return digest;
}

uint64_t ParticleDigest(uint64_t digest, const ParticleSystem& s) {
  digest = Mix(digest, &s.count, sizeof s.count);
  for (int32_t i = 0; i < s.count; ++i) {
    const Particle& p = s.particles[size_t(i)];
    const int32_t ints[] = {p.type, p.age, p.life, p.colour, p.frameStart, p.seed};
    const float floats[] = {p.x, p.y, p.previousX, p.previousY, p.speed, p.direction, p.angle, p.alpha, p.size};
    digest = Mix(digest, ints, sizeof ints);
    digest = Mix(digest, floats, sizeof floats);
  }
  return digest;
}

TEST_F(ParticleUpdate, AMixedSystemEvolvesExactlyAsThePlainUpdateDid) {
  const int32_t a = ParticleType_Create(), b = ParticleType_Create(), c = ParticleType_Create();
  const int32_t d = ParticleType_Create(), gone = ParticleType_Create();
  ParticleType_Life(a, 40, 80);
  ParticleType_Speed(a, 1, 3, 0.02f, 0.5f);
  ParticleType_Direction(a, 0, 360, 1.5f, 10);
  ParticleType_Gravity(a, 0.1f, 250);
  ParticleType_Orientation(a, 0, 360, 2, 0, false);
  ParticleType_Size(a, 0.1f, 0.5f, -0.003f, 0);
  ParticleType_Colour3(a, 0x10F0FF, 0x2040C0, 0xFF0010);
  ParticleType_Alpha3(a, 1, 0.6f, 0);
  ParticleType_Step(a, -20, c);
  ParticleType_Life(b, 30, 30);
  ParticleType_Speed(b, 2, 2, -0.01f, 0);
  ParticleType_Direction(b, 45, 135, -0.5f, 0);
  ParticleType_Gravity(b, 0.05f, 0);
  ParticleType_Colour2(b, 0x00FFFF, 0x0000FF);
  ParticleType_Alpha2(b, 0.9f, 0.1f);
  ParticleType_Death(b, 3, c);
  ParticleType_Life(c, 10, 20);
  ParticleType_Speed(c, 0.5f, 1, 0, 0);
  ParticleType_Direction(c, 0, 360, 0, 0);
  ParticleType_ColourMix(c, 0xFF0000, 0x00FF00);
  ParticleType_Life(d, 60, 60);
  ParticleType_ColourRGB(d, 10, 200, 0, 255, 30, 40);
  ParticleType_Death(d, -3, a);
  ParticleType_Speed(gone, 1, 1, 0, 0);
  const int32_t s = ParticleSystem_Create();
  ParticleSystem_CreateParticles(s, 50, 50, gone, 5);
  ParticleType_Destroy(gone);
  const int32_t box = ParticleEmitter_Create(s), ring = ParticleEmitter_Create(s);
  ParticleEmitter_Region(s, box, 0, 400, 0, 300, kEmitterRectangle, kDistributionLinear);
  ParticleEmitter_Stream(s, box, a, 3);
  ParticleEmitter_Region(s, ring, 100, 200, 100, 150, kEmitterEllipse, kDistributionGaussian);
  ParticleEmitter_Stream(s, ring, b, -2);
  uint64_t digest = 14695981039346656037u;
  for (int step = 0; step < 150; ++step) {
    if (step % 25 == 0) ParticleEmitter_Burst(s, box, d, 4);
    ParticleSystem_Update(s);
    digest = ParticleDigest(digest, *ParticleSystem_Get(s));
  }
  const uint32_t next = Random_Int(1 << 30);
  EXPECT_EQ(ParticleSystem_ParticleCount(s), 325) << "count";
  EXPECT_EQ(digest, 12247350913983609588u) << "digest";
  EXPECT_EQ(next, 63294326u) << "next random";
}

TEST_F(ParticleUpdate, OnlyAutomaticallyUpdatedSystemsMoveInTheFramesPass) {
  const int32_t t = ParticleType_Create();
  ParticleType_Speed(t, 1, 1, 0, 0);
  const int32_t frozen = SystemWithOne(t), moving = SystemWithOne(t);
  ParticleSystem_AutomaticUpdate(frozen, false);
  ParticleSystem_UpdateAll();
  EXPECT_EQ(At(frozen, 0).x, 0.0f);
  EXPECT_EQ(At(moving, 0).x, 1.0f);
  ParticleSystem_Update(frozen);
  EXPECT_EQ(At(frozen, 0).x, 1.0f);
  // A particle whose type is gone still ages and dies, but does not move.
  ParticleType_Destroy(t);
  ParticleSystem_UpdateAll();
  EXPECT_EQ(At(moving, 0).x, 1.0f);
  EXPECT_EQ(At(moving, 0).age, 2);
}

}  // namespace
