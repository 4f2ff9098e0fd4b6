// Particle types: the recipes particles are born from and live by (shape or sprite, size, speed,
// direction, orientation, gravity, colours, alpha, life, step and death spawning), the global type
// table that names them by index, the live particle record, and the two rules that turn a type into
// particle values: birth and the colour for an age.
#pragma once
#include <cstdint>

#include "code/Code_Particles.h"

// Colour modes of a type.
enum ParticleColourMode : int32_t {
  kColourOne = 0,
  kColourTwo = 1,
  kColourThree = 2,
  kColourRGB = 3,
  kColourHSV = 4,
  kColourMix = 5,
};

struct ParticleType {
  int32_t sprite = -1;
  bool animate = true;
  bool stretch = false;
  bool random = false;
  int32_t shape = 0;
  float sizeMin = 1, sizeMax = 1, sizeIncrement = 0, sizeWiggle = 0;
  float xScale = 1, yScale = 1;
  int32_t lifeMin = 100, lifeMax = 100;
  int32_t deathType = 0, deathNumber = 0;
  int32_t stepType = 0, stepNumber = 0;
  float speedMin = 0, speedMax = 0, speedIncrement = 0, speedWiggle = 0;
  float directionMin = 0, directionMax = 0, directionIncrement = 0, directionWiggle = 0;
  float gravityAmount = 0, gravityDirection = 270;
  float orientationMin = 0, orientationMax = 0, orientationIncrement = 0, orientationWiggle = 0;
  bool orientationRelative = false;
  int32_t colourMode = kColourOne;
  // Modes 0, 1, 2 and 5: colours 1 to 3 in the first three words; modes 3 and 4: the channel ranges
  // red (hue) min, max, green (saturation) min, max, blue (value) min, max.
  uint32_t colour[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
  float alphaStart = 1, alphaMiddle = 1, alphaEnd = 1;
  bool additive = false;
};

// One live particle, held by value in the particle list of its system.
struct Particle {
  bool alive;
  // The update's own record of the last motion: stepX and stepY are what the last step added to x
  // and took from y; stepCached says they still hold, because neither direction nor speed has
  // changed since (see the update).
  bool stepCached;
  int32_t type;
  int32_t age;
  int32_t life;
  float x, y;
  float previousX, previousY;
  float speed;
  float direction;
  float angle;
  int32_t colour;
  float alpha;
  float size;
  int32_t frameStart;
  int32_t seed;
  float stepX, stepY;
};

// ---- The type table ----
// A new type with the defaults in the first empty slot (the table grows by one when none is empty).
int32_t ParticleType_Create();
// Resets the type, frees it and empties its slot.
void ParticleType_Destroy(int32_t type);
bool ParticleType_Exists(int32_t type);
// The type of an index, or null for a negative, out-of-range or empty index.
ParticleType* ParticleType_Get(int32_t type);
// Slots of the table, empty ones included.
int32_t ParticleType_TableLength();
// Frees every type and empties the table.
void ParticleType_FreeAll();

// ---- Settings (an index that names no type is ignored) ----
// Back to the defaults; the additive flag and the last three colour words keep their values.
void ParticleType_Clear(int32_t type);
void ParticleType_Shape(int32_t type, int32_t shape);  // also clears the sprite
void ParticleType_Sprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_Size(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_Scale(int32_t type, float xScale, float yScale);
void ParticleType_Life(int32_t type, int32_t min, int32_t max);
void ParticleType_Step(int32_t type, int32_t number, int32_t stepType);
void ParticleType_Death(int32_t type, int32_t number, int32_t deathType);
void ParticleType_Speed(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_Direction(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_Orientation(int32_t type, float min, float max, float increment, float wiggle, bool relative);
void ParticleType_Gravity(int32_t type, float amount, float direction);
void ParticleType_ColourMix(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_ColourRGB(int32_t type, int32_t rMin, int32_t rMax, int32_t gMin, int32_t gMax, int32_t bMin,
                            int32_t bMax);
void ParticleType_ColourHSV(int32_t type, int32_t hMin, int32_t hMax, int32_t sMin, int32_t sMax, int32_t vMin,
                            int32_t vMax);
void ParticleType_Colour1(int32_t type, int32_t colour);
void ParticleType_Colour2(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_Colour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3);
void ParticleType_Alpha1(int32_t type, float alpha);
void ParticleType_Alpha2(int32_t type, float start, float end);
void ParticleType_Alpha3(int32_t type, float start, float middle, float end);
void ParticleType_Blend(int32_t type, bool additive);

// ---- Particle values ----
// A value between min and max: min when max - min is not above 0, else min + (max - min) x random.
float Particle_RangeDraw(float min, float max);
// Starts a particle of a type at (x, y), drawing its random values in a fixed order; nothing when the
// type does not exist.
void Particle_Init(int32_t type, float x, float y, Particle* particle);
// The particle's colour for its age (the birth colour at age 0; two- and three-colour fades later).
void Particle_ComputeColour(const ParticleType& type, Particle* particle);
// The wiggle wave for a phase in [0, 4): -1 up to 1 and back.
inline float Particle_Wave(float phase) { return phase <= 2.0f ? phase - 1.0f : 3.0f - phase; }
