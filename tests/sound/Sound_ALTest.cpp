// The device interface and the mixer: source and buffer records, buffer use counts, the gain and
// panning arithmetic of each distance model, fixed-point stepping and the mixed samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Iospack_Sounds.h"
#include "platform/MemoryManager.h"
#include "sound/Sound_AL.h"
#include "sound/Sound_TestSupport.h"

using namespace kxal;

namespace {

// A context on an in-memory output (48 kHz float stereo unless given), current while the fixture lives.
class ALTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(48000, 2); }
  void TearDown() override { Close(); }

  // The output goes in before alcOpenDevice, which opens the device on whatever backend is
  // installed. Both clocks are then set to zero, so a source played in a test starts on the first
  // frame of the next block. A failed assertion leaves only this function, with the context still
  // null.
  void Open(int32_t rate, int32_t channels) {
    soundtest::MemoryOutput::Install(rate, channels);
    device = alcOpenDevice(nullptr);
    ASSERT_NE(device, nullptr);
    context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
    SetLastMixTime(0);
    SetAudioFrameTime(0);
  }
  // Runs after each test of the fixture. Taking the backend away at the end keeps one test's
  // in-memory output from serving the next, which installs its own.
  void Close() {
    alcCloseDevice(device);
    alcDestroyContext(context);
    SetBackend(nullptr);
  }

  // Ids count up from 1 in a new context, and tests such as the one on deleted sources rely on
  // that by naming ids outright.
  uint32_t Source() {
    uint32_t id = 0;
    alGenSources(1, &id);
    return id;
  }
  uint32_t Buffer(int32_t format, const void* data, int32_t size, int32_t rate) {
    uint32_t id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, format, data, size, rate);
    return id;
  }
  // Gives the mixer's own record behind an id, so that tests can read and set fields directly,
  // such as the gains and the position fraction.
  AudioSource* Record(uint32_t id) { return context->sourcesById[id]; }

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
};

TEST_F(ALTest, DeletedSourcesComeBackNewestFirstWithTheirSettings) {
  uint32_t ids[5];
  alGenSources(5, ids);
  alSourcef(ids[2], AL_PITCH, 2.0f);
  // The ids are 1 to 5, so ids[2] above is source 3, the one with the changed pitch. Deleting 3
  // and then 5 leaves 5 as the newest free record: the next three sources are 5, 3 and then the
  // unused id 6.
  const uint32_t gone[2] = {3, 5};
  alDeleteSources(2, gone);
  uint32_t again[3];
  alGenSources(3, again);
  EXPECT_EQ(again[0], 5u);
  EXPECT_EQ(again[1], 3u);
  EXPECT_EQ(again[2], 6u);
  float pitch = 0;
  // A reused source is not reset to defaults. Code that takes a new source has to set each
  // property it depends on, as source 3 still has pitch 2 from its earlier life.
  alGetSourcef(3, AL_PITCH, &pitch);
  EXPECT_EQ(pitch, 2.0f);
}

TEST_F(ALTest, BufferAndSourceArgumentsRecordTheirErrors) {
  const int16_t data[8] = {};
  const uint32_t s = Source();
  uint32_t b = 0;
  alGenBuffers(1, &b);
  // Each case is one call that must fail with one error. The lambdas capture nothing, which lets
  // them convert to the plain function pointer, so the source, buffer and data arrive as
  // arguments.
  struct Case {
    const char* what;
    void (*call)(uint32_t s, uint32_t b, const void* data);
    int32_t error;
  } cases[] = {
      {"stereo16 size 6", [](uint32_t, uint32_t b, const void* d) { alBufferData(b, AL_FORMAT_STEREO16, d, 6, 8000); },
       AL_INVALID_VALUE},
      {"quad16 has no mixing",
       [](uint32_t, uint32_t b, const void* d) { alBufferData(b, AL_FORMAT_QUAD16, d, 8, 8000); }, AL_INVALID_ENUM},
      {"size 0", [](uint32_t, uint32_t b, const void* d) { alBufferData(b, AL_FORMAT_MONO8, d, 0, 8000); },
       AL_INVALID_VALUE},
      {"pitch -1", [](uint32_t s, uint32_t, const void*) { alSourcef(s, AL_PITCH, -1.0f); }, AL_INVALID_VALUE},
      {"looping 2", [](uint32_t s, uint32_t, const void*) { alSourcei(s, AL_LOOPING, 2); }, AL_INVALID_VALUE},
      {"max gain 2", [](uint32_t s, uint32_t, const void*) { alSourcef(s, AL_MAX_GAIN, 2.0f); }, AL_INVALID_VALUE},
      {"unknown source parameter", [](uint32_t s, uint32_t, const void*) { alSourcef(s, 0x1234, 1.0f); },
       AL_INVALID_ENUM},
      {"query of no source",
       [](uint32_t, uint32_t, const void*) {
         // Id 999 was never generated, so the query has no record to answer from; v is not read
         // afterwards.
         int32_t v;
         alGetSourcei(999, AL_SOURCE_STATE, &v);
       },
       AL_INVALID_NAME},
      {"unqueue more than processed",
       [](uint32_t s, uint32_t, const void*) {
         // Nothing was ever queued on this source, so it has zero processed buffers and a request
         // for two is too many.
         uint32_t out[2];
         alSourceUnqueueBuffers(s, 2, out);
       },
       AL_INVALID_VALUE},
  };
  for (const Case& c : cases) {
    // Reading the error also clears it. Without this read, an error left by an earlier call could
    // be taken for the result of this case.
    alGetError();
    c.call(s, b, data);
    EXPECT_EQ(alGetError(), c.error) << c.what;
  }
  // A stereo 16-bit frame takes 4 bytes, so 8 bytes make 2 frames, whereas the 6 bytes of the
  // first case would end in the middle of a frame.
  alBufferData(b, AL_FORMAT_STEREO16, data, 8, 8000);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(context->buffersById[b]->frameCount, 2u);
  // Zero is not an error like -1: it is accepted and stored as the floor of 0.001.
  alSourcef(s, AL_PITCH, 0.0f);
  EXPECT_EQ(Record(s)->pitch, 0.001f);
}

// A buffer a source holds may not be refilled or deleted: its bytes stay what the mixer reads.
TEST_F(ALTest, ABufferASourceHoldsIsNeitherRefilledNorDeleted) {
  const int16_t data[4] = {1, 2, 3, 4};
  const uint32_t b = Buffer(AL_FORMAT_MONO16, data, sizeof data, 48000);
  const uint32_t s = Source();
  alSourcei(s, AL_BUFFER, int32_t(b));
  // The refill would fit and has a valid format, so the only ground for refusing it is that the
  // source holds the buffer.
  alBufferData(b, AL_FORMAT_MONO16, data, 2, 48000);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  alDeleteBuffers(1, &b);
  EXPECT_TRUE(alIsBuffer(b));
  // Binding buffer 0 gives up the source's hold, after which the same delete call succeeds.
  alSourcei(s, AL_BUFFER, 0);
  alDeleteBuffers(1, &b);
  EXPECT_FALSE(alIsBuffer(b));

  // Queued buffers count too, until they are unqueued.
  const uint32_t q = Buffer(AL_FORMAT_MONO16, data, sizeof data, 48000);
  alSourceQueueBuffers(s, 1, &q);
  alDeleteBuffers(1, &q);
  EXPECT_TRUE(alIsBuffer(q));
  // Only processed buffers can be unqueued. Stopping the source makes the queued one count as
  // processed, even though it never played.
  alSourceStop(s);
  uint32_t out = 0;
  alSourceUnqueueBuffers(s, 1, &out);
  EXPECT_EQ(out, q);
  alDeleteBuffers(1, &q);
  EXPECT_FALSE(alIsBuffer(q));
}

TEST_F(ALTest, SourceQueriesFollowStateAndBinding) {
  const int16_t data[100] = {};
  // At 100 Hz the 100 samples last one second, which makes sample offset 50 equal to 0.5 seconds
  // in the queries below.
  const uint32_t b = Buffer(AL_FORMAT_MONO16, data, sizeof data, 100);
  const uint32_t s = Source();
  alSourcei(s, AL_BUFFER, int32_t(b));
  // The offset is kept while the source is still in its initial state, but the query reports it
  // only once the source plays.
  alSourcef(s, AL_SAMPLE_OFFSET, 50.0f);
  int32_t v = -1;
  alGetSourcei(s, AL_SAMPLE_OFFSET, &v);
  EXPECT_EQ(v, 0) << "an initial source answers 0";
  alSourcePlay(s);
  alGetSourcei(s, AL_SAMPLE_OFFSET, &v);
  EXPECT_EQ(v, 50);
  float seconds = 0;
  alGetSourcef(s, AL_SEC_OFFSET, &seconds);
  EXPECT_FLOAT_EQ(seconds, 0.5f);
  alGetSourcei(s, AL_BUFFER, &v);
  EXPECT_EQ(v, 1);
  alSourcei(s, AL_BUFFER, 0);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE) << "no rebinding while playing";
  alSourceStop(s);
  // No block is pulled between these calls, so the position can only be the 50 set earlier. A
  // caller that wants to restart a sound must move the position itself, as stop does not rewind
  // it.
  alSourcePlay(s);
  EXPECT_EQ(Record(s)->playPosition, 50u) << "stop and play resume where the source was";
}

// The entries run round the listener: 0 is centred, 128 fully right, 256 centred again and 384
// fully left. The weights are the cosine and sine of an angle that starts at 45 degrees and
// reaches 90 at entry 128. Entry 64 is therefore at 67.5 degrees, with 0.383 left and 0.924 right,
// and the squares of the two add up to 1.
TEST_F(ALTest, PanningTableHasTheStereoWeights) {
  const float h = 0.70710677f;
  const struct {
    int entry;
    float left, right;
  } cases[] = {
      {0, h, h}, {128, 0, 1}, {256, h, h}, {384, 1, 0}, {64, std::cos(0.3926991f * 3), std::sin(0.3926991f * 3)}};
  for (const auto& c : cases) {
    EXPECT_NEAR(device->panning[c.entry][0], c.left, 1e-6) << c.entry;
    EXPECT_NEAR(device->panning[c.entry][1], c.right, 1e-6) << c.entry;
  }
}

// One source and listener setup with the two channel gains it must give. The listener stays at the
// origin, so the position is also the offset from it.
struct GainCase {
  const char* what;
  int32_t model;
  float position[3];
  bool relative;
  float reference, maximum, rolloff, gain;
  // The direction the listener faces. It decides which side a source is heard on and has no part
  // in its distance.
  float at[3];
  float left, right;
};

TEST_F(ALTest, MonoGainsFollowDistanceModelAndDirection) {
  const float h = 0.70710677f;
  // With reference 1 and rolloff 1, the inverse model gives 1 / (1 + (10 - 1)) = 0.1 at distance
  // 10, and 0.05 at 40 clamped to 20. Unclamped at 0.5 it gives 2, which the source gain of 0.25
  // brings to 0.5. The linear model gives 1 - (6 - 1) / (11 - 1) = 0.5 at 6 and 1.05 at 0.5. The
  // exponent model gives 4 to the power -2 = 0.0625. The panning weights then split the result
  // between left and right.
  const GainCase cases[] = {
      {"at the listener", AL_INVERSE_DISTANCE_CLAMPED, {0, 0, 0}, false, 1, 1000, 1, 1, {0, 0, -1}, h, h},
      {"10 to the right, inverse clamped",
       AL_INVERSE_DISTANCE_CLAMPED,
       {10, 0, 0},
       false,
       1,
       1000,
       1,
       1,
       {0, 0, -1},
       0,
       0.1f},
      {"10 to the left", AL_INVERSE_DISTANCE_CLAMPED, {-10, 0, 0}, false, 1, 1000, 1, 1, {0, 0, -1}, 0.1f, 0},
      {"clamped at the maximum", AL_INVERSE_DISTANCE_CLAMPED, {40, 0, 0}, false, 1, 20, 1, 1, {0, 0, -1}, 0, 0.05f},
      {"inverse inside the reference",
       AL_INVERSE_DISTANCE,
       {0, 0, -0.5f},
       false,
       1,
       1000,
       1,
       0.25f,
       {0, 0, -1},
       0.5f * h,
       0.5f * h},
      {"linear inside the reference rises above 1",
       AL_LINEAR_DISTANCE,
       {0, 0, -0.5f},
       false,
       1,
       11,
       1,
       0.5f,
       {0, 0, -1},
       1.05f * 0.5f * h,
       1.05f * 0.5f * h},
      {"linear clamped halfway", AL_LINEAR_DISTANCE_CLAMPED, {6, 0, 0}, false, 1, 11, 1, 1, {0, 0, -1}, 0, 0.5f},
      {"exponent", AL_EXPONENT_DISTANCE, {0, 0, -4}, false, 1, 1000, 2, 1, {0, 0, -1}, 0.0625f * h, 0.0625f * h},
      {"exponent clamped",
       AL_EXPONENT_DISTANCE_CLAMPED,
       {0, 0, -8},
       false,
       1,
       4,
       2,
       1,
       {0, 0, -1},
       0.0625f * h,
       0.0625f * h},
      {"no attenuation", AL_NONE, {10, 0, 0}, false, 1, 1000, 1, 1, {0, 0, -1}, 0, 1},
      {"relative ignores the listener",
       AL_INVERSE_DISTANCE_CLAMPED,
       {10, 0, 0},
       true,
       1,
       1000,
       1,
       1,
       {1, 0, 0},
       0,
       0.1f},
      {"listener turned right hears it ahead",
       AL_INVERSE_DISTANCE_CLAMPED,
       {10, 0, 0},
       false,
       1,
       1000,
       1,
       1,
       {1, 0, 0},
       0.1f * h,
       0.1f * h},
  };
  // One source serves all cases, so the loop sets every property a case varies; one left out would
  // keep its value from the case before.
  const uint32_t s = Source();
  AudioSource* src = Record(s);
  for (const GainCase& c : cases) {
    alDistanceModel(c.model);
    // The orientation is two vectors in one array: the facing direction and then the up direction,
    // here always the y axis.
    const float orientation[6] = {c.at[0], c.at[1], c.at[2], 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
    alSource3f(s, AL_POSITION, c.position[0], c.position[1], c.position[2]);
    alSourcei(s, AL_SOURCE_RELATIVE, c.relative ? 1 : 0);
    alSourcef(s, AL_REFERENCE_DISTANCE, c.reference);
    alSourcef(s, AL_MAX_DISTANCE, c.maximum);
    alSourcef(s, AL_ROLLOFF_FACTOR, c.rolloff);
    alSourcef(s, AL_GAIN, c.gain);
    // The gains are worked out by a direct call, so the source needs neither a buffer nor to be
    // playing.
    ALu_CalcSourceGains3D(src, context, device);
    EXPECT_NEAR(src->gains[0], c.left, 1e-6) << c.what;
    EXPECT_NEAR(src->gains[1], c.right, 1e-6) << c.what;
  }
  // A stereo buffer at the origin plays each channel at 0.7071 of its gain; listener gain applies.
  alListenerf(AL_GAIN, 0.5f);
  alSource3f(s, AL_POSITION, 0, 0, 0);
  alSourcef(s, AL_GAIN, 1);
  // The distance model and the turned listener of the last case are still in force. The expected
  // value is just 0.5 x 1 x 0.7071 = 0.3536 for each channel.
  ALu_CalcSourceGains2D(src, context, device);
  EXPECT_NEAR(src->gains[0], 0.5f * h, 1e-6);
  EXPECT_NEAR(src->gains[1], 0.5f * h, 1e-6);
}

// Pitch 2 on a buffer of half the device rate reads one frame per output frame: the output is
// the samples times the gains, exactly, and a 16-bit device clamps.
TEST_F(ALTest, MixedBlockIsTheSamplesTimesTheGains) {
  std::vector<int16_t> data(64);
  // The ramp covers both signs. From i = 53 on, the value passes 32767 and wraps in the cast, so
  // 33000 is stored as -32536. The check reads the stored samples and is not affected.
  for (size_t i = 0; i < data.size(); ++i) data[i] = int16_t(int(i) * 1000 - 20000);
  const uint32_t b = Buffer(AL_FORMAT_MONO16, data.data(), int32_t(data.size() * 2), 24000);
  const uint32_t s = Source();
  alSourcei(s, AL_BUFFER, int32_t(b));
  alSourcei(s, AL_SOURCE_RELATIVE, 1);
  alSourcef(s, AL_PITCH, 2.0f);
  alSourcef(s, AL_GAIN, 0.5f);
  alSourcePlay(s);
  // 24000 x 2 / 48000 is exactly 1, which is 16384 in 14-bit fixed point. With no fraction in the
  // step, each output frame matches one input sample.
  EXPECT_EQ(ALu_Step(context->buffersById[b], 2.0f, device), 16384u);
  // The 80 frames are 16 more than the buffer holds, so this one block also shows the silence
  // after the end and the source stopping.
  std::vector<float> out = soundtest::MemoryOutput::Pull(80);
  const float g = Record(s)->gains[0];
  EXPECT_NEAR(g, 0.5f * 0.70710677f, 1e-6);
  for (size_t i = 0; i < 80; ++i) {
    // The factor is 1/32768, which scales 16-bit samples to the range from -1 to 1. The comparison
    // is exact, so the order of the multiplications matters: another order could round
    // differently. A centred source has equal gains, so gains[0] serves both channels.
    const float expected = i < 64 ? float(data[i]) * 0.000030517578f * g : 0.0f;
    ASSERT_EQ(out[2 * i], expected) << i;
    ASSERT_EQ(out[2 * i + 1], expected) << i;
  }
  int32_t state = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_STOPPED) << "a sound that ran out stops";
  EXPECT_EQ(Record(s)->playPosition, 0u);

  // A 16-bit device writes the clamped integers.
  const float loud[2] = {3.0f, -3.0f};
  // At the centre, 3.0 x 0.7071 is about 2.12, beyond full scale in both directions. The source
  // has run out and stopped, so it can be given this new buffer.
  const uint32_t lb = Buffer(AL_FORMAT_MONO_FLOAT32, loud, sizeof loud, 48000);
  alSourcei(s, AL_BUFFER, int32_t(lb));
  alSourcef(s, AL_GAIN, 1.0f);
  alSourcef(s, AL_PITCH, 1.0f);
  alSourcePlay(s);
  // The format is switched by hand on a device opened for floats, and ALu_Mix is called directly
  // to write into pcm. The float format is put back at the end, as the in-memory output was opened
  // with it.
  device->format = AL_FORMAT_STEREO16;
  int16_t pcm[4] = {};
  ALu_Mix(device, pcm, 2);
  EXPECT_EQ(pcm[0], 32767);
  EXPECT_EQ(pcm[2], -32768);
  device->format = AL_FORMAT_STEREO_FLOAT32;
}

// Forty loud voices (a full-scale 16-bit square wave each, in step, at full gain) sum far past full
// scale: the float device gets the sum as it is; so do three hundred, more than the mixer lists on
// its stack. A float sound holding NaN plays as silence instead of reaching the device.
TEST_F(ALTest, ManyLoudVoicesReachTheFloatOutputAsTheirSum) {
  std::vector<int16_t> square(4800);
  // The wave changes sign every 24 samples, a period of 48. The 4800 samples hold exactly 100
  // periods, so the loop point does not break the wave.
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 24) % 2 ? int16_t(-32768) : int16_t(32767);
  const uint32_t loud = Buffer(AL_FORMAT_MONO16, square.data(), int32_t(square.size() * 2), 48000);
  std::vector<uint32_t> voices;
  for (const int count : {40, 300}) {
    // The voices of the first round are kept, so the second round adds 260 to the 40 already
    // there.
    while (int(voices.size()) < count) {
      const uint32_t s = voices.emplace_back(Source());
      alSourcei(s, AL_BUFFER, int32_t(loud));
      alSourcei(s, AL_SOURCE_RELATIVE, 1);
      alSourcei(s, AL_LOOPING, 1);
    }
    // Stopping does not rewind, so the first forty enter the second round at sample 4096, 16
    // samples into their period, while the new ones begin at 0. Their half periods still overlap
    // in both signs, so the full sums are still reached.
    for (uint32_t id : voices) alSourceStop(id);
    for (uint32_t id : voices) alSourcePlay(id);
    float low = 0, high = 0;
    for (int block = 0; block < 8; ++block) {
      for (float x : soundtest::MemoryOutput::Pull(512)) {
        low = std::min(low, x);
        high = std::max(high, x);
      }
    }
    // For 40 voices the peak is about 28.28, and for 300 about 212.1. The tolerance grows with the
    // count because the rounding of the sum does. The low side has no 32767 factor, as -32768
    // scales to exactly -1.
    EXPECT_NEAR(high, count * 32767 * 0.000030517578 * 0.70710677, 1e-3 * count / 40) << count;
    EXPECT_NEAR(low, -count * 0.70710677, 1e-3 * count / 40) << count;
  }

  // The loud voices loop and would go on for ever, so they are stopped to leave only the damaged
  // sound in the output.
  for (uint32_t id : voices) alSourceStop(id);
  const float damaged[4] = {NAN, 0.25f, NAN, 0.25f};
  const uint32_t s = Source();
  alSourcei(s, AL_BUFFER, int32_t(Buffer(AL_FORMAT_MONO_FLOAT32, damaged, sizeof damaged, 48000)));
  alSourcei(s, AL_SOURCE_RELATIVE, 1);
  alSourcePlay(s);
  const std::vector<float> out = soundtest::MemoryOutput::Pull(4);
  for (size_t i = 0; i < out.size(); ++i) EXPECT_FALSE(std::isnan(out[i])) << i;
  // Index 2 is the left channel of the second frame, whose sample is the valid 0.25. Only the NaN
  // samples are silenced, and the rest of the sound is still heard.
  EXPECT_GT(out[2], 0.0f);
}

// The mix buffer is a block of the memory manager: a block larger than any before takes a larger
// one, zero-filled, which later smaller blocks keep.
TEST_F(ALTest, TheMixBufferIsAMemoryManagerBlockThatOnlyGrows) {
  const int32_t frames = 1 << 19;  // 4 MB of stereo floats, more than any other block asks
  const int64_t before = MemoryManager::BytesInUse();
  const std::vector<float> silent = soundtest::MemoryOutput::Pull(frames);
  const int64_t grown = MemoryManager::BytesInUse();
  // (less the smaller block it replaced)
  EXPECT_GT(grown - before, int64_t(frames) * int64_t(sizeof(float)));
  // No source plays, so a value other than zero could only come from memory that was not cleared.
  for (float x : silent) ASSERT_EQ(x, 0.0f);
  soundtest::MemoryOutput::Pull(64);
  EXPECT_EQ(MemoryManager::BytesInUse(), grown);
}

// The play position after any number of blocks is exactly the step times the frames, in 14-bit
// fixed point, also where that product passes 32 bits (pitch 255.9 on a block of 2048).
TEST_F(ALTest, SteppingHasNoDriftAndNoOverflow) {
  // The contents do not matter, as only positions are checked; the length of 48000 is what the
  // looping position wraps at.
  std::vector<int16_t> data(48000);
  struct Case {
    int32_t rate;
    float pitch;
    int32_t block;
    int32_t blocks;
  } cases[] = {{44100, 1.0f, 512, 2000}, {22050, 0.73f, 333, 3000}, {48000, 255.9f, 2048, 50}};
  const uint32_t s = Source();
  for (const Case& c : cases) {
    const uint32_t b = Buffer(AL_FORMAT_MONO16, data.data(), int32_t(data.size() * 2), c.rate);
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, int32_t(b));
    // The totals below count from zero. A fraction left by the case before would shift them.
    Record(s)->positionFraction = 0;
    alSourcei(s, AL_LOOPING, 1);
    alSourcef(s, AL_PITCH, c.pitch);
    alSourcePlay(s);
    const uint64_t step = ALu_Step(context->buffersById[b], c.pitch, device);
    // The expected step repeats the float arithmetic in the same order and drops the remainder.
    // For 44100 Hz at pitch 1 that is 15052.8, cut to 15052.
    EXPECT_EQ(step, uint64_t(float(c.rate) * c.pitch / 48000.0f * 16384.0f));
    // This moves the sources on without mixing, which keeps thousands of blocks cheap.
    for (int32_t i = 0; i < c.blocks; ++i) ALu_AdvanceSources(device, c.block);
    const uint64_t total = step * uint64_t(c.block) * uint64_t(c.blocks);
    // In the first case 15052 x 512 x 2000, shifted right by 14, is 940750 samples. Less 19 whole
    // loops of 48000, the position is 28750. The low 14 bits of the total are the fraction checked
    // next.
    EXPECT_EQ(Record(s)->playPosition, (total >> 14) % data.size()) << c.rate;
    EXPECT_EQ(Record(s)->positionFraction, total & 16383) << c.rate;
    alSourceStop(s);
    // The source has to let go of the buffer first, or the delete would be refused.
    alSourcei(s, AL_BUFFER, 0);
    alDeleteBuffers(1, &b);
  }
}

TEST_F(ALTest, QueuedBuffersFollowEachOtherInsideABlock) {
  const int16_t a[3] = {100, 200, 300}, c[2] = {400, 500};
  uint32_t ids[2] = {Buffer(AL_FORMAT_MONO16, a, sizeof a, 48000), Buffer(AL_FORMAT_MONO16, c, sizeof c, 48000)};
  const uint32_t s = Source();
  alSourceQueueBuffers(s, 2, ids);
  alSourcei(s, AL_SOURCE_RELATIVE, 1);
  alSourcePlay(s);
  // The first buffer ends after 3 frames and the second after 5, so both the change of buffer and
  // the end of the queue fall inside this one block of 8.
  std::vector<float> out = soundtest::MemoryOutput::Pull(8);
  const float g = Record(s)->gains[0];
  const int16_t expected[8] = {100, 200, 300, 400, 500, 0, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[2 * size_t(i)], float(expected[i]) * 0.000030517578f * g) << i;
  int32_t processed = 0, state = 0;
  alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  // Played buffers stay on the queue and count as processed until they are unqueued.
  EXPECT_EQ(processed, 2);
  EXPECT_EQ(state, AL_STOPPED);
}

TEST_F(ALTest, StartInsideTheBlockAndTheMixFilters) {
  std::vector<int16_t> data(48000, 1000);
  const uint32_t b = Buffer(AL_FORMAT_MONO16, data.data(), int32_t(data.size() * 2), 44100);
  const uint32_t s = Source();
  alSourcei(s, AL_BUFFER, int32_t(b));
  // Started 5 ms after the last block ended: 220 frames into the next one (44100 x 0.005).
  SetLastMixTime(1000000);
  // Times are in microseconds. The offset uses the buffer's rate, not the device's: 220.5 is cut
  // to 220, where 48000 Hz would give 240.
  SetAudioFrameTime(1005000);
  alSourcePlay(s);
  std::vector<float> out = soundtest::MemoryOutput::Pull(512);
  EXPECT_EQ(out[2 * 219], 0.0f);
  EXPECT_NE(out[2 * 220], 0.0f);
  EXPECT_EQ(Record(s)->framesMixed, 512 - 220);
  // The block has 512 - 220 = 292 frames left for the source. At a step of 15052 they advance it
  // by 268 whole samples.
  EXPECT_EQ(Record(s)->playPosition, (uint64_t(ALu_Step(context->buffersById[b], 1, device)) * 292) >> 14);

  // A listener mask without a shared bit silences the source, which still advances; a gain of
  // 0.01 neither mixes nor advances.
  const uint32_t before = Record(s)->playPosition;
  alSourceListenerMask(s, 2);
  out = soundtest::MemoryOutput::Pull(64);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_GT(Record(s)->playPosition, before);
  const uint32_t held = Record(s)->playPosition;
  // The shared mask bit is restored first, so that the low gain is the only reason left for the
  // silence and the held position.
  alSourceListenerMask(s, 1);
  alSourcef(s, AL_GAIN, 0.01f);
  out = soundtest::MemoryOutput::Pull(64);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(Record(s)->playPosition, held);
}

// Recording at 16 kHz from a 44.1 kHz input: each output sample is the running halving average of
// the input samples since the previous one.
TEST(ALDevice, CaptureDownSamplesByHalvingAverages) {
  soundtest::MemoryOutput::Install();
  ALCdevice* d = alcCaptureOpenDevice(nullptr, 16000, AL_FORMAT_MONO16, 32000);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(alcCaptureOpenDevice("other", 8000, 0, 0), d) << "one capture device";
  int32_t available = -1;
  alcGetIntegerv(d, ALC_CAPTURE_SAMPLES, 1, &available);
  EXPECT_EQ(available, 0);
  alcCaptureStart(d);
  // 4410 samples are a tenth of a second at 44.1 kHz, hence about 1600 at 16 kHz. The count may be
  // off by one because the ratio of 2.75625 is not whole.
  std::vector<int16_t> input(4410);
  for (size_t i = 0; i < input.size(); ++i) input[i] = int16_t(i * 100 % 30000);
  soundtest::MemoryOutput::Record(input);
  alcGetIntegerv(d, ALC_CAPTURE_SAMPLES, 1, &available);
  EXPECT_NEAR(available, 1600, 1);
  int16_t out[4] = {};
  alcCaptureSamples(d, out, 4);
  // Each new input is averaged with the result so far, so later samples weigh more. The third
  // output takes 200, 300 and 400: 250, then 325. The fourth takes 500, 600 and 700: 550, then
  // 625.
  const int16_t expected[4] = {0, 50, 325, 625};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  alcCaptureStop(d);
  soundtest::MemoryOutput::Record(input);
  alcCaptureCloseDevice(d);
  alcGetIntegerv(d, ALC_CAPTURE_SAMPLES, 1, &available);
  EXPECT_EQ(available, 0);
  SetBackend(nullptr);
}

// Without an output the device still comes back; every step after the failed open says so.
TEST(ALDevice, WithoutAnOutputTheDeviceStillComesBack) {
  soundtest::Console console;
  const struct {
    const char* what;
    int32_t channels;  // of the in-memory output; 0: no output service at all
    bool refuse;
    const char* message;
  } cases[] = {{"no service", 0, false, "Error: no audio output service\n"},
               {"refused", 2, true, "Error: unable to open the default audio output device\n"},
               // A platform that insists on a layout without mixing functions is asked again for
               // stereo; the in-memory output keeps 6 channels, so it is refused.
               {"six channels", 6, false,
                "Warning: unhandled channel count 6, using Stereo\n"
                "Error: unable to open the default audio output device\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.channels == 0) {
      SetBackend(nullptr);
    } else {
      soundtest::MemoryOutput::Install(44100, c.channels);
      // Set in every case that has an output, so the refusal of the second case does not carry
      // over into the third.
      soundtest::MemoryOutput::refuse = c.refuse;
    }
    console.Clear();
    ALCdevice* d = alcOpenDevice(nullptr);
    ASSERT_NE(d, nullptr);
    // The messages are joined into one text, so their order is checked as well: first why the open
    // failed, then the two later steps that found no output.
    EXPECT_TRUE(console.Has(std::string(c.message) + "Error: resetPlayback : no audio output is open\n"
                                                     "Error: startPlayback : no audio output is open\n"))
        << console.Text();
    EXPECT_EQ(soundtest::MemoryOutput::render, nullptr) << "nothing renders";
    // The two opens are the first try with six channels and the second with stereo.
    if (c.channels == 6) EXPECT_EQ(soundtest::MemoryOutput::opened, 2);
    EXPECT_TRUE(alcCloseDevice(d));
  }
  SetBackend(nullptr);
}

// The utility layer opens the default device with a current context once, and closes both once.
TEST(ALDevice, TheUtilityLayerOpensAndClosesTheDeviceOnce) {
  soundtest::MemoryOutput::Install();
  // The current context is shared by the whole process, so this test needs the earlier ones to
  // have left none behind.
  ASSERT_EQ(alcGetCurrentContext(), nullptr);
  EXPECT_TRUE(alutInit(nullptr, nullptr));
  EXPECT_EQ(alutGetError(), ALUT_ERROR_NO_ERROR);
  ALCcontext* c = alcGetCurrentContext();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(alcGetContextsDevice(c), nullptr);
  EXPECT_NE(soundtest::MemoryOutput::render, nullptr) << "the device renders";
  EXPECT_FALSE(alutInit(nullptr, nullptr));
  // The error is kept in a variable because reading it clears it, as the check two lines further
  // on shows.
  const int32_t again = alutGetError();
  EXPECT_EQ(again, ALUT_ERROR_INVALID_OPERATION);
  EXPECT_STRNE(alutGetErrorString(again), alutGetErrorString(ALUT_ERROR_NO_ERROR));
  EXPECT_EQ(alutGetError(), ALUT_ERROR_NO_ERROR) << "read once";
  // The refused second call leaves the context of the first one in place.
  EXPECT_EQ(alcGetCurrentContext(), c);
  // A WAV image becomes a buffer of its samples; anything else is no buffer.
  const std::vector<uint8_t> wav = iospack::EncodeWav(std::vector<int16_t>(300, 1000), 1, 22050);
  const uint32_t buffer = alutCreateBufferFromFileImage(wav.data(), int32_t(wav.size()));
  EXPECT_EQ(alutGetError(), ALUT_ERROR_NO_ERROR);
  ASSERT_TRUE(alIsBuffer(buffer));
  int32_t size = 0, frequency = 0;
  alGetBufferi(buffer, AL_SIZE, &size);
  alGetBufferi(buffer, AL_FREQUENCY, &frequency);
  // 300 mono samples of 2 bytes each make 600 bytes, so the WAV header is not part of the buffer.
  EXPECT_EQ(size, 600);
  EXPECT_EQ(frequency, 22050);
  const uint8_t junk[16] = {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'};
  EXPECT_EQ(alutCreateBufferFromFileImage(junk, sizeof junk), 0u);
  const int32_t unsupported = alutGetError();
  EXPECT_EQ(unsupported, ALUT_ERROR_UNSUPPORTED_FILE_TYPE);
  EXPECT_STREQ(alutGetErrorString(unsupported), "Unsupported file type");
  // The buffer is deleted while there is still a current context for the call to work on.
  alDeleteBuffers(1, &buffer);
  EXPECT_TRUE(alutExit());
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  EXPECT_EQ(soundtest::MemoryOutput::render, nullptr) << "the device is closed";
  EXPECT_FALSE(alutExit());
  EXPECT_EQ(alutGetError(), ALUT_ERROR_INVALID_OPERATION);
  SetBackend(nullptr);
}

}  // namespace
