// Streaming channels: sounds decoded while they play (streamed and compressed-in-memory sounds,
// and streams of Ogg files named by scripts). Each playing one is a channel that keeps a few
// device buffers queued on its voice's source; one decoding thread refills them (and mixes the
// sync groups), waking at least every 10 ms and sleeping in between. The main thread starts,
// seeks and ends channels, and its frame ends the channels whose voice stopped or whose sound ran
// out and prints what the decoding had to say. Suspending the audio parks the thread.
//
// The channels are numbered by their voice's source as four decoding threads would share them
// (thread t serving the channels t, t + 4, ...): the messages of a channel carry the number of its
// share, "(t): ", and suspending names every share that has played, as those threads would. One
// thread serves them all, which keeps the decoding of every channel in one place.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Mutex.h"
#include "platform/Platform_Thread.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Ogg.h"
#include "sound/Sound_AL.h"

using namespace kxal;

namespace {

constexpr int kBuffers = 4;
constexpr int32_t kFramesPerBuffer = 4096;
constexpr int kWakeMs = 10;
constexpr int kShares = 4;  // the decoding threads the channels are numbered for

struct StreamChannel {
  AudioVoice* voice = nullptr;
  int32_t voiceId = 0;
  uint32_t source = 0;
  uint32_t buffers[kBuffers] = {};
  std::vector<uint8_t> data[kBuffers];
  OggVorbis_File file{};
  AudioMemoryOgg memory{};
  int32_t format = 0, rate = 0, channels = 0;
  int32_t share = 0;    // the channel's source modulo the shares: the number of its messages
  bool opened = false;  // the decoder holds the sound (a channel whose open failed only ends)
  bool loop = false;
  bool ended = false;        // the decoder reached the end of a sound that does not loop
  bool finished = false;     // and the source has played everything queued
  int64_t playedFrames = 0;  // frames of the buffers the source has played through (from the seek)
  int32_t frames[kBuffers] = {};
};

Mutex* g_lock = nullptr;  // guards g_channels, g_text and g_sharesUsed while the decoding thread runs
std::vector<std::unique_ptr<StreamChannel>> g_channels;
Thread* g_decoder = nullptr;
AudioThreadText g_text[kShares];
uint32_t g_sharesUsed = 0;  // bit t: a channel of share t has played since the streams last ended
// Set by Audio_Suspend; the thread notes that it saw it and touches nothing until it is cleared.
std::atomic<bool> g_suspend{false}, g_suspendSeen{false};

Mutex& Lock() {
  if (!g_lock) g_lock = new Mutex("StreamMutex");
  return *g_lock;
}

// Decodes up to one buffer of samples into slot i and queues it; false at the end of a sound.
bool Fill(StreamChannel& c, int i) {
  const size_t frameBytes = size_t(2 * c.channels);
  std::vector<uint8_t>& out = c.data[i];
  out.resize(size_t(kFramesPerBuffer) * frameBytes);
  size_t got = 0;
  while (got < out.size()) {
    int section = 0;
    const long n =
        ov_read(&c.file, reinterpret_cast<char*>(out.data() + got), int(out.size() - got), 0, 2, 1, &section);
    if (n > 0) {
      got += size_t(n);
      continue;
    }
    if (n == OV_HOLE) continue;
    if (n < 0) {
      // A damaged stream: what this step read is dropped.
      g_text[c.share].Add("ov_read error: %ld\n", n);
      got = 0;
      break;
    }
    // The end: a looping sound starts again, once per buffer at most.
    if (!c.loop) break;
    if (const int e = ov_raw_seek(&c.file, 0); e != 0) {
      g_text[c.share].Add("ov_raw_seek error %d\n", e);
      break;
    }
    if (got == 0) {
      int again = 0;
      const long m = ov_read(&c.file, reinterpret_cast<char*>(out.data()), int(out.size()), 0, 2, 1, &again);
      if (m <= 0) break;
      got = size_t(m);
    }
  }
  got -= got % frameBytes;
  if (got == 0) return false;
  c.frames[i] = int32_t(got / frameBytes);
  alBufferData(c.buffers[i], c.format, out.data(), int32_t(got), c.rate);
  alSourceQueueBuffers(c.source, 1, &c.buffers[i]);
  return true;
}

// Hands the played buffers of a channel back to the decoder and refills them.
void Service(StreamChannel& c) {
  if (c.finished) return;
  int32_t processed = 0;
  alGetSourcei(c.source, AL_BUFFERS_PROCESSED, &processed);
  for (int32_t k = 0; k < processed; ++k) {
    uint32_t id = 0;
    alSourceUnqueueBuffers(c.source, 1, &id);
    for (int i = 0; i < kBuffers; ++i)
      if (c.buffers[i] == id) {
        c.playedFrames += c.frames[i];
        if (!c.ended && !Fill(c, i)) c.ended = true;
      }
  }
  int32_t queued = 0, state = AL_INITIAL;
  alGetSourcei(c.source, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(c.source, AL_SOURCE_STATE, &state);
  if (c.ended && queued == 0) c.finished = true;
  // A source that ran dry before its refill goes on once it has samples again.
  else if (state == AL_STOPPED && queued > 0)
    alSourcePlay(c.source);
}

int32_t DecoderThread(Thread* t) {
  while (!t->StopRequested()) {
    const bool suspended = g_suspend.load();
    g_suspendSeen = suspended;
    if (!suspended) Audio_ServiceStreams();
    Thread_Sleep(kWakeMs);
  }
  return 0;
}

// Starts the decoding thread when it does not run; under the lock.
void StartDecoder() {
  if (g_decoder) return;
  g_decoder = Thread::Create();
  if (!g_decoder->Start(DecoderThread, nullptr)) {
    DebugConsole->Output("Error %d creating ogg thread\n", g_decoder->startError);
    Thread::StopAndDelete(g_decoder);
    g_decoder = nullptr;
  }
}

// Drops the queued buffers of a stopped source.
void UnqueueAll(uint32_t source) {
  int32_t queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  std::vector<uint32_t> ids(size_t(std::max(queued, 0)));
  if (queued > 0) alSourceUnqueueBuffers(source, queued, ids.data());
}

// Decodes from the decoder's position into the buffers and queues them.
void FillAll(StreamChannel& c) {
  c.ended = c.finished = false;
  for (int i = 0; i < kBuffers && !c.ended; ++i)
    if (!Fill(c, i)) c.ended = true;
}

void Close(StreamChannel& c) {
  if (!c.opened) return;
  alSourceStop(c.source);
  UnqueueAll(c.source);
  alSourcei(c.source, AL_BUFFER, 0);
  alDeleteBuffers(kBuffers, c.buffers);
  ov_clear(&c.file);
}

// Opens the Ogg data of a sound for a channel; false, with the channel's message, when it cannot
// play.
bool Open(const AudioAsset* a, StreamChannel& c) {
  AudioThreadText& text = g_text[c.share];
  const int e = AudioOgg_Open(a, &c.file, &c.memory);
  if (e == kOggFileNotOpened) {
    text.Add("Could not open Ogg file %s\n", a->resolvedPath.c_str());
    return false;
  }
  if (e != 0) {
    if (a->streamed)
      text.Add("ov_open error %d\n", e);
    else
      text.Add("ov_open_callbacks error %d\n", e);
    return false;
  }
  const vorbis_info* info = ov_info(&c.file, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1) {
    text.Add("%s has a channel layout streaming cannot play\n", a->fileName.c_str());
    ov_clear(&c.file);
    return false;
  }
  c.channels = info->channels;
  c.rate = int32_t(std::min<long>(info->rate, 192000));
  c.format = c.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  return true;
}

// Moves the decoder to a time (seconds) and counts the frames before it as played.
void SeekTo(StreamChannel& c, double seconds) {
  if (!(seconds > 0) || ov_time_seek(&c.file, seconds) != 0) {
    ov_raw_seek(&c.file, 0);
    c.playedFrames = 0;
    return;
  }
  c.playedFrames = std::max<int64_t>(ov_pcm_tell(&c.file), 0);
}

StreamChannel* ChannelOf(const AudioVoice* voice) {
  for (auto& c : g_channels)
    if (c && c->voice == voice) return c.get();
  return nullptr;
}

}  // namespace

bool Audio_StartStream(AudioAsset* asset, AudioVoice* voice, bool play) {
  // A sound streamed from a file finds its file in the game's folder on its first play.
  if (asset->streamed && asset->resolvedPath.empty() && LoadSave_BundleFileExists(asset->fileName.c_str()))
    asset->resolvedPath = LoadSave_BundlePath(asset->fileName.c_str());
  if (asset->streamed && asset->resolvedPath.empty()) {
    DebugConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n", asset->fileName.c_str());
    return false;
  }
  auto c = std::make_unique<StreamChannel>();
  c->voice = voice;
  c->voiceId = voice->id;
  c->loop = voice->loop;
  c->share = std::max(voice->slot, 0) % kShares;
  MutexLock lock(Lock());
  g_sharesUsed |= 1u << c->share;
  // A sound that cannot be opened still starts its voice: the channel ends at once, and the next
  // audio frame prints why and lets the voice go.
  if (!Open(asset, *c)) {
    c->ended = c->finished = true;
    g_channels.push_back(std::move(c));
    return true;
  }
  c->opened = true;
  c->source = AudioVoice_Source(voice);
  alSourceStop(c->source);
  alSourcei(c->source, AL_BUFFER, 0);
  if (const int32_t e = alGetError()) g_text[c->share].Add("AL Error %x detaching buffer", unsigned(e));
  alSourcei(c->source, AL_LOOPING, 0);
  if (const int32_t e = alGetError()) g_text[c->share].Add("AL Error %x set looping to false", unsigned(e));
  alGenBuffers(kBuffers, c->buffers);
  if (asset->startOffset > 0.0f) SeekTo(*c, asset->startOffset);
  FillAll(*c);
  alListenerMask(voice->listenerMask);
  if (play) alSourcePlay(c->source);
  g_channels.push_back(std::move(c));
  StartDecoder();
  return true;
}

void Audio_SeekStream(AudioVoice* voice, float seconds) {
  MutexLock lock(Lock());
  StreamChannel* c = ChannelOf(voice);
  if (!c || !c->opened) return;
  int32_t state = AL_INITIAL;
  alGetSourcei(c->source, AL_SOURCE_STATE, &state);
  alSourceStop(c->source);
  UnqueueAll(c->source);
  SeekTo(*c, seconds);
  FillAll(*c);
  alSourcePlay(c->source);
  alSourcef(c->source, AL_SAMPLE_OFFSET, 0.0f);
  if (state == AL_PAUSED) alSourcePause(c->source);
}

Mutex& Audio_StreamLock() { return Lock(); }

void Audio_StartDecoder() {
  MutexLock lock(Lock());
  StartDecoder();
}

void Audio_Suspend() {
  DebugConsole->Output("Suspending Audio...\n");
  g_suspend = true;
  bool running;
  uint32_t shares;
  {
    MutexLock lock(Lock());
    running = g_decoder != nullptr;
    shares = g_sharesUsed;
  }
  // The thread notes the flag within one of its periods; a thread that does not (it is gone) is
  // not waited for longer than a second.
  for (int waited = 0; running && !g_suspendSeen.load() && waited < 1000; ++waited) Thread_Sleep(1);
  if (running)
    for (int t = 0; t < kShares; ++t)
      if (shares & (1u << t)) DebugConsole->Output("Ogg thread %d suspended\n", t);
  g_Audio.suspended = true;
  DebugConsole->Output("Audio Suspended\n");
}

void Audio_Resume() {
  if (!g_Audio.suspended) return;
  g_Audio.suspended = false;
  g_suspend = false;
}

void Audio_ServiceStreams() {
  {
    MutexLock lock(Lock());
    for (auto& c : g_channels) Service(*c);
  }
  Audio_ServiceSyncGroups();
}

void Audio_UpdateStreams() {
  std::vector<std::unique_ptr<StreamChannel>> gone;
  {
    MutexLock lock(Lock());
    for (int t = 0; t < kShares; ++t) g_text[t].Print(t);
    for (auto& c : g_channels) {
      AudioVoice* v = c->voice;
      const bool stopped = !v->active || v->id != c->voiceId || v->stopRequested;
      if (c->finished && !stopped) {
        v->active = false;
        v->deferredStop = 0;
        if (v->emitter) v->emitter->RemoveVoice(v);
      }
      if (stopped || c->finished) gone.push_back(std::move(c));
    }
    g_channels.erase(std::remove(g_channels.begin(), g_channels.end(), nullptr), g_channels.end());
  }
  for (auto& c : gone) Close(*c);
  // Streams that a script destroyed go once no channel plays them.
  for (AudioAsset*& a : g_Audio.streams)
    if (a && a->destroyed && !Audio_StreamPlaying(a)) {
      delete a;
      a = nullptr;
    }
}

bool Audio_StreamPlaying(const AudioAsset* asset) {
  MutexLock lock(Lock());
  for (auto& c : g_channels)
    if (Audio_GetAsset(c->voice->sound) == asset) return true;
  return false;
}

void Audio_StopStreamThread() {
  Thread::StopAndDelete(g_decoder);
  g_decoder = nullptr;
}

void Audio_StopStreams() {
  Audio_StopStreamThread();
  for (int t = 0; t < kShares; ++t) g_text[t].Print(t);
  for (auto& c : g_channels) Close(*c);
  g_channels.clear();
  g_sharesUsed = 0;
}

int32_t Audio_CreateStream(const char* name) {
  std::string path;
  if (name && LoadSave_SaveFileExists(name))
    path = LoadSave_SavePath(name);
  else if (name && LoadSave_BundleFileExists(name))
    path = LoadSave_BundlePath(name);
  if (path.empty()) {
    DebugConsole->Output("audio_create_stream : could not file file '%s'\n", name ? name : "");
    return -1;
  }
  auto* a = new AudioAsset;
  a->streamed = a->compressed = true;
  a->deviceBuffer = 0;
  a->length = 0;
  a->fileName = a->resolvedPath = path;
  size_t slot = g_Audio.streams.size();
  for (size_t i = 0; i < g_Audio.streams.size(); ++i)
    if (!g_Audio.streams[i]) {
      slot = i;
      break;
    }
  if (slot == g_Audio.streams.size()) g_Audio.streams.push_back(nullptr);
  g_Audio.streams[slot] = a;
  const int32_t id = kAudioStreamBase + int32_t(slot);
  DebugConsole->Output("create stream %d\n", id);
  return id;
}

int32_t Audio_DestroyStream(int32_t id) {
  if (id < kAudioStreamBase || id >= kAudioVoiceBase) {
    DebugConsole->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
    return -1;
  }
  const size_t slot = size_t(id - kAudioStreamBase);
  if (slot >= g_Audio.streams.size() || !g_Audio.streams[slot]) return -1;
  for (AudioVoice* v : g_Audio.voices)
    if (v->sound == id && v->active) AudioVoice_Stop(v, true);
  g_Audio.streams[slot]->destroyed = true;
  return 1;
}

void Audio_EndStream(AudioVoice* voice) {
  // Taken out of the list and stopped under the lock: the thread never sees the channel's source
  // stopped while the channel is still listed (it would start it again).
  MutexLock lock(Lock());
  for (auto& c : g_channels)
    if (c && c->voice == voice) {
      const std::unique_ptr<StreamChannel> gone = std::move(c);
      Close(*gone);
      break;
    }
  g_channels.erase(std::remove(g_channels.begin(), g_channels.end(), nullptr), g_channels.end());
}

float Audio_StreamPosition(const AudioVoice* voice) {
  MutexLock lock(Lock());
  if (const StreamChannel* c = ChannelOf(voice)) {
    float offset = 0;
    alGetSourcef(c->source, AL_SAMPLE_OFFSET, &offset);
    return float((double(c->playedFrames) + double(offset)) / double(c->rate));
  }
  return 0.0f;
}

void AudioAsset_ReadInfo(AudioAsset* asset) {
  if (!asset || !asset->StreamKind()) return;
  if (asset->streamed && asset->resolvedPath.empty()) {
    const std::string mapped = LoadSave_BundlePath(asset->fileName.c_str());
    if (!LoadSave_BundleFileExists(asset->fileName.c_str())) {
      DebugConsole->Output("can't find file for %s at %s\n", asset->fileName.c_str(), mapped.c_str());
      return;
    }
    asset->resolvedPath = mapped;
  }
  OggVorbis_File file{};
  AudioMemoryOgg memory{};
  if (AudioOgg_Open(asset, &file, &memory) != 0) return;
  if (const vorbis_info* info = ov_info(&file, -1); info && info->rate > 0) {
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    asset->length = total > 0 ? float(double(total) / double(info->rate)) : 0.0f;
    asset->sampleRate = int32_t(info->rate);
    asset->channels = info->channels;
    asset->totalSamples = total > 0 ? int64_t(total) : 0;
  }
  ov_clear(&file);
}

int AudioOgg_Open(const AudioAsset* a, OggVorbis_File* file, AudioMemoryOgg* memory) {
  if (a->streamed) {
    if (a->resolvedPath.empty()) return kOggFileNotOpened;
    FILE* f = std::fopen(a->resolvedPath.c_str(), "rb");
    if (!f) return kOggFileNotOpened;
    // The decoder owns the file once it is open; a refused file is closed here.
    const int e = ov_open(f, file, nullptr, 0);
    if (e != 0) std::fclose(f);
    return e;
  }
  if (!a->compressedData || a->compressedSize == 0) return OV_EREAD;
  *memory = {a->compressedData, a->compressedSize, 0};
  return ov_open_callbacks(memory, file, nullptr, 0, AudioOgg_MemoryCallbacks());
}

void AudioThreadText::Add(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  const size_t n = std::min(std::strlen(line), sizeof text_ - 1 - length_);
  std::memcpy(text_ + length_, line, n);
  length_ += n;
  text_[length_] = 0;
}

void AudioThreadText::Print(int32_t n) {
  if (length_ == 0) return;
  DebugConsole->Output("(%d): ", n);
  DebugConsole->Output("%s", text_);
  length_ = 0;
  text_[0] = 0;
}
