// Particle shapes, emitter shapes and distributions, and the preset effects, generated from the one
// list in code/Code_Particles.def (the constant table takes their script constants from the same
// list).
#pragma once
#include <cstdint>

// Built-in shapes, 0 to 13 (pt_shape_pixel ... pt_shape_snow).
enum ParticleShapeKind : int32_t {
#define PARTICLE_SHAPE(constant, value) constant = value,
#include "code/Code_Particles.def"
};
// One per row of the list.
constexpr int32_t kParticleShapeCount = 0
#define PARTICLE_SHAPE(constant, value) +1
#include "code/Code_Particles.def"
    ;

enum ParticleDistribution : int32_t {
#define DISTRIBUTION(constant, enumerator, value) enumerator = value,
#include "code/Code_Particles.def"
};

enum ParticleEmitterShape : int32_t {
#define EMITTER_SHAPE(constant, enumerator, value) enumerator = value,
#include "code/Code_Particles.def"
};

enum EffectKind : int32_t {
#define EFFECT_KIND(constant, value) constant = value,
#include "code/Code_Particles.def"
};
