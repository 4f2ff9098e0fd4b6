// What other families share of the particle builtins.
#pragma once
#include "particle/Particle_Effect.h"

// The running room's size and speed and the frames counted, as the effects read them.
EffectStage Effect_CurrentStage();
