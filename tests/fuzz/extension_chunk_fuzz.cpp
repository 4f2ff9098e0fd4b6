// Feeds arbitrary bytes to the "EXTN" reader: the input is the whole game-data image, and its
// first four bytes give the chunk's offset and size inside it. The lookups then walk what was read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bytes/Bytes_Reader.h"
#include "extension/Extension_Package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  GameImage image;
  image.data = bytes.data();
  image.length = bytes.size();
  uint32_t chunkOffset = (uint32_t(data[0]) | uint32_t(data[1]) << 8) % size;
  uint32_t chunkSize = (uint32_t(data[2]) | uint32_t(data[3]) << 8) % (size - chunkOffset + 1);
  if (Extension_LoadChunk(bytes.data() + chunkOffset, chunkSize, image)) {
    (void)Extension_FindFunctionId("f");
    for (int32_t id = 0; id < 4; ++id) {
      (void)Extension_GetArgCount(id);
      (void)Extension_GetFunctionName(id);
    }
  }
  Extension_Reset();
  return 0;
}
