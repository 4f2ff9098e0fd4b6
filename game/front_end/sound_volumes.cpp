// The effects volume on the effect sounds' own gains.
#include "front_end/sound_volumes.h"

#include <cstdint>

#include "content/Game_Code.h"

namespace gv = slot::global;

namespace {

// Whether the sound is an entry of the music table.
bool IsMusic(pvl::Ctx& c, int32_t sound) {
  const pvl::Value table = c[gv::music_track].Get();
  if (!table.IsArray()) return false;
  const int32_t tracks = c.call(fn::array_length_1d, {table}).Int();
  for (int32_t k = 0; k < tracks; ++k)
    if (table.At(k) == pvl::Value(sound)) return true;
  return false;
}

}  // namespace

void volumes::ApplyEffects(pvl::Ctx& c) {
  // Each effect's own level, read before the first change; the music tracks keep none (-1). Until
  // then the gains hold the volume 1.
  const bool kept = c[gv::effects_levels].Get().IsArray();
  const pvl::Value now = c[gv::effects_volume], was = kept ? c[gv::effects_volume_applied].Get() : pvl::Value(1);
  if (kept && was == now) return;
  for (int32_t i = 0; c.call(fn::audio_exists, {i}); ++i) {
    if (!kept) c[gv::effects_levels][i] = IsMusic(c, i) ? pvl::Value(-1) : c.call(fn::audio_sound_get_gain, {i});
    const pvl::Value level = c[gv::effects_levels].Get().At(i);
    if (level < pvl::Value(0)) continue;
    // A gain the game has moved since (a sound faded out) keeps its share of the level; from 0 the
    // levels come back.
    const pvl::Value gain = was > pvl::Value(0) ? c.call(fn::audio_sound_get_gain, {i}) * now / was : level * now;
    c.call(fn::audio_sound_gain, {i, gain, 0});
  }
  c[gv::effects_volume_applied] = now;
}
