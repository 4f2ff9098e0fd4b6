// The options' two volumes as the sounds take them: the music volume reaches the music tracks (their
// audio group, and the track the music script plays, at its factor times `music_volume`); the
// effects volume reaches every other sound and leaves the music alone.
#pragma once

#include "facade/Game_Facade.h"

namespace volumes {

// Every sound outside the music table at its own level (the game data's, kept the first time)
// times `effects_volume`: a change of the volume scales each effect's gain by the change, and
// nothing changes while the volume is the one last applied. The master gain stays at 1, so the
// effects volume never turns the music down.
void ApplyEffects(pvl::Ctx& c);

}  // namespace volumes
