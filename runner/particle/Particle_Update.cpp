// One update step of a particle system: ageing with death and step spawning, compaction of the live
// particles, motion with increments, gravity and wiggles, size, colour and alpha, then the streams of
// its emitters; and the frame's particles pass over every automatically updated system.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "code/Code_Error.h"
#include "particle/Particle_System.h"
#include "support/Support_Random.h"

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

// How many particles a spawn number makes: n itself when positive; for a negative -n one with
// chance 1 in n (the draw is made here); none for 0.
int32_t SpawnCount(int32_t number) {
  if (number > 0) return number;
  if (number == 0) return 0;
  return int32_t(-double(number) * Random_Real(1.0)) == 0 ? 1 : 0;
}

// Ages every particle (those spawned on the way too), spawns at death and every step, then moves the
// live ones to the front in their order.
void AgeAndSpawn(int32_t system, ParticleSystem* s) {
  for (int32_t i = 0; i < s->count; ++i) {
    Particle& p = s->particles[size_t(i)];
    p.age = p.age < INT32_MAX ? p.age + 1 : p.age;
    const ParticleType* t = ParticleType_Get(p.type);
    const float x = p.x, y = p.y;
    const int32_t own = p.type;
    bool alive = true;
    if (p.age >= p.life) {
      p.alive = alive = false;
      if (t) {
        const int32_t n = SpawnCount(t->deathNumber);
        if (n > 0) ParticleSystem_CreateParticles(system, x, y, t->deathType, n);
      }
    }
    // p may have moved with the list: only the copies above are used from here on.
    if (t && alive) {
      const int32_t n = SpawnCount(t->stepNumber);
      if (n > 0) {
        if (t->stepType == own)
          Error_Report("Error: a particle cannot spawn another of the same type", false);
        else
          ParticleSystem_CreateParticles(system, x, y, t->stepType, n);
      }
    }
  }
  int32_t live = 0;
  for (int32_t i = 0; i < s->count; ++i) {
    if (!s->particles[size_t(i)].alive) continue;
    if (i != live) s->particles[size_t(live)] = s->particles[size_t(i)];
    ++live;
  }
  s->count = live;
}

// Gravity added to the motion: the new direction in [0, 360) and speed.
void ApplyGravity(const ParticleType& t, Particle& p) {
  const float d = p.direction * kDegToRad, g = t.gravityDirection * kDegToRad;
  const float vx = std::cos(d) * p.speed + std::cos(g) * t.gravityAmount;
  const float vy = -std::sin(d) * p.speed - std::sin(g) * t.gravityAmount;
  float direction;
  if (vx == 0.0f) {
    direction = vy > 0.0f ? 270.0f : 90.0f;
  } else {
    const float a = std::atan2(vy, vx) * kRadToDeg;
    direction = a > 0.0f ? 360.0f - a : -a;
  }
  p.direction = direction - 360.0f * std::floor(direction / 360.0f);
  p.speed = std::sqrt(vx * vx + vy * vy);
}

// Motion and appearance of one particle of an existing type.
void MoveAndAge(const ParticleType& t, Particle& p) {
  p.previousX = p.x;
  p.previousY = p.y;
  p.speed = std::max(p.speed + t.speedIncrement, 0.0f);
  p.direction += t.directionIncrement;
  p.angle += t.orientationIncrement;
  if (t.gravityAmount != 0.0f) ApplyGravity(t, p);

  float direction = p.direction, speed = p.speed;
  if (t.directionWiggle != 0.0f)
    direction += Particle_Wave(float((int64_t(p.age) + 3 * int64_t(p.seed)) % 24) / 6.0f) * t.directionWiggle;
  if (t.speedWiggle != 0.0f)
    speed += Particle_Wave(float((int64_t(p.age) + 4 * int64_t(p.seed)) % 20) * 0.2f) * t.speedWiggle;
  const float r = direction * kDegToRad;
  p.x += speed * std::cos(r);
  p.y -= speed * std::sin(r);

  p.size = std::max(p.size + t.sizeIncrement, 0.0f);
  if (t.colourMode == kColourTwo || t.colourMode == kColourThree) Particle_ComputeColour(t, &p);
  if (p.life > 0) {
    const float c = 2.0f * float(p.age) / float(p.life);
    p.alpha =
        c < 1.0f ? (1.0f - c) * t.alphaStart + c * t.alphaMiddle : (2.0f - c) * t.alphaMiddle + (c - 1.0f) * t.alphaEnd;
  } else {
    p.alpha = t.alphaMiddle;
  }
}

}  // namespace

void ParticleSystem_Update(int32_t system) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (!s) return;
  AgeAndSpawn(system, s);
  // Motion and appearance touch one particle at a time, so one pass does both.
  const ParticleType* last = nullptr;
  int32_t lastIndex = -1;
  for (int32_t i = 0; i < s->count; ++i) {
    Particle& p = s->particles[size_t(i)];
    if (p.type != lastIndex) {
      lastIndex = p.type;
      last = ParticleType_Get(p.type);
    }
    if (last) MoveAndAge(*last, p);
  }
  for (size_t e = 0; e < s->emitters.size(); ++e) {
    const ParticleEmitter& emitter = s->emitters[e];
    if (emitter.inUse && emitter.streamNumber != 0)
      ParticleEmitter_Burst(system, int32_t(e), emitter.streamType, emitter.streamNumber);
  }
}

void ParticleSystem_UpdateAll() {
  for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i) {
    const ParticleSystem* s = ParticleSystem_Get(i);
    if (s && s->automaticUpdate) ParticleSystem_Update(i);
  }
}
