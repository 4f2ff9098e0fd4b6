// The legacy sound system through its builtins on an in-memory output: a data file without the
// audio engine, made with the authoring library, with sample sounds, music files beside it in
// the game folder, and run-time sounds added from files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Iospack_Sounds.h"
#include "buffer/Buffer_SaveArea.h"
#include "base/Base_Flags.h"
#include "base/Base_RunState.h"
#include "option/Option_Main.h"
#include "base/Base_CommandLine.h"
#include "base/Base_GamePath.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"
#include "sound/Sound_Main.h"
#include "sound/Sound_TestSupport.h"
#include "support/BuiltinHarness.h"
#include "support/Support_FrameClock.h"
#include "support/Support_GameData.h"
#include "support/Support_Stream.h"

using namespace kxal;

namespace {

std::vector<uint8_t> Wav(int32_t frames = 4800) {
  std::vector<int16_t> s(size_t(frames), 0);
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t((int(i) * 53) % 16000 - 8000);
  return iospack::EncodeWav(s, 1, 48000);
}

// Frames of an MPEG-1 layer III stream of silence (mono, 44.1 kHz, 128 kbit/s): a header and
// zeroed side information and main data.
std::vector<uint8_t> SilentMp3(int frames) {
  std::vector<uint8_t> out;
  for (int f = 0; f < frames; ++f) {
    std::vector<uint8_t> frame(417, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = 0x90;
    frame[3] = 0xC4;
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

iospack::Sound Legacy(const char* name, int32_t kind, const char* file, int32_t index, bool preload,
                      float volume = 1.0f) {
  iospack::Sound s;
  s.name = name;
  s.kind = kind;
  s.file = file;
  const std::string f = file;
  s.extension = f.substr(f.rfind('.'));
  s.volume = volume;
  s.group = preload ? 1 : 0;  // the preload word of a legacy record
  s.audioIndex = index;
  return s;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

float Gain(uint32_t source) {
  float g = -1;
  alGetSourcef(source, AL_GAIN, &g);
  return g;
}

int32_t State(uint32_t source) {
  int32_t s = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &s);
  return s;
}

class LegacySounds : public ::testing::Test {
 protected:
  // Sounds: 0 a preloaded WAV (volume 0.5); 1 background music whose file is a WAV; 2 MIDI music
  // "theme.mid"; 3 a sound named ".MID" in capitals, whose data is a WAV; 4 no sound; 5 MP3 music
  // "tune.mp3" (silent frames); 6 MP3 music whose file is missing.
  static iospack::Game Game(bool newAudio) {
    iospack::Game game = testsupport::MinimalGame();
    game.options.newAudio = newAudio;
    game.sounds = {Legacy("snd_click", 0, "click.wav", 0, true, 0.5f),
                   Legacy("snd_music", 1, "music.wav", 0, false),
                   Legacy("snd_theme", 1, "theme.mid", -1, false),
                   Legacy("snd_loud", 0, "LOUD.MID", 0, false),
                   std::nullopt,
                   Legacy("snd_tune", 1, "tune.mp3", -1, false),
                   Legacy("snd_gone", 1, "gone.mp3", -1, false)};
    game.audio.push_back(Wav());
    return game;
  }

  void SetUp() override {
    char tmpl[] = "/tmp/quorrin_legacy_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    LoadSave_SetRoots((dir_ + "/").c_str(), (dir_ + "/").c_str(), (dir_ + "/").c_str());
    WriteFile(dir_ + "/theme.mp3", Wav(9600));
    WriteFile(dir_ + "/tune.mp3", SilentMp3(40));
    WriteFile(dir_ + "/extra.wav", Wav());
    savedGeneration_ = SecondGeneration;
    Start(false);
    Flags_SetSecondGeneration(true);  // fades count at the game clock's rate
    GameClock.SetFps(60);
  }

  void Start(bool newAudio) {
    Harness_RegisterBuiltins();
    soundtest::MemoryOutput::Install();
    CommandLine_SetNoAudio(false);
    scope_ = std::make_unique<testsupport::LoaderScope>();
    ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(Game(newAudio))));
    ASSERT_TRUE(Sound_Prepare());
  }

  void Stop() {
    Sound_Shutdown();
    scope_.reset();
    SetBackend(nullptr);
  }

  void TearDown() override {
    Stop();
    Flags_SetSecondGeneration(savedGeneration_);
    GameClock.SetFps(0);
    LoadSave_SetRoots(nullptr, nullptr, nullptr);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  static const LegacySlot* SlotOf(int sound) {
    const CSound* s = Sound_Data(sound);
    if (!s || s->hardwareId < 0 || size_t(s->hardwareId) >= SoundHardware_Slots().size()) return nullptr;
    return &SoundHardware_Slots()[size_t(s->hardwareId)];
  }

  std::unique_ptr<testsupport::LoaderScope> scope_;
  std::string dir_;
  bool savedGeneration_ = false;
  soundtest::Console console_;
};

TEST_F(LegacySounds, RecordsOfTheDataFileAnswerTheResourceQueries) {
  struct Case {
    int sound;
    const char* name;
    double kind, preload, exists;
  } cases[] = {
      {0, "snd_click", 0, 1, 1},    {1, "snd_music", 1, 0, 1},     {3, "snd_loud", 0, 0, 1},
      {4, "<undefined>", -1, 0, 0}, {99, "<undefined>", -1, 0, 0}, {-1, "<undefined>", -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    EXPECT_EQ(call("sound_get_name", {c.sound}).Text(), c.name);
    EXPECT_EQ(call("sound_name", {c.sound}).Text(), c.name);
    EXPECT_EQ(call("sound_get_kind", {c.sound}).Real(), c.kind);
    EXPECT_EQ(call("sound_get_preload", {c.sound}).Real(), c.preload);
    EXPECT_EQ(call("sound_exists", {c.sound}).Real(), c.exists);
  }
  EXPECT_EQ(Sound_Find("snd_loud"), 3);
  EXPECT_EQ(Sound_Find("missing"), -1);
  EXPECT_DOUBLE_EQ(Sound_Data(0)->volume, 0.5);
  EXPECT_EQ(Sound_Data(0)->extension, ".wav");
  EXPECT_TRUE(console_.Has("Sound_Init()\n"));
  EXPECT_TRUE(console_.Has("Wave_Init()\n"));
}

TEST_F(LegacySounds, PreloadedSoundHasItsSamplesAndDataFileMusicHasNone) {
  const LegacySlot* click = SlotOf(0);
  ASSERT_NE(click, nullptr);
  ASSERT_NE(click->sample, nullptr);
  EXPECT_EQ(alcGetCurrentContext()->buffersById[click->sample->buffer]->frameCount, 4800u);
  EXPECT_EQ(Sound_Data(1)->hardwareId, -1);  // not preloaded: made on first use

  call("sound_play", {1});
  const LegacySlot* music = SlotOf(1);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->kind, LegacySoundKind::BackgroundMusic);
  EXPECT_EQ(music->sample, nullptr);
  EXPECT_EQ(call("sound_isplaying", {1}).Real(), 0);

  // The same WAV added from a file at kind 1 plays as a sample.
  const double added = call("sound_add", {"extra.wav", 1, 0}).Real();
  EXPECT_EQ(added, 7);
  call("sound_play", {added});
  ASSERT_NE(SlotOf(int(added))->sample, nullptr);
  EXPECT_EQ(call("sound_isplaying", {added}).Real(), 1);
  EXPECT_EQ(call("sound_get_name", {added}).Text(), "extra.wav");
}

TEST_F(LegacySounds, FivePlaysOfOneSoundTakeItsFourSourcesInTurn) {
  const LegacySample* s = SlotOf(0)->sample;
  std::vector<int32_t> taken;
  for (int i = 0; i < 5; ++i) {
    taken.push_back(s->next);
    EXPECT_TRUE(call("sound_play", {0}).Quiet());
  }
  EXPECT_EQ(taken, (std::vector<int32_t>{0, 1, 2, 3, 0}));
  for (uint32_t src : s->sources) EXPECT_EQ(State(src), AL_PLAYING);
  EXPECT_EQ(call("sound_isplaying", {0}).Real(), 1);
  call("sound_stop", {0});
  for (uint32_t src : s->sources) EXPECT_EQ(State(src), AL_STOPPED);
  EXPECT_EQ(call("sound_isplaying", {0}).Real(), 0);
}

TEST_F(LegacySounds, MissingSoundsReportOnPlayButNotOnQuery) {
  for (const char* name : {"sound_play", "sound_loop", "sound_stop", "sound_pan", "sound_effect_echo"}) {
    SCOPED_TRACE(name);
    const BuiltinCall c = name == std::string("sound_pan") || name == std::string("sound_effect_echo")
                              ? call(name, {4, 0.5, 0, 0, 0, 0})
                              : call(name, {4});
    EXPECT_TRUE(c.Reported("Sound does not exist.")) << c.Describe();
  }
  const BuiltinCall q = call("sound_isplaying", {42});
  EXPECT_TRUE(q.Quiet());
  EXPECT_EQ(q.Real(), 0);
  // The effect setters read their parameters after the check: a wrong kind is the getter's error.
  const BuiltinCall echo = call("sound_effect_echo", {0, 0.5, 0, UndefinedValue(), 0, 0});
  ASSERT_EQ(echo.errors.size(), 1u) << echo.Describe();
  EXPECT_NE(echo.errors[0].find("argument 4 incorrect type (5)"), std::string::npos) << echo.errors[0];
  EXPECT_TRUE(call("sound_effect_gargle", {0, 1, 2}).Quiet());
}

TEST_F(LegacySounds, VolumeAndFadeReachTheSourcesFrameByFrame) {
  call("sound_play", {0});
  const LegacySample* s = SlotOf(0)->sample;
  const uint32_t src = s->sources[0];
  // The play starts at the sample's volume; the sound's own volume (0.5) arrives as a one-frame fade.
  EXPECT_FLOAT_EQ(Gain(src), 1.0f);
  SoundTick();
  EXPECT_FLOAT_EQ(Gain(src), 0.5f);
  // sound_volume: a one-frame fade, seen at the next tick.
  call("sound_volume", {0, 0.25});
  EXPECT_DOUBLE_EQ(Sound_Data(0)->volume, 0.25);
  EXPECT_FLOAT_EQ(Gain(src), 0.5f);
  SoundTick();
  EXPECT_FLOAT_EQ(Gain(src), 0.25f);
  // sound_fade over a second at 60 frames per second: 1000 / 16 = 62 equal steps.
  call("sound_fade", {0, 0.0, 1000});
  EXPECT_EQ(s->fadeFrames, 62);
  EXPECT_FLOAT_EQ(s->fadeStep, -0.25f / 62);
  for (int i = 0; i < 31; ++i) SoundTick();
  EXPECT_NEAR(Gain(src), 0.125f, 1e-5);
  for (int i = 0; i < 40; ++i) SoundTick();
  EXPECT_NEAR(Gain(src), 0.0f, 1e-5);
  EXPECT_EQ(s->fadeFrames, 0);
  EXPECT_DOUBLE_EQ(Sound_Data(0)->volume, 0.25);  // a fade leaves the stored volume
  // The global volume scales the next play.
  call("sound_global_volume", {0.5});
  call("sound_volume", {0, 1.0});
  SoundTick();
  call("sound_play", {0});
  EXPECT_FLOAT_EQ(Gain(s->sources[1]), 0.5f);
}

// Legacy plays, fades, music and stops on the main thread while the output mixes on its own thread.
TEST_F(LegacySounds, MainThreadPlaysWhileTheOutputMixes) {
  soundtest::RenderThread render;
  for (int round = 0; round < 100; ++round) {
    call(round % 2 ? "sound_play" : "sound_loop", {round % 7 == 0 ? 2 : 0});
    call("sound_fade", {0, 0.1 * (round % 10), 50});
    SoundTick();
    call("sound_isplaying", {0});
    if (round % 5 == 0) call("sound_stop_all", {});
  }
  ASSERT_TRUE(render.PullsOn(50)) << "the output stopped mixing";
  // The sounds come through the output thread's mix, and stop with it once stopped.
  call("sound_stop_all", {});
  call("sound_volume", {0, 1.0});
  SoundTick();
  ASSERT_TRUE(render.PullsOn(2));
  render.ClearLoudest();
  call("sound_loop", {0});
  ASSERT_TRUE(render.PullsOn(4));
  EXPECT_GT(render.Loudest(), 0.05f);
  EXPECT_LE(render.Loudest(), 1.0f);
  EXPECT_EQ(call("sound_isplaying", {0}).Real(), 1);
  call("sound_stop_all", {});
  EXPECT_EQ(call("sound_isplaying", {0}).Real(), 0);
  EXPECT_EQ(call("sound_isplaying", {2}).Real(), 0);
  ASSERT_TRUE(render.PullsOn(2));  // a block begun before the stop is over
  render.ClearLoudest();
  ASSERT_TRUE(render.PullsOn(4));
  EXPECT_EQ(render.Loudest(), 0.0f);
}

TEST_F(LegacySounds, MusicFilesPlayThroughTheMusicPlayer) {
  // theme.mid plays theme.mp3 of the game folder (here a WAV image, which the player reads too).
  call("sound_play", {2});
  EXPECT_EQ(SoundHardware_Music().current, "theme.mp3");
  EXPECT_EQ(SoundHardware_Music().path, dir_ + "/theme.mp3");
  EXPECT_TRUE(SoundHardware_Music().playing);
  EXPECT_EQ(call("sound_isplaying", {2}).Real(), 1);
  EXPECT_FLOAT_EQ(Gain(SoundHardware_Music().source), 1.0f);
  std::vector<float> out = soundtest::MemoryOutput::Pull(256);
  float loudest = 0;
  for (float v : out) loudest = std::max(loudest, std::fabs(v));
  EXPECT_GT(loudest, 0.01f);

  call("sound_stop", {2});
  EXPECT_EQ(call("sound_isplaying", {2}).Real(), 0);
  EXPECT_EQ(SoundHardware_Music().current, "");

  // Played again after the stop, the music starts from its beginning.
  call("sound_play", {2});
  float offset = -1;
  alGetSourcef(SoundHardware_Music().source, AL_SAMPLE_OFFSET, &offset);
  EXPECT_EQ(offset, 0.0f);
  call("sound_stop", {2});

  // An MP3 file decodes and plays; a music fade changes the player's volume frame by frame.
  call("sound_loop", {5});
  EXPECT_EQ(SoundHardware_Music().path, dir_ + "/tune.mp3");
  EXPECT_EQ(call("sound_isplaying", {5}).Real(), 1);
  call("sound_fade", {5, 0.5, 100});  // 100 / 16 = 6 frames
  EXPECT_EQ(SoundHardware_Music().fadeFrames, 6);
  for (int i = 0; i < 3; ++i) SoundTick();
  EXPECT_FLOAT_EQ(Gain(SoundHardware_Music().source), 0.75f);
  call("sound_stop_all");
  EXPECT_EQ(call("sound_isplaying", {5}).Real(), 0);

  // A missing file: the console line and nothing plays.
  call("sound_play", {6});
  EXPECT_TRUE(console_.Has("MP3 error - " + dir_ + "/gone.mp3"));
  EXPECT_FALSE(SoundHardware_Music().playing);
}

TEST_F(LegacySounds, CapitalMidEndingPlaysAsASampleSound) {
  call("sound_play", {3});
  EXPECT_EQ(SoundHardware_Music().current, "");
  ASSERT_NE(SlotOf(3)->sample, nullptr);
  EXPECT_EQ(call("sound_isplaying", {3}).Real(), 1);
}

TEST_F(LegacySounds, DeletedSlotsStayEmptyAndAddAppends) {
  EXPECT_EQ(call("sound_delete", {3}).Real(), 1);
  const BuiltinCall again = call("audio_delete", {3});
  EXPECT_TRUE(again.Reported("Trying to delete non-existing sound.")) << again.Describe();
  EXPECT_EQ(again.Real(), 0);
  EXPECT_EQ(call("sound_exists", {3}).Real(), 0);
  EXPECT_EQ(call("sound_add", {"extra.wav", 0, 1}).Real(), 7);
  EXPECT_NE(SlotOf(7), nullptr);  // preloaded at once
  // A missing file: -1, and the slot stays taken.
  EXPECT_EQ(call("sound_add", {"absent.wav", 0, 0}).Real(), -1);
  EXPECT_EQ(Sound_Count(), 9);
  EXPECT_EQ(call("sound_replace", {99, "extra.wav", 0, 0}).Real(), 0);
  EXPECT_EQ(call("sound_replace", {0, "extra.wav", 2, 0}).Real(), 1);
  EXPECT_EQ(call("sound_get_name", {0}).Text(), "snd_click");
  EXPECT_EQ(call("sound_get_kind", {0}).Real(), 2);
  // Discard forgets the hardware sound; restore makes a new slot (slots are not reused).
  call("sound_play", {0});
  const int32_t before = Sound_Data(0)->hardwareId;
  call("sound_discard", {0});
  EXPECT_EQ(Sound_Data(0)->hardwareId, -1);
  call("sound_restore", {0});
  EXPECT_GT(Sound_Data(0)->hardwareId, before);
}

TEST_F(LegacySounds, CdBuiltinsGiveFixedAnswers) {
  struct Case {
    const char* name;
    int args;
    double result;  // NaN: left undefined
  } cases[] = {
      {"cd_present", 0, 1},        {"cd_number", 0, 0},      {"cd_playing", 0, 0},      {"cd_paused", 0, 0},
      {"cd_track", 0, 0},          {"cd_length", 0, 0},      {"cd_track_length", 1, 0}, {"cd_position", 0, 0},
      {"cd_track_position", 0, 0}, {"cd_init", 0, NAN},      {"cd_play", 2, NAN},       {"cd_stop", 0, NAN},
      {"cd_set_position", 1, NAN}, {"cd_open_door", 0, NAN}, {"cd_close_door", 0, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> args(size_t(c.args), 1.0);
    const BuiltinCall r = callReals(c.name, args);
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(r.Quiet());
    if (std::isnan(c.result))
      EXPECT_EQ(r.Kind(), uint32_t(KIND_UNDEFINED));
    else
      EXPECT_EQ(r.Real(), c.result);
  }
  EXPECT_EQ(call("MCI_command", {"play cdaudio"}).Text(), "");
}

TEST_F(LegacySounds, WithTheAudioEngineTheLegacyBuiltinsStandAside) {
  Stop();
  Start(true);
  for (const char* name : {"sound_play", "sound_stop", "sound_loop"}) {
    const BuiltinCall c = call(name, {0});
    EXPECT_TRUE(c.Quiet()) << name;
  }
  EXPECT_EQ(call("audio_delete", {0}).Kind(), uint32_t(KIND_UNDEFINED));
  EXPECT_EQ(call("sound_isplaying", {0}).Kind(), uint32_t(KIND_UNDEFINED));
  EXPECT_EQ(call("sound_exists", {0}).Real(), 1);
  EXPECT_EQ(call("sound_exists", {4}).Real(), 0);
  EXPECT_EQ(call("sound_get_name", {0}).Text(), "snd_click");
  EXPECT_EQ(Sound_Count(), 0);  // the legacy table stays empty
  EXPECT_TRUE(SoundHardware_Slots().empty());
}

// A record outside the data file fails the load; sample data that is no WAV image leaves its
// sound silent with the loader's console line.
TEST_F(LegacySounds, DamagedRecordsAndSamples) {
  Stop();
  iospack::Game game = Game(false);
  game.audio[0] = std::vector<uint8_t>(64, 0x5A);
  soundtest::MemoryOutput::Install();
  scope_ = std::make_unique<testsupport::LoaderScope>();
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
  ASSERT_TRUE(Sound_Prepare());
  EXPECT_TRUE(console_.Has("ALUT error on load 0000020c(524) : Unsupported file type"));
  ASSERT_NE(SlotOf(0), nullptr);
  EXPECT_EQ(SlotOf(0)->sample, nullptr);
  EXPECT_TRUE(call("sound_play", {0}).Quiet());
  EXPECT_EQ(call("sound_isplaying", {0}).Real(), 0);
  Stop();

  std::vector<uint8_t> bytes = iospack::BuildGame(Game(false));
  const std::string tag = "SOND";
  auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
  ASSERT_NE(at, bytes.end());
  const size_t first = size_t(at - bytes.begin()) + 12;  // the first record's offset
  for (int k = 0; k < 4; ++k) bytes[first + size_t(k)] = 0xF0;
  soundtest::MemoryOutput::Install();
  scope_ = std::make_unique<testsupport::LoaderScope>();
  EXPECT_FALSE(testsupport::LoadGameBytes(bytes));
  EXPECT_EQ(Sound_Count(), 0);
  ASSERT_TRUE(Sound_Prepare());
}

// Sound records of a stream: version 800 plain, 600 compressed, anything else refused.
TEST(LegacySoundRecord, ReadsVersions600And800) {
  const std::vector<uint8_t> bytes = Wav(100);
  for (int32_t version : {800, 600, 700}) {
    SCOPED_TRACE(version);
    MemoryStream file, data;
    data.Write(bytes.data(), int64_t(bytes.size()));
    file.WriteInteger(version);
    file.WriteInteger(2);
    file.WriteString(".wav");
    file.WriteString("boom.wav");
    file.WriteBoolean(true);
    if (version == 600) {
      file.WriteCompressedStream(&data);
    } else {
      file.WriteInteger(int32_t(bytes.size()));
      file.Write(bytes.data(), int64_t(bytes.size()));
    }
    file.WriteInteger(3);
    file.WriteReal(0.75);
    file.WriteReal(-0.5);
    file.WriteBoolean(false);
    file.SetPosition(0);
    CSound s;
    const bool ok = s.LoadFromStream(&file);
    EXPECT_EQ(ok, version != 700);
    if (!ok) continue;
    EXPECT_EQ(s.kind, LegacySoundKind::ThreeD);
    EXPECT_EQ(s.fileName, "boom.wav");
    ASSERT_NE(s.data, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(s.data->GetMemory(), s.data->GetMemory() + s.data->GetSize()), bytes);
    EXPECT_EQ(s.effects, 3);
    EXPECT_DOUBLE_EQ(s.volume, 0.75);
    EXPECT_DOUBLE_EQ(s.pan, -0.5);
    EXPECT_FALSE(s.preload);
  }
}

}  // namespace
