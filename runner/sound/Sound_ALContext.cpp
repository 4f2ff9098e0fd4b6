// The audio context: the listener, the buffer and source lists and every operation on them. Each
// operation that touches the lists or their records holds the context mutex, which the mixer holds
// too while it reads them on the render thread.
#include <cmath>
#include <cstring>

#include "sound/Sound_AL.h"

namespace kxal {

namespace {
// Microsecond clocks kept as atomics, so that one thread can store a time while another loads it
// without taking the context mutex.
std::atomic<int64_t> g_frameTime{0};
std::atomic<int64_t> g_lastMixTime{0};
}  // namespace
// Other files see the clocks only through these references to const: they can load the values, but
// a store has to go through the two setters below.
const std::atomic<int64_t>& AudioFrameTime = g_frameTime;
const std::atomic<int64_t>& LastMixTime = g_lastMixTime;

void SetAudioFrameTime(int64_t microseconds) { g_frameTime.store(microseconds); }
void SetLastMixTime(int64_t microseconds) { g_lastMixTime.store(microseconds); }

namespace {

// The process-wide current context. It is null until alcMakeContextCurrent sets one and again
// after the current context is destroyed, so each user has to allow for null.
std::atomic<ALCcontext*> g_current{nullptr};

// Scope guard that opens nearly every operation below: it locks the current context and unlocks it
// on any way out, early returns included. With no current context c is null and nothing is locked,
// which is why callers test l.c before touching anything.
struct Locked {
  ALCcontext* c;
  // The pointer is loaded once and kept, so the destructor unlocks the same context that was
  // locked here even if another one becomes current in between.
  Locked() : c(g_current.load()) {
    if (c) c->mutex.Lock();
  }
  ~Locked() {
    if (c) c->mutex.Unlock();
  }
};

// Keeps one code only: a later error replaces one that has not been read yet. It returns void,
// which lets the void operations below report and leave in a single return statement.
void SetError(ALCcontext* c, int32_t code) { c->error = code; }

// Resolves an id to its record by direct index. Ids start at 1, so slot 0 stays null and 0 never
// names a source. A deleted source keeps its slot, because its record waits for reuse; the listed
// flag is what makes its id invalid in the meantime.
AudioSource* FindSource(ALCcontext* c, uint32_t id) {
  if (id == 0 || id >= c->sourcesById.size()) return nullptr;
  AudioSource* s = c->sourcesById[id];
  return s && s->listed ? s : nullptr;
}

// Null for id 0, for an id beyond the table and for a deleted buffer, whose slot alDeleteBuffers
// clears.
AudioBuffer* FindBuffer(ALCcontext* c, uint32_t id) {
  if (id == 0 || id >= c->buffersById.size()) return nullptr;
  return c->buffersById[id];
}

// Frame bytes of the formats a buffer accepts; 0 for the others.
int32_t FrameBytes(int32_t format) {
  // For each format accepted here the result equals FormatChannels times FormatBytes, for example
  // 2 * 2 = 4 for AL_FORMAT_STEREO16. The quad, 5.1, 6.1 and 7.1 formats are known to those two
  // functions but yield 0 here, so alBufferData refuses them.
  switch (format) {
    case AL_FORMAT_MONO8:
      return 1;
    case AL_FORMAT_MONO16:
      return 2;
    case AL_FORMAT_STEREO8:
      return 2;
    case AL_FORMAT_STEREO16:
      return 4;
    case AL_FORMAT_MONO_FLOAT32:
      return 4;
    case AL_FORMAT_STEREO_FLOAT32:
      return 8;
    case AL_FORMAT_MONO_DOUBLE_EXT:
      return 8;
    case AL_FORMAT_STEREO_DOUBLE_EXT:
      return 16;
    default:
      return 0;
  }
}

// The bound buffer of a source changes; the in-use counts follow.
void Bind(AudioSource* s, AudioBuffer* b) {
  // The old use is released before the new one is counted, so binding the buffer that is already
  // bound leaves its count unchanged. A buffer that is both bound and queued counts each use
  // separately and stays in use until both have ended.
  if (s->boundBuffer) s->boundBuffer->inUse--;
  s->boundBuffer = b;
  if (b) b->inUse++;
}

// Both ends are included. NaN fails both comparisons and so counts as out of range.
bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }

// The context's buffer and source lists: records appended at the tail, unlinked anywhere.
template <typename T>
void Append(T*& head, T*& tail, T* x) {
  // The record must not be in a list at this point: its old links are overwritten without being
  // followed.
  x->next = nullptr;
  x->previous = tail;
  if (tail)
    tail->next = x;
  else
    head = x;
  tail = x;
}

// The record must be in the very list whose head and tail are passed. With a null link on either
// side it is taken for that end of the list, so a record from elsewhere would overwrite head or
// tail.
template <typename T>
void Unlink(T*& head, T*& tail, T* x) {
  if (x->previous)
    x->previous->next = x->next;
  else
    head = x->next;
  if (x->next)
    x->next->previous = x->previous;
  else
    tail = x->previous;
  // Cleared links leave the record ready for Append, which matters for sources, as their records
  // are used again.
  x->next = x->previous = nullptr;
}

}  // namespace

// Answers for more formats than a buffer accepts. A buffer without data has format 0 and so
// reports 0 channels.
int32_t FormatChannels(int32_t format) {
  switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_MONO16:
    case AL_FORMAT_MONO_FLOAT32:
    case AL_FORMAT_MONO_DOUBLE_EXT:
      return 1;
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_STEREO_FLOAT32:
    case AL_FORMAT_STEREO_DOUBLE_EXT:
      return 2;
    case AL_FORMAT_QUAD8_LOKI:
    case AL_FORMAT_QUAD16_LOKI:
    case AL_FORMAT_QUAD8:
    case AL_FORMAT_QUAD16:
    case AL_FORMAT_QUAD32:
      return 4;
    case AL_FORMAT_51CHN8:
    case AL_FORMAT_51CHN16:
    case AL_FORMAT_51CHN32:
      return 6;
    case AL_FORMAT_61CHN8:
    case AL_FORMAT_61CHN16:
    case AL_FORMAT_61CHN32:
      return 7;
    case AL_FORMAT_71CHN8:
    case AL_FORMAT_71CHN16:
    case AL_FORMAT_71CHN32:
      return 8;
    default:
      return 0;
  }
}

// Bytes of a single channel's sample, not of a whole frame: mono and stereo 16-bit both give 2.
// alGetBufferi multiplies it by 8 to answer AL_BITS.
int32_t FormatBytes(int32_t format) {
  switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_QUAD8_LOKI:
    case AL_FORMAT_QUAD8:
    case AL_FORMAT_51CHN8:
    case AL_FORMAT_61CHN8:
    case AL_FORMAT_71CHN8:
      return 1;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_QUAD16_LOKI:
    case AL_FORMAT_QUAD16:
    case AL_FORMAT_51CHN16:
    case AL_FORMAT_61CHN16:
    case AL_FORMAT_71CHN16:
      return 2;
    case AL_FORMAT_MONO_FLOAT32:
    case AL_FORMAT_STEREO_FLOAT32:
    case AL_FORMAT_QUAD32:
    case AL_FORMAT_51CHN32:
    case AL_FORMAT_61CHN32:
    case AL_FORMAT_71CHN32:
      return 4;
    case AL_FORMAT_MONO_DOUBLE_EXT:
    case AL_FORMAT_STEREO_DOUBLE_EXT:
      return 8;
    default:
      return 0;
  }
}

// ---- Context ----

ALCcontext::~ALCcontext() {
  // The id table reaches the records in the free list as well as the listed ones, so each source
  // is deleted exactly once. Its unused slot 0 is null, which delete ignores.
  for (AudioSource* s : sourcesById) delete s;
  for (AudioBuffer* b = bufferHead; b;) {
    // The link is read before the record that holds it is deleted. Neither the sample bytes, which
    // belong to the caller, nor the device is freed here.
    AudioBuffer* next = b->next;
    delete b;
    b = next;
  }
}

// The attributes are ignored. The new context is not made current, and it belongs to the caller
// until alcDestroyContext.
ALCcontext* alcCreateContext(ALCdevice* device, const int32_t*) { return new ALCcontext(device); }

// Null is accepted and leaves no context current. The context that was current before is neither
// locked nor destroyed.
bool alcMakeContextCurrent(ALCcontext* context) {
  g_current.store(context);
  return true;
}

ALCcontext* alcGetCurrentContext() { return g_current.load(); }
ALCdevice* alcGetContextsDevice(ALCcontext* context) { return context ? context->device : nullptr; }

void alcDestroyContext(ALCcontext* context) {
  if (!context) return;
  if (g_current.load() == context) {
    // The render thread holds the mutex while it mixes: taking it here waits for that block.
    context->mutex.Lock();
    // Cleared while the mutex is held, so that a Locked guard made afterwards finds no context
    // instead of this one.
    g_current.store(nullptr);
    context->mutex.Unlock();
  }
  // The mutex is a member of the context, so it has to be released before this point.
  delete context;
}

void Context_Lock(ALCcontext* context) {
  if (context) context->mutex.Lock();
}
void Context_Unlock(ALCcontext* context) {
  if (context) context->mutex.Unlock();
}

int32_t alGetError() {
  Locked l;
  // Without a context there is no error word to read, so the answer is the same as for no error.
  if (!l.c) return AL_NO_ERROR;
  int32_t e = l.c->error;
  l.c->error = AL_NO_ERROR;
  return e;
}

void alDistanceModel(int32_t model) {
  Locked l;
  if (!l.c) return;
  // The range test relies on the six distance models having consecutive values, 0xD001 to 0xD006.
  // AL_NONE is 0 and has to be tested apart.
  if (model == AL_NONE || (model >= AL_INVERSE_DISTANCE && model <= AL_EXPONENT_DISTANCE_CLAMPED))
    l.c->distanceModel = model;
  else
    SetError(l.c, AL_INVALID_VALUE);
}

// ---- Listener ----

void alListenerf(int32_t parameter, float value) {
  Locked l;
  if (!l.c) return;
  if (parameter != AL_GAIN) return SetError(l.c, AL_INVALID_ENUM);
  // Written as a negated comparison so that NaN is refused along with negative values.
  if (!(value >= 0.0f)) return SetError(l.c, AL_INVALID_VALUE);
  l.c->listenerGain = value;
}

void alListener3f(int32_t parameter, float x, float y, float z) {
  Locked l;
  if (!l.c) return;
  float* v = parameter == AL_POSITION   ? l.c->listenerPosition
             : parameter == AL_VELOCITY ? l.c->listenerVelocity
                                        : nullptr;
  if (!v) return SetError(l.c, AL_INVALID_ENUM);
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

void alListenerfv(int32_t parameter, const float* values) {
  Locked l;
  // A null array is ignored without setting an error. Otherwise the parameter decides how many
  // floats are read: one for the gain, three for position or velocity, six for the orientation.
  if (!l.c || !values) return;
  switch (parameter) {
    case AL_POSITION:
    case AL_VELOCITY:
      // The called function takes the context mutex again while this one still holds it, so the
      // mutex must allow the same thread to lock it repeatedly. The gain case below depends on
      // that too.
      alListener3f(parameter, values[0], values[1], values[2]);
      break;
    case AL_GAIN:
      alListenerf(parameter, values[0]);
      break;
    case AL_ORIENTATION:
      // The first three floats are the direction the listener faces, the last three its up vector.
      std::memcpy(l.c->listenerAt, values, 3 * sizeof(float));
      std::memcpy(l.c->listenerUp, values + 3, 3 * sizeof(float));
      break;
    default:
      SetError(l.c, AL_INVALID_ENUM);
  }
}

void alListenerMask(uint32_t mask) {
  // alSourcePlayv copies this mask into each source it starts; a later change here leaves the
  // masks already copied as they are.
  if (ALCcontext* c = g_current.load()) c->listenerMask = mask;
}

// ---- Buffers ----

void alGenBuffers(int32_t n, uint32_t* ids) {
  Locked l;
  if (!l.c || n <= 0 || !ids) return;
  for (int32_t i = 0; i < n; ++i) {
    AudioBuffer* b = new AudioBuffer;
    // Buffer ids count upward and are not handed out again after a deletion, so an old id does not
    // come to name a newer buffer.
    b->id = l.c->nextBufferId++;
    Append(l.c->bufferHead, l.c->bufferTail, b);
    // The table is indexed by id and needs one slot more than the highest id: the first buffer,
    // with id 1, makes it two slots long.
    if (l.c->buffersById.size() <= b->id) l.c->buffersById.resize(size_t(b->id) + 1, nullptr);
    l.c->buffersById[b->id] = b;
    ids[i] = b->id;
  }
}

void alDeleteBuffers(int32_t n, const uint32_t* ids) {
  Locked l;
  if (!l.c || n <= 0 || !ids) return;
  for (int32_t i = 0; i < n; ++i) {
    AudioBuffer* b = FindBuffer(l.c, ids[i]);
    // Unknown ids and buffers in use are passed over without an error, and the rest of the array
    // is still handled. An id given twice is harmless, since its slot is already null the second
    // time.
    if (!b || b->inUse != 0) continue;
    Unlink(l.c->bufferHead, l.c->bufferTail, b);
    l.c->buffersById[b->id] = nullptr;
    delete b;
  }
}

bool alIsBuffer(uint32_t id) {
  Locked l;
  return l.c && FindBuffer(l.c, id) != nullptr;
}

void alBufferData(uint32_t id, int32_t format, const void* data, int32_t size, int32_t frequency) {
  Locked l;
  if (!l.c) return;
  AudioBuffer* b = FindBuffer(l.c, id);
  // All checks come before the first write, so a refused call leaves the buffer with its earlier
  // data. An unknown id is reported here as AL_INVALID_VALUE, not AL_INVALID_NAME.
  if (!b || size <= 0 || b->inUse != 0) return SetError(l.c, AL_INVALID_VALUE);
  const int32_t frameBytes = FrameBytes(format);
  // Must come before the remainder below, which would otherwise divide by zero.
  if (frameBytes == 0) return SetError(l.c, AL_INVALID_ENUM);
  // Only whole frames are accepted. With AL_FORMAT_STEREO16, 1000 bytes make 1000 / 4 = 250
  // frames, while 1001 bytes are refused.
  if (size % frameBytes != 0) return SetError(l.c, AL_INVALID_VALUE);
  // Only the pointer is kept, so the bytes must stay valid and in place for as long as the buffer
  // may be read.
  b->data = static_cast<const uint8_t*>(data);
  b->format = format;
  b->size = uint32_t(size);
  b->frequency = frequency;
  b->frameCount = uint32_t(size / frameBytes);
  b->loopStart = 0;
}

void alGetBufferi(uint32_t id, int32_t parameter, int32_t* out) {
  Locked l;
  if (!l.c) return;
  if (!out) return SetError(l.c, AL_INVALID_VALUE);
  AudioBuffer* b = FindBuffer(l.c, id);
  if (!b) return SetError(l.c, AL_INVALID_NAME);
  switch (parameter) {
    case AL_FREQUENCY:
      *out = b->frequency;
      break;
    case AL_BITS:
      *out = 8 * FormatBytes(b->format);
      break;
    case AL_CHANNELS:
      *out = FormatChannels(b->format);
      break;
    case AL_SIZE:
      *out = int32_t(b->size);
      break;
    default:
      SetError(l.c, AL_INVALID_ENUM);
  }
}

void alBufferName(uint32_t id, const char* name) {
  Locked l;
  if (!l.c || !name) return;
  // The text is copied together with its terminating zero, so the caller may free its string
  // afterwards.
  if (AudioBuffer* b = FindBuffer(l.c, id)) b->name.assign(name, name + std::strlen(name) + 1);
}

// ---- Sources ----

void alGenSources(int32_t n, uint32_t* ids) {
  Locked l;
  if (!l.c || !ids) return;
  for (int32_t i = 0; i < n; ++i) {
    AudioSource* s;
    // A deleted record is reused before a new one is made, the most recently deleted first. It
    // keeps its id, so an id the caller has deleted can come back naming a new source.
    if (!l.c->freeSources.empty()) {
      s = l.c->freeSources.back();
      l.c->freeSources.pop_back();
    } else {
      s = new AudioSource;
      s->id = l.c->nextSourceId++;
      if (l.c->sourcesById.size() <= s->id) l.c->sourcesById.resize(size_t(s->id) + 1, nullptr);
      l.c->sourcesById[s->id] = s;
    }
    Append(l.c->sourceHead, l.c->sourceTail, s);
    s->listed = true;
    ids[i] = s->id;
  }
}

void alDeleteSources(int32_t n, const uint32_t* ids) {
  Locked l;
  if (!l.c || n <= 0 || !ids) return;
  for (int32_t i = 0; i < n; ++i) {
    AudioSource* s = FindSource(l.c, ids[i]);
    if (!s) continue;
    Unlink(l.c->sourceHead, l.c->sourceTail, s);
    s->listed = false;
    // The record is kept rather than deleted: its slot in sourcesById still points to it, and the
    // context's destructor frees it.
    l.c->freeSources.push_back(s);
  }
}

void alSourcePlay(uint32_t id) { alSourcePlayv(1, &id); }

// Under one lock: no block is mixed between the starts, so the sources begin on the same sample.
void alSourcePlayv(int32_t n, const uint32_t* ids) {
  Locked l;
  if (!l.c) return;
  for (int32_t i = 0; ids && i < n; ++i)
    if (AudioSource* s = FindSource(l.c, ids[i])) {
      // The play position is not touched here, so a paused source goes on from where it stood.
      s->state = AL_PLAYING;
      // This replaces any mask the source had, so a mask of its own has to be set with
      // alSourceListenerMask after the start, not before.
      s->listenerMask = l.c->listenerMask;
      s->startTime = AudioFrameTime.load();
    }
}

void alSourcePause(uint32_t id) {
  Locked l;
  if (!l.c) return;
  // Sets the state whatever it was before. A paused source refuses a new AL_BUFFER until it is
  // stopped.
  if (AudioSource* s = FindSource(l.c, id)) s->state = AL_PAUSED;
}

void alSourceStop(uint32_t id) {
  Locked l;
  if (!l.c) return;
  if (AudioSource* s = FindSource(l.c, id)) {
    s->state = AL_STOPPED;
    // Stopping counts the whole queue as processed, which lets alSourceUnqueueBuffers take back
    // all of its buffers at once.
    s->buffersProcessed = s->buffersQueued;
  }
}

void alSourceListenerMask(uint32_t id, uint32_t mask) {
  Locked l;
  if (!l.c) return;
  if (AudioSource* s = FindSource(l.c, id)) s->listenerMask = mask;
}

void alSourcei(uint32_t id, int32_t parameter, int32_t value) {
  Locked l;
  if (!l.c) return;
  AudioSource* s = FindSource(l.c, id);
  if (!s) return;
  switch (parameter) {
    case AL_SOURCE_RELATIVE:
    case AL_LOOPING:
      if (value != 0 && value != 1) return SetError(l.c, AL_INVALID_VALUE);
      (parameter == AL_LOOPING ? s->looping : s->relative) = value == 1;
      break;
    case AL_BUFFER: {
      // The bound buffer can change only while the source is stopped or has not yet been started;
      // a playing or paused source keeps the one it has.
      if (s->state != AL_STOPPED && s->state != AL_INITIAL) return SetError(l.c, AL_INVALID_VALUE);
      // Any value that names no live buffer, 0 included, gives null here and so unbinds the source
      // without an error. This is how an owner releases the bytes before freeing them.
      AudioBuffer* b = FindBuffer(l.c, uint32_t(value));
      Bind(s, b);
      s->currentBuffer = b;
      if (b) {
        s->playPosition = uint32_t(b->loopStart);
      } else {
        s->buffersProcessed = 0;
        s->playPosition = 0;
      }
      break;
    }
    default:
      SetError(l.c, AL_INVALID_ENUM);
  }
}

void alSourcef(uint32_t id, int32_t parameter, float value) {
  Locked l;
  if (!l.c) return;
  AudioSource* s = FindSource(l.c, id);
  if (!s) return;
  // The largest finite float. As an upper limit it admits every finite value but refuses infinity.
  const float big = 3.4028235e38f;
  // Stores the value if it lies within the limits. Otherwise the field keeps its old value and the
  // error is set.
  auto set = [&](float& field, float lo, float hi) {
    if (InRange(value, lo, hi))
      field = value;
    else
      SetError(l.c, AL_INVALID_VALUE);
  };
  switch (parameter) {
    case AL_PITCH:
      // Zero is accepted but stored as 0.001, so the pitch is never zero. Negative values and NaN
      // are refused.
      if (value >= 0.0f)
        s->pitch = std::fmax(value, 0.001f);
      else
        SetError(l.c, AL_INVALID_VALUE);
      break;
    case AL_GAIN:
      set(s->gain, 0.0f, big);
      break;
    case AL_MIN_GAIN:
      set(s->minGain, 0.0f, 1.0f);
      break;
    case AL_MAX_GAIN:
      set(s->maxGain, 0.0f, 1.0f);
      break;
    case AL_CONE_OUTER_GAIN:
      set(s->coneOuterGain, 0.0f, 1.0f);
      break;
    case AL_CONE_INNER_ANGLE:
      set(s->coneInnerAngle, 0.0f, 360.0f);
      break;
    case AL_CONE_OUTER_ANGLE:
      set(s->coneOuterAngle, 0.0f, 360.0f);
      break;
    case AL_REFERENCE_DISTANCE:
      set(s->referenceDistance, 0.0f, big);
      break;
    case AL_ROLLOFF_FACTOR:
      set(s->rolloffFactor, 0.0f, big);
      break;
    case AL_MAX_DISTANCE:
      set(s->maxDistance, 0.0f, big);
      break;
    case AL_DOPPLER_FACTOR:
      set(s->dopplerFactor, 0.0f, 1.0f);
      break;
    case AL_SAMPLE_OFFSET:
    case AL_SEC_OFFSET:
    case AL_BYTE_OFFSET: {
      if (!(value >= 0.0f)) return SetError(l.c, AL_INVALID_VALUE);
      // Converts the offset to frames: 0.5 seconds of a 44100 Hz buffer gives 22050. The result is
      // -1 for a byte offset, and for seconds when there is no current buffer to supply the rate;
      // the position then stays as it is and no error is set.
      double frames = parameter == AL_SAMPLE_OFFSET                    ? double(value)
                      : parameter == AL_SEC_OFFSET && s->currentBuffer ? double(s->currentBuffer->frequency) * value
                                                                       : -1.0;
      // A position past the end is read by the mixer as the end of the buffer.
      if (frames >= 0.0) s->playPosition = frames < 4294967295.0 ? uint32_t(frames) : 0xFFFFFFFFu;
      break;
    }
    default:
      SetError(l.c, AL_INVALID_ENUM);
  }
}

void alSource3f(uint32_t id, int32_t parameter, float x, float y, float z) {
  Locked l;
  if (!l.c) return;
  AudioSource* s = FindSource(l.c, id);
  if (!s) return;
  float* v = parameter == AL_POSITION    ? s->position
             : parameter == AL_VELOCITY  ? s->velocity
             : parameter == AL_DIRECTION ? s->direction
                                         : nullptr;
  if (!v) return SetError(l.c, AL_INVALID_ENUM);
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

namespace {

// The answers shared by the two source queries; false for a parameter the query does not know.
bool SourceValue(AudioSource* s, int32_t parameter, bool integer, double* out) {
  // Offsets are reported only for a playing or paused source; in any other state they read as 0,
  // whatever playPosition holds.
  const bool running = s->state == AL_PLAYING || s->state == AL_PAUSED;
  switch (parameter) {
    case AL_CONE_INNER_ANGLE:
      *out = s->coneInnerAngle;
      return true;
    case AL_CONE_OUTER_ANGLE:
      *out = s->coneOuterAngle;
      return true;
    case AL_REFERENCE_DISTANCE:
      *out = s->referenceDistance;
      return true;
    case AL_ROLLOFF_FACTOR:
      *out = s->rolloffFactor;
      return true;
    case AL_MAX_DISTANCE:
      *out = s->maxDistance;
      return true;
    case AL_DOPPLER_FACTOR:
      *out = s->dopplerFactor;
      return true;
    case AL_SAMPLE_OFFSET:
      *out = running ? double(s->playPosition) : 0.0;
      return true;
    case AL_SEC_OFFSET:
      *out = running && s->currentBuffer && s->currentBuffer->frequency > 0
                 ? double(s->playPosition) / double(s->currentBuffer->frequency)
                 : 0.0;
      return true;
    case AL_BYTE_OFFSET:
      *out = 0.0;
      return true;
    default:
      break;
  }
  // The parameters above are answered to both queries. Those in this block are known only to
  // alGetSourcei, and those after it only to alGetSourcef: asking for AL_PITCH as an integer gives
  // AL_INVALID_ENUM. A double carries both kinds without loss, as it holds every 32-bit integer
  // and every float exactly.
  if (integer) {
    switch (parameter) {
      case AL_LOOPING:
        *out = s->looping;
        return true;
      case AL_SOURCE_RELATIVE:
        *out = s->relative;
        return true;
      // Tells only whether there is a current buffer, as 1 or 0; it does not return the buffer's
      // id.
      case AL_BUFFER:
        *out = s->currentBuffer ? 1 : 0;
        return true;
      case AL_SOURCE_STATE:
        *out = s->state;
        return true;
      case AL_BUFFERS_QUEUED:
        *out = s->buffersQueued;
        return true;
      case AL_BUFFERS_PROCESSED:
        *out = s->buffersProcessed;
        return true;
      case AL_SOURCE_TYPE:
        *out = s->sourceType;
        return true;
      case AL_DISTANCE_MODEL:
        *out = s->distanceModel;
        return true;
      default:
        return false;
    }
  }
  switch (parameter) {
    case AL_PITCH:
      *out = s->pitch;
      return true;
    case AL_GAIN:
      *out = s->gain;
      return true;
    case AL_MIN_GAIN:
      *out = s->minGain;
      return true;
    case AL_MAX_GAIN:
      *out = s->maxGain;
      return true;
    case AL_CONE_OUTER_GAIN:
      *out = s->coneOuterGain;
      return true;
    default:
      return false;
  }
}

}  // namespace

void alGetSourcei(uint32_t id, int32_t parameter, int32_t* out) {
  Locked l;
  if (!l.c) return;
  if (!out) return SetError(l.c, AL_INVALID_VALUE);
  AudioSource* s = FindSource(l.c, id);
  if (!s) return SetError(l.c, AL_INVALID_NAME);
  double v = 0;
  // The caller's variable is written only on success. The limits matter for real fields: the
  // default maximum distance of about 3.4e38 is answered as 2147483647.
  if (!SourceValue(s, parameter, true, &v)) return SetError(l.c, AL_INVALID_ENUM);
  // Integer answers of real fields are truncated toward zero, within the 32-bit range.
  *out = v >= 2147483647.0 ? 2147483647 : v <= -2147483648.0 ? INT32_MIN : int32_t(v);
}

void alGetSourcef(uint32_t id, int32_t parameter, float* out) {
  Locked l;
  if (!l.c) return;
  if (!out) return SetError(l.c, AL_INVALID_VALUE);
  AudioSource* s = FindSource(l.c, id);
  if (!s) return SetError(l.c, AL_INVALID_NAME);
  double v = 0;
  // Large play positions lose precision here, since a float holds whole numbers exactly only up to
  // 2^24 = 16777216.
  if (!SourceValue(s, parameter, false, &v)) return SetError(l.c, AL_INVALID_ENUM);
  *out = float(v);
}

void alSourceQueueBuffers(uint32_t id, int32_t n, const uint32_t* buffers) {
  Locked l;
  if (!l.c || !buffers) return;
  AudioSource* s = FindSource(l.c, id);
  if (!s) return;
  for (int32_t i = 0; i < n; ++i) {
    AudioBuffer* b = FindBuffer(l.c, buffers[i]);
    // A buffer has one pair of queue links: one already in a queue stays where it is.
    if (!b || b->queuePrevious || b == s->queueHead || b->queueNext) continue;
    bool queuedElsewhere = false;
    // A buffer that is alone in a queue has both links null, so the links do not show that it is
    // queued. It is then the head of that queue, and comparing it with the head of each listed
    // source finds it.
    for (AudioSource* o = l.c->sourceHead; o && !queuedElsewhere; o = o->next) queuedElsewhere = o->queueHead == b;
    if (queuedElsewhere) continue;
    b->queueNext = nullptr;
    b->queuePrevious = s->queueTail;
    if (s->queueTail)
      s->queueTail->queueNext = b;
    else
      s->queueHead = b;
    s->queueTail = b;
    b->inUse++;
    s->buffersQueued++;
  }
  // A source that already has a current buffer keeps it; otherwise it begins with the oldest
  // buffer in the queue.
  if (!s->currentBuffer) s->currentBuffer = s->queueHead;
}

void alSourceUnqueueBuffers(uint32_t id, int32_t n, uint32_t* buffers) {
  Locked l;
  if (!l.c) return;
  AudioSource* s = FindSource(l.c, id);
  if (!s || n <= 0) return;
  // Checked before anything is removed, so a refused call changes nothing. With three buffers
  // queued and two processed, n = 2 returns the two oldest and leaves one queued and none
  // processed, while n = 3 is refused.
  if (s->buffersProcessed < n || !buffers) return SetError(l.c, AL_INVALID_VALUE);
  for (int32_t i = 0; i < n && s->queueHead; ++i) {
    AudioBuffer* b = s->queueHead;
    buffers[i] = b->id;
    s->queueHead = b->queueNext;
    if (s->queueHead)
      s->queueHead->queuePrevious = nullptr;
    else
      s->queueTail = nullptr;
    b->queueNext = b->queuePrevious = nullptr;
    b->inUse--;
    // Once its use count falls to 0 the buffer may be deleted, so the source must not go on
    // pointing to it.
    if (s->currentBuffer == b) s->currentBuffer = nullptr;
    s->buffersQueued--;
    s->buffersProcessed--;
  }
}

}  // namespace kxal
