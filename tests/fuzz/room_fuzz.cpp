// Feeds arbitrary bytes to the "ROOM" reader and builds a live room from every room it accepts:
// the input is the whole game-data image, and its first four bytes give the chunk's offset and size
// inside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bytes/Bytes_Reader.h"
#include "code/Code_Entry.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_General.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  GameImage image;
  image.data = bytes.data();
  image.length = bytes.size();
  uint32_t chunkOffset = (uint32_t(data[0]) | uint32_t(data[1]) << 8) % size;
  uint32_t chunkSize = (uint32_t(data[2]) | uint32_t(data[3]) << 8) % (size - chunkOffset + 1);
  g_General.formatVersion = 14;

  if (Room_LoadChunk(bytes.data() + chunkOffset, chunkSize, image)) {
    for (int32_t i = 0; i < Room_Count(); ++i) {
      (void)Room_GetName(i);
      CRoom live;
      live.CopyFrom(Room_Data(i), true);
    }
  }
  Room_Init();
  CodeList_Free();
  return 0;
}
