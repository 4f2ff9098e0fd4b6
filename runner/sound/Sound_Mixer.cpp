// The software mixer: each output block, the playing sources of the current context get their
// channel gains, are resampled by a fixed-point step (14 fraction bits, nearest lower sample) and
// added into a float mix buffer by a function chosen by source format and output channel count;
// the block is then written in the device format, and the sources advance by it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Timing.h"
#include "sound/Sound_AL.h"

namespace kxal {

namespace {

// The mix buffer of the render thread, a block of the memory manager: replaced by a larger one
// (zero-filled) when a block needs more, never shrunk.
float* g_mixBuffer = nullptr;
uint64_t g_mixBytes = 0;

// The sources of one block are listed in an array on the render thread's stack; more than this many
// playing at once (a script may ask for any number of channels) go into the device's list.
constexpr int32_t kStackMixSources = 128;

// Makes sure the mix buffer holds `floats` floats; false when no such block can be had.
bool ReserveMixBuffer(size_t floats) {
  const uint64_t bytes = uint64_t(floats) * sizeof(float);
  if (bytes <= g_mixBytes) return true;
  if (bytes > UINT32_MAX) return false;
  void* bigger = MEM_ALLOC(uint32_t(bytes), true);
  if (!bigger) return false;
  MEM_FREE(g_mixBuffer);
  g_mixBuffer = static_cast<float*>(bigger);
  g_mixBytes = bytes;
  return true;
}

// One sample of a source frame as a float.
struct U8 {
  static constexpr int kBytes = 1;
  static float Get(const uint8_t* p) { return float(int32_t(*p) - 128) * 0.0078125f; }
};
struct S16 {
  static constexpr int kBytes = 2;
  static float Get(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return float(v) * 0.000030517578f;
  }
};
struct F32 {
  static constexpr int kBytes = 4;
  static float Get(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
  }
};

// Moves a read position that reached the end of its buffer on: within the loop of a looping
// source, or into the following queued buffers. False when the source has nothing more to read
// (no next buffer, or one of another format than the function reads).
bool WrapRead(const AudioBuffer*& b, uint64_t& p, bool looping) {
  const int32_t format = b->format;
  while (p >= b->frameCount) {
    const uint64_t e = p - b->frameCount;
    if (looping) {
      const uint64_t start = uint64_t(std::max(b->loopStart, 0));
      if (start >= b->frameCount) return false;
      p = start + e % (b->frameCount - start);
    } else {
      const AudioBuffer* next = b->queueNext;
      if (!next || next->format != format) return false;
      b = next;
      p = uint64_t(std::max(next->loopStart, 0)) + e;
    }
  }
  return true;
}

// Adds count frames of a source into out (interleaved, OUT channels per frame).
template <int OUT, typename T, int SRC>
void MixSource(float* out, int32_t count, const AudioBuffer* buffer, const AudioSource* source,
               const ALCdevice* device) {
  const uint32_t step = ALu_Step(buffer, OUT == 8 ? source->pitch : source->effectivePitch, device);
  const float* g = source->gains;
  const float g0 = g[0], g1 = g[1];
  uint64_t p = source->playPosition;
  uint64_t f = source->positionFraction;
  const AudioBuffer* b = buffer;
  int32_t i = 0;
  constexpr int kFrame = T::kBytes * SRC;
  while (i < count) {
    if (!WrapRead(b, p, source->looping)) return;
    // Frames this buffer can give before the position reaches its end.
    const uint64_t room = ((uint64_t(b->frameCount) - p) << 14) - f;
    const uint64_t fit = step == 0 ? UINT64_MAX : (room - 1) / step + 1;
    const int32_t run = int32_t(std::min<uint64_t>(uint64_t(count - i), fit));
    const uint8_t* data = b->data;
    uint64_t acc = (p << 14) | f;
    float* o = out + size_t(i) * OUT;
    for (int32_t k = 0; k < run; ++k, o += OUT) {
      const uint8_t* frame = data + (acc >> 14) * kFrame;
      acc += step;
      if constexpr (SRC == 1) {
        const float s = T::Get(frame);
        if constexpr (OUT == 1) {
          o[0] += s * g0;
        } else if constexpr (OUT == 2) {
          o[0] += s * g0;
          o[1] += s * g1;
        } else {
          for (int c = 0; c < 8; ++c) o[c] += s * g[c];
        }
      } else {
        const float l = T::Get(frame), r = T::Get(frame + T::kBytes);
        if constexpr (OUT == 1) {
          o[0] += l * g0 + r * g0;
        } else if constexpr (OUT == 2) {
          o[0] += l * g0;
          o[1] += r * g1;
        } else {
          const float m = (l + r) * 0.5f;
          o[0] += l * g[0];
          o[1] += r * g[1];
          o[2] += m * g[2];
          o[3] += m * g[3];
          o[4] += l * g[4];
          o[5] += r * g[5];
          o[6] += l * g[6];
          o[7] += r * g[7];
        }
      }
    }
    p = acc >> 14;
    f = acc & 16383;
    i += run;
  }
}

using MixFn = void (*)(float*, int32_t, const AudioBuffer*, const AudioSource*, const ALCdevice*);

// The mixing functions by source format and output channel count (mono, stereo, 8).
constexpr MixFn Mix_Mono8_Mono = MixSource<1, U8, 1>, Mix_Mono8_Stereo = MixSource<2, U8, 1>,
                Mix_Mono8_8 = MixSource<8, U8, 1>;
constexpr MixFn Mix_Stereo8_Mono = MixSource<1, U8, 2>, Mix_Stereo8_Stereo = MixSource<2, U8, 2>,
                Mix_Stereo8_8 = MixSource<8, U8, 2>;
constexpr MixFn Mix_Mono16_Mono = MixSource<1, S16, 1>, Mix_Mono16_Stereo = MixSource<2, S16, 1>,
                Mix_Mono16_8 = MixSource<8, S16, 1>;
constexpr MixFn Mix_Stereo16_Mono = MixSource<1, S16, 2>, Mix_Stereo16_Stereo = MixSource<2, S16, 2>,
                Mix_Stereo16_8 = MixSource<8, S16, 2>;
constexpr MixFn Mix_MonoFloat_Mono = MixSource<1, F32, 1>, Mix_MonoFloat_Stereo = MixSource<2, F32, 1>,
                Mix_MonoFloat_8 = MixSource<8, F32, 1>;
constexpr MixFn Mix_StereoFloat_Mono = MixSource<1, F32, 2>, Mix_StereoFloat_Stereo = MixSource<2, F32, 2>,
                Mix_StereoFloat_8 = MixSource<8, F32, 2>;

// [output: mono, stereo, 8][source sample bytes: 1, 2, 4][source channels: 1, 2]
constexpr MixFn kMix[3][3][2] = {
    {{Mix_Mono8_Mono, Mix_Stereo8_Mono},
     {Mix_Mono16_Mono, Mix_Stereo16_Mono},
     {Mix_MonoFloat_Mono, Mix_StereoFloat_Mono}},
    {{Mix_Mono8_Stereo, Mix_Stereo8_Stereo},
     {Mix_Mono16_Stereo, Mix_Stereo16_Stereo},
     {Mix_MonoFloat_Stereo, Mix_StereoFloat_Stereo}},
    {{Mix_Mono8_8, Mix_Stereo8_8}, {Mix_Mono16_8, Mix_Stereo16_8}, {Mix_MonoFloat_8, Mix_StereoFloat_8}}};

// The mixing function for (output channels, source bytes, source channels); null when none.
MixFn FindMix(int32_t out, int32_t bytes, int32_t channels) {
  const int bi = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : -1;
  if (bi < 0 || channels < 1 || channels > 2) return nullptr;
  switch (out) {
    case 1:
      return kMix[0][bi][channels - 1];
    case 2:
      return kMix[1][bi][channels - 1];
    case 8:
      return kMix[2][bi][channels - 1];
    default:
      return nullptr;
  }
}

bool Audible(const AudioSource* s) { return s->state == AL_PLAYING && s->currentBuffer && s->gain > 0.01f; }

float Length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The panning table entry of a direction (x, z) in listener space.
int32_t PanEntry(float x, float z) {
  const float ax = std::fabs(x), az = std::fabs(z);
  int32_t k = 0;
  if (ax + az != 0.0f) k = int32_t(double(ax * 128.0f / (ax + az)) + 0.5);
  const int32_t e = z <= 0.0f ? k : 256 - k;
  const int32_t index = x >= 0.0f ? e : 512 - e;
  return ((index % 512) + 512) % 512;
}

// The speaker gains of a source from its table entry, distance weight and overall gain.
void SpeakerGains(AudioSource* s, const ALCdevice* d, int32_t entry, float x, float z, float gain) {
  std::fill(s->gains, s->gains + 9, 0.0f);
  const int32_t n = d->speakerCount;
  if (n <= 0) return;
  const float dg = std::sqrt(x * x + z * z);
  const float ambient = (1.0f - dg) * 1.0f / std::sqrt(float(n));
  for (int32_t i = 0; i < n && i < 9; ++i) {
    const int32_t slot = d->speakerChannels[i];
    s->gains[i] = (d->panning[entry][slot] * dg + ambient) * gain;
  }
}

float Attenuation(int32_t model, float dist, float ref, float max, float r) {
  float a = 1.0f;
  switch (model) {
    case AL_INVERSE_DISTANCE_CLAMPED:
      if (!(ref > 0.0f && max >= ref)) break;
      dist = std::min(std::max(dist, ref), max);
      [[fallthrough]];
    case AL_INVERSE_DISTANCE:
      if (ref > 0.0f) {
        const float den = ref + r * (dist - ref);
        if (den > 0.0f) a = ref / den;
      }
      break;
    case AL_LINEAR_DISTANCE_CLAMPED:
      if (!(max >= ref)) break;
      dist = std::min(std::max(dist, ref), max);
      [[fallthrough]];
    case AL_LINEAR_DISTANCE:
      if (max != ref) a = 1.0f + r * (ref - std::min(dist, max)) / (max - ref);
      break;
    case AL_EXPONENT_DISTANCE_CLAMPED:
      if (!(max >= ref)) break;
      dist = std::min(std::max(dist, ref), max);
      [[fallthrough]];
    case AL_EXPONENT_DISTANCE:
      if (ref > 0.0f && dist > 0.0f) a = float(std::pow(double(dist / ref), double(-r)));
      break;
    default:
      break;
  }
  return a;
}

}  // namespace

uint32_t ALu_Step(const AudioBuffer* buffer, float pitch, const ALCdevice* device) {
  if (device->frequency <= 0) return 0;
  const float step = float(buffer->frequency) * pitch / float(device->frequency) * 16384.0f;
  // Beyond any pitch the engine sets; kept inside the 32-bit step rather than wrapped.
  if (!(step > 0.0f)) return 0;
  return step >= 2147483648.0f ? 0x80000000u : uint32_t(step);
}

void ALu_CalcSourceGains3D(AudioSource* s, ALCcontext* c, ALCdevice* d) {
  const float df = s->dopplerFactor * c->dopplerFactor;
  float p[3], v[3], w[3], lv[3] = {0, 0, 0};
  if (s->relative) {
    std::memcpy(p, s->position, sizeof p);
    std::memcpy(v, s->velocity, sizeof v);
    std::memcpy(w, s->direction, sizeof w);
  } else {
    float n[3], u[3], r[3], b[3];
    std::memcpy(n, c->listenerAt, sizeof n);
    std::memcpy(u, c->listenerUp, sizeof u);
    auto normalise = [](float* x) {
      const float len = Length(x);
      if (len != 0.0f)
        for (int i = 0; i < 3; ++i) x[i] /= len;
    };
    normalise(n);
    normalise(u);
    r[0] = n[1] * u[2] - n[2] * u[1];
    r[1] = n[2] * u[0] - n[0] * u[2];
    r[2] = n[0] * u[1] - n[1] * u[0];
    normalise(r);
    for (int i = 0; i < 3; ++i) b[i] = -n[i];
    auto to = [&](const float* x, float* out) {
      out[0] = Dot(r, x);
      out[1] = Dot(u, x);
      out[2] = Dot(b, x);
    };
    float rel[3];
    for (int i = 0; i < 3; ++i) rel[i] = s->position[i] - c->listenerPosition[i];
    to(rel, p);
    to(s->velocity, v);
    to(s->direction, w);
    to(c->listenerVelocity, lv);
  }
  const float dist = Length(p);
  float l[3];
  for (int i = 0; i < 3; ++i) l[i] = dist != 0.0f ? -p[i] / dist : -p[i];
  const float wl = Length(w);
  if (wl != 0.0f)
    for (int i = 0; i < 3; ++i) w[i] /= wl;

  const float ref = s->referenceDistance, max = s->maxDistance;
  const float a = Attenuation(c->distanceModel, dist, ref, max, s->rolloffFactor);

  const float angle = wl != 0.0f ? std::acos(std::max(-1.0f, std::min(1.0f, Dot(w, l)))) * 57.295776f : 90.0f;
  float k = 1.0f;
  if (angle > s->coneOuterAngle)
    k = s->coneOuterGain;
  else if (angle >= s->coneInnerAngle && s->coneOuterAngle != s->coneInnerAngle)
    k = 1.0f + (s->coneOuterGain - 1.0f) * (angle - s->coneInnerAngle) / (s->coneOuterAngle - s->coneInnerAngle);

  if (df == 0.0f) {
    s->effectivePitch = s->pitch;
  } else {
    const float ss = c->speedOfSound * c->dopplerVelocity;
    const float lim = ss / df;
    auto clampV = [&](float x) { return x >= lim ? lim - 1.0f : x <= -lim ? 1.0f - lim : x; };
    const float vs = clampV(Dot(v, l)), vl = clampV(Dot(lv, l));
    s->effectivePitch = s->pitch * (ss - df * vl) / (ss - df * vs);
  }

  const float d2 = std::max(dist, ref);
  float x = p[0], z = p[2];
  if (d2 > 0.0f) {
    x /= d2;
    z /= d2;
  }
  float g = a * s->gain * k;
  g = std::min(g, s->maxGain);
  g = std::max(g, s->minGain);
  g *= c->listenerGain;
  SpeakerGains(s, d, PanEntry(x, z), x, z, g);
}

void ALu_CalcSourceGains2D(AudioSource* s, ALCcontext* c, ALCdevice* d) {
  s->effectivePitch = s->pitch;
  const float g = std::max(std::min(s->gain, s->maxGain), s->minGain) * c->listenerGain;
  float x = s->position[0], z = s->position[2];
  const float len = Length(s->position);
  if (len != 0.0f) {
    x /= len;
    z /= len;
  }
  SpeakerGains(s, d, PanEntry(x, z), x, z, g);
}

void ALu_Mix(ALCdevice* device, void* out, int32_t frames) {
  ALCcontext* c = alcGetCurrentContext();
  if (!c || frames <= 0) return;
  MutexLock lock(c->mutex);
  // The sources to mix, in list order: counted, then collected.
  auto mixed = [device](const AudioSource* s) { return Audible(s) && (s->listenerMask & device->listenerMask) != 0; };
  int32_t count = 0;
  for (const AudioSource* s = c->sourceHead; s; s = s->next)
    if (mixed(s)) ++count;
  AudioSource* onStack[kStackMixSources];
  AudioSource** list = onStack;
  if (count > kStackMixSources) {
    device->mixList.resize(size_t(count));
    list = device->mixList.data();
  }
  int32_t collected = 0;
  for (AudioSource* s = c->sourceHead; s && collected < count; s = s->next)
    if (mixed(s)) list[collected++] = s;

  const int32_t channels = FormatChannels(device->format), bytes = FormatBytes(device->format);
  const size_t floats = size_t(frames) * size_t(channels);
  if (!ReserveMixBuffer(floats)) return;
  std::fill(g_mixBuffer, g_mixBuffer + floats, 0.0f);
  if (channels != 1 && channels != 2 && channels != 8) {
    DebugConsole->Output("No mixing functions for %d destination channels\n", channels);
    return;
  }
  const int64_t last = LastMixTime.load();
  for (int32_t k = 0; k < collected; ++k) {
    AudioSource* s = list[k];
    const AudioBuffer* b = s->currentBuffer;
    const int32_t bc = FormatChannels(b->format), bb = FormatBytes(b->format);
    int32_t offset = 0;
    s->framesMixed = 0;
    if (s->playPosition == 0 && last > 0) {
      const int64_t q = (s->startTime - last) * int64_t(b->frequency);
      if (q >= 1000000) {
        const int64_t o = q / 1000000;
        offset = o >= frames ? frames : int32_t(o);
        s->framesMixed = o >= frames ? 0 : frames - int32_t(o);
      }
    }
    if (bc == 1)
      ALu_CalcSourceGains3D(s, c, device);
    else
      ALu_CalcSourceGains2D(s, c, device);
    MixFn fn = FindMix(channels, bb, bc);
    if (!fn) {
      if (bb != 1 && bb != 2 && bb != 4)
        DebugConsole->Output("no mixing function for %d source bytes\n", bb);
      else
        DebugConsole->Output("no mixing function for %d source channels\n", bc);
      continue;
    }
    if (frames - offset > 0 && b->data)
      fn(g_mixBuffer + size_t(offset) * size_t(channels), frames - offset, b, s, device);
  }
  if (bytes == 4) {
    // The floats go out as they are, also beyond full scale (the platform's conversion holds them);
    // a damaged float sound's NaN goes out as silence.
    float* o = static_cast<float*>(out);
    for (size_t i = 0; i < floats; ++i) {
      const float x = g_mixBuffer[i];
      o[i] = x == x ? x : 0.0f;
    }
  } else if (bytes == 2) {
    int16_t* o = static_cast<int16_t*>(out);
    for (size_t i = 0; i < floats; ++i) {
      const float x = std::min(std::max(g_mixBuffer[i] * 32768.0f, -32768.0f), 32767.0f);
      o[i] = int16_t(x);
    }
  }
  SetLastMixTime(Timing_Time());
}

void ALu_AdvanceSources(ALCdevice* device, int32_t frames) {
  ALCcontext* c = alcGetCurrentContext();
  if (!c) return;
  MutexLock lock(c->mutex);
  for (AudioSource* s = c->sourceHead; s; s = s->next) {
    if (!Audible(s)) continue;
    const uint64_t n = s->framesMixed > 0 ? uint64_t(s->framesMixed) : uint64_t(std::max(frames, 0));
    AudioBuffer* b = s->currentBuffer;
    // 64-bit: the step times a block overflows 32 bits at high pitches.
    const uint64_t a = uint64_t(ALu_Step(b, s->pitch, device)) * n + s->positionFraction;
    uint64_t p = uint64_t(s->playPosition) + (a >> 14);
    s->positionFraction = uint32_t(a & 16383);
    while (p >= b->frameCount) {
      if (s->looping) {
        const uint64_t start = uint64_t(std::max(b->loopStart, 0));
        if (start >= b->frameCount) {  // no loop to go round: the source ends
          s->state = AL_STOPPED;
          p = 0;
          break;
        }
        p = start + (p - b->frameCount) % (b->frameCount - start);
      } else if (!s->queueHead) {
        s->state = AL_STOPPED;
        p = 0;
        break;
      } else {
        p -= b->frameCount;
        AudioBuffer* next = b->queueNext;
        s->buffersProcessed++;
        if (!next) {
          s->state = AL_STOPPED;
          p = 0;
          break;
        }
        s->currentBuffer = b = next;
      }
    }
    s->playPosition = uint32_t(std::min<uint64_t>(p, 0xFFFFFFFFu));
  }
}

}  // namespace kxal
