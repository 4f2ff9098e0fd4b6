// Fuzz target: archives of any shape extracted into a folder of the save area (within the expansion
// limits, which the seeds reach): nothing lands outside that folder. The save area lies some
// folders down a tree of its own, so that an entry that climbs out, to whatever level of that
// tree, is seen there.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "Fuzz_QuietConsole.h"
#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_FileSystem.h"
#include "room/Room_Command.h"

namespace {

constexpr int kLevels = 6;  // folders between the tree's root and the save area's parent

std::string g_root, g_out;
std::set<std::string> g_expected;  // every path of the tree but the extraction's

void RemoveRoot() { Directory_Destroy(g_root.c_str()); }

// Whether the tree holds what it was made with and, besides, only what the extraction folder holds.
bool OnlyTheExtraction() {
  namespace fs = std::filesystem;
  std::error_code error;
  size_t seen = 0;
  for (fs::recursive_directory_iterator it(g_root, error), end; !error && it != end; it.increment(error)) {
    const std::string path = it->path().string();
    if (path == g_out) {
      it.disable_recursion_pending();
      continue;
    }
    if (!g_expected.count(path)) return false;
    ++seen;
  }
  return !error && seen == g_expected.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietConsole quiet;
  static std::string archive;
  static const bool once = [] {
    char pattern[] = "/tmp/quorrin_zip_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) __builtin_trap();
    g_root = pattern;
    std::atexit(RemoveRoot);
    std::string top = g_root;
    for (int level = 1; level <= kLevels; ++level) {
      top += "/level" + std::to_string(level);
      g_expected.insert(top);
    }
    const std::string save = top + "/save", outside = top + "/outside";
    std::error_code error;
    if (!std::filesystem::create_directories(save, error) || !std::filesystem::create_directories(outside, error))
      __builtin_trap();
    archive = save + "/in.zip";
    g_out = save + "/out";
    g_expected.insert({save, outside, archive});
    LoadSave_SetRoots(save.c_str(), outside.c_str(), outside.c_str());
    Console_SetDebug(&quiet);
    return true;
  }();
  (void)once;
  if (!LoadSave_WritePath(archive, data, int64_t(size))) __builtin_trap();
  UnzipArchive(archive.c_str(), g_out.c_str(), 0, 0, nullptr);
  if (!OnlyTheExtraction()) __builtin_trap();
  Directory_Destroy(g_out.c_str());
  return 0;
}
