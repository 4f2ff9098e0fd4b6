// The Ogg side of the audio engine: the memory reader through which the Vorbis decoder reads a
// sound held in memory, and the streaming manager with its decoding threads and channels.
#pragma once
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct AudioMemoryOgg {
  const uint8_t* data;
  uint32_t size;
  uint32_t pos;
};

// Read, seek, close and tell over an AudioMemoryOgg, for ov_open_callbacks.
ov_callbacks AudioOgg_MemoryCallbacks();

struct AudioAsset;
// Opens the decoder over a sound's Ogg data: the file of its resolved path for streamed sounds and
// streams, else its bytes in memory through the reader, which must live as long as the decoder.
// 0, kOggFileNotOpened when the file cannot be opened (or no path is resolved yet), or the
// decoder's error (OV_EREAD when there is nothing in memory to open).
constexpr int kOggFileNotOpened = 1;
int AudioOgg_Open(const AudioAsset* asset, OggVorbis_File* file, AudioMemoryOgg* memory);

class Mutex;

// The decoding thread's messages, printed by the main thread's frame: "(n): " and the text, n
// naming the thread or the sync group. Both sides use it under the lock of its owner.
class AudioThreadText {
 public:
  // Adds a formatted line (at most 255 characters, the whole text at most 2047); thread side.
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Formats a line and adds it under its owner's mutex, setting the owner's has-text flag; thread
  // side.
  void AddUnder(Mutex& mutex, bool& hasText, const char* format, va_list args);
  // Prints and empties the text; main thread.
  void Print(int32_t n);

 private:
  char text_[2048] = {};
  size_t length_ = 0;
};

struct Thread;
struct AudioVoice;

// One streaming channel: the decoder of the sound it plays, the two halves of its PCM block and
// the two device buffers queued on its source. The main thread sets the command, pending asset,
// requested position, listener mask and active flag under the thread's mutex; everything else
// belongs to the decoding thread (the main thread reads the current asset and the buffers played).
// A sync group's sounds play on channels of their own without a source (source and source index
// -1), which keep the gain they were last mixed with and the length of their sound.
struct SOggChannel {
  static constexpr int32_t kPcmBytes = 0x4000;  // one decode step, one half of the PCM block

  OggVorbis_File decoder{};
  vorbis_info* info = nullptr;  // while a sound is open
  uint8_t* pcm = nullptr;       // 2 x kPcmBytes: PCM buffer 0 and PCM buffer 1
  int32_t currentPcm = 0;
  uint32_t buffers[2] = {};
  int32_t source = -1;
  int32_t sourceIndex = -1;
  std::atomic<AudioAsset*> asset{nullptr};
  AudioMemoryOgg memory{};  // the Ogg memory reader of a compressed sound and its read position
  int32_t state = 0;        // 0 idle, 1 playing, 2 playing and looping, 3 ending
  bool buffersCreated = false;
  bool active = false;
  uint8_t command = 0;  // 1 play, 2 loop, 4 pause, 8 stop (the whole byte), 0x10 seek
  AudioAsset* pendingAsset = nullptr;
  uint32_t listenerMask = 1;
  std::atomic<int32_t> buffersPlayed{0};
  int32_t seekMs = 0;
  float requestedPosition = 0.0f;
  float previousGain = 1.0f;
  std::atomic<int64_t> totalSamples{INT64_MAX};  // per channel of the sound (the overlay reads it)

  // The device buffers and the PCM block; false (nothing made) on a device error.
  bool Init(int32_t sourceName, int32_t index);
  void Free();
  uint8_t* PcmBuffer(int32_t half) const { return pcm + half * kPcmBytes; }
};

// One decode step of a channel into its current PCM half: at most kPcmBytes, going on from the
// sound's start at its end when looping; the bytes read (0 after a decoder error). The half is not
// flipped. Messages ("ov_read error: %d\n", "ov_raw_seek error %d\n") go to `add`.
int32_t OggChannel_Decode(SOggChannel& c, bool looping, const std::function<void(const char*)>& add);

// One decoding thread and the channels it serves: slot k of thread t is channel t + 4k.
class OggThread {
 public:
  AudioThreadText text;  // under the mutex
  bool hasText = false;
  bool quit = false;
  bool created = false;
  std::unique_ptr<SOggChannel[]> channels;
  int32_t count = 0;
  int32_t index = 0;
  std::vector<uint8_t> snapshot;
  std::vector<uint32_t> snapshotMask;  // the listener masks taken with the commands
  Mutex* mutex = nullptr;              // "OggMutex"
  Thread* thread = nullptr;
  std::atomic<bool> suspended{false};
  std::atomic<uint32_t> passes{0};  // loops the thread has completed

  // Channels, their device objects and the thread; false (nothing made) when the thread's last
  // channel would not be below the source count or the thread cannot start.
  bool Create(int32_t threadIndex, int32_t channelCount, int32_t threadCount, int32_t sourceCount);
  // A play command on a channel, under the mutex of the channel's owner (a thread or a sync group).
  static void Play(Mutex& mutex, SOggChannel& c, AudioAsset* asset, bool loop, float startOffset,
                   uint32_t listenerMask);
  // Formats a message for the main thread to print (thread side).
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // One loop of the thread without its sleep; false once it is to leave.
  bool Pass();
  // Stops every channel still playing (the thread's end).
  void StopAll();
  void Free();
};

// One sync group (sound/Audio_SyncGroup.cpp): a thread of its own decodes every sound of the group
// on the group's channels, mixes them into one 16-bit buffer at a time and queues the mixes on the
// group's own source. The main thread sets the requests and play commands under the mutex; the
// thread takes them in one snapshot each pass and calls the device outside the lock.
struct OggSyncThread {
  OggSyncThread(bool sequentialAssignment, bool loop) : sequential(sequentialAssignment), looping(loop) {}

  AudioThreadText text;  // under the mutex
  bool hasText = false;
  bool finished = false;  // a sound could not be opened: the next frame destroys the group
  bool quit = false;
  bool created = false;  // the thread runs
  std::unique_ptr<SOggChannel[]> channels;
  int32_t count = 0;                                         // channels: the capacity of the group
  int32_t soundsAdded = 0;                                   // the next channel to fill
  int32_t index = 0;                                         // the group's slot in the table
  std::atomic<int64_t> playedPosition{0}, mixedPosition{0};  // sample counts
  std::atomic<int32_t> fails{0};                             // times the source ran dry
  std::vector<uint8_t> snapshot;
  Mutex* mutex = nullptr;  // "OggMutex"
  Thread* thread = nullptr;
  std::atomic<bool> suspended{false};
  bool sequential = true;
  bool stopRequest = false, startRequest = false, pauseRequest = false, resumeRequest = false;
  bool looping = false;
  bool playing = false;
  uint8_t* mixBlock = nullptr;  // the two mix buffers, the first at a 128-byte boundary
  int16_t* mix[2] = {};
  int32_t currentMix = 0;
  uint32_t buffers[2] = {};
  uint32_t source = 0;  // gain 0 until the first start
  // The thread's side: the channels in play since the last start, and channel 0's layout then.
  int32_t inPlay = 0;
  int32_t format = 0, rate = 44100, frameChannels = 1;
  uint32_t listenerMask = 1;

  // The channels (without sources), the mix block, the source with its buffers, the mutex and the
  // thread; false (with the message, the parts freed again) when the thread cannot start. The
  // mutex stays until the group is destroyed: the group's operations still take it.
  bool Create(int32_t channelCount);
  // Gives a sound the next channel: that channel number (also when the group is full, with a
  // message, and nothing else happens).
  int32_t AddSound(AudioAsset* asset, bool loop, float startOffset, uint32_t listenerMask);
  // Formats a message for the main thread to print (thread side).
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The channels' device buffers and PCM blocks, the source, its buffers and the mix block.
  void Free();
};

// The streaming manager: the decoding threads, created on the first use of one of their channels,
// and the sync groups. Main thread only.
class COggAudio {
 public:
  COggAudio();
  ~COggAudio();
  void Init(int32_t threadCount, int32_t sourceCount);
  // With sync group -1: channel / thread count, or the slot when the thread is refused; with a
  // group, the sound's channel in it (0 when the index names no group); -1 when a streamed asset
  // has no resolved path.
  int32_t PlaySound(int32_t channel, AudioAsset* asset, bool loop, float startOffset, uint32_t listenerMask,
                    int32_t syncGroup);
  void StopSound(int32_t channel);
  void PauseSound(int32_t channel);
  void ResumeSound(int32_t channel);
  void SetTrackPosition(int32_t channel, float seconds);
  // Group -1: the channel of that source index (none while its thread is not created); a group:
  // its channel whose source index is `channel` (its channels have -1).
  SOggChannel* FindChannel(int32_t channel, int32_t syncGroup);
  // Prints the threads' messages, releases the voices whose channel has let its sound go, frees
  // destroyed streams that no channel plays and the sync groups that failed.
  void Update(const std::vector<AudioVoice*>& voices);
  // Parks every created thread, waiting until each has seen the flag.
  void Suspend();
  void ResumeThreads();
  void Quit();
  // Whether an active channel plays the asset.
  bool Plays(const AudioAsset* asset);
  OggThread* ThreadOf(int32_t channel, bool create);

  // The sync groups (sound/Audio_SyncGroup.cpp). A new group takes the first empty slot of the
  // table, else one at its end: that slot. The operations on a group ignore an index that names
  // none; a start is taken only once a sound was added.
  int32_t CreateSyncGroup(bool looping);
  void DestroySyncGroup(int32_t group);
  void StartSyncGroup(int32_t group);
  void StopSyncGroup(int32_t group);
  void PauseSyncGroup(int32_t group);
  void ResumeSyncGroup(int32_t group);
  float SyncGroupGetTrackPos(int32_t group);  // seconds; -1 for a missing group
  bool SyncGroupIsPlaying(int32_t group);
  OggSyncThread* FindSyncGroup(int32_t group) const;  // null when the index names no group
  // The group the debug overlay shows (-1 none), and the overlay's drawing of it (sound/Audio_Debug.cpp).
  void SetDebugGroup(int32_t group);
  void DebugDraw();

  std::vector<std::unique_ptr<OggThread>> threads;
  int32_t threadCount = 4;
  int32_t channelCount = 0;
  int32_t sourceCount = 0;
  int32_t debugGroup = -1;
  std::vector<std::unique_ptr<OggSyncThread>> syncGroups;  // slots: a group, or null once destroyed
};
extern COggAudio g_OggAudio;
// Set by COggAudio::Suspend and cleared by COggAudio::ResumeThreads; every thread reads it.
extern std::atomic<bool> g_OggSuspend;
