// The game's sound as a player hears it, from SDL's "disk" output (a file of 32-bit float samples):
// painting the first tutorial's walls is heard and never drives the output to full scale, the
// options' music volume at 0 silences the title's music, and the effects volume, the master gain,
// turns every sound down, the music too (at the options screen and after a start on the save). The game's loudest
// sounds, as many as a scene holds at once, stay below full scale together.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "DiskAudio.h"
#include "PlayerFlow.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Ogg.h"

namespace {

using gametest::KeysHeld;

constexpr int32_t kW = 87;
// A short effect of the game data that the title and the options screen do not play.
constexpr double kLevelled = 0;
constexpr int32_t kFirstTutorial = 11;

using gametest::AtFullScale;
using gametest::Listen;
using gametest::Loudest;
using gametest::Samples;

class SoundLevels : public gametest::PlayerFlow {
 protected:
  // Each test starts on a fresh save (full volumes), and leaves none of the volumes it chose to
  // the next start of the game.
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", AudioFile().c_str(), 1);
    game_.UseSdlAudio();
    game_.ForgetTheSavedGame();
    PlayerFlow::SetUp();
  }
  void TearDown() override {
    PlayerFlow::TearDown();
    game_.ForgetTheSavedGame();
  }
  std::string AudioFile() const { return game_.SaveArea() + "/levels.raw"; }
  size_t Written() const { return Samples(AudioFile()).size(); }

  // The title's list, once its music has faded in to its full level, at the pace of the clock.
  CInstance* TitleWithItsMusic() {
    CInstance* title = Title();
    auto level = [&] { return game_.Call("audio_sound_get_gain", {game_.GlobalReal("music_current_track")}); };
    // The mixer keeps gains in single precision: a full level may read a millionth below the volume.
    constexpr double kGainPrecision = 1e-5;
    for (int32_t i = 0; i < 20 * 60 && level() < game_.GlobalReal("music_volume") - kGainPrecision; ++i) {
      game_.Run(1);
      Listen(1.0 / 60);
    }
    EXPECT_NEAR(level(), game_.GlobalReal("music_volume"), kGainPrecision) << "the title's music has not faded in";
    return title;
  }
  // The options screen, from the title list, taking the input with its cursor on the item.
  ::testing::AssertionResult OptionsAt(CInstance* title, const std::string& item) {
    TitleChoose(title, "options");
    CInstance* options = game_.First("obj_options_select");
    if (!WaitFor([&] { return game_.Real(options, "active") == 1 && game_.Real(options, "controls") == 1; }, 120))
      return ::testing::AssertionFailure() << "the options screen takes no input";
    auto current = [&] { return game_.Text(options, "pos", int32_t(game_.Real(options, "current_pos"))); };
    for (int32_t i = 0; i < 12 && current() != item; ++i) Press(kDown);
    if (current() != item) return ::testing::AssertionFailure() << "the cursor is on " << current();
    return ::testing::AssertionSuccess();
  }
  // The next second of the output, once what the frames so far started has played out.
  std::vector<float> NextSecond() {
    game_.Run(30);
    Listen(1.0);
    const size_t from = Written();
    Listen(1.0);
    return Samples(AudioFile(), from);
  }
};

TEST_F(SoundLevels, PaintingTheFirstTutorialsWallsIsHeardAndNeverAtFullScale) {
  NewGameMenu(Title());
  Press(kEnter);
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kFirstTutorial; }, 400)) << "in " << Room();
  ASSERT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") == "active"; }, 200));
  const size_t from = Written();
  // Up to the row of walls, painting them, at the pace of the clock so that the sounds overlap as
  // they do for a player.
  for (int32_t i = 0; i < 300 && game_.GlobalText("gameState") != "complete"; ++i) {
    game_.Run(1, KeysHeld({kW}));
    Listen(1.0 / 60);
  }
  ASSERT_EQ(game_.GlobalText("gameState"), "complete");
  for (int32_t i = 0; i < 120; ++i) {
    game_.Run(1);
    Listen(1.0 / 60);
  }
  const std::vector<float> heard = Samples(AudioFile(), from);
  EXPECT_GT(Loudest(heard), 0.05f) << heard.size() << " samples";
  EXPECT_EQ(AtFullScale(heard), 0u) << "loudest " << Loudest(heard) << " of " << heard.size() << " samples";
}

// Music Volume turned down to 0 on the options screen: the title's music is heard no more, and a
// blip of the menu still is.
TEST_F(SoundLevels, MusicVolumeAtZeroSilencesTheTitlesMusic) {
  CInstance* title = TitleWithItsMusic();
  size_t from = Written();
  Listen(1.0);
  EXPECT_GT(Loudest(Samples(AudioFile(), from)), 0.1f) << "the title's music is not heard";

  ASSERT_TRUE(OptionsAt(title, "music"));
  for (int32_t i = 0; i < 40 && game_.GlobalReal("music_volume") > 0; ++i) Press(kLeft, 20);
  ASSERT_EQ(game_.GlobalReal("music_volume"), 0);
  // The last blip over, a second of the output holds nothing of the music.
  const std::vector<float> after = NextSecond();
  EXPECT_GT(after.size(), 40000u);
  EXPECT_LT(Loudest(after), 0.001f) << "the music still plays at volume 0";
  // The effects are still heard: one more blip, on the effects item.
  from = Written();
  Press(kDown);
  Listen(0.5);
  EXPECT_GT(Loudest(Samples(AudioFile(), from)), 0.01f) << "the menu's blip is not heard";
  Press(kEscape);
}

// Effects Volume turned down on the options screen, to a quarter and then to 0, is the master gain:
// the title's music is heard at a quarter of its level and then not at all, a blip of the menu adds
// nothing at 0, and the sounds keep their own gains; the next start of the game, on the save that
// leaving the screen wrote, reads the volume back and hears the music no more either.
TEST_F(SoundLevels, EffectsVolumeIsTheMasterGainOverTheMusicToo) {
  CInstance* title = TitleWithItsMusic();
  const float music = Loudest(NextSecond());
  ASSERT_GT(music, 0.1f) << "the title's music is not heard";

  auto gain = [&](double sound) { return game_.Call("audio_sound_get_gain", {sound}); };
  const double level = gain(kLevelled);
  ASSERT_GT(level, 0);
  ASSERT_TRUE(OptionsAt(title, "effects"));
  for (double to : {0.25, 0.0}) {
    for (int32_t i = 0; i < 40 && game_.GlobalReal("effects_volume") > to + 1e-9; ++i) Press(kLeft, 20);
    ASSERT_NEAR(game_.GlobalReal("effects_volume"), to, 1e-9);
    EXPECT_NEAR(Loudest(NextSecond()), music * to, music * 0.02f) << "the music's level at effects volume " << to;
    EXPECT_EQ(gain(kLevelled), level) << "an effect's own gain at effects volume " << to;
  }
  // At 0 a blip adds nothing.
  const size_t from = Written();
  Press(kUp);
  Listen(0.5);
  EXPECT_LT(Loudest(Samples(AudioFile(), from)), 0.001f) << "a blip is heard at effects volume 0";

  // Leaving the screen saves the volume; a new start reads it back, and the music plays unheard.
  Press(kEscape);
  game_.Run(30);
  ASSERT_TRUE(game_.Boot());
  TitleWithItsMusic();
  EXPECT_EQ(game_.GlobalReal("effects_volume"), 0);
  EXPECT_LT(Loudest(NextSecond()), 0.001f) << "the music is heard after a start at effects volume 0";
}

// The loudest a sound reaches on each channel of the output when it plays where the listener is: its
// samples' peak times its gain, at 0.7071 on both channels (a mono sound in the middle).
double OutputPeak(const AudioAsset& a) {
  int32_t peak = 0;
  auto take = [&](const int16_t* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int32_t(samples[i])));
  };
  if (!a.samples.empty()) {
    take(reinterpret_cast<const int16_t*>(a.samples.data()), a.samples.size() / 2);
  } else if (a.StreamKind()) {
    OggVorbis_File file{};
    AudioMemoryOgg memory{};
    if (AudioOgg_Open(&a, &file, &memory) != 0) return -1;
    int16_t block[4096];
    int section = 0;
    for (long n; (n = ov_read(&file, reinterpret_cast<char*>(block), sizeof block, 0, 2, 1, &section)) > 0;)
      take(block, size_t(n) / 2);
    ov_clear(&file);
  }
  return peak / 32768.0 * a.gain * 0.70710678;
}

class GameSounds : public gametest::PlayerFlow {};

// A scene holds at most four of the game's sounds at once: three of its own (the opera's three
// tones, the rooster's two tones and its hundredth, the new age's music, heart and remnant) and the
// music track that plays on. The loudest four of all the game's sounds, at once and in the middle,
// stay below full scale, with room for the odd effect over them.
TEST_F(GameSounds, TheLoudestFourTogetherStayBelowFullScale) {
  ASSERT_TRUE(WaitFor([&] { return game_.Call("audio_group_is_loaded", {1}) == 1; }, 600)) << "the music group";
  std::vector<double> peaks;
  for (int32_t sound = 0; sound < 1000; ++sound)
    if (const AudioAsset* a = Audio_GetAsset(sound)) {
      const double peak = OutputPeak(*a);
      ASSERT_GE(peak, 0) << "sound " << sound << " cannot be read";
      peaks.push_back(peak);
    }
  ASSERT_GT(peaks.size(), 100u);
  std::sort(peaks.rbegin(), peaks.rend());
  EXPECT_GT(peaks[0], 0.1) << "the loudest sound is heard";
  EXPECT_LT(peaks[0] + peaks[1] + peaks[2] + peaks[3], 0.9)
      << "the loudest four: " << peaks[0] << ", " << peaks[1] << ", " << peaks[2] << ", " << peaks[3];
}

}  // namespace
