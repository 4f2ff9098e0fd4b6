// A libFuzzer target for the checks of scripts/fuzz-run (tests/build/fuzz_run.sh): of the inputs
// whose hash (so that the fuzzer's comparison hints never write them) names them, "crash" aborts,
// "hang" never returns, and "exit" leaves behind what makes the process fault once it ends, after
// the input's handling, as a static freed before its user can. Every other input does nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

uint64_t Hash(const uint8_t* data, size_t size) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t k = 0; k < size; ++k) hash = (hash ^ data[k]) * 1099511628211ull;
  return hash;
}

uint64_t Hash(const char* text) {
  size_t size = 0;
  while (text[size]) ++size;
  return Hash(reinterpret_cast<const uint8_t*>(text), size);
}

int* g_left = nullptr;  // what the "exit" input left behind, freed before the end reads it

struct ReadAtExit {
  ~ReadAtExit() {
    if (g_left) *g_left += 1;
  }
} g_readAtExit;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint64_t hash = Hash(data, size);
  if (hash == Hash("crash")) std::abort();
  if (hash == Hash("hang"))
    for (;;) sleep(1);
  if (hash == Hash("exit") && !g_left) {
    g_left = new int(0);
    std::atexit([] { delete g_left; });  // runs before the static's destructor
  }
  return 0;
}
