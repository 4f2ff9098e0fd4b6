// Streaming channels: sounds decoded while they play (streamed and compressed-in-memory sounds,
// and streams of Ogg files named by scripts). Four decoding threads share the channels: thread t
// serves the channels t, t + 4, t + 8, ..., each channel being the source of the voice of that
// index. A channel keeps two device buffers queued on its source, filled 16 KB at a time from the
// two halves of its PCM block, and its thread refills each as soon as the source has played it.
// The main thread only sets commands (play, loop, stop, seek) under the thread's mutex; the thread
// takes them all in one locked snapshot each pass, wakes every 16 ms, and calls the device outside
// its own lock, so the main thread never waits for a decode. The main thread's frame releases the
// voices whose channel let its sound go and prints what the threads had to say.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Mutex.h"
#include "platform/Platform_Thread.h"
#include "platform/Platform_Timing.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Ogg.h"
#include "sound/Sound_AL.h"

using namespace kxal;

COggAudio g_OggAudio;
std::atomic<bool> g_OggSuspend{false};

namespace {

// Between two wake-ups a channel plays far less than it has queued. One 16384-byte step of 16-bit
// stereo is 4096 frames, about 93 ms at 44100 Hz, so the two buffers cover about 186 ms against a
// wait of 16 ms.
constexpr int kWakeMs = 16;
constexpr int32_t kStep = SOggChannel::kPcmBytes;
constexpr uint8_t kPlay = 1, kLoop = 2, kPause = 4, kStop = 8, kSeek = 0x10;

// Without an open sound this falls back to stereo, and RateOf to 44100. Open admits one or two
// channels only, so "not mono" means stereo here.
int32_t FormatOf(const vorbis_info* info) {
  return info && info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}
// Rates above 192000 are clamped to it, so such a sound would play slower than its data says.
int32_t RateOf(const vorbis_info* info) { return info ? int32_t(std::min<long>(info->rate, 192000)) : 44100; }

// The source has to be stopped first: OpenAL lets go only of buffers it has finished, and stopping
// marks every queued buffer as finished.
void UnqueueAll(uint32_t source) {
  int32_t queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  for (int32_t i = 0; i < queued; ++i) {
    uint32_t id = 0;
    alSourceUnqueueBuffers(source, 1, &id);
  }
}

// Update releases a voice once it sees this flag false. The thread therefore clears it as its last
// step, after the decoder and the source have let the sound go.
void SetInactive(OggThread& t, SOggChannel& c) {
  MutexLock lock(*t.mutex);
  c.active = false;
}

// Stops a channel's sound: its source lets go of the buffers and the decoder is released.
void StopChannel(SOggChannel& c) {
  // The order matters: stop, then unqueue, then release the decoder. The active flag is left
  // alone, because a play command that replaces the old sound also comes through here and must
  // keep its voice.
  alSourceStop(uint32_t(c.source));
  UnqueueAll(uint32_t(c.source));
  ov_clear(&c.decoder);
  c.info = nullptr;
  c.state = 0;
  c.buffersPlayed = 0;
}

// Decodes up to one step into the current PCM half and hands it to the device buffer; the bytes
// read. The half flips after every step.
int32_t OggChannel_FillBuffer(OggThread& t, SOggChannel& c, uint32_t buffer, bool looping) {
  // Decoder messages are passed as an argument to "%s", so a percent sign in the text is not taken
  // for a format.
  const int32_t got = OggChannel_Decode(c, looping, [&t](const char* line) { t.Add("%s", line); });
  // With nothing decoded the device buffer keeps its old contents, so a caller must not queue it
  // after a return of 0.
  if (got > 0) alBufferData(buffer, FormatOf(c.info), c.PcmBuffer(c.currentPcm), got, RateOf(c.info));
  // Flipping leaves the half just handed over untouched during the next decode step.
  c.currentPcm ^= 1;
  return got;
}

// Opens the channel's current asset; false, with the thread's message, when it cannot play.
bool Open(OggThread& t, SOggChannel& c) {
  // The snapshot in Pass set this pointer from the pending asset, and only this thread changes it,
  // so it stays the same for the rest of the pass.
  const AudioAsset* a = c.asset.load();
  const int e = AudioOgg_Open(a, &c.decoder, &c.memory);
  if (e == kOggFileNotOpened) {
    t.Add("Could not open Ogg file %s\n", a->resolvedPath.c_str());
    return false;
  }
  if (e != 0) {
    if (a->streamed)
      t.Add("ov_open error %d\n", e);
    else
      t.Add("ov_open_callbacks error %d\n", e);
    return false;
  }
  // Stream -1 asks for the current logical bitstream. The checks run before any state is set, so a
  // refused sound leaves the channel idle with its decoder already cleared.
  const vorbis_info* info = ov_info(&c.decoder, -1);
  // The device takes one or two channels: a sound of more cannot be streamed.
  if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1) {
    t.Add("%s has a channel layout streaming cannot play\n", a->fileName.c_str());
    ov_clear(&c.decoder);
    return false;
  }
  return true;
}

// Fills both device buffers from the decoder's position and queues what was filled; false when the
// sound gave nothing.
bool FillAndQueue(OggThread& t, SOggChannel& c) {
  // Starting from half 0 pairs PCM half 0 with device buffer 0 and half 1 with buffer 1; after
  // both steps the current half is 0 again.
  c.currentPcm = 0;
  const bool looping = c.state == 2;
  if (OggChannel_FillBuffer(t, c, c.buffers[0], looping) == 0) return false;
  const int32_t second = OggChannel_FillBuffer(t, c, c.buffers[1], looping);
  // A sound that fits in one step gives nothing for the second buffer, so only the first is
  // queued. When that one has played, Service gets 0 bytes from its refill and ends the channel.
  alSourceQueueBuffers(uint32_t(c.source), second == 0 ? 1 : 2, c.buffers);
  return true;
}

// Pass has already stopped whatever the channel played. On each failure the channel ends idle and
// inactive, which makes the next Update release the voice.
void StartPlay(OggThread& t, SOggChannel& c, uint8_t cmd, uint32_t mask) {
  const uint32_t source = uint32_t(c.source);
  const int32_t seekMs = (cmd & kSeek) ? c.seekMs : 0;
  if (!Open(t, c)) {
    SetInactive(t, c);
    return;
  }
  c.state = (cmd & kLoop) ? 2 : 1;
  c.info = ov_info(&c.decoder, -1);
  c.buffersPlayed = 0;
  // A source may still hold a buffer set directly by an ordinary sound. OpenAL refuses to queue
  // buffers on such a source, so it is detached first.
  alSourcei(source, AL_BUFFER, 0);
  if (const int32_t e = alGetError()) t.Add("AL Error %x detaching buffer", unsigned(e));
  // Looping is done by the decoder, which rewinds at the end of the data. A looping source would
  // replay its queue and never report a buffer as processed, so Service would have nothing to
  // refill.
  alSourcei(source, AL_LOOPING, 0);
  if (const int32_t e = alGetError()) t.Add("AL Error %x set looping to false", unsigned(e));
  // The seek comes before the first fill, so playback begins at the requested offset with nothing
  // from the start of the sound queued ahead of it.
  if (seekMs > 0) ov_time_seek(&c.decoder, double(seekMs) / 1000.0);
  if (!FillAndQueue(t, c)) {
    if (c.state != 0) StopChannel(c);
    SetInactive(t, c);
    return;
  }
  alListenerMask(mask);
  alSourcePlay(source);
}

void Seek(OggThread& t, SOggChannel& c) {
  const uint32_t source = uint32_t(c.source);
  // The state is read before the stop below overwrites it, so a sound that was paused can be
  // paused again at its new position.
  int32_t state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  alSourceStop(source);
  // What is queued belongs to the old position. Dropping it makes the seek audible at once, and it
  // frees both device buffers for FillAndQueue.
  UnqueueAll(source);
  c.buffersPlayed = 0;
  ov_time_seek(&c.decoder, double(c.seekMs) / 1000.0);
  if (!FillAndQueue(t, c)) {
    StopChannel(c);
    SetInactive(t, c);
    return;
  }
  alSourcePlay(source);
  alSourcef(source, AL_SAMPLE_OFFSET, 0.0f);
  if (state == AL_PAUSED) alSourcePause(source);
}

// Refills every buffer the source has played; ends the channel once its last data has played.
void Service(OggThread& t, SOggChannel& c) {
  const uint32_t source = uint32_t(c.source);
  int32_t processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  for (int32_t i = 0; i < processed; ++i) {
    uint32_t buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    c.buffersPlayed++;
    // A step of 0 bytes means the end of a sound that does not loop, or a decoder error, which
    // ends a looping sound too. The buffer is not queued again, but the other one may still be
    // playing, so the channel only turns to state 3 here and ends in a later pass.
    if (OggChannel_FillBuffer(t, c, buffer, c.state == 2) == 0)
      c.state = 3;
    else
      alSourceQueueBuffers(source, 1, &buffer);
  }
  // The state is read after the refills. A playing source needs nothing more, and a paused one is
  // left as it is, so a pause made by the main thread holds.
  int32_t state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (state != AL_STOPPED) return;
  if (c.state == 3) {
    StopChannel(c);
    SetInactive(t, c);
  } else {
    alSourcePlay(source);  // the source ran dry before its refill
  }
}

int32_t OggThread_Run(Thread* thread) {
  auto* t = static_cast<OggThread*>(thread->userData);
  for (;;) {
    const int64_t start = Timing_Time();
    const bool goOn = t->Pass();
    t->passes++;
    if (!goOn) break;
    // The clock's count times 0.001 gives milliseconds. A pass of 5200 counts takes 5 ms and is
    // followed by 11 ms of sleep; a pass of 16 ms or more goes straight on to the next.
    const int64_t elapsed = int64_t(double(Timing_Time() - start) * 0.001);
    if (elapsed < kWakeMs) Thread_Sleep(int(kWakeMs - elapsed));
  }
  // Runs on the decoding thread itself, so every source has let go of its buffers before the
  // thread ends and Free deletes them.
  t->StopAll();
  return 0;
}

}  // namespace

int32_t OggChannel_Decode(SOggChannel& c, bool looping, const std::function<void(const char*)>& add) {
  char* out = reinterpret_cast<char*>(c.PcmBuffer(c.currentPcm));
  char line[256];
  int32_t got = 0;
  // Guards against endless rewinding: it is true only if data was read since the last rewind.
  bool readSinceRewind = true;
  while (got < kStep) {
    int section = 0;
    // The arguments ask for little-endian, 2-byte, signed samples, matching the 16-bit device
    // formats. One call may return much less than asked for, hence the loop. At the end of a
    // looping sound the same step goes on from the start: 1000 bytes of PCM fill 16384 as 16 whole
    // rounds and 384 bytes more.
    const long n = ov_read(&c.decoder, out + got, kStep - got, 0, 2, 1, &section);
    if (n > 0) {
      got += int32_t(n);
      readSinceRewind = true;
      continue;
    }
    // A hole is a gap in the data that the decoder can step over, so reading simply goes on.
    if (n == OV_HOLE) continue;
    if (n < 0) {
      std::snprintf(line, sizeof line, "ov_read error: %d\n", int(n));
      add(line);
      // Whatever this step had already decoded is dropped, and the caller takes the 0 as the end
      // of the sound.
      return 0;
    }
    // The end of the stream: a looping sound starts again (a sound that gives nothing after its
    // rewind is not rewound again).
    if (!looping || !readSinceRewind) break;
    if (const int e = ov_raw_seek(&c.decoder, 0); e != 0) {
      std::snprintf(line, sizeof line, "ov_raw_seek error %d\n", e);
      add(line);
      break;
    }
    readSinceRewind = false;
  }
  return got;
}

bool SOggChannel::Init(int32_t sourceName, int32_t index) {
  source = sourceName;
  sourceIndex = index;
  // Reports an error left by earlier calls first, so that it is not blamed on alGenBuffers below.
  Audio_CheckError("SOggChannel before alGenBuffers");
  alGenBuffers(2, buffers);
  if (const int32_t e = alGetError()) {
    DebugConsole->Output("OpenAL error: %d (%s)\n", e, "SOggChannel alGenBuffers");
    return false;
  }
  buffersCreated = true;
  pcm = static_cast<uint8_t*>(std::calloc(2, size_t(kPcmBytes)));
  return pcm != nullptr;
}

// Works on a channel that was only partly set up or never set up, which Create relies on when one
// Init fails. The buffers must be off their source by now.
void SOggChannel::Free() {
  if (buffersCreated) alDeleteBuffers(2, buffers);
  buffersCreated = false;
  std::free(pcm);
  pcm = nullptr;
}

bool OggThread::Create(int32_t threadIndex, int32_t channelCount, int32_t threadCount, int32_t sources) {
  // With 128 sources and 4 threads each thread gets 32 channels; the last one of thread 3 is 3 + 4
  // * 31 = 127, just below the source count.
  const int32_t n = channelCount / threadCount;
  if (n <= 0 || threadIndex + threadCount * (n - 1) >= sources) return false;
  index = threadIndex;
  count = n;
  channels = std::make_unique<SOggChannel[]>(size_t(n));
  bool made = true;
  for (int32_t k = 0; k < n && made; ++k) {
    const int32_t c = threadIndex + threadCount * k;
    made = channels[size_t(k)].Init(int32_t(g_Audio.SourceTable[size_t(c)]), c);
  }
  snapshot.assign(size_t(n), 0);
  snapshotMask.assign(size_t(n), 1u);
  // The mutex and the snapshots must exist before the thread starts, since its first pass uses
  // them.
  mutex = new Mutex("OggMutex");
  quit = false;
  thread = made ? Thread::Create() : nullptr;
  if (!thread || !thread->Start(OggThread_Run, this)) {
    if (thread) DebugConsole->Output("Error %d creating ogg thread\n", thread->startError);
    Thread::StopAndDelete(thread);
    thread = nullptr;
    // The created flag is still false, so the next ThreadOf call that may create the thread tries
    // again.
    Free();
    return false;
  }
  created = true;
  return true;
}

void OggThread::Play(Mutex& mutex, SOggChannel& c, AudioAsset* asset, bool loop, float startOffset,
                     uint32_t listenerMask) {
  MutexLock lock(mutex);
  // Assigning the whole byte replaces any command not yet taken, a stop included; the thread stops
  // the old sound itself before it starts the new one. A looping play from 1.5 s gives 1 + 2 +
  // 0x10 = 0x13 and, in the snapshot, 1500 ms.
  c.command = uint8_t(kPlay | (loop ? kLoop : 0));
  if (startOffset > 0.0f) {
    c.requestedPosition = startOffset;
    c.command |= kSeek;
  } else {
    c.requestedPosition = 0.0f;
  }
  c.pendingAsset = asset;
  c.listenerMask = listenerMask;
  // Set at once rather than when the thread takes the command: otherwise an Update in between
  // would find the channel inactive and release the new voice.
  c.active = true;
  c.buffersPlayed = 0;
}

// Takes the mutex itself, so the thread calls it only while it does not hold the lock.
void OggThread::Add(const char* format, ...) {
  va_list args;
  va_start(args, format);
  text.AddUnder(*mutex, hasText, format, args);
  va_end(args);
}

bool OggThread::Pass() {
  // Suspend waits for this flag. It is raised only at the start of a pass, so by then the previous
  // pass has finished its decoding and device calls.
  suspended = g_OggSuspend.load();
  if (suspended) return true;
  {
    // Clearing the command in the same lock that copies it means each command is taken once, and
    // one set during the rest of this pass waits for the next.
    MutexLock lock(*mutex);
    if (quit) return false;
    for (int32_t k = 0; k < count; ++k) {
      SOggChannel& c = channels[size_t(k)];
      snapshot[size_t(k)] = c.command;
      snapshotMask[size_t(k)] = c.listenerMask;
      c.asset = c.pendingAsset;
      c.seekMs = int32_t(c.requestedPosition * 1000.0f);
      c.command = 0;
    }
  }
  for (int32_t k = 0; k < count; ++k) {
    SOggChannel& c = channels[size_t(k)];
    const uint8_t cmd = snapshot[size_t(k)];
    // An idle channel without a command costs nothing more. A seek on an idle channel also has no
    // effect, because the branch below asks for a sound in play.
    if (cmd == 0 && c.state == 0) continue;
    if (cmd == kStop || (cmd & kPlay)) {
      if (c.state != 0) StopChannel(c);
      // A stop lets the sound go also when a play it replaced was never taken up.
      if (cmd == kStop) SetInactive(*this, c);
    }
    if (cmd & kPlay)
      StartPlay(*this, c, cmd, snapshotMask[size_t(k)]);
    else if ((cmd & kSeek) && c.state != 0)
      Seek(*this, c);
    // The pause bit is not acted on here: pausing works on the source directly.
    if (c.state != 0) Service(*this, c);
  }
  return true;
}

void OggThread::StopAll() {
  MutexLock lock(*mutex);
  for (int32_t k = 0; k < count; ++k) {
    SOggChannel& c = channels[size_t(k)];
    if (c.state != 0) StopChannel(c);
    c.active = false;
  }
}

// Only for a thread that has ended or never started, since the mutex it locks is deleted here.
void OggThread::Free() {
  for (int32_t k = 0; k < count && channels; ++k) channels[size_t(k)].Free();
  channels.reset();
  count = 0;
  snapshot.clear();
  snapshotMask.clear();
  delete mutex;
  mutex = nullptr;
  created = false;
}

void COggAudio::Init(int32_t threads_, int32_t sources) {
  threadCount = 4;
  (void)threads_;
  sourceCount = sources;
  // Rounded down to a multiple of the thread count: 130 sources give 128 channels, and the last
  // two have none.
  channelCount = sources - sources % threadCount;
  threads.clear();
  for (int32_t t = 0; t < threadCount; ++t) threads.push_back(std::make_unique<OggThread>());
}

// Channel 6 is slot 1 of thread 2 (6 % 4 and 6 / 4). Null covers a negative channel, a manager
// without threads, a thread that is not created and a slot past its last one, so callers need only
// the one check.
OggThread* COggAudio::ThreadOf(int32_t channel, bool create) {
  if (channel < 0 || threads.empty()) return nullptr;
  OggThread* t = threads[size_t(channel % threadCount)].get();
  if (!t->created && create) t->Create(channel % threadCount, channelCount, threadCount, sourceCount);
  return t->created && channel / threadCount < t->count ? t : nullptr;
}

int32_t COggAudio::PlaySound(int32_t channel, AudioAsset* asset, bool loop, float startOffset, uint32_t listenerMask,
                             int32_t syncGroup) {
  // Checked here so that a missing file is reported at once and no command reaches the thread.
  if (asset->streamed && asset->resolvedPath.empty()) {
    DebugConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n", asset->fileName.c_str());
    return -1;
  }
  if (syncGroup != -1) {
    OggSyncThread* group = FindSyncGroup(syncGroup);
    return group ? group->AddSound(asset, loop, startOffset, listenerMask) : 0;
  }
  const int32_t slot = channel / threadCount;
  if (OggThread* t = ThreadOf(channel, true))
    OggThread::Play(*t->mutex, t->channels[size_t(slot)], asset, loop, startOffset, listenerMask);
  return slot;
}

void COggAudio::StopSound(int32_t channel) {
  OggThread* t = ThreadOf(channel, true);
  if (!t) return;
  MutexLock lock(*t->mutex);
  // Replaces the whole byte, so a play or seek still waiting is dropped. The channel stays active
  // until the thread has carried out the stop, and its voice is held until then.
  t->channels[size_t(channel / threadCount)].command = kStop;
}

void COggAudio::PauseSound(int32_t channel) {
  OggThread* t = ThreadOf(channel, true);
  if (!t) return;
  SOggChannel& c = t->channels[size_t(channel / threadCount)];
  int32_t state = AL_INITIAL;
  // Asks the source and pauses it directly, so the sound falls silent without waiting for the
  // thread's next pass.
  alGetSourcei(uint32_t(c.source), AL_SOURCE_STATE, &state);
  if (state == AL_PAUSED) return;
  if (state == AL_PLAYING) {
    alSourcePause(uint32_t(c.source));
    return;
  }
  MutexLock lock(*t->mutex);
  if (c.command & kPlay) c.command |= kPause;
}

void COggAudio::ResumeSound(int32_t channel) {
  OggThread* t = ThreadOf(channel, true);
  if (!t) return;
  SOggChannel& c = t->channels[size_t(channel / threadCount)];
  int32_t state = AL_INITIAL;
  alGetSourcei(uint32_t(c.source), AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return;
  // Only a paused source is started here. One that has stopped or not yet begun is left to the
  // thread, which may still have to fill its buffers.
  if (state == AL_PAUSED) {
    alSourcePlay(uint32_t(c.source));
    return;
  }
  MutexLock lock(*t->mutex);
  if (c.command & kPlay) c.command &= uint8_t(~kPause);
}

void COggAudio::SetTrackPosition(int32_t channel, float seconds) {
  OggThread* t = ThreadOf(channel, true);
  if (!t) return;
  SOggChannel& c = t->channels[size_t(channel / threadCount)];
  MutexLock lock(*t->mutex);
  // Added to the byte, not assigned, so a play still waiting survives: 1 becomes 0x11, and
  // StartPlay then begins at this position.
  c.command |= kSeek;
  c.requestedPosition = seconds;
}

SOggChannel* COggAudio::FindChannel(int32_t channel, int32_t syncGroup) {
  if (syncGroup != -1) {
    OggSyncThread* group = FindSyncGroup(syncGroup);
    for (int32_t k = 0; group && k < group->count; ++k)
      if (group->channels[size_t(k)].sourceIndex == channel) return &group->channels[size_t(k)];
    return nullptr;
  }
  OggThread* t = ThreadOf(channel, false);
  return t ? &t->channels[size_t(channel / threadCount)] : nullptr;
}

bool COggAudio::Plays(const AudioAsset* asset) {
  for (const auto& t : threads) {
    if (!t->created) continue;
    // A channel goes inactive only after its decoder is released, so a sound that is just ending
    // still counts as playing.
    MutexLock lock(*t->mutex);
    for (int32_t k = 0; k < t->count; ++k)
      if (t->channels[size_t(k)].active && t->channels[size_t(k)].asset.load() == asset) return true;
  }
  return false;
}

void COggAudio::Update(const std::vector<AudioVoice*>& voices) {
  for (const auto& t : threads) {
    if (!t->created) continue;
    {
      MutexLock lock(*t->mutex);
      if (t->hasText) t->text.Print(t->index);
      t->hasText = false;
    }
    for (int32_t k = 0; k < t->count; ++k) {
      const SOggChannel& c = t->channels[size_t(k)];
      // The channel's source index is also the index of its voice; the voice table may be shorter
      // than the set of channels.
      if (size_t(c.sourceIndex) >= voices.size()) continue;
      AudioVoice* v = voices[size_t(c.sourceIndex)];
      // An ordinary sound can play on this source while the streaming channel is inactive, so
      // voices of other kinds must be skipped or they would be cut off.
      if (!v->active || !v->streamKind) continue;
      bool active;
      {
        MutexLock lock(*t->mutex);
        active = c.active;
      }
      // The lock is held only to read the flag and is free again during the release.
      if (!active) Audio_ReleaseVoice(v);
    }
  }
  // Destroyed streams are freed here, once no channel reads their record. The slot is set to null
  // and not erased, because a stream's id is its position in the table.
  for (size_t i = g_Audio.StreamTable.size(); i-- > 0;) {
    AudioAsset*& a = g_Audio.StreamTable[i];
    if (a && a->destroyed && !Plays(a)) {
      AudioAsset_Free(a);
      a = nullptr;
    }
  }
  Audio_UpdateSyncGroups();
}

void COggAudio::Suspend() {
  g_OggSuspend = true;
  for (const auto& t : threads) {
    // Threads that were not created would never raise their flag, so waiting for them would not
    // end.
    if (!t->created) continue;
    while (!t->suspended.load()) Thread_Sleep(1);
    DebugConsole->Output("Ogg thread %d suspended\n", t->index);
  }
}

void COggAudio::ResumeThreads() { g_OggSuspend = false; }

void COggAudio::Quit() {
  for (const auto& t : threads) {
    if (!t->created) continue;
    {
      // The order is fixed: raise the flag, wait for the thread to end, then free its channels and
      // the mutex it was using. Once the list is empty, ThreadOf gives null and later commands do
      // nothing.
      MutexLock lock(*t->mutex);
      t->quit = true;
    }
    Thread::StopAndDelete(t->thread);
    t->thread = nullptr;
    t->Free();
  }
  threads.clear();
  Audio_FreeSyncGroups();
}

void Audio_Suspend() {
  DebugConsole->Output("Suspending Audio...\n");
  // The threads are parked before the flag that stops the audio frame is set.
  g_OggAudio.Suspend();
  g_Audio.suspended = true;
  DebugConsole->Output("Audio Suspended\n");
}

void Audio_Resume() {
  if (!g_Audio.suspended) return;
  g_Audio.suspended = false;
  g_OggAudio.ResumeThreads();
}

int32_t Audio_CreateStream(const char* name) {
  std::string path;
  if (name && LoadSave_SaveFileExists(name))
    path = LoadSave_SavePath(name);
  else if (name && LoadSave_BundleFileExists(name))
    path = LoadSave_BundlePath(name);
  // A null name ends here too. The file is only looked up, not opened, so data that is not Ogg
  // shows up first when the stream is played.
  if (path.empty()) {
    DebugConsole->Output("audio_create_stream : could not file file '%s'\n", name ? name : "");
    return -1;
  }
  auto* a = new AudioAsset;
  // The streamed flag decides how the data is opened: from the resolved path, not from memory.
  a->streamed = a->compressed = true;
  a->deviceBuffer = 0;
  a->length = 0;
  a->fileName = a->resolvedPath = path;
  // The first empty slot is taken again: with slots 0 and 2 in use and slot 1 null, the new stream
  // is 300001.
  size_t slot = g_Audio.StreamTable.size();
  for (size_t i = 0; i < g_Audio.StreamTable.size(); ++i)
    if (!g_Audio.StreamTable[i]) {
      slot = i;
      break;
    }
  if (slot == g_Audio.StreamTable.size()) g_Audio.StreamTable.push_back(nullptr);
  g_Audio.StreamTable[slot] = a;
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
  if (slot >= g_Audio.StreamTable.size() || !g_Audio.StreamTable[slot]) return -1;
  // Stopping the voices only asks the decoding thread to let go, so the record cannot be freed
  // here. It is marked instead, and its slot and id stay taken until Update frees it.
  for (AudioVoice* v : g_Audio.VoiceTable)
    if (v->sound == id && v->active) AudioVoice_Stop(v, true);
  g_Audio.StreamTable[slot]->destroyed = true;
  return 1;
}

namespace {

// A streamed sound without a resolved path looks for its file in the program directory; false
// (with the message) when it is not there.
bool ResolvePath(AudioAsset* asset) {
  // Sounds held in memory need no path. After a failure the path stays empty, so the next call
  // looks for the file again.
  if (!asset->streamed || !asset->resolvedPath.empty()) return true;
  const std::string mapped = LoadSave_BundlePath(asset->fileName.c_str());
  if (!LoadSave_BundleFileExists(asset->fileName.c_str())) {
    DebugConsole->Output("can't find file for %s at %s\n", asset->fileName.c_str(), mapped.c_str());
    return false;
  }
  asset->resolvedPath = mapped;
  return true;
}

}  // namespace

void AudioAsset_ReadInfoFromPath(AudioAsset* asset) {
  if (asset && asset->StreamKind() && ResolvePath(asset)) AudioAsset_ReadInfo(asset);
}

void AudioAsset_ReadInfo(AudioAsset* asset) {
  if (!asset || !asset->StreamKind() || !ResolvePath(asset)) return;
  // A decoder of its own, opened only for this query, so a channel playing the same sound keeps
  // its position.
  OggVorbis_File file{};
  AudioMemoryOgg memory{};
  if (AudioOgg_Open(asset, &file, &memory) != 0) return;
  if (const vorbis_info* info = ov_info(&file, -1); info && info->rate > 0) {
    // The total counts samples per channel: 132300 at 44100 Hz is 3.0 seconds, mono or stereo. A
    // negative total is an error code and is stored as 0.
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    asset->length = total > 0 ? float(double(total) / double(info->rate)) : 0.0f;
    asset->sampleRate = int32_t(info->rate);
    asset->channels = info->channels;
    asset->totalSamples = total > 0 ? int64_t(total) : 0;
  }
  ov_clear(&file);
}

// The decoder's own errors are negative, so the positive kOggFileNotOpened cannot be mistaken for
// one of them. The caller must clear the decoder after a 0, and only then.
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
  // Keeps one byte for the terminator. With 2000 characters stored, at most 47 more fit in the
  // 2048 bytes, and the rest of the line is dropped until Print empties the text.
  const size_t n = std::min(std::strlen(line), sizeof text_ - 1 - length_);
  std::memcpy(text_ + length_, line, n);
  length_ += n;
  text_[length_] = 0;
}

void AudioThreadText::AddUnder(Mutex& mutex, bool& hasText, const char* format, va_list args) {
  char line[256];
  // Formatted before the lock is taken, so the main thread is held up only for the copy.
  std::vsnprintf(line, sizeof line, format, args);
  MutexLock lock(mutex);
  Add("%s", line);
  hasText = true;
}

// Takes no lock of its own: Update calls it with the thread's mutex held, so no line can arrive
// between printing and emptying.
void AudioThreadText::Print(int32_t n) {
  if (length_ == 0) return;
  DebugConsole->Output("(%d): ", n);
  DebugConsole->Output("%s", text_);
  length_ = 0;
  text_[0] = 0;
}
