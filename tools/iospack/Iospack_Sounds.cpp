// Writes the sound chunks and makes the placeholder sounds.
#include "Iospack_Sounds.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace iospack {

// Turns manifest lines into sound records plus sample data and serialises both.
// SoundFromAttributes checks one line, makes or reads the file image and appends it to its group's
// entries; the record's audioIndex is the position there. The chunk writers share one pattern: a
// count, one reference per slot, then the records, each marking the label its reference named. An
// empty sound or audio slot is written as kNoLabel, so later indices do not shift. Build the
// sounds before writing the entry lists, as each call can add an entry.
void WriteSounds(DataFile& file, const std::vector<std::optional<Sound>>& sounds) {
  Blob& b = file.AddChunk(chunk::kSounds);
  std::vector<Label> labels = file.NewLabels(sounds.size());
  b.U32(uint32_t(sounds.size()));
  for (size_t i = 0; i < sounds.size(); ++i) b.Ref(sounds[i] ? labels[i] : kNoLabel);
  for (size_t i = 0; i < sounds.size(); ++i) {
    if (!sounds[i]) continue;
    const Sound& s = *sounds[i];
    b.Mark(labels[i]);
    b.Text(s.name);
    b.I32(s.kind);
    b.Text(s.extension);
    b.Text(s.file);
    b.I32(s.effects);
    b.F32(s.volume);
    b.F32(s.pan);
    b.I32(s.group);
    b.I32(s.audioIndex);
  }
}

// Unlike an empty sound or audio slot, a group without a name still gets a marked record, with
// NoText in place of the name.
void WriteAudioGroups(DataFile& file, const std::vector<std::optional<std::string>>& groups) {
  Blob& b = file.AddChunk(chunk::kAudioGroups);
  std::vector<Label> labels = file.NewLabels(groups.size());
  b.U32(uint32_t(groups.size()));
  for (Label l : labels) b.Ref(l);
  for (size_t i = 0; i < groups.size(); ++i) {
    b.Mark(labels[i]);
    if (groups[i])
      b.Text(*groups[i]);
    else
      b.NoText();
  }
}

void WriteAudio(DataFile& file, const std::vector<AudioEntry>& entries) {
  Blob& b = file.AddChunk(chunk::kAudio);
  std::vector<Label> labels = file.NewLabels(entries.size());
  b.U32(uint32_t(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) b.Ref(entries[i] ? labels[i] : kNoLabel);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i]) continue;
    // The alignment comes before Mark so that the label names the length word and not the padding
    // in front of it.
    b.Align(4);
    b.Mark(labels[i]);
    b.U32(uint32_t(entries[i]->size()));
    b.Raw(entries[i]->data(), entries[i]->size());
  }
}

std::string AudioGroupName(int32_t g) { return g == 0 ? "audiogroup_default" : "audiogroup" + std::to_string(g); }

std::vector<uint8_t> BuildAudioGroupFile(const std::vector<AudioEntry>& entries) {
  DataFile file;
  WriteAudio(file, entries);
  return file.Build();
}

std::vector<int16_t> SynthesizeSound(const std::string& shape, double frequency, int32_t milliseconds, int32_t rate) {
  if (milliseconds < 1 || milliseconds > kLongestKeptPlaceholderMs || rate < 1000 || rate > 192000)
    throw std::runtime_error("a placeholder sound lasts 1 ms to 10 min at a rate of 1000 to 192000 Hz");
  // The product is widened because 600000 ms at 192000 Hz does not fit 32 bits before the
  // division. 150 ms at 44100 Hz gives 6615 samples, and the smallest case, 1 ms at 1000 Hz, gives
  // 1, so the loop reaches the shape check at least once.
  const size_t n = size_t(int64_t(milliseconds) * rate / 1000);
  std::vector<int16_t> out(n);
  const double pi = 3.14159265358979323846;
  uint32_t noise = 0x12345678u;
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / double(n);  // 0 .. 1 over the sound
    double v;
    if (shape == "blip") {
      // The phase is summed step by step because the frequency changes with t: a 440 Hz blip
      // starts with steps of 440 Hz and ends near those of 220 Hz.
      phase += 2 * pi * frequency * (1.0 - 0.5 * t) / rate;  // falls an octave
      v = std::sin(phase) * (1.0 - t);
    } else if (shape == "tone") {
      phase += 2 * pi * frequency / rate;
      const double edge = std::min(1.0, std::min(t, 1.0 - t) * 20.0);  // 5% fade in and out
      v = std::sin(phase) * edge;
    } else if (shape == "noise") {
      noise = noise * 1664525u + 1013904223u;
      // The upper 24 bits become a value from -1 to just below 1. The squared fall leaves 0.25 of
      // the level halfway through, where a blip still has 0.5.
      v = (double(noise >> 8) / double(1u << 24) * 2.0 - 1.0) * (1.0 - t) * (1.0 - t);
    } else {
      throw std::runtime_error("unknown placeholder sound \"" + shape + "\" (blip, tone or noise)");
    }
    out[i] = int16_t(std::lround(v * 0.5 * 32767.0));
  }
  return out;
}

// Samples go into the analysis buffer, blocks come out, their packets enter the Ogg stream, and
// finished pages are appended to out. Empty input still yields the header pages.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, int32_t channels, int32_t rate,
                                     int32_t serial) {
  if (channels < 1 || channels > 8 || samples.size() % size_t(channels) != 0)
    throw std::runtime_error("Ogg Vorbis encoding: 1 to 8 channels of whole frames");
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("Ogg Vorbis encoding: the encoder refuses this rate and channel count");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  std::vector<uint8_t> out;
  ogg_page og;
  // og points into buffers of the stream state that later calls reuse, so a page is copied as soon
  // as it is handed out.
  auto page = [&] {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet header, comment, code;
  // Vorbis requires these three headers before the audio. The flush after them forces the page
  // out, so audio packets start on a new one.
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  while (ogg_stream_flush(&os, &og) != 0) page();

  const size_t frames = samples.size() / size_t(channels);
  const size_t chunk = 1024;
  bool done = false;
  for (size_t at = 0; !done;) {
    // n becomes 0 once the samples are used up, and that extra pass closes the stream: 2500 frames
    // go in as 1024, 1024, 452 and then 0.
    const size_t n = std::min(chunk, frames - at);
    if (n > 0) {
      // The encoder wants one plane per channel: in stereo, frame 1024 of channel 1 comes from
      // samples[2049].
      float** buffer = vorbis_analysis_buffer(&vd, int(n));
      for (size_t f = 0; f < n; ++f)
        for (int32_t c = 0; c < channels; ++c)
          buffer[c][f] = float(samples[(at + f) * size_t(channels) + size_t(c)]) / 32768.0f;
      vorbis_analysis_wrote(&vd, int(n));
      at += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);  // the end of the stream
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          page();
          if (ogg_page_eos(&og)) done = true;
        }
      }
    }
    if (n == 0) {
      while (ogg_stream_flush(&os, &og) != 0) page();
      done = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  // The info is cleared last because the DSP state refers to it.
  vorbis_info_clear(&vi);
  return out;
}

// Writes a 44-byte PCM header and the samples. The RIFF size counts what follows its own field, 36
// header bytes plus the data: 6615 mono samples are 13230 bytes, so it is 13266. The data size is
// even, so no pad byte is needed.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int32_t channels, int32_t rate) {
  Blob b;
  const uint32_t data = uint32_t(samples.size() * 2);
  b.Raw("RIFF", 4);
  b.U32(36 + data);
  b.Raw("WAVEfmt ", 8);
  b.U32(16);
  b.U16(1);
  b.U16(uint16_t(channels));
  b.U32(uint32_t(rate));
  b.U32(uint32_t(rate * channels * 2));
  b.U16(uint16_t(channels * 2));
  b.U16(16);
  b.Raw("data", 4);
  b.U32(data);
  b.Raw(samples.data(), data);
  return b.Bytes();
}

Sound SoundFromAttributes(const std::string& name, const std::map<std::string, std::string>& attributes,
                          const std::string& folder, std::vector<std::vector<AudioEntry>>* groups) {
  static const char* const kKnown[] = {"file", "kind", "volume", "group", "synth"};
  for (auto& [key, value] : attributes) {
    bool known = false;
    for (const char* k : kKnown) known |= key == k;
    if (!known) throw std::runtime_error("unknown attribute \"" + key + "\"");
  }
  auto text = [&](const char* key, const std::string& fallback) {
    auto it = attributes.find(key);
    return it == attributes.end() ? fallback : it->second;
  };
  auto number = [&](const char* key, double fallback) {
    auto it = attributes.find(key);
    if (it == attributes.end()) return fallback;
    size_t used = 0;
    double v = 0;
    try {
      v = std::stod(it->second, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // stod stops at the first character it cannot use, so the count is compared with the whole
    // length: 0.5x uses 3 of 4 characters and is refused. stod also accepts inf and nan, which
    // isfinite turns away.
    if (used != it->second.size() || !std::isfinite(v)) throw std::runtime_error(std::string(key) + " is a number");
    return v;
  };
  Sound s;
  s.name = name;
  const std::string kind = text("kind", "decoded");
  if (kind == "streamed" || kind == "100")
    s.kind = kSoundStreamed;
  else if (kind == "wav" || kind == "101")
    s.kind = kSoundWav;
  else if (kind == "compressed" || kind == "102")
    s.kind = kSoundCompressed;
  else if (kind == "decoded" || kind == "103")
    s.kind = kSoundDecoded;
  else
    throw std::runtime_error("kind is streamed, wav, compressed or decoded");
  s.extension = s.kind == kSoundWav ? ".wav" : ".ogg";
  s.file = text("file", name + s.extension);
  s.volume = float(number("volume", 1.0));
  if (s.volume < 0.0f || s.volume > 1.0f) throw std::runtime_error("volume is 0 to 1");
  const double group = number("group", 0);
  if (group < 0 || group > kLastAudioGroup || group != std::floor(group))
    throw std::runtime_error("group is a whole number from 0 to " + std::to_string(kLastAudioGroup));
  s.group = int32_t(group);
  if (groups->size() <= size_t(s.group)) groups->resize(size_t(s.group) + 1);
  // The pointer is taken after the resize, since growing the outer vector can move the inner ones.
  std::vector<AudioEntry>* audio = &(*groups)[size_t(s.group)];

  std::vector<uint8_t> bytes;
  if (attributes.count("synth")) {
    const std::string recipe = attributes.at("synth");
    std::string shape = recipe, hz = "440", ms = "150";
    // tone:880:300 splits into tone, 880 and 300; tone:880 keeps 150 ms, and plain tone keeps 440
    // Hz as well.
    if (size_t c = recipe.find(':'); c != std::string::npos) {
      shape = recipe.substr(0, c);
      hz = recipe.substr(c + 1);
      if (size_t d = hz.find(':'); d != std::string::npos) {
        ms = hz.substr(d + 1);
        hz = hz.substr(0, d);
      }
    }
    double frequency = 0, length = 0;
    try {
      frequency = std::stod(hz);
      length = std::stod(ms);
    } catch (const std::exception&) {
      throw std::runtime_error("synth is shape[:hz[:ms]]");
    }
    // A sound decoded at load or stored as WAV costs its whole length in samples at every start, so
    // those placeholders stay short; one kept compressed is decoded only while it plays, and a long
    // one is made at half the rate, which a placeholder tone does not miss.
    const bool kept = s.kind == kSoundCompressed;
    const double longest = kept ? kLongestKeptPlaceholderMs : kLongestPlaceholderMs;
    // The ranges are negated so that nan, which fails these comparisons, is refused too.
    if (!(frequency > 0 && frequency < 20000) || !(length >= 1 && length <= longest))
      throw std::runtime_error(kept ? "synth frequency 0 to 20000 Hz, length 1 to 600000 ms"
                                    : "synth frequency 0 to 20000 Hz, length 1 to 10000 ms (longer: kind=compressed)");
    const int32_t rate = length > kLongestPlaceholderMs ? 22050 : 44100;
    const std::vector<int16_t> samples = SynthesizeSound(shape, frequency, int32_t(length), rate);
    // The Ogg serial is the entry's place in its group counted from 1, so the bytes depend on the
    // order of the sounds.
    bytes = s.kind == kSoundWav ? EncodeWav(samples, 1, rate)
                                : EncodeOggVorbis(samples, 1, rate, int32_t(audio->size()) + 1);
  } else {
    std::ifstream in(folder + "/" + s.file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + s.file + " (give synth= for a placeholder)");
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A streamed sound is read from its own file while it plays: its data is not packed. The others
  // go into their group's entries: group 0's into the data file, another group's into its file.
  if (s.kind != kSoundStreamed) {
    // Read before the push, so it is the index of the new entry; a streamed sound keeps -1.
    s.audioIndex = int32_t(audio->size());
    audio->push_back(std::move(bytes));
  }
  return s;
}

}  // namespace iospack
