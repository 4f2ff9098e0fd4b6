// Writes the debug side file.
#include "Iospack_DebugFile.h"

#include "Iospack_Writer.h"

namespace iospack {

std::vector<uint8_t> BuildDebugFile(const DebugFile& d) {
  DataFile file;
  auto chunk = [&](const char* tag, uint32_t count, const std::vector<uint8_t>& records) {
    Blob& b = file.AddChunk(tag);
    b.U32(count);
    b.Raw(records.data(), records.size());
  };
  chunk(chunk::kDebugInfo, d.debugInfoCount, d.debugInfo);
  chunk(chunk::kInstanceNames, d.instanceNameCount, d.instanceNames);
  chunk(chunk::kDebugScripts, d.scriptCount, d.scripts);
  return file.Build();
}

}  // namespace iospack
