// What the orange and the straight shooter share: the set-up of their chase, colours and crush
// sounds, and the colour pulse of their drawing.
#pragma once

#include "facade/Game_Facade.h"

namespace seekers {

// The counter at two seconds, the aim offset from the body (a sign s and r = random(500) give
// (r * s, (500 - r * s) * s)), mode 0, no swell, the spawn countdown of 30 falling by
// `spawnShrink`, the two colour pulses at random points and the four crush sounds.
void Start(pvl::Ctx& c, double spawnShrink);

// A colour pulse: the fraction walks by 0.005 a frame and turns at the ends.
void Pulse(pvl::Ctx& c, InstanceSlot merge, InstanceSlot turn);

}  // namespace seekers
