// Sound assets: the SOND records of the data file, the AUDO sample-data entries bound to them,
// their preparation at start-up (WAV images and decoded-at-load Ogg Vorbis become device buffers
// over samples the record owns), the audio-group table of the AGRP chunk and group loading.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "buffer/Buffer_AsyncList.h"
#include "option/Option_Main.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Thread.h"
#include "buffer/Buffer_SaveArea.h"
#include "bytes/Bytes_Reader.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Ogg.h"
#include "sound/Sound_Main.h"
#include "sound/Sound_AL.h"
#include "support/Support_Data_Structures_Tables.h"

using namespace kxal;

namespace {

// Samples of device buffers that a source still held when their sound was freed: kept until the
// end of the run rather than freed under the mixer.
std::vector<std::vector<uint8_t>> g_retired;

// The largest decoded sound accepted: a damaged header must not ask for unbounded memory.
constexpr uint64_t kMaxDecodedBytes = 256u << 20;

uint32_t Word(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void FreeAssets() {
  for (AudioAsset*& a : g_Audio.AudioAssetTable) {
    if (!a) continue;
    AudioAsset_DeleteBuffer(a);
    delete a;
    a = nullptr;
  }
  g_Audio.AudioAssetTable.clear();
  g_Audio.AudioAssetNames.clear();
  g_Audio.named.clear();
}

// ---- Audio groups ----

struct AudioGroup {
  int32_t state = 0;  // 0 unloaded, 1 loading, 2 loaded, 3 unloading
  int32_t id = 0;
  int32_t soundCount = 0;
  std::atomic<int32_t> prepared{0};
  int32_t percent = 0;
  uint8_t* fileData = nullptr;
  int32_t fileLength = 0;
  std::string name;
  bool named = false;
  Thread* loader = nullptr;
  std::atomic<bool> failed{false};  // the loader did not prepare the whole group
  std::vector<AudioAsset*> sounds;
};

std::vector<AudioGroup*> AudioGroupTable;

const char* StateName(int32_t s) {
  static const char* const kNames[4] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};
  return kNames[s & 3];
}

void SetState(AudioGroup* g, int32_t s) {
  g->state = s;
  DebugConsole->Output("Audio group %d -> %s\n", g->id, StateName(s));
}

AudioGroup* Group(int32_t g) {
  return g >= 0 && size_t(g) < AudioGroupTable.size() ? AudioGroupTable[size_t(g)] : nullptr;
}

void AssignSounds() {
  for (AudioGroup* g : AudioGroupTable) {
    g->soundCount = 0;
    g->sounds.clear();
  }
  for (AudioAsset* a : g_Audio.AudioAssetTable)
    if (a && Group(a->group)) {
      Group(a->group)->soundCount++;
      Group(a->group)->sounds.push_back(a);
    }
}

// Prepares every sound of a group in index order on its loader thread, counting each in the
// group's progress; false when the loader is asked to stop first (game end).
bool Audio_PrepareGroup(int32_t group) {
  AudioGroup* g = Group(group);
  Thread* t = g ? g->loader : nullptr;
  if (!t) return false;
  for (AudioAsset* a : g->sounds) {
    if (t->StopRequested()) return false;
    AudioAsset_Prepare(a, g->id);
    const int32_t done = ++g->prepared;
    MutexLock lock(*t->termMutex);
    g->percent = g->soundCount > 0 ? done * 100 / g->soundCount : 100;
  }
  return true;
}

// The loader thread of a group.
int32_t AudioGroup_LoaderThread(Thread* t) {
  auto* g = static_cast<AudioGroup*>(t->userData);
  if (Audio_PrepareGroup(g->id)) return 0;
  g->failed = true;
  return 1;
}

void JoinLoader(AudioGroup* g) {
  if (g->loader && g->loader->started) g->loader->Join();
}

// Frees what a load bound to the group's sounds, and the group file.
void UnbindGroup(AudioGroup* g) {
  for (AudioAsset* a : g->sounds) {
    AudioAsset_DeleteBuffer(a);
    a->entry = nullptr;
    a->compressedData = nullptr;
    a->compressedSize = 0;
  }
  MemoryManager::Free(g->fileData);
  g->fileData = nullptr;
}

using MemoryOgg = AudioMemoryOgg;

size_t OggRead(void* out, size_t item, size_t count, void* source) {
  auto* m = static_cast<MemoryOgg*>(source);
  const uint64_t want = uint64_t(item) * uint64_t(count);
  const uint32_t n = uint32_t(std::min<uint64_t>(want, m->size - m->pos));
  std::memcpy(out, m->data + m->pos, n);
  m->pos += n;
  return n;
}

int OggSeek(void* source, ogg_int64_t offset, int origin) {
  auto* m = static_cast<MemoryOgg*>(source);
  int64_t p;
  switch (origin) {
    case SEEK_SET:
      p = offset;
      break;
    case SEEK_CUR:
      p = int64_t(m->pos) + offset;
      break;
    case SEEK_END:
      p = int64_t(m->size) - offset;
      break;
    default:
      return -1;
  }
  if (p < 0 || uint64_t(p) > m->size) {
    m->pos = m->size;
    return -1;
  }
  m->pos = uint32_t(p);
  return 0;
}

int OggClose(void*) { return 0; }
long OggTell(void* source) { return long(static_cast<MemoryOgg*>(source)->pos); }

// Left and right weights of each channel of a Vorbis stream with more than two channels (its
// channel order), so that such sounds play whole as stereo.
void DownmixWeights(int32_t channels, std::vector<float>* left, std::vector<float>* right) {
  // L, R, centre/low-frequency (both).
  enum { L, R, B };
  static const int kOrder[9][8] = {{},
                                   {},
                                   {},
                                   {L, B, R},
                                   {L, R, L, R},
                                   {L, B, R, L, R},
                                   {L, B, R, L, R, B},
                                   {L, B, R, L, R, B, B},
                                   {L, B, R, L, R, L, R, B}};
  left->assign(size_t(channels), 0.0f);
  right->assign(size_t(channels), 0.0f);
  float sumL = 0, sumR = 0;
  for (int32_t c = 0; c < channels; ++c) {
    const int side = channels <= 8 ? kOrder[channels][c] : (c % 2 == 0 ? L : R);
    const float l = side == L ? 1.0f : side == B ? 0.5f : 0.0f, r = side == R ? 1.0f : side == B ? 0.5f : 0.0f;
    (*left)[size_t(c)] = l;
    (*right)[size_t(c)] = r;
    sumL += l;
    sumR += r;
  }
  for (int32_t c = 0; c < channels; ++c) {
    if (sumL > 0) (*left)[size_t(c)] /= sumL;
    if (sumR > 0) (*right)[size_t(c)] /= sumR;
  }
}

}  // namespace

// ---- SOND, AUDO, AGRP ----

bool Audio_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  if (!g_GameOptions.newAudio) return Sound_Init(data, size, image);
  DebugConsole->Output("Audio_Load()\n");
  ChunkReader r(image, data, size);
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  // A data file loaded again replaces every sound; nothing may still play the old ones.
  for (AudioVoice* v : g_Audio.VoiceTable) AudioVoice_Stop(v, true);
  FreeAssets();
  std::vector<AudioAsset*> assets(n, nullptr);
  std::vector<std::string> names(n);
  std::vector<bool> named(n, false);
  bool ok = true;
  for (uint32_t i = 0; i < n && ok; ++i) {
    const uint32_t offset = Word(data + 4 + 4 * uint64_t(i));
    if (offset == 0) continue;
    bool good = true;
    uint32_t w[9];
    for (int k = 0; k < 9; ++k) w[k] = image.U32(uint64_t(offset) + 4u * uint32_t(k), &good);
    const char *name = nullptr, *file = nullptr;
    if (!good || !image.Text(w[0], &name) || !image.Text(w[3], &file)) {
      ok = false;
      break;
    }
    auto* a = new AudioAsset;
    const int32_t kind = int32_t(w[1]);
    a->fileName = file ? file : "";
    std::memcpy(&a->gain, &w[5], 4);
    a->group = int32_t(w[7]);
    a->audioIndex = int32_t(w[8]);
    a->deviceBuffer = 0;
    a->streamed = a->compressed = kind == 100 || (kind > 0 && kind < 100);
    a->compressed = a->compressed || kind == 102;
    a->decodeAtLoad = kind == 103;
    assets[i] = a;
    names[i] = name ? name : "";
    named[i] = true;
  }
  if (!ok) {
    for (AudioAsset* a : assets) delete a;
    return false;
  }
  g_Audio.AudioAssetTable = std::move(assets);
  g_Audio.AudioAssetNames = std::move(names);
  g_Audio.named = std::move(named);
  return true;
}

void Audio_BindEntries(const uint8_t* data, uint32_t size, const uint8_t* base, uint64_t baseLength, int32_t g) {
  if (size < 4) return;
  const uint32_t m = std::min<uint32_t>(Word(data), (size - 4) / 4);
  for (AudioAsset* a : g_Audio.AudioAssetTable) {
    if (!a) continue;
    if (AudioGroupTable.empty()) a->group = 0;
    if (a->group != g) continue;
    a->entry = nullptr;
    a->entrySize = 0;
    if (a->audioIndex < 0 || uint32_t(a->audioIndex) >= m) continue;
    const uint32_t offset = Word(data + 4 + 4 * uint64_t(a->audioIndex));
    // The entry: a length word and that many bytes, all inside the file that holds the chunk.
    if (offset == 0 || uint64_t(offset) + 4 > baseLength) continue;
    const uint32_t length = Word(base + offset);
    if (uint64_t(length) > baseLength - offset - 4) continue;
    a->entry = base + offset + 4;
    a->entrySize = length;
  }
}

bool Audio_WAVs(uint8_t* data, uint32_t size, const GameImage& image) {
  if (!g_GameOptions.newAudio) return Wave_Init(data, size, image);
  DebugConsole->Output("Audio_WAVs()\n");
  ChunkReader r(image, data, size);
  if (!r.Ok()) return false;
  Audio_BindEntries(data, size, image.data, image.length, 0);
  return true;
}

bool AudioGroup_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  if (!g_GameOptions.newAudio) return true;
  DebugConsole->Output("AudioGroup_Load()\n");
  ChunkReader r(image, data, size);
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  std::vector<AudioGroup*> groups;
  bool ok = true;
  for (uint32_t i = 0; i < n && ok; ++i) {
    const uint32_t offset = Word(data + 4 + 4 * uint64_t(i));
    auto* g = new AudioGroup;
    g->id = int32_t(i);
    groups.push_back(g);
    if (offset == 0) continue;
    const char* name = nullptr;
    const uint32_t nameOffset = image.U32(offset, &ok);
    if (ok && image.Text(nameOffset, &name) && name) {
      g->name = name;
      g->named = true;
    }
    ok = ok && image.Text(nameOffset, &name);
  }
  if (!ok) {
    for (AudioGroup* g : groups) delete g;
    return false;
  }
  AudioGroup_Clear();
  AudioGroupTable = std::move(groups);
  return true;
}

// ---- Preparation ----

bool Audio_DecodeWav(const uint8_t* d, uint32_t size, std::vector<uint8_t>* samples, int32_t* format, int32_t* rate) {
  if (!d || size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return false;
  uint16_t kind = 0, channels = 0, bits = 0;
  uint32_t frequency = 0;
  const uint8_t* pcm = nullptr;
  uint32_t pcmSize = 0;
  for (uint64_t pos = 12; pos + 8 <= size;) {
    const uint32_t length = Word(d + pos + 4);
    const uint64_t body = pos + 8;
    if (length > size - body) return false;
    if (std::memcmp(d + pos, "fmt ", 4) == 0 && length >= 16) {
      std::memcpy(&kind, d + body, 2);
      std::memcpy(&channels, d + body + 2, 2);
      frequency = Word(d + body + 4);
      std::memcpy(&bits, d + body + 14, 2);
    } else if (std::memcmp(d + pos, "data", 4) == 0) {
      pcm = d + body;
      pcmSize = length;
    }
    pos = body + length + (length & 1);
  }
  if (!pcm || channels < 1 || channels > 2 || frequency == 0 || frequency > 1000000) return false;
  int32_t f = 0;
  if (kind == 1 && bits == 8)
    f = channels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
  else if (kind == 1 && bits == 16)
    f = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  else if (kind == 3 && bits == 32)
    f = channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
  else
    return false;
  const uint32_t frame = uint32_t(channels) * (bits / 8u);
  pcmSize -= pcmSize % frame;
  if (pcmSize == 0) return false;
  samples->assign(pcm, pcm + pcmSize);
  *format = f;
  *rate = int32_t(frequency);
  return true;
}

namespace {

// A whole Ogg Vorbis sound decoded into 16-bit samples (mono or stereo; more channels mixed down to
// stereo), with the console lines its decoding would print. Touches nothing shared, so that the
// sounds decoded at load can be decoded side by side.
struct DecodedOgg {
  std::vector<uint8_t> samples;
  int32_t rate = 0, channels = 0;
  std::string messages;
};

void Say(std::string* messages, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  *messages += line;
}

void DecodeOgg(const uint8_t* data, uint32_t size, const std::string& name, DecodedOgg* out) {
  MemoryOgg source{data, size, 0};
  OggVorbis_File vf;
  const ov_callbacks callbacks = AudioOgg_MemoryCallbacks();
  if (int e = ov_open_callbacks(&source, &vf, nullptr, 0, callbacks); e != 0) {
    Say(&out->messages, "Error %d opening ogg stream for %s\n", e, name.c_str());
    return;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  const int32_t channels = info ? info->channels : 0;
  const int32_t rate = info ? int32_t(info->rate) : 0;
  const int32_t outChannels = std::min(channels, 2);
  const uint64_t expected = total > 0 ? uint64_t(total) * 2u * uint64_t(std::max(outChannels, 1)) : 0;
  if (channels <= 0 || rate <= 0 || expected == 0 || expected > kMaxDecodedBytes) {
    Say(&out->messages, "ERROR: failed to allocate buffer of %d bytes for sound %s\n",
        int32_t(std::min<uint64_t>(expected, INT32_MAX)), name.c_str());
    ov_clear(&vf);
    return;
  }
  std::vector<uint8_t> pcm(expected);
  uint64_t got = 0;
  int bitstream = 0;
  std::vector<float> left, right;
  if (channels > 2) DownmixWeights(channels, &left, &right);
  std::vector<int16_t> block(size_t(4096) * size_t(channels));
  while (got < expected) {
    long n;
    if (channels <= 2) {
      n = ov_read(&vf, reinterpret_cast<char*>(pcm.data() + got), int(std::min<uint64_t>(expected - got, 1 << 20)), 0,
                  2, 1, &bitstream);
    } else {
      // Whole frames of every channel, mixed down to one stereo frame each.
      const uint64_t framesLeft = (expected - got) / 4;
      const uint64_t frames = std::min<uint64_t>(framesLeft, 4096);
      n = ov_read(&vf, reinterpret_cast<char*>(block.data()), int(frames * 2 * uint64_t(channels)), 0, 2, 1,
                  &bitstream);
      if (n > 0) {
        const long whole = n / (2 * channels);
        int16_t* o = reinterpret_cast<int16_t*>(pcm.data() + got);
        for (long f = 0; f < whole; ++f) {
          float l = 0, r = 0;
          for (int32_t c = 0; c < channels; ++c) {
            const float sample = block[size_t(f) * size_t(channels) + size_t(c)];
            l += sample * left[size_t(c)];
            r += sample * right[size_t(c)];
          }
          const int16_t pair[2] = {int16_t(std::clamp(l, -32768.0f, 32767.0f)),
                                   int16_t(std::clamp(r, -32768.0f, 32767.0f))};
          std::memcpy(o + 2 * f, pair, sizeof pair);
        }
        n = whole * 4;
      }
    }
    if (n == 0) break;
    if (n < 0) {
      // Any error ends the decoding, a gap in the data (OV_HOLE) too: what was read is kept.
      Say(&out->messages, "ov_read error: %d\n", int(n));
      break;
    }
    got += uint64_t(n);
  }
  ov_clear(&vf);
  if (got != expected)
    Say(&out->messages, "Ogg unexpected decompressed size: %d (expected: %d)\n", int32_t(got), int32_t(expected));
  got -= got % uint64_t(2 * outChannels);
  if (got == 0) return;
  pcm.resize(got);
  out->samples = std::move(pcm);
  out->rate = rate;
  out->channels = outChannels;
}

// The device buffer over a decoded sound, whose samples the asset then owns; 0 when nothing decoded.
uint32_t BufferFromDecoded(AudioAsset* a, DecodedOgg* decoded) {
  if (!decoded->messages.empty()) DebugConsole->Output("%s", decoded->messages.c_str());
  if (decoded->samples.empty()) return 0;
  a->samples = std::move(decoded->samples);
  a->sampleRate = decoded->rate;
  a->channels = decoded->channels;
  uint32_t buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, a->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, a->samples.data(),
               int32_t(a->samples.size()), a->sampleRate);
  Audio_CheckError("DecompressOgg: alBufferData");
  return buffer;
}

// Whether preparing the asset for the group decodes Ogg data (the first steps of Prepare).
bool DecodesAtLoad(const AudioAsset* a, int32_t group) {
  return !g_Audio.noAudio && a && a->entry && (AudioGroupTable.empty() || a->group == group) && !a->streamed &&
         a->decodeAtLoad;
}

// AudioAsset_Prepare, with the Ogg data of a sound decoded at load already decoded (or null).
void Prepare(AudioAsset* a, int32_t group, DecodedOgg* decoded) {
  if (g_Audio.noAudio || !a || !a->entry) return;
  if (AudioGroupTable.empty())
    a->group = 0;
  else if (a->group != group)
    return;
  if (a->streamed) {
    a->resolvedPath.clear();
    return;
  }
  if (a->decodeAtLoad) {
    a->compressedData = a->entry;
    a->compressedSize = a->entrySize;
    if (decoded) {
      DebugConsole->Output("Decoding ogg %s ...\n", a->fileName.c_str());
      a->deviceBuffer = BufferFromDecoded(a, decoded);
    } else {
      a->deviceBuffer = DecompressOgg(a);
    }
    return;
  }
  if (a->compressed) {
    a->compressedData = a->entry;
    a->compressedSize = a->entrySize;
    return;
  }
  std::vector<uint8_t> samples;
  int32_t format = 0, rate = 0;
  if (!Audio_DecodeWav(a->entry, a->entrySize, &samples, &format, &rate)) return;
  a->samples = std::move(samples);
  uint32_t buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, format, a->samples.data(), int32_t(a->samples.size()), rate);
  if (alGetError() == AL_NO_ERROR && buffer != 0) a->deviceBuffer = buffer;
}

}  // namespace

uint32_t DecompressOgg(AudioAsset* a) {
  if (!a->compressedData || a->compressedSize == 0) return 0;
  DebugConsole->Output("Decoding ogg %s ...\n", a->fileName.c_str());
  DecodedOgg decoded;
  DecodeOgg(a->compressedData, a->compressedSize, a->fileName, &decoded);
  return BufferFromDecoded(a, &decoded);
}

void AudioAsset_Prepare(AudioAsset* a, int32_t group) { Prepare(a, group, nullptr); }

void AudioAsset_DeleteBuffer(AudioAsset* a) {
  if (!a) return;
  if (a->HasDeviceBuffer()) {
    // Every voice of this sound lets go of the buffer first.
    for (AudioVoice* v : g_Audio.VoiceTable)
      if (Audio_GetAsset(v->sound) == a) {
        alSourceStop(AudioVoice_Source(v));
        Audio_ReleaseVoice(v);
      }
    if (alIsBuffer(a->deviceBuffer)) alDeleteBuffers(1, &a->deviceBuffer);
    // A buffer still held by a source lives on; so must its samples.
    if (alIsBuffer(a->deviceBuffer) && !a->samples.empty()) g_retired.push_back(std::move(a->samples));
  }
  a->samples.clear();
  a->samples.shrink_to_fit();
  a->deviceBuffer = 0xFFFFFFFFu;
}

void AudioAsset_Free(AudioAsset* a) {
  AudioAsset_DeleteBuffer(a);
  delete a;
}

namespace {
// The sounds decoded at load, shared out between the threads that decode them: each takes the next
// sound of the queue until none is left.
struct LoadDecoding {
  const std::vector<size_t>* ogg;  // their indices in the asset table
  std::vector<DecodedOgg>* decoded;
  std::atomic<size_t> next{0};
};

void DecodeQueued(LoadDecoding* d) {
  for (size_t k; (k = d->next++) < d->ogg->size();) {
    const AudioAsset* a = g_Audio.AudioAssetTable[(*d->ogg)[k]];
    DecodeOgg(a->entry, a->entrySize, a->fileName, &(*d->decoded)[(*d->ogg)[k]]);
  }
}

int32_t DecodeQueuedOn(Thread* thread) {
  DecodeQueued(static_cast<LoadDecoding*>(thread->userData));
  return 0;
}
}  // namespace

void Audio_PrepareSounds() {
  if (g_Audio.noAudio || !g_Audio.newAudio) return;
  AssignSounds();
  // The sounds decoded at load are decoded side by side, a thread per processor; their device
  // buffers, and everything else of the preparation, follow in order on this thread.
  std::vector<size_t> ogg;
  for (size_t i = 0; i < g_Audio.AudioAssetTable.size(); ++i)
    if (DecodesAtLoad(g_Audio.AudioAssetTable[i], 0)) ogg.push_back(i);
  std::vector<DecodedOgg> decoded(g_Audio.AudioAssetTable.size());
  LoadDecoding decoding{&ogg, &decoded};
  const size_t processors = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = std::min(processors - 1, ogg.size());
  std::vector<Thread*> threads;
  // A helper the system cannot give (threads or address space used up) leaves its share to the
  // others; the calling thread alone decodes them all when none can be made.
  for (size_t t = 0; t < helpers; ++t) {
    Thread* helper = Thread::Create();
    if (!helper->Start(DecodeQueuedOn, &decoding)) {
      delete helper;
      DebugConsole->Output("Sounds are decoded on %d thread(s): no more threads could be made\n",
                           int(threads.size() + 1));
      break;
    }
    threads.push_back(helper);
  }
  DecodeQueued(&decoding);
  for (Thread* t : threads) Thread::StopAndDelete(t);  // each has ended once the queue is empty
  for (size_t i = 0; i < g_Audio.AudioAssetTable.size(); ++i)
    if (AudioAsset* a = g_Audio.AudioAssetTable[i]) Prepare(a, 0, DecodesAtLoad(a, 0) ? &decoded[i] : nullptr);
}

int32_t Audio_Find(const char* name) {
  if (!name) return -1;
  int32_t found = -1;
  for (size_t i = 0; i < g_Audio.AudioAssetNames.size(); ++i)
    if (g_Audio.named[i] && g_Audio.AudioAssetNames[i] == name) found = int32_t(i);
  return found;
}

// ---- Groups ----

bool AudioGroup_IsLoaded(int32_t g) {
  if (g == 0) return true;
  const AudioGroup* group = Group(g);
  return group && group->state == 2;
}

bool AudioGroup_IsSilent(int32_t group) {
  for (AudioVoice* v : g_Audio.VoiceTable) {
    const AudioAsset* a = v->active ? Audio_GetAsset(v->sound) : nullptr;
    if (a && a->group == group) return false;
  }
  return true;
}

bool AudioGroup_LoadAsync(int32_t g) {
  AudioGroup* group = Group(g);
  if (g <= 0 || !group || group->soundCount == 0 || group->state != 0) return false;
  char name[128];
  std::snprintf(name, sizeof name, "audiogroup%d.dat", g);
  int32_t length = 0;
  uint8_t* data = LoadSave_ReadBundleFile(name, &length);
  if (!data) {
    DebugConsole->Output("Failed to load %s\n", name);
    return false;
  }
  if (length < 20 || std::memcmp(data + 8, "AUDO", 4) != 0 || Word(data + 12) == 0) {
    DebugConsole->Output("Format error loading %s\n", name);
    MemoryManager::Free(data);
    return false;
  }
  group->fileData = data;
  group->fileLength = length;
  SetState(group, 1);
  group->prepared = 0;
  group->percent = 0;
  const uint32_t chunkLength = std::min<uint32_t>(Word(data + 12), uint32_t(length) - 16);
  Audio_BindEntries(data + 16, chunkLength, data, uint64_t(length), g);
  group->failed = false;
  // A loader thread runs once: each load has a fresh one.
  Thread::StopAndDelete(group->loader);
  group->loader = Thread::Create();
  if (!group->loader->Start(AudioGroup_LoaderThread, group)) {
    DebugConsole->Output("Failed to start the loader of audio group %d\n", g);
    UnbindGroup(group);
    SetState(group, 0);
    return false;
  }
  return true;
}

void AudioGroup_StopLoaders() {
  for (AudioGroup* g : AudioGroupTable) {
    if (!g || !g->loader) continue;
    g->loader->RequestStop();
    JoinLoader(g);
  }
}

bool AudioGroup_Unload(int32_t g) {
  AudioGroup* group = Group(g);
  if (g <= 0 || !group || group->state != 2) return false;
  SetState(group, 3);
  AudioGroup_StopAll(g);
  return true;
}

double AudioGroup_GetLoadProgress(int32_t g) {
  if (g == 0) return 100;
  AudioGroup* group = Group(g);
  if (!group) return 0;
  if (group->state == 2) return 100;
  if (group->state == 1 && group->loader) {
    MutexLock lock(*group->loader->termMutex);
    return group->percent;
  }
  return 0;
}

const char* AudioGroup_GetName(int32_t g) {
  const AudioGroup* group = Group(g);
  if (!group) return "<undefined>";
  return group->named ? group->name.c_str() : "";
}

void AudioGroup_StopAll(int32_t g) {
  if (g_Audio.noAudio || !g_Audio.newAudio) return;
  for (AudioVoice* v : g_Audio.VoiceTable) {
    const AudioAsset* a = v->active ? Audio_GetAsset(v->sound) : nullptr;
    if (a && a->group == g && v->deferredStop == 0) AudioVoice_Stop(v, false);
  }
}

void AudioGroup_SetGain(int32_t g, float gain, int32_t timeMs) {
  for (size_t i = 0; i < g_Audio.AudioAssetTable.size(); ++i)
    if (g_Audio.AudioAssetTable[i] && g_Audio.AudioAssetTable[i]->group == g)
      Audio_SetSoundGain(int32_t(i), gain, timeMs);
}

void AudioGroup_Update() {
  for (size_t i = 1; i < AudioGroupTable.size(); ++i) {
    AudioGroup* g = AudioGroupTable[i];
    if (!g) continue;
    if (g->state == 1 && g->loader && !g->loader->running.load()) {
      JoinLoader(g);
      if (g->failed.load()) {
        // A loader that did not finish leaves the group unloaded, with no loaded event.
        DebugConsole->Output("Failed to load audio group %d\n", g->id);
        UnbindGroup(g);
        SetState(g, 0);
        continue;
      }
      SetState(g, 2);
      const DSMapPair pairs[] = {{"type", 0, "audiogroup_load"}, {"group_id", double(g->id), nullptr}};
      CreateAsyncEventWithDSMap(DsMap_CreateFromPairs(2, pairs), ev_async_save_load);
    } else if (g->state == 3) {
      if (!AudioGroup_IsSilent(g->id)) continue;
      UnbindGroup(g);
      SetState(g, 0);
    }
  }
}

void AudioGroup_Clear() {
  for (AudioGroup* g : AudioGroupTable) {
    if (!g) continue;
    // A loader still running finishes first: it writes into the group's records.
    Thread::StopAndDelete(g->loader);
    MemoryManager::Free(g->fileData);
    delete g;
  }
  AudioGroupTable.clear();
}

void Audio_FreeAssets() { FreeAssets(); }

ov_callbacks AudioOgg_MemoryCallbacks() { return ov_callbacks{OggRead, OggSeek, OggClose, OggTell}; }
