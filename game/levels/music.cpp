// The music table and the cross-fade from one looping track to the next.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

// The sound of every music track number.
constexpr int32_t kTracks[30] = {109, 111, 112, 139, 140, 154, 138, 116, 142, 143, 122, 123, 124, 140, 145,
                                 161, 110, 125, 127, 134, 115, 114, 117, 147, 126, 113, 162, 158, 109, 166};
constexpr int32_t kStartTrack = 3;
}  // namespace

RValue& code::pvl_Script_music_list(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                    RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[gv::g_room_type] = 0;
  for (int32_t n = 29; n >= 0; --n) c[gv::music_track][n] = kTracks[n];
  c[gv::music_current_track] = c[gv::music_track].Get().At(kStartTrack);
  c[gv::stop_sound] = c[gv::music_current_track];
  return c.ret();
}

// (track, fade-out ms, fade-in ms, volume): a playing track only moves its gain; any other track
// starts looping from silence while the current one fades out and is stopped when its fade ends.
RValue& code::pvl_Script_music_change_track(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                            RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value track = c.arg(0), out = c.arg(1), in = c.arg(2), volume = c.arg(3);
  if (c.call(fn::audio_is_playing, {track})) {
    c.call(fn::audio_sound_gain, {track, volume * c[gv::music_volume], in});
    return c.ret();
  }
  const pvl::Value current = c[gv::music_current_track];
  c.call(fn::audio_sound_gain, {current, 0, out});
  const pvl::Value delay = out / 1000 * c[bv::room_speed];
  c.with(obj::obj_globalvars, [&](pvl::Ctx& globals) {
    globals.call(fn::ds_list_add, {globals[iv::sound_list], current});
    globals.call(fn::ds_list_add, {globals[iv::sound_list_timer], delay});
    globals.call(fn::ds_list_add, {globals[iv::sound_list_count], 0});
  });
  c.call(fn::audio_play_sound, {track, 0, true});
  c.call(fn::audio_sound_gain, {track, 0, 0});
  c.call(fn::audio_sound_gain, {track, volume * c[gv::music_volume], in});
  c[gv::music_current_track] = track;
  return c.ret();
}
