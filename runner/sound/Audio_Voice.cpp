// Voices and playback: choosing a voice from the pool (free, finished, new or stolen by priority),
// starting, stopping (deferred from scripts, immediate inside the engine), pausing and resuming.
#include <algorithm>
#include <cmath>

#include "base/Base_Truncate.h"
#include "buffer/Buffer_SaveArea.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "platform/Platform_Console.h"
#include "base/Base_Flags.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Ogg.h"
#include "support/Support_FrameClock.h"
#include "sound/Sound_AL.h"

using namespace kxal;

// Turns sound ids into playback on pooled device sources. A play call resolves its id to an asset,
// takes a voice, writes the play's settings to the voice's source and starts it; later calls reach
// the voice by its own id or by its sound's id. Everything works on g_Audio, whose voice table
// grows on demand and whose voices keep the source slot they were made with. Streamed sounds take
// the same path but leave playback to g_OggAudio, hence the branches on streamKind. A deferred
// stop only marks the voice, and Audio_Tick completes it.
AudioState g_Audio;

namespace {

// Ranks a voice waiting for its deferred stop below ordinary priorities, so that
// Audio_AllocateVoice steals it before one still wanted.
constexpr float kStoppingPriority = -1000000000.0f;

bool IsQueueId(int32_t id) { return id >= kAudioQueueBase && id < kAudioStreamBase; }

// The error check after device work: the message when the device reports a code.
void Check(const char* format, int32_t value = 0) {
  // alGetError also clears the code it returns, so a check before a step keeps an older error from
  // being blamed on that step.
  if (int32_t e = alGetError()) {
    (void)e;
    DebugConsole->Output(format, value);
  }
}

// What every play does first: the sound must resolve (else 0) and its group be loaded (else
// groupFailure); a voice is taken (else -1; also -1 for a play queue already playing, when
// asked) and given the play's id and fields. Null with *result set when the play ends here.
struct Play {
  int32_t sound;
  double priority;
  int32_t loop;
  int32_t groupFailure;
  bool queueTest;
};
// *result is set ahead of each test, so an early return already carries the right code: 0 for an
// unknown sound, groupFailure for an unloaded group, -1 when no voice is to be had.
AudioVoice* TakeVoice(const Play& p, AudioAsset** asset, int32_t* result) {
  *asset = Audio_GetAsset(p.sound);
  *result = 0;
  if (!*asset) {
    DebugConsole->Output("Error: no sound exists for soundid %d\n", p.sound);
    return nullptr;
  }
  *result = p.groupFailure;
  if (!AudioGroup_IsLoaded((*asset)->group)) {
    DebugConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetSoundName(p.sound), (*asset)->group);
    return nullptr;
  }
  *result = -1;
  AudioVoice* v = Audio_AllocateVoice(p.sound, float(p.priority));
  // For a play queue the allocator hands back the voice the queue already holds, so AL_PLAYING
  // here means that this queue is running. Its id and fields must then stay as they are.
  if (!v || (p.queueTest && (*asset)->queue && AudioVoice_SourceState(v) == AL_PLAYING)) return nullptr;
  if (p.queueTest) Check("Error before playing sample %d\n", p.sound);
  // Every play gets a new id, so an id kept from an earlier play no longer finds this voice once
  // it is reused.
  v->id = g_Audio.nextVoiceId++;
  v->sound = p.sound;
  v->gain = 1.0f;
  v->fadeFrames = 0;
  v->fadeStep = 0.0f;
  v->loop = p.loop > 0;
  v->priority = float(p.priority);
  return v;
}

// A voice id reaches at most one voice, and none that is stopping. A sound id reaches every voice
// whose last sound it was, finished ones included, so fn has to test the voice's state itself.
template <typename Fn>
void ForEachVoiceOf(int32_t id, Fn fn) {
  if (id >= kAudioVoiceBase) {
    if (AudioVoice* v = Audio_FindVoice(id)) fn(v);
    return;
  }
  for (AudioVoice* v : g_Audio.VoiceTable)
    if (v->sound == id) fn(v);
}

bool Running() { return !g_Audio.noAudio && g_Audio.newAudio; }

}  // namespace

// Maps an id to its table by range. The bases are tested from the highest down, and the id less
// its base is the index: kAudioStreamBase + 3 is StreamTable[3]. Voice ids, gaps and indexes past
// a table's end give null, so callers must test the result.
AudioAsset* Audio_GetAsset(int32_t sound) {
  auto slot = [](const std::vector<AudioAsset*>& table, int64_t i) -> AudioAsset* {
    return i >= 0 && size_t(i) < table.size() ? table[size_t(i)] : nullptr;
  };
  if (sound < 0) return nullptr;
  if (size_t(sound) < g_Audio.AudioAssetTable.size()) return g_Audio.AudioAssetTable[size_t(sound)];
  if (sound >= kAudioVoiceBase) return nullptr;
  if (sound >= kAudioStreamBase) {
    AudioAsset* a = slot(g_Audio.StreamTable, sound - kAudioStreamBase);
    // A destroyed stream may still stand in the table, but its id no longer resolves.
    return a && !a->destroyed ? a : nullptr;
  }
  if (sound >= kAudioQueueBase) return slot(g_Audio.PlayQueueTable, sound - kAudioQueueBase);
  if (sound >= kAudioBufferSoundBase) return slot(g_Audio.BufferSoundTable, sound - kAudioBufferSoundBase);
  return nullptr;
}

// Gives 0, which names no source in OpenAL, for a null voice, a negative slot or a slot past the
// table, as after the sources were deleted.
uint32_t AudioVoice_Source(const AudioVoice* v) {
  return v && v->slot >= 0 && size_t(v->slot) < g_Audio.SourceTable.size() ? g_Audio.SourceTable[size_t(v->slot)] : 0;
}

// A voice without a source reports AL_INITIAL, which Audio_AllocateVoice treats as finished.
int32_t AudioVoice_SourceState(const AudioVoice* v) {
  int32_t state = AL_INITIAL;
  if (uint32_t s = AudioVoice_Source(v)) alGetSourcei(s, AL_SOURCE_STATE, &state);
  return state;
}

// A voice marked for a deferred stop is not found, so its id stops working at once, although its
// source is held until an audio frame stops it.
AudioVoice* Audio_FindVoice(int32_t voiceId) {
  for (AudioVoice* v : g_Audio.VoiceTable)
    if (v->active && v->deferredStop == 0 && v->id == voiceId) return v;
  return nullptr;
}

// Takes over the first slot that is empty or whose voice is inactive, and grows the list only when
// there is none. The voice also takes the emitter's listener mask, so this must come before
// AudioVoice_Start, which passes the mask to the device.
void AudioEmitter::AddVoice(AudioVoice* voice) {
  voice->emitter = this;
  voice->listenerMask = listenerMask;
  for (AudioVoice*& slot : voices) {
    if (!slot || !slot->active) {
      slot = voice;
      return;
    }
  }
  voices.push_back(voice);
}

// Empties the slot instead of erasing it, so the list keeps its size and AddVoice can fill the
// gap. The back pointer is cleared even if no slot held the voice.
void AudioEmitter::RemoveVoice(AudioVoice* voice) {
  for (AudioVoice*& slot : voices) {
    if (slot == voice) {
      slot = nullptr;
      break;
    }
  }
  voice->emitter = nullptr;
}

// Returns a voice to the pool with its sound and id left in place, so a search by sound still
// meets it; the active flag tells the two apart. OpenAL refuses a buffer change on a playing or
// paused source, so the source should have stopped before.
void Audio_ReleaseVoice(AudioVoice* v) {
  if (!v) return;
  v->active = false;
  v->deferredStop = 0;
  v->stopRequested = false;
  if (v->emitter) v->emitter->RemoveVoice(v);
  // Must come before the detach below: setting AL_BUFFER to 0 empties the source's queue, and the
  // chunks on it could no longer be handed back one by one.
  Audio_ProcessQueueBuffers(v, v->sound, true);
  if (uint32_t s = AudioVoice_Source(v)) alSourcei(s, AL_BUFFER, 0);
}

// Tries in turn the queue's own voice, a free or finished one, a new one, and last the one of
// lowest priority. Null means that nothing may be taken, and the play then fails with -1.
AudioVoice* Audio_AllocateVoice(int32_t sound, float priority) {
  // No voice plays without an output that renders: a source there would never advance, and a sound
  // would stay playing for ever (a scene waiting for its end would never go on).
  ALCcontext* context = alcGetCurrentContext();
  ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
  if (g_Audio.noAudio || !device || !device->rendering()) return nullptr;
  AudioAsset* asset = Audio_GetAsset(sound);
  const bool stream = asset && asset->StreamKind();
  // A queue's chunks wait on one particular source, so playing the queue again must return to that
  // voice. One that is being stopped is passed over.
  if (asset && asset->queue) {
    for (AudioVoice* v : g_Audio.VoiceTable)
      if (v->deferredStop == 0 && v->sound == sound) return v;
  }
  for (AudioVoice* v : g_Audio.VoiceTable) {
    // A voice that last served a queue is not reused while chunks are still on its source, even
    // when it is inactive.
    if (IsQueueId(v->sound)) {
      int32_t queued = 0;
      if (uint32_t s = AudioVoice_Source(v)) alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
      if (queued > 0) continue;
    }
    if (!v->active) return v;
    // An active stream voice may still be in use by its decoding thread, whatever its source
    // reports. Only another stream may take it, and only after its stop was requested.
    if (v->streamKind) {
      if (!stream || !v->stopRequested || v->deferredStop != 0) continue;
      if (v->emitter) v->emitter->RemoveVoice(v);
      return v;
    }
    // A sound that ran to its end leaves its voice active with a stopped source; it is released
    // here, when a voice is next needed.
    const int32_t state = AudioVoice_SourceState(v);
    if (state == AL_INITIAL || state == AL_STOPPED) {
      Audio_ReleaseVoice(v);
      return v;
    }
  }
  if (int32_t(g_Audio.VoiceTable.size()) < g_Audio.voiceLimit) {
    AudioVoice* v = new AudioVoice;
    // The slot is the voice's index in both the voice and the source table. voiceLimit keeps it in
    // range: with 128 sources the last voice made gets slot 127.
    v->slot = int32_t(g_Audio.VoiceTable.size());
    v->listenerMask = g_Audio.defaultListenerMask;
    g_Audio.VoiceTable.push_back(v);
    return v;
  }
  // Only a strictly lower priority gives way. A play of priority 10 against voices of 10, 5 and 3
  // takes the one of 3; if all have 10 it gets none. Among equals the first in the table is taken.
  AudioVoice* candidate = nullptr;
  float lowest = priority;
  for (AudioVoice* v : g_Audio.VoiceTable) {
    // A stream cannot be ended on the spot, so its voice is no use to a sound that plays from a
    // buffer.
    if (!stream && v->streamKind) continue;
    const float p = v->deferredStop != 0 ? kStoppingPriority : v->priority;
    if (p < lowest) {
      lowest = p;
      candidate = v;
    }
  }
  if (!candidate) return nullptr;
  AudioVoice_Stop(candidate, true);
  return candidate;
}

// Starts a voice whose source settings are already written. The flags at the end are reached only
// on success, so a free voice whose start fails stays free.
bool AudioVoice_Start(AudioAsset* asset, AudioVoice* v) {
  if (g_Audio.noAudio || !asset || !v) return false;
  const uint32_t source = AudioVoice_Source(v);
  // The chunks are already queued on the source, so there is no buffer to attach.
  if (asset->queue) {
    alSourcePlay(source);
  } else if (asset->StreamKind()) {
    // A sound streamed from a file finds its file in the game's folder on its first play.
    if (asset->streamed && asset->resolvedPath.empty() && LoadSave_BundleFileExists(asset->fileName.c_str()))
      asset->resolvedPath = LoadSave_BundlePath(asset->fileName.c_str());
    if (g_OggAudio.PlaySound(v->slot, asset, v->loop, asset->startOffset, v->listenerMask, -1) == -1) return false;
  } else {
    if (!asset->HasDeviceBuffer()) return false;
    alSourcei(source, AL_BUFFER, int32_t(asset->deviceBuffer));
    alBufferName(asset->deviceBuffer, asset->fileName.c_str());
    Check("Error setting sample buffer\n");
    alSourcei(source, AL_LOOPING, v->loop ? 1 : 0);
    // The offset is set after the buffer, because it is measured within the attached sound, and
    // before the play, so that the sound begins there.
    if (asset->startOffset > 0.0f) {
      alSourcef(source, AL_SEC_OFFSET, asset->startOffset);
      if (int32_t e = alGetError())
        DebugConsole->Output("OpenAL error: %d (%s)\n", e, "set track position offset failed");
    }
    alListenerMask(v->listenerMask);
    alSourcePlay(source);
  }
  v->stopRequested = false;
  // Copied from the asset, so that stops, pauses and queries can pick the streaming path from the
  // voice alone.
  v->streamKind = asset->StreamKind();
  v->active = true;
  return true;
}

// Plays without a place in the world. Returns the voice id, 0 for an unknown sound and -1 for
// every other failure, an unloaded group included.
int32_t Audio_PlaySimpleSound(int32_t sound, double priority, int32_t loop) {
  if (!Running()) return -1;
  AudioAsset* asset = nullptr;
  int32_t result = 0;
  AudioVoice* v = TakeVoice({sound, priority, loop, -1, true}, &asset, &result);
  if (!v) return result;
  const uint32_t s = AudioVoice_Source(v);
  v->listenerMask = g_Audio.defaultListenerMask;
  alSourcef(s, AL_MAX_DISTANCE, 100000.0f);
  // TakeVoice has just set the voice's gain to 1 and there is no emitter, so the asset's gain is
  // the whole product AudioVoice_ApplyGain would make.
  alSourcef(s, AL_GAIN, asset->gain);
  alSourcef(s, AL_PITCH, asset->pitch);
  // Position 0 relative to the listener keeps distance and direction out of the sound. Pooled
  // sources keep their last settings, so each play writes all that it depends on.
  alSourcei(s, AL_SOURCE_RELATIVE, 1);
  alSource3f(s, AL_POSITION, 0, 0, 0);
  alSource3f(s, AL_VELOCITY, 0, 0, 0);
  const bool started = AudioVoice_Start(asset, v);
  Check("Error playing simple sound %d\n", sound);
  // A start that failed leaves the voice free: its id names nothing, so none is handed out.
  return started ? v->id : -1;
}

// The position holds for the whole play, since Audio_Tick moves only the voices of emitters.
// Unlike a simple play, an unloaded group gives 0 here.
int32_t Audio_PlaySoundAt(int32_t sound, double x, double y, double z, double reference, double maximum, double factor,
                          int32_t loop, double priority) {
  if (!Running()) return -1;
  AudioAsset* asset = nullptr;
  int32_t result = 0;
  AudioVoice* v = TakeVoice({sound, priority, loop, 0, false}, &asset, &result);
  if (!v) return result;
  const uint32_t s = AudioVoice_Source(v);
  // A positioned play is heard by the listeners of new voices.
  v->listenerMask = g_Audio.defaultListenerMask;
  Check("Error prior to playing sample\n");
  alSourcei(s, AL_SOURCE_RELATIVE, 0);
  alSourcef(s, AL_GAIN, asset->gain);
  alSourcef(s, AL_PITCH, asset->pitch);
  Check("Error setting sample buffer\n");
  alSourcef(s, AL_MAX_DISTANCE, float(maximum));
  Check("Error playing sample\n");
  // With the inverse distance model of Audio_Init, a reference of 100 and a factor of 1 give a
  // gain of 100 / (100 + 1 * (200 - 100)) = 0.5 at distance 200.
  alSourcef(s, AL_REFERENCE_DISTANCE, float(reference));
  alSourcef(s, AL_ROLLOFF_FACTOR, float(factor));
  alSource3f(s, AL_POSITION, float(x), float(y), float(z));
  alSource3f(s, AL_VELOCITY, 0, 0, 0);
  Check("Error updating sample position\n");
  return AudioVoice_Start(asset, v) ? v->id : -1;
}

// Plays a sound on an emitter, which lends the voice its place, speed, distances, gain, pitch and
// listener mask. Audio_Tick then keeps place and speed up to date.
int32_t Audio_PlaySound(int32_t emitter, int32_t sound, int32_t loop, double priority) {
  if (!Running()) return -1;
  Check("Error prior to playing sample 2 %d\n", sound);
  if (emitter < 0 || size_t(emitter) >= g_Audio.EmitterTable.size()) return -1;
  AudioEmitter* e = g_Audio.EmitterTable[size_t(emitter)].get();
  if (!e || !e->inUse) {
    DebugConsole->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitter);
    return -1;
  }
  AudioAsset* asset = nullptr;
  int32_t result = 0;
  AudioVoice* v = TakeVoice({sound, priority, loop, 0, false}, &asset, &result);
  if (!v) return result;
  const uint32_t s = AudioVoice_Source(v);
  e->AddVoice(v);
  Check("Error prior to playing sample %d\n", sound);
  alSourcei(s, AL_SOURCE_RELATIVE, 0);
  alSourcef(s, AL_MAX_DISTANCE, e->maxDistance);
  // The same product as in AudioVoice_ApplyGain, with the voice's own gain at 1, so the first
  // audio frame causes no jump in volume.
  alSourcef(s, AL_GAIN, asset->gain * e->gain);
  alSourcef(s, AL_PITCH, e->pitch * asset->pitch);
  alSourcef(s, AL_REFERENCE_DISTANCE, e->referenceDistance);
  alSourcef(s, AL_ROLLOFF_FACTOR, e->factor);
  alSource3f(s, AL_POSITION, e->x, e->y, e->z);
  alSource3f(s, AL_VELOCITY, e->vx, e->vy, e->vz);
  const bool started = AudioVoice_Start(asset, v);
  Check("Error playing sample %d\n", sound);
  // Undoes AddVoice, so the emitter does not hold a voice that never started.
  if (!started) {
    e->RemoveVoice(v);
    return -1;
  }
  return v->id;
}

// A deferred stop silences the voice now and leaves the rest to Audio_Tick; an immediate one stops
// the source or asks the stream to end. Inactive voices are skipped, except those of queues, which
// may still hold chunks.
void AudioVoice_Stop(AudioVoice* v, bool immediate) {
  if (!v || g_Audio.noAudio) return;
  if (!v->active && !IsQueueId(v->sound)) return;
  const uint32_t s = AudioVoice_Source(v);
  if (!immediate) {
    if (v->deferredStop != 0) return;
    // Audio_Tick counts on from 1: the next frame makes it 2 and stops the voice for good. A
    // buffer voice is released there and back at 0; a stream voice still active a frame later has
    // its mark cleared then.
    v->deferredStop = 1;
    v->gain = 0.0f;
    v->priority = kStoppingPriority;
    alSourcef(s, AL_GAIN, 0.0f);
    return;
  }
  v->stopRequested = true;
  // A stream voice stays active until its decoding thread has let the sound go; the next audio
  // frame then releases it.
  if (v->streamKind) {
    g_OggAudio.StopSound(v->slot);
    return;
  }
  alSourceStop(s);
  if (int32_t e = alGetError()) DebugConsole->Output("Error stopping sound %d error code %d\n", v->sound, e);
  Audio_ReleaseVoice(v);
}

// Stops are deferred here, for a single voice as for all voices of a sound. Voices already
// stopping are left alone.
void Audio_StopSound(int32_t id) {
  if (!Running()) return;
  if (id >= kAudioVoiceBase) {
    AudioVoice_Stop(Audio_FindVoice(id), false);
    return;
  }
  for (AudioVoice* v : g_Audio.VoiceTable)
    if (v->sound == id && !v->stopRequested && v->deferredStop == 0 && (v->active || IsQueueId(id)))
      AudioVoice_Stop(v, false);
}

void Audio_StopAll(bool immediate) {
  if (!Running()) return;
  for (AudioVoice* v : g_Audio.VoiceTable) AudioVoice_Stop(v, immediate);
}

void AudioVoice_Pause(AudioVoice* v) {
  if (!v || g_Audio.noAudio || !v->active || !Audio_GetAsset(v->sound)) return;
  if (v->streamKind) {
    g_OggAudio.PauseSound(v->slot);
    return;
  }
  // Only a playing source is paused. One that has finished stays stopped, so that its voice can be
  // reused.
  if (AudioVoice_SourceState(v) != AL_PLAYING) return;
  alSourcePause(AudioVoice_Source(v));
  if (int32_t e = alGetError()) DebugConsole->Output("Error pausing sound %d error code %d\n", v->sound, e);
}

void AudioVoice_Resume(AudioVoice* v) {
  if (!v || g_Audio.noAudio || !v->active || !Audio_GetAsset(v->sound)) return;
  if (v->streamKind) {
    g_OggAudio.ResumeSound(v->slot);
    return;
  }
  // alSourcePlay on a source that is already playing starts it again from the beginning, so only a
  // paused one may go on.
  if (AudioVoice_SourceState(v) != AL_PAUSED) return;
  alListenerMask(v->listenerMask);
  alSourcePlay(AudioVoice_Source(v));
  if (int32_t e = alGetError()) DebugConsole->Output("Error resuming sound %d error code %d\n", v->sound, e);
}

void Audio_PauseSound(int32_t id) {
  if (Running()) ForEachVoiceOf(id, AudioVoice_Pause);
}
void Audio_ResumeSound(int32_t id) {
  if (Running()) ForEachVoiceOf(id, AudioVoice_Resume);
}
void Audio_PauseAll() {
  if (!g_Audio.noAudio)
    for (AudioVoice* v : g_Audio.VoiceTable) AudioVoice_Pause(v);
}
void Audio_ResumeAll() {
  if (!g_Audio.noAudio)
    for (AudioVoice* v : g_Audio.VoiceTable) AudioVoice_Resume(v);
}

// ---- Gain, pitch and queries ----

int32_t Audio_FadeFrames(int32_t timeMs) {
  // Used while the first game generation has no running room to give a speed.
  int32_t rate = 30;
  if (SecondGeneration)
    rate = Double_ToInt32(GameClock.GetFps());
  else if (Run_Room)
    rate = Run_Room->speed;
  // Whole milliseconds: 60 frames a second give 1000 / 60 = 16, and a fade of 500 ms takes 500 /
  // 16 = 31 frames. The lower bounds avoid a division by zero for a rate of 0 or above 1000, and
  // give at least one frame.
  const int32_t frameMs = std::max(1, 1000 / std::max(rate, 1));
  return std::max(1, timeMs / frameMs);
}

namespace {

// A sound that no longer resolves counts as 1, so the voice keeps its own gain.
float SoundGainOf(const AudioVoice* v) {
  const AudioAsset* a = g_Audio.noAudio ? nullptr : Audio_GetAsset(v->sound);
  return a ? a->gain : 1.0f;
}

}  // namespace

// Pushes sound gain * voice gain * emitter gain to the source: 0.5 * 0.8 * 0.5 makes 0.2. A
// stopping voice is left out, as this would make it audible again.
void AudioVoice_ApplyGain(AudioVoice* v) {
  if (!v->active || v->deferredStop != 0 || v->slot < 0) return;
  const float g = SoundGainOf(v) * v->gain * (v->emitter ? v->emitter->gain : 1.0f);
  alSourcef(AudioVoice_Source(v), AL_GAIN, g);
}

// Sets a gain at once when timeMs is 0, else starts a fade that Audio_Tick advances. With 31
// frames, going from 1 to 0 takes a step of -1/31 a frame. A negative or NaN gain becomes 0.
void Audio_SetSoundGain(int32_t id, float gain, int32_t timeMs) {
  if (!Running()) return;
  const int32_t frames = Audio_FadeFrames(timeMs);
  const float target = gain < 0.0f || gain != gain ? 0.0f : gain;
  // Returns true when the new gain has to reach the device now; a fade returns false, since the
  // audio frame pushes each step.
  auto apply = [&](float& current, float& step, int32_t& left) {
    if (timeMs != 0) {
      step = (target - current) / float(frames);
      left = frames;
      return false;
    }
    // An equal gain is no reason to return while a fade is running: the fade must still be
    // cancelled, or it would move the gain away again.
    if (target == current && left <= 0) return false;
    current = target;
    left = 0;
    return true;
  };
  if (id >= kAudioVoiceBase) {
    AudioVoice* v = Audio_FindVoice(id);
    if (v && apply(v->gain, v->fadeStep, v->fadeFrames)) AudioVoice_ApplyGain(v);
    return;
  }
  AudioAsset* a = Audio_GetAsset(id);
  if (a && apply(a->gain, a->fadeStep, a->fadeFrames)) Audio_ApplySoundGain(id);
}

void Audio_ApplySoundGain(int32_t sound) {
  for (AudioVoice* v : g_Audio.VoiceTable)
    if (v->sound == sound) AudioVoice_ApplyGain(v);
}

// (An index outside the table, or of an absent sound, has no name.)
const char* Audio_GetSoundName(int32_t sound) {
  if (sound >= 0 && size_t(sound) < g_Audio.AudioAssetTable.size() && g_Audio.named[size_t(sound)])
    return g_Audio.AudioAssetNames[size_t(sound)].c_str();
  return "<undefined>";
}

int32_t Audio_Count() { return int32_t(g_Audio.AudioAssetTable.size()); }

namespace {

// A field of the voice a voice id finds, or of the sound a sound index names; `none` for neither.
float VoiceOrSound(int32_t id, float AudioVoice::*voiceField, float AudioAsset::*assetField, float none) {
  if (!g_Audio.newAudio) return none;
  // A voice that has ended or is stopping is not found and gives `none`, as an unknown sound does.
  if (id >= kAudioVoiceBase) {
    const AudioVoice* v = Audio_FindVoice(id);
    return v ? v->*voiceField : none;
  }
  const AudioAsset* a = Audio_GetAsset(id);
  return a ? a->*assetField : none;
}

}  // namespace

// The voice's or the sound's own factor, not the product that the device plays.
float Audio_GetSoundGain(int32_t id) { return VoiceOrSound(id, &AudioVoice::gain, &AudioAsset::gain, 0.0f); }

void Audio_SetSoundPitch(int32_t id, float pitch) {
  if (!Running()) return;
  // NaN needs its own test, because comparisons with it are false and it would pass through both
  // bounds.
  pitch = pitch != pitch ? 0.0039f : std::min(std::max(pitch, 0.0039f), 256.0f);
  if (id >= kAudioVoiceBase) {
    if (AudioVoice* v = Audio_FindVoice(id)) {
      v->pitch = pitch;
      if (v->slot >= 0) alSourcef(AudioVoice_Source(v), AL_PITCH, pitch);
    }
    return;
  }
  if (AudioAsset* a = Audio_GetAsset(id)) a->pitch = pitch;
  // Voices already playing the sound follow at once, times their emitter's pitch: 0.5 on an
  // emitter of 2 plays at 1.
  for (AudioVoice* v : g_Audio.VoiceTable)
    if (v->sound == id && v->active && v->deferredStop == 0)
      alSourcef(AudioVoice_Source(v), AL_PITCH, pitch * (v->emitter ? v->emitter->pitch : 1.0f));
}

float Audio_GetSoundPitch(int32_t id) { return VoiceOrSound(id, &AudioVoice::pitch, &AudioAsset::pitch, 1.0f); }

// Only voice ids have a mask; sound ids are ignored here and read as 1 in the getter.
void Audio_SetSoundListenerMask(int32_t voiceId, uint32_t mask) {
  if (!Running() || voiceId < kAudioVoiceBase) return;
  if (AudioVoice* v = Audio_FindVoice(voiceId)) {
    v->listenerMask = mask;
    alSourceListenerMask(AudioVoice_Source(v), mask);
  }
}

uint32_t Audio_GetSoundListenerMask(int32_t voiceId) {
  if (!Running() || voiceId < kAudioVoiceBase) return 1;
  AudioVoice* v = Audio_FindVoice(voiceId);
  return v ? v->listenerMask : 1;
}

// Reaches later plays without an emitter. Voices already playing keep their mask, and emitter
// plays use the emitter's.
void Audio_SetListenerMask(uint32_t mask) { g_Audio.defaultListenerMask = mask; }
uint32_t Audio_GetListenerMask() { return g_Audio.defaultListenerMask; }

// A paused voice counts as playing. A stream voice counts for as long as it is active, without
// asking its source, since its decoding thread decides when it is done.
bool AudioVoice_IsPlaying(const AudioVoice* v) {
  if (!v || !v->active) return false;
  if (v->streamKind) return true;
  const int32_t state = AudioVoice_SourceState(v);
  return state == AL_PLAYING || state == AL_PAUSED;
}

bool Audio_IsPlaying(int32_t id) {
  if (!Running()) return false;
  if (id >= kAudioVoiceBase) return AudioVoice_IsPlaying(Audio_FindVoice(id));
  for (AudioVoice* v : g_Audio.VoiceTable)
    if (v->sound == id && AudioVoice_IsPlaying(v)) return true;
  return false;
}

bool Audio_IsPaused(int32_t id) {
  if (!Running()) return false;
  if (id >= kAudioVoiceBase) {
    AudioVoice* v = Audio_FindVoice(id);
    return v && AudioVoice_SourceState(v) == AL_PAUSED;
  }
  for (AudioVoice* v : g_Audio.VoiceTable)
    if (v->sound == id && v->active && AudioVoice_SourceState(v) == AL_PAUSED) return true;
  return false;
}

// For a voice id this asks whether it still plays; for a sound only the asset table counts, so ids
// of queues, buffer sounds and streams give false.
bool Audio_Exists(int32_t id) {
  if (g_Audio.noAudio) return false;
  if (id >= kAudioVoiceBase) return AudioVoice_IsPlaying(Audio_FindVoice(id));
  return id >= 0 && size_t(id) < g_Audio.AudioAssetTable.size() && g_Audio.AudioAssetTable[size_t(id)];
}

int32_t Audio_GetSoundType(int32_t sound) {
  if (g_Audio.noAudio) return -1;
  AudioAsset* a = Audio_GetAsset(sound);
  return a ? (a->streamed ? 1 : 0) : -1;
}

const char* Audio_GetName(int32_t id) {
  if (!g_Audio.newAudio) return "<undefined>";
  if (id >= kAudioVoiceBase) {
    AudioVoice* v = Audio_FindVoice(id);
    if (!v) return "<undefined>";
    id = v->sound;
  }
  return Audio_GetSoundName(id);
}

// Length in seconds, or -1 when it cannot be told. A voice id is first turned into its sound.
float Audio_GetSoundLength(int32_t id) {
  if (!Running()) return -1.0f;
  if (id >= kAudioVoiceBase) {
    AudioVoice* v = Audio_FindVoice(id);
    if (!v) return -1.0f;
    id = v->sound;
  }
  AudioAsset* a = Audio_GetAsset(id);
  if (!a) return -1.0f;
  // A negative length means not yet known; once worked out it is kept on the asset.
  if (a->length >= 0.0f) return a->length;
  if (a->StreamKind()) {
    AudioAsset_ReadInfo(a);
  } else if (a->HasDeviceBuffer()) {
    int32_t size = 0, bits = 0, channels = 0, frequency = 0;
    alGetBufferi(a->deviceBuffer, AL_SIZE, &size);
    alGetBufferi(a->deviceBuffer, AL_BITS, &bits);
    alGetBufferi(a->deviceBuffer, AL_CHANNELS, &channels);
    alGetBufferi(a->deviceBuffer, AL_FREQUENCY, &frequency);
    // Guards the divisions below, where fewer than 8 bits would make bits / 8 zero.
    if (alGetError() != AL_NO_ERROR || channels <= 0 || bits < 8 || frequency <= 0) return -1.0f;
    // 176400 bytes in 2 channels of 16 bits are 176400 / 2 / 2 = 44100 frames, which at 44100 Hz
    // last 1 second.
    const uint32_t frames = uint32_t(size) / uint32_t(channels) / uint32_t(bits / 8);
    a->length = float(frames) / float(frequency);
  }
  return a->length;
}

void Audio_SetTrackPosition(int32_t id, float seconds) {
  if (!Running()) return;
  // Written as a negation so that NaN, like a negative time, becomes 0.
  if (!(seconds >= 0.0f)) seconds = 0.0f;
  if (IsQueueId(id)) {
    DebugConsole->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
    return;
  }
  if (id < kAudioVoiceBase) {
    AudioAsset* a = Audio_GetAsset(id);
    // Sets where later plays begin; voices already playing do not move. A time at or past the end
    // is ignored, and so is any time while the length is unknown (-1).
    if (a && seconds < Audio_GetSoundLength(id)) a->startOffset = seconds;
    return;
  }
  AudioVoice* v = Audio_FindVoice(id);
  if (!v) return;
  if (v->streamKind) {
    g_OggAudio.SetTrackPosition(v->slot, seconds);
    return;
  }
  const int32_t state = AudioVoice_SourceState(v);
  if (state != AL_PLAYING && state != AL_PAUSED) return;
  alSourcef(AudioVoice_Source(v), AL_SEC_OFFSET, seconds);
  if (int32_t e = alGetError()) DebugConsole->Output("OpenAL error: %d (%s)\n", e, "Set track position failed");
}

// Gives a voice's or queue's current position in seconds. For a plain sound it gives the offset
// its next play will start from.
float Audio_GetTrackPosition(int32_t id) {
  if (!Running()) return 0.0f;
  AudioVoice* v = nullptr;
  if (IsQueueId(id)) {
    for (AudioVoice* q : g_Audio.VoiceTable)
      if (q->deferredStop == 0 && q->sound == id) {
        v = q;
        break;
      }
  } else if (id >= kAudioVoiceBase) {
    v = Audio_FindVoice(id);
  } else {
    AudioAsset* a = Audio_GetAsset(id);
    return a ? a->startOffset : 0.0f;
  }
  AudioAsset* a = v ? Audio_GetAsset(v->sound) : nullptr;
  if (!a) return 0.0f;
  if (v->streamKind) {
    if (v->stopRequested) return 0.0f;
    // The rate is the divisor below, so it is read now if it is not known yet.
    if (a->sampleRate <= 0) AudioAsset_ReadInfoFromPath(a);
    float offset = 0.0f;
    alGetSourcef(AudioVoice_Source(v), AL_SAMPLE_OFFSET, &offset);
    if (int32_t e = alGetError()) DebugConsole->Output("OpenAL error: %d (%s)\n", e, "Audio_GetTrackPos");
    const SOggChannel* c = g_OggAudio.FindChannel(v->slot, -1);
    if (!c || a->sampleRate <= 0) return 0.0f;
    // What the channel's completed buffers and the current one's offset make, from its start.
    const int32_t framesPerBuffer = SOggChannel::kPcmBytes / (std::max(a->channels, 1) * 2);
    // With 4800 frames a buffer, 10 buffers done and an offset of 2400 at 48000 Hz, this is 50400
    // / 48000 = 1.05 seconds, plus a requested start of 2 makes 3.05. In a sound of 3 seconds a
    // looping voice is then at 0.05, and one that does not loop at 3.
    const float position =
        float(double(framesPerBuffer) * double(c->buffersPlayed.load()) + double(offset)) / float(a->sampleRate) +
        c->requestedPosition;
    // Past the sound's length a looping voice has gone round; one that does not loop stays at the end.
    if (a->length > 0.0f && position > a->length) return v->loop ? std::fmod(position, a->length) : a->length;
    return position;
  }
  // Stays 0 if the device call leaves it unwritten.
  float seconds = 0.0f;
  alGetSourcef(AudioVoice_Source(v), AL_SEC_OFFSET, &seconds);
  return seconds;
}

bool Audio_IsNewSystem() { return g_Audio.newAudio; }
