// The audio engine through the audio builtins on an in-memory output: a data file made with the
// authoring library, loaded and prepared as the start-up does, played and mixed.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Iospack_Sounds.h"
#include "option/Option_Main.h"
#include "base/Base_CommandLine.h"
#include "buffer/Buffer_SaveArea.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"
#include "sound/Sound_TestSupport.h"
#include "support/BuiltinHarness.h"
#include "support/Support_GameData.h"

using namespace kxal;

namespace {

constexpr float kHalf = 0.70710677f;  // each channel's share of a sound at the listener

// Known samples of sound 0 (a WAV at the device rate, so a voice reads one per output frame).
std::vector<int16_t> Ramp() {
  std::vector<int16_t> s(2000);
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t((int(i) * 37) % 20000 - 10000);
  return s;
}

// The Ogg stream without the page in the middle of its audio pages (the first two pages hold the
// stream's headers): the page numbers then jump over it.
std::vector<uint8_t> WithoutMiddlePage(const std::vector<uint8_t>& ogg) {
  std::vector<std::pair<size_t, size_t>> pages;  // start, size
  for (size_t at = 0; at + 27 <= ogg.size();) {
    const size_t segments = ogg[at + 26];
    size_t size = 27 + segments;
    for (size_t k = 0; k < segments && at + 27 + k < ogg.size(); ++k) size += ogg[at + 27 + k];
    pages.emplace_back(at, size);
    at += size;
  }
  if (pages.size() < 5) return ogg;
  const auto [start, size] = pages[2 + (pages.size() - 2) / 2];
  std::vector<uint8_t> out(ogg.begin(), ogg.begin() + ptrdiff_t(start));
  out.insert(out.end(), ogg.begin() + ptrdiff_t(start + size), ogg.end());
  return out;
}

iospack::Sound MakeSound(const char* name, int32_t kind, int32_t index, float volume = 1.0f) {
  iospack::Sound s;
  s.name = name;
  s.kind = kind;
  s.file = std::string(name) + ".snd";
  s.volume = volume;
  s.audioIndex = index;
  return s;
}

class AudioEngine : public ::testing::Test {
 protected:
  void SetUp() override { Start(Game()); }
  void TearDown() override { Stop(); }

  // Sounds: 0 a WAV ramp (volume 0.5), 1 a decoded-at-load Ogg tone (300 ms), 2 a damaged Ogg,
  // 3 an Ogg of three channels (200 ms), 4 a sound without data, 5 a streamed sound, 6 a sound of
  // audio group 1 ("music"), whose file is not loaded, 7 an Ogg tone (250 ms) decoded while it plays,
  // 8 a damaged Ogg decoded while it plays, 9 a decoded-at-load Ogg of noise (1 s) with a gap: one of
  // its pages is missing.
  static iospack::Game Game() {
    iospack::Game game = testsupport::MinimalGame();
    game.options.newAudio = true;
    game.sounds = {
        MakeSound("snd_ramp", iospack::kSoundWav, 0, 0.5f),    MakeSound("snd_tone", iospack::kSoundDecoded, 1),
        MakeSound("snd_damaged", iospack::kSoundDecoded, 2),   MakeSound("snd_three", iospack::kSoundDecoded, 3),
        MakeSound("snd_none", iospack::kSoundDecoded, 7),      MakeSound("snd_far", iospack::kSoundStreamed, -1),
        MakeSound("snd_song", iospack::kSoundDecoded, 0),      MakeSound("snd_tune", iospack::kSoundCompressed, 4),
        MakeSound("snd_broken", iospack::kSoundCompressed, 2), MakeSound("snd_gap", iospack::kSoundDecoded, 5)};
    game.sounds[6]->group = 1;
    game.audioGroups = {std::string("audiogroup_default"), std::string("music")};
    game.audio.push_back(iospack::EncodeWav(Ramp(), 1, 48000));
    game.audio.push_back(iospack::EncodeOggVorbis(iospack::SynthesizeSound("tone", 440, 300, 44100), 1, 44100));
    std::vector<uint8_t> damaged =
        iospack::EncodeOggVorbis(iospack::SynthesizeSound("noise", 440, 100, 22050), 1, 22050);
    for (size_t i = 0; i < damaged.size(); i += 7) damaged[i] ^= 0x5A;
    game.audio.push_back(damaged);
    // Three channels (left, centre, right): a tone on the left only.
    const std::vector<int16_t> tone = iospack::SynthesizeSound("tone", 300, 200, 44100);
    std::vector<int16_t> three(tone.size() * 3, 0);
    for (size_t i = 0; i < tone.size(); ++i) three[3 * i] = tone[i];
    game.audio.push_back(iospack::EncodeOggVorbis(three, 3, 44100));
    game.audio.push_back(iospack::EncodeOggVorbis(iospack::SynthesizeSound("tone", 500, 250, 44100), 1, 44100));
    game.audio.push_back(
        WithoutMiddlePage(iospack::EncodeOggVorbis(iospack::SynthesizeSound("noise", 600, 1000, 44100), 1, 44100)));
    return game;
  }

  void Start(const iospack::Game& game) {
    Harness_RegisterBuiltins();
    soundtest::MemoryOutput::Install();
    CommandLine_SetNoAudio(false);
    scope_ = std::make_unique<testsupport::LoaderScope>();
    ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
    ASSERT_TRUE(Sound_Prepare());
    SetLastMixTime(0);
    SetAudioFrameTime(0);
  }

  void Stop() {
    Sound_Shutdown();
    scope_.reset();
    SetBackend(nullptr);
  }

  static double Play(int sound, double priority = 1, int loop = 0) {
    return call("audio_play_sound", {sound, priority, loop}).Real();
  }
  static double Real(const char* name, std::initializer_list<BuiltinArg> args) { return call(name, args).Real(); }

  static AudioSource* SourceOf(double voice) {
    AudioVoice* v = Audio_FindVoice(int32_t(voice));
    return v ? alcGetCurrentContext()->sourcesById[AudioVoice_Source(v)] : nullptr;
  }

  soundtest::Console console_;
  std::unique_ptr<testsupport::LoaderScope> scope_;
};

TEST_F(AudioEngine, PlayedSoundReachesTheOutputExactly) {
  const int32_t first = g_Audio.nextVoiceId;
  const double voice = Play(0);
  EXPECT_EQ(voice, first);
  EXPECT_EQ(Real("audio_is_playing", {voice}), 1);
  const std::vector<int16_t> ramp = Ramp();
  const float g = 0.5f * kHalf;  // the sound's volume, at the listener
  for (int block = 0; block < 5; ++block) {
    std::vector<float> out = soundtest::MemoryOutput::Pull(512);
    for (size_t i = 0; i < 512; ++i) {
      const size_t at = size_t(block) * 512 + i;
      const float expected = at < ramp.size() ? float(ramp[at]) * 0.000030517578f * (0.5f * kHalf) : 0.0f;
      ASSERT_NEAR(out[2 * i], expected, 1e-7) << at;
      ASSERT_EQ(out[2 * i], out[2 * i + 1]) << at;
    }
  }
  (void)g;
  EXPECT_EQ(Real("audio_is_playing", {voice}), 0) << "the sound has ended";
  EXPECT_EQ(Real("audio_exists", {voice}), 0);
  EXPECT_NEAR(Real("audio_sound_length", {0}), 2000.0 / 48000.0, 1e-6);

  // A decoded-at-load Ogg plays too, for its whole length; a sound decoded while it plays reads its
  // length from its Ogg data.
  EXPECT_NEAR(Real("audio_sound_length", {1}), 0.3, 0.001);
  EXPECT_NEAR(Real("audio_sound_length", {7}), 0.25, 0.001);
  EXPECT_EQ(Play(1), first + 1);
  float peak = 0;
  for (float v : soundtest::MemoryOutput::Pull(2048)) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.1f);
}

// Plays, gains, pauses and stops on the main thread while the output mixes on its own thread.
TEST_F(AudioEngine, MainThreadChangesVoicesWhileTheOutputMixes) {
  soundtest::RenderThread render;
  for (int round = 0; round < 200; ++round) {
    const double voice = Play(round % 2, 1, round % 3 == 0);
    ASSERT_GT(voice, 0) << round;
    call("audio_sound_gain", {voice, 0.25, 10});
    call("audio_sound_pitch", {voice, 1.5});
    Audio_Tick();
    if (round % 4 == 1) call("audio_pause_sound", {voice});
    if (round % 4 == 2) call("audio_resume_all", {});
    if (round % 5 == 0) call("audio_stop_all", {});
    Real("audio_is_playing", {voice});
  }
  ASSERT_TRUE(render.PullsOn(50)) << "the output stopped mixing";
  // The voices come through the output thread's mix, and stop with it once stopped.
  call("audio_stop_all", {});
  Audio_Tick();
  ASSERT_TRUE(render.PullsOn(2));
  render.ClearLoudest();
  const double voice = Play(0, 1, 1);
  ASSERT_TRUE(render.PullsOn(4));
  EXPECT_GT(render.Loudest(), 0.05f);
  EXPECT_LE(render.Loudest(), 1.0f);
  EXPECT_EQ(Real("audio_is_playing", {voice}), 1);
  call("audio_stop_all", {});
  Audio_Tick();
  EXPECT_EQ(Real("audio_is_playing", {voice}), 0);
  ASSERT_TRUE(render.PullsOn(2));  // a block begun before the stop is over
  render.ClearLoudest();
  ASSERT_TRUE(render.PullsOn(4));
  EXPECT_EQ(render.Loudest(), 0.0f);
}

// Every frame of a stream of more than two channels is decoded and mixed down to stereo: the
// left-only tone stays on the left until its end.
// The bytes of address space the process holds now.
[[maybe_unused]] uint64_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// The engine started by the test itself.
class AudioEngineStartedLater : public AudioEngine {
 protected:
  void SetUp() override {}
  void TearDown() override {}
};

TEST_F(AudioEngineStartedLater, SoundsAreDecodedOnTheCallingThreadWhenNoOtherThreadCanBeMade) {
#if defined(__SANITIZE_ADDRESS__) || defined(QUORRIN_SANITIZE)
  GTEST_SKIP() << "the address sanitizer's own reservations leave no address-space limit to test with";
#else
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: the sounds are decoded on one thread";
  // A thread's stack is as large as the stack limit: it must not fit where the sounds fit.
  rlimit stack{};
  getrlimit(RLIMIT_STACK, &stack);
  if (stack.rlim_cur != RLIM_INFINITY && stack.rlim_cur < 8 * 1024 * 1024) GTEST_SKIP() << "thread stacks too small";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Room for the sounds but not for a thread's stack: no helper thread can be made, and the game's
  // sounds are still decoded, on the thread that prepares them.
  const auto prepareUnderTheLimit = [this] {
    const uint64_t limit = AddressSpaceInUse() + 6 * 1024 * 1024;
    const rlimit space{limit, limit};
    if (setrlimit(RLIMIT_AS, &space) != 0) std::exit(2);
    Start(Game());
    if (std::fabs(Real("audio_sound_length", {1}) - 0.3) > 0.001) std::exit(3);
    if (std::fabs(Real("audio_sound_length", {3}) - 0.2) > 0.001) std::exit(4);
    std::exit(console_.Has("no more threads could be made") ? 0 : 5);
  };
  EXPECT_EXIT(prepareUnderTheLimit(), ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(AudioEngine, OggOfMoreThanTwoChannelsPlaysWhole) {
  EXPECT_NEAR(Real("audio_sound_length", {3}), 0.2, 0.001);
  const std::string printed = console_.Text();
  const size_t short1 = printed.find("unexpected decompressed size");
  EXPECT_EQ(printed.find("unexpected decompressed size", short1 + 1), std::string::npos)
      << "only the sound with a gap is short";
  const std::vector<uint8_t>& bytes = Audio_GetAsset(3)->samples;
  std::vector<int16_t> pcm(bytes.size() / 2);
  std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
  const size_t frames = pcm.size() / 2;
  double left = 0, right = 0;
  for (size_t f = frames * 3 / 4; f < frames * 9 / 10; ++f) {
    left += std::fabs(double(pcm[2 * f]));
    right += std::fabs(double(pcm[2 * f + 1]));
  }
  EXPECT_GT(left, 100 * (right + 1));
}

// A gap in a sound decoded at load ends its decoding there: the error is named, and the sound keeps
// what was decoded before the gap.
TEST_F(AudioEngine, AGapInAnOggDecodedAtLoadEndsItsDecoding) {
  EXPECT_TRUE(console_.Has("ov_read error: -3\n")) << console_.Text();
  EXPECT_TRUE(console_.Has("Ogg unexpected decompressed size: "));
  const size_t frames = Audio_GetAsset(9)->samples.size() / 2;
  EXPECT_GT(frames, 0u);
  EXPECT_LT(frames, 44100u * 3 / 4) << "nothing after the gap";
}

TEST_F(AudioEngine, BadSoundsGiveTheirMessagesAndSilence) {
  const int32_t first = g_Audio.nextVoiceId;
  const struct {
    int sound;
    double result;
    const char* message;
  } cases[] = {
      {99, 0, "Error: no sound exists for soundid 99"},
      {-1, 0, "Error: no sound exists for soundid -1"},
      {2, -1, "opening ogg stream for snd_damaged.snd"},
      {4, -1, ""},
      {5, -1, "COggAudio::PlaySound- could not find audio file for sound snd_far.snd\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Play(c.sound), c.result) << c.sound;
    EXPECT_TRUE(console_.Has(c.message)) << c.message << "\n" << console_.Text();
  }
  // A stream that cannot be opened starts its voice; its decoding thread finds out, and the audio
  // frame after that says why, prefixed with the number of the thread of its channel, and lets the
  // voice go.
  const double damaged = Play(8);
  EXPECT_EQ(damaged, first + 3);
  EXPECT_FALSE(console_.Has("ov_open_callbacks error"));
  EXPECT_TRUE(soundtest::Until([&] {
    Audio_Tick();
    return console_.Has("(0): ov_open_callbacks error -");
  })) << console_.Text();
  EXPECT_EQ(Real("audio_is_playing", {damaged}), 0.0);
  for (float v : soundtest::MemoryOutput::Pull(512)) ASSERT_EQ(v, 0.0f);
  // A play that obtained a voice used up an id even when its start failed.
  EXPECT_EQ(Play(0), first + 4);
  // The length of a streamed sound whose file is missing cannot be read.
  EXPECT_LT(Real("audio_sound_length", {5}), 0.0);  // left as it was: not known
  EXPECT_TRUE(console_.Has("can't find file for snd_far.snd at ")) << console_.Text();
}

TEST_F(AudioEngine, SoundsOfAGroupNotLoadedDoNotPlay) {
  EXPECT_EQ(Play(6), -1);
  EXPECT_TRUE(console_.Has("snd_song: Audio Group 1 is not loaded"));
  EXPECT_EQ(call("audio_play_sound_at", {6, 0, 0, 0, 1, 100, 1, 0, 1}).Real(), 0);
  const struct {
    int group;
    double loaded, progress;
    const char* name;
  } groups[] = {{0, 1, 100, "audiogroup_default"}, {1, 0, 0, "music"}, {2, 0, 0, "<undefined>"}};
  for (const auto& g : groups) {
    EXPECT_EQ(Real("audio_group_is_loaded", {g.group}), g.loaded) << g.group;
    EXPECT_EQ(Real("audio_group_load_progress", {g.group}), g.progress) << g.group;
    EXPECT_EQ(call("audio_group_name", {g.group}).Text(), g.name) << g.group;
  }
  EXPECT_EQ(Real("audio_group_load", {1}), 0) << "its file is missing";
  EXPECT_TRUE(console_.Has("Failed to load audiogroup1.dat"));
  EXPECT_GT(Play(0), 400000) << "group 0 plays";
}

// A compressed sound plays in a sync group from its bytes in memory; a sound without a resolved
// path takes the file of its name in the program directory when there is one.
TEST_F(AudioEngine, ASyncGroupPlaysCompressedSoundsFromMemory) {
  char tmpl[] = "/tmp/quorrin_sync_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  LoadSave_SetRoots((dir + "/").c_str(), (dir + "/").c_str(), (dir + "/").c_str());
  std::ofstream(dir + "/snd_tune.snd") << "not the sound";
  AudioAsset* tune = Audio_GetAsset(7);
  ASSERT_TRUE(tune->resolvedPath.empty());
  const double group = Real("audio_create_sync_group", {1});
  EXPECT_EQ(Real("audio_play_in_sync_group", {group, 7, 0, 0}), 0);
  EXPECT_EQ(tune->resolvedPath, LoadSave_BundlePath("snd_tune.snd"));
  Real("audio_start_sync_group", {group});
  EXPECT_TRUE(soundtest::Until([&] {
    AudioSyncGroupView view;
    return Audio_SyncGroupDescribe(int32_t(group), &view) && view.queued == 2 && view.channels[0].state == AL_PLAYING;
  }));
  float loudest = 0;
  for (float v : soundtest::MemoryOutput::Pull(2048)) loudest = std::max(loudest, std::fabs(v));
  EXPECT_GT(loudest, 0.05f) << "the tone decoded from memory";
  Real("audio_destroy_sync_group", {group});
  LoadSave_SetRoots(nullptr, nullptr, nullptr);
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST_F(AudioEngine, VoiceLimitAndPriorityStealing) {
  call("audio_channel_num", {4});
  EXPECT_TRUE(console_.Has("Audio setting channel count to 4"));
  std::vector<double> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(Play(0, i == 2 ? 0.5 : 1, 1));
  EXPECT_EQ(Play(0, 0.5, 1), -1) << "nothing of lower priority to take";
  EXPECT_GT(Play(0, 1, 1), 0);
  EXPECT_EQ(Real("audio_is_playing", {ids[2]}), 0) << "the lowest priority went";
  EXPECT_GT(Play(0, 2, 1), 0);
  EXPECT_EQ(Real("audio_is_playing", {ids[0]}), 0) << "of equal priorities the earliest goes";
  EXPECT_EQ(Real("audio_is_playing", {ids[1]}), 1);
  // A deferred stop is muted at once and its voice is taken before any other.
  call("audio_stop_sound", {ids[1]});
  EXPECT_EQ(Real("audio_is_playing", {ids[1]}), 0);
  EXPECT_GT(Play(0, 0.1, 1), 0);
  EXPECT_EQ(Real("audio_is_playing", {ids[3]}), 1);
  EXPECT_EQ(g_Audio.VoiceTable.size(), 4u);
  // Channel counts: at least 2, then rounded up to a multiple of 4.
  const struct { int asked, got; } counts[] = {{5, 8}, {6, 8}, {7, 8}, {1, 4}, {128, 128}};
  for (const auto& c : counts) {
    call("audio_channel_num", {c.asked});
    EXPECT_EQ(Audio_GetChannelCount(), c.got) << c.asked;
  }
}

TEST_F(AudioEngine, FinishedVoicesAreReusedAndDeferredStopsComplete) {
  const double a = Play(0);
  soundtest::MemoryOutput::Pull(4096);  // the ramp ends
  const double b = Play(0);
  EXPECT_EQ(g_Audio.VoiceTable.size(), 1u) << "the finished voice is reused before the table grows";
  EXPECT_NE(a, b);
  call("audio_stop_sound", {b});
  AudioVoice* v = g_Audio.VoiceTable[0];
  EXPECT_EQ(v->deferredStop, 1);
  EXPECT_EQ(SourceOf(b), nullptr) << "a stopping voice is not found by id";
  for (float s : soundtest::MemoryOutput::Pull(256)) ASSERT_EQ(s, 0.0f);
  Audio_Tick();
  EXPECT_FALSE(v->active);
}

TEST_F(AudioEngine, GainFadesAndPitchClamps) {
  const double v = Play(0, 1, 1);
  // No room: 30 frames a second, 33 ms a frame: 99 ms is three frames.
  call("audio_sound_gain", {v, 0.4, 99});
  const float expected[3] = {0.8f, 0.6f, 0.4f};
  for (float e : expected) {
    Audio_Tick();
    EXPECT_NEAR(Real("audio_sound_get_gain", {v}), e, 1e-6);
    EXPECT_NEAR(SourceOf(v)->gain, 0.5f * e, 1e-6) << "the sound's volume times the voice's gain";
  }
  call("audio_sound_gain", {v, 2, 0});
  EXPECT_EQ(Real("audio_sound_get_gain", {v}), 2) << "an immediate gain may exceed 1";
  call("audio_sound_gain", {v, 3, 1000});
  Audio_Tick();
  EXPECT_EQ(Real("audio_sound_get_gain", {v}), 1) << "a fade stops at 1";
  const struct {
    double asked;
    float got;
  } pitches[] = {{1000, 256}, {0, 0.0039f}, {-5, 0.0039f}, {1.5, 1.5f}};
  for (const auto& p : pitches) {
    call("audio_sound_pitch", {v, p.asked});
    EXPECT_FLOAT_EQ(float(Real("audio_sound_get_pitch", {v})), p.got) << p.asked;
    EXPECT_FLOAT_EQ(SourceOf(v)->pitch, p.got) << p.asked;
  }
  call("audio_falloff_set_model", {7});
  EXPECT_TRUE(console_.Has("Attempting to set audio falloff to unknown model"));
  call("audio_master_gain", {-1});
  EXPECT_EQ(Real("audio_get_master_gain", {0}), 0);
  EXPECT_EQ(Real("audio_get_master_gain", {1}), 0);
  EXPECT_EQ(Real("audio_group_is_loaded", {0}), 1);
  EXPECT_EQ(Real("audio_group_load", {0}), 0);
  EXPECT_EQ(call("audio_get_name", {v}).Text(), "snd_ramp");
  EXPECT_EQ(call("audio_get_name", {42}).Text(), "<undefined>");
  // The asset table by index, as the script object model lists it.
  ASSERT_EQ(Audio_Count(), int32_t(g_Audio.AudioAssetTable.size()));
  EXPECT_STREQ(Audio_GetSoundName(0), "snd_ramp");
  EXPECT_STREQ(Audio_GetSoundName(1), "snd_tone");
  EXPECT_STREQ(Audio_GetSoundName(Audio_Count()), "<undefined>");
  EXPECT_STREQ(Audio_GetSoundName(-1), "<undefined>");
}

TEST_F(AudioEngine, EmittersCarryTheirVoices) {
  EXPECT_EQ(Real("audio_emitter_create", {}), 0);
  EXPECT_EQ(g_Audio.EmitterTable.size(), 8u);
  for (int i = 1; i < 8; ++i) Real("audio_emitter_create", {});
  EXPECT_EQ(Real("audio_emitter_create", {}), 8);
  EXPECT_EQ(g_Audio.EmitterTable.size(), 16u);

  call("audio_emitter_position", {3, 10, 0, 0});
  call("audio_emitter_gain", {3, 0.5});
  call("audio_emitter_gain", {3, -1});
  EXPECT_EQ(Real("audio_emitter_get_gain", {3}), 0.5);
  call("audio_emitter_falloff", {3, 1, 1000, 1});
  const double v = call("audio_play_sound_on", {3, 0, 1, 1}).Real();
  ASSERT_GT(v, 400000);
  AudioSource* s = SourceOf(v);
  EXPECT_FLOAT_EQ(s->gain, 0.25f) << "sound volume 0.5 times emitter gain 0.5";
  EXPECT_FALSE(s->relative);
  call("audio_emitter_pitch", {3, 2});
  EXPECT_EQ(s->pitch, 2.0f) << "the pitch reaches playing voices at once";
  call("audio_emitter_position", {3, -10, 0, 0});
  EXPECT_EQ(s->position[0], 10.0f) << "positions move in the next frame";
  Audio_Tick();
  EXPECT_EQ(s->position[0], -10.0f);
  // At x = -10 under the inverse model with reference 1: a tenth. The listener looks along +z
  // with y up, so negative x lies on its right.
  std::vector<float> out = soundtest::MemoryOutput::Pull(8);
  EXPECT_EQ(s->gains[0], 0.0f);
  EXPECT_NEAR(s->gains[1], 0.025f, 1e-6);
  EXPECT_EQ(out[0], 0.0f);

  // Freed: its voices stop, and the id comes back with its old settings.
  call("audio_emitter_free", {3});
  EXPECT_EQ(Real("audio_is_playing", {v}), 0);
  EXPECT_EQ(call("audio_play_sound_on", {3, 0, 0, 1}).Real(), -1);
  EXPECT_TRUE(console_.Has("Audio_PlaySound Attempting to play sound on inactive emitter 3"));
  console_.Clear();
  EXPECT_EQ(call("audio_play_sound_on", {99, 0, 0, 1}).Real(), -1);
  EXPECT_EQ(console_.Text(), "");
  EXPECT_EQ(Real("audio_emitter_create", {}), 3);
  EXPECT_EQ(Real("audio_emitter_get_x", {3}), -10);
  EXPECT_EQ(Real("audio_emitter_get_gain", {3}), 0.5);
  EXPECT_EQ(Real("audio_emitter_get_pitch", {77}), 1);

  // An emitter voice whose sound ended is let go by the next frame.
  const double once = call("audio_play_sound_on", {3, 0, 0, 1}).Real();
  AudioVoice* voice = Audio_FindVoice(int32_t(once));
  ASSERT_NE(voice, nullptr);
  soundtest::MemoryOutput::Pull(4096);
  Audio_Tick();
  EXPECT_FALSE(voice->active);
  EXPECT_EQ(voice->emitter, nullptr);

  // The listener: only index 0 exists.
  call("audio_listener_set_position", {1, 5, 5, 5});
  EXPECT_EQ(g_Audio.listener->x, 0.0f);
  EXPECT_EQ(Real("audio_listener_get_data", {1}), -1);
  call("audio_listener_position", {5, 6, 7});
  EXPECT_EQ(g_Audio.listener->y, 6.0f);
}

// Freeing a sound while it plays unbinds it first: the mixer never reads freed samples.
TEST_F(AudioEngine, AFreedSoundStopsBeforeItsSamplesGo) {
  const double v = Play(0, 1, 1);
  soundtest::MemoryOutput::Pull(64);
  AudioAsset_DeleteBuffer(Audio_GetAsset(0));
  EXPECT_EQ(Real("audio_is_playing", {v}), 0);
  for (float s : soundtest::MemoryOutput::Pull(512)) ASSERT_EQ(s, 0.0f);
  EXPECT_EQ(Play(0), -1) << "a sound without samples does not start";
}

// Without an output the device is still made and its steps say that they failed; no voice plays on
// it (a sound would never end), while the sounds answer by their names.
TEST(AudioStartUp, WithoutAnOutputTheDeviceStaysAndNoVoicePlays) {
  soundtest::Console console;
  Harness_RegisterBuiltins();
  soundtest::MemoryOutput::Install();
  soundtest::MemoryOutput::refuse = true;
  {
    testsupport::LoaderScope scope;
    iospack::Game game = testsupport::MinimalGame();
    game.sounds = {MakeSound("snd_ramp", iospack::kSoundWav, 0)};
    game.audio.push_back(iospack::EncodeWav(Ramp(), 1, 48000));
    ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
    ASSERT_TRUE(Sound_Prepare());
    EXPECT_TRUE(
        console.Has("Error: unable to open the default audio output device\n"
                    "Error: resetPlayback : no audio output is open\n"
                    "Error: startPlayback : no audio output is open\n"))
        << console.Text();
    EXPECT_NE(kxal::alcGetCurrentContext(), nullptr);
    // No voice plays on an output that never renders: a play answers -1 and nothing stays playing.
    EXPECT_EQ(call("audio_play_sound", {0, 1, 0}).Real(), -1);
    EXPECT_EQ(soundtest::MemoryOutput::render, nullptr) << "nothing asks for blocks";
    Audio_Tick();
    EXPECT_EQ(call("audio_is_playing", {0}).Real(), 0);
    // The game still uses the audio system: its sounds are there, by their names.
    EXPECT_EQ(call("audio_system", {}).Real(), 1);
    EXPECT_EQ(call("audio_exists", {0}).Real(), 1);
    EXPECT_EQ(call("audio_get_name", {0}).Text(), "snd_ramp");
    EXPECT_EQ(call("sound_get_name", {0}).Text(), "snd_ramp");
    EXPECT_EQ(call("audio_get_name", {1}).Text(), "<undefined>");
    Sound_Shutdown();
  }
  // With "-noaudio" the builtins leave their result untouched.
  CommandLine_SetNoAudio(true);
  {
    testsupport::LoaderScope scope;
    ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(testsupport::MinimalGame())));
    ASSERT_TRUE(Sound_Prepare());
    EXPECT_EQ(call("audio_play_sound", {0, 1, 0}).Kind(), uint32_t(KIND_UNDEFINED));
    Sound_Shutdown();
  }
  CommandLine_SetNoAudio(false);
  kxal::SetBackend(nullptr);
}

}  // namespace
