// Sync groups: streamed sounds that start, pause, resume and stop together. Each sound of a group
// plays on a streaming channel of its own; the group starts every channel's source in one device
// call, so that they begin on the same output sample. Main thread only.
#include <memory>

#include "platform/Platform_Console.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"

using namespace kxal;

namespace {

struct SyncGroup {
  bool looping = false;
  bool playing = false;
  std::vector<int32_t> sounds;
  std::vector<int32_t> voices;  // voice ids of the last start
};

std::vector<std::unique_ptr<SyncGroup>> g_syncGroups;

SyncGroup* Find(int32_t g) {
  return g >= 0 && size_t(g) < g_syncGroups.size() ? g_syncGroups[size_t(g)].get() : nullptr;
}

template <typename Fn>
void ForEachVoice(SyncGroup* group, Fn fn) {
  for (int32_t id : group->voices)
    if (AudioVoice* v = Audio_FindVoice(id)) fn(v);
}

const char* NameOf(int32_t sound) {
  const char* name = Audio_GetName(sound);
  return name ? name : "<undefined>";
}

}  // namespace

int32_t Audio_CreateSyncGroup(bool looping) {
  auto group = std::make_unique<SyncGroup>();
  group->looping = looping;
  for (size_t i = 0; i < g_syncGroups.size(); ++i)
    if (!g_syncGroups[i]) {
      g_syncGroups[i] = std::move(group);
      return int32_t(i);
    }
  g_syncGroups.push_back(std::move(group));
  return int32_t(g_syncGroups.size() - 1);
}

void Audio_DestroySyncGroup(int32_t g) {
  if (!Find(g)) return;
  Audio_StopSyncGroup(g);
  g_syncGroups[size_t(g)].reset();
}

int32_t Audio_PlayInSyncGroup(int32_t g, int32_t sound) {
  if (g_Audio.noAudio || !g_Audio.newAudio) return -1;
  const AudioAsset* a = sound < kAudioVoiceBase ? Audio_GetAsset(sound) : nullptr;
  if (!a) {
    DebugConsole->Output("Error: no sound exists for soundid %d\n", sound);
    return -1;
  }
  if (!a->StreamKind()) {
    DebugConsole->Output("Error: cannot play uncompressed sounds in a sync group\n");
    return -1;
  }
  if (!AudioGroup_IsLoaded(a->group)) {
    DebugConsole->Output("%s: Audio Group %d is not loaded\n", NameOf(sound), a->group);
    return -1;
  }
  SyncGroup* group = Find(g);
  if (!group) return 0;
  group->sounds.push_back(sound);
  return int32_t(group->sounds.size() - 1);
}

void Audio_StartSyncGroup(int32_t g) {
  SyncGroup* group = Find(g);
  if (!group || group->sounds.empty()) return;
  if (group->playing) {
    DebugConsole->Output("Sync group %d already playing, ignoring new play request\n", g);
    return;
  }
  group->voices.clear();
  std::vector<uint32_t> sources;
  for (int32_t sound : group->sounds) {
    AudioAsset* a = Audio_GetAsset(sound);
    AudioVoice* v = a ? Audio_AllocateVoice(sound, 1.0f) : nullptr;
    if (!v) continue;
    v->id = g_Audio.nextVoiceId++;
    v->sound = sound;
    v->gain = 1.0f;
    v->fadeFrames = 0;
    v->fadeStep = 0.0f;
    v->loop = group->looping;
    v->priority = 1.0f;
    v->listenerMask = g_Audio.defaultListenerMask;
    const uint32_t s = AudioVoice_Source(v);
    alSourcef(s, AL_GAIN, a->gain);
    alSourcef(s, AL_PITCH, 1.0f);
    alSourcei(s, AL_SOURCE_RELATIVE, 1);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSource3f(s, AL_VELOCITY, 0, 0, 0);
    if (!Audio_StartStream(a, v, false)) continue;
    v->stopRequested = false;
    v->streamKind = true;
    v->active = true;
    group->voices.push_back(v->id);
    sources.push_back(s);
  }
  // One call: every track starts on the same output sample.
  alSourcePlayv(int32_t(sources.size()), sources.data());
  group->playing = true;
}

void Audio_StopSyncGroup(int32_t g) {
  SyncGroup* group = Find(g);
  if (!group) return;
  ForEachVoice(group, [](AudioVoice* v) { AudioVoice_Stop(v, true); });
  group->voices.clear();
  group->playing = false;
}

void Audio_PauseSyncGroup(int32_t g) {
  if (SyncGroup* group = Find(g)) ForEachVoice(group, [](AudioVoice* v) { alSourcePause(AudioVoice_Source(v)); });
}

void Audio_ResumeSyncGroup(int32_t g) {
  if (SyncGroup* group = Find(g))
    ForEachVoice(group, [](AudioVoice* v) {
      if (AudioVoice_SourceState(v) == AL_PAUSED) alSourcePlay(AudioVoice_Source(v));
    });
}

float Audio_SyncGroupGetTrackPos(int32_t g) {
  SyncGroup* group = Find(g);
  if (!group) return -1.0f;
  for (int32_t id : group->voices)
    if (AudioVoice* v = Audio_FindVoice(id)) return Audio_StreamPosition(v);
  return 0.0f;
}

bool Audio_SyncGroupIsPlaying(int32_t g) {
  if (g_Audio.noAudio || !g_Audio.newAudio) return false;
  const SyncGroup* group = Find(g);
  return group && group->playing;
}

void Audio_FreeSyncGroups() {
  for (size_t i = 0; i < g_syncGroups.size(); ++i) Audio_DestroySyncGroup(int32_t(i));
  g_syncGroups.clear();
}

bool Audio_SyncGroupDescribe(int32_t g, AudioSyncGroupView* out) {
  *out = AudioSyncGroupView();
  for (const auto& group : g_syncGroups) out->used += group ? 1 : 0;
  SyncGroup* group = Find(g);
  if (!group) return false;
  for (size_t c = 0; c < group->sounds.size(); ++c) {
    AudioSyncChannelView ch;
    ch.state = AL_INITIAL;
    if (const AudioAsset* a = Audio_GetAsset(group->sounds[c])) {
      ch.file = a->fileName;
      ch.channelCount = a->channels;
      if (a->sampleRate > 0) ch.rate = a->sampleRate;
      ch.totalSamples = a->totalSamples;
      ch.gain = a->gain;
    }
    AudioVoice* v = c < group->voices.size() ? Audio_FindVoice(group->voices[c]) : nullptr;
    if (v && v->active) {
      ch.state = AudioVoice_SourceState(v);
      const int64_t played = int64_t(Audio_StreamPosition(v) * float(ch.rate));
      ch.position = ch.totalSamples > 0 ? played % ch.totalSamples : played;
      if (ch.state != AL_INITIAL) ch.bytes = ch.totalSamples;
      if (c == 0) {
        const uint32_t s = AudioVoice_Source(v);
        int32_t offset = 0;
        alGetSourcei(s, AL_BUFFERS_QUEUED, &out->queued);
        alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
        out->mark = float(ch.channelCount) * 0.01220703125f * float(offset);
      }
    }
    out->channels.push_back(ch);
  }
  return true;
}
