// The small orb's bounce burst, which its bounce action and its own collision with a placed wall
// both run, and the bounce sound of the orbs and the orb bullet.
#pragma once

#include <cstdint>

#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace walls {

// The bounce sound at the object's base pitch, varied by half either way.
inline void OrbBounceSound(pvl::Ctx& c) {
  constexpr int32_t kOrbSound = 42;
  const pvl::Value voice = c.call(fn::audio_play_sound, {kOrbSound, 5, false});
  c.call(fn::audio_sound_pitch, {voice, c.call(fn::random_range, {0.5, 1.5}) * c[slot::self::pitch]});
}

// Past the cooldown, once faded in, six small bullets from 32 pixels out at 0, 60, ... 300 degrees;
// the sound; the cooldown from 0 again. The loop counts in `i` and keeps each bullet's angle in
// `angle`: the bounce action's code names it `tempx`, the orb's collision event `dir`.
inline void SmallOrbBurst(pvl::Ctx& c, InstanceSlot angle) {
  namespace iv = slot::self;
  constexpr double kRingStart = 32;
  if (!(c[iv::count] > 10)) return;
  if (c[iv::alpha] >= 1) {
    for (c[iv::i] = 0; c[iv::i] < 6; c[iv::i] += 1) {
      c[angle] = c[iv::i] * 60;
      const pvl::Value dir = c[angle];
      c.script(code::pvl_Script_projectile_spawn_small,
               {pvl::Value(c.x()) + c.call(fn::lengthdir_x, {kRingStart, dir}),
                pvl::Value(c.y()) + c.call(fn::lengthdir_y, {kRingStart, dir}), 0.1, dir});
    }
  }
  OrbBounceSound(c);
  c[iv::count] = 0;
}

}  // namespace walls
