// Audio builtins that make sounds at run time: buffer sounds, play queues, recording, sync groups and streams. Thin
// adapters over the audio engine (sound/Audio_Main.h); with the "-noaudio" switch every one but
// audio_stop_recording returns at once and leaves its result as the frame prepared it.
#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "sound/Audio_Main.h"
#include "function/Function_Result.h"

namespace {

using Args = RValue*;

// Read from g_Audio on each call, so the answer follows the flag's present value. Handlers test it
// before they touch their arguments, so with audio off no argument is converted at all.
bool Off() { return g_Audio.noAudio; }
int32_t I(Args a, int i) { return Arg_GetInt32(a, i); }

void F_audio_create_buffer_sound(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // The six arguments are converted to whole numbers and passed in script order. What the engine
  // answers goes back as a plain number, with no check here.
  if (!Off()) SetReal(r, Audio_CreateBufferSound(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5)));
}
void F_audio_free_buffer_sound(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // The engine answers yes or no, and scripts get it as the number 1 or 0.
  if (!Off()) SetReal(r, Audio_FreeBufferSound(I(a, 0)) ? 1 : 0);
}
void F_audio_create_play_queue(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_CreatePlayQueue(I(a, 0), I(a, 1), I(a, 2)));
}
void F_audio_free_play_queue(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // Like audio_free_buffer_sound, a yes or no turned into 1 or 0; the queue number is not checked
  // here.
  if (!Off()) SetReal(r, Audio_FreePlayQueue(I(a, 0)) ? 1 : 0);
}
void F_audio_queue_sound(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_QueueSound(I(a, 0), I(a, 1), I(a, 2), I(a, 3)));
}
void F_audio_get_recorder_count(RValue& r, CInstance*, CInstance*, int32_t, Args) {
  if (!Off()) SetReal(r, Audio_GetRecorderCount());
}
void F_audio_get_recorder_info(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_GetRecorderInfo(I(a, 0)));
}
void F_audio_start_recording(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_StartRecording(I(a, 0)));
}
void F_audio_stop_recording(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // No Off() test on purpose of order: the argument is converted and the engine is asked even with
  // audio off, so here the result is written in both cases.
  SetReal(r, Audio_StopRecording(I(a, 0)));
}
void F_audio_create_stream(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // The one argument in this table that is read as text; the others go through I().
  if (!Off()) SetReal(r, Audio_CreateStream(Arg_GetText(a, 0)));
}
void F_audio_destroy_stream(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // The engine's number is passed on as it is, not reduced to 1 or 0 as the two free builtins do.
  if (!Off()) SetReal(r, Audio_DestroyStream(I(a, 0)));
}
void F_audio_create_sync_group(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  // The argument is a flag that is on only above 0: 1 gives true, while 0 and -1 give false.
  if (!Off()) SetReal(r, Audio_CreateSyncGroup(I(a, 0) > 0));
}
void F_audio_destroy_sync_group(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (Off()) return;
  // Nothing is taken back from the engine here, so the 0 that follows says only that the request
  // was made, not that the group existed.
  Audio_DestroySyncGroup(I(a, 0));
  SetReal(r, 0);
}
void F_audio_play_in_sync_group(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_PlayInSyncGroup(I(a, 0), I(a, 1)));
}
// One handler for the requests that take a group number and give nothing back. Core is fixed at
// compile time, so each use in the table is a plain function of the builtin signature. Another
// such request needs only a table row, provided its engine function takes one int32_t and returns
// void.
template <void (*Core)(int32_t)>
void F_sync_group_request(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (Off()) return;
  // The request runs before the result is set; the script gets 0 whatever became of it.
  Core(I(a, 0));
  SetReal(r, 0);
}
void F_audio_sync_group_get_track_pos(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_SyncGroupGetTrackPos(I(a, 0)));
}
void F_audio_sync_group_is_playing(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (!Off()) SetReal(r, Audio_SyncGroupIsPlaying(I(a, 0)) ? 1 : 0);
}
void F_audio_sync_group_debug(RValue& r, CInstance*, CInstance*, int32_t, Args a) {
  if (Off()) return;
  Audio_SyncGroupDebug(I(a, 0));
  SetReal(r, 0);
}

// Each row joins a script name to its handler and an argument count. The handlers ignore the count
// they are called with and index the arguments directly, so a row's count must not be lower than
// the highest index read plus one: audio_create_buffer_sound reads 0 to 5 and needs 6.
const BuiltinTableEntry kSoundBuiltins[] = {
    {"audio_create_buffer_sound", F_audio_create_buffer_sound, 6, 0},
    {"audio_free_buffer_sound", F_audio_free_buffer_sound, 1, 0},
    {"audio_create_play_queue", F_audio_create_play_queue, 3, 0},
    {"audio_free_play_queue", F_audio_free_play_queue, 1, 0},
    {"audio_queue_sound", F_audio_queue_sound, 4, 0},
    {"audio_get_recorder_count", F_audio_get_recorder_count, 0, 0},
    {"audio_get_recorder_info", F_audio_get_recorder_info, 1, 0},
    {"audio_start_recording", F_audio_start_recording, 1, 0},
    {"audio_stop_recording", F_audio_stop_recording, 1, 0},
    {"audio_create_sync_group", F_audio_create_sync_group, 1, 0},
    {"audio_destroy_sync_group", F_audio_destroy_sync_group, 1, 0},
    {"audio_play_in_sync_group", F_audio_play_in_sync_group, 4, 0},
    {"audio_start_sync_group", F_sync_group_request<Audio_StartSyncGroup>, 1, 0},
    {"audio_stop_sync_group", F_sync_group_request<Audio_StopSyncGroup>, 1, 0},
    {"audio_pause_sync_group", F_sync_group_request<Audio_PauseSyncGroup>, 1, 0},
    {"audio_resume_sync_group", F_sync_group_request<Audio_ResumeSyncGroup>, 1, 0},
    {"audio_sync_group_get_track_pos", F_audio_sync_group_get_track_pos, 1, 0},
    {"audio_sync_group_is_playing", F_audio_sync_group_is_playing, 1, 0},
    {"audio_sync_group_debug", F_audio_sync_group_debug, 1, 0},
    {"audio_create_stream", F_audio_create_stream, 1, 0},
    {"audio_destroy_stream", F_audio_destroy_stream, 1, 0},
};

}  // namespace

// The "Sound.." family: legacy sound playback, effects, 3D and CD; audio playback, emitters, the
// listener and audio groups; then these builtins of sounds made at run time.
void Function_Sound_Register() {
  Function_SoundLegacy_Register();
  Function_Audio_Register();
  Builtin_RegisterTable(kSoundBuiltins);
}
