// Sync groups: streamed sounds that play on one clock. A group has one device source and two
// device buffers of its own; its sounds are decoded and mixed into one 16-bit buffer at a time,
// each with a gain ramp from the gain it was last mixed with to its sound's gain now, and each kept
// at the group's position modulo its own length, so a sound that ends starts over in step and no
// track can drift from the others (an underrun restarts the one source). The main thread adds
// sounds, starts, stops, pauses and resumes a group; the decoding thread refills its buffers.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Mutex.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Ogg.h"
#include "sound/Sound_AL.h"

using namespace kxal;

namespace {

constexpr int32_t kMixBytes = 16384;
constexpr int32_t kMixSamples = kMixBytes / 2;
constexpr float kSilent = 0.01f;  // a sound below this gain in two buffers running is not decoded

struct SyncChannel {
  AudioAsset* pending = nullptr;  // added, taken up by the next start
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

struct SyncGroup {
  int32_t index = 0;
  bool looping = false;
  bool playing = false;   // started with sounds and not stopped
  bool finished = false;  // a sound failed to open: the next frame destroys the group
  int32_t added = 0;      // sounds added: the next channel
  int32_t inPlay = 0;     // channels mixed since the last start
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

// Guards the table and every group: the decoding thread refills under it, the main thread changes
// groups under it.
Mutex& Lock() {
  static Mutex* lock = new Mutex("SyncGroupMutex");
  return *lock;
}
std::vector<std::unique_ptr<SyncGroup>> g_groups;

SyncGroup* Find(int32_t g) { return g >= 0 && size_t(g) < g_groups.size() ? g_groups[size_t(g)].get() : nullptr; }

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
int32_t MixChannel(SyncGroup& g, SyncChannel& c, std::vector<int16_t>& mix) {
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
      g.text.Add("ov_read error: %ld\n", n);
      got = 0;
      break;
    }
    if (!g.looping) break;
    if (const int e = ov_raw_seek(&c.file, 0); e != 0) {
      g.text.Add("ov_raw_seek error %d\n", e);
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
void MixAll(SyncGroup& g, std::vector<int16_t>& mix) {
  for (int32_t k = 0; k < g.inPlay; ++k) {
    SyncChannel& c = g.channels[size_t(k)];
    if (!c.open || !c.asset || (c.previousGain < kSilent && c.asset->gain < kSilent)) continue;
    const int64_t target = c.totalSamples > 0 ? g.mixed % c.totalSamples : 0;
    if (ov_pcm_tell(&c.file) != target) ov_pcm_seek(&c.file, target);
    if (MixChannel(g, c, mix) == 0) c.Close();
  }
}

void Upload(SyncGroup& g, uint32_t buffer, const std::vector<int16_t>& mix) {
  alBufferData(buffer, g.format, mix.data(), kMixBytes, g.rate);
}

// The start: every added sound opened from its start, two buffers mixed and queued, the source
// played. A sound that does not open ends the group.
void Start(SyncGroup& g) {
  int32_t state = AL_INITIAL;
  alGetSourcei(g.source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) {
    DebugConsole->Output("OggSyncThread already playing, ignoring new play request\n");
    return;
  }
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
      g.text.Add("failed to open stream file!");
      g.finished = true;
      return;
    }
    c.open = true;
    const vorbis_info* info = ov_info(&c.file, -1);
    c.channels = info ? info->channels : 1;
    c.rate = info ? int32_t(info->rate) : 44100;
    c.totalSamples = std::max<int64_t>(ov_pcm_total(&c.file, -1), 0);
    if (c.asset->gain >= kSilent && MixChannel(g, c, g.mix[0]) == 0) c.Close();
  }
  const SyncChannel& first = g.channels[0];
  g.outChannels = first.channels == 1 ? 1 : 2;
  g.format = g.outChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  g.rate = first.rate > 0 ? std::min(first.rate, 192000) : 44100;
  Upload(g, g.buffers[0], g.mix[0]);
  g.mixed += g.FramesPerBuffer();
  MixAll(g, g.mix[1]);
  Upload(g, g.buffers[1], g.mix[1]);
  g.mixed += g.FramesPerBuffer();
  alSourceQueueBuffers(g.source, 2, g.buffers);
  alListenerMask(1);
  alSourcePlay(g.source);
  alSourcef(g.source, AL_GAIN, 1.0f);
}

void Stop(SyncGroup& g) {
  alSourceStop(g.source);
  UnqueueAll(g.source);
  for (SyncChannel& c : g.channels) c.Close();
  g.inPlay = 0;
}

// The decoding thread's refill: each buffer the source has played is mixed anew at the group's
// position and queued again; a source that ran dry is started again (and counted).
void Service(SyncGroup& g) {
  int32_t state = AL_INITIAL;
  alGetSourcei(g.source, AL_SOURCE_STATE, &state);
  if (g.inPlay == 0 || (state != AL_PLAYING && state != AL_STOPPED)) return;
  int32_t processed = 0;
  alGetSourcei(g.source, AL_BUFFERS_PROCESSED, &processed);
  for (int32_t k = 0; k < processed; ++k) {
    uint32_t buffer = 0;
    alSourceUnqueueBuffers(g.source, 1, &buffer);
    std::vector<int16_t>& mix = g.mix[size_t(g.current)];
    std::fill(mix.begin(), mix.end(), int16_t(0));
    MixAll(g, mix);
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

void Destroy(size_t slot) {
  SyncGroup* g = g_groups[slot].get();
  Stop(*g);
  g->text.Print(g->index);
  alSourcei(g->source, AL_BUFFER, 0);
  alDeleteSources(1, &g->source);
  alDeleteBuffers(2, g->buffers);
  g_groups[slot].reset();
}

}  // namespace

int32_t Audio_CreateSyncGroup(bool looping) {
  auto group = std::make_unique<SyncGroup>();
  group->looping = looping;
  const int32_t threads = 4;
  const int32_t streaming = g_Audio.sourceCount - g_Audio.sourceCount % threads;
  group->channels.resize(size_t(std::max(streaming / threads, 1)));
  alGenSources(1, &group->source);
  alSourcef(group->source, AL_GAIN, 0.0f);
  alSourcei(group->source, AL_SOURCE_RELATIVE, 1);
  alGenBuffers(2, group->buffers);
  Audio_CheckError("Audio_CreateSyncGroup");
  int32_t index;
  {
    MutexLock lock(Lock());
    size_t slot = g_groups.size();
    for (size_t i = 0; i < g_groups.size(); ++i)
      if (!g_groups[i]) {
        slot = i;
        break;
      }
    if (slot == g_groups.size()) g_groups.emplace_back();
    group->index = int32_t(slot);
    g_groups[slot] = std::move(group);
    index = int32_t(slot);
  }
  Audio_StartDecoder();
  return index;
}

void Audio_DestroySyncGroup(int32_t g) {
  MutexLock lock(Lock());
  if (Find(g)) Destroy(size_t(g));
}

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
  if (a->streamed && a->resolvedPath.empty()) {
    DebugConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n", a->fileName.c_str());
    return -1;
  }
  MutexLock lock(Lock());
  SyncGroup* group = Find(g);
  if (!group) return 0;
  const int32_t channel = group->added++;
  if (size_t(channel) >= group->channels.size()) {
    DebugConsole->Output("Too many sounds added to sync group, not adding this one.\n");
    return channel;
  }
  group->channels[size_t(channel)].pending = a;
  return channel;
}

void Audio_StartSyncGroup(int32_t g) {
  MutexLock lock(Lock());
  SyncGroup* group = Find(g);
  if (!group || group->added == 0) return;
  group->playing = true;
  Start(*group);
}

void Audio_StopSyncGroup(int32_t g) {
  MutexLock lock(Lock());
  SyncGroup* group = Find(g);
  if (!group) return;
  group->playing = false;
  Stop(*group);
}

void Audio_PauseSyncGroup(int32_t g) {
  MutexLock lock(Lock());
  if (SyncGroup* group = Find(g)) {
    int32_t state = AL_INITIAL;
    alGetSourcei(group->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(group->source);
  }
}

void Audio_ResumeSyncGroup(int32_t g) {
  MutexLock lock(Lock());
  if (SyncGroup* group = Find(g)) {
    int32_t state = AL_INITIAL;
    alGetSourcei(group->source, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) alSourcePlay(group->source);
  }
}

float Audio_SyncGroupGetTrackPos(int32_t g) {
  MutexLock lock(Lock());
  SyncGroup* group = Find(g);
  if (!group) return -1.0f;
  if (group->inPlay == 0) return 0.0f;
  // What the source has played: the frames handed over, less the buffers still queued, plus the
  // position inside the one playing.
  int32_t queued = 0, offset = 0;
  alGetSourcei(group->source, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(group->source, AL_SAMPLE_OFFSET, &offset);
  const int64_t heard = std::max<int64_t>(group->mixed - int64_t(queued) * group->FramesPerBuffer() + offset, 0);
  return float(double(heard) / double(group->rate));
}

bool Audio_SyncGroupIsPlaying(int32_t g) {
  if (g_Audio.noAudio || !g_Audio.newAudio) return false;
  MutexLock lock(Lock());
  const SyncGroup* group = Find(g);
  return group && group->playing;
}

void Audio_FreeSyncGroups() {
  MutexLock lock(Lock());
  for (size_t i = 0; i < g_groups.size(); ++i)
    if (g_groups[i]) Destroy(i);
  g_groups.clear();
}

void Audio_ServiceSyncGroups() {
  MutexLock lock(Lock());
  for (auto& g : g_groups)
    if (g && g->playing && !g->finished) Service(*g);
}

void Audio_UpdateSyncGroups() {
  MutexLock lock(Lock());
  for (size_t i = 0; i < g_groups.size(); ++i) {
    SyncGroup* g = g_groups[i].get();
    if (!g) continue;
    g->text.Print(g->index);
    if (g->finished) Destroy(i);
  }
}

bool Audio_SyncGroupDescribe(int32_t g, AudioSyncGroupView* out) {
  MutexLock lock(Lock());
  *out = AudioSyncGroupView();
  for (const auto& group : g_groups) out->used += group ? 1 : 0;
  SyncGroup* group = Find(g);
  if (!group) return false;
  int32_t state = AL_INITIAL, offset = 0;
  alGetSourcei(group->source, AL_SOURCE_STATE, &state);
  alGetSourcei(group->source, AL_BUFFERS_QUEUED, &out->queued);
  alGetSourcei(group->source, AL_SAMPLE_OFFSET, &offset);
  out->fails = group->fails;
  const int32_t shown = std::min(group->added, int32_t(group->channels.size()));
  for (int32_t k = 0; k < shown; ++k) {
    const SyncChannel& c = group->channels[size_t(k)];
    AudioSyncChannelView ch;
    ch.state = state;
    if (const AudioAsset* a = c.asset ? c.asset : c.pending) {
      ch.file = a->fileName;
      ch.channelCount = a->channels;
      if (a->sampleRate > 0) ch.rate = a->sampleRate;
      ch.gain = a->gain;
    }
    if (state != AL_INITIAL) {
      ch.bytes = c.totalSamples;
      ch.totalSamples = c.totalSamples;
      ch.position = c.totalSamples > 0 ? group->mixed % c.totalSamples : 0;
    }
    if (k == 0) out->mark = float(ch.channelCount) * 0.01220703125f * float(offset);
    out->channels.push_back(ch);
  }
  return true;
}
