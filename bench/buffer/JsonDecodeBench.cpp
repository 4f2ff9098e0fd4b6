// json_decode's reading of a 1 MB and a 10 MB document (records of numbers, strings with escapes,
// nested lists and maps) into ds_maps and ds_lists, against json-c's own parse of the same text into
// its tree in the same run. Goal: JsonDecode at most twice JsoncParse at each size (the reading is
// linear in the text).
#include <benchmark/benchmark.h>
#include <json-c/json.h>

#include <cstdio>
#include <string>

#include "function/Function_Json.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// The document of about `megabytes` MB (made once per size).
const std::string& Document(int64_t megabytes) {
  static std::string texts[11];
  std::string& text = texts[megabytes];
  if (text.empty()) {
    std::string t = "{\"records\": [";
    char line[256];
    for (int i = 0; t.size() < (size_t(megabytes) << 20); ++i) {
      std::snprintf(
          line, sizeof line,
          "%s{\"id\": %d, \"name\": \"item \\\"%d\\\" \\u00e9\", \"score\": %d.25, \"tags\": [\"a\", \"b\", %d],"
          " \"pos\": {\"x\": %d, \"y\": -%d.5e2}, \"on\": %s}",
          i ? ", " : "", i, i, i * 3, i % 7, i, i, i % 2 ? "true" : "null");
      t += line;
    }
    text = t + "], \"count\": 1}";
  }
  return text;
}

void BM_JsonDecode(benchmark::State& state) {
  const std::string& text = Document(state.range(0));
  for (auto _ : state) {
    const int32_t map = JSON_DecodeToMap(text.data(), text.size(), -1);
    benchmark::DoNotOptimize(map);
    state.PauseTiming();
    DS_FreeAll();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_JsonDecode)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_JsoncParse(benchmark::State& state) {
  const std::string& text = Document(state.range(0));
  for (auto _ : state) {
    json_object* tree = json_tokener_parse(text.c_str());
    benchmark::DoNotOptimize(tree);
    state.PauseTiming();
    json_object_put(tree);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_JsoncParse)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
