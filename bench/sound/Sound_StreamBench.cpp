// Streaming: 32 Ogg channels played to their end through the streaming channels (decoded and
// queued by the decoding threads, mixed into a 44.1 kHz stereo block), against decoding the same files with ov_read in
// a plain loop (goal: at most 1.2x the baseline's time per second of audio; compare the items per second).
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Iospack_Sounds.h"
#include "buffer/Buffer_SaveArea.h"
#include "option/Option_Main.h"
#include "base/Base_CommandLine.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"

namespace {

constexpr int kChannels = 32, kRate = 44100, kMs = 1000;

kxal::RenderFn g_render = nullptr;
void* g_user = nullptr;
bool Open(kxal::RenderFn r, void* u, int32_t, int32_t* rate, int32_t* channels) {
  g_render = r;
  g_user = u;
  *rate = kRate;
  *channels = 2;
  return true;
}
void Close() { g_render = nullptr; }
const kxal::AudioBackend kMemory = {Open, Close, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Waits until the decoding threads have refilled every buffer the output has played.
void WaitRefilled() {
  for (;;) {
    bool refilled = true;
    for (uint32_t source : g_Audio.SourceTable) {
      int32_t processed = 0;
      kxal::alGetSourcei(source, kxal::AL_BUFFERS_PROCESSED, &processed);
      refilled = refilled && processed == 0;
    }
    if (refilled) return;
    std::this_thread::yield();
  }
}

// The file name of channel i ("s<i>.ogg"), made without string concatenation, which GCC 12 warns
// about falsely when inlined.
std::string Name(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "s%d.ogg", i);
  return name;
}

// 32 one-second Ogg files of different tones in a folder of their own.
struct Files {
  std::string dir;
  std::vector<std::string> paths;
  Files() {
    char tmpl[] = "/tmp/quorrin_streambench_XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    for (int i = 0; i < kChannels; ++i) {
      const std::vector<uint8_t> ogg =
          iospack::EncodeOggVorbis(iospack::SynthesizeSound("tone", 200 + 37 * i, kMs, kRate), 1, kRate);
      paths.push_back(dir + "/" + Name(i));
      std::ofstream(paths.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
    }
  }
  ~Files() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

void BM_Stream32OggChannels(benchmark::State& state) {
  Files files;
  kxal::SetBackend(&kMemory);
  g_GameOptions.newAudio = true;
  CommandLine_SetNoAudio(false);
  LoadSave_SetRoots((files.dir + "/").c_str(), (files.dir + "/").c_str(), (files.dir + "/").c_str());
  Sound_Prepare();
  std::vector<int32_t> streams;
  for (int i = 0; i < kChannels; ++i) streams.push_back(Audio_CreateStream(Name(i).c_str()));
  std::vector<float> out(4096 * 2);
  for (auto _ : state) {
    for (int32_t s : streams) Audio_PlaySimpleSound(s, 1, 0);
    for (int block = 0; block * 4096 < kRate + 4096; ++block) {
      g_render(g_user, out.data(), 4096);
      WaitRefilled();
    }
    Audio_StopAll(true);
    // The voices are free once their channels have let their sounds go.
    while (std::any_of(g_Audio.VoiceTable.begin(), g_Audio.VoiceTable.end(),
                       [](const AudioVoice* v) { return v->active; })) {
      Audio_Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kChannels * kRate);  // frames of audio
  Sound_Shutdown();
  LoadSave_SetRoots(nullptr, nullptr, nullptr);
  kxal::SetBackend(nullptr);
}
BENCHMARK(BM_Stream32OggChannels)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_OvReadBaseline(benchmark::State& state) {
  Files files;
  std::vector<char> pcm(16384);
  for (auto _ : state) {
    for (const std::string& path : files.paths) {
      OggVorbis_File vf;
      if (ov_fopen(path.c_str(), &vf) != 0) continue;
      int section = 0;
      while (ov_read(&vf, pcm.data(), int(pcm.size()), 0, 2, 1, &section) > 0) benchmark::DoNotOptimize(pcm.data());
      ov_clear(&vf);
    }
  }
  state.SetItemsProcessed(state.iterations() * kChannels * kRate);
}
BENCHMARK(BM_OvReadBaseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
