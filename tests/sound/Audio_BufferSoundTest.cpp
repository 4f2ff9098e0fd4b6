// Sounds made at run time through the audio builtins on an in-memory output: buffer sounds cut
// from engine buffers, play queues with their "Audio Playback" events, and recording from an
// in-memory capture device with the "Audio Recording" events.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "buffer/AsyncEvents.h"
#include "Iospack_Sounds.h"
#include "buffer/Buffer_SaveArea.h"
#include "buffer/Buffer_Table.h"
#include "graphics/Graphics_Stats.h"
#include "sound/Audio_Ogg.h"
#include "option/Option_Main.h"
#include "platform/Platform_Mutex.h"
#include "base/Base_CommandLine.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"
#include "sound/Sound_TestSupport.h"
#include "support/BuiltinHarness.h"
#include "support/Support_GameData.h"

using namespace kxal;

namespace {

constexpr float kHalf = 0.70710677f;  // each channel's share of a centred sound
constexpr int kU8 = 1, kS16 = 4, kS8 = 2;

class AudioRuntimeSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    Harness_RegisterBuiltins();
    soundtest::MemoryOutput::Install();
    CommandLine_SetNoAudio(false);
    scope_ = std::make_unique<testsupport::LoaderScope>();
    iospack::Game game = testsupport::MinimalGame();
    game.options.newAudio = true;
    ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
    ASSERT_TRUE(Sound_Prepare());
  }
  void TearDown() override {
    Sound_Shutdown();
    Buffer_FreeAll();
    scope_.reset();
    SetBackend(nullptr);
  }

  // An engine buffer holding the 16-bit samples.
  static int32_t BufferOf(const std::vector<int16_t>& samples) {
    const int32_t bytes = int32_t(samples.size() * 2);
    const int32_t index = Buffer_Create(bytes, 1, 1);
    Buffer_Get(index)->WriteBytes(samples.data(), 1, bytes);
    return index;
  }
  static std::vector<int16_t> Level(size_t n, int16_t v) { return std::vector<int16_t>(n, v); }
  static double Real(const char* name, std::initializer_list<BuiltinArg> args) { return call(name, args).Real(); }
  // The left channel of the next frames of the output.
  static std::vector<float> Left(int32_t frames) {
    std::vector<float> out = soundtest::MemoryOutput::Pull(frames), left;
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    return left;
  }
  // One audio frame and event pass; the mix clock is set back so that later plays start at once.
  static void Frame() {
    Audio_Tick();
    HandleAsyncEvents();
    SetLastMixTime(0);
    SetAudioFrameTime(0);
  }
  static float Of(int16_t v) { return float(v) * 0.000030517578f * kHalf; }
  // The events of a queue that let its chunks go unplayed: one "Audio Playback" per chunk, in
  // order, with queue_shutdown 1, and every chunk's buffer sound gone.
  static void ExpectHandedBack(const AsyncRecorder& events, double queue, std::initializer_list<int32_t> buffers) {
    ASSERT_EQ(events.Events().size(), buffers.size());
    size_t i = 0;
    for (int32_t buffer : buffers) {
      const AsyncEvent& e = events.Events()[i++];
      EXPECT_EQ(e.number, 74);
      EXPECT_EQ(e.map.Num("queue_id"), queue);
      EXPECT_EQ(e.map.Num("buffer_id"), buffer);
      EXPECT_EQ(e.map.Num("queue_shutdown"), 1);
    }
    for (AudioAsset* s : g_Audio.BufferSoundTable) EXPECT_EQ(s, nullptr) << "every chunk's buffer sound went";
  }

  soundtest::Console console_;
  std::unique_ptr<testsupport::LoaderScope> scope_;
};

TEST_F(AudioRuntimeSounds, BufferSoundArgumentsAndMessages) {
  const int32_t buffer = BufferOf(Level(500, 100));  // 1000 bytes
  const int32_t empty = Buffer_Create(0, 1, 1);
  const struct {
    int buffer, type, rate, offset, length, layout;
    double result;
    const char* message;  // console line, or the shown error
  } cases[] = {
      {buffer, kS8, 48000, 0, 0, 0, -1, "unsupported format (use buffer_u8,buffer_s16)"},
      {99, kS16, 48000, 0, 0, 0, -1, "audio_create_buffer_sound: Invalid buffer id: 99"},
      {empty, kS16, 48000, 0, 0, 0, -1, "not queueing data, buffer"},
      {buffer, kS16, 48000, 0, 0, 3, -1, "channels should be audio_mono, audio_stereo, or audio_3d"},
      {buffer, kS16, 48000, 200, 900, 0, -1, "not enough data in buffer to create sound with offset 200 length 900"},
      {buffer, kS16, 48000, 0, -4, 0, -1, "not enough data"},
  };
  for (const auto& c : cases) {
    console_.Clear();
    BuiltinCall r = call("audio_create_buffer_sound", {c.buffer, c.type, c.rate, c.offset, c.length, c.layout});
    EXPECT_EQ(r.Real(), c.result) << c.message;
    EXPECT_TRUE(console_.Has(c.message) || r.Reported(c.message)) << c.message << "\n" << r.Describe();
  }
  EXPECT_EQ(Buffer_Get(buffer)->InUseCount(), 0) << "a refused sound holds no use";

  // Rates are clamped; a negative offset starts at 0; the slot is reused after a free.
  const struct {
    int rate, offset, length, layout, type;
    int32_t rateSeen, channels;
    size_t bytes;
  } made[] = {{500, -10, 0, 0, kS16, 1000, 1, 1000},
              {96000, 200, 0, 2, kS16, 48000, 1, 800},
              {22050, 0, 600, 1, kS16, 22050, 2, 600},
              {8000, 1, 5, 0, kU8, 8000, 1, 5}};
  for (const auto& m : made) {
    const double id = Real("audio_create_buffer_sound", {buffer, m.type, m.rate, m.offset, m.length, m.layout});
    ASSERT_EQ(id, 100000) << m.rate;
    const AudioAsset* a = Audio_GetAsset(100000);
    EXPECT_EQ(a->sampleRate, m.rateSeen);
    EXPECT_EQ(a->channels, m.channels);
    EXPECT_EQ(a->samples.size(), m.bytes);
    EXPECT_EQ(Buffer_Get(buffer)->InUseCount(), 1);
    EXPECT_EQ(Real("audio_free_buffer_sound", {id}), 1);
    EXPECT_EQ(Buffer_Get(buffer)->InUseCount(), 0);
  }
  EXPECT_EQ(Real("audio_free_buffer_sound", {100000}), 0);
}

// The engine buffer behind a buffer sound cannot be deleted; its sound keeps its own samples, so
// a buffer rewritten afterwards does not change what plays.
TEST_F(AudioRuntimeSounds, BufferSoundPlaysItsSamplesAndHoldsItsBuffer) {
  std::vector<int16_t> ramp(1024);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i * 23 - 9000);
  const int32_t buffer = BufferOf(ramp);
  const double id = Real("audio_create_buffer_sound", {buffer, kS16, 48000, 0, 0, 0});
  BuiltinCall refused = call("buffer_delete", {buffer});
  EXPECT_TRUE(refused.Reported("Cannot delete buffer, it's in use")) << refused.Describe();
  ASSERT_NE(Buffer_Get(buffer), nullptr);
  std::memset(Buffer_Get(buffer)->Data(), 0, 2048);
  ASSERT_GT(Real("audio_play_sound", {id, 1, 0}), 400000);
  const std::vector<float> left = Left(1100);
  for (size_t i = 0; i < left.size(); ++i) ASSERT_NEAR(left[i], i < ramp.size() ? Of(ramp[i]) : 0.0f, 1e-6) << i;
  EXPECT_EQ(Real("audio_free_buffer_sound", {id}), 1);
  EXPECT_TRUE(call("buffer_delete", {buffer}).Quiet());
  EXPECT_EQ(Buffer_Get(buffer), nullptr);

  // The engine deletes a buffer in use (game end); a buffer that takes its slot later keeps its
  // own use count when the sound goes.
  const int32_t held = BufferOf(ramp);
  const double sound = Real("audio_create_buffer_sound", {held, kS16, 48000, 0, 0, 0});
  Buffer_Free(held);
  const int32_t next = BufferOf(ramp);
  ASSERT_EQ(next, held) << "the slot is reused";
  const double other = Real("audio_create_buffer_sound", {next, kS16, 48000, 0, 0, 0});
  EXPECT_EQ(Real("audio_free_buffer_sound", {sound}), 1);
  EXPECT_EQ(Buffer_Get(next)->InUseCount(), 1) << "only its own sound holds it";
  EXPECT_EQ(Real("audio_free_buffer_sound", {other}), 1);
  EXPECT_EQ(Buffer_Get(next)->InUseCount(), 0);
}

TEST_F(AudioRuntimeSounds, QueueChunksPlayInOrderAndComeBackAsEvents) {
  AsyncRecorder events;
  const double queue = Real("audio_create_play_queue", {kS16, 48000, 0});
  EXPECT_EQ(queue, 200000);
  EXPECT_TRUE(console_.Has("create queue 200000"));
  const int16_t levels[] = {1000, -2000, 3000};
  std::vector<int32_t> buffers;
  double voice = -1;
  for (int16_t v : levels) {
    buffers.push_back(BufferOf(Level(256, v)));
    voice = Real("audio_queue_sound", {queue, buffers.back(), 0, 0});
    ASSERT_GT(voice, 400000);
  }
  EXPECT_GT(Real("audio_play_sound", {queue, 1, 0}), voice) << "the queue's voice plays under a new id";
  const std::vector<float> left = Left(768 + 64);
  for (size_t i = 0; i < left.size(); ++i) ASSERT_NEAR(left[i], i < 768 ? Of(levels[i / 256]) : 0.0f, 1e-6) << i;
  Frame();
  ASSERT_EQ(events.Events().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events.Events()[i].number, 74);
    EXPECT_EQ(events.Events()[i].map.Num("queue_id"), queue);
    EXPECT_EQ(events.Events()[i].map.Num("buffer_id"), buffers[i]);
    EXPECT_EQ(events.Events()[i].map.Num("queue_shutdown"), 0);
    EXPECT_TRUE(call("buffer_delete", {buffers[i]}).Quiet()) << "the chunk's buffer is free again";
  }
  // A queue fed again after it ran dry plays on.
  const int32_t more = BufferOf(Level(128, 500));
  EXPECT_GT(Real("audio_queue_sound", {queue, more, 0, 0}), voice);
  EXPECT_GT(Real("audio_play_sound", {queue, 1, 0}), voice);
  EXPECT_NEAR(Left(1)[0], Of(500), 1e-6);
  EXPECT_EQ(Real("audio_free_play_queue", {queue}), 1);
  EXPECT_EQ(Real("audio_free_play_queue", {queue}), 0);
}

TEST_F(AudioRuntimeSounds, FreedQueueHandsBackUnplayedChunks) {
  AsyncRecorder events;
  const double queue = Real("audio_create_play_queue", {kU8, 8000, 1});
  const int32_t a = BufferOf(Level(64, 1)), b = BufferOf(Level(64, 2));
  Real("audio_queue_sound", {queue, a, 0, 0});
  Real("audio_queue_sound", {queue, b, 0, 0});
  const struct {
    double queue;
    int buffer;
    const char* message;
  } bad[] = {{199999, a, "audio_queue_buffer_sound : Invalid queue id: 199999"},
             {queue, 77, "audio_queue_buffer_sound : Invalid buffer sound id: -1"}};
  for (const auto& c : bad) {
    EXPECT_EQ(Real("audio_queue_sound", {c.queue, c.buffer, 0, 0}), -1) << c.message;
    EXPECT_TRUE(console_.Has(c.message)) << c.message;
  }
  EXPECT_EQ(Real("audio_free_play_queue", {queue}), 1);
  HandleAsyncEvents();
  ExpectHandedBack(events, queue, {a, b});
  EXPECT_EQ(Buffer_Get(a)->InUseCount() + Buffer_Get(b)->InUseCount(), 0);
  EXPECT_EQ(Real("audio_create_play_queue", {kS16, 8000, 0}), 200000) << "the slot is free again";
}

// A stopped queue hands back the chunks it had not played, so that its next play starts with what
// is queued after the stop.
TEST_F(AudioRuntimeSounds, StoppedQueueHandsBackItsChunks) {
  AsyncRecorder events;
  const double queue = Real("audio_create_play_queue", {kS16, 48000, 0});
  const int32_t a = BufferOf(Level(256, 1000)), b = BufferOf(Level(256, 2000));
  Real("audio_queue_sound", {queue, a, 0, 0});
  Real("audio_queue_sound", {queue, b, 0, 0});
  ASSERT_GT(Real("audio_play_sound", {queue, 1, 0}), 400000);
  Left(64);
  call("audio_stop_sound", {queue});
  Frame();
  ExpectHandedBack(events, queue, {a, b});
  const int32_t c = BufferOf(Level(128, 3000));
  ASSERT_GT(Real("audio_queue_sound", {queue, c, 0, 0}), 400000);
  ASSERT_GT(Real("audio_play_sound", {queue, 1, 0}), 400000);
  const std::vector<float> left = Left(128 + 16);
  for (size_t i = 0; i < left.size(); ++i) ASSERT_NEAR(left[i], i < 128 ? Of(3000) : 0.0f, 1e-6) << i;
  EXPECT_EQ(Real("audio_free_play_queue", {queue}), 1);
}

// The capture device delivers 44.1 kHz samples; a frame hands every sample waiting (at the
// recorder's 16000 Hz) to the scripts once more than a tenth of a second waits.
TEST_F(AudioRuntimeSounds, RecordingDeliversEveryWaitingSample) {
  AsyncRecorder events;
  EXPECT_EQ(Real("audio_get_recorder_count", {}), 1);
  const MapCopy info = CopyMap(int32_t(Real("audio_get_recorder_info", {0})));
  EXPECT_EQ(info.Text("name"), "default");
  EXPECT_EQ(info.Num("sample_rate"), 16000);
  EXPECT_EQ(info.Num("data_format"), 4);
  const struct {
    const char* name;
    int arg;
    double result;
    const char* message;
  } bad[] = {{"audio_get_recorder_info", 1, -1, "audio_get_recorder_info: device 1 no longer attached"},
             {"audio_get_recorder_info", 5, -1, "audio_get_recorder_info: device 5 not available"},
             {"audio_start_recording", -1, -1, "audio_start_recording: device -1 out of range"},
             {"audio_stop_recording", 3, -1, "audio_stop_recording : recorder 3 is not currently recording"}};
  for (const auto& c : bad) {
    EXPECT_EQ(Real(c.name, {c.arg}), c.result) << c.message;
    EXPECT_TRUE(console_.Has(c.message)) << c.message;
  }
  EXPECT_EQ(Real("audio_start_recording", {0}), 0);
  EXPECT_EQ(Real("audio_start_recording", {0}), -1);
  EXPECT_TRUE(console_.Has("audio_start_recording: device 0 already recording"));

  // Ten seconds of a constant level arrive at once and go in one event; then a twentieth of a
  // second waits, too little for a delivery. Each event's buffer holds its samples while the event
  // runs and is freed after it.
  static std::vector<std::vector<int16_t>> delivered;
  delivered.clear();
  Async_SetEventObserver([](int32_t number, int32_t map) {
    RecordEvent(number, map);
    const IBuffer* b = Buffer_Get(int32_t(CopyMap(map).Num("buffer_id")));
    if (!b) return;
    const int16_t* s = reinterpret_cast<const int16_t*>(b->Data());
    delivered.emplace_back(s, s + b->UsedSize() / 2);
  });
  for (int i = 0; i < 10; ++i) soundtest::MemoryOutput::Record(Level(44100, 1234));
  Audio_Tick();
  soundtest::MemoryOutput::Record(Level(2205, 99));
  Audio_Tick();
  HandleAsyncEvents();
  ASSERT_EQ(events.Events().size(), 1u);
  ASSERT_EQ(delivered.size(), 1u);
  const AsyncEvent& e = events.Events()[0];
  EXPECT_EQ(e.number, 73);
  EXPECT_EQ(e.map.Num("channel_index"), 0);
  EXPECT_EQ(e.map.Num("data_len"), 320000);
  EXPECT_EQ(Buffer_Get(int32_t(e.map.Num("buffer_id"))), nullptr) << "freed after its event";
  ASSERT_EQ(delivered[0].size(), 160000u);
  for (int i = 0; i < 160000; i += 997) ASSERT_EQ(delivered[0][size_t(i)], 1234) << i;
  EXPECT_EQ(delivered[0].back(), 1234);
  EXPECT_EQ(Real("audio_stop_recording", {0}), 0);
  EXPECT_EQ(Real("audio_start_recording", {0}), 0) << "the first free slot again";
}

// In one audio frame the recordings are delivered first, then the play queues hand back their
// finished chunks.
TEST_F(AudioRuntimeSounds, AFrameDeliversRecordingsBeforeFinishedQueueChunks) {
  AsyncRecorder events;
  EXPECT_EQ(Real("audio_get_recorder_count", {}), 1);
  ASSERT_EQ(Real("audio_start_recording", {0}), 0);
  const double queue = Real("audio_create_play_queue", {kS16, 48000, 0});
  ASSERT_GT(Real("audio_queue_sound", {queue, BufferOf(Level(256, 1000)), 0, 0}), 400000);
  ASSERT_GT(Real("audio_play_sound", {queue, 1, 0}), 400000);
  Left(256 + 64);  // the chunk has played
  soundtest::MemoryOutput::Record(Level(44100, 7));
  Audio_Tick();
  HandleAsyncEvents();
  ASSERT_EQ(events.Events().size(), 2u);
  EXPECT_EQ(events.Events()[0].number, 73);
  EXPECT_EQ(events.Events()[1].number, 74);
  EXPECT_EQ(Real("audio_stop_recording", {0}), 0);
  EXPECT_EQ(Real("audio_free_play_queue", {queue}), 1);
}

// A capture side whose samples arrive on a thread of its own, as a platform delivers them: the
// delivery runs under the device lock, and closing waits for it (no delivery after the close).
struct ThreadedCapture {
  static inline std::mutex lock;
  static inline kxal::DeliverFn deliver = nullptr;
  static inline void* user = nullptr;
  static bool Open(kxal::DeliverFn d, void* u, int32_t* rate) {
    std::lock_guard<std::mutex> hold(lock);
    deliver = d;
    user = u;
    *rate = 44100;
    return true;
  }
  static void Close() {
    std::lock_guard<std::mutex> hold(lock);
    deliver = nullptr;
  }
  static void Push(const std::vector<int16_t>& samples) {
    std::lock_guard<std::mutex> hold(lock);
    if (deliver) deliver(user, samples.data(), int32_t(samples.size()));
  }
};

// Recording started and stopped many times while the platform's thread keeps delivering samples.
TEST_F(AudioRuntimeSounds, RecordingStartsAndStopsManyTimesWhileSamplesArrive) {
  static const kxal::AudioBackend table = {
      soundtest::MemoryOutput::Open, soundtest::MemoryOutput::Close, nullptr, nullptr,
      ThreadedCapture::Open,         ThreadedCapture::Close,         nullptr, nullptr};
  kxal::SetBackend(&table);
  AsyncRecorder events;
  std::atomic<bool> done{false};
  std::thread platform([&] {
    const std::vector<int16_t> block = Level(441, 1000);
    while (!done.load()) {
      ThreadedCapture::Push(block);
      std::this_thread::yield();
    }
  });
  ASSERT_EQ(Real("audio_get_recorder_count", {}), 1);
  for (int round = 0; round < 40; ++round) {
    const double recorder = Real("audio_start_recording", {0});
    ASSERT_GE(recorder, 0) << round;
    // The first recording stays open until a buffer of samples has come back as an event, however
    // busy the machine (the platform's thread may deliver only a few blocks a millisecond).
    for (int wait = 0; round == 0 && wait < 5000 && events.Events().empty(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Audio_Tick();
      HandleAsyncEvents();
    }
    for (int frame = 0; frame < 3; ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Audio_Tick();
    }
    ASSERT_EQ(Real("audio_stop_recording", {recorder}), 0) << round;
  }
  done = true;
  platform.join();
  HandleAsyncEvents();
  EXPECT_FALSE(events.Events().empty());
}

// A save area and game folder of their own, with an Ogg tone in the game folder.
class AudioStreams : public AudioRuntimeSounds {
 protected:
  void SetUp() override {
    AudioRuntimeSounds::SetUp();
    char tmpl[] = "/tmp/quorrin_streams_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    LoadSave_SetRoots((dir_ + "/").c_str(), (dir_ + "/").c_str(), (dir_ + "/").c_str());
    ogg_ = iospack::EncodeOggVorbis(iospack::SynthesizeSound("tone", 440, 200, 48000), 1, 48000);
    std::ofstream(dir_ + "/music.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(ogg_.data()), std::streamsize(ogg_.size()));
    reference_ = Decode(ogg_);
  }
  // What the decoder makes of an Ogg file, sample by sample.
  static std::vector<int16_t> Decode(std::vector<uint8_t>& ogg) {
    std::vector<int16_t> out;
    AudioMemoryOgg m{ogg.data(), uint32_t(ogg.size()), 0};
    OggVorbis_File vf;
    if (ov_open_callbacks(&m, &vf, nullptr, 0, AudioOgg_MemoryCallbacks()) != 0) return out;
    int16_t block[2048];
    int section = 0;
    for (long n; (n = ov_read(&vf, reinterpret_cast<char*>(block), sizeof block, 0, 2, 1, &section)) > 0;)
      out.insert(out.end(), block, block + n / 2);
    ov_clear(&vf);
    return out;
  }
  void TearDown() override {
    AudioRuntimeSounds::TearDown();
    LoadSave_SetRoots(nullptr, nullptr, nullptr);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  // The left channel of `frames` frames, pulled in blocks; after each block the decoding threads
  // have refilled what it played.
  static std::vector<float> Stream(size_t frames) {
    std::vector<float> left;
    while (left.size() < frames) {
      const std::vector<float> block = Left(1024);
      left.insert(left.end(), block.begin(), block.end());
      EXPECT_TRUE(soundtest::Refilled()) << "the decoding threads stopped refilling";
    }
    return left;
  }
  // The source of a voice, once its decoding thread has started it.
  static uint32_t Started(double voice) {
    const AudioVoice* v = Audio_FindVoice(int32_t(voice));
    const uint32_t source = v ? AudioVoice_Source(v) : 0;
    EXPECT_TRUE(soundtest::Until([&] { return soundtest::SourceState(source) == AL_PLAYING; }))
        << "the voice's channel never started";
    return source;
  }
  // Waits until a sync group's thread has started it: two buffers queued on a playing source.
  static void GroupStarted(double group) {
    EXPECT_TRUE(soundtest::Until([&] {
      AudioSyncGroupView view;
      return Audio_SyncGroupDescribe(int32_t(group), &view) && view.queued == 2 && !view.channels.empty() &&
             view.channels[0].state == AL_PLAYING;
    })) << "the group never started";
  }
  // Runs audio frames until the condition holds.
  template <typename Condition>
  static bool FramesUntil(Condition holds) {
    return soundtest::Until([&] {
      Frame();
      return holds();
    });
  }
  static int32_t SampleOffset(uint32_t source) {
    int32_t offset = -1;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    return offset;
  }

  std::string dir_;
  std::vector<uint8_t> ogg_;
  std::vector<int16_t> reference_;
};

TEST_F(AudioStreams, StreamPlaysToItsEndThenLoops) {
  EXPECT_EQ(Real("audio_create_stream", {"none.ogg"}), -1);
  EXPECT_TRUE(console_.Has("audio_create_stream : could not file file 'none.ogg'"));
  const double id = Real("audio_create_stream", {"music.ogg"});
  ASSERT_EQ(id, 300000);
  EXPECT_TRUE(console_.Has("create stream 300000"));
  const size_t n = reference_.size();
  ASSERT_GT(n, 9000u);

  const double voice = Real("audio_play_sound", {id, 1, 0});
  ASSERT_GT(voice, 400000);
  Started(voice);
  const std::vector<float> once = Stream(n + 2048);
  for (size_t i = 0; i < once.size(); ++i) ASSERT_NEAR(once[i], i < n ? Of(reference_[i]) : 0.0f, 1e-6) << i;
  EXPECT_TRUE(FramesUntil([&] { return Real("audio_is_playing", {voice}) == 0; })) << "the stream ended";

  const double looped = Real("audio_play_sound", {id, 1, 1});
  ASSERT_GT(looped, voice);
  Started(looped);
  const std::vector<float> thrice = Stream(3 * n);
  for (size_t i = 0; i < 3 * n; ++i) ASSERT_NEAR(thrice[i], Of(reference_[i % n]), 1e-6) << i;
  Frame();
  EXPECT_EQ(Real("audio_is_playing", {looped}), 1);

  // Destroying stops its voices (released once their channel has let the sound go); the id no
  // longer plays.
  EXPECT_EQ(Real("audio_destroy_stream", {id}), 1);
  EXPECT_TRUE(FramesUntil([&] { return Real("audio_is_playing", {looped}) == 0; }));
  EXPECT_EQ(Real("audio_play_sound", {id, 1, 0}), 0);
  EXPECT_EQ(Real("audio_destroy_stream", {200000}), -1);
  EXPECT_TRUE(console_.Has("audio_destroy_stream : Invalid stream id: 200000"));
  Frame();
  EXPECT_EQ(Real("audio_create_stream", {"music.ogg"}), 300000) << "the destroyed stream's slot is free";
}

// Four decoding threads share the channels: thread t serves the channels t, t + 4, ...; a thread
// starts with the first play of one of its channels, and many rounds of plays, stops and channel
// count changes leave nothing behind.
TEST_F(AudioStreams, DecodingThreadsShareTheChannelsAndStartAndStopManyTimes) {
  const double id = Real("audio_create_stream", {"music.ogg"});
  EXPECT_EQ(g_OggAudio.FindChannel(5, -1), nullptr) << "no thread before the first play";
  Real("audio_play_sound", {id, 1, 1});
  const double second = Real("audio_play_sound", {id, 1, 1});
  Started(second);
  const SOggChannel* five = g_OggAudio.FindChannel(5, -1);
  ASSERT_NE(five, nullptr) << "the second voice's channel started thread 1";
  EXPECT_EQ(five->sourceIndex, 5);
  EXPECT_EQ(five->source, int32_t(g_Audio.SourceTable[5]));
  EXPECT_EQ(g_OggAudio.FindChannel(1, -1)->sourceIndex, 1);
  EXPECT_EQ(g_OggAudio.FindChannel(2, -1), nullptr) << "thread 2 has not been used";
  ASSERT_EQ(g_OggAudio.threads.size(), 4u);
  EXPECT_EQ(g_OggAudio.threads[1]->count, 32);
  call("audio_stop_all", {});
  for (int round = 0; round < 30; ++round) {
    const double voice = Real("audio_play_sound", {id, 1, 1});
    ASSERT_GT(voice, 400000) << round;
    Started(voice);
    const std::vector<float> left = Stream(2048);
    ASSERT_NEAR(left[100], Of(reference_[100]), 1e-6) << round;
    if (round % 3 == 0)
      Audio_SetChannelCount(round % 2 == 0 ? 64 : 128);
    else if (round % 3 == 1)
      call("audio_stop_sound", {voice});
    else
      AudioVoice_Stop(Audio_FindVoice(int32_t(voice)), true);
    ASSERT_TRUE(FramesUntil([&] { return Real("audio_is_playing", {voice}) == 0; })) << round;
  }
}

// The channel count is rounded up to a multiple of 4, so that every voice has a streaming slot: with
// 5 or 7 channels asked for, each of the 8 voices plays a stream, the last ones too.
TEST_F(AudioStreams, EveryVoiceOfTheChannelCountPlaysAStream) {
  const double id = Real("audio_create_stream", {"music.ogg"});
  for (const int asked : {5, 7}) {
    call("audio_channel_num", {128});  // a fresh pool: every voice of the last round gone
    call("audio_channel_num", {asked});
    const int32_t count = Audio_GetChannelCount();
    ASSERT_EQ(count, 8) << asked;
    std::vector<double> voices;
    for (int32_t k = 0; k < count; ++k) voices.push_back(Real("audio_play_sound", {id, 1, 1}));
    for (int32_t k = 0; k < count; ++k) {
      ASSERT_GT(voices[size_t(k)], 400000) << asked << " voice " << k;
      Started(voices[size_t(k)]);
      EXPECT_NE(g_OggAudio.FindChannel(k, -1), nullptr) << asked << " voice " << k;
    }
  }
}

// A play and a seek only leave their command for the decoding thread: while the threads are parked
// nothing is decoded, and the voice's source stays as it was.
TEST_F(AudioStreams, PlayAndSeekLeaveTheDecodingToTheThreads) {
  const double id = Real("audio_create_stream", {"music.ogg"});
  const double playing = Real("audio_play_sound", {id, 1, 1});
  const uint32_t first = Started(playing);
  Audio_Suspend();
  const double voice = Real("audio_play_sound", {id, 1, 1});
  const uint32_t source = AudioVoice_Source(Audio_FindVoice(int32_t(voice)));
  int32_t queued = -1;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  EXPECT_EQ(queued, 0);
  EXPECT_NE(soundtest::SourceState(source), AL_PLAYING);
  Left(512);
  Real("audio_sound_set_track_position", {playing, 0.1});
  EXPECT_EQ(SampleOffset(first), 512) << "the seek waits for the thread";
  Audio_Resume();
  Started(voice);
  EXPECT_TRUE(soundtest::Until([&] { return SampleOffset(first) == 0; })) << "the seek was taken up";
  call("audio_stop_all", {});
}

// The sync group chosen for the debug overlay: its count line with the group's capacity, its
// buffers and a line per channel of the group ("NULL" for one without a sound) coloured by the
// state of the group's source.
TEST_F(AudioStreams, SyncGroupOverlayDescribesTheChosenGroup) {
  const double a = Real("audio_create_stream", {"music.ogg"});
  const double group = Real("audio_create_sync_group", {1});
  Real("audio_play_in_sync_group", {group, a, 0, 0});
  Real("audio_play_in_sync_group", {group, a, 0, 0});
  EXPECT_EQ(Real("audio_sync_group_debug", {group}), 0);
  auto texts = [] {
    std::vector<std::string> out;
    for (const AudioDebugItem& i : Audio_SyncGroupDebugItems())
      if (!i.rect)
        out.push_back(i.text + (i.colour == 0xFF00FFFFu ? " [initial]" : i.colour == 0xFFFF00FFu ? " [stopped]" : ""));
    return out;
  };
  const std::string header = "Audio Sync Count 1 Debug " + std::to_string(int(group)) + ", 32 channels, 0 fails";
  // Once the group's thread has taken up the sounds: their files and rates (read from the file),
  // and the length of a fresh channel, the largest 64-bit count.
  const std::string fresh = " : 0 bytes 1 channels 44100 hz synclen 9223372036854775807 (0) [initial]";
  const std::string added = " : 0 bytes 1 channels 48000 hz synclen 9223372036854775807 (0) [initial]";
  std::vector<std::string> before;
  EXPECT_TRUE(soundtest::Until([&] {
    before = texts();
    return before.size() == 2u + 32u && before[3].find("music.ogg") != std::string::npos;
  }));
  ASSERT_EQ(before.size(), 2u + 32u);
  EXPECT_EQ(before[0], header);
  EXPECT_EQ(before[1], "0 buffers queued");
  EXPECT_EQ(before[2], "Channel 0 : " + dir_ + "/music.ogg" + added);
  EXPECT_EQ(before[3], "Channel 1 : " + dir_ + "/music.ogg" + added);
  EXPECT_EQ(before[4], "Channel 2 : NULL" + fresh);
  EXPECT_EQ(before[33], "Channel 31 : NULL" + fresh);
  Real("audio_start_sync_group", {group});
  GroupStarted(group);
  Stream(1024);
  std::vector<std::string> playing = texts();
  ASSERT_EQ(playing.size(), 2u + 32u);
  EXPECT_NE(playing[1], "0 buffers queued");
  EXPECT_EQ(playing[2].rfind("Channel 0 : " + dir_ + "/music.ogg : ", 0), 0u) << playing[2];
  EXPECT_EQ(playing[2].find("[initial]"), std::string::npos);
  Real("audio_sync_group_debug", {-1});
  EXPECT_TRUE(Audio_SyncGroupDebugItems().empty());
  Real("audio_destroy_sync_group", {group});
}

// The group's output (left channel) at frame i for tracks mixed on the group's clock: each buffer
// of 8192 frames starts every track at the buffer's position modulo the track's length; in a
// looping group a track goes round inside the buffer, in one that does not loop it leaves the rest
// of that buffer silent.
float GroupSample(const std::vector<const std::vector<int16_t>*>& tracks, size_t i, bool looping) {
  constexpr size_t kBuffer = 8192;
  const size_t buffer = i / kBuffer * kBuffer, within = i % kBuffer;
  int32_t sum = 0;
  for (const std::vector<int16_t>* t : tracks) {
    const size_t p = buffer % t->size() + within;
    if (p < t->size())
      sum += (*t)[p];
    else if (looping)
      sum += (*t)[p % t->size()];
  }
  return float(std::clamp(sum, -32767, 32767)) * 0.000030517578f * kHalf;
}

// Two tracks of a sync group play on one clock: the output is their sum, each track kept at the
// group's position modulo its own length, so a track that ends starts over in step.
TEST_F(AudioStreams, SyncGroupMixesItsTracksOnOneClock) {
  std::vector<uint8_t> second = iospack::EncodeOggVorbis(iospack::SynthesizeSound("tone", 660, 150, 48000), 1, 48000);
  std::ofstream(dir_ + "/second.ogg", std::ios::binary)
      .write(reinterpret_cast<const char*>(second.data()), std::streamsize(second.size()));
  const std::vector<int16_t> other = Decode(second);
  const double a = Real("audio_create_stream", {"music.ogg"}), b = Real("audio_create_stream", {"second.ogg"});
  for (const bool looping : {false, true}) {
    SCOPED_TRACE(looping ? "looping" : "not looping");
    const double group = Real("audio_create_sync_group", {looping ? 1 : 0});
    const int32_t buffer = BufferOf(Level(64, 1));
    const double memory = Real("audio_create_buffer_sound", {buffer, kS16, 48000, 0, 0, 0});
    const struct {
      double sound, result;
      const char* message;
    } refused[] = {{999, -1, "Error: no sound exists for soundid 999"},
                   {memory, -1, "Error: cannot play uncompressed sounds in a sync group"}};
    for (const auto& c : refused) {
      EXPECT_EQ(Real("audio_play_in_sync_group", {group, c.sound, 0, 0}), c.result) << c.message;
      EXPECT_TRUE(console_.Has(c.message)) << c.message;
    }
    EXPECT_EQ(Real("audio_play_in_sync_group", {group, a, 0, 0}), 0);
    EXPECT_EQ(Real("audio_play_in_sync_group", {group, b, 0, 0}), 1);
    EXPECT_EQ(Real("audio_sync_group_is_playing", {group}), 0);
    Real("audio_start_sync_group", {group});
    EXPECT_EQ(Real("audio_sync_group_is_playing", {group}), 1);
    GroupStarted(group);
    // A start while the group plays is only refused, with the group's message.
    Real("audio_start_sync_group", {group});
    const std::string playing =
        "(" + std::to_string(int(group)) + "): OggSyncThread already playing, ignoring new play request\n";
    EXPECT_TRUE(FramesUntil([&] { return console_.Has(playing); })) << console_.Text();
    const std::vector<const std::vector<int16_t>*> tracks = {&reference_, &other};
    const std::vector<float> left = Stream(4 * 8192);
    for (size_t i = 0; i < left.size(); ++i) ASSERT_NEAR(left[i], GroupSample(tracks, i, looping), 2e-6) << i;
    // The position counts every buffer handed to the device: two ahead of what was heard.
    EXPECT_NEAR(Real("audio_sync_group_get_track_pos", {group}), double(left.size() + 2 * 8192) / 48000, 1e-6);
    EXPECT_EQ(Real("audio_sync_group_get_track_pos", {group + 1}), -1);
    Real("audio_stop_sync_group", {group});
    EXPECT_EQ(Real("audio_sync_group_is_playing", {group}), 0);
    EXPECT_TRUE(soundtest::Until([&] {
      AudioSyncGroupView view;
      return Audio_SyncGroupDescribe(int32_t(group), &view) && view.queued == 0;
    }));
    for (float v : Left(256)) ASSERT_EQ(v, 0.0f);
    // Started again, the tracks begin from their start.
    Real("audio_start_sync_group", {group});
    GroupStarted(group);
    const std::vector<float> again = Stream(1024);
    for (size_t i = 0; i < again.size(); ++i) ASSERT_NEAR(again[i], GroupSample(tracks, i, looping), 2e-6) << i;
    Real("audio_destroy_sync_group", {group});
    EXPECT_EQ(Real("audio_sync_group_is_playing", {group}), 0);
  }
}

// A group whose source runs dry (the output plays both buffers and on in one block) starts it
// again: what follows is the next buffer of the group's clock for every track, so no track drifts
// from another.
TEST_F(AudioStreams, ASyncGroupThatRanDryGoesOnInStep) {
  std::vector<uint8_t> second = iospack::EncodeOggVorbis(iospack::SynthesizeSound("tone", 660, 150, 48000), 1, 48000);
  std::ofstream(dir_ + "/second.ogg", std::ios::binary)
      .write(reinterpret_cast<const char*>(second.data()), std::streamsize(second.size()));
  const std::vector<int16_t> other = Decode(second);
  const double group = Real("audio_create_sync_group", {1});
  Real("audio_play_in_sync_group", {group, Real("audio_create_stream", {"music.ogg"}), 0, 0});
  Real("audio_play_in_sync_group", {group, Real("audio_create_stream", {"second.ogg"}), 0, 0});
  Real("audio_start_sync_group", {group});
  GroupStarted(group);
  const std::vector<const std::vector<int16_t>*> tracks = {&reference_, &other};
  const std::vector<float> first = Left(2 * 8192 + 1024);  // the two buffers queued at the start
  for (size_t i = 0; i < first.size(); ++i)
    ASSERT_NEAR(first[i], i < 2 * 8192 ? GroupSample(tracks, i, true) : 0.0f, 2e-6) << i;
  ASSERT_TRUE(soundtest::Until([&] {
    AudioSyncGroupView view;
    return Audio_SyncGroupDescribe(int32_t(group), &view) && view.fails == 1;
  }));
  ASSERT_TRUE(soundtest::Refilled());
  const std::vector<float> next = Left(8192);
  for (size_t i = 0; i < next.size(); ++i) ASSERT_NEAR(next[i], GroupSample(tracks, 2 * 8192 + i, true), 2e-6) << i;
  AudioSyncGroupView view;
  ASSERT_TRUE(Audio_SyncGroupDescribe(int32_t(group), &view));
  EXPECT_EQ(view.fails, 1);
  Real("audio_destroy_sync_group", {group});
}

TEST_F(AudioStreams, ASyncGroupTakesThirtyTwoSounds) {
  const double stream = Real("audio_create_stream", {"music.ogg"});
  const double group = Real("audio_create_sync_group", {1});
  for (int k = 0; k < 32; ++k) ASSERT_EQ(Real("audio_play_in_sync_group", {group, stream, 0, 0}), k);
  EXPECT_FALSE(console_.Has("Too many sounds"));
  EXPECT_EQ(Real("audio_play_in_sync_group", {group, stream, 0, 0}), 32);
  EXPECT_TRUE(console_.Has("Too many sounds added to sync group, not adding this one.\n"));
  Real("audio_start_sync_group", {group});
  GroupStarted(group);
  AudioSyncGroupView view;
  ASSERT_TRUE(Audio_SyncGroupDescribe(int32_t(group), &view));
  ASSERT_EQ(view.channels.size(), 32u);
  for (const AudioSyncChannelView& c : view.channels) EXPECT_EQ(c.file, dir_ + "/music.ogg");
  Real("audio_destroy_sync_group", {group});
}

// The streaming manager keeps the sync groups in its own table: a destroyed group's slot is
// taken by the next group, an index naming no group is ignored, a start needs a sound, and the
// group chosen for the overlay is the manager's (the overlay word stays the builtins' business).
TEST_F(AudioStreams, TheStreamingManagerHoldsTheSyncGroups) {
  const int32_t first = g_OggAudio.CreateSyncGroup(true);
  const int32_t second = g_OggAudio.CreateSyncGroup(false);
  EXPECT_EQ(second, first + 1);
  ASSERT_NE(g_OggAudio.FindSyncGroup(first), nullptr);
  EXPECT_EQ(g_OggAudio.FindSyncGroup(-1), nullptr);
  EXPECT_EQ(g_OggAudio.FindSyncGroup(second + 1), nullptr);
  g_OggAudio.DestroySyncGroup(first);
  EXPECT_EQ(g_OggAudio.FindSyncGroup(first), nullptr);
  EXPECT_EQ(g_OggAudio.syncGroups.size(), size_t(second) + 1);
  EXPECT_EQ(g_OggAudio.CreateSyncGroup(true), first);
  for (int32_t missing : {-1, second + 1}) {
    g_OggAudio.StartSyncGroup(missing);
    g_OggAudio.DestroySyncGroup(missing);
    EXPECT_FALSE(g_OggAudio.SyncGroupIsPlaying(missing));
    EXPECT_EQ(g_OggAudio.SyncGroupGetTrackPos(missing), -1.0f);
  }

  g_OggAudio.StartSyncGroup(first);
  EXPECT_FALSE(g_OggAudio.SyncGroupIsPlaying(first)) << "a group without sounds ignores a start";
  EXPECT_EQ(Real("audio_play_in_sync_group", {first, Real("audio_create_stream", {"music.ogg"}), 0, 0}), 0);
  g_OggAudio.StartSyncGroup(first);
  EXPECT_TRUE(g_OggAudio.SyncGroupIsPlaying(first));
  GroupStarted(first);
  g_OggAudio.PauseSyncGroup(first);
  EXPECT_TRUE(soundtest::Until([&] {
    AudioSyncGroupView view;
    return Audio_SyncGroupDescribe(first, &view) && view.channels[0].state == AL_PAUSED;
  }));
  g_OggAudio.ResumeSyncGroup(first);
  GroupStarted(first);
  EXPECT_GE(g_OggAudio.SyncGroupGetTrackPos(first), 0.0f);
  g_OggAudio.StopSyncGroup(first);
  EXPECT_FALSE(g_OggAudio.SyncGroupIsPlaying(first));

  const uint32_t flags = GR_Debug_Flags();
  g_OggAudio.SetDebugGroup(second);
  EXPECT_EQ(g_OggAudio.debugGroup, second);
  EXPECT_EQ(GR_Debug_Flags(), flags);
  const std::vector<AudioDebugItem> items = Audio_SyncGroupDebugItems();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].text, "Audio Sync Count 2 Debug " + std::to_string(second) + ", 32 channels, 0 fails");
  Real("audio_sync_group_debug", {-1});
  EXPECT_EQ(g_OggAudio.debugGroup, -1);
  g_OggAudio.DestroySyncGroup(first);
  g_OggAudio.DestroySyncGroup(second);
}

// A sound silent in a group is not decoded; raised to full gain between two buffers it ramps in
// linearly over the next one, from where the group's clock has gone on to, and plays at full gain
// after it.
TEST_F(AudioStreams, ASyncGroupRampsARaisedGainOverOneBuffer) {
  const double stream = Real("audio_create_stream", {"music.ogg"});
  const double group = Real("audio_create_sync_group", {1});
  Real("audio_play_in_sync_group", {group, stream, 0, 0});
  Real("audio_sound_gain", {stream, 0, 0});
  Real("audio_start_sync_group", {group});
  GroupStarted(group);
  Real("audio_sound_gain", {stream, 1, 0});
  const std::vector<float> left = Stream(4 * 8192);
  const size_t n = reference_.size();
  for (size_t i = 0; i < 2 * 8192; ++i) ASSERT_EQ(left[i], 0.0f) << i;
  for (size_t i = 0; i < 8192; ++i) {
    const float ramped = std::trunc(float(reference_[(2 * 8192 + i) % n]) * (float(i) / 8192.0f));
    ASSERT_NEAR(left[2 * 8192 + i], Of(int16_t(ramped)), 2e-6) << i;
  }
  const std::vector<const std::vector<int16_t>*> tracks = {&reference_};
  for (size_t i = 3 * 8192; i < left.size(); ++i) ASSERT_NEAR(left[i], GroupSample(tracks, i, true), 2e-6) << i;
  Real("audio_destroy_sync_group", {group});
}

// A group's position is what it has handed to the device plus the sample offset of its source,
// counted at the rate of its first sound: the two buffers queued at the start count at once, and a
// stopped group keeps what it handed over.
TEST_F(AudioStreams, ASyncGroupsTrackPositionCountsTheBuffersHandedOver) {
  const double group = Real("audio_create_sync_group", {1});
  EXPECT_EQ(Real("audio_sync_group_get_track_pos", {group}), 0) << "nothing handed over";
  Real("audio_play_in_sync_group", {group, Real("audio_create_stream", {"music.ogg"}), 0, 0});
  Real("audio_start_sync_group", {group});
  GroupStarted(group);
  auto seconds = [](int64_t frames) { return double(float(double(frames) / 48000.0)); };
  EXPECT_EQ(Real("audio_sync_group_get_track_pos", {group}), seconds(2 * 8192));
  Left(1000);  // inside the first buffer: nothing to refill
  EXPECT_EQ(Real("audio_sync_group_get_track_pos", {group}), seconds(2 * 8192 + 1000));
  Real("audio_stop_sync_group", {group});
  ASSERT_TRUE(soundtest::Until([&] {
    AudioSyncGroupView view;
    return Audio_SyncGroupDescribe(int32_t(group), &view) && view.queued == 0;
  }));
  EXPECT_EQ(Real("audio_sync_group_get_track_pos", {group}), seconds(2 * 8192)) << "a stopped group";
  Real("audio_destroy_sync_group", {group});
}

// A group's sounds play on streaming channels of the group's own: without a source, each with its
// two device buffers and PCM block, the play command a streaming channel gets, and, once started,
// its decoder, the length of its sound and the gain it was last mixed with.
TEST_F(AudioStreams, ASyncGroupPlaysItsSoundsOnStreamingChannels) {
  const double stream = Real("audio_create_stream", {"music.ogg"});
  const int32_t group = int32_t(Real("audio_create_sync_group", {1}));
  ASSERT_EQ(Real("audio_play_in_sync_group", {group, stream, 0, 0}), 0);
  SOggChannel* c = g_OggAudio.FindChannel(-1, group);
  ASSERT_NE(c, nullptr) << "the group's channel whose source index is -1";
  EXPECT_EQ(g_OggAudio.FindChannel(0, group), nullptr);
  EXPECT_EQ(c->source, -1);
  EXPECT_EQ(c->sourceIndex, -1);
  EXPECT_TRUE(c->buffersCreated);
  EXPECT_NE(c->pcm, nullptr);
  {
    MutexLock lock(*g_OggAudio.FindSyncGroup(group)->mutex);
    EXPECT_EQ(c->pendingAsset, Audio_GetAsset(int32_t(stream)));
    EXPECT_TRUE(c->active);
    EXPECT_EQ(c->listenerMask, 1u);
    EXPECT_EQ(c->requestedPosition, 0.0f);
  }
  EXPECT_EQ(c->previousGain, 1.0f);
  EXPECT_EQ(c->totalSamples.load(), INT64_MAX);
  Real("audio_start_sync_group", {group});
  GroupStarted(group);
  EXPECT_EQ(c->asset.load(), Audio_GetAsset(int32_t(stream)));
  EXPECT_EQ(c->totalSamples.load(), int64_t(reference_.size()));
  EXPECT_EQ(c->state, 2);
  Real("audio_destroy_sync_group", {group});
}

// A group is made by its own Create (channels without sources, the mix block, a silent source of
// its own and the thread) and takes its sounds with AddSound, channel after channel up to its
// capacity.
TEST_F(AudioStreams, ASyncGroupIsMadeAndFilledByItsOwnOperations) {
  auto made = std::make_unique<OggSyncThread>(true, false);
  ASSERT_TRUE(made->Create(3));
  OggSyncThread* group = made.get();
  EXPECT_TRUE(group->created);
  EXPECT_EQ(group->count, 3);
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(group->channels[size_t(k)].sourceIndex, -1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(group->mix[0]) % 128, 0u);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(group->mix[1]) - reinterpret_cast<uint8_t*>(group->mix[0]), 16384);
  float gain = -1;
  alGetSourcef(group->source, AL_GAIN, &gain);
  EXPECT_EQ(gain, 0.0f);
  group->index = int32_t(g_OggAudio.syncGroups.size());
  g_OggAudio.syncGroups.push_back(std::move(made));
  AudioAsset* a = Audio_GetAsset(int32_t(Real("audio_create_stream", {"music.ogg"})));
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(group->AddSound(a, false, 0.0f, 1), k);
  EXPECT_FALSE(console_.Has("Too many sounds"));
  EXPECT_EQ(group->AddSound(a, false, 0.0f, 1), 3);
  EXPECT_TRUE(console_.Has("Too many sounds added to sync group, not adding this one.\n"));
  EXPECT_EQ(group->soundsAdded, 4);
  g_OggAudio.StartSyncGroup(group->index);
  GroupStarted(group->index);
  g_OggAudio.DestroySyncGroup(group->index);
}

// A sound whose file has gone ends its group: the next audio frame says so and destroys it.
TEST_F(AudioStreams, ASyncGroupWhoseSoundDoesNotOpenEnds) {
  const double stream = Real("audio_create_stream", {"music.ogg"});
  const double group = Real("audio_create_sync_group", {0});
  Real("audio_play_in_sync_group", {group, stream, 0, 0});
  std::remove((dir_ + "/music.ogg").c_str());
  Real("audio_start_sync_group", {group});
  EXPECT_TRUE(
      FramesUntil([&] { return console_.Has("(" + std::to_string(int(group)) + "): failed to open stream file!"); }));
  EXPECT_EQ(Real("audio_sync_group_is_playing", {group}), 0);
  EXPECT_EQ(Real("audio_sync_group_get_track_pos", {group}), -1);
}

// Stream voices pause and resume where they were, take a start offset and seek while they play.
TEST_F(AudioStreams, StreamVoicesPauseSeekAndKnowTheirLength) {
  const double id = Real("audio_create_stream", {"music.ogg"});
  const size_t n = reference_.size();
  const double voice = Real("audio_play_sound", {id, 1, 1});
  const uint32_t source = Started(voice);
  Stream(2048);
  struct Pause {
    const char* what;
    const char* pause;
    const char* resume;
    bool byVoice;
  };
  size_t at = 2048;
  for (const Pause& p : {Pause{"one voice", "audio_pause_sound", "audio_resume_sound", true},
                         Pause{"every voice", "audio_pause_all", "audio_resume_all", false}}) {
    SCOPED_TRACE(p.what);
    if (p.byVoice)
      Real(p.pause, {voice});
    else
      Real(p.pause, {});
    EXPECT_EQ(Real("audio_is_paused", {voice}), 1);
    EXPECT_EQ(Real("audio_is_playing", {voice}), 1);
    for (float v : Left(1024)) ASSERT_EQ(v, 0.0f);
    if (p.byVoice)
      Real(p.resume, {voice});
    else
      Real(p.resume, {});
    EXPECT_EQ(Real("audio_is_paused", {voice}), 0);
    const std::vector<float> on = Left(512);
    for (size_t i = 0; i < on.size(); ++i) ASSERT_NEAR(on[i], Of(reference_[(at + i) % n]), 1e-6) << i;
    at += 512;
    ASSERT_TRUE(soundtest::Refilled());
  }
  // A seek while playing: the next frames come from there (the thread starts the source afresh,
  // at sample offset 0).
  ASSERT_EQ(SampleOffset(source), 3072);
  Real("audio_sound_set_track_position", {voice, 0.1});
  ASSERT_TRUE(
      soundtest::Until([&] { return SampleOffset(source) == 0 && soundtest::SourceState(source) == AL_PLAYING; }));
  std::vector<float> after = Left(512);
  for (size_t i = 0; i < after.size(); ++i) ASSERT_NEAR(after[i], Of(reference_[4800 + i]), 2e-5) << i;
  EXPECT_NEAR(Real("audio_sound_get_track_position", {voice}), 0.1 + 512.0 / 48000, 1e-3);
  // A seek while paused leaves the voice paused at the new place.
  Real("audio_pause_sound", {voice});
  Real("audio_sound_set_track_position", {voice, 0.05});
  ASSERT_TRUE(
      soundtest::Until([&] { return SampleOffset(source) == 0 && soundtest::SourceState(source) == AL_PAUSED; }));
  EXPECT_EQ(Real("audio_is_paused", {voice}), 1);
  for (float v : Left(256)) ASSERT_EQ(v, 0.0f);
  Real("audio_resume_sound", {voice});
  after = Left(512);
  for (size_t i = 0; i < after.size(); ++i) ASSERT_NEAR(after[i], Of(reference_[2400 + i]), 2e-5) << i;
  // Past its end a looping voice's position goes round.
  Real("audio_sound_set_track_position", {voice, 0.19});
  ASSERT_TRUE(
      soundtest::Until([&] { return SampleOffset(source) == 0 && soundtest::SourceState(source) == AL_PLAYING; }));
  Stream(2 * 9120);
  const double position = Real("audio_sound_get_track_position", {voice});
  EXPECT_LT(position, double(n) / 48000);
  EXPECT_GT(position, 0.0);
  Real("audio_stop_sound", {voice});
  ASSERT_TRUE(FramesUntil([&] { return Real("audio_is_playing", {voice}) == 0; }));
  // A start offset on the sound: the next voice begins there.
  Real("audio_sound_set_track_position", {id, 0.05});
  EXPECT_NEAR(Real("audio_sound_get_track_position", {id}), 0.05, 1e-6);
  Started(Real("audio_play_sound", {id, 1, 0}));
  after = Left(512);
  for (size_t i = 0; i < after.size(); ++i) ASSERT_NEAR(after[i], Of(reference_[2400 + i]), 2e-5) << i;
}

// Suspending parks the decoding threads and the audio frame until the audio resumes: a channel
// that runs dry meanwhile stays dry, and goes on once the threads refill it.
TEST_F(AudioStreams, SuspendParksTheDecodingThreadsUntilResume) {
  // Two channels, of the first and second decoding threads: both are named.
  const double id = Real("audio_create_stream", {"music.ogg"});
  const size_t n = reference_.size();
  const uint32_t source = Started(Real("audio_play_sound", {id, 1, 1}));
  const uint32_t other = Started(Real("audio_play_sound", {id, 1, 1}));
  Audio_Suspend();
  EXPECT_TRUE(console_.Has("Suspending Audio...\nOgg thread 0 suspended\nOgg thread 1 suspended\nAudio Suspended\n"))
      << console_.Text();
  EXPECT_TRUE(g_Audio.suspended);
  Left(2 * 8192);
  int32_t processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  EXPECT_EQ(processed, 2) << "nothing refilled while suspended";
  Audio_Resume();
  EXPECT_FALSE(g_Audio.suspended);
  ASSERT_TRUE(soundtest::Until(
      [&] { return soundtest::SourceState(source) == AL_PLAYING && soundtest::SourceState(other) == AL_PLAYING; }));
  ASSERT_TRUE(soundtest::Refilled());
  const std::vector<float> on = Left(512);
  for (size_t i = 0; i < on.size(); ++i) ASSERT_NEAR(on[i], 2 * Of(reference_[(2 * 8192 + i) % n]), 2e-6) << i;
  Audio_Resume();  // without a suspend: nothing
  EXPECT_FALSE(g_Audio.suspended);
}

// An immediate stop of a stream voice asks its channel to let the sound go: the voice stays active
// (playing, with its stop requested) until the frame after the thread has stopped the channel.
TEST_F(AudioStreams, AStoppedStreamVoiceIsReleasedOnceItsChannelLetsGo) {
  const double id = Real("audio_create_stream", {"music.ogg"});
  const double voice = Real("audio_play_sound", {id, 1, 1});
  const uint32_t source = Started(voice);
  AudioVoice* v = Audio_FindVoice(int32_t(voice));
  AudioVoice_Stop(v, true);
  EXPECT_TRUE(v->active);
  EXPECT_TRUE(v->stopRequested);
  EXPECT_EQ(Real("audio_is_playing", {voice}), 1);
  EXPECT_EQ(Real("audio_sound_get_track_position", {voice}), 0) << "a voice whose stop is requested";
  ASSERT_TRUE(FramesUntil([&] { return !v->active; }));
  EXPECT_FALSE(v->stopRequested);
  EXPECT_EQ(soundtest::SourceState(source), AL_STOPPED);
  int32_t queued = -1;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  EXPECT_EQ(queued, 0);
}

}  // namespace
