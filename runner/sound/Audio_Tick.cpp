// The audio frame (fades, deferred stops, gains pushed to the device, emitter voices following
// their emitters), audio start-up (device, context, listener, sources), the channel-count change
// and shutdown.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "option/Option_Main.h"
#include "code/Code_Profiler.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Timing.h"
#include "base/Base_CommandLine.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Ogg.h"
#include "sound/Sound_AL.h"
#include "sound/Sound_Main.h"

using namespace kxal;

namespace {

float Clamp01(float g) { return g < 0.0f ? 0.0f : g > 1.0f ? 1.0f : g; }

void AdvanceFade(float& gain, float step, int32_t& left) {
  if (left <= 0) return;
  gain = Clamp01(gain + step);
  left--;
}

// Run at the process's exit, before the audio tables are destroyed: a process that ends without the
// audio shutdown (the exit of a fatal error, a quit before the game ran, a program that never shut the
// audio down) would otherwise leave the decoding and loader threads, and the output's mixing, reading
// tables that are being destroyed. The threads are joined and the output stops asking for blocks.
void StopAudioThreadsAtExit() {
  g_OggAudio.Quit();
  AudioGroup_StopLoaders();
  if (ALCdevice* d = alcGetContextsDevice(alcGetCurrentContext())) d->stopPlayback();
}

// Unbinds and deletes every source of the table and frees it.
void DeleteSources() {
  if (g_Audio.SourceTable.empty()) return;
  for (uint32_t s : g_Audio.SourceTable) alSourcei(s, AL_BUFFER, 0);
  alDeleteSources(int32_t(g_Audio.SourceTable.size()), g_Audio.SourceTable.data());
  g_Audio.SourceTable.clear();
}

void DeleteVoices() {
  for (AudioVoice* v : g_Audio.VoiceTable) {
    if (v->emitter) v->emitter->RemoveVoice(v);
    delete v;
  }
  g_Audio.VoiceTable.clear();
}

}  // namespace

void Audio_CheckError(const char* context) {
  if (int32_t e = alGetError()) {
    if (context)
      DebugConsole->Output("OpenAL error: %d (%s)\n", e, context);
    else
      DebugConsole->Output("OpenAL error: %d\n", e);
  }
}

void Audio_CreateSources(int32_t n) {
  g_Audio.sourceCount = n;
  g_Audio.voiceLimit = n - 1;
  g_Audio.SourceTable.assign(size_t(std::max(n, 0)), 0u);
  alGenSources(n, g_Audio.SourceTable.data());
  if (int32_t e = alGetError()) DebugConsole->Output("Error creating audio sources %d\n", e);
  g_OggAudio.Init(4, n);
  g_Audio.voiceLimit = n;
  Audio_CheckError("Audio_CreateSources");
}

void Audio_Init() {
  if (g_Audio.noAudio) {
    g_Audio.newAudio = false;
    return;
  }
  if (!g_Audio.newAudio) return;
  if (!g_Audio.listener) g_Audio.listener = std::make_unique<AudioListener>();
  Audio_CreateSources(g_Audio.voiceLimit + 1);
  alDistanceModel(AL_INVERSE_DISTANCE);
  AudioListener& l = *g_Audio.listener;
  l.x = l.y = l.z = 0;
  l.lookX = 0;
  l.lookY = 0;
  l.lookZ = 1;
  l.upX = 0;
  l.upY = 1;
  l.upZ = 0;
  Audio_CheckError("Audio_Init");
}

int32_t Audio_GetChannelCount() { return g_Audio.sourceCount; }

void Audio_SetChannelCount(int32_t count) {
  if (!g_Audio.newAudio) return;
  // Every voice may play a stream, and the streaming channels lie four to a slot row (channel c on
  // thread c mod 4, in its slot c div 4): the count is rounded up to a multiple of 4, so that every
  // voice has a streaming slot.
  int32_t n = std::max(count, 2);
  n = n > INT32_MAX - 3 ? (INT32_MAX & ~3) : (n + 3) / 4 * 4;
  if (n == g_Audio.sourceCount) return;
  DebugConsole->Output("Audio setting channel count to %d\n", n);
  if (!g_Audio.noAudio)
    for (AudioVoice* v : g_Audio.VoiceTable) AudioVoice_Stop(v, true);
  g_OggAudio.Quit();
  DeleteSources();
  DeleteVoices();
  Audio_CreateSources(n);
}

void Audio_Tick() {
  if (!g_Audio.newAudio || g_Audio.suspended) return;
  if (LastMixTime.load() == 0) SetLastMixTime(Timing_Time());
  SetAudioFrameTime(Timing_Time());
  AudioGroup_Update();
  if (g_Audio.listener) g_Audio.listener->Apply();
  Audio_CheckError("Audio_Tick Start");
  // The streaming side first: voices whose stream has finished are free before the voice pass.
  g_OggAudio.Update(g_Audio.VoiceTable);

  for (std::vector<AudioAsset*>* table : {&g_Audio.AudioAssetTable, &g_Audio.BufferSoundTable, &g_Audio.PlayQueueTable})
    for (AudioAsset* a : *table)
      if (a) AdvanceFade(a->gain, a->fadeStep, a->fadeFrames);

  const size_t voices = g_Audio.VoiceTable.size();
  for (size_t i = 0; i < voices; ++i) {
    AudioVoice* v = g_Audio.VoiceTable[i];
    if (!v->active) continue;
    if (v->deferredStop != 0) {
      const int32_t c = v->deferredStop;
      v->deferredStop = c + 1;
      if (c == 1)
        AudioVoice_Stop(v, true);
      else
        v->deferredStop = 0;
      continue;
    }
    AdvanceFade(v->gain, v->fadeStep, v->fadeFrames);
    AudioVoice_ApplyGain(v);
  }

  for (const std::unique_ptr<AudioEmitter>& e : g_Audio.EmitterTable) {
    if (!e || !e->inUse) continue;
    for (AudioVoice*& slot : e->voices) {
      AudioVoice* v = slot;
      if (!v) continue;
      const int32_t state = v->active && !v->streamKind ? AudioVoice_SourceState(v) : AL_PLAYING;
      if (!v->active || (state != AL_PLAYING && state != AL_PAUSED)) {
        v->active = false;
        v->deferredStop = 0;
        v->stopRequested = false;
        v->emitter = nullptr;
        slot = nullptr;
        continue;
      }
      const uint32_t s = AudioVoice_Source(v);
      alSource3f(s, AL_POSITION, e->x, e->y, e->z);
      alSource3f(s, AL_VELOCITY, e->vx, e->vy, e->vz);
      if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error updating emitter\n");
    }
  }
  Audio_DeliverRecordings();
  // Each play queue's first voice not stopping hands back the chunks it has played.
  for (size_t n = 0; n < g_Audio.PlayQueueTable.size(); ++n) {
    if (!g_Audio.PlayQueueTable[n]) continue;
    const int32_t queueId = kAudioQueueBase + int32_t(n);
    for (AudioVoice* v : g_Audio.VoiceTable)
      if (v->deferredStop == 0 && v->sound == queueId) {
        Audio_ProcessQueueBuffers(v, queueId, false);
        break;
      }
  }
  Audio_CheckError("Audio_Tick End");
}

void Audio_Shutdown() {
  if (!g_Audio.newAudio) return;
  if (!g_Audio.noAudio)
    for (AudioVoice* v : g_Audio.VoiceTable) AudioVoice_Stop(v, true);
  g_OggAudio.Quit();
  AudioGroup_Clear();
  Audio_FreeRuntimeSounds();
  for (const std::unique_ptr<AudioEmitter>& e : g_Audio.EmitterTable)
    if (e) std::fill(e->voices.begin(), e->voices.end(), nullptr);
  DeleteSources();
  Audio_FreeAssets();
  DeleteVoices();
}

bool Sound_Prepare() {
  // (Registered once, after the audio tables were made: it runs before they are destroyed.)
  static const bool atExit = std::atexit(StopAudioThreadsAtExit) == 0;
  (void)atExit;
  // A game prepared again builds its voices and sources afresh.
  for (AudioVoice* v : g_Audio.VoiceTable) Audio_ReleaseVoice(v);
  g_OggAudio.Quit();
  DeleteSources();
  DeleteVoices();
  g_Audio.noAudio = g_CommandLine.noAudio;
  g_Audio.newAudio = g_GameOptions.newAudio;
  SoundHardware_Startup();
  Audio_PrepareSounds();
  return Sound_PrepareLegacy();
}

void SoundTick() {
  if (g_Audio.noAudio) return;
  const ProfileSample sample(kProfileMarker, kMarkerSoundTick);
  SoundHardware::Tick();
  Audio_Tick();
}

void Sound_Shutdown() {
  SoundHardware_Shutdown();
  Sound_DeleteAll();
  // What a game without the audio system (or without an output) still loaded goes too.
  AudioGroup_Clear();
  Audio_FreeAssets();
  DeleteVoices();
  g_Audio.EmitterTable.clear();
  g_Audio.listener.reset();
  g_Audio.sourceCount = 128;
  g_Audio.voiceLimit = 127;
  SetLastMixTime(0);
  SetAudioFrameTime(0);
  g_Audio.newAudio = false;
}
