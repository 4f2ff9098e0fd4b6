// The legacy sound system of games that do not use the audio engine: the sound resources of the
// SOND chunk (CSound), the table of hardware sounds that play their samples on four device sources
// each, and a music player for MP3 files. A sound whose file name ends ".mp3" plays through the
// music player; one ending ".mid" or ".midi" plays the MP3 file of the same base name there (this
// runner has no MIDI synthesiser); any other sound is a sample sound. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GameImage;
class MemoryStream;

// ---- Sound resources ----
// The kind word of a sound record. A record may hold another value: a negative one makes no
// hardware sound, any other plays as a normal sound.
enum class LegacySoundKind : int32_t {
  None = -1,  // a cleared record
  Normal = 0,
  BackgroundMusic = 1,
  ThreeD = 2,
  Multimedia = 3,  // played by the multimedia player; its hardware slot counts as background music
};

class CSound {
 public:
  CSound() = default;
  ~CSound();
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;

  LegacySoundKind kind = LegacySoundKind::None;
  std::string extension;  // with the dot, e.g. ".wav"
  std::string fileName;
  std::unique_ptr<MemoryStream> data;  // the file's bytes of a sound added at run time
  bool preload = true;
  int32_t effects = 0;
  double volume = 1.0;
  double pan = 0.0;
  int32_t hardwareId = -1;
  const uint8_t* audioEntry = nullptr;  // the AUDO entry: a length word, then the bytes
  uint32_t audioEntryRoom = 0;          // bytes of the data file from the entry on
  int32_t audioIndex = 0;

  // Back to the cleared state: kind None, no texts or data, volume 1, pan 0, preload on, no hardware.
  void Clear();
  // Loads a file (save area first, else the program directory); false when it does not exist.
  // With preload the hardware sound is made at once.
  bool LoadFromFile(const char* name, LegacySoundKind kind, bool preload);
  // Reads a sound record of version 600 (file bytes compressed) or 800; false for another version
  // or a record cut short.
  bool LoadFromStream(MemoryStream* stream);
  // The slot in the hardware-sound table, made on first use.
  int32_t GetHardwareId();
  // Forgets the hardware sound; the next use makes a new one.
  void Discard();
  // Makes the hardware sound now.
  void CreateHardware();
};

// The SOND chunk (the legacy records) and the AUDO chunk (their sample entries).
bool Sound_Init(const uint8_t* data, uint32_t size, const GameImage& image);
bool Wave_Init(const uint8_t* data, uint32_t size, const GameImage& image);
void Sound_ClearAll();
void Sound_DeleteAll();
// Start-up: the hardware record, its Init, an empty hardware-sound table and the audio engine's
// listener and sources; then the preloaded sounds.
void SoundHardware_Startup();
bool Sound_PrepareLegacy();
// Game end: SoundHardware::Quit, and the record goes.
void SoundHardware_Shutdown();

int32_t Sound_Count();
bool Sound_Exists(int32_t index);
const char* Sound_GetName(int32_t index);  // "<undefined>" for a missing sound
int32_t Sound_Find(const char* name);      // the first sound of that exact name; -1 when none
CSound* Sound_Data(int32_t index);         // null for a missing sound
int32_t Sound_Add(const char* file, LegacySoundKind kind, bool preload);
bool Sound_Replace(int32_t index, const char* file, LegacySoundKind kind, bool preload);
bool Sound_Delete(int32_t index);

// ---- Playing ----
void LegacySound_Play(const char* name, int32_t id, bool loop);
void LegacySound_Stop(const char* name, int32_t id);
bool LegacySound_IsPlaying(const char* name, int32_t id);
void LegacySound_StopAll();
// Fades a hardware sound to the volume over the time (milliseconds, at least one frame).
void LegacySound_SetVolume(int32_t id, double volume, int32_t timeMs);
// Whether legacy playback runs: the game does not use the audio engine and sound is on.
bool LegacySound_Active();
// The cores of sound_play (sound_loop with loop) and sound_stop for a plain sound index.
void LegacySound_PlayIndex(int32_t index, bool loop = false);
void LegacySound_StopIndex(int32_t index);

// ---- Inspection (the overlay and the tests) ----
struct LegacySample {
  uint32_t buffer = 0;
  uint32_t sources[4] = {};
  int32_t next = 0;
  float volume = 1.0f;
  float fadeStep = 0.0f;
  int32_t fadeFrames = 0;
};
struct LegacySlot {
  bool inUse = false;
  LegacySoundKind kind = LegacySoundKind::Normal;
  LegacySample* sample = nullptr;
};
const std::vector<LegacySlot>& SoundHardware_Slots();
// The music player's state: the path loaded, whether it plays, its volume.
struct LegacyMusicState {
  std::string current;  // the current music name ("" when none)
  std::string path;
  bool playing = false;
  float volume = 1.0f;  // the legacy music volume
  float fadeStep = 0.0f;
  int32_t fadeFrames = 0;
  uint32_t source = 0;
};
const LegacyMusicState& SoundHardware_Music();

// The hardware side of the legacy system, and the audio start-up both systems need: the one record
// (master volume, the hardware-sound table), the output device and context, and the music player.
class SoundHardware {
 public:
  float masterVolume = 1.0f;
  bool initialised = false;
  std::vector<LegacySlot> slots;
  std::string loadName;  // the name the next loaded sample's buffer is given

  // Opens the output device and makes a new context current through the utility layer (none with
  // the no-audio switch; a game prepared again keeps the ones it has).
  static void Init();
  // Game end: the audio engine's shutdown, every hardware sound and the music player, then the
  // utility layer closes the context and the device.
  static void Quit();
  // Every frame: fades reach the sources.
  static void Tick();
  // A WAV image as a sample on a buffer with four sources; null when it cannot be read.
  static LegacySample* Load(const uint8_t* bytes, uint32_t length);
  // Plays the sample on the next of its four sources, at the master volume times its own.
  static void Play(float volume, LegacySample* sample, bool loop);
  static void Stop(LegacySample* sample);
  static bool Playing(LegacySample* sample);
  // Fades a sample (null: the music) to the volume over that many frames.
  static void SetVolume(LegacySample* sample, double volume, int32_t frames);
  static void SetMasterVolume(float volume);
  static void PlayMP3(const std::string& name, bool loop);
  // Plays the MP3 file of the MIDI file's base name (this runner has no MIDI synthesiser).
  static void PlayMIDI(const std::string& name, bool loop);
  static void StopMusic();
  static bool PlayingMP3();
};
