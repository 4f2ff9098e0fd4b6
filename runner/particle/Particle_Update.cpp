// One update step of a particle system: ageing with death and step spawning, compaction of the live
// particles, motion with increments, gravity and wiggles, size, colour and alpha, then the streams of
// its emitters; and the frame's particles pass over every automatically updated system.
//
// What a type asks of its particles is read from the type once per system step; one pass then ages,
// spawns, compacts and moves each particle in turn. Moving a particle touches only that particle and
// draws no random number, so doing it right after its ageing gives what ageing every particle first
// and moving the survivors after gives: the same values, the same spawns in the same order and the
// same random sequence.
//
// Two things are kept from step to step, each giving exactly what working it out again would: a
// particle's last move while its direction and speed stay put, and, for a type whose particles share
// one life, the colour and alpha of every age.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "code/Code_Error.h"
#include "particle/Particle_System.h"
#include "support/Support_Random.h"

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
constexpr float kRounder = 12582912.0f;

// Four float or int lanes worked on side by side: the colour channels of a fade.
typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t IntLanes __attribute__((vector_size(16)));

// A type's settings as the step uses them.
struct TypeStep {
  uint32_t stamp = 0;  // the step that read them
  bool exists = false;
  bool spawns = false;  // a step or death number that is not 0
  int32_t deathType = 0, deathNumber = 0, stepType = 0, stepNumber = 0;
  float speedIncrement = 0, directionIncrement = 0, orientationIncrement = 0, sizeIncrement = 0;
  bool gravity = false;
  float gravityX = 0, gravityY = 0;  // the gravity's pull along x and up
  float directionWiggle = 0, speedWiggle = 0;
  // No increment of speed or direction (each exactly +0), no gravity and no wiggle: a step leaves a
  // particle's direction and speed as they are (after one such step has turned a -0 into +0 and
  // raised a negative speed to 0), so it moves by what the last such step moved it.
  bool still = false;
  // kColourTwo or kColourThree when the colour fades over the life, otherwise kColourOne.
  int32_t fade = kColourOne;
  // The fade's colours, channel by channel from the lowest byte up (the last lane unused).
  Lanes channels[3] = {};
  float alphas[3] = {1, 1, 1};
  // When the type gives every particle one life: that life, and the colour and alpha of every age
  // below it.
  int32_t tableLife = 0;
  const int32_t* colours = nullptr;
  const float* alphaValues = nullptr;
};

std::vector<TypeStep> g_types;
TypeStep g_missing;  // what an index that names no type does: nothing
uint32_t g_stamp = 0;

bool PositiveZero(float v) { return v == 0.0f && !std::signbit(v); }

void Read(const ParticleType& t, TypeStep* out) {
  out->exists = true;
  out->spawns = t.deathNumber != 0 || t.stepNumber != 0;
  out->deathType = t.deathType;
  out->deathNumber = t.deathNumber;
  out->stepType = t.stepType;
  out->stepNumber = t.stepNumber;
  out->speedIncrement = t.speedIncrement;
  out->directionIncrement = t.directionIncrement;
  out->orientationIncrement = t.orientationIncrement;
  out->sizeIncrement = t.sizeIncrement;
  out->gravity = t.gravityAmount != 0.0f;
  const float g = t.gravityDirection * kDegToRad;
  out->gravityX = std::cos(g) * t.gravityAmount;
  out->gravityY = std::sin(g) * t.gravityAmount;
  out->directionWiggle = t.directionWiggle;
  out->speedWiggle = t.speedWiggle;
  out->still = PositiveZero(t.speedIncrement) && PositiveZero(t.directionIncrement) && !out->gravity &&
               t.directionWiggle == 0.0f && t.speedWiggle == 0.0f;
  out->fade = t.colourMode == kColourTwo || t.colourMode == kColourThree ? t.colourMode : int32_t{kColourOne};
  for (int c = 0; c < 3; ++c) {
    for (int k = 0; k < 3; ++k) out->channels[c][k] = float((t.colour[c] >> (8 * k)) & 0xFFu);
    out->channels[c][3] = 0;
  }
  out->alphas[0] = t.alphaStart;
  out->alphas[1] = t.alphaMiddle;
  out->alphas[2] = t.alphaEnd;
}

// How many particles a spawn number makes: n itself when positive; for a negative -n one with
// chance 1 in n (the draw is made here); none for 0.
int32_t SpawnCount(int32_t number) {
  if (number > 0) return number;
  if (number == 0) return 0;
  return int32_t(-double(number) * Random_Real(1.0)) == 0 ? 1 : 0;
}

// The spawning of one particle: at its death, or every step it lives.
void Spawn(int32_t system, const TypeStep& t, const Particle& p, bool alive) {
  const float x = p.x, y = p.y;  // p may move with the list once particles are made
  const int32_t own = p.type;
  if (!alive) {
    const int32_t n = SpawnCount(t.deathNumber);
    if (n > 0) ParticleSystem_CreateParticles(system, x, y, t.deathType, n);
    return;
  }
  const int32_t n = SpawnCount(t.stepNumber);
  if (n <= 0) return;
  if (t.stepType == own)
    Error_Report("Error: a particle cannot spawn another of the same type", false);
  else
    ParticleSystem_CreateParticles(system, x, y, t.stepType, n);
}

// Gravity added to the motion: the new direction in [0, 360) and speed.
void ApplyGravity(const TypeStep& t, Particle& p) {
  const float d = p.direction * kDegToRad;
  const float vx = std::cos(d) * p.speed + t.gravityX;
  const float vy = -std::sin(d) * p.speed - t.gravityY;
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

// The faded colour of a live particle (its age at least 1, its life above its age) from twice its
// age over its life: two colours over the whole life, or three with the middle one at half of it.
// Each channel is the mix rounded to nearest, ties to even. Half of twice age / life is age / life to
// the last bit: scaling by 2 is exact on both sides of the rounded division.
int32_t FadedColour(const TypeStep& t, float twiceAgeOverLife) {
  int from = 0;
  float amount;
  if (t.fade == kColourTwo) {
    amount = std::min(0.5f * twiceAgeOverLife, 1.0f);
  } else {
    const float c = std::min(twiceAgeOverLife, 2.0f);
    from = int(c >= 1.0f);
    amount = c - float(from);
  }
  // Adding and taking away 1.5 x 2^23 rounds a value of this size (0 .. 255) to the nearest whole
  // number, ties to even, as nearbyint does.
  const Lanes mixed = t.channels[from + 1] * amount + t.channels[from] * (1.0f - amount);
  const IntLanes bytes = __builtin_convertvector((mixed + kRounder) - kRounder, IntLanes);
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16;
}

// The alpha of a live particle from twice its age over its life: start to middle over the first half
// of the life, middle to end over the second.
float AlphaFor(const TypeStep& t, float c) {
  const int half = int(!(c < 1.0f));
  return (float(half + 1) - c) * t.alphas[half] + (c - float(half)) * t.alphas[half + 1];
}

// The colour and alpha of every age below one life, by type and kept across steps while the life,
// the fade, its colours and the alphas stay the same: the very values the per-particle forms give,
// worked out once for a life instead of once per particle and step.
constexpr int32_t kMaxTabledLife = 4096;
struct AgeTable {
  int32_t life = 0;
  int32_t fade = kColourOne;
  Lanes channels[3] = {};
  float alphas[3] = {};
  std::vector<int32_t> colours;
  std::vector<float> alphaValues;
};
std::vector<AgeTable> g_ageTables;

bool SameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// Points the step at its type's table, made again when what it depends on changed.
void UseAgeTable(size_t type, int32_t life, TypeStep* step) {
  if (life <= 0 || life > kMaxTabledLife) return;
  if (g_ageTables.size() <= type) g_ageTables.resize(type + 1);
  AgeTable& table = g_ageTables[type];
  if (table.life != life || table.fade != step->fade ||
      !SameBits(table.channels, step->channels, sizeof table.channels) ||
      !SameBits(table.alphas, step->alphas, sizeof table.alphas)) {
    table.life = life;
    table.fade = step->fade;
    std::memcpy(table.channels, step->channels, sizeof table.channels);
    std::memcpy(table.alphas, step->alphas, sizeof table.alphas);
    table.colours.assign(size_t(life), 0);
    table.alphaValues.resize(size_t(life));
    for (int32_t age = 1; age < life; ++age) {
      const float c = 2.0f * float(age) / float(life);
      if (step->fade != kColourOne) table.colours[size_t(age)] = FadedColour(*step, c);
      table.alphaValues[size_t(age)] = AlphaFor(*step, c);
    }
  }
  step->tableLife = life;
  step->colours = table.colours.data();
  step->alphaValues = table.alphaValues.data();
}

// The settings of a type for this step, read on first use in the step.
const TypeStep& StepOf(int32_t type) {
  if (type < 0 || size_t(type) >= g_types.size()) return g_missing;
  TypeStep& step = g_types[size_t(type)];
  if (step.stamp != g_stamp) {
    step = TypeStep{};
    step.stamp = g_stamp;
    if (const ParticleType* t = ParticleType_Get(type)) {
      Read(*t, &step);
      if (t->lifeMin == t->lifeMax) UseAgeTable(size_t(type), t->lifeMin, &step);
    }
  }
  return step;
}

// Motion and appearance of one live particle of an existing type.
void Move(const TypeStep& t, Particle& p) {
  p.previousX = p.x;
  p.previousY = p.y;
  p.speed = std::max(p.speed + t.speedIncrement, 0.0f);
  p.direction += t.directionIncrement;
  p.angle += t.orientationIncrement;
  if (t.gravity) ApplyGravity(t, p);

  // The motion's cosine and sine are worked out again only when direction or speed may have moved.
  if (!t.still || !p.stepCached) {
    float direction = p.direction, speed = p.speed;
    if (t.directionWiggle != 0.0f)
      direction += Particle_Wave(float((int64_t(p.age) + 3 * int64_t(p.seed)) % 24) / 6.0f) * t.directionWiggle;
    if (t.speedWiggle != 0.0f)
      speed += Particle_Wave(float((int64_t(p.age) + 4 * int64_t(p.seed)) % 20) * 0.2f) * t.speedWiggle;
    const float r = direction * kDegToRad;
    p.stepX = speed * std::cos(r);
    p.stepY = speed * std::sin(r);
    p.stepCached = t.still;
  }
  p.x += p.stepX;
  p.y -= p.stepY;

  p.size = std::max(p.size + t.sizeIncrement, 0.0f);
  if (uint32_t(p.age) < uint32_t(p.life) && p.life == t.tableLife) {
    if (t.fade != kColourOne) p.colour = t.colours[p.age];
    p.alpha = t.alphaValues[p.age];
  } else {
    const float c = 2.0f * float(p.age) / float(p.life);
    if (t.fade != kColourOne) p.colour = FadedColour(t, c);
    p.alpha = AlphaFor(t, c);
  }
}

}  // namespace

void ParticleSystem_Update(int32_t system) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (!s) return;
  if (++g_stamp == 0) {  // after 2^32 steps: every entry is read again
    g_types.assign(g_types.size(), TypeStep{});
    g_stamp = 1;
  }
  g_types.resize(size_t(ParticleType_TableLength()));
  // Runs of particles of one type are common: the type is looked up again only when it changes.
  int32_t lastType = -1;
  const TypeStep* t = &g_missing;
  int32_t live = 0;
  // The count grows while particles spawn: those are aged (and moved) in this same pass.
  for (int32_t i = 0; i < s->count; ++i) {
    Particle* p = &s->particles[size_t(i)];
    // The new age goes into the copy below rather than into the entry first: reading the whole
    // entry right after writing one of its fields would wait for that write.
    const int32_t age = p->age < INT32_MAX ? p->age + 1 : p->age;
    if (p->type != lastType) {
      lastType = p->type;
      t = &StepOf(p->type);
    }
    const bool alive = age < p->life;
    if (t->spawns) {
      p->age = age;
      Spawn(system, *t, *p, alive);
      // The list may have moved with the new particles, and the table with what an error report ran.
      p = &s->particles[size_t(i)];
      t = &StepOf(lastType);
    }
    if (!alive) continue;
    // Moved in a copy that then takes the particle's place among the live ones.
    Particle moved = *p;
    moved.age = age;
    if (t->exists) Move(*t, moved);
    s->particles[size_t(live++)] = moved;
  }
  s->count = live;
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
