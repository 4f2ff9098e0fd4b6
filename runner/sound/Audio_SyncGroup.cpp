// Sync groups: streamed sounds that play on one clock. A group has one device source and two
// device buffers of its own; its sounds are decoded and mixed into one 16-bit buffer at a time,
// each with a gain ramp from the gain it was last mixed with to its sound's gain now, and each kept
// at the group's position modulo its own length, so a sound that ends starts over in step and no
// track can drift from the others (an underrun restarts the one source). Each group has a thread
// of its own: the main thread adds sounds and asks for start, stop, pause and resume under the
// group's mutex; the thread takes the requests in one locked snapshot each pass (every 16 ms),
// opens, mixes and refills outside the lock, and publishes what the main thread reads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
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
constexpr float kSilent = 0.01f;  // a sound below this gain in two buffers running is not decoded
constexpr int kWakeMs = 16;

struct SyncChannel {
  AudioAsset* pending = nullptr;  // added, taken up by the next start (the thread's copy)
  AudioAsset* asset = nullptr;
  OggVorbis_File file{};
  AudioMemoryOgg memory{};
  bool open = false;
  int32_t channels = 1, rate = 0;
  int64_t totalSamples = 0;  // frames of the sound
  float previousGain = 1.0f;
  std::vector<int16_t> pcm = std::vector<int16_t>(kMixSamples);

  void Close() {
    if (open) ov_clear(&file);
    open = false;
  }
};

// What the main thread reads of a channel, published by the group's thread under the mutex.
struct SyncChannelShown {
  const AudioAsset* asset = nullptr;
  int64_t totalSamples = 0;
};

}  // namespace

struct OggSyncThread {
  int32_t index = 0;
  bool looping = false;
  // Under the mutex: the main thread's side.
  bool playing = false;   // started with sounds and not stopped
  bool finished = false;  // a sound failed to open: the next frame destroys the group
  bool quit = false;
  bool startRequest = false, stopRequest = false, pauseRequest = false, resumeRequest = false;
  int32_t added = 0;  // sounds added: the next channel
  std::vector<AudioAsset*> pendingAssets;
  std::vector<SyncChannelShown> shown;
  int64_t shownMixed = 0;
  int32_t shownFails = 0, shownInPlay = 0, shownRate = 44100, shownFrames = kMixSamples;
  Mutex* mutex = nullptr;  // "OggMutex"
  Thread* thread = nullptr;
  std::atomic<bool> suspended{false};
  // The thread's side.
  int32_t inPlay = 0;  // channels mixed since the last start
  std::vector<SyncChannel> channels;
  uint32_t source = 0;
  uint32_t buffers[2] = {};
  std::vector<int16_t> mix[2] = {std::vector<int16_t>(kMixSamples), std::vector<int16_t>(kMixSamples)};
  int32_t current = 0;
  int32_t format = AL_FORMAT_MONO16, rate = 44100, outChannels = 1;
  int64_t mixed = 0;  // frames handed to the device since the start
  int32_t fails = 0;  // underruns
  AudioThreadText text;

  int32_t FramesPerBuffer() const { return kMixSamples / outChannels; }
};

namespace {

// A message of the group's thread, printed by the main thread's frame.
void AddText(OggSyncThread& g, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AddText(OggSyncThread& g, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  MutexLock lock(*g.mutex);
  g.text.Add("%s", line);
}

const char* NameOf(int32_t sound) {
  const char* name = Audio_GetName(sound);
  return name ? name : "<undefined>";
}

void UnqueueAll(uint32_t source) {
  int32_t queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  std::vector<uint32_t> ids(size_t(std::max(queued, 0)));
  if (queued > 0) alSourceUnqueueBuffers(source, queued, ids.data());
}

// Decodes up to one buffer of a channel and adds it into the mix with the channel's gain ramp; the
// bytes read. At the end of its sound a looping group goes on from the sound's start in the same
// buffer; otherwise the rest of the buffer stays as it is.
int32_t OggSyncThread_MixChannel(OggSyncThread& g, SyncChannel& c, std::vector<int16_t>& mix) {
  char* out = reinterpret_cast<char*>(c.pcm.data());
  int32_t got = 0;
  while (got < kMixBytes) {
    int section = 0;
    const long n = ov_read(&c.file, out + got, kMixBytes - got, 0, 2, 1, &section);
    if (n > 0) {
      got += int32_t(n);
      continue;
    }
    if (n == OV_HOLE) continue;
    if (n < 0) {
      AddText(g, "ov_read error: %ld\n", n);
      got = 0;
      break;
    }
    if (!g.looping) break;
    if (const int e = ov_raw_seek(&c.file, 0); e != 0) {
      AddText(g, "ov_raw_seek error %d\n", e);
      break;
    }
  }
  const float g0 = c.previousGain, g1 = c.asset ? c.asset->gain : 0.0f;
  const int32_t samples = got / 2;
  for (int32_t i = 0; i < samples; ++i) {
    const float gain = g0 + (float(i) / float(samples)) * (g1 - g0);
    const float v = std::trunc(float(c.pcm[size_t(i)]) * gain + float(mix[size_t(i)]));
    mix[size_t(i)] = int16_t(std::clamp(v, -32767.0f, 32767.0f));
  }
  c.previousGain = g1;
  return got;
}

// Mixes every channel in play into the mix, each first put at the group's position modulo its
// own length.
void OggSyncThread_MixAll(OggSyncThread& g, std::vector<int16_t>& mix) {
  for (int32_t k = 0; k < g.inPlay; ++k) {
    SyncChannel& c = g.channels[size_t(k)];
    if (!c.open || !c.asset || (c.previousGain < kSilent && c.asset->gain < kSilent)) continue;
    const int64_t target = c.totalSamples > 0 ? g.mixed % c.totalSamples : 0;
    if (ov_pcm_tell(&c.file) != target) ov_pcm_seek(&c.file, target);
    if (OggSyncThread_MixChannel(g, c, mix) == 0) c.Close();
  }
}

void Upload(OggSyncThread& g, uint32_t buffer, const std::vector<int16_t>& mix) {
  alBufferData(buffer, g.format, mix.data(), kMixBytes, g.rate);
}

// The start: every added sound opened from its start, two buffers mixed and queued, the source
// played. A sound that does not open ends the group.
// (A start on a paused source begins afresh: the buffers it holds go first.)
void Start(OggSyncThread& g) {
  alSourceStop(g.source);
  UnqueueAll(g.source);
  for (auto& m : g.mix) std::fill(m.begin(), m.end(), int16_t(0));
  g.mixed = 0;
  int32_t n = g.inPlay;
  for (size_t k = 0; k < g.channels.size(); ++k)
    if (g.channels[k].pending) {
      g.channels[k].asset = g.channels[k].pending;
      n = int32_t(k) + 1;
    }
  g.inPlay = n;
  g.current = 0;
  for (int32_t k = 0; k < n; ++k) {
    SyncChannel& c = g.channels[size_t(k)];
    c.Close();
    if (!c.asset) continue;
    c.previousGain = c.asset->gain;
    if (AudioOgg_Open(c.asset, &c.file, &c.memory) != 0) {
      AddText(g, "failed to open stream file!");
      MutexLock lock(*g.mutex);
      g.finished = true;
      return;
    }
    c.open = true;
    const vorbis_info* info = ov_info(&c.file, -1);
    c.channels = info ? info->channels : 1;
    c.rate = info ? int32_t(info->rate) : 44100;
    c.totalSamples = std::max<int64_t>(ov_pcm_total(&c.file, -1), 0);
    if (c.asset->gain >= kSilent && OggSyncThread_MixChannel(g, c, g.mix[0]) == 0) c.Close();
  }
  const SyncChannel& first = g.channels[0];
  g.outChannels = first.channels == 1 ? 1 : 2;
  g.format = g.outChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  g.rate = first.rate > 0 ? std::min(first.rate, 192000) : 44100;
  Upload(g, g.buffers[0], g.mix[0]);
  g.mixed += g.FramesPerBuffer();
  OggSyncThread_MixAll(g, g.mix[1]);
  Upload(g, g.buffers[1], g.mix[1]);
  g.mixed += g.FramesPerBuffer();
  alSourceQueueBuffers(g.source, 2, g.buffers);
  alListenerMask(1);
  alSourcePlay(g.source);
  alSourcef(g.source, AL_GAIN, 1.0f);
}

void Stop(OggSyncThread& g) {
  alSourceStop(g.source);
  UnqueueAll(g.source);
  for (SyncChannel& c : g.channels) c.Close();
  g.inPlay = 0;
}

// The decoding thread's refill: each buffer the source has played is mixed anew at the group's
// position and queued again; a source that ran dry is started again (and counted).
void Service(OggSyncThread& g, int32_t state) {
  int32_t processed = 0;
  alGetSourcei(g.source, AL_BUFFERS_PROCESSED, &processed);
  for (int32_t k = 0; k < processed; ++k) {
    uint32_t buffer = 0;
    alSourceUnqueueBuffers(g.source, 1, &buffer);
    std::vector<int16_t>& mix = g.mix[size_t(g.current)];
    std::fill(mix.begin(), mix.end(), int16_t(0));
    OggSyncThread_MixAll(g, mix);
    Upload(g, buffer, mix);
    g.current ^= 1;
    g.mixed += g.FramesPerBuffer();
    alSourceQueueBuffers(g.source, 1, &buffer);
  }
  if (state == AL_STOPPED) {
    alSourcePlay(g.source);
    ++g.fails;
  }
}

// Publishes what the main thread reads of the group (under the mutex).
void Publish(OggSyncThread& g) {
  MutexLock lock(*g.mutex);
  for (size_t k = 0; k < g.channels.size(); ++k) g.shown[k] = {g.channels[k].asset, g.channels[k].totalSamples};
  g.shownMixed = g.mixed;
  g.shownFails = g.fails;
  g.shownInPlay = g.inPlay;
  g.shownRate = g.rate;
  g.shownFrames = g.FramesPerBuffer();
}

// One pass of the group's thread: kLeave once it is to leave, kAgain when the next pass begins at
// once, else kSleep.
enum PassEnd { kLeave, kSleep, kAgain };
PassEnd Pass(OggSyncThread& g) {
  g.suspended = g_OggSuspend.load();
  if (g.suspended) return kSleep;
  bool start, stop, pause, resume;
  {
    MutexLock lock(*g.mutex);
    if (g.finished || g.quit) return kLeave;
    start = g.startRequest;
    stop = g.stopRequest;
    pause = g.pauseRequest;
    resume = g.resumeRequest;
    g.startRequest = g.stopRequest = g.pauseRequest = g.resumeRequest = false;
    for (size_t k = 0; k < g.channels.size(); ++k) g.channels[k].pending = g.pendingAssets[k];
  }
  int32_t state = AL_INITIAL;
  alGetSourcei(g.source, AL_SOURCE_STATE, &state);
  if (start) {
    if (state == AL_PLAYING) {
      AddText(g, "OggSyncThread already playing, ignoring new play request\n");
      return kAgain;
    }
    Start(g);
    bool finished;
    {
      MutexLock lock(*g.mutex);
      finished = g.finished;
    }
    if (finished) return kAgain;
  }
  if (stop) {
    alSourceStop(g.source);
    UnqueueAll(g.source);
    g.inPlay = 0;
  }
  if (state == AL_PLAYING || (state == AL_STOPPED && g.inPlay > 0)) Service(g, state);
  if (pause && state == AL_PLAYING) alSourcePause(g.source);
  if (resume && state == AL_PAUSED) alSourcePlay(g.source);
  Publish(g);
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
  Stop(g);
  Publish(g);
  return 0;
}

void Free(OggSyncThread* g) {
  alSourcei(g->source, AL_BUFFER, 0);
  alDeleteSources(1, &g->source);
  alDeleteBuffers(2, g->buffers);
  delete g->mutex;
  g->mutex = nullptr;
}

}  // namespace

// The table holds the groups the manager owns: main thread only (each thread holds its own group).
COggAudio::COggAudio() = default;
COggAudio::~COggAudio() = default;

OggSyncThread* COggAudio::FindSyncGroup(int32_t g) const {
  return g >= 0 && size_t(g) < syncGroups.size() ? syncGroups[size_t(g)].get() : nullptr;
}

int32_t COggAudio::CreateSyncGroup(bool looping) {
  auto group = std::make_unique<OggSyncThread>();
  group->looping = looping;
  const int32_t threads = 4;
  const int32_t streaming = g_Audio.sourceCount - g_Audio.sourceCount % threads;
  const size_t capacity = size_t(std::max(streaming / threads, 1));
  group->channels.resize(capacity);
  group->pendingAssets.assign(capacity, nullptr);
  group->shown.assign(capacity, SyncChannelShown());
  alGenSources(1, &group->source);
  alSourcef(group->source, AL_GAIN, 0.0f);
  alSourcei(group->source, AL_SOURCE_RELATIVE, 1);
  alGenBuffers(2, group->buffers);
  group->mutex = new Mutex("OggMutex");
  size_t slot = syncGroups.size();
  for (size_t i = 0; i < syncGroups.size(); ++i)
    if (!syncGroups[i]) {
      slot = i;
      break;
    }
  if (slot == syncGroups.size()) syncGroups.emplace_back();
  group->index = int32_t(slot);
  group->thread = Thread::Create();
  if (!group->thread->Start(OggSyncThread_Run, group.get())) {
    DebugConsole->Output("Error %d creating ogg thread\n", group->thread->startError);
    Thread::StopAndDelete(group->thread);
    group->thread = nullptr;
  }
  syncGroups[slot] = std::move(group);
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
  group->text.Print(group->index);
  Free(group);
  syncGroups[size_t(g)].reset();
}

int32_t OggSyncThread_AddSound(OggSyncThread* group, AudioAsset* a) {
  if (!group) return 0;
  const int32_t channel = group->added++;
  if (size_t(channel) >= group->channels.size()) {
    DebugConsole->Output("Too many sounds added to sync group, not adding this one.\n");
    return channel;
  }
  MutexLock lock(*group->mutex);
  group->pendingAssets[size_t(channel)] = a;
  return channel;
}

void COggAudio::StartSyncGroup(int32_t g) {
  OggSyncThread* group = FindSyncGroup(g);
  if (!group || group->added == 0) return;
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

float COggAudio::SyncGroupGetTrackPos(int32_t g) {
  OggSyncThread* group = FindSyncGroup(g);
  if (!group) return -1.0f;
  int64_t mixed;
  int32_t inPlay, frames, rate;
  {
    MutexLock lock(*group->mutex);
    mixed = group->shownMixed;
    inPlay = group->shownInPlay;
    frames = group->shownFrames;
    rate = group->shownRate;
  }
  if (inPlay == 0) return 0.0f;
  // What the source has played: the frames handed over, less the buffers still queued, plus the
  // position inside the one playing.
  int32_t queued = 0, offset = 0;
  alGetSourcei(group->source, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(group->source, AL_SAMPLE_OFFSET, &offset);
  const int64_t heard = std::max<int64_t>(mixed - int64_t(queued) * frames + offset, 0);
  return float(double(heard) / double(rate));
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
    DebugConsole->Output("%s: Audio Group %d is not loaded\n", NameOf(sound), a->group);
    return -1;
  }
  if (a->streamed && a->resolvedPath.empty()) {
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
      g->text.Print(g->index);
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
  MutexLock lock(*group->mutex);
  out->fails = group->shownFails;
  for (size_t k = 0; k < group->shown.size(); ++k) {
    const SyncChannelShown& c = group->shown[k];
    AudioSyncChannelView ch;
    ch.state = state;
    if (const AudioAsset* a = c.asset ? c.asset : group->pendingAssets[k]) {
      ch.file = a->fileName;
      ch.channelCount = a->channels;
      if (a->sampleRate > 0) ch.rate = a->sampleRate;
      ch.gain = a->gain;
    }
    if (state != AL_INITIAL) {
      ch.bytes = c.totalSamples;
      ch.totalSamples = c.totalSamples;
      ch.position = c.totalSamples > 0 ? group->shownMixed % c.totalSamples : 0;
    }
    if (k == 0) out->mark = float(ch.channelCount) * 0.01220703125f * float(offset);
    out->channels.push_back(ch);
  }
  return true;
}
