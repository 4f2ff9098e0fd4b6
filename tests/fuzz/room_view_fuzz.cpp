// Feeds arbitrary bytes to the "ROOM" reader (as the room target does) and runs the views of every
// room it accepts: a live room with instances of two plain objects, view following, the screen
// size from the ports, and window points mapped through each view and back. The first four bytes
// give the chunk's offset and size inside the image; the next eight give a window point. No value
// from the records may overflow an integer or convert out of range.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bytes/Bytes_Reader.h"
#include "code/Code_Entry.h"
#include "graphics/Graphics_Window.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "room/Room_Main.h"
#include "run/Run_General.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    Variable_BuiltIn_Init();
    Variable_InitSlotNames(4, 16);
    Variable_CreateGlobalObject(16);
    Object_InitTable();
    Object_Add();
    Object_Add();
    GR_Window_Report_Size(640, 480);
    GR_Display_Report_Size(640, 480);
    return true;
  }();
  (void)once;
  if (size < 12) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  GameImage image;
  image.data = bytes.data();
  image.length = bytes.size();
  const uint32_t chunkOffset = (uint32_t(data[0]) | uint32_t(data[1]) << 8) % size;
  const uint32_t chunkSize = (uint32_t(data[2]) | uint32_t(data[3]) << 8) % (size - chunkOffset + 1);
  int32_t point[2];
  std::memcpy(point, data + 4, sizeof point);
  g_General.formatVersion = 14;

  if (Room_LoadChunk(bytes.data() + chunkOffset, chunkSize, image)) {
    for (int32_t i = 0; i < Room_Count(); ++i) {
      if (!Room_Data(i)) continue;
      CRoom live;
      live.CopyFrom(Room_Data(i), true);
      Run_SetRoom(&live);
      Room_UpdateViews();
      UpdateAppSurfaceSize();
      for (uint32_t v = 0; v < 8; ++v) {
        int32_t x = 0, y = 0;
        GR_Window_To_Room_Via_View(v, point[0], point[1], &x, &y);
        GR_Window_Room_To_Window(v, float(point[0]), float(point[1]), &x, &y);
      }
      int32_t x = 0, y = 0;
      GR_Window_Views_To_Room(point[0] % 100000, point[1] % 100000, &x, &y);
      GR_Window_Clear_View_Mappings();
      Run_SetRoom(nullptr);
      for (CInstance* in = live.active.first; in; in = in->m_next) in->Compute_BoundingBox(false);
    }
  }
  Room_Init();
  CodeList_Free();
  return 0;
}
