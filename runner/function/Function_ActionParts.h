// What the files of the action family share: the relative flag, the offsets it gives, the shared
// particle system's slots, and the registration of each group in the family's order.
#pragma once
#include <cstdint>

#include "object/Object_Instance.h"

// The relative flag: set by action_set_relative before each action that has a relative box.
extern bool ActionRelative;

// A coordinate pair, offset by self's position when the relative flag is set.
struct ActionPoint {
  float x, y;
};
inline ActionPoint Action_Point(const CInstance* self, float x, float y) {
  if (ActionRelative && self) return {x + self->i_x, y + self->i_y};
  return {x, y};
}
// A value, offset by `current` when the relative flag is set.
inline float Action_Relative(float value, float current) { return ActionRelative ? value + current : value; }

// The microseconds action_sleep sleeps for a count of milliseconds: the nearest whole number, 0
// for negative counts, NaN and counts beyond the range of the conversion.
int64_t Action_SleepMicroseconds(double milliseconds);
// The range action_if_dice draws from for a count of sides above 1: the nearest whole number to
// sides x 1000, the lowest 32-bit value (the conversion's indefinite value) beyond the range.
int32_t Action_DiceRange(double sides);

// The shared particle system of the particle actions and its 16 type and 16 emitter slots (-1:
// none), as the actions left them.
constexpr int32_t kActionParticleSlots = 16;
extern int32_t ActionParticleSystem;
extern int32_t ActionParticleTypes[kActionParticleSlots];
extern int32_t ActionParticleEmitters[kActionParticleSlots];
// Forgets the system and every slot (what registration does).
void Action_ResetParticles();

// The groups of the family, registered in this order by Function_Action_Register.
void Function_ActionMotion_Register();
void Function_ActionObject_Register();
void Function_ActionGame_Register();
void Function_ActionControl_Register();
void Function_ActionDraw_Register();
