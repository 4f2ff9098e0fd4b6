// The debug side file (".kxdebug"): a FORM frame with the debug-information ("DBGI"),
// instance-name ("INST") and script debug ("SCPT") chunks. Their records are opaque here.
#pragma once
#include <cstdint>
#include <vector>

namespace iospack {

struct DebugFile {
  uint32_t debugInfoCount = 0;
  std::vector<uint8_t> debugInfo;  // the records after the count
  uint32_t instanceNameCount = 0;
  std::vector<uint8_t> instanceNames;
  uint32_t scriptCount = 0;
  std::vector<uint8_t> scripts;
};

std::vector<uint8_t> BuildDebugFile(const DebugFile& debug);

}  // namespace iospack
