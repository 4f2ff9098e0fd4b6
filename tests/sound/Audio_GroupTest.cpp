// Audio groups loaded from their own "audiogroupN.dat" files on the loader thread: the loaded
// event, play and unload, damaged files, and loads cut short by the end of the game.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "Iospack_Sounds.h"
#include "buffer/AsyncEvents.h"
#include "buffer/Buffer_SaveArea.h"
#include "option/Option_Main.h"
#include "base/Base_CommandLine.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_TestSupport.h"
#include "support/BuiltinHarness.h"
#include "support/Support_GameData.h"

namespace {

class AudioGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quorrin_groups_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    LoadSave_SetRoots((dir_ + "/").c_str(), (dir_ + "/").c_str(), (dir_ + "/").c_str());
    Harness_RegisterBuiltins();
    soundtest::MemoryOutput::Install();
    CommandLine_SetNoAudio(false);
    scope_ = std::make_unique<testsupport::LoaderScope>();
    iospack::Game game = testsupport::MinimalGame();
    game.options.newAudio = true;
    for (int i = 0; i < 3; ++i) {
      iospack::Sound s;
      s.name = "snd_group" + std::to_string(i);
      s.kind = iospack::kSoundDecoded;
      s.file = s.name + ".ogg";
      s.audioIndex = i;
      s.group = 1;
      game.sounds.push_back(s);
    }
    game.audioGroups = {std::string("audiogroup_default"), std::string("music")};
    bytes_ = iospack::BuildGame(game);
    ASSERT_TRUE(testsupport::LoadGameBytes(bytes_));
    ASSERT_TRUE(Sound_Prepare());
  }
  void TearDown() override {
    Sound_Shutdown();
    scope_.reset();
    kxal::SetBackend(nullptr);
    LoadSave_SetRoots(nullptr, nullptr, nullptr);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  void WriteGroupFile(bool damaged = false) {
    std::vector<iospack::AudioEntry> entries;
    for (int i = 0; i < 3; ++i)
      entries.push_back(
          iospack::EncodeOggVorbis(iospack::SynthesizeSound("tone", 300 + 100 * i, 150, 22050), 1, 22050));
    std::vector<uint8_t> bytes = iospack::BuildAudioGroupFile(entries);
    if (damaged) bytes[8] = 'X';
    std::ofstream(dir_ + "/audiogroup1.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static double Real(const char* name, std::initializer_list<BuiltinArg> args) { return call(name, args).Real(); }

  // Runs audio frames and the event pass until the group's state settles (bounded).
  static void Settle(int32_t group, const AsyncRecorder& events) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      Audio_Tick();
      HandleAsyncEvents();
      if (AudioGroup_IsLoaded(group)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    HandleAsyncEvents();
    (void)events;
  }

  std::string dir_;
  std::vector<uint8_t> bytes_;
  soundtest::Console console_;
  std::unique_ptr<testsupport::LoaderScope> scope_;
};

TEST_F(AudioGroups, LoadPlayUnloadWithTheLoadedEvent) {
  WriteGroupFile();
  AsyncRecorder events;
  EXPECT_EQ(Real("audio_play_sound", {0, 1, 0}), -1);
  EXPECT_EQ(Real("audio_group_load", {1}), 1);
  EXPECT_EQ(Real("audio_group_load", {1}), 0) << "already loading";
  Settle(1, events);
  ASSERT_EQ(events.Events().size(), 1u);
  EXPECT_EQ(events.Events()[0].number, 72);
  EXPECT_EQ(events.Events()[0].map.Text("type"), "audiogroup_load");
  EXPECT_EQ(events.Events()[0].map.Num("group_id"), 1);
  EXPECT_EQ(Real("audio_group_is_loaded", {1}), 1);
  for (int s = 0; s < 3; ++s) EXPECT_NEAR(Real("audio_sound_length", {s}), 0.15, 0.002) << s;
  const double voice = Real("audio_play_sound", {2, 1, 1});
  ASSERT_GT(voice, 400000);
  // A voice starts where its start time falls in the device's timeline: with no block mixed since
  // the group began loading (a slow load), that lies past the first block, so two are pulled.
  float peak = 0;
  for (int block = 0; block < 2; ++block)
    for (float v : soundtest::MemoryOutput::Pull(4096)) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.05f);

  EXPECT_EQ(Real("audio_group_unload", {1}), 1);
  EXPECT_EQ(Real("audio_group_is_loaded", {1}), 0);
  for (int i = 0; i < 3; ++i) Audio_Tick();
  EXPECT_EQ(Real("audio_play_sound", {2, 1, 0}), -1);
  EXPECT_TRUE(console_.Has("snd_group2: Audio Group 1 is not loaded"));
  // It loads again after the unload.
  EXPECT_EQ(Real("audio_group_load", {1}), 1);
  Settle(1, events);
  EXPECT_EQ(Real("audio_group_is_loaded", {1}), 1);
}

TEST_F(AudioGroups, DamagedOrMissingFilesLeaveTheGroupUnloaded) {
  const struct {
    bool write, damaged;
    const char* message;
  } cases[] = {{false, false, "Failed to load audiogroup1.dat"}, {true, true, "Format error loading audiogroup1.dat"}};
  for (const auto& c : cases) {
    if (c.write) WriteGroupFile(c.damaged);
    EXPECT_EQ(Real("audio_group_load", {1}), 0) << c.message;
    EXPECT_TRUE(console_.Has(c.message)) << c.message;
    Audio_Tick();
    EXPECT_EQ(Real("audio_group_is_loaded", {1}), 0);
  }
}

// Loader threads started and cut short many times: the end of the game joins each before the
// group records go, and a load cut short never reports the group loaded.
TEST_F(AudioGroups, LoadsCutShortManyTimes) {
  WriteGroupFile();
  for (int round = 0; round < 25; ++round) {
    ASSERT_EQ(Real("audio_group_load", {1}), 1) << round;
    if (round % 2 == 0) {
      AsyncRecorder events;
      Settle(1, events);
      EXPECT_EQ(Real("audio_group_is_loaded", {1}), 1);
    }
    Sound_Shutdown();
    ASSERT_TRUE(testsupport::LoadGameBytes(bytes_));
    ASSERT_TRUE(Sound_Prepare());
    EXPECT_EQ(Real("audio_group_is_loaded", {1}), 0) << round;
  }
}

}  // namespace
