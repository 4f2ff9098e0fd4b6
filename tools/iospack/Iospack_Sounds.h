// Sound chunks: the sound records ("SOND"), the audio groups ("AGRP") and the sample data
// ("AUDO", also the body of an audio-group file), with the placeholder sounds the tool synthesises
// (blips, tones and noise bursts) and their encodings (Ogg Vorbis through libvorbisenc, WAV).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Iospack_Writer.h"

namespace iospack {

// Kind codes of a sound record.
enum SoundKind : int32_t {
  kSoundStreamed = 100,    // compressed, streamed from its own file
  kSoundWav = 101,         // uncompressed WAV data
  kSoundCompressed = 102,  // compressed, held in memory and decoded while it plays
  kSoundDecoded = 103,     // compressed, decoded once at load
};

struct Sound {
  std::string name;
  int32_t kind = kSoundDecoded;
  std::string extension = ".ogg";
  std::string file;  // the file name the record carries
  int32_t effects = 0;
  float volume = 1.0f;
  float pan = 0.0f;
  int32_t group = 0;
  int32_t audioIndex = -1;  // entry of the sample data; -1 writes none
};

// One AUDO entry: the complete image of a sound file; an empty optional leaves the slot empty.
using AudioEntry = std::optional<std::vector<uint8_t>>;

void WriteSounds(DataFile& file, const std::vector<std::optional<Sound>>& sounds);
// Group names in id order; an empty optional writes a group record without a name.
void WriteAudioGroups(DataFile& file, const std::vector<std::optional<std::string>>& groups);
void WriteAudio(DataFile& file, const std::vector<AudioEntry>& entries);
// The bytes of an "audiogroup<n>.dat" file: the frame with one AUDO chunk of the entries.
std::vector<uint8_t> BuildAudioGroupFile(const std::vector<AudioEntry>& entries);

// The sound of a [sounds] line of the manifest: attributes file, kind (streamed, wav, compressed,
// decoded or the code), volume, group (0 to kLastAudioGroup) and synth (shape[:hz[:ms]]); its sample
// data (synthesised when synth is given, else read from file in the folder) is appended to the
// entries of its group, groups[group] (group 0's go into the data file, another group's into its
// "audiogroup<n>.dat"); groups grows to hold the group. Throws std::runtime_error with the reason.
constexpr int32_t kLastAudioGroup = 31;
Sound SoundFromAttributes(const std::string& name, const std::map<std::string, std::string>& attributes,
                          const std::string& folder, std::vector<std::vector<AudioEntry>>* groups);
// The name of audio group g in the data file's group table.
std::string AudioGroupName(int32_t g);

// The longest placeholder the tool makes: 10 s for a sound decoded at load or stored as WAV, 10 min
// for one kept compressed.
constexpr int32_t kLongestPlaceholderMs = 10000;
constexpr int32_t kLongestKeptPlaceholderMs = 600000;
// A placeholder sound: "blip" (a short falling chirp), "tone" (a sine with soft ends) or "noise"
// (a decaying burst), at a frequency and length; 16-bit mono samples. Throws std::runtime_error
// for an unknown shape or a length outside 1 ms to 10 min.
std::vector<int16_t> SynthesizeSound(const std::string& shape, double frequency, int32_t milliseconds, int32_t rate);
// Interleaved 16-bit samples as an Ogg Vorbis stream (the serial number fixes the bytes).
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, int32_t channels, int32_t rate,
                                     int32_t serial = 1);
// Interleaved 16-bit samples as a WAV image.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int32_t channels, int32_t rate);

}  // namespace iospack
