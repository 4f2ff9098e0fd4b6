// Linked into every fuzz target: the start-up step installs the services upper areas offer lower
// ones before the first input, as the program does first thing.
#include "services/Services_Install.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Services_Install();
  return 0;
}
