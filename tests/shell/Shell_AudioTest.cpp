// The whole audio path on a real SDL2 output: audio_play_sound of a sound from the data file, mixed
// on SDL's audio thread into the "disk" driver's file, compared sample for sample.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "Iospack_Game.h"
#include "Shell_Audio.h"
#include "base/Base_CommandLine.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"
#include "support/BuiltinHarness.h"
#include "support/Support_GameData.h"
#include "support/Support_TempFolder.h"

namespace {

// Packs a generated ramp as a 48 kHz WAV into a minimal game, plays it once through the builtins
// and reads back the floats that SDL's disk driver wrote. The SDL variables must be set before any
// sound code runs, because SDL reads them when it opens the output. The file is read after the
// shutdown, when the mixing thread no longer writes to it.
TEST(ShellAudio, PlayedSoundArrivesOnTheDiskDriver) {
  TempFolder folder("shell-audio-");
  const std::string file = folder.Path() + "/out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);

  std::vector<int16_t> ramp(4800);
  // Runs from -10000 to 9950 every 400 samples. Sample 0 is not zero, so the search for the first
  // non-zero float below lands on the ramp's true start.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(int(i % 400) * 50 - 10000);
  iospack::Game game = testsupport::MinimalGame();
  iospack::Sound sound;
  sound.name = "snd_ramp";
  sound.kind = iospack::kSoundWav;
  sound.file = "ramp.wav";
  sound.audioIndex = 0;
  game.sounds = {sound};
  game.audio.push_back(iospack::EncodeWav(ramp, 1, 48000));

  Harness_RegisterBuiltins();
  CommandLine_SetNoAudio(false);
  Shell_Audio_Install();
  {
    testsupport::LoaderScope scope;
    ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
    ASSERT_TRUE(Sound_Prepare());
    ASSERT_EQ(call("audio_system", {}).Real(), 1) << "the disk driver opened";
    kxal::SetLastMixTime(0);
    kxal::SetAudioFrameTime(0);
    const double voice = call("audio_play_sound", {0, 1, 0}).Real();
    ASSERT_GT(voice, 400000);
    // Waits at most 2000 * 5 ms, so a voice that never ends fails the next check instead of
    // hanging the run.
    for (int i = 0; i < 2000 && call("audio_is_playing", {voice}).Real() == 1; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(call("audio_is_playing", {voice}).Real(), 0) << "the sound ran to its end";
    Sound_Shutdown();
  }
  Shell_Audio_Shutdown();
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  // How much silence precedes the voice depends on timing, so the comparison starts at the first
  // sound.
  size_t first = 0;
  while (first < out.size() && out[first] == 0.0f) ++first;
  ASSERT_EQ(first % 2, 0u) << "stereo frames";
  ASSERT_GE(out.size(), first + ramp.size() * 2) << "the whole sound was written";
  // At the listener each channel gets 0.7071 of the sample.
  const float g = 1.0f / std::sqrt(2.0f);
  for (size_t i = 0; i < ramp.size(); ++i) {
    // The factor is 1/32768: sample -10000 becomes -0.30518, and about -0.21579 after the gain.
    const float expected = float(ramp[i]) * 0.000030517578f * g;
    ASSERT_NEAR(out[first + 2 * i], expected, 1e-7) << i;
    ASSERT_EQ(out[first + 2 * i], out[first + 2 * i + 1]) << i;
  }
}

}  // namespace
