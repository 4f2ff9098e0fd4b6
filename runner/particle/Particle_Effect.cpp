// The preset effects: their two systems, their 35 types, the step factor and the twelve presets.
#include "particle/Particle_Effect.h"

#include <cmath>

#include "base/Base_Truncate.h"
#include "particle/Particle_System.h"
#include "base/Base_Flags.h"
#include "support/Support_FrameClock.h"
#include "support/Support_Random.h"

namespace {

// Turns an effect kind, size and position into particles of two shared systems, one for effects
// below and one for effects above. Effect_Create makes the systems and types that are missing,
// packs its arguments into a Preset and calls one preset function, which writes the settings of
// its type and then emits. Types are reused by later calls and keep what was set. Growth and speed
// are multiplied by the step factor and lives divided by it, so more but smaller steps give a
// similar effect.
constexpr int kEffectTypeCount = 35;
// The first effect type of each preset; presets with one type per size use three in a row.
enum EffectTypeSlot : int {
  kFlames = 0,
  kCore = 3,
  kRing = 6,
  kEllipse = 9,
  kFirework = 12,
  kSmoke = 13,
  kSmokeUp = 16,
  kStar = 19,
  kSpark = 22,
  kFlare = 25,
  kCloud = 28,
  kRain = 31,
  kSnow = 32,  // 33 and 34 are never used
};

// Drawing uses these numbers as indices into the table of shape textures, so they must follow its
// order.
enum Shape : int32_t {
  kShapeLine = 3,
  kShapeStar = 4,
  kShapeRing = 6,
  kShapeFlare = 8,
  kShapeSpark = 9,
  kShapeExplosion = 10,
  kShapeSnow = 13,
};

int32_t EffectBelow = -1;
int32_t EffectAbove = -1;
bool g_typesMade = false;
int32_t g_types[kEffectTypeCount];

// The 35 types of the presets, each with the defaults of a new type.
void Effect_InitTypes() {
  for (int32_t& t : g_types) t = ParticleType_Create();
}

// The systems are looked up on each call, because one may have been destroyed since; the types
// rely on the flag alone, which Effect_ForgetTypes clears.
void Effect_Prepare() {
  if (!ParticleSystem_Exists(EffectBelow)) {
    EffectBelow = ParticleSystem_Create();
    ParticleSystem_Depth(EffectBelow, SecondGeneration ? 50.0f : 100000.0f);
  }
  if (!ParticleSystem_Exists(EffectAbove)) {
    EffectAbove = ParticleSystem_Create();
    ParticleSystem_Depth(EffectAbove, -100000.0f);
  }
  if (!g_typesMade) {
    g_typesMade = true;
    Effect_InitTypes();
  }
}

// Everything a preset needs: the system, the position, the size index (0 small, 1 medium, 2 large),
// the colour and the step factor.
struct Preset {
  int32_t system;
  float x, y;
  int size;
  int32_t colour;
  // Above 0 and at most 1, as Effect_SpeedFactor returns it, so Life never divides by zero.
  float f;

  // Large smoke is slot 13 + 2 = 15. Firework, rain and snow have one slot for all sizes and index
  // g_types directly; firework's 12 + 1 would already be smoke's slot.
  int32_t Type(int first) const { return g_types[first + size]; }
  // A life in steps divided by the factor, rounded to the nearest step.
  int32_t Life(float steps) const { return Double_ToInt32(std::round(double(steps) / f)); }
  void Lives(int32_t type, float min, float max) const { ParticleType_Life(type, Life(min), Life(max)); }
  void Emit(int32_t type, int32_t count, float px, float py) const {
    ParticleSystem_CreateParticlesColour(system, px, py, type, colour, count);
  }
};

void Explosion(const Preset& p) {
  static const struct {
    float s, i, v, a, l1, l2, j;
  } kSizes[3] = {{0.1f, 0.05f, 2, -0.1f, 10, 15, 0.1f},
                 {0.3f, 0.1f, 4, -0.18f, 12, 17, 0.2f},
                 {0.4f, 0.2f, 7, -0.2f, 15, 20, 0.4f}};
  const auto& k = kSizes[p.size];
  const int32_t flames = p.Type(kFlames), core = p.Type(kCore);
  ParticleType_Shape(flames, kShapeExplosion);
  ParticleType_Size(flames, k.s, k.s, k.i * p.f, 0);
  ParticleType_Orientation(flames, 0, 360, 0, 0, false);
  ParticleType_Direction(flames, 0, 360, 0, 0);
  ParticleType_Speed(flames, k.v * p.f, k.v * p.f, k.a * p.f, 0);
  ParticleType_Alpha2(flames, 0.6f, 0);
  p.Lives(flames, k.l1, k.l2);
  p.Emit(flames, 20, p.x, p.y);

  ParticleType_Shape(core, kShapeExplosion);
  ParticleType_Size(core, k.s, k.s, k.j * p.f, 0);
  ParticleType_Orientation(core, 0, 360, 0, 0, false);
  ParticleType_Alpha2(core, 0.8f, 0);
  // The core's fixed life is the longest life a flame can get, so no flame outlasts it.
  p.Lives(core, k.l2, k.l2);
  // Emit would apply the preset's colour; the core is always black.
  ParticleSystem_CreateParticlesColour(p.system, p.x, p.y, core, 0, 1);
}

void Ring(const Preset& p, bool ellipse) {
  static const float kRingGrowth[3] = {0.15f, 0.25f, 0.4f};
  static const float kEllipseGrowth[3] = {0.2f, 0.35f, 0.6f};
  static const float kLife[3][2] = {{10, 12}, {13, 15}, {18, 20}};
  const int32_t t = p.Type(ellipse ? kEllipse : kRing);
  ParticleType_Shape(t, kShapeRing);
  ParticleType_Alpha2(t, 1, 0);
  // The large ring grows by 0.4 for 18 to 20 steps, to a size of 7.2 to 8. At factor 0.5 it grows
  // by 0.2 for 36 to 40 steps and ends at the same size.
  ParticleType_Size(t, 0, 0, (ellipse ? kEllipseGrowth : kRingGrowth)[p.size] * p.f, 0);
  if (ellipse) ParticleType_Scale(t, 1, 0.5f);
  p.Lives(t, kLife[p.size][0], kLife[p.size][1]);
  p.Emit(t, 1, p.x, p.y);
}

void Firework(const Preset& p) {
  static const struct { float v, l1, l2, g; } kSizes[3] = {{3, 15, 25, 0.1f}, {6, 20, 30, 0.15f}, {8, 30, 40, 0.17f}};
  const auto& k = kSizes[p.size];
  const int32_t t = g_types[kFirework];
  ParticleType_Shape(t, kShapeFlare);
  ParticleType_Size(t, 0.1f, 0.2f, 0, 0);
  ParticleType_Speed(t, 0.5f * p.f, k.v * p.f, 0, 0);
  ParticleType_Direction(t, 0, 360, 0, 0);
  ParticleType_Alpha2(t, 1, 0.4f);
  ParticleType_Gravity(t, k.g * p.f, 270);
  p.Lives(t, k.l1, k.l2);
  p.Emit(t, 150, p.x, p.y);
}

void Smoke(const Preset& p, bool rising) {
  static const struct {
    float s1, s2, life;
    int32_t n, r;
    float u1, u2;
  } kSizes[3] = {{0.2f, 0.4f, 25, 6, 5, 3, 4}, {0.4f, 0.7f, 30, 11, 15, 5, 6}, {0.4f, 1, 50, 16, 30, 6, 7}};
  const auto& k = kSizes[p.size];
  // Rising smoke has its own slots, because the speed and direction set below would otherwise stay
  // on the type and move plain smoke too.
  const int32_t t = p.Type(rising ? kSmokeUp : kSmoke);
  ParticleType_Shape(t, kShapeExplosion);
  ParticleType_Size(t, k.s1, k.s2, -0.01f * p.f, 0);
  ParticleType_Alpha2(t, 0.4f, 0);
  if (rising) {
    ParticleType_Speed(t, k.u1 * p.f, k.u2 * p.f, 0, 0);
    ParticleType_Direction(t, 90, 90, 0, 0);
  }
  p.Lives(t, k.life, k.life);
  for (int32_t i = 0; i < k.n; ++i) {
    // Separate statements fix the order of the two random draws, which C++ leaves open between
    // function arguments. Subtracting r centres the puffs on the position.
    const float dx = float(Random_Int(2 * k.r));
    const float dy = float(Random_Int(2 * k.r));
    p.Emit(t, 1, p.x - float(k.r) + dx, p.y - float(k.r) + dy);
  }
}

// The star, the spark and the flare: one shrinking particle.
void Shrinking(const Preset& p, int first, int32_t shape) {
  static const struct {
    float s1, s2, i, life;
  } kSizes[3] = {{0.4f, 0.4f, -0.02f, 20}, {0.75f, 0.75f, -0.03f, 25}, {1.2f, 1.2f, -0.04f, 30}};
  // Growth times life cancels the starting size, so the particle shrinks to nothing as it ends:
  // 0.4 - 0.02 * 20, 0.75 - 0.03 * 25 and 1.2 - 0.04 * 30 are all 0.
  const auto& k = kSizes[p.size];
  const int32_t t = p.Type(first);
  ParticleType_Shape(t, shape);
  ParticleType_Orientation(t, 0, 360, 0, 0, false);
  // The small star's range runs down from 0.4 to 0.3, so it always starts at 0.4.
  const float s2 = shape == kShapeStar && p.size == 0 ? 0.3f : k.s2;
  ParticleType_Size(t, k.s1, s2, k.i * p.f, 0);
  p.Lives(t, k.life, k.life);
  p.Emit(t, 1, p.x, p.y);
}

void Cloud(const Preset& p) {
  static const float kSizes[3] = {2, 4, 8};
  const int32_t t = p.Type(kCloud);
  ParticleType_Shape(t, kShapeExplosion);
  ParticleType_Size(t, kSizes[p.size], kSizes[p.size], 0, 0);
  ParticleType_Scale(t, 1, 0.5f);
  ParticleType_Alpha3(t, 0, 0.3f, 0);
  p.Lives(t, 100, 100);
  p.Emit(t, 1, p.x, p.y);
}

// Rain and snow fall over the whole room from just above it.
void Weather(const Preset& p, const EffectStage& stage, bool snow) {
  const float width = stage.roomWidth;
  const float height = stage.roomHeight;
  const int32_t t = g_types[snow ? kSnow : kRain];
  int32_t n;
  float shift;
  if (snow) {
    ParticleType_Shape(t, kShapeSnow);
    ParticleType_Size(t, 0.1f, 0.25f, 0, 0);
    ParticleType_Alpha1(t, 0.6f);
    ParticleType_Orientation(t, 0, 360, 0, 0, false);
    ParticleType_Speed(t, 2.5f * p.f, 3.0f * p.f, 0, 0);
    ParticleType_Direction(t, 240, 300, 0, 20);
    // The life follows the room height so that flakes can reach the floor: at factor 1 a room 600
    // high gives 300 steps, and at speed 2.5 that is a path of 750.
    p.Lives(t, height * 0.5f, height * 0.5f);
    n = p.size == 0 ? 1 : p.size == 2 ? 7 : 3;
    shift = -60.0f;
  } else {
    ParticleType_Shape(t, kShapeLine);
    ParticleType_Size(t, 0.2f, 0.3f, 0, 0);
    ParticleType_Orientation(t, 0, 0, 0, 0, true);
    ParticleType_Speed(t, 7.0f * p.f, 7.0f * p.f, 0, 0);
    ParticleType_Direction(t, 260, 260, 0, 0);
    ParticleType_Alpha1(t, 0.4f);
    p.Lives(t, height * 0.2f, height * 0.2f);
    n = p.size == 0 ? 2 : p.size == 2 ? 9 : 5;
    shift = 0.0f;
  }
  for (int32_t i = 0; i < n; ++i) {
    // In a room 1000 wide, rain starts between 0 and 1200 and snow between -60 and 1140. Direction
    // 260 carries rain to the left, so the part beyond the right edge is needed to cover that
    // side.
    const float x = float(Random_Real(1.0) * 1.2 * width) + shift;
    const float y = -30.0f + float(Random_Real(20.0));
    p.Emit(t, 1, x, y);
  }
}

}  // namespace

float Effect_SpeedFactor(const EffectStage& stage) {
  const int32_t rate = SecondGeneration ? Double_ToInt32(GameClock.GetFps()) : stage.roomSpeed;
  const int32_t fps = stage.fps;
  if (rate <= 30 || fps <= 30) return 1.0f;
  // When the measured rate lags far behind the wanted one, the measured one counts: 60 wanted and
  // 40 reached is a ratio of 1.5 and gives 30 / 40 = 0.75, while 60 and 55 give 30 / 60 = 0.5.
  return float(rate) / float(fps) >= 1.2f ? 30.0f / float(fps) : 30.0f / float(rate);
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour, const EffectStage& stage) {
  Effect_Prepare();
  // This check leaves ef_snow to the default branch below. It comes after the preparation, so an
  // unknown kind still creates the systems and types.
  if (kind < ef_explosion || kind > ef_snow) return;
  // A size other than 0 or 2 counts as medium, which keeps the index inside the three-entry
  // tables.
  const Preset p{below ? EffectBelow : EffectAbove, x,      y,
                 size == 0 ? 0 : size == 2 ? 2 : 1, colour, Effect_SpeedFactor(stage)};
  switch (kind) {
    case ef_explosion:
      Explosion(p);
      break;
    case ef_ring:
      Ring(p, false);
      break;
    case ef_ellipse:
      Ring(p, true);
      break;
    case ef_firework:
      Firework(p);
      break;
    case ef_smoke:
      Smoke(p, false);
      break;
    case ef_smokeup:
      Smoke(p, true);
      break;
    case ef_star:
      Shrinking(p, kStar, kShapeStar);
      break;
    case ef_spark:
      Shrinking(p, kSpark, kShapeSpark);
      break;
    case ef_flare:
      Shrinking(p, kFlare, kShapeFlare);
      break;
    case ef_cloud:
      Cloud(p);
      break;
    case ef_rain:
      Weather(p, stage, false);
      break;
    default:
      Weather(p, stage, true);
      break;
  }
}

void Effect_Clear() {
  ParticleSystem_ClearParticles(EffectBelow);
  ParticleSystem_ClearParticles(EffectAbove);
}

int32_t Effect_BelowSystem() { return EffectBelow; }
int32_t Effect_AboveSystem() { return EffectAbove; }

// For use when the particle types are freed: the ids in g_types are then stale, and the next
// Effect_Create makes 35 new ones.
void Effect_ForgetTypes() { g_typesMade = false; }

// For use when a system is destroyed. With the old id kept, a later system given the same number
// would pass for the effect system and receive its particles.
void Effect_ForgetSystem(int32_t system) {
  if (system < 0) return;
  if (system == EffectBelow) EffectBelow = -1;
  if (system == EffectAbove) EffectAbove = -1;
}
