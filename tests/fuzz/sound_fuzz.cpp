// Fuzz target for the readers of sound data: WAV images and Ogg Vorbis streams decoded at load
// (no audio context: the decoded samples are made, no device buffer).
#include <cstddef>
#include <cstdint>

#include "Fuzz_QuietConsole.h"
#include "platform/Platform_Console.h"
#include "sound/Audio_Main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietConsole quiet;
  Console_SetDebug(&quiet);
  std::vector<uint8_t> samples;
  int32_t format = 0, rate = 0;
  if (Audio_DecodeWav(data, uint32_t(size), &samples, &format, &rate)) {
    volatile uint8_t sink = samples.back();
    (void)sink;
  }
  AudioAsset asset;
  asset.fileName = "fuzz";
  asset.compressedData = data;
  asset.compressedSize = uint32_t(size);
  DecompressOgg(&asset);
  if (!asset.samples.empty()) {
    volatile uint8_t sink = asset.samples.back();
    (void)sink;
  }
  return 0;
}
