// The game's sound as a player hears it, read from SDL's "disk" output (a file of 32-bit float
// samples): the samples from a point on, their loudest, how many reach full scale, and a wait in
// real time for the output to catch up with what the frames started.
#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace gametest {

// The samples of the output file from `from` on.
inline std::vector<float> Samples(const std::string& path, size_t from = 0) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t count = bytes.size() / sizeof(float);
  std::vector<float> out(count > from ? count - from : 0);
  if (!out.empty()) std::memcpy(out.data(), bytes.data() + from * sizeof(float), out.size() * sizeof(float));
  return out;
}

inline float Loudest(const std::vector<float>& samples) {
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::fabs(s));
  return loudest;
}

inline size_t AtFullScale(const std::vector<float>& samples) {
  return size_t(std::count_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) >= 0.999f; }));
}

// The output runs at the pace of the clock while frames here run as fast as they can: a wait in
// real time lets it catch up with what the frames started.
inline void Listen(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(int64_t(seconds * 1000))); }

}  // namespace gametest
