// Feeds arbitrary bytes to the "OBJT" reader: the input is the whole game-data image, its first four
// bytes give the chunk's offset and size inside it and its fifth the data format version. A loaded
// table is then walked the way a starting game walks it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bytes/Bytes_Reader.h"
#include "object/Object_Class.h"
#include "run/Run_General.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  GameImage image;
  image.data = bytes.data();
  image.length = bytes.size();
  const uint32_t chunkOffset = (uint32_t(data[0]) | uint32_t(data[1]) << 8) % size;
  const uint32_t chunkSize = (uint32_t(data[2]) | uint32_t(data[3]) << 8) % (size - chunkOffset + 1);
  g_General.formatVersion = data[4] % 16;
  Object_InitTable();
  Object_LoadChunk(bytes.data() + chunkOffset, chunkSize, image);
  Object_BuildEventLists();
  for (int32_t i = 0; i < Object_Count(); ++i) {
    if (CObjectTL* o = Object_Data(i)) (void)o->IsDescendantOf(0);
    (void)Object_GetName(i);
  }
  Object_FreeEventLists();
  Object_DeleteAll();
  return 0;
}
