// The two audio devices over the platform's audio service: the output device, whose render step
// mixes the current context into each block the platform asks for, and the one capture device,
// which keeps recorded samples in a ring and down-samples them to the requested rate when read.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "platform/Platform_Console.h"
#include "platform/Platform_RingBuffer.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"

namespace kxal {

namespace {

// Null until SetBackend stores a table. The device methods load it afresh and test both the
// pointer and the entry they call, so a backend may leave out functions such as closeOutput or
// startOutput.
std::atomic<const AudioBackend*> g_backend{nullptr};
// Made by the first alcCaptureOpenDevice and handed out again by later ones; closing the device
// leaves this object in place.
ALCdevice_capture* g_capture = nullptr;

void Render(void* user, float* out, int32_t frames) { Device_Render(static_cast<ALCdevice*>(user), out, frames); }

// Called by the capture service with 16-bit samples. The ring counts bytes, hence the doubling:
// 480 samples become 960 bytes. Blocks that arrive while `recording` is false are dropped.
void Deliver(void* user, const int16_t* samples, int32_t count) {
  auto* d = static_cast<ALCdevice_capture*>(user);
  if (d->recording.load() && d->ring && count > 0) d->ring->Write(samples, uint32_t(count) * 2u);
}

constexpr float kPi = 3.14159265358979f;

}  // namespace

void SetBackend(const AudioBackend* backend) { g_backend.store(backend); }
const AudioBackend* Backend() { return g_backend.load(); }

// The block is mixed first and the sources are then moved on by the same number of frames, so the
// mix sees them where the previous block left them.
void Device_Render(ALCdevice* device, float* out, int32_t frames) {
  ALu_Mix(device, out, frames);
  ALu_AdvanceSources(device, frames);
}

// Fills a table of speaker weights for 512 directions, so that a direction can be turned into
// gains by lookup. Each direction lies between two neighbouring speakers and is shared by them as
// cos and sin of one angle, which keeps the sum of the squared weights at 1.
void InitSpeakerPanning(ALCdevice* d) {
  const float angles[2] = {-kPi / 2, kPi / 2};
  const int32_t slots[2] = {0, 1};
  d->speakerCount = 2;
  d->speakerChannels[0] = 0;
  d->speakerChannels[1] = 1;
  const int32_t n = d->speakerCount;
  // The index runs round the circle in four quarters of 128 steps, and theta stays between -pi and
  // pi. Index 0 is angle 0, 64 is atan(64/64) = pi/4, 128 is pi/2, 256 is -pi and 384 is -pi/2.
  for (int32_t p = 0; p < 512; ++p) {
    float theta;
    if (p < 128)
      theta = std::atan(float(p) / float(128 - p));
    else if (p < 256)
      theta = kPi / 2 + std::atan(float(p - 128) / float(256 - p));
    else if (p < 384)
      theta = -kPi + std::atan(float(p - 256) / float(384 - p));
    else
      theta = -kPi / 2 + std::atan(float(p - 384) / float(512 - p));
    float* w = d->panning[p];
    // All nine channel weights are cleared first, since at most two of them are written below.
    std::fill(w, w + 9, 0.0f);
    bool found = false;
    for (int32_t i = 1; i < n && !found; ++i) {
      if (angles[i - 1] <= theta && theta < angles[i]) {
        // Maps the span between two speakers onto 0 to pi/2. For theta 0 between -pi/2 and pi/2, t
        // is pi/4 and both speakers get about 0.707; at theta -pi/2, t is 0 and the first speaker
        // gets everything.
        const float t = (theta - angles[i - 1]) * (kPi / 2) / (angles[i] - angles[i - 1]);
        w[slots[i - 1]] = std::cos(t);
        w[slots[i]] = std::sin(t);
        found = true;
      }
    }
    // No pair encloses theta, so it lies in the gap from the last speaker round to the first.
    // Angles below the first speaker gain a full turn to make the span continuous: -pi becomes pi,
    // halfway through the gap, and again gives 0.707 to both.
    if (!found) {
      const float t2 = theta < angles[0] ? theta + 2 * kPi : theta;
      const float t = (t2 - angles[n - 1]) * (kPi / 2) / (angles[0] + 2 * kPi - angles[n - 1]);
      w[slots[n - 1]] = std::cos(t);
      w[slots[0]] = std::sin(t);
    }
  }
}

// ---- Output ----

ALCdevice_output::~ALCdevice_output() { closePlayback(); }

// Asks for two channels but accepts 1, 2 or 8. `open`, `frequency` and `channels` are set only on
// success, and the other playback methods go by `open`. The backend receives `this` as callback
// data, so the device has to stay alive until closeOutput.
bool ALCdevice_output::openPlayback() {
  const AudioBackend* b = Backend();
  if (!b || !b->openOutput) {
    DebugConsole->Output("Error: no audio output service\n");
    return false;
  }
  int32_t rate = 0, got = 0;
  // Stereo is asked for; an output that insists on a layout the mixer has no functions for
  // (quad, 5.1, 6.1 ...) is opened again as stereo.
  if (!b->openOutput(Render, this, 2, &rate, &got)) {
    DebugConsole->Output("Error: unable to open the default audio output device\n");
    return false;
  }
  if (got != 1 && got != 2 && got != 8) {
    DebugConsole->Output("Warning: unhandled channel count %d, using Stereo\n", got);
    // The first stream is closed before the second is opened, and this time only exactly two
    // channels will do.
    if (b->closeOutput) b->closeOutput();
    if (!b->openOutput(Render, this, 2, &rate, &got) || got != 2) {
      if (b->closeOutput) b->closeOutput();
      DebugConsole->Output("Error: unable to open the default audio output device\n");
      return false;
    }
  }
  open = true;
  frequency = rate;
  channels = got;
  return true;
}

void ALCdevice_output::closePlayback() {
  if (!open) return;
  if (const AudioBackend* b = Backend(); b && b->closeOutput) b->closeOutput();
  open = false;
}

// Derives the mix format from the channel count found by openPlayback, so it has to run after it:
// 1 gives mono, 8 gives 7.1 and what remains is stereo.
bool ALCdevice_output::resetPlayback() {
  if (!open) {
    DebugConsole->Output("Error: resetPlayback : no audio output is open\n");
    return false;
  }
  format = channels == 1 ? AL_FORMAT_MONO_FLOAT32 : channels == 8 ? AL_FORMAT_71CHN32 : AL_FORMAT_STEREO_FLOAT32;
  return true;
}

void ALCdevice_output::startPlayback() {
  if (!open) {
    DebugConsole->Output("Error: startPlayback : no audio output is open\n");
    return;
  }
  if (const AudioBackend* b = Backend(); b && b->startOutput) b->startOutput();
}

void ALCdevice_output::stopPlayback() {
  if (const AudioBackend* b = Backend(); open && b && b->stopOutput) b->stopOutput();
}

ALCdevice* alcOpenDevice(const char*) {
  // The device is returned also when no output could be opened: nothing is then ever rendered,
  // and each later step says that it failed.
  auto* d = new ALCdevice_output;
  d->openPlayback();
  InitSpeakerPanning(d);
  d->resetPlayback();
  d->startPlayback();
  return d;
}

// Stops and closes the output before the delete, because the render callback holds a pointer to
// this device. False is returned only for a null device.
bool alcCloseDevice(ALCdevice* device) {
  if (!device) return false;
  device->stopPlayback();
  device->closePlayback();
  delete device;
  return true;
}

int32_t alcGetError(ALCdevice* device) { return device ? device->error : 0; }

const char* alcGetString(ALCdevice* device, int32_t parameter) {
  // The explicit zero plus the implicit one end the text with two zero bytes, the usual end mark
  // of an OpenAL name list.
  static const char kCaptureNames[] = "default\0";
  if (parameter == ALC_DEVICE_SPECIFIER) return device ? "KxOpenAL Device" : nullptr;
  if (parameter == ALC_CAPTURE_DEVICE_SPECIFIER) {
    if (!device) return kCaptureNames;
    DebugConsole->Output("KxOpenAl alcGetString currently does not support getting the name of a device\n");
    return nullptr;
  }
  DebugConsole->Output("KxOpenAl alcGetIntegerv currently does not support parameter %d\n", parameter);
  return nullptr;
}

void alcGetIntegerv(ALCdevice* device, int32_t parameter, int32_t size, int32_t* out) {
  if (parameter == ALC_CAPTURE_SAMPLES) {
    if (size > 0 && out && device) out[0] = device->availableSamples();
    return;
  }
  DebugConsole->Output("KxOpenAl alcGetIntegerv currently does not support parameter %d\n", parameter);
}

// ---- Capture ----

ALCdevice_capture::~ALCdevice_capture() { closeRecording(); }

// Prepares a recording at rate `f`; the second argument is ignored. Nothing is delivered into the
// ring until startRecording sets `recording`.
bool ALCdevice_capture::openRecording(int32_t f, int32_t) {
  const AudioBackend* b = Backend();
  if (!b || !b->openCapture) {
    DebugConsole->Output("Error : openRecording : no audio input service\n");
    return false;
  }
  int32_t hardwareRate = 0;
  if (f <= 0 || !b->openCapture(Deliver, this, &hardwareRate) || hardwareRate <= 0) {
    DebugConsole->Output("Error : openRecording : unable to open the default audio input device\n");
    return false;
  }
  open = true;
  frequency = f;
  // Platform samples per requested sample: 48000 Hz hardware read at 16000 Hz gives 3.0. The
  // reading code scales all its counts by it.
  rateRatio = float(double(hardwareRate) / double(f));
  // n is the size in bytes of one second of 16-bit mono samples. At 48000 Hz it is 96000, so the
  // conversion buffer holds 48000 samples and the ring 3072000 bytes, or 32 seconds.
  const uint32_t n = uint32_t(2 * hardwareRate);
  conversion.assign(n / 2, 0);
  ring = new RingBuffer(32 * n);
  return true;
}

// Delivery is stopped and the capture closed before the ring is deleted, because Deliver writes
// into that ring. Calling it again is harmless: `open` is then false and the ring null.
void ALCdevice_capture::closeRecording() {
  if (recording.load()) stopRecording();
  if (open) {
    if (const AudioBackend* b = Backend(); b && b->closeCapture) b->closeCapture();
    open = false;
  }
  delete ring;
  ring = nullptr;
  conversion.clear();
}

// Starts afresh each time: closing first throws away samples not yet read. The rate is fixed at
// 16000 Hz here, whatever was passed to alcCaptureOpenDevice.
void ALCdevice_capture::startRecording() {
  closeRecording();
  if (!openRecording(16000, 32000)) return;
  // Set before the service starts, or Deliver would drop the first blocks.
  recording.store(true);
  if (const AudioBackend* b = Backend(); b && b->startCapture) b->startCapture();
}

// Clears the flag first, so that blocks still on their way are ignored. The ring is kept, and what
// was recorded can still be read until the device is closed or started again.
void ALCdevice_capture::stopRecording() {
  recording.store(false);
  if (const AudioBackend* b = Backend(); open && b && b->stopCapture) b->stopCapture();
}

int32_t ALCdevice_capture::availableSamples() {
  if (!ring || rateRatio <= 0.0f) return 0;
  // Converts bytes waiting in the ring into samples at the requested rate: 96000 bytes at a ratio
  // of 3 are 16000 samples.
  return int32_t(double(ring->BytesAvailable()) / (2.0 * double(rateRatio)));
}

namespace {

// Down-samples at most one second of platform samples from the ring into `count` samples at the
// requested rate, by running halving averages; missing samples read as silence.
void ReadPiece(RingBuffer& ring, std::vector<int16_t>& conversion, float rateRatio, int16_t* out, int32_t count) {
  // Bytes of platform samples that cover `count` results, rounded down to an even number so that
  // no 16-bit sample is split, and then limited to the size of the conversion buffer.
  uint32_t want = uint32_t(2.0 * double(count) * double(rateRatio)) & ~1u;
  want = std::min<uint32_t>(want, uint32_t(conversion.size() * 2));
  const uint32_t got = ring.Read(conversion.data(), want) / 2;
  // The ratio in fixed point with 14 fractional bits; 3.0 becomes 49152. Multiplying it by i in 64
  // bits keeps long requests from overflowing.
  const uint32_t step = uint32_t(double(rateRatio) * 16384.0);
  uint32_t p = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t e = uint32_t((uint64_t(step) * uint64_t(i)) >> 14);
    auto sample = [&](uint32_t j) { return j < got ? conversion[j] : int16_t(0); };
    if (p == e) {
      out[i] = sample(p);
      continue;
    }
    int32_t v = sample(p);
    // Each step halves the sum, so later samples weigh more. With ratio 3, out[1] starts from
    // sample 0 and takes in samples 0, 1 and 2, which end up with weights 1/4, 1/4 and 1/2.
    for (uint32_t j = p; j < e; ++j) {
      v = int16_t(uint16_t(v + sample(j)));
      v >>= 1;
    }
    p = e;
    out[i] = int16_t(v);
  }
}

}  // namespace

int32_t ALCdevice_capture::readSamples(int16_t* out, int32_t count) {
  if (!ring || !out || count <= 0 || rateRatio <= 0.0f) return 0;
  // The conversion buffer holds one second of platform samples: a longer request is read one
  // second at a time.
  const int32_t piece = std::max(1, int32_t(double(conversion.size()) / double(rateRatio)));
  for (int32_t done = 0; done < count; done += piece)
    ReadPiece(*ring, conversion, rateRatio, out + done, std::min(piece, count - done));
  // The full count is reported even when the ring ran short, as the rest was filled with silence.
  return count;
}

// The name, rate, format and size arguments are ignored, and the input itself is not opened until
// alcCaptureStart.
ALCdevice* alcCaptureOpenDevice(const char*, uint32_t, int32_t, int32_t) {
  if (!g_capture) g_capture = new ALCdevice_capture;
  return g_capture;
}

bool alcCaptureCloseDevice(ALCdevice* device) {
  if (!device) return false;
  device->stopRecording();
  device->closeRecording();
  return true;
}

void alcCaptureStart(ALCdevice* device) {
  if (device) device->startRecording();
}
void alcCaptureStop(ALCdevice* device) {
  if (device) device->stopRecording();
}
void alcCaptureSamples(ALCdevice* device, int16_t* out, int32_t count) {
  if (device) device->readSamples(out, count);
}

// ---- The utility layer ----

namespace {
ALCdevice* g_alutDevice = nullptr;
ALCcontext* g_alutContext = nullptr;
int32_t g_alutError = ALUT_ERROR_NO_ERROR;
// The decoded samples of the buffers the layer made, by buffer name.
std::map<uint32_t, std::vector<uint8_t>>& AlutSamples() {
  static auto* samples = new std::map<uint32_t, std::vector<uint8_t>>();
  return *samples;
}
}  // namespace

// Opens device and context as a pair and undoes the first if the second fails, so that either both
// globals are set or neither is.
bool alutInit(int*, char**) {
  if (g_alutContext) {
    g_alutError = ALUT_ERROR_INVALID_OPERATION;
    return false;
  }
  g_alutDevice = alcOpenDevice(nullptr);
  if (!g_alutDevice) {
    g_alutError = ALUT_ERROR_OPEN_DEVICE;
    return false;
  }
  g_alutContext = alcCreateContext(g_alutDevice, nullptr);
  if (!g_alutContext) {
    alcCloseDevice(g_alutDevice);
    g_alutDevice = nullptr;
    g_alutError = ALUT_ERROR_CREATE_CONTEXT;
    return false;
  }
  alcMakeContextCurrent(g_alutContext);
  return true;
}

bool alutExit() {
  if (!g_alutContext) {
    g_alutError = ALUT_ERROR_INVALID_OPERATION;
    return false;
  }
  // The output stops first, so that no block is being mixed while the context goes.
  alcCloseDevice(g_alutDevice);
  alcDestroyContext(g_alutContext);
  g_alutDevice = nullptr;
  g_alutContext = nullptr;
  AlutSamples().clear();
  return true;
}

uint32_t alutCreateBufferFromFileImage(const void* data, int32_t length) {
  // The samples of buffers deleted since go first.
  std::map<uint32_t, std::vector<uint8_t>>& kept = AlutSamples();
  // erase returns the following entry, so the loop can go on after removing the current one.
  for (auto it = kept.begin(); it != kept.end();) it = alIsBuffer(it->first) ? std::next(it) : kept.erase(it);
  std::vector<uint8_t> samples;
  int32_t format = 0, rate = 0;
  if (!data || length <= 0 ||
      !Audio_DecodeWav(static_cast<const uint8_t*>(data), uint32_t(length), &samples, &format, &rate)) {
    g_alutError = ALUT_ERROR_UNSUPPORTED_FILE_TYPE;
    return 0;
  }
  uint32_t id = 0;
  alGenBuffers(1, &id);
  if (id == 0) return 0;
  alBufferData(id, format, samples.data(), int32_t(samples.size()), rate);
  // Moving the vector keeps its heap block, so the address just given to alBufferData stays valid
  // for as long as this map entry lives.
  kept[id] = std::move(samples);
  return id;
}

// Reading the error also resets it, so each failure is reported once.
int32_t alutGetError() {
  const int32_t e = g_alutError;
  g_alutError = ALUT_ERROR_NO_ERROR;
  return e;
}

const char* alutGetErrorString(int32_t error) {
  switch (error) {
    case ALUT_ERROR_NO_ERROR:
      return "No error";
    case ALUT_ERROR_INVALID_OPERATION:
      return "The utility layer is already open, or not open";
    case ALUT_ERROR_NO_CURRENT_CONTEXT:
      return "There is no current context";
    case ALUT_ERROR_OPEN_DEVICE:
      return "The audio device could not be opened";
    case ALUT_ERROR_CREATE_CONTEXT:
      return "The audio context could not be created";
    case ALUT_ERROR_UNSUPPORTED_FILE_TYPE:
      return "Unsupported file type";
    default:
      return "An unknown error";
  }
}

}  // namespace kxal
