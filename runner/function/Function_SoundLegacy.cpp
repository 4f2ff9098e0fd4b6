// Legacy sound builtins: playback of sound resources, their effect and 3D setters (no effect in
// this runner), the CD builtins (no drive: fixed answers) and the sound-resource builtins. Thin
// adapters over the legacy sound system (sound/Sound_Main.h). A call the guards turn away leaves
// its result as the frame prepared it.
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_CD.h"
#include "function/Function_Frame.h"
#include "function/Function_Resource.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_Main.h"
#include "function/Function_Result.h"

namespace {

using Args = RValue*;

// In the unnamed namespace, so this helper and the one of the same name beside the run-time audio
// builtins do not clash at link time.
int32_t I(Args a, int i) { return Arg_GetInt32(a, i); }

// The sound named by the first argument, or null after the missing-sound report.
CSound* Checked(Args a) {
  // Callers must still test for null: the report does not leave the builtin for them.
  CSound* s = Sound_Data(I(a, 0));
  if (!s) Error_Report("Sound does not exist.", false);
  return s;
}

// sound_play and sound_loop differ only in the last argument. The index goes straight on, with no
// test here of the sound or of whether the legacy system is active.
void F_sound_play(RValue&, CInstance*, CInstance*, int32_t, Args a) { LegacySound_PlayIndex(I(a, 0), false); }
void F_sound_loop(RValue&, CInstance*, CInstance*, int32_t, Args a) { LegacySound_PlayIndex(I(a, 0), true); }
void F_sound_stop(RValue&, CInstance*, CInstance*, int32_t, Args a) { LegacySound_StopIndex(I(a, 0)); }
void F_sound_stop_all(RValue&, CInstance*, CInstance*, int32_t, Args) {
  // Unlike the stop of a single sound, this one asks first whether the legacy system is active.
  if (LegacySound_Active()) LegacySound_StopAll();
}
void F_sound_isplaying(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // With the legacy system inactive the result is not written at all, which is different from
  // answering 0.
  if (!LegacySound_Active()) return;
  CSound* s = Sound_Data(I(a, 0));
  // A missing sound answers 0 without a report, since Checked is not used. The test of s comes
  // first because both the file name and the hardware id are read through it.
  SetReal(r, s && LegacySound_IsPlaying(s->fileName.c_str(), s->GetHardwareId()) ? 1 : 0);
}
void F_sound_volume(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  if (!LegacySound_Active()) return;
  if (CSound* s = Checked(a)) {
    // The new volume is kept in the sound as well as sent to its hardware sound. The closing 1
    // stands where sound_fade passes its third script argument.
    s->volume = Arg_GetReal(a, 1);
    LegacySound_SetVolume(s->GetHardwareId(), s->volume, 1);
  }
}
void F_sound_fade(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  if (!LegacySound_Active()) return;
  // Only the hardware sound is told: s->volume keeps the value that sound_volume last gave it.
  if (CSound* s = Checked(a)) LegacySound_SetVolume(s->GetHardwareId(), Arg_GetReal(a, 1), I(a, 2));
}
void F_sound_global_volume(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Acts on the master volume, so no sound is looked up and nothing can be reported as missing.
  if (LegacySound_Active()) SoundHardware::SetMasterVolume(Arg_GetFloat(a, 0));
}
// The setters without effect here: the sound is checked and given its hardware sound.
void F_sound_no_effect(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Tested before the lookup, so a wrong sound number is reported only while the legacy system is
  // active.
  if (!LegacySound_Active()) return;
  if (CSound* s = Checked(a)) s->GetHardwareId();
}
// The effect setters also read their parameters (so a wrong kind is reported), then do nothing.
template <int kArguments>
void F_sound_effect(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // The guards run in order: an inactive system ends the call silently, a missing sound ends it
  // after the report, and only then are the parameters read.
  if (!LegacySound_Active()) return;
  CSound* s = Checked(a);
  if (!s) return;
  s->GetHardwareId();
  // Starts at 1 because argument 0 is the sound. kArguments counts the sound too and must agree
  // with the count in the table row: for gargle it is 3, so arguments 1 and 2 are read.
  for (int i = 1; i < kArguments; ++i) Arg_GetReal(a, i);
}
void F_sound_3d_no_effect(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Asks for the -noaudio switch, not LegacySound_Active() as the setters above do, so the sound
  // is still checked when only the legacy system is inactive. The position, velocity, distance and
  // cone values are not read.
  if (g_Audio.noAudio) return;
  if (CSound* s = Checked(a)) s->GetHardwareId();
}
// Writes no result, so the script sees what the frame prepared; F_zero is the one to use where a
// builtin must answer a number.
void F_nothing(RValue&, CInstance*, CInstance*, int32_t, Args) {}
void F_zero(RValue& r, CInstance*, CInstance*, int32_t, Args) { SetReal(r, 0); }
// This builtin answers with text, so it cannot share F_zero; its command argument is not read.
void F_MCI_command(RValue& r, CInstance*, CInstance*, int32_t, Args) { RValue_SetString(&r, ""); }

// ---- Sound resources ----

void F_sound_exists(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // The number is looked up in one system only, picked at each call. The same number may therefore
  // exist in one and not in the other.
  SetReal(r, (Audio_IsNewSystem() ? Audio_Exists(I(a, 0)) : Sound_Exists(I(a, 0))) ? 1 : 0);
}
void F_sound_get_name(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // Uses the same choice of system as sound_exists, so a number that exists there gets its name
  // from the same table.
  RValue_SetString(&r, Audio_IsNewSystem() ? Audio_GetName(I(a, 0)) : Sound_GetName(I(a, 0)));
}
void F_sound_get_kind(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  const CSound* s = Sound_Data(I(a, 0));
  // -1 stands for a missing sound, whose kind cannot be read. The lookup is in the legacy table
  // whichever system is in use.
  SetReal(r, s ? int32_t(s->kind) : -1);
}
void F_sound_get_preload(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  const CSound* s = Sound_Data(I(a, 0));
  // 0 means either a sound that is not preloaded or no sound at all; s is tested first so that a
  // missing one is not read.
  SetReal(r, s && s->preload ? 1 : 0);
}
void F_sound_discard(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Under the new system nothing is done, and the argument is not even converted.
  if (Audio_IsNewSystem()) return;
  // A missing sound is passed over silently, unlike in the volume and effect setters.
  if (CSound* s = Sound_Data(I(a, 0))) s->Discard();
}
void F_sound_restore(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  if (Audio_IsNewSystem()) return;
  // The counterpart of sound_discard: it asks the same sound for its hardware side again, and also
  // ignores a missing one.
  if (CSound* s = Sound_Data(I(a, 0))) s->CreateHardware();
}
void F_sound_add(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // Under the new system the result stays as the frame prepared it, so no sound number is
  // returned.
  if (!Audio_IsNewSystem()) SetReal(r, Sound_Add(Arg_GetText(a, 0), LegacySoundKind(I(a, 1)), Arg_GetBool(a, 2)));
}
void F_sound_replace(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // Same arguments as sound_add but moved up by one, as the sound to replace comes first. The
  // answer is 1 or 0, not a sound number.
  if (!Audio_IsNewSystem())
    SetReal(r, Sound_Replace(I(a, 0), Arg_GetText(a, 1), LegacySoundKind(I(a, 2)), Arg_GetBool(a, 3)) ? 1 : 0);
}
void F_sound_delete(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (Audio_IsNewSystem()) return;
  const bool deleted = Sound_Delete(I(a, 0));
  // The report does not replace the answer: the result is still set to 0 below, so a script that
  // goes on can test it.
  if (!deleted) Error_Report("Trying to delete non-existing sound.", false);
  SetReal(r, deleted ? 1 : 0);
}

// The number in F_sound_effect<> repeats the row's argument count and the two must be changed
// together, or parameters would go unread or be read past the end. The rows with F_cd_query and
// F_cd_command take their fixed answers from the CD functions at the end.
const BuiltinTableEntry kLegacySoundBuiltins[] = {
    {"sound_play", F_sound_play, 1, 0},
    {"sound_loop", F_sound_loop, 1, 0},
    {"sound_stop", F_sound_stop, 1, 0},
    {"sound_stop_all", F_sound_stop_all, 0, 0},
    {"sound_isplaying", F_sound_isplaying, 1, 0},
    {"sound_volume", F_sound_volume, 2, 0},
    {"sound_fade", F_sound_fade, 3, 0},
    {"sound_global_volume", F_sound_global_volume, 1, 0},
    {"sound_pan", F_sound_no_effect, 2, 0},
    {"sound_background_tempo", F_nothing, 1, 0},
    {"sound_set_search_directory", F_nothing, 1, 0},
    {"sound_effect_set", F_sound_no_effect, 2, 1},
    {"sound_effect_chorus", F_sound_effect<8>, 8, 1},
    {"sound_effect_compressor", F_sound_effect<7>, 7, 1},
    {"sound_effect_echo", F_sound_effect<6>, 6, 1},
    {"sound_effect_flanger", F_sound_effect<8>, 8, 1},
    {"sound_effect_gargle", F_sound_effect<3>, 3, 1},
    {"sound_effect_equalizer", F_sound_effect<4>, 4, 1},
    {"sound_effect_reverb", F_sound_effect<5>, 5, 1},
    {"sound_3d_set_sound_position", F_sound_3d_no_effect, 4, 1},
    {"sound_3d_set_sound_velocity", F_sound_3d_no_effect, 4, 1},
    {"sound_3d_set_sound_distance", F_sound_3d_no_effect, 3, 1},
    {"sound_3d_set_sound_cone", F_sound_3d_no_effect, 7, 1},
    {"cd_init", F_nothing, 0, 1},
    {"cd_present", F_cd_query<CD_Present>, 0, 1},
    {"cd_number", F_zero, 0, 1},
    {"cd_playing", F_cd_query<CD_Playing>, 0, 1},
    {"cd_paused", F_zero, 0, 1},
    {"cd_track", F_zero, 0, 1},
    {"cd_length", F_zero, 0, 1},
    {"cd_track_length", F_zero, 1, 1},
    {"cd_position", F_zero, 0, 1},
    {"cd_track_position", F_zero, 0, 1},
    {"cd_play", F_cd_command<CD_Play>, 2, 1},
    {"cd_stop", F_cd_command<CD_Stop>, 0, 1},
    {"cd_pause", F_cd_command<CD_Pause>, 0, 1},
    {"cd_resume", F_cd_command<CD_Resume>, 0, 1},
    {"cd_set_position", F_nothing, 1, 1},
    {"cd_set_track_position", F_nothing, 1, 1},
    {"cd_open_door", F_nothing, 0, 1},
    {"cd_close_door", F_nothing, 0, 1},
    {"MCI_command", F_MCI_command, 1, 1},
};

// Some names share a handler: sound_name is sound_get_name, and audio_delete is sound_delete. A
// change to one of these handlers changes both names, and audio_delete too does nothing under the
// new system.
const BuiltinTableEntry kSoundResourceBuiltins[] = {
    {"sound_exists", F_sound_exists, 1, 0},           {"sound_get_name", F_sound_get_name, 1, 0},
    {"sound_name", F_sound_get_name, 1, 0},           {"sound_get_kind", F_sound_get_kind, 1, 0},
    {"sound_get_preload", F_sound_get_preload, 1, 0}, {"sound_discard", F_sound_discard, 1, 0},
    {"sound_restore", F_sound_restore, 1, 0},         {"sound_add", F_sound_add, 3, 1},
    {"sound_replace", F_sound_replace, 4, 1},         {"sound_delete", F_sound_delete, 1, 1},
    {"audio_delete", F_sound_delete, 1, 1},
};

}  // namespace

// These CD functions stand outside the unnamed namespace, so they can be linked from elsewhere.
// The CD commands do nothing and report nothing.
void CD_Play() {}
void CD_Stop() {}
void CD_Pause() {}
void CD_Resume() {}
// A disc is said to be present though there is no drive, while CD_Playing below says that nothing
// plays; a caller that waits for play to end is not held up by it.
bool CD_Present() { return true; }
bool CD_Playing() { return false; }

void Function_SoundLegacy_Register() { Builtin_RegisterTable(kLegacySoundBuiltins); }
// Separate from Function_SoundLegacy_Register, so the resource builtins can be installed without
// the playback ones, or at another step of start-up.
void Function_SoundResource_Register() { Builtin_RegisterTable(kSoundResourceBuiltins); }
