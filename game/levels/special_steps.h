// Steps the special levels' controllers and the level controller share: the state test, the console
// test, the end of every instance of an object, and the screen shake and the death sound a death or
// a completion makes at the controller.
#pragma once

#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace special {

// Compared in place: no text is made for the comparison (a hundred circles test it every step).
inline bool StateIs(pvl::Ctx& c, const char* state) { return pvl::IsText(c[slot::global::gameState], state); }
inline bool Console(pvl::Ctx& c) { return c[bv::os_type] == 14 || c[bv::os_type] == 12; }

inline void DestroyAll(pvl::Ctx& c, int32_t object) {
  c.with(object, [](pvl::Ctx& i) { i.call(fn::instance_destroy); });
}

// A screen shake of strength 10 for 20 steps; its id is kept in `g`.
inline void Shake(pvl::Ctx& c) {
  c[slot::self::g] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
  c.with(c[slot::self::g], [](pvl::Ctx& shake) {
    shake[slot::self::shakeAmt] = 10;
    shake.at(bv::alarm, 0) = 20;
  });
}

// The death sound started twice in one step, the sound's pitch set to 0.5 before the first and to 2
// before the second and left at 1: a sound's pitch also retunes its voices already playing, so
// both voices end the step at pitch 1, as does every later play.
inline void DeathSound(pvl::Ctx& c) {
  constexpr int32_t kDeathSound = 43;
  c.call(fn::audio_sound_pitch, {kDeathSound, 0.5});
  c.call(fn::audio_play_sound, {kDeathSound, 20, false});
  c.call(fn::audio_sound_pitch, {kDeathSound, 2});
  c.call(fn::audio_play_sound, {kDeathSound, 20, false});
  c.call(fn::audio_sound_pitch, {kDeathSound, 1});
}

}  // namespace special
