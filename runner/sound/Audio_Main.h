// The audio engine over the device interface (sound/Sound_AL.h): the sound records of the data
// file, the pool of voices that play them with priorities, emitters and the one listener, gain
// fades, the per-frame update, start-up and shutdown. Scripts reach it through the audio builtins
// (function/Function_Audio.cpp). Main thread only, except where a comment says otherwise.
//
// One integer names every playable thing: 0 .. n-1 the sound assets of the data file, 100000 + k
// buffer sounds, 200000 + k play queues, 300000 + k streams, and 400000 and above voice ids, which
// are never reused within a run.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GameImage;
class IBuffer;
class Mutex;

constexpr int32_t kAudioBufferSoundBase = 100000;
constexpr int32_t kAudioQueueBase = 200000;
constexpr int32_t kAudioStreamBase = 300000;
constexpr int32_t kAudioVoiceBase = 400000;

// One sound record: a sound asset, and the shape of buffer sounds, play queues and streams.
struct AudioAsset {
  std::string fileName;
  float gain = 1.0f;
  float pitch = 1.0f;
  const uint8_t* entry = nullptr;  // the sample-data entry's bytes (inside the data file or a group file)
  uint32_t entrySize = 0;
  int32_t sourceBuffer = -1;
  int32_t audioIndex = 0;
  uint32_t deviceBuffer = 0xFFFFFFFFu;  // none
  float fadeStep = 0.0f;
  int32_t fadeFrames = 0;
  bool streamed = false, compressed = false, decodeAtLoad = false, destroyed = false;
  const uint8_t* compressedData = nullptr;
  uint32_t compressedSize = 0;
  std::string resolvedPath;
  float length = -1.0f;
  int32_t sampleRate = 0;
  int32_t channels = 1;
  int64_t totalSamples = 0;
  float startOffset = 0.0f;
  int32_t group = 0;
  bool queue = false;
  int32_t queueFormat = 1;          // a play queue's buffer data type (buffer_u8 or buffer_s16)
  int32_t queueLayout = 0;          // and channel layout (0 mono, 1 stereo, 2 positioned mono)
  IBuffer* engineBuffer = nullptr;  // a buffer sound's engine buffer (watched: null once it is deleted)
  std::vector<uint8_t> samples;     // decoded samples the device buffer refers to (owned)

  bool StreamKind() const { return streamed || compressed; }
  bool HasDeviceBuffer() const { return deviceBuffer != 0xFFFFFFFFu && deviceBuffer != 0; }
};

struct AudioEmitter;

// One playing instance of a sound; the voice at position n of the table plays on source n.
struct AudioVoice {
  bool loop = false;
  bool active = false;
  int32_t deferredStop = 0;
  bool streamKind = false;
  bool stopRequested = false;
  int32_t slot = -1;
  int32_t id = 0;
  int32_t sound = 0;
  float priority = 1.0f;
  float pitch = 1.0f;
  float gain = 1.0f;
  float fadeStep = 0.0f;
  int32_t fadeFrames = 0;
  uint32_t listenerMask = 1;
  AudioEmitter* emitter = nullptr;
};

struct AudioEmitter {
  float x = 0, y = 0, z = 0;
  float vx = 0, vy = 0, vz = 0;
  bool inUse = false;
  float referenceDistance = 100.0f;
  float maxDistance = 100000.0f;
  float factor = 1.0f;
  float gain = 1.0f;
  float pitch = 1.0f;
  uint32_t listenerMask = 1;
  std::vector<AudioVoice*> voices;  // a slot may be empty

  void AddVoice(AudioVoice* voice);
  void RemoveVoice(AudioVoice* voice);
};

struct AudioListener {
  float x = 0, y = 0, z = 0;
  float vx = 0, vy = 0, vz = 0;
  float lookX = 0, lookY = 0, lookZ = 1;
  float upX = 0, upY = 1, upZ = 0;
  float gain = 1.0f;
  void Apply() const;
};

// ---- Loading and start-up ----
bool Audio_Load(uint8_t* data, uint32_t size, const GameImage& image);       // SOND
bool Audio_WAVs(uint8_t* data, uint32_t size, const GameImage& image);       // AUDO of the data file
bool AudioGroup_Load(uint8_t* data, uint32_t size, const GameImage& image);  // AGRP
// Binds an AUDO chunk body (its bytes [data, data + size) inside [base, base + baseLength)) to the
// sounds of group g.
void Audio_BindEntries(const uint8_t* data, uint32_t size, const uint8_t* base, uint64_t baseLength, int32_t g);
void Audio_PrepareSounds();
// Empties the sound tables (every record's device buffer and samples go with it).
void Audio_FreeAssets();
void AudioAsset_Prepare(AudioAsset* asset, int32_t group);
// Decodes a decoded-at-load sound into its own samples and a device buffer; 0 on failure.
uint32_t DecompressOgg(AudioAsset* asset);
// Reads a WAV image into samples; false (nothing changed) when it is not one we can play.
bool Audio_DecodeWav(const uint8_t* data, uint32_t size, std::vector<uint8_t>* samples, int32_t* format, int32_t* rate);
int32_t Audio_Find(const char* name);
// Frees a sound record's device buffer (after unbinding every source that still holds it) and
// the samples it refers to.
void AudioAsset_DeleteBuffer(AudioAsset* asset);

// The start-up step "Sound_Prepare": opens the output device, makes the context, the listener and
// the sources, and prepares the sounds of group 0. Always true.
bool Sound_Prepare();
// The audio frame entry of the main loop.
void SoundTick();
// Game end: stops everything, empties the tables and closes the device.
void Sound_Shutdown();

void Audio_Init();
void Audio_CreateSources(int32_t count);
void Audio_SetChannelCount(int32_t count);
int32_t Audio_GetChannelCount();
void Audio_Shutdown();
void Audio_Tick();
void Audio_CheckError(const char* context);
// The frames a fade of that many milliseconds lasts (at least 1), counted at the game clock's rate
// where it keeps the game speed, else the room's speed, else 30 per second.
int32_t Audio_FadeFrames(int32_t timeMs);

// ---- Voices and playback ----
AudioAsset* Audio_GetAsset(int32_t sound);  // the record of a sound index; null when none
AudioVoice* Audio_FindVoice(int32_t voiceId);
AudioVoice* Audio_AllocateVoice(int32_t sound, float priority);
bool AudioVoice_Start(AudioAsset* asset, AudioVoice* voice);
int32_t Audio_PlaySimpleSound(int32_t sound, double priority, int32_t loop);
int32_t Audio_PlaySoundAt(int32_t sound, double x, double y, double z, double reference, double maximum, double factor,
                          int32_t loop, double priority);
int32_t Audio_PlaySound(int32_t emitter, int32_t sound, int32_t loop, double priority);
void AudioVoice_Stop(AudioVoice* voice, bool immediate);
void Audio_ReleaseVoice(AudioVoice* voice);
void Audio_StopSound(int32_t id);
void Audio_StopAll(bool immediate = false);
// Pause and resume one voice (a stream voice through its streaming channel).
void AudioVoice_Pause(AudioVoice* voice);
void AudioVoice_Resume(AudioVoice* voice);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();

// ---- Gain, pitch and queries ----
void Audio_SetSoundGain(int32_t id, float gain, int32_t timeMs);
float Audio_GetSoundGain(int32_t id);
void Audio_SetSoundPitch(int32_t id, float pitch);
float Audio_GetSoundPitch(int32_t id);
void Audio_SetSoundListenerMask(int32_t voiceId, uint32_t mask);
uint32_t Audio_GetSoundListenerMask(int32_t voiceId);
void Audio_SetListenerMask(uint32_t mask);
uint32_t Audio_GetListenerMask();
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
bool Audio_Exists(int32_t id);
int32_t Audio_GetSoundType(int32_t sound);
const char* Audio_GetName(int32_t id);
const char* Audio_GetSoundName(int32_t sound);  // "<undefined>" for an absent sound
int32_t Audio_Count();                          // the length of the sound-asset table
float Audio_GetSoundLength(int32_t id);
void Audio_SetTrackPosition(int32_t id, float seconds);
float Audio_GetTrackPosition(int32_t id);
bool Audio_IsNewSystem();

// ---- Emitters, listener and falloff ----
int32_t Audio_CreateEmitter();
void Audio_FreeEmitter(int32_t emitter);
bool Audio_EmitterExists(int32_t emitter);
void Audio_SetEmitterPosition(int32_t emitter, double x, double y, double z);
void Audio_SetEmitterVelocity(int32_t emitter, double x, double y, double z);
void Audio_GetEmitterPosition(int32_t emitter, float out[3]);
void Audio_GetEmitterVelocity(int32_t emitter, float out[3]);
void Audio_SetEmitterFalloff(int32_t emitter, double reference, double maximum, double factor);
void Audio_SetEmitterGain(int32_t emitter, double gain);
float Audio_GetEmitterGain(int32_t emitter);
void Audio_SetEmitterPitch(int32_t emitter, double pitch);
float Audio_GetEmitterPitch(int32_t emitter);
void Audio_SetEmitterListenerMask(int32_t emitter, uint32_t mask);
uint32_t Audio_GetEmitterListenerMask(int32_t emitter);
void Audio_SetListenerPosition(int32_t listener, double x, double y, double z);
void Audio_SetListenerVelocity(int32_t listener, double x, double y, double z);
void Audio_SetListenerOrientation(int32_t listener, double lookX, double lookY, double lookZ, double upX, double upY,
                                  double upZ);
void Audio_SetMasterGain(int32_t listener, double gain);
float Audio_GetMasterGain(int32_t listener);
int32_t Audio_GetListenerData(int32_t listener);
int32_t Audio_GetListenerInfo(int32_t listener);
int32_t Audio_GetListenerCount();
void Audio_SetFalloffModel(int32_t model);

// ---- Audio groups ----
bool AudioGroup_IsLoaded(int32_t group);
// Whether no active voice plays a sound of the group.
bool AudioGroup_IsSilent(int32_t group);
bool AudioGroup_LoadAsync(int32_t group);
bool AudioGroup_Unload(int32_t group);
double AudioGroup_GetLoadProgress(int32_t group);
const char* AudioGroup_GetName(int32_t group);
void AudioGroup_StopAll(int32_t group);
void AudioGroup_SetGain(int32_t group, float gain, int32_t timeMs);
void AudioGroup_Update();
void AudioGroup_Clear();
// Asks every group's loader thread to stop and joins it (a group left loading fails to load).
void AudioGroup_StopLoaders();

// ---- Buffer sounds, play queues and recording ----
// A sound cut from an engine buffer (data type buffer_u8 or buffer_s16, layout 0 mono, 1 stereo,
// 2 positioned mono): 100000 + slot, or -1. The engine buffer's use count stays raised until the
// buffer sound is freed.
int32_t Audio_CreateBufferSound(int32_t buffer, int32_t type, int32_t rate, int32_t offset, int32_t length,
                                int32_t layout);
bool Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t layout);
// Queues a chunk of an engine buffer on a play queue: the queue voice's id, or -1.
int32_t Audio_QueueSound(int32_t queueId, int32_t buffer, int32_t offset, int32_t length);
// Frees a play queue; every chunk still queued is handed back with the "Audio Playback" event.
bool Audio_FreePlayQueue(int32_t queueId);
// Unqueues every buffer a voice's source has finished and frees the buffer sound it belongs to;
// for a play queue each one is handed back with the "Audio Playback" event (queue_shutdown 1 from
// a stop or release, 0 from the audio frame).
void Audio_ProcessQueueBuffers(AudioVoice* voice, int32_t queueId, bool shutdown);
// Shutdown: frees every buffer sound, play queue, stream and recorder.
void Audio_FreeRuntimeSounds();
int32_t Audio_GetRecorderCount();
int32_t Audio_GetRecorderInfo(int32_t device);
int32_t Audio_StartRecording(int32_t device);
int32_t Audio_StopRecording(int32_t recorder);
// Per frame: every sample waiting on each recorder (once more than a tenth of a second waits) goes
// into a new engine buffer with the "Audio Recording" event.
void Audio_DeliverRecordings();

// ---- Streaming channels and streams ----
// (The streaming manager itself, COggAudio, is in sound/Audio_Ogg.h.)
// Reads a stream-kind sound's length, rate, channel count and total samples from its Ogg data (a
// streamed sound finds its file in the program directory first); nothing changes when the data
// cannot be opened.
void AudioAsset_ReadInfo(AudioAsset* asset);
void AudioAsset_ReadInfoFromPath(AudioAsset* asset);
// Frees a sound record made at run time: its device buffer and the record.
void AudioAsset_Free(AudioAsset* asset);
// Parks the decoding threads ("Suspending Audio...", "Ogg thread %d suspended" for each thread
// that runs, "Audio Suspended") and the audio frame; Audio_Resume lets them go on (only after
// Audio_Suspend).
void Audio_Suspend();
void Audio_Resume();
// A stream of an Ogg file (save area first, then the game's folder): 300000 + slot, or -1.
int32_t Audio_CreateStream(const char* name);
int32_t Audio_DestroyStream(int32_t id);

// ---- Sync groups: streamed sounds started, paused, resumed and stopped together ----
// Each group mixes its sounds into one source on one clock: every sound is kept at the group's
// position modulo its own length, so tracks cannot drift apart.
int32_t Audio_CreateSyncGroup(bool looping);
void Audio_DestroySyncGroup(int32_t group);
// Adds a streamed or compressed sound: its channel in the group, or -1 (0 for a missing group).
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t sound);
void Audio_StartSyncGroup(int32_t group);
void Audio_StopSyncGroup(int32_t group);
void Audio_PauseSyncGroup(int32_t group);
void Audio_ResumeSyncGroup(int32_t group);
float Audio_SyncGroupGetTrackPos(int32_t group);  // -1 for a missing group
bool Audio_SyncGroupIsPlaying(int32_t group);
void Audio_FreeSyncGroups();
// Per frame: prints what the groups had to say and destroys the groups whose sounds failed to open.
void Audio_UpdateSyncGroups();

// ---- Debug overlay ----
// One thing an audio view of the debug overlay draws: an outlined debug-font text or a filled
// rectangle, in window pixels.
struct AudioDebugItem {
  bool rect = false;
  float x = 0, y = 0, w = 0, h = 0;
  uint32_t outline = 0x0FF00000u;
  uint32_t colour = 0xFFFFFFFFu;
  std::string text;
};
// The playing sources of the current context (nothing without one), as the overlay draws them.
std::vector<AudioDebugItem> Audio_DebugSourceItems();
// The sync group chosen with Audio_SyncGroupDebug (nothing while none is chosen).
std::vector<AudioDebugItem> Audio_SyncGroupDebugItems();
// Switch the overlay word to the audio sources (16) or off; to the sync group g (32), or off for -1.
void Audio_Debug(bool on);
void Audio_SyncGroupDebug(int32_t group);
// The name of the playback device (null without one).
const char* Audio_GetDeviceName();

struct AudioSyncChannelView {
  std::string file;
  int64_t bytes = 0;
  int32_t channelCount = 1;
  int32_t rate = 44100;
  int64_t totalSamples = 0;
  int64_t position = 0;
  float gain = 0;
  int32_t state = 0;  // the device state of the channel's source (AL_INITIAL without one)
};
struct AudioSyncGroupView {
  int32_t used = 0;  // groups in the table
  int32_t fails = 0;
  int32_t queued = 0;  // buffers queued on the first channel's source
  float mark = 0;      // the play mark's offset into the first bar, pixels
  std::vector<AudioSyncChannelView> channels;
};
// What the overlay shows of a sync group; false (only the used count filled) for a missing group.
bool Audio_SyncGroupDescribe(int32_t group, AudioSyncGroupView* out);

// ---- Engine state shared by the audio files ----
struct AudioState {
  bool newAudio = false;  // the data file uses this audio system
  bool noAudio = false;   // "-noaudio"
  bool suspended = false;
  int32_t sourceCount = 128;
  int32_t voiceLimit = 127;
  int32_t nextVoiceId = kAudioVoiceBase + 1;
  uint32_t defaultListenerMask = 1;
  std::vector<uint32_t> SourceTable;
  std::vector<AudioVoice*> VoiceTable;
  std::vector<std::unique_ptr<AudioEmitter>> EmitterTable;
  std::unique_ptr<AudioListener> listener;
  std::vector<AudioAsset*> AudioAssetTable;
  std::vector<std::string> AudioAssetNames;
  std::vector<bool> named;  // false for an absent sound's name
  std::vector<AudioAsset*> BufferSoundTable, PlayQueueTable, StreamTable;
};
extern AudioState g_Audio;
// The source name of a voice's slot (0 when it has none).
uint32_t AudioVoice_Source(const AudioVoice* voice);
// The device state of a voice's source.
int32_t AudioVoice_SourceState(const AudioVoice* voice);
bool AudioVoice_IsPlaying(const AudioVoice* voice);
// Sends the effective gain (sound gain x voice gain x emitter gain) to a live voice's source.
void AudioVoice_ApplyGain(AudioVoice* voice);
// The same for every voice of a sound.
void Audio_ApplySoundGain(int32_t sound);
