// The legacy sound system: sound resources, hardware sounds (a WAV image on four device sources
// each, played round robin), per-frame volume fades and the music player for MP3 files.
#include "sound/Sound_Main.h"

#include <mpg123.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Error.h"
#include "option/Option_Main.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "bytes/Bytes_Reader.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"
#include "support/Support_ResourceTable.h"
#include "support/Support_Stream.h"
#include "platform/Platform_Text.h"

using namespace kxal;

namespace {

// The largest decoded music file accepted (bytes of 16-bit samples).
constexpr size_t kMaxMusicBytes = size_t(256) << 20;

ResourceTable<CSound>& g_sounds = *new ResourceTable<CSound>();

// Null before SoundHardware_Startup and after SoundHardware_Shutdown, so code that can run outside
// that span tests it first.
SoundHardware* g_hardware = nullptr;

// The music player: a decoded file on a device source of its own.
struct MusicPlayer {
  // `path` is the file now decoded and `current` the name last asked for. They are separate so
  // that stopped music can stay loaded and be played again without decoding.
  LegacyMusicState state;
  bool musicRef = false;  // a legacy sound name is the current music
  std::string musicRefName;
  uint32_t buffer = 0;
  // The samples handed to `buffer`. UnloadMusic clears them only after the buffer is deleted.
  std::vector<uint8_t> pcm;
  bool loaded = false;
  float master = 1.0f;
};
MusicPlayer g_music;

bool NoAudio() { return g_Audio.noAudio; }
bool HaveContext() { return alcGetCurrentContext() != nullptr; }

// alGetError also clears the error, so one failure is not reported again by a later check.
void ReportDeviceError() {
  if (int32_t e = alGetError()) DebugConsole->Output("AL Error : %08x(%d)\n", e, e);
}

// Compares exactly, including case: "a.mp3" ends with ".mp3", "a.MP3" does not.
bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string Lower(std::string s) {
  // The cast matters because tolower is undefined for negative values, which a plain char above
  // 127 may be.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Takes ownership of the block: the text is copied and the block freed, so the caller must not use
// it again. Null gives an empty string.
std::string TakeText(char* block) {
  std::string s = block ? block : "";
  MemoryManager::Free(block);
  return s;
}

// ---- Samples ----

void FreeSample(LegacySample* s) {
  // Sources are stopped and detached before anything is deleted, since OpenAL refuses to delete a
  // buffer that is still attached to a source. The final alGetError discards errors raised on the
  // way.
  if (!s) return;
  for (uint32_t src : s->sources) {
    if (!src) continue;
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, 0);
  }
  alDeleteSources(4, s->sources);
  if (s->buffer) alDeleteBuffers(1, &s->buffer);
  alGetError();
  delete s;
}

// Takes the first free slot or appends one, and returns its index as the hardware id. Appending
// can move the vector's contents, so pointers obtained from Slot must not be kept across this
// call.
int32_t NewSlot(LegacySoundKind kind) {
  if (!g_hardware) return -1;
  std::vector<LegacySlot>& slots = g_hardware->slots;
  size_t i = 0;
  while (i < slots.size() && slots[i].inUse) ++i;
  if (i == slots.size()) slots.emplace_back();
  slots[i].inUse = true;
  // Multimedia is stored as background music, so volume changes for such a slot go to the music
  // player.
  slots[i].kind = kind == LegacySoundKind::Multimedia ? LegacySoundKind::BackgroundMusic : kind;
  slots[i].sample = nullptr;
  return int32_t(i);
}

// Turns an id into its slot; a negative, too large or unused id gives null, which lets callers
// pass -1 for a sound that has no hardware.
LegacySlot* Slot(int32_t id) {
  if (!g_hardware || id < 0 || size_t(id) >= g_hardware->slots.size()) return nullptr;
  LegacySlot& s = g_hardware->slots[size_t(id)];
  return s.inUse ? &s : nullptr;
}

bool SourcePlaying(uint32_t src) {
  // Starts at 0 so that a query that fails counts as not playing.
  int32_t state = 0;
  alGetSourcei(src, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

// ---- Music player ----

bool DecodeMp3(const std::vector<uint8_t>& file, std::vector<uint8_t>* pcm, int32_t* format, int32_t* rate) {
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  if (!mh) return false;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // All output formats are switched off and then 16-bit mono and stereo are allowed for each
  // supported rate, so the decoded data fits the two device formats chosen at the end.
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  // The whole file is fed in one go, so the decoder has nothing further to wait for.
  bool ok = mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, file.data(), file.size()) == MPG123_OK;
  long r = 0;
  int channels = 0, encoding = 0;
  unsigned char block[16384];
  while (ok) {
    size_t done = 0;
    const int e = mpg123_read(mh, block, sizeof block, &done);
    // This result announces the stream's rate and channels. They are noted and reading goes on; a
    // file that never gets here leaves r at 0 and is rejected below.
    if (e == MPG123_NEW_FORMAT) {
      mpg123_getformat(mh, &r, &channels, &encoding);
      continue;
    }
    // Checked before appending, so the decoded data never grows past the limit however small the
    // compressed file is.
    if (pcm->size() + done > kMaxMusicBytes)
      ok = false;
    else
      pcm->insert(pcm->end(), block, block + done);
    // With all input already fed, a request for more simply means the end, and the block read with
    // it has been kept above.
    if (e == MPG123_NEED_MORE || e == MPG123_DONE) break;
    if (e != MPG123_OK) ok = false;
  }
  mpg123_delete(mh);
  if (!ok || r <= 0 || channels < 1 || channels > 2 || pcm->empty()) return false;
  *format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  *rate = int32_t(r);
  return true;
}

// Frees the decoded music but keeps the source for the next file. The source lets go of the buffer
// first, then the buffer is deleted, then its samples.
void UnloadMusic() {
  if (g_music.state.source) {
    alSourceStop(g_music.state.source);
    alSourcei(g_music.state.source, AL_BUFFER, 0);
  }
  if (g_music.buffer) alDeleteBuffers(1, &g_music.buffer);
  g_music.buffer = 0;
  g_music.pcm.clear();
  g_music.loaded = false;
  g_music.state.path.clear();
  alGetError();
}

// Loads a music file by path (an MP3, or a WAV image); false when it cannot be read.
bool LoadMusic(const std::string& path) {
  // The old music goes first, so a failed load leaves nothing loaded rather than the previous
  // tune. This also clears the device error tested at the end.
  UnloadMusic();
  if (!HaveContext()) return false;
  std::vector<uint8_t> file;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t block[65536];
    size_t n;
    // Reading stops once the limit is passed, at most one block beyond it, and the size test after
    // the loop then rejects the file.
    while ((n = std::fread(block, 1, sizeof block, f)) > 0 && file.size() <= kMaxMusicBytes)
      file.insert(file.end(), block, block + n);
    std::fclose(f);
  }
  if (file.empty() || file.size() > kMaxMusicBytes) return false;
  int32_t format = 0, rate = 0;
  // The WAV decoder is tried first and MP3 only if it declines; the file's extension plays no
  // part.
  if (!Audio_DecodeWav(file.data(), uint32_t(file.size()), &g_music.pcm, &format, &rate) &&
      !DecodeMp3(file, &g_music.pcm, &format, &rate)) {
    g_music.pcm.clear();
    return false;
  }
  // The source is created once and reused for later files, while the buffer is new for each.
  if (!g_music.state.source) alGenSources(1, &g_music.state.source);
  alGenBuffers(1, &g_music.buffer);
  alBufferData(g_music.buffer, format, g_music.pcm.data(), int32_t(g_music.pcm.size()), rate);
  alSourcei(g_music.state.source, AL_BUFFER, int32_t(g_music.buffer));
  if (alGetError() != AL_NO_ERROR) {
    UnloadMusic();
    return false;
  }
  g_music.loaded = true;
  g_music.state.path = path;
  return true;
}

void ApplyMusicVolume() {
  // Negative products are raised to 0, because OpenAL rejects a negative gain.
  if (g_music.loaded) alSourcef(g_music.state.source, AL_GAIN, std::max(0.0f, g_music.state.volume * g_music.master));
}

bool FileExists(const std::string& path) {
  FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

}  // namespace

// ---- CSound ----

CSound::~CSound() { Clear(); }

// Resets the description and forgets the hardware id; the slot and its sample belong to g_hardware
// and are not released here.
void CSound::Clear() {
  kind = LegacySoundKind::None;
  extension.clear();
  fileName.clear();
  data.reset();
  effects = 0;
  volume = 1.0;
  pan = 0.0;
  preload = true;
  hardwareId = -1;
}

// A missing file returns before anything changes. With `pre` set the hardware sound is made at
// once, otherwise on the first GetHardwareId.
bool CSound::LoadFromFile(const char* name, LegacySoundKind k, bool pre) {
  if (!name || !File_Exists(name)) return false;
  extension = TakeText(Filename_Ext(name));
  fileName = TakeText(Filename_Name(name));
  data = std::make_unique<MemoryStream>();
  data->LoadFromFile(name, 0);
  kind = k;
  preload = pre;
  if (preload) CreateHardware();
  return true;
}

// Fields must be read in exactly this order. Versions 600 and 800 differ only in the embedded
// data, which is compressed in 600; other versions are refused before the fields are touched.
bool CSound::LoadFromStream(MemoryStream* s) {
  const int32_t version = s->ReadInteger();
  if (version != 800 && version != 600) return false;
  kind = LegacySoundKind(s->ReadInteger());
  extension = TakeText(s->ReadString());
  fileName = TakeText(s->ReadString());
  data.reset();
  if (s->ReadBoolean()) {
    data.reset(version == 600 ? s->ReadCompressedSubStream() : s->ReadSubStream());
    if (!data) return false;
  }
  effects = s->ReadInteger();
  volume = s->ReadReal();
  pan = s->ReadReal();
  preload = s->ReadBoolean();
  return s->Remaining() >= 0;
}

int32_t CSound::GetHardwareId() {
  // -1 stands for both "not made yet" and "could not be made", so a sound that failed is tried
  // again on each call.
  if (hardwareId == -1) CreateHardware();
  return hardwareId;
}

void CSound::Discard() { hardwareId = -1; }

void CSound::CreateHardware() {
  // SoundHardware::Load labels the new buffer with this name, so it has to be set before loading.
  if (g_hardware) g_hardware->loadName = fileName;
  int32_t id = -1;
  // Music gets a slot without a sample: LegacySound_Play finds the file by its name, and the slot
  // only gives volume changes an id.
  if (kind != LegacySoundKind::Normal && extension.compare(0, 4, ".mp3") == 0) {
    id = NewSlot(kind);
  } else if (kind >= LegacySoundKind::Normal && kind != LegacySoundKind::Multimedia) {
    if (data && !audioEntry) {
      id = NewSlot(kind);
      if (id >= 0 && kind != LegacySoundKind::Multimedia)
        g_hardware->slots[size_t(id)].sample =
            SoundHardware::Load(data->GetMemory(), uint32_t(std::max(data->GetSize(), 0)));
    } else if (audioEntry) {
      id = NewSlot(kind);
      if (id >= 0 && g_hardware->slots[size_t(id)].kind != LegacySoundKind::BackgroundMusic && audioEntryRoom >= 4) {
        uint32_t length = 0;
        // An entry in the game data is a 4-byte length followed by the WAV image. memcpy is used
        // because the entry need not be aligned.
        std::memcpy(&length, audioEntry, 4);
        // The 4 is taken from the room rather than added to the length, which could wrap:
        // 0xFFFFFFFF + 4 would become 3 and pass. The room is known to be at least 4 here.
        if (length <= audioEntryRoom - 4)
          g_hardware->slots[size_t(id)].sample = SoundHardware::Load(audioEntry + 4, length);
      }
    }
  } else if (kind == LegacySoundKind::Multimedia) {
    id = NewSlot(LegacySoundKind::Multimedia);
  }
  hardwareId = id;
  if (id >= 0) LegacySound_SetVolume(id, volume, 0);
}

// ---- The sound table ----

bool Sound_Init(const uint8_t* data, uint32_t size, const GameImage& image) {
  DebugConsole->Output("Sound_Init()\n");
  // Earlier sounds are dropped first, so a repeated call replaces the table.
  Sound_ClearAll();
  ChunkReader r(image, data, size);
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  return g_sounds.LoadSlots(r, n, [&image](CSound& s, uint32_t offset, int32_t, const char** name) {
    bool good = true;
    uint32_t w[9];
    // A sound record is nine 32-bit words: name, kind, extension, file name, effects, volume, pan,
    // preload and audio index. The three texts are stored as references that image.Text resolves,
    // and one failed read spoils the whole record.
    for (int k = 0; k < 9; ++k) w[k] = image.U32(uint64_t(offset) + 4u * uint32_t(k), &good);
    const char *ext = nullptr, *file = nullptr;
    if (!good || !image.Text(w[0], name) || !image.Text(w[2], &ext) || !image.Text(w[3], &file)) return false;
    if (!*name) *name = "";
    s.kind = LegacySoundKind(int32_t(w[1]));
    s.extension = ext ? ext : "";
    s.fileName = file ? file : "";
    s.effects = int32_t(w[4]);
    float volume = 1.0f, pan = 0.0f;
    // The word holds the bits of a float, so they are copied rather than converted as a number.
    std::memcpy(&volume, &w[5], 4);
    std::memcpy(&pan, &w[6], 4);
    s.volume = volume;
    s.pan = pan;
    s.preload = w[7] != 0;
    s.audioIndex = int32_t(w[8]);
    return true;
  });
}

// Gives each sound its place in the audio chunk, so it must run after Sound_Init has set the audio
// indexes. The pointers lead straight into the image, which has to outlive the sounds.
bool Wave_Init(const uint8_t* data, uint32_t size, const GameImage& image) {
  DebugConsole->Output("Wave_Init()\n");
  ChunkReader r(image, data, size);
  const uint32_t m = r.Count(4);
  if (!r.Ok()) return false;
  for (auto slot : g_sounds) {
    CSound* s = slot.item;
    s->audioEntry = nullptr;
    s->audioEntryRoom = 0;
    if (s->audioIndex < 0 || uint32_t(s->audioIndex) >= m) continue;
    uint32_t offset = 0;
    // The offsets follow a 4-byte count, so index 2 is read at byte 12.
    std::memcpy(&offset, data + 4 + 4 * uint64_t(s->audioIndex), 4);
    // Offset 0 means no audio, and the range test makes sure that the entry's length field can be
    // read.
    if (offset == 0 || !image.Contains(offset, 4)) continue;
    s->audioEntry = image.data + offset;
    // The room is the distance to the end of the image, not the entry's own size; CreateHardware
    // uses it as the upper bound for the stored length.
    s->audioEntryRoom = uint32_t(std::min<uint64_t>(image.length - offset, 0xFFFFFFFFu));
  }
  return true;
}

void Sound_ClearAll() { g_sounds.Clear(); }

void Sound_DeleteAll() { Sound_ClearAll(); }

int32_t Sound_Count() { return g_sounds.Count(); }

bool Sound_Exists(int32_t i) { return g_sounds.Exists(i); }

CSound* Sound_Data(int32_t i) { return g_sounds.Get(i); }

const char* Sound_GetName(int32_t i) { return g_sounds.Name(i); }

int32_t Sound_Find(const char* name) { return g_sounds.Find(name); }

// A sound whose file does not load keeps its slot (named after the file); the answer is then -1.
int32_t Sound_Add(const char* file, LegacySoundKind kind, bool preload) {
  auto* s = new CSound;
  const int32_t index = g_sounds.Add(s, file ? file : "");
  if (!s->LoadFromFile(file, kind, preload)) return -1;
  return index;
}

bool Sound_Replace(int32_t i, const char* file, LegacySoundKind kind, bool preload) {
  auto* s = new CSound;
  // If the index is refused the new sound still belongs to this function and is deleted. Once
  // accepted it belongs to the table and stays there even when the file then fails to load.
  if (!g_sounds.Set(i, s)) {
    delete s;
    return false;
  }
  return s->LoadFromFile(file, kind, preload);
}

bool Sound_Delete(int32_t i) { return g_sounds.Delete(i); }

// ---- Hardware ----

LegacySample* SoundHardware::Load(const uint8_t* bytes, uint32_t length) {
  if (NoAudio() || !HaveContext()) return nullptr;
  auto* s = new LegacySample;
  s->buffer = alutCreateBufferFromFileImage(bytes, int32_t(std::min<uint32_t>(length, INT32_MAX)));
  if (const int32_t e = alutGetError(); e != ALUT_ERROR_NO_ERROR) {
    DebugConsole->Output("ALUT error on load %08x(%d) : %s\n", e, e, alutGetErrorString(e));
    delete s;
    return nullptr;
  }
  if (int32_t e = alGetError()) {
    DebugConsole->Output("AL error on load %08x(%d)\n", e, e);
    if (s->buffer) alDeleteBuffers(1, &s->buffer);
    delete s;
    return nullptr;
  }
  // Four sources share one buffer, so a sound can overlap itself up to four times without its
  // samples being stored again.
  alGenSources(4, s->sources);
  ReportDeviceError();
  for (uint32_t src : s->sources) alSourcei(src, AL_BUFFER, int32_t(s->buffer));
  alBufferName(s->buffer, g_hardware ? g_hardware->loadName.c_str() : "");
  ReportDeviceError();
  return s;
}

void SoundHardware::Init() {
  // An existing context is kept, so calling this again does nothing.
  if (g_Audio.noAudio || alcGetCurrentContext()) return;
  alutInit(nullptr, nullptr);
  ReportDeviceError();
  if (const int32_t e = alutGetError(); e != ALUT_ERROR_NO_ERROR)
    DebugConsole->Output("ALUT Error : %s\n", alutGetErrorString(e));
}

// The device objects go before alutExit, because deleting sources and buffers needs the current
// context.
void SoundHardware::Quit() {
  if (g_hardware && g_hardware->initialised && !g_Audio.noAudio) Audio_Shutdown();
  if (g_hardware)
    for (LegacySlot& s : g_hardware->slots) FreeSample(s.sample);
  UnloadMusic();
  if (g_music.state.source) alDeleteSources(1, &g_music.state.source);
  alGetError();
  // A fresh player also has source 0, so the next LoadMusic creates a new source.
  g_music = MusicPlayer();
  alutExit();
  // Discards the error that alutExit leaves when nothing was open.
  alutGetError();
}

void SoundHardware::Play(float volume, LegacySample* s, bool loop) {
  if (!s) return;
  // Plays take sources 0, 1, 2, 3 and then 0 again, so a fifth play cuts off the first if it is
  // still sounding.
  const uint32_t src = s->sources[s->next];
  s->next = (s->next + 1) % 4;
  alSourcef(src, AL_GAIN, volume * s->volume);
  alSourcei(src, AL_LOOPING, loop ? 1 : 0);
  alSourcePlay(src);
  ReportDeviceError();
}

void SoundHardware::Stop(LegacySample* s) {
  if (!s) return;
  for (uint32_t src : s->sources) alSourceStop(src);
  ReportDeviceError();
}

bool SoundHardware::Playing(LegacySample* s) {
  if (!s) return false;
  for (uint32_t src : s->sources)
    if (SourcePlaying(src)) return true;
  return false;
}

void SoundHardware::SetVolume(LegacySample* s, double volume, int32_t frames) {
  if (!s) {
    g_music.state.fadeStep = float((volume - g_music.state.volume) / frames);
    g_music.state.fadeFrames = frames;
    return;
  }
  s->fadeStep = float((volume - s->volume) / frames);
  s->fadeFrames = frames;
}

void SoundHardware::SetMasterVolume(float volume) {
  // Only stored here: a sample picks it up at its next Play or during a fade.
  if (g_hardware) g_hardware->masterVolume = volume;
}

void SoundHardware::StopMusic() {
  g_music.state.current.clear();
  if (g_music.loaded) alSourceStop(g_music.state.source);
  g_music.state.playing = false;
}

// Looks for the lower-case name in the bundle first and then in the game's file directory. The
// file is decoded only if it differs from the one already loaded.
void SoundHardware::PlayMP3(const std::string& name, bool loop) {
  if (!g_music.state.current.empty()) StopMusic();
  g_music.state.current = name;
  const std::string lower = Lower(name);
  std::string path = LoadSave_BundlePath(lower.c_str());
  if (!FileExists(path)) path = LoadSave_GameFileDirectory() + lower;
  if (!g_music.loaded || Lower(path) != Lower(g_music.state.path)) LoadMusic(path);
  if (!g_music.loaded) {
    DebugConsole->Output("MP3 error - %s\n", path.c_str());
    g_music.state.path.clear();
    return;
  }
  ApplyMusicVolume();
  alSourcei(g_music.state.source, AL_LOOPING, loop ? 1 : 0);
  // Stopping leaves a source where it was: the music starts again from its beginning.
  alSourceStop(g_music.state.source);
  alSourcef(g_music.state.source, AL_SAMPLE_OFFSET, 0.0f);
  alSourcePlay(g_music.state.source);
  g_music.state.playing = true;
}

bool SoundHardware::PlayingMP3() { return g_music.loaded && SourcePlaying(g_music.state.source); }

void SoundHardware::PlayMIDI(const std::string& name, bool loop) {
  // "theme.mid" becomes "theme.mp3". A name without a dot is kept whole, as substr then runs to
  // the end.
  PlayMP3(name.substr(0, name.rfind('.')) + ".mp3", loop);
}

// The context comes first and Audio_Init last. Slots from an earlier start are freed and the list
// emptied; FreeSample accepts the null samples of music slots.
void SoundHardware_Startup() {
  if (!g_hardware) g_hardware = new SoundHardware;
  SoundHardware::Init();
  g_hardware->initialised = true;
  for (LegacySlot& s : g_hardware->slots) FreeSample(s.sample);
  g_hardware->slots.clear();
  Audio_Init();
}

bool Sound_PrepareLegacy() {
  if (g_Audio.newAudio) return true;
  for (auto slot : g_sounds)
    if (slot.item->preload) slot.item->CreateHardware();
  return true;
}

void SoundHardware_Shutdown() {
  SoundHardware::Quit();
  delete g_hardware;
  g_hardware = nullptr;
  // The ids pointed into the slots just deleted; -1 makes GetHardwareId create the sound again.
  for (auto slot : g_sounds) slot.item->hardwareId = -1;
}

const std::vector<LegacySlot>& SoundHardware_Slots() {
  // Gives the function an empty list that outlives the call when there is no hardware.
  static const std::vector<LegacySlot> none;
  return g_hardware ? g_hardware->slots : none;
}

const LegacyMusicState& SoundHardware_Music() { return g_music.state; }

bool LegacySound_Active() { return !g_Audio.noAudio && !g_Audio.newAudio; }

// The end of the name decides: .mp3, .mid and .midi go to the single music player and ignore the
// id, anything else plays the sample in slot `id`. The music name is remembered for
// LegacySound_Stop and LegacySound_IsPlaying.
void LegacySound_Play(const char* name, int32_t id, bool loop) {
  if (NoAudio()) return;
  const std::string n = name ? name : "";
  if (EndsWith(n, ".mp3")) {
    g_music.musicRef = true;
    g_music.musicRefName = n;
    SoundHardware::PlayMP3(n, loop);
    return;
  }
  if (EndsWith(n, ".mid") || EndsWith(n, ".midi")) {
    g_music.musicRef = true;
    g_music.musicRefName = n;
    SoundHardware::PlayMIDI(n, loop);
    return;
  }
  LegacySlot* slot = Slot(id);
  if (slot) SoundHardware::Play(g_hardware->masterVolume, slot->sample, loop);
}

void LegacySound_Stop(const char* name, int32_t id) {
  // Only the exact name given to the last music play stops the music; otherwise the id picks a
  // sample.
  if (g_music.musicRef && name && g_music.musicRefName == name) {
    SoundHardware::StopMusic();
    g_music.musicRef = false;
    g_music.musicRefName.clear();
    return;
  }
  if (LegacySlot* slot = Slot(id)) SoundHardware::Stop(slot->sample);
}

bool LegacySound_IsPlaying(const char* name, int32_t id) {
  if (g_music.musicRef && name && g_music.musicRefName == name) return SoundHardware::PlayingMP3();
  LegacySlot* slot = Slot(id);
  return slot && SoundHardware::Playing(slot->sample);
}

void LegacySound_StopAll() {
  if (g_hardware)
    for (LegacySlot& s : g_hardware->slots) SoundHardware::Stop(s.sample);
  SoundHardware::StopMusic();
}

void LegacySound_SetVolume(int32_t id, double volume, int32_t timeMs) {
  LegacySlot* slot = Slot(id);
  if (!slot) return;
  const int32_t frames = Audio_FadeFrames(timeMs);
  // Slots of background music have no sample, and their fades go to the shared music player. Other
  // slots without a sample are skipped.
  if (slot->kind == LegacySoundKind::BackgroundMusic)
    SoundHardware::SetVolume(nullptr, volume, frames);
  else if (slot->sample)
    SoundHardware::SetVolume(slot->sample, volume, frames);
}

// Advances each fade by one step per call. While audio is suspended nothing counts down, so a fade
// resumes where it stopped.
void SoundHardware::Tick() {
  if (NoAudio() || g_Audio.suspended || !g_hardware) return;
  Audio_CheckError("SoundHardware::Tick");
  for (LegacySlot& slot : g_hardware->slots) {
    LegacySample* s = slot.sample;
    if (!slot.inUse || !s || s->fadeFrames <= 0) continue;
    s->volume = std::clamp(s->volume + s->fadeStep, 0.0f, 1.0f);
    s->fadeFrames--;
    // Sources that are not playing are left alone, since Play sets the gain when it next uses
    // them.
    for (uint32_t src : s->sources)
      if (SourcePlaying(src)) alSourcef(src, AL_GAIN, g_hardware->masterVolume * s->volume);
  }
  if (g_music.state.fadeFrames > 0) {
    // Music volume is not clamped here, unlike that of samples; ApplyMusicVolume just keeps the
    // resulting gain from going below 0.
    g_music.state.volume += g_music.state.fadeStep;
    g_music.state.fadeFrames--;
    ApplyMusicVolume();
  }
}

void LegacySound_PlayIndex(int32_t index, bool loop) {
  if (!LegacySound_Active()) return;
  CSound* s = Sound_Data(index);
  if (!s) {
    Error_Report("Sound does not exist.", false);
    return;
  }
  // Creates the hardware sound on first use, so a sound that is not preloaded is decoded at this
  // point.
  const int32_t id = s->GetHardwareId();
  LegacySound_Play(s->fileName.c_str(), id, loop);
  // The sound's own volume is applied after the start as a very short fade of 1 ms, which Tick
  // completes.
  LegacySound_SetVolume(id, s->volume, 1);
}

void LegacySound_StopIndex(int32_t index) {
  if (!LegacySound_Active()) return;
  CSound* s = Sound_Data(index);
  if (!s) {
    Error_Report("Sound does not exist.", false);
    return;
  }
  LegacySound_Stop(s->fileName.c_str(), s->GetHardwareId());
}
