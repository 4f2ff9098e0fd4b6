// The particle type table, the type settings, the birth of a particle and its colour for an age.
#include "particle/Particle_Type.h"

#include <algorithm>

#include "base/Base_Truncate.h"
#include "particle/Particle_Table.h"
#include "graphics/Graphics_Colour.h"
#include "support/Support_Random.h"

namespace {

// Keeps the particle types in one table, lets the setters edit them in place, and turns a type's
// ranges into the values of a single particle. Particle_Init draws those values at birth and calls
// Particle_ComputeColour, which also gives the colour for a later age. A particle stores only the
// index of its type, so a changed setting reaches later births, and a changed colour also reaches
// living particles when their colour is computed again. A setter given an index that names no type
// does nothing.
ParticleTable<ParticleType> g_types;

// A range draw in double precision (the channel ranges of the random colour modes need all 32 bits).
double RangeDraw(double min, double max) {
  const double span = max - min;
  // A reversed range is not swapped: 4 to 2 answers 4. No random number is used up in that case,
  // nor for a range of one value.
  if (!(span > 0.0)) return min;
  return min + span * Random_Real(1.0);
}

// The low 8 bits of a channel drawn over an unsigned range.
int32_t ChannelDraw(uint32_t min, uint32_t max) {
  // The draw can pass the range of a 32-bit int, hence the 64-bit step before masking. A range of
  // 0 to 300 may draw 260, which becomes 4.
  return int32_t(Double_ToInt64(RangeDraw(double(min), double(max))) & 0xFF);
}

}  // namespace

int32_t ParticleType_Create() { return g_types.Create(); }
ParticleType* ParticleType_Get(int32_t type) { return g_types.Get(type); }
bool ParticleType_Exists(int32_t type) { return g_types.Get(type) != nullptr; }
int32_t ParticleType_TableLength() { return g_types.Length(); }
// Particles of the type are left alone and keep its index. A lookup through it finds nothing until
// ParticleType_Create fills the slot again, and then finds the new type.
void ParticleType_Destroy(int32_t type) { g_types.Destroy(type); }
void ParticleType_FreeAll() { g_types.FreeAll(); }

void ParticleType_Clear(int32_t type) {
  ParticleType* t = ParticleType_Get(type);
  if (!t) return;
  // The blend mode and the last three colour words survive a clear. After an RGB setting of 1, 2,
  // 3, 4, 5, 6 the words 4, 5 and 6 remain, while the first three return to their defaults.
  const ParticleType kept = *t;
  *t = ParticleType();
  t->additive = kept.additive;
  std::copy(kept.colour + 3, kept.colour + 6, t->colour + 3);
}

void ParticleType_Shape(int32_t type, int32_t shape) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->shape = shape;
    // Choosing a shape drops the sprite, whereas ParticleType_Sprite leaves the shape number in
    // place.
    t->sprite = -1;
  }
}

void ParticleType_Sprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->sprite = sprite;
    t->animate = animate;
    t->stretch = stretch;
    t->random = random;
  }
}

void ParticleType_Size(int32_t type, float min, float max, float increment, float wiggle) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->sizeMin = min;
    t->sizeMax = max;
    t->sizeIncrement = increment;
    t->sizeWiggle = wiggle;
  }
}

void ParticleType_Scale(int32_t type, float xScale, float yScale) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->xScale = xScale;
    t->yScale = yScale;
  }
}

void ParticleType_Life(int32_t type, int32_t min, int32_t max) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->lifeMin = min;
    t->lifeMax = max;
  }
}

void ParticleType_Step(int32_t type, int32_t number, int32_t stepType) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->stepNumber = number;
    t->stepType = stepType;
  }
}

void ParticleType_Death(int32_t type, int32_t number, int32_t deathType) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->deathNumber = number;
    t->deathType = deathType;
  }
}

void ParticleType_Speed(int32_t type, float min, float max, float increment, float wiggle) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->speedMin = min;
    t->speedMax = max;
    t->speedIncrement = increment;
    t->speedWiggle = wiggle;
  }
}

void ParticleType_Direction(int32_t type, float min, float max, float increment, float wiggle) {
  // The ends are neither wrapped nor swapped when drawn: 350 to 10 gives 350 every time, while 350
  // to 370 covers the twenty in between.
  if (ParticleType* t = ParticleType_Get(type)) {
    t->directionMin = min;
    t->directionMax = max;
    t->directionIncrement = increment;
    t->directionWiggle = wiggle;
  }
}

void ParticleType_Orientation(int32_t type, float min, float max, float increment, float wiggle, bool relative) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->orientationMin = min;
    t->orientationMax = max;
    t->orientationIncrement = increment;
    t->orientationWiggle = wiggle;
    t->orientationRelative = relative;
  }
}

void ParticleType_Gravity(int32_t type, float amount, float direction) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->gravityAmount = amount;
    t->gravityDirection = direction;
  }
}

namespace {

// Sets a colour mode and the words it uses; the other words keep their values.
void SetColours(int32_t type, int32_t mode, std::initializer_list<int32_t> words) {
  ParticleType* t = ParticleType_Get(type);
  if (!t) return;
  t->colourMode = mode;
  int i = 0;
  // A negative argument wraps to a large unsigned word, -1 to 4294967295. ChannelDraw uses it at
  // that size, while the merging modes cast it back to a signed colour.
  for (int32_t w : words) t->colour[i++] = uint32_t(w);
}

}  // namespace

void ParticleType_ColourMix(int32_t type, int32_t colour1, int32_t colour2) {
  SetColours(type, kColourMix, {colour1, colour2});
}

void ParticleType_ColourRGB(int32_t type, int32_t rMin, int32_t rMax, int32_t gMin, int32_t gMax, int32_t bMin,
                            int32_t bMax) {
  SetColours(type, kColourRGB, {rMin, rMax, gMin, gMax, bMin, bMax});
}

void ParticleType_ColourHSV(int32_t type, int32_t hMin, int32_t hMax, int32_t sMin, int32_t sMax, int32_t vMin,
                            int32_t vMax) {
  SetColours(type, kColourHSV, {hMin, hMax, sMin, sMax, vMin, vMax});
}

void ParticleType_Colour1(int32_t type, int32_t colour) { SetColours(type, kColourOne, {colour}); }

void ParticleType_Colour2(int32_t type, int32_t colour1, int32_t colour2) {
  SetColours(type, kColourTwo, {colour1, colour2});
}

void ParticleType_Colour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3) {
  SetColours(type, kColourThree, {colour1, colour2, colour3});
}

void ParticleType_Alpha1(int32_t type, float alpha) { ParticleType_Alpha3(type, alpha, alpha, alpha); }

void ParticleType_Alpha2(int32_t type, float start, float end) {
  // The middle value is the mean of the two ends, so a fade from 1 to 0 is stored as 1, 0.5, 0 and
  // stays a straight line in three-point form.
  ParticleType_Alpha3(type, start, (start + end) * 0.5f, end);
}

void ParticleType_Alpha3(int32_t type, float start, float middle, float end) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->alphaStart = start;
    t->alphaMiddle = middle;
    t->alphaEnd = end;
  }
}

void ParticleType_Blend(int32_t type, bool additive) {
  if (ParticleType* t = ParticleType_Get(type)) t->additive = additive;
}

// ---- Particle values ----

float Particle_RangeDraw(float min, float max) { return float(RangeDraw(min, max)); }

// For a missing type the particle is left as it was. The draws take numbers from the shared random
// source in this order, so moving one changes the values that follow for the same random sequence.
void Particle_Init(int32_t type, float x, float y, Particle* p) {
  const ParticleType* t = ParticleType_Get(type);
  if (!t) return;
  p->alive = true;
  p->stepCached = false;
  p->type = type;
  // The previous position starts equal to the current one, so a newborn particle shows no
  // movement.
  p->x = p->previousX = x;
  p->y = p->previousY = y;
  p->speed = Particle_RangeDraw(t->speedMin, t->speedMax);
  p->direction = Particle_RangeDraw(t->directionMin, t->directionMax);
  p->angle = Particle_RangeDraw(t->orientationMin, t->orientationMax);
  // The fraction is cut off, so a life of 20 to 30 gives 20 to 29, and 30 only if the draw lands
  // exactly on the upper end.
  p->life = Double_ToInt32(RangeDraw(double(t->lifeMin), double(t->lifeMax)));
  // The age must be zero before the colour is computed, because that selects the birth branch.
  p->age = 0;
  Particle_ComputeColour(*t, p);
  p->alpha = t->alphaStart;
  p->size = Particle_RangeDraw(t->sizeMin, t->sizeMax);
  p->frameStart = t->random ? int32_t(Random_Int(10000)) : 0;
  p->seed = int32_t(Random_Int(100000));
}

void Particle_ComputeColour(const ParticleType& t, Particle* p) {
  // The birth branch also takes a life of zero or less, which keeps the divisions below from
  // dividing by zero. The random modes draw a fresh colour on each call that comes this way.
  if (p->age <= 0 || p->life <= 0) {
    switch (t.colourMode) {
      case kColourOne:
      case kColourTwo:
      case kColourThree:
        // The fading modes start on their first colour, the same value the formulas below would
        // give at age 0.
        p->colour = int32_t(t.colour[0]);
        break;
      case kColourRGB: {
        const int32_t r = ChannelDraw(t.colour[0], t.colour[1]);
        const int32_t g = ChannelDraw(t.colour[2], t.colour[3]);
        const int32_t b = ChannelDraw(t.colour[4], t.colour[5]);
        // Red takes the lowest byte, then green, then blue: 255, 128, 0 packs to 255 + 32768 =
        // 33023.
        p->colour = r + g * 256 + b * 65536;
        break;
      }
      case kColourHSV: {
        // Hue is masked to 0..255 like the other two channels, so it is not an angle in degrees.
        const int32_t h = ChannelDraw(t.colour[0], t.colour[1]);
        const int32_t s = ChannelDraw(t.colour[2], t.colour[3]);
        const int32_t v = ChannelDraw(t.colour[4], t.colour[5]);
        p->colour = HSVToColour(MakeHSV(h, s, v));
        break;
      }
      case kColourMix:
        // One fraction serves the whole colour, so the result lies between the two given colours
        // instead of mixing each channel on its own.
        p->colour = MergeColour(int32_t(t.colour[0]), int32_t(t.colour[1]), float(Random_Real(1.0)));
        break;
      // An unknown mode leaves the colour the particle already has.
      default:
        break;
    }
    return;
  }
  // The other modes have no case from here on, so their particles keep the colour of their birth.
  // At age 15 of 60 the two-colour mix stands at 0.25, and past the end of life it is held at 1.
  if (t.colourMode == kColourTwo) {
    p->colour = MergeColour(int32_t(t.colour[0]), int32_t(t.colour[1]), std::min(float(p->age) / float(p->life), 1.0f));
  } else if (t.colourMode == kColourThree) {
    // Runs from 0 to 2, with the second colour reached at half of the life. For a life of 60, age
    // 15 gives 0.5, halfway from the first to the second; age 45 gives 1.5, halfway from the
    // second to the third.
    const float c = std::min(2.0f * float(p->age) / float(p->life), 2.0f);
    p->colour = c >= 1.0f ? MergeColour(int32_t(t.colour[1]), int32_t(t.colour[2]), c - 1.0f)
                          : MergeColour(int32_t(t.colour[0]), int32_t(t.colour[1]), c);
  }
}
