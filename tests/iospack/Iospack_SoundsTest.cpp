// The [sounds] section and the sound chunks: records and sample data written by the tool and read
// back by the runner, the placeholder sounds, and the errors of a sound line.
#include <gtest/gtest.h>

#include <cstring>

#include "Iospack_Manifest.h"
#include "Iospack_Sounds.h"
#include "sound/Audio_Main.h"
#include "support/Support_GameData.h"

namespace {

iospack::Game GameOf(const std::string& sounds) {
  return iospack::GameFromManifest(iospack::ParseManifest("[sounds]\n" + sounds, "game.manifest", "."));
}

TEST(Sounds, ManifestSoundsLoadIntoTheRunner) {
  iospack::Game game = GameOf(
      "0 snd_blip synth=blip:880:80\n"
      "2 snd_tone kind=wav volume=0.25 synth=tone:440:50\n"
      "3 snd_hiss kind=compressed synth=noise\n"
      "4 snd_music kind=streamed file=music.ogg synth=tone\n");
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
  // Expected state by kind. With no kind given, a sound is decoded at load; wav and compressed
  // keep their data in the file without that. A streamed sound has no entry, only a file name, and
  // counts as compressed too.
  const struct {
    int index;
    const char* name;
    bool streamed, compressed, decoded, entry;
    float gain;
  } rows[] = {{0, "snd_blip", false, false, true, true, 1.0f},
              {2, "snd_tone", false, false, false, true, 0.25f},
              {3, "snd_hiss", false, true, false, true, 1.0f},
              {4, "snd_music", true, true, false, false, 1.0f}};
  // Index 1 is skipped in the manifest and stays an empty place, so the later sounds keep their
  // given indices.
  EXPECT_EQ(Audio_GetAsset(1), nullptr);
  for (const auto& r : rows) {
    const AudioAsset* a = Audio_GetAsset(r.index);
    ASSERT_NE(a, nullptr) << r.name;
    EXPECT_EQ(g_Audio.AudioAssetNames[size_t(r.index)], r.name);
    EXPECT_EQ(Audio_Find(r.name), r.index);
    EXPECT_EQ(a->streamed, r.streamed) << r.name;
    EXPECT_EQ(a->compressed, r.compressed) << r.name;
    EXPECT_EQ(a->decodeAtLoad, r.decoded) << r.name;
    EXPECT_EQ(a->entry != nullptr, r.entry) << r.name;
    EXPECT_EQ(a->gain, r.gain) << r.name;
  }
  EXPECT_EQ(Audio_GetAsset(4)->fileName, "music.ogg");
  // The WAV placeholder reads back as 50 ms of 16-bit mono at 44.1 kHz, its Ogg siblings as Ogg.
  const AudioAsset* wav = Audio_GetAsset(2);
  std::vector<uint8_t> samples;
  int32_t format = 0, rate = 0;
  ASSERT_TRUE(Audio_DecodeWav(wav->entry, wav->entrySize, &samples, &format, &rate));
  // 44100 samples a second for 0.05 s is 2205 samples, at two bytes each 4410 bytes.
  EXPECT_EQ(samples.size(), 2u * 2205u);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(std::memcmp(Audio_GetAsset(0)->entry, "OggS", 4), 0);
}

// Sounds of another group than 0 keep their data out of the data file: the group table names the
// groups, and each group's entries, numbered from 0 in their own file, make "audiogroup<n>.dat".
TEST(Sounds, ASoundOfAnotherGroupKeepsItsDataInTheGroupsFile) {
  iospack::Game game = GameOf(
      "0 snd_blip synth=blip:880:80\n"
      "1 snd_track group=1 synth=tone:220:60\n"
      "2 snd_track2 group=1 kind=compressed synth=tone:330:60\n"
      "3 snd_blip2 synth=blip:440:80\n");
  ASSERT_EQ(game.audioGroups.size(), 2u);
  EXPECT_EQ(*game.audioGroups[1], "audiogroup1");
  // Group 0's data go here, for snd_blip and snd_blip2. That is why groupAudio[0] stays empty
  // although the list has a place for every group.
  EXPECT_EQ(game.audio.size(), 2u);
  ASSERT_EQ(game.groupAudio.size(), 2u);
  EXPECT_TRUE(game.groupAudio[0].empty());
  EXPECT_EQ(game.groupAudio[1].size(), 2u);
  // The audio index counts within the group, not over all sounds: snd_blip2 is the fourth sound
  // but the second of group 0, so it gets 1.
  const int32_t groups[] = {0, 1, 1, 0}, indices[] = {0, 0, 1, 1};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(game.sounds[i]->group, groups[i]) << i;
    EXPECT_EQ(game.sounds[i]->audioIndex, indices[i]) << i;
  }
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
  EXPECT_NE(Audio_GetAsset(0)->entry, nullptr);
  EXPECT_EQ(Audio_GetAsset(1)->entry, nullptr) << "group 1's data are not in the data file";
  const std::vector<uint8_t> file = iospack::BuildAudioGroupFile(game.groupAudio[1]);
  // Asserted first because the comparison below reads bytes 8 to 11, where the chunk's tag stands.
  ASSERT_GT(file.size(), 24u);
  EXPECT_EQ(std::memcmp(file.data() + 8, "AUDO", 4), 0);
}

TEST(Sounds, DamagedWavImagesAreRefused) {
  const std::vector<uint8_t> good = iospack::EncodeWav(std::vector<int16_t>(10, 1000), 1, 8000);
  std::vector<uint8_t> samples;
  int32_t format = 0, rate = 0;
  // The undamaged image has to decode, or the refusals below would prove nothing.
  ASSERT_TRUE(Audio_DecodeWav(good.data(), uint32_t(good.size()), &samples, &format, &rate));
  const struct {
    const char* what;
    size_t at;
    int value;  // -1: no byte changed
    size_t size;
  } cases[] = {{"cut inside the data", 0, -1, good.size() - 4},
               {"no RIFF", 0, 'X', good.size()},
               {"data length past the end", 40, 0xFF, good.size()},
               {"24-bit", 34, 24, good.size()},
               {"no channels", 22, 0, good.size()},
               {"header only", 0, -1, 11}};
  for (const auto& c : cases) {
    // Shortening comes before the byte change, and each case uses only one of the two, so a
    // refusal has a single cause.
    std::vector<uint8_t> bad(good.begin(), good.begin() + ptrdiff_t(c.size));
    if (c.value >= 0) bad[c.at] = uint8_t(c.value);
    EXPECT_FALSE(Audio_DecodeWav(bad.data(), uint32_t(bad.size()), &samples, &format, &rate)) << c.what;
  }
}

TEST(Sounds, SoundLineErrors) {
  // Each message is a fragment to be found in the error text. The lengths lie one past their
  // limit: 10000 ms for wav or no kind, 600000 ms for compressed. A line with neither file nor
  // synth looks for a file named after the sound, here a.ogg.
  const std::pair<const char*, const char*> cases[] = {
      {"0 a kind=midi synth=tone\n", "game.manifest:2: kind is streamed, wav, compressed or decoded"},
      {"0 a volume=2 synth=tone\n", "game.manifest:2: volume is 0 to 1"},
      {"0 a group=32 synth=tone\n", "game.manifest:2: group is a whole number from 0 to 31"},
      {"0 a group=0.5 synth=tone\n", "game.manifest:2: group is a whole number from 0 to 31"},
      {"0 a synth=square\n", "game.manifest:2: unknown placeholder sound \"square\""},
      {"0 a synth=tone:0\n", "game.manifest:2: synth frequency"},
      {"0 a synth=tone:440:10001\n", "length 1 to 10000 ms (longer: kind=compressed)"},
      {"0 a kind=wav synth=tone:440:10001\n", "length 1 to 10000 ms (longer: kind=compressed)"},
      {"0 a kind=compressed synth=tone:440:600001\n", "length 1 to 600000 ms"},
      {"0 a\n", "game.manifest:2: cannot read a.ogg"},
      {"0 a pan=1 synth=tone\n", "game.manifest:2: unknown attribute \"pan\""},
  };
  for (auto& [text, message] : cases) {
    try {
      // A refused line throws here and skips the failure below. Only ManifestError is caught, so
      // an exception of an unrelated type fails the test as well.
      GameOf(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const iospack::ManifestError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
