// The engine's own audio interface, shaped and numbered after OpenAL 1.1: output and capture
// devices, one process-wide current context holding the listener, the sample buffers and the
// sources, and the software mixer that the output device's render callback runs. Everything lives
// in the namespace kxal so that no symbol meets a system audio library's.
//
// Buffers never copy sample data: a buffer refers to the caller's bytes. A buffer that a source
// has bound (AL_BUFFER) or queued counts as in use; a buffer in use refuses new data and is not
// deleted, so its owner unbinds it before freeing the bytes.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/Platform_Mutex.h"

class RingBuffer;

namespace kxal {

// ---- Enumerated values ----
enum : int32_t {
  AL_NO_ERROR = 0,
  AL_INVALID_NAME = 0xA001,
  AL_INVALID_ENUM = 0xA002,
  AL_INVALID_VALUE = 0xA003,

  AL_INITIAL = 0x1011,
  AL_PLAYING = 0x1012,
  AL_PAUSED = 0x1013,
  AL_STOPPED = 0x1014,
  AL_UNDETERMINED = 0x1030,

  AL_SOURCE_RELATIVE = 0x202,
  AL_CONE_INNER_ANGLE = 0x1001,
  AL_CONE_OUTER_ANGLE = 0x1002,
  AL_PITCH = 0x1003,
  AL_POSITION = 0x1004,
  AL_DIRECTION = 0x1005,
  AL_VELOCITY = 0x1006,
  AL_LOOPING = 0x1007,
  AL_BUFFER = 0x1009,
  AL_GAIN = 0x100A,
  AL_MIN_GAIN = 0x100D,
  AL_MAX_GAIN = 0x100E,
  AL_ORIENTATION = 0x100F,
  AL_SOURCE_STATE = 0x1010,
  AL_BUFFERS_QUEUED = 0x1015,
  AL_BUFFERS_PROCESSED = 0x1016,
  AL_REFERENCE_DISTANCE = 0x1020,
  AL_ROLLOFF_FACTOR = 0x1021,
  AL_CONE_OUTER_GAIN = 0x1022,
  AL_MAX_DISTANCE = 0x1023,
  AL_SEC_OFFSET = 0x1024,
  AL_SAMPLE_OFFSET = 0x1025,
  AL_BYTE_OFFSET = 0x1026,
  AL_SOURCE_TYPE = 0x1027,
  AL_DOPPLER_FACTOR = 0xC000,
  AL_DISTANCE_MODEL = 0xD000,

  AL_FREQUENCY = 0x2001,
  AL_BITS = 0x2002,
  AL_CHANNELS = 0x2003,
  AL_SIZE = 0x2004,

  AL_NONE = 0,
  AL_INVERSE_DISTANCE = 0xD001,
  AL_INVERSE_DISTANCE_CLAMPED = 0xD002,
  AL_LINEAR_DISTANCE = 0xD003,
  AL_LINEAR_DISTANCE_CLAMPED = 0xD004,
  AL_EXPONENT_DISTANCE = 0xD005,
  AL_EXPONENT_DISTANCE_CLAMPED = 0xD006,

  ALC_DEVICE_SPECIFIER = 0x1005,
  ALC_CAPTURE_DEVICE_SPECIFIER = 0x310,
  ALC_CAPTURE_SAMPLES = 0x312,

  AL_FORMAT_MONO8 = 0x1100,
  AL_FORMAT_MONO16 = 0x1101,
  AL_FORMAT_STEREO8 = 0x1102,
  AL_FORMAT_STEREO16 = 0x1103,
  AL_FORMAT_QUAD8_LOKI = 0x10004,
  AL_FORMAT_QUAD16_LOKI = 0x10005,
  AL_FORMAT_MONO_FLOAT32 = 0x10010,
  AL_FORMAT_STEREO_FLOAT32 = 0x10011,
  AL_FORMAT_MONO_DOUBLE_EXT = 0x10012,
  AL_FORMAT_STEREO_DOUBLE_EXT = 0x10013,
  AL_FORMAT_QUAD8 = 0x1204,
  AL_FORMAT_QUAD16 = 0x1205,
  AL_FORMAT_QUAD32 = 0x1206,
  AL_FORMAT_51CHN8 = 0x120A,
  AL_FORMAT_51CHN16 = 0x120B,
  AL_FORMAT_51CHN32 = 0x120C,
  AL_FORMAT_61CHN8 = 0x120D,
  AL_FORMAT_61CHN16 = 0x120E,
  AL_FORMAT_61CHN32 = 0x120F,
  AL_FORMAT_71CHN8 = 0x1210,
  AL_FORMAT_71CHN16 = 0x1211,
  AL_FORMAT_71CHN32 = 0x1212,
};

// Channel count and bytes per sample of a sample format; 0 for a value that is no format.
int32_t FormatChannels(int32_t format);
int32_t FormatBytes(int32_t format);

// ---- The platform's audio service ----
// The narrow table through which the device layer reaches the platform (installed by the shell at
// start-up; tests install an in-memory one). Output: interleaved 32-bit floats at the device's rate
// and channel count, pulled by the platform calling render on its own thread. Capture: 16-bit mono
// samples at the capture rate, pushed by the platform calling deliver on its own thread.
using RenderFn = void (*)(void* user, float* out, int32_t frames);
using DeliverFn = void (*)(void* user, const int16_t* samples, int32_t count);
struct AudioBackend {
  // Opens the default output for `channels` channels; fills the rate and the channel count that the
  // platform will really ask for. False when no output can be had.
  bool (*openOutput)(RenderFn render, void* user, int32_t channels, int32_t* rate, int32_t* channelsOut) = nullptr;
  void (*closeOutput)() = nullptr;
  void (*startOutput)() = nullptr;
  void (*stopOutput)() = nullptr;
  // Opens the default input; fills the platform's capture rate. False when there is none.
  bool (*openCapture)(DeliverFn deliver, void* user, int32_t* rate) = nullptr;
  void (*closeCapture)() = nullptr;
  void (*startCapture)() = nullptr;
  void (*stopCapture)() = nullptr;
};
// Installs the platform table (null removes it; devices then cannot open).
void SetBackend(const AudioBackend* backend);
const AudioBackend* Backend();

// ---- Devices ----
struct ALCdevice_struct {
  virtual ~ALCdevice_struct() = default;
  virtual bool openPlayback() { return false; }
  virtual void closePlayback() {}
  virtual bool resetPlayback() { return false; }
  virtual void startPlayback() {}
  virtual void stopPlayback() {}
  virtual bool openRecording(int32_t, int32_t) { return false; }
  virtual void closeRecording() {}
  virtual void startRecording() {}
  virtual void stopRecording() {}
  virtual int32_t readSamples(int16_t*, int32_t) { return 0; }
  virtual int32_t availableSamples() { return 0; }
  // Whether the device has an output that asks for blocks, so that what plays on it advances.
  virtual bool rendering() const { return false; }

  int32_t error = 0;
  int32_t format = AL_FORMAT_STEREO16;
  int32_t frequency = 48000;
  uint32_t listenerMask = 1;
  int32_t speakerCount = 2;
  int32_t speakerChannels[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
  float panning[512][9] = {};
  // The mixer's scratch (render thread only): the list of sources of a block that mixes more of
  // them than its stack array holds.
  std::vector<struct AudioSource*> mixList;
};
using ALCdevice = ALCdevice_struct;

// The output device over the platform table.
struct ALCdevice_output : ALCdevice_struct {
  ~ALCdevice_output() override;
  bool openPlayback() override;
  void closePlayback() override;
  bool resetPlayback() override;
  void startPlayback() override;
  void stopPlayback() override;
  bool rendering() const override { return open; }
  bool open = false;
  int32_t channels = 2;
};

// The one capture device: recorded samples wait in a ring at the platform's rate and are
// down-sampled to the requested rate when read.
struct ALCdevice_capture : ALCdevice_struct {
  ~ALCdevice_capture() override;
  bool openRecording(int32_t frequency, int32_t bufferSize) override;
  void closeRecording() override;
  void startRecording() override;
  void stopRecording() override;
  int32_t readSamples(int16_t* out, int32_t count) override;
  int32_t availableSamples() override;
  bool open = false;
  std::atomic<bool> recording{false};
  RingBuffer* ring = nullptr;
  float rateRatio = 1.0f;
  std::vector<int16_t> conversion;  // one second of platform-rate samples
};

// Fills the 512-entry panning table from the device's speaker layout (front-left at -90 degrees,
// front-right at +90 degrees).
void InitSpeakerPanning(ALCdevice* device);

// Opens the output device and starts it; also without an output for us (then nothing is ever
// rendered, and the failures are printed).
ALCdevice* alcOpenDevice(const char* name);
bool alcCloseDevice(ALCdevice* device);
int32_t alcGetError(ALCdevice* device);
const char* alcGetString(ALCdevice* device, int32_t parameter);
void alcGetIntegerv(ALCdevice* device, int32_t parameter, int32_t size, int32_t* out);
ALCdevice* alcCaptureOpenDevice(const char* name, uint32_t frequency, int32_t format, int32_t bufferSize);
bool alcCaptureCloseDevice(ALCdevice* device);
void alcCaptureStart(ALCdevice* device);
void alcCaptureStop(ALCdevice* device);
void alcCaptureSamples(ALCdevice* device, int16_t* out, int32_t count);

// The utility layer of both audio systems: alutInit opens the default output device and makes a
// new context current; alutExit destroys the context and closes the device. alutGetError answers
// the last error and clears it; alutGetErrorString its text. alutCreateBufferFromFileImage makes a
// buffer of a WAV image (0 when it cannot be read); the layer keeps the decoded samples while the
// buffer exists.
enum : int32_t {
  ALUT_ERROR_NO_ERROR = 0,
  ALUT_ERROR_INVALID_OPERATION = 0x202,
  ALUT_ERROR_NO_CURRENT_CONTEXT = 0x204,
  ALUT_ERROR_OPEN_DEVICE = 0x206,
  ALUT_ERROR_CREATE_CONTEXT = 0x208,
  ALUT_ERROR_UNSUPPORTED_FILE_TYPE = 0x20C,
};
bool alutInit(int* argc, char** argv);
bool alutExit();
int32_t alutGetError();
const char* alutGetErrorString(int32_t error);
uint32_t alutCreateBufferFromFileImage(const void* data, int32_t length);

// The output device's render step: one mixed block, then the sources advance by it.
void Device_Render(ALCdevice* device, float* out, int32_t frames);

// ---- Buffers and sources ----
struct AudioBuffer {
  AudioBuffer* next = nullptr;
  AudioBuffer* previous = nullptr;
  AudioBuffer* queueNext = nullptr;
  AudioBuffer* queuePrevious = nullptr;
  const uint8_t* data = nullptr;  // the caller's bytes
  uint32_t size = 0;
  int32_t format = 0;
  int32_t frequency = 0;
  int32_t loopStart = 0;
  uint32_t frameCount = 0;
  int32_t inUse = 0;  // bindings and queue places held by sources
  uint32_t id = 0;
  std::vector<char> name{'t', 'e', 's', 't', 0};
};

struct AudioSource {
  AudioSource* next = nullptr;
  AudioSource* previous = nullptr;
  AudioBuffer* queueHead = nullptr;
  AudioBuffer* queueTail = nullptr;
  int32_t buffersQueued = 0;
  int32_t buffersProcessed = 0;
  uint32_t listenerMask = 1;
  uint32_t id = 0;
  int32_t state = AL_INITIAL;
  float gains[9] = {};
  float effectivePitch = 1.0f;
  int64_t startTime = 0;
  int32_t framesMixed = 0;
  float pitch = 1.0f;
  float gain = 1.0f;
  float coneOuterGain = 0.0f;
  float minGain = 0.0f;
  float maxGain = 1.0f;
  float coneInnerAngle = 360.0f;
  float coneOuterAngle = 360.0f;
  float referenceDistance = 1.0f;
  float maxDistance = 3.4028235e38f;
  float rolloffFactor = 1.0f;
  float position[3] = {};
  float velocity[3] = {};
  float direction[3] = {};
  bool relative = false;
  bool looping = false;
  bool listed = false;  // in the source list (false while it waits in the free list)
  int32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
  uint32_t playPosition = 0;
  uint32_t positionFraction = 0;
  float dopplerFactor = 1.0f;
  AudioBuffer* currentBuffer = nullptr;
  AudioBuffer* boundBuffer = nullptr;  // the buffer AL_BUFFER bound (holds one use)
  int32_t sourceType = AL_UNDETERMINED;
};

struct ALCcontext {
  explicit ALCcontext(ALCdevice* d) : mutex("ALC"), device(d) {}
  ~ALCcontext();
  int32_t error = AL_NO_ERROR;
  int32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
  float listenerPosition[3] = {};
  float listenerVelocity[3] = {};
  float listenerUp[3] = {0, 1, 0};
  float listenerAt[3] = {0, 0, -1};
  float listenerGain = 1.0f;
  float dopplerFactor = 1.0f;
  float dopplerVelocity = 1.0f;
  float speedOfSound = 343.3f;
  uint32_t listenerMask = 1;
  Mutex mutex;
  AudioSource* sourceHead = nullptr;
  AudioSource* sourceTail = nullptr;
  uint32_t nextSourceId = 1;
  std::vector<AudioSource*> freeSources;  // newest last
  std::vector<AudioSource*> sourcesById;  // every record ever made, by id
  AudioBuffer* bufferHead = nullptr;
  AudioBuffer* bufferTail = nullptr;
  uint32_t nextBufferId = 1;
  std::vector<AudioBuffer*> buffersById;  // live buffers by id (null once deleted)
  ALCdevice* device;
};

// The clocks shared by the per-frame update, the start of play and the mixer (microseconds).
extern const std::atomic<int64_t>& AudioFrameTime;
extern const std::atomic<int64_t>& LastMixTime;
void SetAudioFrameTime(int64_t microseconds);
void SetLastMixTime(int64_t microseconds);

ALCcontext* alcCreateContext(ALCdevice* device, const int32_t* attributes);
bool alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext();
ALCdevice* alcGetContextsDevice(ALCcontext* context);
void alcDestroyContext(ALCcontext* context);
void Context_Lock(ALCcontext* context);
void Context_Unlock(ALCcontext* context);

// The context's error word, reset to AL_NO_ERROR by the read.
int32_t alGetError();
void alDistanceModel(int32_t model);

void alListenerf(int32_t parameter, float value);
void alListener3f(int32_t parameter, float x, float y, float z);
void alListenerfv(int32_t parameter, const float* values);
void alListenerMask(uint32_t mask);

void alGenBuffers(int32_t n, uint32_t* ids);
void alDeleteBuffers(int32_t n, const uint32_t* ids);
bool alIsBuffer(uint32_t id);
void alBufferData(uint32_t id, int32_t format, const void* data, int32_t size, int32_t frequency);
void alGetBufferi(uint32_t id, int32_t parameter, int32_t* out);
void alBufferName(uint32_t id, const char* name);

void alGenSources(int32_t n, uint32_t* ids);
void alDeleteSources(int32_t n, const uint32_t* ids);
void alSourcePlay(uint32_t id);
void alSourcePlayv(int32_t n, const uint32_t* ids);
void alSourcePause(uint32_t id);
void alSourceStop(uint32_t id);
void alSourceListenerMask(uint32_t id, uint32_t mask);
void alSourcei(uint32_t id, int32_t parameter, int32_t value);
void alSourcef(uint32_t id, int32_t parameter, float value);
void alSource3f(uint32_t id, int32_t parameter, float x, float y, float z);
void alGetSourcei(uint32_t id, int32_t parameter, int32_t* out);
void alGetSourcef(uint32_t id, int32_t parameter, float* out);
void alSourceQueueBuffers(uint32_t id, int32_t n, const uint32_t* buffers);
void alSourceUnqueueBuffers(uint32_t id, int32_t n, uint32_t* buffers);

// ---- The mixer (render thread) ----
void ALu_Mix(ALCdevice* device, void* out, int32_t frames);
void ALu_AdvanceSources(ALCdevice* device, int32_t frames);
void ALu_CalcSourceGains3D(AudioSource* source, ALCcontext* context, ALCdevice* device);
void ALu_CalcSourceGains2D(AudioSource* source, ALCcontext* context, ALCdevice* device);
// The resampling step of a source on a device: 14 fraction bits.
uint32_t ALu_Step(const AudioBuffer* buffer, float pitch, const ALCdevice* device);

}  // namespace kxal
