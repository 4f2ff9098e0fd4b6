// An HTTP request's record made, given a 1 KiB answer and destroyed, with its data held as the record
// holds it (room for 128 KiB reserved, the answer appended) against a block of 128 KiB allocated and
// filled with 0xFF bytes that the answer is copied into. The "ratio" counter of the filled form is its
// time over the reserved form's, both measured in every iteration (above 1: the fill costs time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "buffer/Buffer_AsyncList.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

constexpr int32_t kCapacity = 128 * 1024;
constexpr size_t kAnswer = 1024;

// One record's life; the seconds it took.
double OneRecord(bool filled, const std::vector<uint8_t>& answer) {
  const auto start = std::chrono::steady_clock::now();
  auto* record = new HTTP_REQ_CONTEXT("http://localhost/a", filled ? 0 : kCapacity, nullptr, nullptr, nullptr, false);
  if (filled) {
    record->data.assign(size_t(kCapacity), 0xFF);
    std::memcpy(record->data.data(), answer.data(), answer.size());
  } else {
    record->data.insert(record->data.end(), answer.begin(), answer.end());
  }
  record->received = int32_t(answer.size());
  benchmark::DoNotOptimize(record->data.data());
  Async_Unlink(nullptr, record);
  delete record;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HttpRecordData(benchmark::State& state) {
  const bool filled = state.range(0) != 0;
  const std::vector<uint8_t> answer(kAnswer, 'a');
  double own = 0, other = 0;
  for (auto _ : state) {
    own += OneRecord(filled, answer);
    state.PauseTiming();
    other += OneRecord(!filled, answer);
    state.ResumeTiming();
  }
  DS_FreeAll();
  state.counters["ratio"] = filled ? own / other : 1;
  state.SetLabel(filled ? "128 KiB block filled with 0xFF" : "128 KiB reserved");
}
BENCHMARK(BM_HttpRecordData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
