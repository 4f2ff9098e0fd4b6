// Preset effects: twelve ready-made effects (explosion, ring, ellipse, firework, smoke, rising smoke,
// star, spark, flare, cloud, rain, snow) in three sizes, made on two particle systems the engine keeps
// for itself (one below the instances, one above) with 35 particle types of the shared type table.
#pragma once
#include <cstdint>

#include "code/Code_Particles.h"

// What the effects read of the running room and the main loop: rain and snow cover the room, and
// the step factor follows the room speed and the frames counted in the last second.
struct EffectStage {
  float roomWidth = 0, roomHeight = 0;  // 0 without a room
  int32_t roomSpeed = 30;               // 30 without a room
  int32_t fps = 0;
};

// Makes one effect of a kind at (x, y) in the system below (true) or above the instances; size 0 is
// small, 2 large, anything else medium. A kind outside 0..11 makes nothing (the systems and types
// are still prepared).
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour, const EffectStage& stage);
// The step factor that keeps effects at their real-time look above 30 frames a second.
float Effect_SpeedFactor(const EffectStage& stage);
// The effect systems (-1 before the first effect).
int32_t Effect_BelowSystem();
int32_t Effect_AboveSystem();
// Empties the effect systems (room start).
void Effect_Clear();
// The effect types are gone with the type table: the next effect makes them again.
void Effect_ForgetTypes();
// A system is being destroyed: when it is an effect system, the next effect makes a new one (and
// never takes over a system that a script creates later in the same slot).
void Effect_ForgetSystem(int32_t system);
