// Helpers of the audio suites: an in-memory output device whose blocks the test pulls, and a
// capture of the audio console lines.
#pragma once
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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
// render thread does.
class RenderThread {
 public:
  RenderThread()
      : thread_([this] {
          while (!done_.load()) {
            MemoryOutput::Pull(256);
            ++blocks_;
          }
        }) {}
  ~RenderThread() {
    done_ = true;
    thread_.join();
  }
  int64_t Blocks() const { return blocks_.load(); }

 private:
  std::atomic<bool> done_{false};
  std::atomic<int64_t> blocks_{0};
  std::thread thread_;
};

using Console = ConsoleCapture;

}  // namespace soundtest
