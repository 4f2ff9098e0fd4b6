// Particle types: the table, the settings and their defaults, and the birth of a particle drawn
// in a fixed order from the engine's generator.
#include <cmath>

#include "ParticleTestSupport.h"

namespace {

using ParticleTypes = ParticleTest;

TEST_F(ParticleTypes, DestroyedSlotsAreReusedAndIgnoredBySettings) {
  const int32_t a = ParticleType_Create(), b = ParticleType_Create();
  EXPECT_EQ(b, a + 1);
  ParticleType_Destroy(a);
  EXPECT_FALSE(ParticleType_Exists(a));
  // Settings of an empty, negative or out-of-range index change nothing and do not crash.
  for (int32_t bad : {a, -1, 99}) {
    ParticleType_Size(bad, 5, 5, 0, 0);
    ParticleType_Colour3(bad, 1, 2, 3);
    ParticleType_Clear(bad);
    ParticleType_Destroy(bad);
  }
  EXPECT_EQ(ParticleType_Create(), a);
  EXPECT_FLOAT_EQ(ParticleType_Get(a)->sizeMin, 1.0f);  // a fresh type with the defaults
  EXPECT_EQ(ParticleType_Get(a)->colourMode, kColourOne);
  EXPECT_TRUE(Console().empty());
}

TEST_F(ParticleTypes, ClearKeepsTheBlendAndTheLastColourWordsAndAlphaTwoTakesTheMean) {
  const int32_t t = ParticleType_Create();
  ParticleType_Blend(t, true);
  ParticleType_ColourRGB(t, 1, 2, 3, 4, 5, 6);
  ParticleType_Alpha2(t, 1, 0);
  EXPECT_FLOAT_EQ(ParticleType_Get(t)->alphaMiddle, 0.5f);
  ParticleType_Colour1(t, 0x123456);  // writes only the first word
  EXPECT_EQ(ParticleType_Get(t)->colour[1], 2u);
  ParticleType_Clear(t);
  const ParticleType& c = *ParticleType_Get(t);
  EXPECT_TRUE(c.additive);
  EXPECT_EQ(c.colour[0], 0xFFFFFFu);
  EXPECT_EQ(c.colour[2], 0xFFFFFFu);
  EXPECT_EQ(c.colour[3], 4u);
  EXPECT_EQ(c.colour[5], 6u);
  EXPECT_FLOAT_EQ(c.alphaMiddle, 1.0f);
  // The shape clears the sprite; the sprite leaves the shape.
  ParticleType_Shape(t, 4);
  ParticleType_Sprite(t, 2, false, true, true);
  EXPECT_EQ(c.shape, 4);
  ParticleType_Shape(t, 5);
  EXPECT_EQ(c.sprite, -1);
}

TEST_F(ParticleTypes, BirthDrawsItsValuesInAFixedOrder) {
  const int32_t t = ParticleType_Create();
  ParticleType_Speed(t, 1, 3, 0, 0);
  ParticleType_Direction(t, 10, 20, 0, 0);
  ParticleType_Orientation(t, 5, 5, 0, 0, false);  // an empty range draws nothing
  ParticleType_Life(t, 10, 30);
  ParticleType_Size(t, 0.5f, 1.5f, 0, 0);
  ParticleType_Sprite(t, -1, true, false, true);
  ParticleType_Alpha3(t, 0.25f, 1, 1);

  Random_SetSeed(77);
  const double speed = Random_Real(1), direction = Random_Real(1), life = Random_Real(1), size = Random_Real(1);
  const uint32_t frame = Random_Int(10000), seed = Random_Int(100000);

  Random_SetSeed(77);
  Particle p{};
  Particle_Init(t, 7, 8, &p);
  EXPECT_TRUE(p.alive);
  EXPECT_EQ(p.type, t);
  EXPECT_EQ(p.x, 7.0f);
  EXPECT_EQ(p.previousY, 8.0f);
  EXPECT_FLOAT_EQ(p.speed, float(1 + 2 * speed));
  EXPECT_FLOAT_EQ(p.direction, float(10 + 10 * direction));
  EXPECT_FLOAT_EQ(p.angle, 5.0f);
  EXPECT_EQ(p.life, int32_t(10 + 20 * life));
  EXPECT_EQ(p.age, 0);
  EXPECT_EQ(p.colour, 0xFFFFFF);
  EXPECT_FLOAT_EQ(p.alpha, 0.25f);
  EXPECT_FLOAT_EQ(p.size, float(0.5 + size));
  EXPECT_EQ(uint32_t(p.frameStart), frame);
  EXPECT_EQ(uint32_t(p.seed), seed);
}

TEST_F(ParticleTypes, RangesBelowTheirMinimumGiveTheMinimumAndRandomColoursWrapToAByte) {
  const int32_t t = ParticleType_Create();
  ParticleType_Life(t, 50, 20);
  ParticleType_ColourRGB(t, 250, 300, 7, 7, 0, 0);
  for (int i = 0; i < 200; ++i) {
    Particle p{};
    Particle_Init(t, 0, 0, &p);
    EXPECT_EQ(p.life, 50);
    const int red = p.colour & 0xFF;
    EXPECT_TRUE(red >= 250 || red < 300 - 256) << red;
    EXPECT_EQ(p.colour >> 8, 7);
  }
  // Random hue, saturation and value; a mix of two colours lies between them.
  ParticleType_ColourHSV(t, 0, 0, 0, 0, 255, 255);  // no saturation: grey of full value
  Particle p{};
  Particle_Init(t, 0, 0, &p);
  EXPECT_EQ(p.colour, 0xFFFFFF);
  ParticleType_ColourMix(t, 0x000000, 0x0000FF);
  Particle_Init(t, 0, 0, &p);
  EXPECT_EQ(p.colour & ~0xFF, 0);
}

}  // namespace
