// Sync groups: streamed sounds that play on one clock. A group has one device source and two
// device buffers of its own; its sounds are decoded and mixed into one 16-bit buffer at a time,
// each with a gain ramp from the gain it was last mixed with to its sound's gain now, and each kept
// at the group's position modulo its own length, so a sound that ends starts over in step and no
// track can drift from the others (an underrun restarts the one source). Each group has a thread
// of its own: the main thread adds sounds and asks for start, stop, pause and resume under the
// group's mutex; the thread takes the requests in one locked snapshot each pass (every 16 ms),
// opens, mixes and refills outside the lock; the main thread reads positions and counts as they
// are. The sounds play on streaming channels (SOggChannel) of the group's own, without a source.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Mutex.h"
#include "platform/Platform_Thread.h"
#include "platform/Platform_Timing.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Ogg.h"
#include "sound/Sound_AL.h"

using namespace kxal;

namespace {

constexpr int32_t kMixBytes = 16384;
constexpr int32_t kMixSamples = kMixBytes / 2;
constexpr size_t kMixBlockBytes = 32895;  // two mix buffers and room to start at a 128-byte boundary
constexpr float kSilent = 0.01f;          // a sound below this gain in two buffers running is not decoded
constexpr int kWakeMs = 16;

void UnqueueAll(uint32_t source) {
  int32_t queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  std::vector<uint32_t> ids(size_t(std::max(queued, 0)));
  if (queued > 0) alSourceUnqueueBuffers(source, queued, ids.data());
}

// A channel lets its sound go: the decoder is released and the channel is idle and inactive.
void EndChannel(OggSyncThread& g, SOggChannel& c) {
  ov_clear(&c.decoder);
  c.info = nullptr;
  c.state = 0;
  c.buffersPlayed = 0;
  MutexLock lock(*g.mutex);
  c.active = false;
}

// Decodes one step of a channel as a streaming channel's fill does (without uploading) and adds it
// into the current mix buffer with a ramp from the gain the channel was last mixed with to its
// sound's gain now; the bytes read.
int32_t OggSyncThread_MixChannel(OggSyncThread& g, SOggChannel& c, bool looping) {
  const int32_t got = OggChannel_Decode(c, looping, [&g](const char* line) { g.Add("%s", line); });
  const AudioAsset* a = c.asset.load();
  const float g0 = c.previousGain, g1 = a ? a->gain : 0.0f;
  if (got >= 2) {
    const int16_t* pcm = reinterpret_cast<const int16_t*>(c.PcmBuffer(c.currentPcm));
    int16_t* mix = g.mix[g.currentMix];
    const int32_t n = got / 2;
    for (int32_t i = 0; i < n; ++i) {
      const float v = std::trunc(float(pcm[i]) * (g0 + (float(i) / float(n)) * (g1 - g0)) + float(mix[i]));
      mix[i] = int16_t(std::clamp(v, -32767.0f, 32767.0f));
    }
  }
  if (got > 0) c.previousGain = g1;
  c.currentPcm ^= 1;
  return got;
}

// Mixes the channels in play into the current mix buffer, each first put at the group's position
// modulo its own length.
void OggSyncThread_MixAll(OggSyncThread& g) {
  const int64_t mixed = g.mixedPosition.load();
  for (int32_t k = 0; k < g.inPlay; ++k) {
    SOggChannel& c = g.channels[size_t(k)];
    // A sound whose length the decoder cannot tell stays at its start (no division by it).
    const int64_t total = c.totalSamples.load();
    const int64_t target = total > 0 ? mixed % total : 0;
    const AudioAsset* a = c.asset.load();
    bool active;
    {
      MutexLock lock(*g.mutex);
      active = c.active;
    }
    if (!a || (c.previousGain < kSilent && a->gain < kSilent) || !active) continue;
    c.buffersPlayed++;
    if (ov_pcm_tell(&c.decoder) != target) ov_pcm_seek(&c.decoder, target);
    if (OggSyncThread_MixChannel(g, c, g.looping) == 0 || c.state == 3) EndChannel(g, c);
  }
}

int32_t FramesPerBuffer(const OggSyncThread& g) { return kMixBytes / (2 * g.frameChannels); }

void Upload(OggSyncThread& g, uint32_t buffer) {
  alBufferData(buffer, g.format, g.mix[g.currentMix], kMixBytes, g.rate);
}

// The start: every added sound opened from its start, two buffers mixed and queued, the source
// played; false (the group finished) when a sound does not open.
bool Start(OggSyncThread& g) {
  // A start on a paused source begins afresh: the buffers it holds go first (they cannot be
  // queued twice).
  alSourceStop(g.source);
  UnqueueAll(g.source);
  std::memset(g.mix[0], 0, size_t(kMixBytes) * 2);
  g.mixedPosition = 0;
  int32_t n = g.inPlay;
  for (int32_t k = 0; k < g.count; ++k)
    if (g.channels[size_t(k)].asset.load()) n = k + 1;
  g.inPlay = n;
  g.currentMix = 0;
  for (int32_t k = 0; k < n; ++k) {
    SOggChannel& c = g.channels[size_t(k)];
    const AudioAsset* a = c.asset.load();
    if (!a) continue;
    c.previousGain = a->gain;
    // The decoder of the last start is released before the sound opens again.
    if (c.state != 0) ov_clear(&c.decoder);
    c.state = 0;
    if (AudioOgg_Open(a, &c.decoder, &c.memory) != 0) {
      g.Add("failed to open stream file!");
      MutexLock lock(*g.mutex);
      g.finished = true;
      return false;
    }
    c.state = 2;
    c.info = ov_info(&c.decoder, -1);
    c.buffersPlayed = 0;
    c.totalSamples = int64_t(ov_pcm_total(&c.decoder, -1));
    c.currentPcm = 0;
    if (k == 0) {
      g.frameChannels = c.info && c.info->channels > 0 ? c.info->channels : 1;
      g.rate = c.info ? int32_t(std::min<long>(c.info->rate, 192000)) : 44100;
    }
    if (a->gain >= kSilent && OggSyncThread_MixChannel(g, c, g.looping) == 0) EndChannel(g, c);
  }
  g.format = g.frameChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  Upload(g, g.buffers[0]);
  g.mixedPosition += FramesPerBuffer(g);
  g.playedPosition = g.mixedPosition.load();
  g.currentMix = 1;
  OggSyncThread_MixAll(g);
  Upload(g, g.buffers[1]);
  g.mixedPosition += FramesPerBuffer(g);
  alSourceQueueBuffers(g.source, 2, g.buffers);
  g.playedPosition = g.mixedPosition.load();
  // The source takes the listener mask its sounds were added with (a mask left by another
  // source's start could silence the group).
  alListenerMask(g.listenerMask);
  alSourcePlay(g.source);
  alSourcef(g.source, AL_GAIN, 1.0f);
  g.currentMix = 0;
  return true;
}

// Each buffer the source has played is mixed anew at the group's position and queued again; a
// source that ran dry is started again (and counted).
void Service(OggSyncThread& g, int32_t state) {
  int32_t processed = 0;
  alGetSourcei(g.source, AL_BUFFERS_PROCESSED, &processed);
  for (int32_t k = 0; k < processed; ++k) {
    uint32_t buffer = 0;
    alSourceUnqueueBuffers(g.source, 1, &buffer);
    g.playedPosition = g.mixedPosition.load() + FramesPerBuffer(g);
    std::memset(g.mix[g.currentMix], 0, size_t(kMixBytes));
    OggSyncThread_MixAll(g);
    Upload(g, buffer);
    g.currentMix ^= 1;
    g.mixedPosition = g.playedPosition.load();
    alSourceQueueBuffers(g.source, 1, &buffer);
  }
  if (state == AL_STOPPED) {
    alSourcePlay(g.source);
    ++g.fails;
  }
}

// One pass of the group's thread: kLeave once it is to leave, kAgain when the next pass begins at
// once, else kSleep.
enum PassEnd { kLeave, kSleep, kAgain };
PassEnd Pass(OggSyncThread& g) {
  g.suspended = g_OggSuspend.load();
  if (g.suspended) return kSleep;
  bool start, stop, pause, resume, leave;
  {
    MutexLock lock(*g.mutex);
    leave = g.finished || g.quit;
    start = g.startRequest;
    stop = g.stopRequest;
    pause = g.pauseRequest;
    resume = g.resumeRequest;
    g.startRequest = g.stopRequest = g.pauseRequest = g.resumeRequest = false;
    for (int32_t k = 0; k < g.count; ++k) {
      SOggChannel& c = g.channels[size_t(k)];
      g.snapshot[size_t(k)] = c.command;
      c.asset = c.pendingAsset;
      c.seekMs = int32_t(c.requestedPosition * 1000.0f);
      c.command = 0;
    }
    if (g.count > 0) g.listenerMask = g.channels[0].listenerMask;
  }
  if (leave) return kLeave;
  int32_t state = AL_INITIAL;
  alGetSourcei(g.source, AL_SOURCE_STATE, &state);
  if (start) {
    if (state == AL_PLAYING) {
      g.Add("OggSyncThread already playing, ignoring new play request\n");
      return kAgain;
    }
    if (!Start(g)) return kAgain;
  }
  if (stop) {
    alSourceStop(g.source);
    UnqueueAll(g.source);
    g.inPlay = 0;
  }
  if (state == AL_PLAYING || (state == AL_STOPPED && g.inPlay > 0)) Service(g, state);
  if (pause && state == AL_PLAYING) alSourcePause(g.source);
  if (resume && state == AL_PAUSED) alSourcePlay(g.source);
  return kSleep;
}

int32_t OggSyncThread_Run(Thread* thread) {
  OggSyncThread& g = *static_cast<OggSyncThread*>(thread->userData);
  for (;;) {
    const int64_t start = Timing_Time();
    const PassEnd end = Pass(g);
    if (end == kLeave) break;
    if (end == kAgain) continue;
    const int64_t elapsed = int64_t(double(Timing_Time() - start) * 0.001);
    if (elapsed < kWakeMs) Thread_Sleep(int(kWakeMs - elapsed));
  }
  alSourceStop(g.source);
  UnqueueAll(g.source);
  MutexLock lock(*g.mutex);
  for (int32_t k = 0; k < g.count; ++k) {
    SOggChannel& c = g.channels[size_t(k)];
    if (c.state != 0) EndChannel(g, c);
  }
  g.created = false;
  return 0;
}

}  // namespace

bool OggSyncThread::Create(int32_t channelCount) {
  count = std::max(channelCount, 0);
  channels = std::make_unique<SOggChannel[]>(size_t(count));
  bool made = true;
  for (int32_t k = 0; k < count && made; ++k) made = channels[size_t(k)].Init(-1, -1);
  snapshot.assign(size_t(count), 0);
  mixBlock = static_cast<uint8_t*>(std::calloc(1, kMixBlockBytes));
  mix[0] = reinterpret_cast<int16_t*>((reinterpret_cast<uintptr_t>(mixBlock) + 127) & ~uintptr_t(127));
  mix[1] = mix[0] + kMixSamples;
  currentMix = 0;
  alGenSources(1, &source);
  alSourcef(source, AL_GAIN, 0.0f);
  // The group's music is heard where the listener is, whatever the listener's position.
  alSourcei(source, AL_SOURCE_RELATIVE, 1);
  alGenBuffers(2, buffers);
  mutex = new Mutex("OggMutex");
  quit = false;
  created = true;
  thread = made && mixBlock ? Thread::Create() : nullptr;
  if (!thread || !thread->Start(OggSyncThread_Run, this)) {
    if (thread) DebugConsole->Output("Error %d creating ogg thread\n", thread->startError);
    Thread::StopAndDelete(thread);
    thread = nullptr;
    created = false;
    Free();
    return false;
  }
  return true;
}

void OggSyncThread::Free() {
  for (int32_t k = 0; k < count && channels; ++k) channels[size_t(k)].Free();
  channels.reset();
  count = 0;
  snapshot.clear();
  std::free(mixBlock);
  mixBlock = nullptr;
  mix[0] = mix[1] = nullptr;
  if (source != 0) {
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(2, buffers);
  }
  source = 0;
}

int32_t OggSyncThread::AddSound(AudioAsset* asset, bool loop, float startOffset, uint32_t mask) {
  const int32_t channel = soundsAdded++;
  if (channel >= count) {
    DebugConsole->Output("Too many sounds added to sync group, not adding this one.\n");
    return channel;
  }
  OggThread::Play(*mutex, channels[size_t(channel)], asset, loop, startOffset, mask);
  return channel;
}

void OggSyncThread::Add(const char* format, ...) {
  va_list args;
  va_start(args, format);
  text.AddUnder(*mutex, hasText, format, args);
  va_end(args);
}

// The table holds the groups the manager owns: main thread only (each thread holds its own group).
COggAudio::COggAudio() = default;
COggAudio::~COggAudio() = default;

OggSyncThread* COggAudio::FindSyncGroup(int32_t g) const {
  return g >= 0 && size_t(g) < syncGroups.size() ? syncGroups[size_t(g)].get() : nullptr;
}

int32_t COggAudio::CreateSyncGroup(bool looping) {
  auto group = std::make_unique<OggSyncThread>(true, looping);
  size_t slot = syncGroups.size();
  for (size_t i = 0; i < syncGroups.size(); ++i)
    if (!syncGroups[i]) {
      slot = i;
      break;
    }
  if (slot == syncGroups.size()) syncGroups.emplace_back();
  group->index = int32_t(slot);
  OggSyncThread* made = group.get();
  syncGroups[slot] = std::move(group);
  made->Create(threadCount > 0 ? channelCount / threadCount : 0);
  return int32_t(slot);
}

void COggAudio::DestroySyncGroup(int32_t g) {
  OggSyncThread* group = FindSyncGroup(g);
  if (!group) return;
  {
    MutexLock lock(*group->mutex);
    group->quit = true;
  }
  Thread::StopAndDelete(group->thread);
  group->thread = nullptr;
  if (group->hasText) group->text.Print(group->index);
  group->Free();
  delete group->mutex;
  group->mutex = nullptr;
  syncGroups[size_t(g)].reset();
}

void COggAudio::StartSyncGroup(int32_t g) {
  OggSyncThread* group = FindSyncGroup(g);
  if (!group || group->soundsAdded == 0) return;
  MutexLock lock(*group->mutex);
  group->startRequest = true;
  group->playing = true;
}

void COggAudio::StopSyncGroup(int32_t g) {
  OggSyncThread* group = FindSyncGroup(g);
  if (!group) return;
  MutexLock lock(*group->mutex);
  group->stopRequest = true;
  group->playing = false;
}

void COggAudio::PauseSyncGroup(int32_t g) {
  if (OggSyncThread* group = FindSyncGroup(g)) {
    MutexLock lock(*group->mutex);
    group->pauseRequest = true;
  }
}

void COggAudio::ResumeSyncGroup(int32_t g) {
  if (OggSyncThread* group = FindSyncGroup(g)) {
    MutexLock lock(*group->mutex);
    group->resumeRequest = true;
  }
}

namespace {

// The sample rate of a group's channel 0 (44100 without a sound), read from its file when not yet
// known.
int32_t FirstChannelRate(const OggSyncThread& group) {
  AudioAsset* a = group.count > 0 ? group.channels[0].asset.load() : nullptr;
  if (a && a->sampleRate <= 0) AudioAsset_ReadInfoFromPath(a);
  // A sound whose rate cannot be read counts at 44100 (no division by 0).
  return a && a->sampleRate > 0 ? a->sampleRate : 44100;
}

}  // namespace

float COggAudio::SyncGroupGetTrackPos(int32_t g) {
  OggSyncThread* group = FindSyncGroup(g);
  if (!group) return -1.0f;
  const int32_t rate = FirstChannelRate(*group);
  int32_t offset = 0;
  alGetSourcei(group->source, AL_SAMPLE_OFFSET, &offset);
  return float(double(group->playedPosition.load() + offset) / double(rate));
}

bool COggAudio::SyncGroupIsPlaying(int32_t g) {
  OggSyncThread* group = FindSyncGroup(g);
  if (!group) return false;
  MutexLock lock(*group->mutex);
  return group->playing;
}

int32_t Audio_CreateSyncGroup(bool looping) {
  const int32_t group = g_OggAudio.CreateSyncGroup(looping);
  Audio_CheckError("Audio_CreateSyncGroup");
  return group;
}

void Audio_DestroySyncGroup(int32_t g) { g_OggAudio.DestroySyncGroup(g); }

int32_t Audio_PlayInSyncGroup(int32_t g, int32_t sound) {
  if (g_Audio.noAudio || !g_Audio.newAudio) return -1;
  AudioAsset* a = sound < kAudioVoiceBase ? Audio_GetAsset(sound) : nullptr;
  if (!a) {
    DebugConsole->Output("Error: no sound exists for soundid %d\n", sound);
    return -1;
  }
  if (!a->StreamKind()) {
    DebugConsole->Output("Error: cannot play uncompressed sounds in a sync group\n");
    return -1;
  }
  if (!AudioGroup_IsLoaded(a->group)) {
    DebugConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetSoundName(sound), a->group);
    return -1;
  }
  if (a->resolvedPath.empty()) {
    const std::string path = LoadSave_BundlePath(a->fileName.c_str());
    if (LoadSave_BundleFileExists(a->fileName.c_str())) a->resolvedPath = path;
  }
  return g_OggAudio.PlaySound(-1, a, false, 0.0f, 1, g);
}

void Audio_StartSyncGroup(int32_t g) { g_OggAudio.StartSyncGroup(g); }
void Audio_StopSyncGroup(int32_t g) { g_OggAudio.StopSyncGroup(g); }
void Audio_PauseSyncGroup(int32_t g) { g_OggAudio.PauseSyncGroup(g); }
void Audio_ResumeSyncGroup(int32_t g) { g_OggAudio.ResumeSyncGroup(g); }
float Audio_SyncGroupGetTrackPos(int32_t g) { return g_OggAudio.SyncGroupGetTrackPos(g); }

bool Audio_SyncGroupIsPlaying(int32_t g) {
  if (g_Audio.noAudio || !g_Audio.newAudio) return false;
  return g_OggAudio.SyncGroupIsPlaying(g);
}

void Audio_FreeSyncGroups() {
  for (size_t i = 0; i < g_OggAudio.syncGroups.size(); ++i) g_OggAudio.DestroySyncGroup(int32_t(i));
  g_OggAudio.syncGroups.clear();
}

void Audio_UpdateSyncGroups() {
  for (size_t i = 0; i < g_OggAudio.syncGroups.size(); ++i) {
    OggSyncThread* g = g_OggAudio.syncGroups[i].get();
    if (!g) continue;
    bool finished;
    {
      MutexLock lock(*g->mutex);
      if (g->hasText) g->text.Print(g->index);
      g->hasText = false;
      finished = g->finished;
    }
    if (finished) g_OggAudio.DestroySyncGroup(int32_t(i));
  }
}

bool Audio_SyncGroupDescribe(int32_t g, AudioSyncGroupView* out) {
  *out = AudioSyncGroupView();
  for (const auto& group : g_OggAudio.syncGroups) out->used += group ? 1 : 0;
  OggSyncThread* group = g_OggAudio.FindSyncGroup(g);
  if (!group) return false;
  int32_t state = AL_INITIAL, offset = 0;
  alGetSourcei(group->source, AL_SOURCE_STATE, &state);
  alGetSourcei(group->source, AL_BUFFERS_QUEUED, &out->queued);
  alGetSourcei(group->source, AL_SAMPLE_OFFSET, &offset);
  out->fails = group->fails.load();
  const int64_t mixed = group->mixedPosition.load();
  for (int32_t k = 0; k < group->count; ++k) {
    const SOggChannel& c = group->channels[size_t(k)];
    AudioSyncChannelView ch;
    ch.state = state;
    if (AudioAsset* a = c.asset.load()) {
      if (a->sampleRate <= 0) AudioAsset_ReadInfoFromPath(a);
      ch.file = a->fileName;
      ch.channelCount = a->channels;
      if (a->sampleRate > 0) ch.rate = a->sampleRate;
      ch.gain = a->gain;
    }
    const int64_t total = c.totalSamples.load();
    // The decoder's length is the one taken when the thread opened it (the decoder is the thread's).
    if (state != AL_INITIAL) ch.bytes = c.state != 0 ? total : OV_EINVAL;
    ch.totalSamples = total;
    ch.position = total > 0 ? mixed % total : 0;
    if (k == 0) out->mark = float(ch.channelCount) * 0.01220703125f * float(offset);
    out->channels.push_back(ch);
  }
  return true;
}
