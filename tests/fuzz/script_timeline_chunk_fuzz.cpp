// Feeds arbitrary bytes to the "SCPT" and "TMLN" readers: the input is the whole game-data image,
// and its first four bytes give the chunk's offset and size inside it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bytes/Bytes_Reader.h"
#include "script/Script_Main.h"
#include "timeline/TimeLine_Class.h"
#include "timeline/TimeLine_Main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  GameImage image;
  image.data = bytes.data();
  image.length = bytes.size();
  uint32_t chunkOffset = (uint32_t(data[0]) | uint32_t(data[1]) << 8) % size;
  uint32_t chunkSize = (uint32_t(data[2]) | uint32_t(data[3]) << 8) % (size - chunkOffset + 1);

  if (Script_Load(bytes.data() + chunkOffset, chunkSize, image)) {
    for (int32_t i = 0; i < Script_Count(); ++i) (void)Script_GetName(i);
  }
  if (TimeLine_Load(bytes.data() + chunkOffset, chunkSize, image)) {
    for (int32_t i = 0; i < TimeLine_Count(); ++i) {
      if (CTimeLine* t = TimeLine_Data(i)) (void)t->FindMoment(t->GetMomentTime(0));
    }
  }
  Script_Free();
  TimeLine_Free();
  return 0;
}
