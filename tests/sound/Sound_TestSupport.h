// Helpers of the audio suites: an in-memory output device whose blocks the test pulls, and a
// capture of the audio console lines.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "sound/Audio_Main.h"
#include "sound/Audio_Ogg.h"
#include "sound/Sound_AL.h"
#include "support/Support_Console.h"

namespace soundtest {

// The platform table of an output that renders only when the test asks: rate and channel count as
// given; with `refuse` set it has no output at all.
struct MemoryOutput {
  static inline kxal::RenderFn render = nullptr;
  static inline void* user = nullptr;
  static inline int32_t rate = 48000;
  static inline int32_t channels = 2;
  static inline int32_t opened = 0;
  static inline bool refuse = false;

  static bool Open(kxal::RenderFn r, void* u, int32_t, int32_t* outRate, int32_t* outChannels) {
    if (refuse) return false;
    render = r;
    user = u;
    ++opened;
    *outRate = rate;
    *outChannels = channels;
    return true;
  }
  static void Close() {
    render = nullptr;
    user = nullptr;
  }

  // The capture side: 44.1 kHz; the test delivers the samples.
  static inline kxal::DeliverFn deliver = nullptr;
  static inline void* captureUser = nullptr;
  static bool OpenCapture(kxal::DeliverFn d, void* u, int32_t* outRate) {
    deliver = d;
    captureUser = u;
    *outRate = 44100;
    return true;
  }
  static void CloseCapture() { deliver = nullptr; }
  static void Record(const std::vector<int16_t>& samples) {
    if (deliver) deliver(captureUser, samples.data(), int32_t(samples.size()));
  }

  // Installs the table with a rate and channel count.
  static void Install(int32_t r = 48000, int32_t c = 2) {
    static const kxal::AudioBackend table = {Open,        Close,        nullptr, nullptr,
                                             OpenCapture, CloseCapture, nullptr, nullptr};
    rate = r;
    channels = c;
    opened = 0;
    refuse = false;
    kxal::SetBackend(&table);
  }

  // One block of the open output, interleaved floats.
  static std::vector<float> Pull(int32_t frames) {
    std::vector<float> out(size_t(frames) * size_t(channels), 0.0f);
    if (render) render(user, out.data(), frames);
    return out;
  }
};

// Pulls blocks from the open output on a thread of its own while it lives, as the platform's
// render thread does, and keeps the loudest sample of the blocks pulled since the last
// ClearLoudest (a sample that is no number counts as the loudest of all). A thread that does not
// end (a pull that never returns) ends the program with a message rather than leave it hanging.
class RenderThread {
 public:
  RenderThread()
      : thread_([this] {
          while (!done_.load()) {
            float loudest = 0;
            for (float v : MemoryOutput::Pull(256))
              loudest = std::isnan(v) ? INFINITY : std::max(loudest, std::fabs(v));
            float seen = loudest_.load();
            while (loudest > seen && !loudest_.compare_exchange_weak(seen, loudest)) {}
            ++blocks_;
          }
          ended_ = true;
        }) {}
  ~RenderThread() {
    done_ = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended_.load()) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "the output's render thread is stuck in a pull\n");
        std::abort();
      }
      std::this_thread::yield();
    }
    thread_.join();
  }
  int64_t Blocks() const { return blocks_.load(); }
  // Waits until `more` blocks have been pulled after the call began: false when they take longer
  // than the seconds given (the output stands still, a fault).
  bool PullsOn(int64_t more, int seconds = 30) const {
    const int64_t until = blocks_.load() + more;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (blocks_.load() < until) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }
  float Loudest() const { return loudest_.load(); }
  void ClearLoudest() { loudest_ = 0; }

 private:
  std::atomic<bool> done_{false}, ended_{false};
  std::atomic<int64_t> blocks_{0};
  std::atomic<float> loudest_{0};
  std::thread thread_;
};

// Polls a condition (1 ms apart) until it holds: false when it has not held within the seconds
// given (what it waits for never came, a fault).
template <typename Condition>
bool Until(Condition holds, int seconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Waits until the streaming threads have refilled what the output has played: every decoding
// thread has completed a whole loop since the call, and every playing source outside the voices'
// (the sync groups') has its two buffers queued again. False when that takes longer than the
// seconds given (a thread stopped refilling).
inline bool Refilled(int seconds = 30) {
  std::vector<std::pair<const OggThread*, uint32_t>> marks;
  for (const auto& t : g_OggAudio.threads)
    if (t->created) marks.emplace_back(t.get(), t->passes.load());
  return Until(
      [&] {
        for (const auto& [t, mark] : marks)
          if (t->passes.load() - mark < 2) return false;
        kxal::ALCcontext* context = kxal::alcGetCurrentContext();
        for (kxal::AudioSource* s = context ? context->sourceHead : nullptr; s; s = s->next) {
          if (std::find(g_Audio.SourceTable.begin(), g_Audio.SourceTable.end(), s->id) != g_Audio.SourceTable.end())
            continue;
          int32_t state = 0, processed = 0, queued = 0;
          kxal::alGetSourcei(s->id, kxal::AL_SOURCE_STATE, &state);
          kxal::alGetSourcei(s->id, kxal::AL_BUFFERS_PROCESSED, &processed);
          kxal::alGetSourcei(s->id, kxal::AL_BUFFERS_QUEUED, &queued);
          if (state == kxal::AL_PLAYING && (processed > 0 || queued < 2)) return false;
        }
        return true;
      },
      seconds);
}

// The device state of a source.
inline int32_t SourceState(uint32_t source) {
  int32_t state = kxal::AL_INITIAL;
  kxal::alGetSourcei(source, kxal::AL_SOURCE_STATE, &state);
  return state;
}

using Console = ConsoleCapture;

}  // namespace soundtest
