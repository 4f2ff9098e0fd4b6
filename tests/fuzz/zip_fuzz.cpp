// Fuzz target: archives of any shape extracted into a save area (within the expansion limits, which
// the seeds reach): nothing lands outside the save area.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Fuzz_QuietConsole.h"
#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_FileSystem.h"
#include "room/Room_Command.h"

namespace {

std::string g_top;

void RemoveTop() { Directory_Destroy(g_top.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietConsole quiet;
  static const bool once = [] {
    char pattern[] = "/tmp/quorrin_zip_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) __builtin_trap();
    g_top = pattern;
    std::string save = g_top + "/save", outside = g_top + "/outside";
    if (!Directory_Create(save.data()) || !Directory_Create(outside.data())) __builtin_trap();
    LoadSave_SetRoots(save.c_str(), outside.c_str(), outside.c_str());
    DebugConsole = &quiet;
    std::atexit(RemoveTop);
    return true;
  }();
  (void)once;
  const std::string archive = g_top + "/save/in.zip", out = g_top + "/save/out";
  if (!LoadSave_WritePath(archive, data, int64_t(size))) __builtin_trap();
  UnzipArchive(archive.c_str(), out.c_str(), 0, 0, nullptr);
  // Everything written lies in the save area: the folder beside it stays empty.
  std::string outside = g_top + "/outside";
  if (rmdir(outside.c_str()) != 0) __builtin_trap();
  if (!Directory_Create(outside.data())) __builtin_trap();
  Directory_Destroy(out.c_str());
  return 0;
}
