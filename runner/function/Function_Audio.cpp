// Audio builtins: playback, gain, pitch and queries, emitters, the listener and audio groups. Thin
// adapters over the audio engine (sound/Audio_Main.h). With the "-noaudio" switch every one of them
// returns at once and leaves its result as the frame prepared it.
#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "platform/Platform_Console.h"
#include "sound/Audio_Main.h"
#include "function/Function_Result.h"

namespace {

using Args = RValue*;

// Read again on each call rather than once at registration. The builtins test it before they
// convert an argument, so with audio off no argument is even looked at.
bool Off() { return g_Audio.noAudio; }
// For indices, flags and masks. Where the engine takes a float, the builtins call Arg_GetFloat
// directly instead of using D.
int32_t I(Args a, int i) { return Arg_GetInt32(a, i); }
double D(Args a, int i) { return Arg_GetReal(a, i); }

void F_audio_play_sound(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // The result is whatever the engine returns for the started sound. The third argument is the
  // loop setting, the one action_sound fills with 1 or 0.
  if (!Off()) SetReal(r, Audio_PlaySimpleSound(I(a, 0), D(a, 1), I(a, 2)));
}
void F_audio_play_sound_on(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // The last two arguments are an integer and then a real, the reverse of audio_play_sound, so the
  // two argument lists cannot be swapped for each other.
  if (!Off()) SetReal(r, Audio_PlaySound(I(a, 0), I(a, 1), I(a, 2), D(a, 3)));
}
void F_audio_play_sound_at(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // Six reals follow the sound, then an integer and a final real: nine arguments in all, with the
  // integer at index 7.
  if (!Off())
    SetReal(r, Audio_PlaySoundAt(I(a, 0), D(a, 1), D(a, 2), D(a, 3), D(a, 4), D(a, 5), D(a, 6), I(a, 7), D(a, 8)));
}
void F_audio_stop_sound(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // The result parameter is unnamed here and in the other commands that answer nothing, so the
  // script receives the value the frame prepared.
  if (!Off()) Audio_StopSound(I(a, 0));
}
void F_audio_pause_sound(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) Audio_PauseSound(I(a, 0));
}
void F_audio_resume_sound(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) Audio_ResumeSound(I(a, 0));
}
void F_audio_pause_all(RValue&, CInstance*, CInstance*, int32_t, Args) {
  // Takes no index and reads no argument; it hands the whole job to the engine, as the resume and
  // stop versions do.
  if (!Off()) Audio_PauseAll();
}
void F_audio_resume_all(RValue&, CInstance*, CInstance*, int32_t, Args) {
  if (!Off()) Audio_ResumeAll();
}
void F_audio_stop_all(RValue&, CInstance*, CInstance*, int32_t, Args) {
  // The engine's flag is fixed at false, and scripts have no way to choose it through this
  // builtin.
  if (!Off()) Audio_StopAll(false);
}
void F_audio_is_playing(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // Stores the answer as a real number, while action_if_sound puts the same engine answer through
  // SetTruth.
  if (!Off()) SetReal(r, Audio_IsPlaying(I(a, 0)));
}
void F_audio_is_paused(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_IsPaused(I(a, 0)));
}
void F_audio_exists(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_Exists(I(a, 0)));
}
void F_audio_get_type(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_GetSoundType(I(a, 0)));
}
void F_audio_get_name(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // A text result needs RValue_SetString; the numeric queries around it share SetReal.
  if (!Off()) RValue_SetString(&r, Audio_GetName(I(a, 0)));
}
void F_audio_sound_gain(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // The gain is narrowed to float, and the third argument is read as an integer.
  // audio_group_set_gain has the same shape for a whole group.
  if (!Off()) Audio_SetSoundGain(I(a, 0), Arg_GetFloat(a, 1), I(a, 2));
}
void F_audio_sound_pitch(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Unlike the gain, the pitch has no third argument.
  if (!Off()) Audio_SetSoundPitch(I(a, 0), Arg_GetFloat(a, 1));
}
void F_audio_sound_get_gain(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // The engine resolves the index; this adapter does not check that the sound exists before
  // asking.
  if (!Off()) SetReal(r, Audio_GetSoundGain(I(a, 0)));
}
void F_audio_sound_get_pitch(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_GetSoundPitch(I(a, 0)));
}
void F_audio_sound_length(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_GetSoundLength(I(a, 0)));
}
void F_audio_sound_set_track_position(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // The position goes in as a float, so a very long offset loses precision that the script's real
  // still had.
  if (!Off()) Audio_SetTrackPosition(I(a, 0), Arg_GetFloat(a, 1));
}
void F_audio_sound_get_track_position(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_GetTrackPosition(I(a, 0)));
}
void F_audio_master_gain(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Shorthand for index 0: audio_master_gain(0.5) does the same as audio_set_master_gain(0, 0.5).
  if (!Off()) Audio_SetMasterGain(0, D(a, 0));
}
void F_audio_set_master_gain(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) Audio_SetMasterGain(I(a, 0), D(a, 1));
}
void F_audio_get_master_gain(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // The getter has no shorthand of its own, so the value set by audio_master_gain is read back
  // with index 0.
  if (!Off()) SetReal(r, Audio_GetMasterGain(I(a, 0)));
}
void F_audio_falloff_set_model(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // The model number is passed on without a range check.
  if (!Off()) Audio_SetFalloffModel(I(a, 0));
}
void F_audio_system(RValue& r, CInstance*, CInstance*, int32_t, Args) {
  // Because of the switch test, a game without audio gets the prepared result here and not an
  // answer about the audio system.
  if (!Off()) SetReal(r, Audio_IsNewSystem());
}
void F_audio_channel_num(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) Audio_SetChannelCount(I(a, 0));
}
// The debug overlay's switch: the overlay itself is not part of this runner.
void F_audio_debug(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Any number above 0 turns it on; 0 and negative numbers turn it off.
  if (!Off()) Audio_Debug(I(a, 0) > 0);
}

// Shared body of the old music builtins: it prints the line on each call and does no audio work.
// `answer` decides whether the script gets a real 0 or keeps the prepared result.
void Deprecated(RValue& r, const char* line, bool answer) {
  if (Off()) return;
  // The text goes through "%s", so a percent sign in it would be printed and not read as a format.
  // Nothing adds a line end, so each caller's text brings its own.
  DebugConsole->Output("%s", line);
  if (answer) SetReal(r, 0);
}
void F_audio_play_music(RValue& r, CInstance*, CInstance*, int32_t, Args) {
  // The table gives this name two arguments so that old scripts still match, but neither is read.
  Deprecated(r, "audio_play_music :: deprecated function\n", false);
}
void F_audio_stop_music(RValue& r, CInstance*, CInstance*, int32_t, Args) {
  Deprecated(r, "audio_stop_music :: deprecated function\n", false);
}
void F_audio_pause_music(RValue& r, CInstance*, CInstance*, int32_t, Args) {
  Deprecated(r, "audio_pause_music :: deprecated function\n", false);
}
void F_audio_resume_music(RValue& r, CInstance*, CInstance*, int32_t, Args) {
  Deprecated(r, "audio_resume_music :: deprecated function\n", false);
}
void F_audio_music_is_playing(RValue& r, CInstance*, CInstance*, int32_t, Args) {
  // The one music builtin that answers: it is a question, and 0 reads as not playing.
  Deprecated(r, "audio_music_is_playing :: deprecated function\n", true);
}
void F_audio_music_gain(RValue& r, CInstance*, CInstance*, int32_t, Args) {
  Deprecated(r, "audio_music_gain :: deprecated function\n", false);
}

// ---- Emitters and the listener ----

void F_audio_emitter_create(RValue& r, CInstance*, CInstance*, int32_t, Args) {
  // The number returned here is what the other emitter builtins expect as their first argument.
  if (!Off()) SetReal(r, Audio_CreateEmitter());
}
void F_audio_emitter_free(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Nothing is returned, and the script's own variable keeps the old number; audio_emitter_exists
  // is the way to ask about it later.
  if (!Off()) Audio_FreeEmitter(I(a, 0));
}
void F_audio_emitter_exists(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_EmitterExists(I(a, 0)));
}
void F_audio_emitter_position(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // All three coordinates are passed, so moving an emitter along one axis means giving the other
  // two again. audio_emitter_get_x, _y and _z read them one at a time.
  if (!Off()) Audio_SetEmitterPosition(I(a, 0), D(a, 1), D(a, 2), D(a, 3));
}
void F_audio_emitter_velocity(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // The same layout as the position: the emitter, then three reals.
  if (!Off()) Audio_SetEmitterVelocity(I(a, 0), D(a, 1), D(a, 2), D(a, 3));
}
void F_audio_emitter_gain(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Emitter gain and pitch travel as reals, where the gain and pitch of a sound are narrowed to
  // float.
  if (!Off()) Audio_SetEmitterGain(I(a, 0), D(a, 1));
}
void F_audio_emitter_pitch(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) Audio_SetEmitterPitch(I(a, 0), D(a, 1));
}
void F_audio_emitter_falloff(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // The three falloff values are handed on in the script's order, without a check on how they
  // compare with each other.
  if (!Off()) Audio_SetEmitterFalloff(I(a, 0), D(a, 1), D(a, 2), D(a, 3));
}
void F_audio_emitter_get_gain(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_GetEmitterGain(I(a, 0)));
}
void F_audio_emitter_get_pitch(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_GetEmitterPitch(I(a, 0)));
}

// One component of an emitter's position (0 to 2) or velocity (3 to 5).
template <int K>
void F_audio_emitter_component(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // Returns before the engine is asked, so no emitter index is converted when audio is off.
  if (Off()) return;
  float v[3];
  // K is fixed when the template is instantiated, so each table entry calls just one of the two
  // getters. Both fill the same three-element array.
  if (K < 3)
    Audio_GetEmitterPosition(I(a, 0), v);
  else
    Audio_GetEmitterVelocity(I(a, 0), v);
  // The remainder maps both ranges onto x, y, z: K = 4 asks for the velocity and takes v[1], its y
  // component.
  SetReal(r, v[K % 3]);
}

void F_audio_listener_position(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Works on listener 0, so the coordinates start at argument 0. audio_listener_set_position takes
  // the listener first, which moves each coordinate up by one.
  if (!Off()) Audio_SetListenerPosition(0, D(a, 0), D(a, 1), D(a, 2));
}
void F_audio_listener_velocity(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // audio_listener_velocity(x, y, z) is the same as audio_listener_set_velocity(0, x, y, z).
  if (!Off()) Audio_SetListenerVelocity(0, D(a, 0), D(a, 1), D(a, 2));
}
void F_audio_listener_orientation(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Six reals after the fixed listener 0, passed in the script's order; the indexed version below
  // needs seven arguments for the same effect.
  if (!Off()) Audio_SetListenerOrientation(0, D(a, 0), D(a, 1), D(a, 2), D(a, 3), D(a, 4), D(a, 5));
}
void F_audio_listener_set_position(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // The index is not compared with the listener count here; that is left to the engine.
  if (!Off()) Audio_SetListenerPosition(I(a, 0), D(a, 1), D(a, 2), D(a, 3));
}
void F_audio_listener_set_velocity(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) Audio_SetListenerVelocity(I(a, 0), D(a, 1), D(a, 2), D(a, 3));
}
void F_audio_listener_set_orientation(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) Audio_SetListenerOrientation(I(a, 0), D(a, 1), D(a, 2), D(a, 3), D(a, 4), D(a, 5), D(a, 6));
}
void F_audio_listener_get_data(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // The engine's answer is stored as a plain real, so the script gets a single number and not the
  // data itself.
  if (!Off()) SetReal(r, Audio_GetListenerData(I(a, 0)));
}
void F_audio_get_listener_count(RValue& r, CInstance*, CInstance*, int32_t, Args) {
  // Needs no argument; it is the natural bound for the index that audio_get_listener_info takes.
  if (!Off()) SetReal(r, Audio_GetListenerCount());
}
void F_audio_get_listener_info(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_GetListenerInfo(I(a, 0)));
}
void F_audio_get_listener_mask(RValue& r, CInstance*, CInstance*, int32_t, Args) {
  if (!Off()) SetReal(r, Audio_GetListenerMask());
}
void F_audio_set_listener_mask(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // The cast keeps the bit pattern of the signed argument, so -1 becomes a mask with all 32 bits
  // set.
  if (!Off()) Audio_SetListenerMask(uint32_t(I(a, 0)));
}
void F_audio_sound_get_listener_mask(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // Masks exist at three levels: this one belongs to a sound, the one above has no index, and the
  // pair below belongs to an emitter.
  if (!Off()) SetReal(r, Audio_GetSoundListenerMask(I(a, 0)));
}
void F_audio_sound_set_listener_mask(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // The index stays signed and only the mask is cast, as in the emitter version.
  if (!Off()) Audio_SetSoundListenerMask(I(a, 0), uint32_t(I(a, 1)));
}
void F_audio_emitter_get_listener_mask(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_GetEmitterListenerMask(I(a, 0)));
}
void F_audio_emitter_set_listener_mask(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Argument 0 is an emitter number here, not a sound, although the call looks the same as the one
  // for sounds.
  if (!Off()) Audio_SetEmitterListenerMask(I(a, 0), uint32_t(I(a, 1)));
}

// ---- Audio groups ----

void F_audio_group_load(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // Stores the immediate answer of the load call; audio_group_is_loaded and
  // audio_group_load_progress are there to ask how it went on.
  if (!Off()) SetReal(r, AudioGroup_LoadAsync(I(a, 0)));
}
void F_audio_group_unload(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // Unlike the audio_stop_* builtins, unloading gives the engine's answer back to the script.
  if (!Off()) SetReal(r, AudioGroup_Unload(I(a, 0)));
}
void F_audio_group_is_loaded(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, AudioGroup_IsLoaded(I(a, 0)));
}
void F_audio_group_load_progress(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, AudioGroup_GetLoadProgress(I(a, 0)));
}
void F_audio_group_name(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // Sets a string result, so with audio off the script may find the prepared value and not a
  // string.
  if (!Off()) RValue_SetString(&r, AudioGroup_GetName(I(a, 0)));
}
void F_audio_group_stop_all(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // Limited to one group, in contrast to audio_stop_all, which takes no argument.
  if (!Off()) AudioGroup_StopAll(I(a, 0));
}
void F_audio_group_set_gain(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) AudioGroup_SetGain(I(a, 0), Arg_GetFloat(a, 1), I(a, 2));
}

// The third column must agree with the indices each function reads: audio_play_sound_at reads a[0]
// to a[8] and is listed with 9. The six emitter component names share one template, and the number
// in each entry must match its letter: 0 to 2 for x, y, z and 3 to 5 for vx, vy, vz.
const BuiltinTableEntry kAudioBuiltins[] = {
    {"audio_play_sound", F_audio_play_sound, 3, 1},
    {"audio_play_sound_on", F_audio_play_sound_on, 4, 1},
    {"audio_play_sound_at", F_audio_play_sound_at, 9, 1},
    {"audio_stop_sound", F_audio_stop_sound, 1, 1},
    {"audio_pause_sound", F_audio_pause_sound, 1, 1},
    {"audio_resume_sound", F_audio_resume_sound, 1, 1},
    {"audio_pause_all", F_audio_pause_all, 0, 1},
    {"audio_resume_all", F_audio_resume_all, 0, 1},
    {"audio_stop_all", F_audio_stop_all, 0, 1},
    {"audio_is_playing", F_audio_is_playing, 1, 1},
    {"audio_is_paused", F_audio_is_paused, 1, 1},
    {"audio_exists", F_audio_exists, 1, 1},
    {"audio_get_type", F_audio_get_type, 1, 1},
    {"audio_get_name", F_audio_get_name, 1, 1},
    {"audio_sound_gain", F_audio_sound_gain, 3, 1},
    {"audio_sound_pitch", F_audio_sound_pitch, 2, 1},
    {"audio_sound_get_gain", F_audio_sound_get_gain, 1, 1},
    {"audio_sound_get_pitch", F_audio_sound_get_pitch, 1, 1},
    {"audio_sound_length", F_audio_sound_length, 1, 1},
    {"audio_sound_set_track_position", F_audio_sound_set_track_position, 2, 1},
    {"audio_sound_get_track_position", F_audio_sound_get_track_position, 1, 1},
    {"audio_master_gain", F_audio_master_gain, 1, 1},
    {"audio_set_master_gain", F_audio_set_master_gain, 2, 1},
    {"audio_get_master_gain", F_audio_get_master_gain, 1, 1},
    {"audio_falloff_set_model", F_audio_falloff_set_model, 1, 1},
    {"audio_system", F_audio_system, 0, 1},
    {"audio_channel_num", F_audio_channel_num, 1, 1},
    {"audio_debug", F_audio_debug, 1, 0},
    {"audio_play_music", F_audio_play_music, 2, 0},
    {"audio_stop_music", F_audio_stop_music, 0, 1},
    {"audio_pause_music", F_audio_pause_music, 0, 1},
    {"audio_resume_music", F_audio_resume_music, 0, 1},
    {"audio_music_is_playing", F_audio_music_is_playing, 0, 1},
    {"audio_music_gain", F_audio_music_gain, 2, 1},
    {"audio_emitter_create", F_audio_emitter_create, 0, 1},
    {"audio_emitter_free", F_audio_emitter_free, 1, 1},
    {"audio_emitter_exists", F_audio_emitter_exists, 1, 1},
    {"audio_emitter_position", F_audio_emitter_position, 4, 1},
    {"audio_emitter_velocity", F_audio_emitter_velocity, 4, 1},
    {"audio_emitter_gain", F_audio_emitter_gain, 2, 1},
    {"audio_emitter_pitch", F_audio_emitter_pitch, 2, 1},
    {"audio_emitter_falloff", F_audio_emitter_falloff, 4, 1},
    {"audio_emitter_get_gain", F_audio_emitter_get_gain, 1, 1},
    {"audio_emitter_get_pitch", F_audio_emitter_get_pitch, 1, 1},
    {"audio_emitter_get_x", F_audio_emitter_component<0>, 1, 1},
    {"audio_emitter_get_y", F_audio_emitter_component<1>, 1, 1},
    {"audio_emitter_get_z", F_audio_emitter_component<2>, 1, 1},
    {"audio_emitter_get_vx", F_audio_emitter_component<3>, 1, 1},
    {"audio_emitter_get_vy", F_audio_emitter_component<4>, 1, 1},
    {"audio_emitter_get_vz", F_audio_emitter_component<5>, 1, 1},
    {"audio_listener_position", F_audio_listener_position, 3, 1},
    {"audio_listener_velocity", F_audio_listener_velocity, 3, 1},
    {"audio_listener_orientation", F_audio_listener_orientation, 6, 1},
    {"audio_listener_set_position", F_audio_listener_set_position, 4, 1},
    {"audio_listener_set_velocity", F_audio_listener_set_velocity, 4, 1},
    {"audio_listener_set_orientation", F_audio_listener_set_orientation, 7, 1},
    {"audio_listener_get_data", F_audio_listener_get_data, 1, 1},
    {"audio_get_listener_count", F_audio_get_listener_count, 0, 1},
    {"audio_get_listener_info", F_audio_get_listener_info, 1, 1},
    {"audio_get_listener_mask", F_audio_get_listener_mask, 0, 1},
    {"audio_set_listener_mask", F_audio_set_listener_mask, 1, 1},
    {"audio_sound_get_listener_mask", F_audio_sound_get_listener_mask, 1, 1},
    {"audio_sound_set_listener_mask", F_audio_sound_set_listener_mask, 2, 1},
    {"audio_emitter_get_listener_mask", F_audio_emitter_get_listener_mask, 1, 1},
    {"audio_emitter_set_listener_mask", F_audio_emitter_set_listener_mask, 2, 1},
    {"audio_group_load", F_audio_group_load, 1, 0},
    {"audio_group_unload", F_audio_group_unload, 1, 0},
    {"audio_group_is_loaded", F_audio_group_is_loaded, 1, 0},
    {"audio_group_load_progress", F_audio_group_load_progress, 1, 0},
    {"audio_group_name", F_audio_group_name, 1, 0},
    {"audio_group_stop_all", F_audio_group_stop_all, 1, 0},
    {"audio_group_set_gain", F_audio_group_set_gain, 3, 0},
};

}  // namespace

// Registers the names whether or not audio is switched off, so scripts that use them still find
// them; the switch acts only inside each call.
void Function_Audio_Register() { Builtin_RegisterTable(kAudioBuiltins); }
