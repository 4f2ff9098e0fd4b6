// An INI text of n keys (1,000 to 500,000) opened from a string and read key by key, against the
// baseline of parsing the same lines into std::map and reading them back, both timed in every
// iteration. The "ratio" counter is the INI time over the std::map time (target: at most 1 at
// every size, and the load stays linear). BM_IniReadEveryKeyByWalkingTheLists reads the keys of the
// same model by walking the section and key lists from their heads to the first match (the form
// lookups would take without the model's tables), its "ratio" over the model's own lookups.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "buffer/Buffer_IniFile.h"

namespace {

struct LevelText {
  std::string text;
  std::vector<std::string> keys;
};

LevelText MakeLevel(int keys) {
  LevelText l;
  l.text = "[level]\r\n";
  char line[96];
  for (int i = 0; i < keys; ++i) {
    std::snprintf(line, sizeof line, "obj%d_%c=%d.5\r\n", i / 4, "xywh"[i % 4], i * 7);
    l.text += line;
    std::snprintf(line, sizeof line, "obj%d_%c", i / 4, "xywh"[i % 4]);
    l.keys.emplace_back(line);
  }
  return l;
}

double IniPass(const LevelText& l) {
  auto start = std::chrono::steady_clock::now();
  {
    IniFile ini;
    ini.OpenFromString(l.text.c_str());
    double sum = 0;
    for (const std::string& k : l.keys) sum += Ini_LeadingReal(ini.ReadString("level", k.c_str(), "0"));
    benchmark::DoNotOptimize(sum);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Baseline: split the same text into lines and "key=value" pairs held in std::map.
double StdMapPass(const LevelText& l) {
  auto start = std::chrono::steady_clock::now();
  {
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::map<std::string, std::string>* current = nullptr;
    size_t pos = 0;
    const std::string& t = l.text;
    while (pos < t.size()) {
      size_t end = t.find_first_of("\r\n", pos);
      if (end == std::string::npos) end = t.size();
      if (end > pos) {
        if (t[pos] == '[') {
          current = &sections[t.substr(pos + 1, t.find(']', pos) - pos - 1)];
        } else if (current) {
          size_t eq = t.find('=', pos);
          if (eq < end) (*current)[t.substr(pos, eq - pos)] = t.substr(eq + 1, end - eq - 1);
        }
      }
      pos = end + 1;
    }
    double sum = 0;
    auto& level = sections["level"];
    for (const std::string& k : l.keys) sum += std::strtod(level[k].c_str(), nullptr);
    benchmark::DoNotOptimize(sum);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_IniOpenFromStringAndReadEveryKey(benchmark::State& state) {
  LevelText l = MakeLevel(int(state.range(0)));
  // One untimed pass each: the first touch of fresh memory lands on neither side.
  StdMapPass(l);
  IniPass(l);
  double ini = 0, map = 0;
  for (auto _ : state) {
    map += StdMapPass(l);
    double t = IniPass(l);
    ini += t;
    state.SetIterationTime(t);
  }
  state.counters["map_ms"] = map * 1e3 / double(state.iterations());
  state.counters["ratio"] = ini / map;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IniOpenFromStringAndReadEveryKey)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Arg(1000)
    ->Arg(50000)
    ->Arg(500000)
    ->Complexity(benchmark::oN);

void BM_IniReadEveryKeyByWalkingTheLists(benchmark::State& state) {
  LevelText l = MakeLevel(int(state.range(0)));
  IniFile ini;
  ini.OpenFromString(l.text.c_str());
  double walking = 0, tables = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (const std::string& k : l.keys) {
      for (IniSection* section = ini.FirstSection(); section; section = section->next) {
        if (std::strcmp(section->name, "level") != 0) continue;
        for (IniKey* key = section->firstKey; key; key = key->next) {
          if (std::strcmp(key->name, k.c_str()) == 0) {
            sum += Ini_LeadingReal(key->value);
            break;
          }
        }
        break;
      }
    }
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    walking += t;
    state.SetIterationTime(t);
    start = std::chrono::steady_clock::now();
    for (const std::string& k : l.keys) sum += Ini_LeadingReal(ini.ReadString("level", k.c_str(), "0"));
    tables += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ratio"] = walking / tables;
}
BENCHMARK(BM_IniReadEveryKeyByWalkingTheLists)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000);

}  // namespace
